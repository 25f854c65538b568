/*
 * Draws the Aton document window and hands its clicks to a frmAtonDoc form. Buttons, menu entries
 * and radio buttons go through Forward, which picks the form's handler by control name; connected
 * check boxes run a handler or set a form field directly. Redraw copies the form's state back and
 * holds m_drawing true meanwhile, so that guarded handlers ignore signals it causes. Controls
 * gathered in m_hidden during construction are hidden at its end, after the layouts are complete.
 */
#include "aton/workflows/ui/frmAtonDocView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ViewWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

// Common end point of the clicks that are known by name. Nothing happens once the form is gone.
void frmAtonDocView::Forward(QObject* sender, const QString& control)
{
    if (!m_form)
        return;
    // A test watching the wiring sees the handler the control's name picks; the click runs it
    // through the window's Click, which shows a PADS error of the operation in its box.
    if (const ForwardProbe& probe = ForwardedHandlerProbe()) {
        // With a probe set, the click ends here: the probe is told which handler the name selects,
        // and the operation itself does not run.
        probe(sender, HandlerBytes(frmAtonDoc::HandlerOf(control)));
        return;
    }
    m_form->Click(control);
}

// Makes a push button whose name is also the key that Forward uses, so renaming a button changes
// which handler it runs. A button with visible false is only noted in m_hidden; the constructor
// hides it later.
QPushButton* frmAtonDocView::Button(const char* name, const QString& caption, bool visible)
{
    auto* button = Named(new QPushButton(caption, this), name);
    // The lambda keeps its own QString, so the click does not depend on the lifetime of the
    // caller's name pointer.
    const QString control = QString::fromLatin1(name);
    connect(button, &QPushButton::clicked, this, [this, button, control] { Forward(button, control); });
    if (!visible)
        m_hidden.append(button);
    return button;
}

// Builds and wires the widgets, lays them out, hides the hidden ones and then follows the form.
// Every member widget must exist before the closing Redraw, which uses them without a null test.
frmAtonDocView::frmAtonDocView(frmAtonDoc* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmAtonDoc"));

    auto* menuBar = new QMenuBar(this);
    QMenu* mainMenu = menuBar->addMenu(QStringLiteral("Main"));
    mainMenu->setObjectName(QStringLiteral("mnuMainTop"));
    QAction* mnuMain = mainMenu->addAction(QStringLiteral("Back to Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QMenu* settingsMenu = menuBar->addMenu(QStringLiteral("Aton Settings"));
    settingsMenu->setObjectName(QStringLiteral("mnuAtonSettingsTop"));
    // The action that stands for the menu in the menu bar; hiding it takes away the menu title,
    // which hiding the inner entry alone would leave.
    m_mnuAtonSettingsTop = settingsMenu->menuAction();
    m_mnuAtonSettings = settingsMenu->addAction(QStringLiteral("Aton Settings"));
    m_mnuAtonSettings->setObjectName(QStringLiteral("mnuAtonSettings"));
    QMenu* fieldsMenu = menuBar->addMenu(QStringLiteral("Design Fields"));
    fieldsMenu->setObjectName(QStringLiteral("mnuLogicFields"));
    QAction* mnuFields = fieldsMenu->addAction(QStringLiteral("Fields"));
    mnuFields->setObjectName(QStringLiteral("mnuFields"));
    // The object names set above serve as the handler keys, so they must be set before this loop
    // reads them.
    for (QAction* action : {mnuMain, m_mnuAtonSettings, mnuFields}) {
        const QString control = action->objectName();
        connect(action, &QAction::triggered, this, [this, action, control] { Forward(action, control); });
    }

    auto* fraApp = Named(new QGroupBox(QStringLiteral("Application"), this), "fraApp");
    m_optLogic = Named(new QRadioButton(QStringLiteral("Logic"), fraApp), "optLogic");
    m_optLayout = Named(new QRadioButton(QStringLiteral("Layout"), fraApp), "optLayout");
    // The window may have neither application chosen: the logic decides which one is on.
    m_optLogic->setAutoExclusive(false);
    // With exclusion off, a click toggles just the button that was hit and leaves the other as it
    // was. Redraw then brings both in line with the form's optLogic and optLayout.
    m_optLayout->setAutoExclusive(false);
    auto* appLayout = new QHBoxLayout(fraApp);
    appLayout->addWidget(m_optLogic);
    appLayout->addWidget(m_optLayout);
    // A signal that arrives while Redraw is setting the buttons is not a user's choice and is
    // dropped.
    connect(m_optLogic, &QRadioButton::clicked, this, [this] {
        if (!m_drawing)
            Forward(m_optLogic, QStringLiteral("optLogic"));
    });
    connect(m_optLayout, &QRadioButton::clicked, this, [this] {
        if (!m_drawing)
            Forward(m_optLayout, QStringLiteral("optLayout"));
    });

    m_lblDesignStatus = Named(new QLabel(this), "lblDesignStatus");
    m_txbDocNm = Named(new QLineEdit(this), "txbDocNm");
    m_txbItemCode = Named(new QLineEdit(this), "txbItemCode");
    m_txbItemVer = Named(new QLineEdit(this), "txbItemVer");
    m_txbDocCode = Named(new QLineEdit(this), "txbDocCode");
    m_txbDocRev = Named(new QLineEdit(this), "txbDocRev");
    m_txbDocID = Named(new QLineEdit(this), "txbDocID");
    m_txbItemID = Named(new QLineEdit(this), "txbItemID");
    // These boxes show the document's data; Redraw is what fills them, and no edit signal is
    // connected.
    for (QLineEdit* edit : {m_txbDocNm, m_txbItemCode, m_txbItemVer, m_txbDocCode, m_txbDocRev, m_txbDocID, m_txbItemID})
        edit->setReadOnly(true);
    auto* panel = new QFormLayout;
    panel->addRow(QStringLiteral("Current PADS document"), m_txbDocNm);
    panel->addRow(QStringLiteral("Current Item Code"), m_txbItemCode);
    panel->addRow(QStringLiteral("Current Item Ver"), m_txbItemVer);
    panel->addRow(QStringLiteral("Current Doc Code"), m_txbDocCode);
    panel->addRow(QStringLiteral("Current Doc Rev"), m_txbDocRev);
    auto* lblDocID = new QLabel(QStringLiteral("Current Document ID"), this);
    auto* lblItemID = new QLabel(QStringLiteral("Current Item ID"), this);
    panel->addRow(lblDocID, m_txbDocID);
    panel->addRow(lblItemID, m_txbItemID);
    // The labels are kept as variables so that each ID row can be hidden whole. The two boxes
    // still receive their text in Redraw.
    m_hidden << lblDocID << lblItemID << m_txbDocID << m_txbItemID;

    auto* cmdRefresh = Button("cmdRefresh", QStringLiteral("Refresh"));
    auto* cmdOpenDoc = Button("cmdOpenDoc", QStringLiteral("Document Search"));
    m_cmdRegisterDoc = Button("cmdRegisterDoc", QStringLiteral("Register Document"));
    m_cmdRelDoc = Button("cmdRelDoc", QStringLiteral("Release Document"));
    m_chkIncludeBom = Named(new QCheckBox(QStringLiteral("Include BOM"), this), "chkIncludeBom");
    m_chkManualBom = Named(new QCheckBox(QStringLiteral("Load BOM separately"), this), "chkManualBom");
    m_cmdManualBom = Button("cmdManualBom", QStringLiteral("Load BOM"));
    m_cmdManualBom->setToolTip(QStringLiteral("Send load BOM command to Aton"));
    auto* cmdComponent = Button("cmdOpenComponentMainInformation", QStringLiteral("Open Component Main information"));
    auto* cmdOpenMain = Button("cmdOpenMain", QStringLiteral("Open Document Main information"));
    auto* cmdOpenItemMain = Button("cmdOpenItemMain", QStringLiteral("Open Item Main information"));
    m_chkDebug = Named(new QCheckBox(QStringLiteral("Debug mode"), this), "chkDebug");
    m_cmdNewpart = Button("cmdNewpart", QStringLiteral("Create New Part"));
    auto* cmdTest = Button("cmdTest", QStringLiteral("Test pdf"));
    auto* cmdPDFtoAton = Button("cmdPDFtoAton", QStringLiteral("PDF to Aton"));
    m_chkTestpdf = Named(new QCheckBox(QStringLiteral("Testpdf"), this), "chkTestpdf");
    m_lblStatus = Named(new QLabel(this), "lblStatus");
    m_lblStatus->setWordWrap(true);
    auto* cmdClose = Button("cmdClose", QStringLiteral("Close"));

    // Hidden controls.
    auto* cmdExit = Button("cmdExit", QStringLiteral("Exit"), false);
    // Passing false puts these buttons on the hidden list, but they are wired like the visible
    // ones, so a click raised in code still reaches the form.
    auto* cmdRelLogItem = Button("cmdRelLogItem", QStringLiteral("Release Item"), false);
    auto* cmdBOM = Button("cmdBOM", QStringLiteral("BOM"), false);
    auto* cmdTestRelDoc = Button("cmdTestRelDoc", QStringLiteral("Test Rel Doc cmdline"), false);
    auto* fraLibUpd = Named(new QGroupBox(QStringLiteral("Update Library"), this), "fraLibUpd");
    // Hiding the frame is enough for everything inside it, so the controls below need no entry of
    // their own in m_hidden.
    m_hidden << fraLibUpd;
    auto* libLayout = new QVBoxLayout(fraLibUpd);
    auto* cmdRequestLibdata = Button("cmdRequestLibdata", QStringLiteral("Request data from Aton"));
    auto* cmdUpdatePADSlib = Button("cmdUpdatePADSlib", QStringLiteral("Compare Aton Data"));
    m_chkUpdate = Named(new QCheckBox(QStringLiteral("Update"), fraLibUpd), "chkUpdate");
    m_cmdUpdateLibrary = Button("cmdUpdateLibrary", QStringLiteral("UpdateLibrary"));
    auto* optLoadDataFrAton = Named(new QRadioButton(QStringLiteral("Request library Data From Aton"), fraLibUpd), "optLoadDataFrAton");
    auto* optUpdatePadsLibrary =
        Named(new QRadioButton(QStringLiteral("Update PADS Library from file"), fraLibUpd), "optUpdatePadsLibrary");
    auto* prg = Named(new QProgressBar(fraLibUpd), "Prg");
    // The buttons were created as children of the window; adding them to this layout moves them
    // into the frame, and that is why they are hidden with it.
    for (QWidget* w : QList<QWidget*>{cmdRequestLibdata, cmdUpdatePADSlib, m_chkUpdate, m_cmdUpdateLibrary,
                                      optLoadDataFrAton, optUpdatePadsLibrary, prg})
        libLayout->addWidget(w);
    // These two have no member pointer: the lambdas carry the local ones, and Redraw does not set
    // their state.
    connect(optLoadDataFrAton, &QRadioButton::clicked, this, [this, optLoadDataFrAton] { Forward(optLoadDataFrAton, QStringLiteral("optLoadDataFrAton")); });
    connect(optUpdatePadsLibrary, &QRadioButton::clicked, this, [this, optUpdatePadsLibrary] { Forward(optUpdatePadsLibrary, QStringLiteral("optUpdatePadsLibrary")); });
    ForwardCheckToForm(m_chkUpdate, this, m_form, &frmAtonDoc::chkUpdate_Click);
    auto* txbTimeout = Named(new QLineEdit(this), "txbTimeout");
    auto* chkNew = Named(new QCheckBox(QStringLiteral("New"), this), "chkNew");
    auto* chkUpdPadsLib = Named(new QCheckBox(QStringLiteral("Update PADS lib"), this), "chkUpdPadsLib");
    auto* chkUpdatePAdb = Named(new QCheckBox(QStringLiteral("Update PADS db"), this), "chkUpdatePAdb");
    auto* chkLoadDataFrAton = Named(new QCheckBox(QStringLiteral("Load data from Aton"), this), "chkLoadDataFrAton");
    m_hidden << txbTimeout << chkNew << chkUpdPadsLib << chkUpdatePAdb << chkLoadDataFrAton;

    // Stores the tick straight in the form without running a handler. The box already shows the
    // new state, so no redraw is needed for it.
    connect(m_chkIncludeBom, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            m_form->chkIncludeBom = on;
    });
    // Unlike the BOM tick above, this one runs a form handler, so it is also held back while
    // Redraw is at work.
    connect(m_chkManualBom, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form && !m_drawing)
            RunForwarded(m_chkManualBom, m_form.data(), &frmAtonDoc::chkManualBom_Click, on);
    });
    connect(m_chkDebug, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form && !m_drawing)
            RunForwarded(m_chkDebug, m_form.data(), &frmAtonDoc::chkDebug_Click, on);
    });
    connect(m_chkTestpdf, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            m_form->chkTestpdf = on;
    });

    auto* operations = new QVBoxLayout;
    for (QWidget* w : QList<QWidget*>{cmdOpenDoc, m_cmdRegisterDoc, m_cmdRelDoc, m_chkIncludeBom, m_chkManualBom,
                                      m_cmdManualBom, cmdComponent, cmdOpenMain, cmdOpenItemMain, m_cmdNewpart})
        operations->addWidget(w);
    auto* tests = new QHBoxLayout;
    tests->addWidget(cmdTest);
    tests->addWidget(cmdPDFtoAton);
    tests->addWidget(m_chkTestpdf);
    // The hidden controls get a place in the layout as well. Qt layouts give hidden widgets no
    // room, so they leave no gap.
    for (QWidget* w : QList<QWidget*>{cmdExit, cmdRelLogItem, cmdBOM, cmdTestRelDoc, txbTimeout, chkNew, chkUpdPadsLib,
                                      chkUpdatePAdb, chkLoadDataFrAton})
        tests->addWidget(w);
    auto* top = new QHBoxLayout;
    top->addWidget(fraApp);
    top->addWidget(cmdRefresh);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkDebug);
    bottom->addStretch();
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    // The view is a plain QWidget, not a QMainWindow, so the layout has to reserve the strip for
    // the menu bar.
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addWidget(m_lblDesignStatus);
    layout->addLayout(panel);
    layout->addLayout(operations);
    layout->addLayout(tests);
    layout->addWidget(fraLibUpd);
    layout->addWidget(m_lblStatus);
    layout->addLayout(bottom);

    // A child hidden explicitly stays hidden when its window is shown later. Redraw must not set
    // the visibility of anything in m_hidden, or that control would appear.
    for (QWidget* w : m_hidden)
        w->setVisible(false);

    FollowForm(this, m_form, &frmAtonDocView::Redraw);
    // The first draw is made by hand, as the form's present state was set before this view began
    // to follow it.
    Redraw();
}

// Copies the form's fields into the widgets, in that direction only. A new form field that should
// be seen needs a line here.
void frmAtonDocView::Redraw()
{
    if (!m_form)
        return;
    // Stays set until the end of the method, so no early return may be added between here and the
    // reset, or the guarded clicks would stay dead.
    m_drawing = true;
    // A const reference, so drawing cannot change the form by accident.
    const frmAtonDoc& f = *m_form;
    setWindowTitle(f.Caption);
    m_optLogic->setChecked(f.optLogic);
    m_optLayout->setChecked(f.optLayout);
    m_lblDesignStatus->setText(f.lblDesignStatus);
    m_lblDesignStatus->setVisible(f.lblDesignStatusVisible);
    m_lblStatus->setText(f.lblStatus);
    SetTextIfChanged(m_txbDocNm, f.txbDocNm);
    SetTextIfChanged(m_txbItemCode, f.txbItemCode);
    SetTextIfChanged(m_txbItemVer, f.txbItemVer);
    SetTextIfChanged(m_txbDocCode, f.txbDocCode);
    SetTextIfChanged(m_txbDocRev, f.txbDocRev);
    SetTextIfChanged(m_txbDocID, f.txbDocID);
    SetTextIfChanged(m_txbItemID, f.txbItemID);
    m_chkIncludeBom->setChecked(f.chkIncludeBom);
    m_chkIncludeBom->setVisible(f.chkIncludeBomVisible);
    m_chkManualBom->setChecked(f.chkManualBom);
    m_chkManualBom->setVisible(f.chkManualBomVisible);
    m_cmdManualBom->setVisible(f.cmdManualBomVisible);
    // One flag enables all three document buttons. The BOM button also has its own visibility flag
    // above, so it can be enabled and still not be seen.
    m_cmdRegisterDoc->setEnabled(f.docButtonsEnabled);
    m_cmdRelDoc->setEnabled(f.docButtonsEnabled);
    m_cmdManualBom->setEnabled(f.docButtonsEnabled);
    m_chkDebug->setChecked(f.chkDebug);
    m_chkDebug->setVisible(f.chkDebugVisible);
    m_cmdNewpart->setVisible(f.cmdNewpartVisible);
    // The right hides the whole menu, not only its one entry.
    m_mnuAtonSettingsTop->setVisible(f.mnuAtonSettingsVisible);
    m_mnuAtonSettings->setVisible(f.mnuAtonSettingsVisible);
    m_chkTestpdf->setChecked(f.chkTestpdf);
    // These two sit in the hidden frame; their state and captions are kept current all the same.
    m_chkUpdate->setChecked(f.chkUpdate);
    m_chkUpdate->setText(f.chkUpdateCaption);
    m_cmdUpdateLibrary->setText(f.cmdUpdateLibraryCaption);
    setVisible(f.Visible());
    m_drawing = false;
}

// Unloads only a form that is still loaded, so closing after an unload merely accepts the event.
void frmAtonDocView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window.
    if (m_form && m_form->IsLoaded())
        Windows().Unload(m_form);
    event->accept();
}

} // namespace korvane
