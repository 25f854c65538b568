/*
 * Builds the window for loading a project's parts and saving the project, and ties it to the form
 * object that holds its values and handlers. The constructor lays out the widgets below a menu
 * bar, connects buttons and menu entries to the form, and copies typed text and the check box
 * state into its fields. In the other direction, Redraw copies the form's fields into the widgets;
 * it runs once at construction and is handed to FollowForm for later changes. Redraw needs no
 * guard flag, because setChecked and setText do not raise the signals connected here.
 */
#include "projects/ui/frmProjectView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"
#include "projects/ui/ProjectGrids.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace korvane {

namespace {

// Makes a frameless text box as a child of parent. One that is not editable is made read-only and
// not disabled, so its text can still be selected and copied.
QLineEdit* Box(const char* name, QWidget* parent, bool editable)
{
    auto* box = Named(new QLineEdit(parent), name);
    box->setFrame(false);
    box->setReadOnly(!editable);
    return box;
}


} // namespace

frmProjectView::frmProjectView(frmProject* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmProject"));
    setWindowTitle(form->Caption());

    auto* menuBar = new QMenuBar(this);
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuLoadFromLogic = mnuFile->addAction(QStringLiteral("Load from Logic"));
    mnuLoadFromLogic->setObjectName(QStringLiteral("mnuLoadFromLogic"));
    QAction* mnuLoadFrLayout = mnuFile->addAction(QStringLiteral("Load from Layout"));
    mnuLoadFrLayout->setObjectName(QStringLiteral("mnuLoadFrLayout"));
    QAction* mnuClose = mnuFile->addAction(QStringLiteral("Close"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    QAction* mnuExit = mnuFile->addAction(QStringLiteral("Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    // Needed before the first Place call, which shifts each widget down by this height. The size
    // hint serves because the menu bar has not been given its geometry yet.
    m_menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, TwipsToPixels(this, 6465), m_menuHeight);

    m_fraApp = Named(new QGroupBox(QStringLiteral("Application"), this), "fraApp");
    Place(m_fraApp, 480, 240, 2895, 915);
    m_Option1 = Named(new QRadioButton(QStringLiteral("Logic"), m_fraApp), "Option1");
    m_Option2 = Named(new QRadioButton(QStringLiteral("Layout"), m_fraApp), "Option2");
    // The logic decides which option stands selected (a failed read clears it).
    m_Option1->setAutoExclusive(false);
    // Without auto-exclusion Qt does not uncheck the other button and lets both stand unchecked. A
    // click on a checked button then unchecks it in the widget, until Redraw sets it again from
    // the form.
    m_Option2->setAutoExclusive(false);
    auto* cmdRefresh = Named(new QPushButton(QStringLiteral("Refresh"), m_fraApp), "cmdRefresh");
    // Places a widget inside the group box. Place would be wrong here: a child's position counts
    // from the frame's own corner, and the frame has already been shifted down by the menu height.
    const auto inFrame = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(TwipsToPixels(this, left), TwipsToPixels(this, top), TwipsToPixels(this, width),
                       TwipsToPixels(this, height));
    };
    inFrame(m_Option1, 360, 240, 975, 255);
    inFrame(m_Option2, 360, 540, 975, 255);
    inFrame(cmdRefresh, 1980, 360, 795, 315);
    ClearFrameTitle(m_fraApp, TwipsToPixels(this, 240));

    m_chkFast = Named(new QCheckBox(QStringLiteral("Fast load"), this), "chkFast");
    Place(m_chkFast, 3480, 600, 1095, 375);
    m_prg = Named(new QProgressBar(this), "prg");
    FollowProgress(form->prg, m_prg);
    m_prg->setTextVisible(false);
    Place(m_prg, 3540, 360, 2655, 135);
    m_cmdLoad = Named(new QPushButton(QStringLiteral("Load Parts"), this), "cmdLoad");
    Place(m_cmdLoad, 4800, 780, 1395, 375);

    // The captions are not kept in members, since Redraw does not change them; the window owns
    // them as their parent and deletes them with itself.
    const auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        Place(l, left, top, width, 285);
    };
    label(QStringLiteral("Filename"), 240, 1440, 1455);
    label(QStringLiteral("Project Name"), 240, 1920, 1455);
    label(QStringLiteral("Project Revision"), 240, 2340, 1455);
    label(QStringLiteral("Parts"), 240, 2760, 1455);
    label(QStringLiteral("Variants"), 240, 3180, 1455);
    label(QStringLiteral("Parts loaded"), 3000, 2760, 1575);
    label(QStringLiteral("Variants loaded"), 3000, 3180, 1575);
    m_TxbFilename = Box("TxbFilename", this, false);
    Place(m_TxbFilename, 1740, 1440, 3795, 285);
    // This box and the revision box are the two that can be typed into, and their textEdited
    // signals are connected below. The others only show what the form holds.
    m_txbProjectName = Box("txbProjectName", this, true);
    Place(m_txbProjectName, 1740, 1920, 3795, 285);
    m_txbProjectRev = Box("txbProjectRev", this, true);
    Place(m_txbProjectRev, 1740, 2340, 1395, 285);
    m_txbPartCount = Box("txbPartCount", this, false);
    Place(m_txbPartCount, 1740, 2760, 915, 285);
    m_txbVariantCount = Box("txbVariantCount", this, false);
    Place(m_txbVariantCount, 1740, 3180, 915, 315);
    m_txbPartCountL = Box("txbPartCountL", this, false);
    Place(m_txbPartCountL, 4620, 2760, 915, 285);
    m_txbVariantCountL = Box("txbVariantCountL", this, false);
    Place(m_txbVariantCountL, 4620, 3180, 915, 315);
    m_lblStat = Named(new QLabel(this), "lblStat");
    // Left of "Save Project", which stands on the same line; below it the status takes the lines down to the
    // window's foot, for a load's reason ("No parts loaded: ...").
    m_lblStat->setWordWrap(true);
    m_lblStat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(m_lblStat, 1740, 3540, 3100, 960);
    m_cmdSaveToDB = Named(new QPushButton(QStringLiteral("Save Project"), this), "cmdSaveToDB");
    Place(m_cmdSaveToDB, 4920, 3600, 1275, 375);
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    Place(cmdClose, 4920, 4140, 1275, 315);
    // The size is fixed, so the places set above hold for the window's whole life and no resize
    // handling is needed. The status label reaches lowest, to 3540 + 960 = 4500 twips, which
    // leaves 135 below it. The menu height is already in pixels and is added after the conversion.
    setFixedSize(TwipsToPixels(this, 6465), TwipsToPixels(this, 4635) + m_menuHeight);

    // Two helpers are needed because buttons and menu entries raise different signals, clicked and
    // triggered. Both take a frmProject handler without arguments.
    const auto click = [this](QPushButton* b, void (frmProject::*handler)()) {
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
    };
    const auto action = [this](QAction* a, void (frmProject::*handler)()) {
        ForwardToForm(a, &QAction::triggered, this, m_form, handler);
    };
    // Option buttons fire on a click, as the original's Click event did on choosing.
    ForwardToForm(m_Option1, &QRadioButton::clicked, this, m_form, &frmProject::Option1_Click);
    ForwardToForm(m_Option2, &QRadioButton::clicked, this, m_form, &frmProject::Option2_Click);
    click(cmdRefresh, &frmProject::cmdRefresh_Click);
    click(m_cmdLoad, &frmProject::cmdLoad_Click);
    click(m_cmdSaveToDB, &frmProject::cmdSaveToDB_Click);
    click(cmdClose, &frmProject::cmdClose_Click);
    action(mnuLoadFromLogic, &frmProject::mnuLoadFromLogic_Click);
    action(mnuLoadFrLayout, &frmProject::mnuLoadFrLayout_Click);
    action(mnuClose, &frmProject::mnuClose_Click);
    action(mnuExit, &frmProject::mnuExit_Click);
    // The new state is put into the form before its handler runs, so that chkFast_Click reads the
    // value just chosen.
    connect(m_chkFast, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_form)
            return;
        m_form->chkFast = checked;
        RunForwarded(m_chkFast, m_form.data(), &frmProject::chkFast_Click);
    });
    // textEdited is raised by typing and not by setText. With textChanged, the text that Redraw
    // writes would be sent back to the form as if the user had typed it.
    connect(m_txbProjectName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbProjectName = t;
    });
    connect(m_txbProjectRev, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbProjectRev = t;
    });

    // Stands after the last widget is made, because Redraw uses them without testing for null. The
    // direct call that follows brings in the form's state at once, including whether the window is
    // to be shown.
    FollowForm(this, m_form, &frmProjectView::Redraw);
    Redraw();
}

// Sets a widget's geometry from twips, with the top counted from below the menu bar. At 96 pixels
// per inch and a menu 22 pixels high, a top of 1440 twips gives 96 + 22 = 118 pixels.
void frmProjectView::Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(this, left), TwipsToPixels(this, top) + m_menuHeight,
                        TwipsToPixels(this, width), TwipsToPixels(this, height));
}

// Copies the form's state into the widgets and writes nothing back; once the form is gone it does
// nothing. The window's own visibility comes after the contents, so that it does not appear with
// old values.
void frmProjectView::Redraw()
{
    if (!m_form)
        return;
    const frmProject& f = *m_form;
    m_fraApp->setVisible(f.fraAppVisible);
    m_Option1->setEnabled(f.Option1Enabled);
    m_Option2->setEnabled(f.Option2Enabled);
    m_Option1->setChecked(f.Option1);
    m_Option2->setChecked(f.Option2);
    m_chkFast->setVisible(f.chkFastVisible);
    m_chkFast->setChecked(f.chkFast);
    m_cmdLoad->setEnabled(f.cmdLoadEnabled);
    m_cmdSaveToDB->setEnabled(f.cmdSaveToDBEnabled);
    // QLineEdit's setText moves the cursor to the end and clears the undo history, which would
    // disturb someone typing when a redraw comes. The text boxes therefore go through
    // SetTextIfChanged.
    SetTextIfChanged(m_TxbFilename, f.TxbFilename);
    SetTextIfChanged(m_txbProjectName, f.txbProjectName);
    SetTextIfChanged(m_txbProjectRev, f.txbProjectRev);
    SetTextIfChanged(m_txbPartCount, f.txbPartCount);
    SetTextIfChanged(m_txbVariantCount, f.txbVariantCount);
    SetTextIfChanged(m_txbPartCountL, f.txbPartCountL);
    SetTextIfChanged(m_txbVariantCountL, f.txbVariantCountL);
    m_lblStat->setText(f.lblStat);
    // The label has a fixed height, and a long reason may not fit in it; the tooltip carries the
    // same text in full.
    m_lblStat->setToolTip(f.lblStat);
    m_prg->setVisible(f.prg.Visible());
    // The maximum goes first, because Qt ignores a value outside the range: with the old maximum
    // still at 10, setting 50 would have no effect.
    m_prg->setMaximum(f.prg.Max());
    m_prg->setValue(f.prg.DrawnValue());
    setVisible(f.Visible());
    // The status "Saving project..." is drawn before the save goes on.
    if (f.lblStat == QLatin1String("Saving project...") && isVisible())
        m_lblStat->repaint();
}

void frmProjectView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; its unload step shows the caller or the main window. Parts
    // loaded and not stored are asked about first.
    if (m_form && m_form->IsLoaded()) {
        // Refused before the question is asked, so that a refusal in AskBeforeClosing leaves the
        // window standing with nothing to undo. A later close event passes once the form is no
        // longer loaded.
        event->ignore();
        if (AskBeforeClosing(m_form))
            Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
