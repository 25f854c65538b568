/*
 * Draws the template settings window for one frmTemplateSettings form, using Qt layouts so that
 * the contents follow the window's size. Edits and clicks are passed to the form, and Redraw
 * copies the form's values back with m_redrawing raised so that the guarded callbacks stay quiet.
 * Eight insertion cells share one index across captions, boxes and form values. Closing can be
 * cancelled by the user, and otherwise brings back the report builder, if there is one, before the
 * form is unloaded.
 */
#include "reports/ui/frmTemplateSettingsView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The position in this table is the cell's index everywhere: in m_lbl and m_txbIns, in the form's
// txbIns and LblBold, and in the argument of txbIns_Change and txbIns_Click. Reordering the
// captions alone would put them beside the wrong boxes.
const char* const kLabels[8] = {"Project name", "Date", "Revision", "Fields", "Titles", "Part", "Variant name",
                                "Variant Revision"};

} // namespace

// The form must not be null, because the address of its grid is taken here without a check. The
// controls are created first, then connected, and the first Redraw comes at the end.
frmTemplateSettingsView::frmTemplateSettingsView(frmTemplateSettings* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmTemplateSettings"));
    // The window keeps at least 9000 x 6000 twips.
    setMinimumSize(TwipsToPixels(this, 9000), TwipsToPixels(this, 6000));
    resize(TwipsToPixels(this, 9000), TwipsToPixels(this, 7305));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* options = new QGridLayout;
    m_chkInsertRows = Named(new QCheckBox(QStringLiteral("Insert Rows"), this), QStringLiteral("chkInsertRows"));
    m_chkAutoFormat = Named(new QCheckBox(QStringLiteral("Autoformat"), this), QStringLiteral("chkAutoFormat"));
    m_chkUseTemplate = Named(new QCheckBox(QStringLiteral("Use Template"), this), QStringLiteral("chkUseTemplate"));
    m_txbAddlRows = Named(new QLineEdit(this), QStringLiteral("txbAddlRows"));
    m_lblMsg = Named(new QLabel(this), QStringLiteral("lblMsg"));
    m_lblMsg->setWordWrap(true);
    options->addWidget(m_chkInsertRows, 0, 0);
    options->addWidget(m_chkAutoFormat, 1, 0);
    options->addWidget(m_chkUseTemplate, 2, 0);
    options->addWidget(new QLabel(QStringLiteral("Additional rows"), this), 2, 1);
    options->addWidget(m_txbAddlRows, 2, 2);
    // The message spans the three grid columns, so its wrapped text has the width of the whole
    // options block.
    options->addWidget(m_lblMsg, 3, 0, 1, 3);
    top->addLayout(options);

    auto* frame = Named(new QGroupBox(QStringLiteral("Insertion cells"), this), QStringLiteral("Frame1"));
    auto* cells = new QGridLayout(frame);
    // Left column 0, 2, 1, 3 from the top; right column 6, 7, 4, 5.
    const int places[8][2] = {{0, 0}, {2, 0}, {1, 0}, {3, 0}, {2, 1}, {3, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        m_lbl[size_t(i)] = Named(new QLabel(QLatin1String(kLabels[i]), frame), QStringLiteral("Lbl%1").arg(i));
        m_lbl[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_txbIns[size_t(i)] = Named(new QLineEdit(frame), QStringLiteral("txbIns%1").arg(i));
        m_txbIns[size_t(i)]->setFrame(false);
        m_txbIns[size_t(i)]->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
        // QLineEdit has no signal for a mouse click, so this window watches the box's events and
        // reports presses from eventFilter.
        m_txbIns[size_t(i)]->installEventFilter(this);
        // The index is captured by value, so each box keeps its own number after the loop has
        // ended.
        connect(m_txbIns[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (m_form && !m_redrawing)
                m_form->txbIns_Change(i, t);
        });
        // Each visible column takes two grid columns, the caption and then its box. Cell 4 has
        // place {2, 1}, so its caption goes to row 2, column 2 and its box to row 2, column 3.
        cells->addWidget(m_lbl[size_t(i)], places[i][0], places[i][1] * 2);
        cells->addWidget(m_txbIns[size_t(i)], places[i][0], places[i][1] * 2 + 1);
    }
    top->addWidget(frame);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Excel template full name"), this));
    auto* fileRow = new QHBoxLayout;
    m_txbTemplate = Named(new QLineEdit(this), QStringLiteral("txbTemplate"));
    fileRow->addWidget(m_txbTemplate);
    auto* cmdBrowse = Named(new QPushButton(QStringLiteral("Browse.."), this), QStringLiteral("cmdBrowse"));
    auto* cmdOpenFile = Named(new QPushButton(QStringLiteral("Open"), this), QStringLiteral("cmdOpenFile"));
    fileRow->addWidget(cmdBrowse);
    fileRow->addWidget(cmdOpenFile);
    layout->addLayout(fileRow);

    auto* titleRow = new QHBoxLayout;
    m_lblTitle = Named(new QLabel(this), QStringLiteral("lblTitle"));
    titleRow->addWidget(m_lblTitle, 1);
    auto* cmdDecreaseW = Named(new QPushButton(QStringLiteral("-"), this), QStringLiteral("cmdDecreaseW"));
    m_txbW = Named(new QLineEdit(this), QStringLiteral("txbW"));
    m_txbW->setMaximumWidth(TwipsToPixels(this, 600));
    auto* cmdIncreaseW = Named(new QPushButton(QStringLiteral("+"), this), QStringLiteral("cmdIncreaseW"));
    titleRow->addWidget(cmdDecreaseW);
    titleRow->addWidget(m_txbW);
    titleRow->addWidget(cmdIncreaseW);
    layout->addLayout(titleRow);

    auto* gridRow = new QHBoxLayout;
    m_vbG = Named(new QTableWidget(this), QStringLiteral("vbG"));
    // The adapter ties the form's grid to the table widget; Redraw does not touch the cells.
    new GridAdapter(&form->vbG, m_vbG);
    gridRow->addWidget(m_vbG, 1);
    auto* buttons = new QVBoxLayout;
    auto* cmdPreview = Named(new QPushButton(QStringLiteral("Preview"), this), QStringLiteral("cmdPreview"));
    auto* cmdSave = Named(new QPushButton(QStringLiteral("Save"), this), QStringLiteral("cmdSave"));
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmdClose"));
    buttons->addWidget(cmdPreview);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    gridRow->addLayout(buttons);
    // The stretch of 1 gives the grid row the spare height when the window grows, while the rows
    // above keep theirs.
    layout->addLayout(gridRow, 1);

    // Wraps a form handler in a slot without arguments that does nothing once the form is gone or
    // while a redraw is running.
    const auto forward = [this](QObject* control, void (frmTemplateSettings::*handler)()) {
        return [this, control, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), handler);
        };
    };
    ForwardCheckToForm(m_chkInsertRows, this, m_form, &frmTemplateSettings::chkInsertRows_Click);
    ForwardCheckToForm(m_chkAutoFormat, this, m_form, &frmTemplateSettings::chkAutoFormat_Click);
    ForwardCheckToForm(m_chkUseTemplate, this, m_form, &frmTemplateSettings::chkUseTemplate_Click);
    // Typing here runs a form handler at each edit, whereas the template name and the width below
    // are just stored in the form. textEdited does not fire for text set by Redraw, so the flag is
    // not tested.
    connect(m_txbAddlRows, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbAddlRows_Change(t); });
    connect(m_txbTemplate, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbTemplate = t; });
    connect(m_txbW, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbW = t; });
    // cellClicked carries a row and a column, but the slot takes no arguments, so vbG_Click is not
    // told the cell through its parameters.
    connect(m_vbG, &QTableWidget::cellClicked, this, forward(m_vbG, &frmTemplateSettings::vbG_Click));
    connect(cmdBrowse, &QPushButton::clicked, this, forward(cmdBrowse, &frmTemplateSettings::cmdBrowse_Click));
    connect(cmdOpenFile, &QPushButton::clicked, this, forward(cmdOpenFile, &frmTemplateSettings::cmdOpenFile_Click));
    connect(cmdPreview, &QPushButton::clicked, this, forward(cmdPreview, &frmTemplateSettings::cmdPreview_Click));
    connect(cmdSave, &QPushButton::clicked, this, forward(cmdSave, &frmTemplateSettings::cmdSave_Click));
    connect(cmdClose, &QPushButton::clicked, this, forward(cmdClose, &frmTemplateSettings::cmdClose_Click));
    connect(cmdDecreaseW, &QPushButton::clicked, this, forward(cmdDecreaseW, &frmTemplateSettings::cmdDecreaseW_Click));
    connect(cmdIncreaseW, &QPushButton::clicked, this, forward(cmdIncreaseW, &frmTemplateSettings::cmdIncreaseW_Click));

    // Redraw uses the control pointers unchecked, so following the form starts once they all
    // exist. The direct call shows the present state at once.
    FollowForm(this, m_form, &frmTemplateSettingsView::Redraw);
    Redraw();
}

// Reports a mouse press in an insertion box to the form with the box's index. The event is not
// consumed: it goes on to the base class, so the box still takes the focus and places its cursor
// as usual.
bool frmTemplateSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_form && !m_redrawing && event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 8; ++i) {
            if (watched == m_txbIns[size_t(i)])
                m_form->txbIns_Click(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the form's state into the controls. The flag is raised after the null check and lowered
// on the last line, so a return added in between would leave the guarded input blocked.
void frmTemplateSettingsView::Redraw()
{
    if (!m_form)
        return;
    const frmTemplateSettings& f = *m_form;
    m_redrawing = true;
    setWindowTitle(f.Caption());
    m_chkInsertRows->setChecked(f.chkInsertRows);
    m_chkAutoFormat->setChecked(f.chkAutoFormat);
    m_chkUseTemplate->setChecked(f.chkUseTemplate);
    SetTextIfChanged(m_txbAddlRows, f.txbAddlRows);
    m_lblMsg->setText(f.lblMsg);
    // font() gives read access only, so a copy is changed and set back; this switches bold on or
    // off and keeps the family and size.
    QFont msgFont = m_lblMsg->font();
    msgFont.setBold(f.lblMsgBold);
    m_lblMsg->setFont(msgFont);
    m_lblTitle->setText(f.lblTitle);
    // The form marks cells by making their captions bold, so the weight is set on each pass, which
    // also clears a mark that no longer applies.
    for (size_t i = 0; i < 8; ++i) {
        SetTextIfChanged(m_txbIns[i], f.txbIns[i]);
        QFont font = m_lbl[i]->font();
        font.setBold(f.LblBold[i]);
        m_lbl[i]->setFont(font);
    }
    SetTextIfChanged(m_txbTemplate, f.txbTemplate);
    SetTextIfChanged(m_txbW, f.txbW);
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmTemplateSettingsView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; the next opening loads it again.
    if (m_form && m_form->IsLoaded()) {
        // The event is refused before the question is asked, so leaving early on Cancel needs no
        // further step to keep the window open.
        event->ignore();
        frmTemplateSettings* form = m_form;
        // Settings not saved are asked about first; Cancel keeps the window.
        if (!AskBeforeClosing(form))
            return;
        // This comes after the question, so Cancel leaves the builder untouched. Find may give
        // null, in which case the form is simply unloaded.
        if (Form* builder = Windows().Find(QStringLiteral("frmReportBuilder")))
            builder->Show();
        Windows().Unload(form);
        return;
    }
    // Reached when the form is gone or no longer loaded, so there is nothing left to ask about and
    // Qt may close the window.
    event->accept();
}

} // namespace korvane
