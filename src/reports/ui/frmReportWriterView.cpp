/*
 * Draws a fixed-size-unit window for one frmReportWriter form and keeps the two in step. Control
 * signals go one way, writing a value into the form or running one of its handlers; Redraw goes
 * the other way and copies the form's values into the controls. The m_redrawing flag separates the
 * two directions, so that a change made by Redraw is not taken for user input. The constructor has
 * to create the controls first, then connect them, then follow the form and draw once. Closing the
 * window is decided by the form, not by Qt.
 */
#include "reports/ui/frmReportWriterView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace korvane {

// The form must not be null here, since its caption, lists and progress bar are used without a
// check. Later callbacks go through the QPointer m_form, which turns null when the form is
// destroyed, and so they test it first. Qt::Window makes this a window of its own even when a
// parent is given.
frmReportWriterView::frmReportWriterView(frmReportWriter* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmReportWriter"));
    setWindowTitle(form->Caption());
    // A twip is 1/1440 of an inch, so at 96 dpi 10230 by 7800 twips come to 682 by 520 pixels. No
    // layout is used in this window, which means a new control needs its own place in these units.
    resize(TwipsToPixels(this, 10230), TwipsToPixels(this, 7800));

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    QAction* saveAsProject = file->addAction(QStringLiteral("Save as Project"));
    saveAsProject->setObjectName(QStringLiteral("mnuSaveAsProject"));
    QAction* mainItem = file->addAction(QStringLiteral("Main"));
    mainItem->setObjectName(QStringLiteral("mnuMain"));
    QAction* closeItem = file->addAction(QStringLiteral("Close"));
    closeItem->setObjectName(QStringLiteral("mnuClose"));
    QAction* exitItem = file->addAction(QStringLiteral("Exit"));
    exitItem->setObjectName(QStringLiteral("mnuExit"));
    // This action sits on the menu bar itself, without a submenu, so a single click on it triggers
    // the handler.
    QAction* builder = menus->addAction(QStringLiteral("Report Builder"));
    builder->setObjectName(QStringLiteral("mnuReportBuilder"));
    menus->setGeometry(0, 0, TwipsToPixels(this, 10230), TwipsToPixels(this, 300));

    auto* frame = Named(new QGroupBox(QStringLiteral("Report From"), this), "fraSource");
    Place(frame, 120, 360, 2400, 1320);
    // The three options share the group box as parent, which is what makes Qt treat them as one
    // exclusive group. Their positions count from the corner of the frame, not of the window.
    m_optLoadedProject = Named(new QRadioButton(QStringLiteral("Loaded Project"), frame), "optLoadedProject");
    m_optLogic = Named(new QRadioButton(QStringLiteral("Logic"), frame), "optLogic");
    m_optLayout = Named(new QRadioButton(QStringLiteral("Layout"), frame), "optLayout");
    m_optLoadedProject->setGeometry(TwipsToPixels(this, 120), TwipsToPixels(this, 300), TwipsToPixels(this, 2000),
                                    TwipsToPixels(this, 255));
    m_optLogic->setGeometry(TwipsToPixels(this, 120), TwipsToPixels(this, 600), TwipsToPixels(this, 2000),
                            TwipsToPixels(this, 255));
    m_optLayout->setGeometry(TwipsToPixels(this, 120), TwipsToPixels(this, 900), TwipsToPixels(this, 2000),
                             TwipsToPixels(this, 255));
    auto* cmdReload = Named(new QPushButton(QStringLiteral("Reload"), this), "cmdReload");
    Place(cmdReload, 120, 1740, 1200, 375);

    // Adds a caption with an edit box straight below it and returns the box. With top 2220 the
    // label covers 2220 to 2475 and the box 2475 to 2760, which leaves 60 twips before the next
    // caption at 2820.
    const auto box = [this](const QString& caption, const char* name, int top) {
        Place(new QLabel(caption, this), 120, top, 2400, 255);
        auto* edit = Named(new QLineEdit(this), name);
        edit->setFrame(false);
        Place(edit, 120, top + 255, 2400, 285);
        return edit;
    };
    m_txbProject = box(QStringLiteral("Project"), "txbProject", 2220);
    m_txbRevision = box(QStringLiteral("Revision"), "txbRevision", 2820);
    // No signal of this box is connected, so its value travels from the form to the screen and not
    // back.
    m_txbParts = box(QStringLiteral("Parts in master list"), "txbParts", 3420);

    auto* lstVariants = Named(new QTreeWidget(this), "lstVariants");
    lstVariants->setRootIsDecorated(false);
    Place(lstVariants, 2700, 360, 3300, 3300);
    // Redraw does not touch the rows of the two lists; the adapters made here are what ties each
    // form list to its tree widget.
    new ListViewAdapter(&form->lstVariants, lstVariants);
    auto* lstReports = Named(new QTreeWidget(this), "lstReports");
    lstReports->setRootIsDecorated(false);
    Place(lstReports, 6180, 360, 3900, 2700);
    new ListViewAdapter(&form->lstReports, lstReports);
    m_lblStatus = Named(new QLabel(this), "lblStatus");
    Place(m_lblStatus, 6180, 3120, 3900, 255);
    m_prgbar = Named(new QProgressBar(this), "prgbar");
    FollowProgress(form->prgbar, m_prgbar, false);
    Place(m_prgbar, 6180, 3420, 3900, 240);

    m_chkDefaultFolder = Named(new QCheckBox(QStringLiteral("Override project folder setting for output"), this),
                               "chkDefaultFolder");
    Place(m_chkDefaultFolder, 120, 4200, 4200, 255);
    m_chkRevisionHistory = Named(new QCheckBox(QStringLiteral("Revision History"), this), "chkRevisionHistory");
    Place(m_chkRevisionHistory, 4500, 4200, 2000, 255);
    m_chkRefdesSort = Named(new QCheckBox(QStringLiteral("Sort by Refdes"), this), "chkRefdesSort");
    Place(m_chkRefdesSort, 6600, 4200, 2000, 255);
    Place(new QLabel(QStringLiteral("Save folder for report(s)"), this), 120, 4560, 4000, 255);
    m_txbSaveFolder = Named(new QLineEdit(this), "txbSaveFolder");
    m_txbSaveFolder->setFrame(false);
    Place(m_txbSaveFolder, 120, 4815, 7200, 285);
    auto* cmdSaveDefaultOutF =
        Named(new QPushButton(QStringLiteral("Set as new default save folder"), this), "cmdSaveDefaultOutF");
    Place(cmdSaveDefaultOutF, 7440, 4780, 2640, 375);
    Place(new QLabel(QStringLiteral("Output filename"), this), 120, 5220, 4000, 255);
    m_txtOutputFile = Named(new QLineEdit(this), "txtOutputFile");
    m_txtOutputFile->setFrame(false);
    Place(m_txtOutputFile, 120, 5475, 7200, 285);

    m_chkAutonaming = Named(new QCheckBox(QStringLiteral("Use autonaming for reports"), this), "chkAutonaming");
    Place(m_chkAutonaming, 120, 5940, 3000, 255);
    m_cmdView = Named(new QPushButton(QStringLiteral("View"), this), "cmdView");
    Place(m_cmdView, 3300, 5880, 1100, 375);
    m_cmdExplore = Named(new QPushButton(QStringLiteral("Explore"), this), "cmdExplore");
    Place(m_cmdExplore, 4500, 5880, 1100, 375);
    m_cmdRunnew = Named(new QPushButton(QStringLiteral("Run"), this), "cmdRunnew");
    Place(m_cmdRunnew, 7440, 5880, 1200, 375);
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    Place(cmdClose, 8880, 5880, 1200, 375);
    m_lblStat = Named(new QLabel(this), "lblStat");
    m_lblStat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStat->setWordWrap(true);
    Place(m_lblStat, 120, 6360, 9960, 1200);

    // Builds a slot that takes no arguments, which Qt accepts for clicked(bool) and
    // triggered(bool) alike. The form and the flag are tested when the event arrives, not when the
    // connection is made, because the form can be gone by then.
    const auto forward = [this](QObject* control, auto handler) {
        return [this, control, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), handler);
        };
    };
    // A click (by mouse or by key) on "Loaded Project" runs the logic's mouse-up handler.
    connect(m_optLoadedProject, &QRadioButton::clicked, this, [this](bool on) {
        if (!m_form || m_redrawing)
            return;
        // The value is stored before the handler runs, so the handler already finds the new choice
        // in the form.
        m_form->optLoadedProject = on;
        RunForwarded(m_optLoadedProject, m_form.data(), &frmReportWriter::optLoadedProject_MouseUp);
    });
    connect(m_optLogic, &QRadioButton::clicked, this, forward(m_optLogic, &frmReportWriter::optLogic_Click));
    connect(m_optLayout, &QRadioButton::clicked, this, forward(m_optLayout, &frmReportWriter::optLayout_Click));
    connect(cmdReload, &QPushButton::clicked, this, forward(cmdReload, &frmReportWriter::cmdReload_Click));
    // textChanged also fires when the program sets the text, so the m_redrawing test is needed:
    // without it, Redraw filling this box would run txbProject_Change in the middle of the redraw.
    connect(m_txbProject, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_form && !m_redrawing)
            m_form->txbProject_Change(text);
    });
    // textEdited fires for the user's edits and not for setText, so these three boxes need no
    // m_redrawing test.
    connect(m_txbRevision, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbRevision = t; });
    connect(m_txbSaveFolder, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbSaveFolder = t; });
    connect(m_txtOutputFile, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txtOutputFile = t; });
    // The handler receives the zero-based row; indexOfTopLevelItem gives -1 for an item that is
    // not at the top level.
    connect(lstReports, &QTreeWidget::itemClicked, this, [this, lstReports](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing)
            m_form->lstReports_ItemClick(lstReports->indexOfTopLevelItem(item));
    });
    connect(lstVariants, &QTreeWidget::itemClicked, this, [this, lstVariants](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing)
            m_form->lstVariants_ItemClick(lstVariants->indexOfTopLevelItem(item));
    });
    // Connects a check box to a bool field of the form, given as a pointer to member. The field is
    // written first and the optional handler runs after it, so the handler sees the new state.
    const auto check = [this](QCheckBox* box, bool frmReportWriter::*value, void (frmReportWriter::*handler)()) {
        connect(box, &QCheckBox::clicked, this, [this, box, value, handler](bool on) {
            if (!m_form || m_redrawing)
                return;
            (*m_form).*value = on;
            if (handler)
                RunForwarded(box, m_form.data(), handler);
        });
    };
    check(m_chkDefaultFolder, &frmReportWriter::chkDefaultFolder, &frmReportWriter::chkDefaultFolder_Click);
    check(m_chkAutonaming, &frmReportWriter::chkAutonaming, &frmReportWriter::chkAutonaming_Click);
    // With nullptr as handler, a click on these two boxes just stores the value in the form.
    check(m_chkRevisionHistory, &frmReportWriter::chkRevisionHistory, nullptr);
    check(m_chkRefdesSort, &frmReportWriter::chkRefdesSort, nullptr);
    connect(cmdSaveDefaultOutF, &QPushButton::clicked, this,
            forward(cmdSaveDefaultOutF, &frmReportWriter::cmdSaveDefaultOutF_Click));
    connect(m_cmdView, &QPushButton::clicked, this, forward(m_cmdView, &frmReportWriter::cmdView_Click));
    connect(m_cmdExplore, &QPushButton::clicked, this, forward(m_cmdExplore, &frmReportWriter::cmdExplore_Click));
    connect(m_cmdRunnew, &QPushButton::clicked, this, forward(m_cmdRunnew, &frmReportWriter::cmdRunnew_Click));
    connect(cmdClose, &QPushButton::clicked, this, forward(cmdClose, &frmReportWriter::cmdClose_Click));
    connect(saveAsProject, &QAction::triggered, this,
            forward(saveAsProject, &frmReportWriter::mnuSaveAsProject_Click));
    connect(mainItem, &QAction::triggered, this, forward(mainItem, &frmReportWriter::mnuMain_Click));
    connect(closeItem, &QAction::triggered, this, forward(closeItem, &frmReportWriter::mnuClose_Click));
    connect(exitItem, &QAction::triggered, this, forward(exitItem, &frmReportWriter::mnuExit_Click));
    connect(builder, &QAction::triggered, this, forward(builder, &frmReportWriter::mnuReportBuilder_Click));

    // This comes last because Redraw uses the control pointers without null checks. The direct
    // call then fills the window with the form's present state.
    FollowForm(this, m_form, &frmReportWriterView::Redraw);
    Redraw();
}

void frmReportWriterView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

// Copies the form's state into the controls with m_redrawing raised. The early return comes before
// the flag is raised; a return added further down would leave it set, and the guarded controls
// would stop reaching the form.
void frmReportWriterView::Redraw()
{
    if (!m_form)
        return;
    const frmReportWriter& f = *m_form;
    m_redrawing = true;
    // Qt ignores setChecked(false) on the checked button of an exclusive group. Going from Logic
    // to Layout, the call for Logic does nothing and the call for Layout then clears Logic.
    m_optLoadedProject->setChecked(f.optLoadedProject);
    m_optLogic->setChecked(f.optLogic);
    m_optLayout->setChecked(f.optLayout);
    if (!f.optLoadedProject && !f.optLogic && !f.optLayout) {
        // Radio buttons keep one checked: none chosen shows none.
        for (QRadioButton* option : {m_optLoadedProject, m_optLogic, m_optLayout}) {
            // Exclusivity is lifted just long enough for the button to accept being cleared, then
            // restored so that the next click again clears the other options.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    SetTextIfChanged(m_txbProject, f.txbProject);
    SetTextIfChanged(m_txbRevision, f.txbRevision);
    SetTextIfChanged(m_txbParts, f.txbParts);
    SetTextIfChanged(m_txbSaveFolder, f.txbSaveFolder);
    SetTextIfChanged(m_txtOutputFile, f.txtOutputFile);
    m_chkDefaultFolder->setChecked(f.chkDefaultFolder);
    m_chkRevisionHistory->setChecked(f.chkRevisionHistory);
    m_chkRefdesSort->setChecked(f.chkRefdesSort);
    m_chkAutonaming->setChecked(f.chkAutonaming);
    // Run stays in place but greyed out when disabled, while View and Explore disappear. With
    // fixed positions, hiding them moves no other control.
    m_cmdRunnew->setEnabled(f.cmdRunnewEnabled);
    m_cmdView->setVisible(f.cmdViewVisible);
    m_cmdExplore->setVisible(f.cmdExploreVisible);
    m_lblStatus->setText(f.lblStatus);
    m_lblStat->setText(f.lblStat);
    // A maximum of 0 with a minimum of 0 would turn QProgressBar into a busy indicator, so the
    // maximum is at least 1. It is set before the value because QProgressBar ignores a value
    // outside its range. For Max() 0 and DrawnValue() 5, the bar gets maximum 1 and value 1.
    m_prgbar->setMaximum(std::max(1, f.prgbar.Max()));
    m_prgbar->setValue(std::min(f.prgbar.DrawnValue(), std::max(1, f.prgbar.Max())));
    // The window's visibility follows the form and is applied after the contents, so a window
    // being shown already holds the current values.
    setVisible(f.Visible());
    m_redrawing = false;
}

// While the form is loaded, the close request is refused and passed to the form instead, so that
// its unload logic runs. With no form, or one already unloaded, the window closes in the usual Qt
// way.
void frmReportWriterView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        frmReportWriter* form = m_form;
        form->Form_QueryUnload();
        // Form_QueryUnload may already have unloaded the form or ended the run, so both are tested
        // again before unloading it here.
        if (form->IsLoaded() && !Windows().RunEnded())
            Windows().Unload(form);
        return;
    }
    event->accept();
}

} // namespace korvane
