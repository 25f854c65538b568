/*
 * Builds the remap window and keeps it in step with the form object that holds its state. Data
 * goes one way: the constructor creates the widgets once, and its redraw step copies the form's
 * fields into them at the end of construction and on each changed or shown signal. User actions go
 * the other way, as calls to the form's click handlers. The form pointer is cleared when the form
 * unloads, so the lambdas and the close handling test it before use.
 */
#include "conversions/remap/ui/frmRemapView.h"

#include "common/ui/ViewWidgets.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace korvane {

namespace {

// Puts a caption in column 0 and its box in column 1 of the given row, leaving column 2 free for a
// button. Only the box is returned; a caller that needs the caption has to fetch it from the grid.
QLineEdit* Box(QWidget* parent, QGridLayout* grid, int row, const QString& label, const char* name)
{
    grid->addWidget(new QLabel(label, parent), row, 0);
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Nothing here listens for edits of these boxes, so typed text would be lost at the next
    // redraw.
    box->setReadOnly(true);
    // Room for a path's end or a name however wide the Show frame beside the boxes grows.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    grid->addWidget(box, row, 1);
    return box;
}

} // namespace

// The form must not be null: the grid and the progress bar are bound to its members during
// construction. Qt::Window makes this a window of its own even when a parent is given.
frmRemapView::frmRemapView(frmRemap* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmRemap"));
    setWindowTitle(frmRemap::Caption());
    setMinimumSize(TwipsToPixels(this, frmRemap::kMinWidth), TwipsToPixels(this, frmRemap::kMinHeight));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* boxes = new QGridLayout;
    QLineEdit* txbLogic = Box(this, boxes, 0, QStringLiteral("Current Logic file"), "txbLogic");
    QLineEdit* txbLogicPartcount = Box(this, boxes, 1, QStringLiteral("Logic Partcount"), "txbLogicPartcount");
    QLineEdit* txbExc = Box(this, boxes, 2, QStringLiteral("Current Excel file"), "txbExc");
    auto* cmdPick = new QPushButton(QStringLiteral("..."), this);
    cmdPick->setObjectName(QStringLiteral("cmdPickWorkbook"));
    boxes->addWidget(cmdPick, 2, 2);
    ForwardToForm(cmdPick, &QPushButton::clicked, this, m_form, &frmRemap::cmdPickWorkbook_Click);
    QLineEdit* txbExcrows = Box(this, boxes, 3, QString(), "txbExcrows");
    // Box keeps its label to itself, so the label is taken back from the cell where Box put it.
    // Row and column must match that call, since an empty cell gives a null item. Its text comes
    // from the form in redraw.
    auto* Label9 = qobject_cast<QLabel*>(boxes->itemAtPosition(3, 0)->widget());
    Label9->setObjectName(QStringLiteral("Label9"));
    QLineEdit* txbCurrentIndex = Box(this, boxes, 4, QStringLiteral("Current Library Index Attribute"), "txbCurrentIndex");
    QLineEdit* txbRemapAttr = Box(this, boxes, 5, QStringLiteral("Remap Attribute"), "txbRemapAttr");
    txbRemapAttr->setToolTip(QStringLiteral("Set in Settings > General Settings, \"Remap Attribute\""));
    QLineEdit* txbRefdes = Box(this, boxes, 6, QStringLiteral("RefDes column"), "txbRefdes");
    QLineEdit* txbCodeColumn = Box(this, boxes, 7, QStringLiteral("Index column"), "txbCodeColumn");
    QLineEdit* txbTitlesRow = Box(this, boxes, 8, QStringLiteral("Titles row"), "txbTitlesRow");
    // Makes a named button whose click runs the given form handler. The caller places it in a
    // layout.
    const auto button = [this](const QString& caption, const char* name, void (frmRemap::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    // The rows match the boxes these buttons belong to: 4 is the index attribute, 6 the RefDes
    // column, 7 the index column.
    boxes->addWidget(button(QStringLiteral("Set"), "cmdSetIndexFrAttrs", &frmRemap::cmdSetIndexFrAttrs_Click), 4, 2);
    boxes->addWidget(button(QStringLiteral("Set"), "cmdSetRefdesCol", &frmRemap::cmdSetRefdesCol_Click), 6, 2);
    boxes->addWidget(button(QStringLiteral("Set"), "cmdSetIdxCol", &frmRemap::cmdSetIdxCol_Click), 7, 2);
    boxes->setColumnStretch(1, 1);
    top->addLayout(boxes, 1);

    auto* buttons = new QVBoxLayout;
    // Created without text because the caption is a field of the form, set in redraw.
    auto* chkUpdate = new QCheckBox(this);
    chkUpdate->setObjectName(QStringLiteral("chkUpdateIndexAtttribute"));
    ForwardCheckToForm(chkUpdate, this, m_form, &frmRemap::chkUpdateIndexAtttribute_Click);
    auto* chkCopy = new QCheckBox(QStringLiteral("Copy selected cell to clipboard"), this);
    chkCopy->setObjectName(QStringLiteral("chkCopyToClip"));
    ForwardCheckToForm(chkCopy, this, m_form, &frmRemap::chkCopyToClip_Click);
    buttons->addWidget(chkUpdate);
    buttons->addWidget(chkCopy);
    buttons->addWidget(button(QStringLiteral("Load Logic"), "cmdConnectLogic", &frmRemap::cmdConnectLogic_Click));
    buttons->addWidget(button(QStringLiteral("Preview Excel"), "cmdPreview", &frmRemap::cmdPreview_Click));
    buttons->addWidget(button(QStringLiteral("Load Excel"), "cmdLoad", &frmRemap::cmdLoad_Click));
    QPushButton* cmdUnpack = button(QStringLiteral("Unpack Rdes"), "cmdUnpackRdes", &frmRemap::cmdUnpackRdes_Click);
    QPushButton* cmdFind = button(QStringLiteral("Find Remaps"), "cmdFindRemaps", &frmRemap::cmdFindRemaps_Click);
    QPushButton* cmdWrite =
        button(QStringLiteral("Write to Logic"), "cmdWriteToLogic", &frmRemap::cmdWriteToLogic_Click);
    buttons->addWidget(cmdUnpack);
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdWrite);
    buttons->addWidget(button(QStringLiteral("Close"), "cmdClose", &frmRemap::cmdClose_Click));
    top->addLayout(buttons);

    auto* fraShow = new QGroupBox(QStringLiteral("Show"), this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* showLayout = new QVBoxLayout(fraShow);
    QList<QRadioButton*> options;
    const QStringList optionTexts{QStringLiteral("All"), QStringLiteral("BOM parts missing from library"),
                                  QStringLiteral("Logic and Excel differences")};
    // The position in optionTexts is the option's number: it is passed to optShow_Click and used
    // by redraw to pick the button to check. Reordering the texts changes what each number means
    // to the form.
    for (int i = 0; i < optionTexts.size(); ++i) {
        auto* opt = new QRadioButton(optionTexts.at(i), fraShow);
        opt->setObjectName(QStringLiteral("optShow%1").arg(i));
        // clicked is emitted for a user's click but not for setChecked, so the check set by redraw
        // does not call the handler again.
        connect(opt, &QRadioButton::clicked, this, [this, opt, i] {
            if (m_form)
                RunForwarded(opt, m_form.data(), &frmRemap::optShow_Click, i);
        });
        showLayout->addWidget(opt);
        options << opt;
    }
    QPushButton* cmdShow =
        button(QString(), "cmdShowPackedOrUnpackedList", &frmRemap::cmdShowPackedOrUnpackedList_Click);
    showLayout->addWidget(cmdShow);
    top->addWidget(fraShow);
    layout->addLayout(top);

    auto* vbG = new QTableWidget(this);
    vbG->setObjectName(QStringLiteral("vbG"));
    // The adapter gets the address of the grid inside the form, not a copy, which ties this
    // window's life to the form's.
    new GridAdapter(&form->vbG, vbG);
    connect(vbG, &QTableWidget::cellClicked, this, [this](int row, int column) { if (m_form) m_form->vbG_CellSelected(row, column); });
    layout->addWidget(vbG, 1);
    auto* prg = new QProgressBar(this);
    prg->setObjectName(QStringLiteral("prg"));
    FollowProgress(form->prg, prg);
    layout->addWidget(prg);
    auto* status = new QHBoxLayout;
    auto* lblStat = new QLabel(this);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    auto* lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    auto* lblClip = new QLabel(this);
    lblClip->setObjectName(QStringLiteral("lblClip"));
    status->addWidget(lblStat);
    status->addWidget(lblStatus);
    status->addWidget(lblClip);
    layout->addLayout(status);

    // Captures the widget pointers by value, because these locals are gone when the signals arrive
    // later.
    const auto redraw = [=, this] {
        if (!m_form)
            return;
        frmRemap* f = m_form;
        txbLogic->setText(f->txbLogic);
        txbLogicPartcount->setText(f->txbLogicPartcount);
        txbExc->setText(f->txbExc);
        txbExcrows->setText(f->txbExcrows);
        Label9->setText(f->Label9);
        txbCurrentIndex->setText(f->txbCurrentIndex);
        txbRemapAttr->setText(f->txbRemapAttr);
        txbRefdes->setText(f->txbRefdes);
        txbCodeColumn->setText(f->txbCodeColumn);
        txbTitlesRow->setText(f->txbTitlesRow);
        chkUpdate->setText(f->chkUpdateIndexAtttributeCaption);
        chkUpdate->setChecked(f->chkUpdateIndexAtttribute);
        chkCopy->setChecked(f->chkCopyToClip);
        cmdUnpack->setEnabled(f->cmdUnpackRdesEnabled);
        cmdFind->setEnabled(f->cmdFindRemapsEnabled);
        cmdWrite->setEnabled(f->cmdWriteToLogicEnabled);
        // isVisibleTo tells whether the frame would show if this window did. With isVisible, a
        // hidden window would always report false and the size would be worked out again at each
        // redraw.
        if (fraShow->isVisibleTo(this) != f->fraShowVisible) {
            fraShow->setVisible(f->fraShowVisible);
            // The window grows with the Show frame rather than squeezing the boxes under their buttons.
            layout->activate();
            // expandedTo takes the larger value of each dimension: a layout minimum of 700x300 and
            // a fixed minimum of 600x400 give 700x400.
            const QSize least = layout->minimumSize().expandedTo(
                QSize(TwipsToPixels(this, frmRemap::kMinWidth), TwipsToPixels(this, frmRemap::kMinHeight)));
            setMinimumSize(least);
            // Only ever enlarges, so a size the user has chosen stays when it is big enough.
            if (width() < least.width() || height() < least.height())
                resize(size().expandedTo(least));
        }
        cmdShow->setVisible(f->cmdShowVisible);
        cmdShow->setEnabled(f->cmdShowEnabled);
        cmdShow->setText(f->cmdShowCaption);
        // optShow must be a valid position in the list, 0 to 2, since value() gives a null pointer
        // for any other number.
        options.value(f->optShow)->setChecked(true);
        prg->setVisible(f->prg.Visible());
        prg->setMaximum(f->prg.Max());
        // QProgressBar ignores a value outside its range, so the maximum is set first and the
        // value is capped: 120 with a maximum of 100 draws as 100.
        prg->setValue(std::min(f->prg.DrawnValue(), f->prg.Max()));
        lblStat->setText(f->lblStat);
        lblStatus->setText(f->lblStatus);
        QPalette palette = lblStatus->palette();
        // The colour number holds red in its lowest byte, then green, then blue: 0x0000FF is red
        // and 0xFF0000 is blue.
        const int bgr = f->lblStatusColor;
        palette.setColor(QPalette::WindowText, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        lblStatus->setPalette(palette);
        QFont font = lblStatus->font();
        font.setBold(f->lblStatusBold);
        lblStatus->setFont(font);
        lblClip->setText(f->lblClip);
        // Comes last, so the window appears with its contents already filled in.
        setVisible(f->Visible());
    };
    connect(form, &Form::changed, this, redraw);
    connect(form, &Form::shown, this, redraw);
    connect(form, &Form::focusRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent accepts the event instead of passing it to
        // cmdClose_Click. deleteLater then waits for the event loop, as this code still runs
        // inside a signal.
        m_form = nullptr;
        close();
        deleteLater();
    });
    // A window deleted without an unload takes the grid's model along: the view goes at once.
    QPointer<QWidget> guard(this);
    // The guard turns null if the view has already been deleted, and deleting null does nothing.
    connect(form, &QObject::destroyed, [guard] { delete guard.data(); });
    // Fills the widgets from the form's present state without waiting for a first signal.
    redraw();
    // The status line, the index caption and the update option's caption change while the window
    // is open; nothing around them moves.
    for (QWidget* caption : std::initializer_list<QWidget*>{lblStat, lblStatus, lblClip, Label9, chkUpdate})
        HoldCaptionPlace(caption);
}

// Separates a user closing the window from the close that follows an unload.
void frmRemapView::closeEvent(QCloseEvent* event)
{
    // Closing by the close box is Close: the window is hidden and keeps its lists.
    if (m_form && m_form->IsLoaded()) {
        // Refusing the event leaves the window in place; the same handler as the Close button then
        // decides what happens.
        event->ignore();
        m_form->cmdClose_Click();
        return;
    }
    // Reached once the form is gone or no longer loaded, when nothing is left to keep the window
    // for.
    event->accept();
}

} // namespace korvane
