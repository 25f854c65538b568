/*
 * Draws the library update form as a Qt window: the settings boxes, the action choice, the
 * buttons, the status lines with their progress bar, and the preview grid. The form object holds
 * the state. User input goes from the controls to the form's handlers and fields, and Redraw
 * copies the form's state back into the controls. While Redraw runs, m_redrawing is set, so that
 * signals raised by its own setters are not taken for user input. The form is held through a
 * QPointer and tested before the handlers use it.
 */
#include "conversions/library_update/ui/frmUpdateLibView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace korvane {

frmUpdateLibView::frmUpdateLibView(frmUpdateLib* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmUpdateLib"));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    int row = 0;
    // Adds one captioned box and moves row on, which it shares by reference with the code around
    // it. The calls must therefore stay in the order in which the boxes are to appear.
    const auto line = [&](const QString& caption, const char* name, bool readOnly) {
        boxes->addWidget(new QLabel(caption, this), row, 0);
        auto* box = Named(new QLineEdit(this), name);
        box->setReadOnly(readOnly);
        boxes->addWidget(box, row++, 1);
        return box;
    };
    m_txbExc = line(QStringLiteral("Current Excel file"), "txbExc", true);
    m_txbEIndex = line(QStringLiteral("Excel Index Column"), "txbEIndex", true);
    m_txbCurrentIndex = line(QStringLiteral("Current Library Index Attribute"), "txbCurrentIndex", true);
    auto* cmdSetIndexFrAttrs = Named(new QPushButton(QStringLiteral("..."), this), "cmdSetIndexFrAttrs");
    // The last call has already moved row on: after three boxes row is 3, so row - 1 puts this
    // button in grid row 2, beside the library index attribute.
    boxes->addWidget(cmdSetIndexFrAttrs, row - 1, 2);
    m_lblUpd = Named(new QLabel(QStringLiteral("Table name"), this), "lblUpd");
    boxes->addWidget(m_lblUpd, row, 0);
    m_txbTblNm = Named(new QLineEdit(this), "txbTblNm");
    boxes->addWidget(m_txbTblNm, row++, 1);
    m_txbIgnoredAttribute = line(QStringLiteral("Ignored attribute content"), "txbIgnoredAttribute", false);
    m_txbCodeColumn = line(QStringLiteral("Index column"), "txbCodeColumn", true);
    m_txbTitlesRow = line(QStringLiteral("Titles row"), "txbTitlesRow", true);
    layout->addLayout(boxes);

    auto* actions = new QHBoxLayout;
    auto* fraShow = Named(new QGroupBox(QStringLiteral("Action"), this), "fraShow");
    m_fraShow = fraShow;
    auto* options = new QVBoxLayout(fraShow);
    const char* optionNames[3] = {"optShow0", "optShow1", "optShow2"};
    const QString optionCaptions[3] = {QStringLiteral("Just Compare"), QStringLiteral("Update DB"),
                                       QStringLiteral("Update DB and PADS Library")};
    for (int i = 0; i < 3; ++i) {
        m_optShow[i] = Named(new QRadioButton(optionCaptions[i], fraShow), optionNames[i]);
        options->addWidget(m_optShow[i]);
        // clicked, unlike toggled, is not emitted by setChecked, so the marks that Redraw sets do
        // not come back as choices. The index i is captured by value, since the loop variable is
        // gone by the time of a click.
        connect(m_optShow[i], &QRadioButton::clicked, this, [this, i] {
            if (m_form && !m_redrawing)
                RunForwarded(m_optShow[i], m_form.data(), &frmUpdateLib::optShow_Click, i);
        });
    }
    // Hidden rather than left out, so the numbers of the others stand: the form's run takes option
    // 2 as the update that also writes to PADS, and Redraw goes through all three by index.
    m_optShow[1]->hide();
    actions->addWidget(fraShow);
    m_chkCrosslinked = Named(new QCheckBox(QStringLiteral("Cross linked"), this), "chkCrosslinked");
    actions->addWidget(m_chkCrosslinked);
    actions->addStretch(1);
    layout->addLayout(actions);

    // The buttons have a row of their own, and Run is as wide as its widest caption from the start:
    // the caption of each action ("Update DB and Lib" the widest) never widens the window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cmdPreview = Named(new QPushButton(QStringLiteral("Preview Excel"), this), "cmdPreview");
    m_cmdLoad = Named(new QPushButton(QStringLiteral("Load Excel"), this), "cmdLoad");
    m_cmdRun = Named(new QPushButton(QStringLiteral("Run"), this), "cmdRun");
    int runWidth = 0;
    for (const QString& caption : {QStringLiteral("Compare"), QStringLiteral("Update DB"), QStringLiteral("Update DB and Lib"),
                                   QStringLiteral("Save to DB"), QStringLiteral("Run")}) {
        // The size hint follows the current text, so each caption is put on the button in turn and
        // the widest hint kept. A caption added to the form needs adding here too, or it may widen
        // the button when it shows.
        m_cmdRun->setText(caption);
        runWidth = std::max(runWidth, m_cmdRun->sizeHint().width());
    }
    m_cmdRun->setText(QStringLiteral("Run"));
    m_cmdRun->setMinimumWidth(runWidth);
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    for (QPushButton* b : {cmdPreview, m_cmdLoad, m_cmdRun, cmdClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // The status lines wrap within the window's width: a long status never widens it.
    m_lblStat = Named(new QLabel(this), "lblStat");
    m_Label7 = Named(new QLabel(this), "Label7");
    for (QLabel* status : {m_lblStat, m_Label7}) {
        status->setWordWrap(true);
        // With the Ignored policy the layout disregards the label's preferred width, so a long
        // text wraps in the width there is instead of asking for more.
        status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    m_lblTip = Named(new QLabel(QStringLiteral("Click index column title"), this), "lblTip");
    QFont tipFont = m_lblTip->font();
    tipFont.setBold(true);
    m_lblTip->setFont(tipFont);
    m_prg = Named(new QProgressBar(this), "prg");
    FollowProgress(form->prg, m_prg);
    // The preview grid under them keeps its place whatever they show, so that a click meant for
    // the titles row never lands on a data row: the tip and the bar keep their room while hidden,
    // and the load's status has room for its longest text (the rows found and the way on to an
    // index attribute) from the start.
    for (QWidget* w : {static_cast<QWidget*>(m_lblTip), static_cast<QWidget*>(m_prg)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Placeholder lines measure the height: three for lblStat and one for Label7. The hint is
    // taken while the text is in place, and the label is emptied afterwards. Top alignment keeps a
    // shorter status at the upper edge of the reserved room.
    for (const auto& [status, lines] : {std::pair{m_lblStat, QStringLiteral("0\n0\n0")}, std::pair{m_Label7, QStringLiteral("0")}}) {
        status->setText(lines);
        status->setMinimumHeight(status->sizeHint().height());
        status->clear();
        status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_lblStat), static_cast<QWidget*>(m_Label7), static_cast<QWidget*>(m_lblTip),
                       static_cast<QWidget*>(m_prg)})
        layout->addWidget(w);
    m_vbG = Named(new QTableWidget(this), "vbG");
    m_vbG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vbG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The stretch of 1 gives the grid the spare height when the window grows.
    layout->addWidget(m_vbG, 1);
    // Opened at least as large as its controls need, so it does not grow once it shows.
    const QSize least = minimumSizeHint();
    // Taken after every control is in the layout, since the minimum hint depends on them. The
    // larger value wins in each direction: 9600 twips is about 6.7 inches wide, unless the
    // controls need more.
    resize(std::max(TwipsToPixels(this, 9600), least.width()), std::max(TwipsToPixels(this, 9000), least.height()));

    // Makes a click slot for a form method that takes no arguments. The form is tested when the
    // click comes, not when the slot is made, because it may be gone by then.
    const auto forward = [this](QObject* control, void (frmUpdateLib::*handler)()) {
        return [this, control, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), handler);
        };
    };
    connect(cmdPreview, &QPushButton::clicked, this, forward(cmdPreview, &frmUpdateLib::cmdPreview_Click));
    connect(m_cmdLoad, &QPushButton::clicked, this, forward(m_cmdLoad, &frmUpdateLib::cmdLoad_Click));
    connect(m_cmdRun, &QPushButton::clicked, this, forward(m_cmdRun, &frmUpdateLib::cmdRun_Click));
    connect(cmdClose, &QPushButton::clicked, this, forward(cmdClose, &frmUpdateLib::cmdClose_Click));
    connect(cmdSetIndexFrAttrs, &QPushButton::clicked, this,
            forward(cmdSetIndexFrAttrs, &frmUpdateLib::cmdSetIndexFrAttrs_Click));
    // textEdited is emitted for the user's typing and not for setText, so this box and the table
    // name need no m_redrawing test.
    connect(m_txbIgnoredAttribute, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_form)
            m_form->txbIgnoredAttribute_Change(text);
    });
    connect(m_txbTblNm, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_form)
            m_form->txbTblNm = text;
    });
    // toggled is emitted for setChecked as well, so without the m_redrawing test a redraw would
    // write back into the form.
    connect(m_chkCrosslinked, &QCheckBox::toggled, this, [this](bool on) {
        if (m_form && !m_redrawing)
            m_form->chkCrosslinked = on;
    });
    // Qt counts cells from 0 and the form from 1: a click on the top left cell arrives as row 1,
    // column 1.
    connect(m_vbG, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (m_form && !m_redrawing)
            m_form->vbG_CellClick(r + 1, c + 1);
    });

    FollowForm(this, m_form, &frmUpdateLibView::Redraw);
    // The first drawing comes last, because Redraw uses the control pointers set above and may
    // show the window.
    Redraw();
}

void frmUpdateLibView::Redraw()
{
    if (!m_form)
        return;
    const frmUpdateLib& f = *m_form;
    // Set after the null test, so that the early return cannot leave it on and silence the
    // controls.
    m_redrawing = true;
    setWindowTitle(f.caption);
    SetTextIfChanged(m_txbExc, f.txbExc);
    SetTextIfChanged(m_txbEIndex, f.txbEIndex);
    SetTextIfChanged(m_txbCurrentIndex, f.txbCurrentIndex);
    SetTextIfChanged(m_txbTblNm, f.txbTblNm);
    SetTextIfChanged(m_txbIgnoredAttribute, f.txbIgnoredAttribute);
    SetTextIfChanged(m_txbCodeColumn, f.txbCodeColumn);
    SetTextIfChanged(m_txbTitlesRow, f.txbTitlesRow);
    m_lblUpd->setVisible(f.txbTblNmVisible);
    m_txbTblNm->setVisible(f.txbTblNmVisible);
    m_lblStat->setText(f.lblStat);
    m_Label7->setText(f.Label7);
    m_lblTip->setVisible(f.lblTipVisible);
    m_chkCrosslinked->setChecked(f.chkCrosslinked);
    m_fraShow->setVisible(f.fraShowVisible);
    for (int i = 0; i < 3; ++i)
        m_optShow[i]->setChecked(f.optShow == i);
    // A Qt progress bar whose minimum and maximum are both 0 shows a busy animation, so the
    // maximum is at least 1. It is set before the value, which Qt ignores outside the range. With
    // a maximum of 0 and a drawn value of 5, the bar gets 1 of 1.
    m_prg->setMaximum(std::max(f.prg.Max(), 1));
    m_prg->setValue(std::clamp(f.prg.DrawnValue(), 0, std::max(f.prg.Max(), 1)));
    m_prg->setVisible(f.prg.Visible());
    m_cmdLoad->setEnabled(f.cmdLoadEnabled);
    m_cmdRun->setEnabled(f.cmdRunEnabled);
    m_cmdRun->setText(f.cmdRunCaption);

    // Without preview cells the grid is emptied of rows and columns. Otherwise it has kPreviewSize
    // rows however many were read: value() gives an empty string for a missing row or cell, so a
    // short sheet is filled up with blanks.
    const int rows = f.previewCells.isEmpty() ? 0 : frmUpdateLib::kPreviewSize;
    m_vbG->setRowCount(rows);
    m_vbG->setColumnCount(rows ? f.previewColumns : 0);
    for (int c = 0; c < m_vbG->columnCount(); ++c) {
        // The first preview row serves as the column headers and is also drawn as the grid's first
        // row. The table owns the items given to it and deletes those they replace, so a redraw
        // does not pile them up.
        m_vbG->setHorizontalHeaderItem(c, new QTableWidgetItem(f.previewCells.value(0).value(c)));
        m_vbG->setColumnWidth(c, 80);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_vbG->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(f.previewCells.value(r).value(c));
            // The mark counts from 1 like the clicks: markRow 1 with markColumn 3 colours the cell
            // at r 0, c 2. A mark of 0 matches no cell.
            const bool marked = r + 1 == f.markRow && c + 1 == f.markColumn;
            item->setBackground(marked ? QColor(0xC0, 0xFF, 0xC0) : QColor(0xFF, 0xFF, 0xFF));
            m_vbG->setItem(r, c, item);
        }
    }
    // Still under m_redrawing, so an activation that arrives while the window is being shown does
    // not reach ReadIndexAttr through changeEvent.
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmUpdateLibView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes when the window loses activation as well as when it gains it;
    // isActiveWindow() leaves the gain. The form thus reads its index attribute again whenever the
    // user returns to this window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_form && m_form->IsLoaded() && !m_redrawing)
        m_form->ReadIndexAttr();
}

void frmUpdateLibView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        // While the form is loaded, the close box acts as the Close button and the form decides
        // what happens. Once it is unloaded or gone, the close is accepted.
        event->ignore();
        m_form->cmdClose_Click();
        return;
    }
    event->accept();
}

} // namespace korvane
