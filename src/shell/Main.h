#pragma once
// The main window "Main": the program's start-up object. Its load brings the run to a connected
// back end; its controls show and change the back end, the database counts and the PADS status;
// its menu bar opens the other windows; its Exit and unload end the run.
//
// The window's state lives here as plain members that the view draws; sizes are twips. The
// work behind the handlers lives in units of its own: the known back-end list (KnownBackEnds),
// choosing and validating a back end (BackEndChoice), the start-up checks (StartupChecks), the
// command line's mode words (CommandLineModes), the menu rights (MainMenuRights), the PADS
// status (PadsStatus) and the size check (SizeCheck). The menu entries are in MainMenuActions.cpp.

#include "common/ListModels.h"
#include "common/MainWindowApi.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "shell/KnownBackEnds.h"
#include "shell/MainMenus.h"
#include "shell/ShellLinks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class IFileDialogs;

class Main : public Form, public MainWindowApi {
    Q_OBJECT
public:
    // The key code of Del in lstBEDBs_KeyUp.
    static constexpr int kKeyDelete = 46;
    // Size rules of the frame, in twips.
    static constexpr qint32 kMinHeight = 7150;
    static constexpr qint32 kMinWidth = 8415;
    static constexpr qint32 kCompactHeight = 820;
    static constexpr qint32 kRestoreHeight = 7000;
    static constexpr qint32 kDefaultWidth = 10275;
    static constexpr qint32 kDefaultHeight = 6345;

    // `services` answers the window's file dialog and "open with the default program"; `links`
    // are the later subsystems it reaches (library management, the part browser, the Aton module
    // check and the Aton windows), each null where this build has none.
    explicit Main(const Services& services, const ShellLinks& links = {}, QObject* parent = nullptr);
    ~Main() override;

    // Where the template "qxdb.1" is read from; the program folder unless a test points it elsewhere.
    QString strProgramFolder;

    // ---- State the view draws ----
    QString Caption;
    KnownBackEnds knownDBs; // what lstBEDBs shows
    ListViewModel lstBEDBs;
    QString txbCurDB;
    // The server back end the user typed ("postgresql://host[:port]/database"): while it is filled
    // in, Browse, New and Select Database take it instead of asking the file dialog, and the copy
    // to a server copies into it.
    QString txbServerAddress;
    // The copy to a server: tables copied of all; shown only while a copy runs.
    ProgressState prgCopy;
    QString txbParttypeCount = QStringLiteral("0");
    QString txbDecalCount = QStringLiteral("0");
    QString txbLibCount = QStringLiteral("0");
    QString txbLogicStatus;
    QString txbLayoutstatus;
    QString txbPadsFolder;
    QString txbLatestProject;
    QString txbLatestProjectDate;
    bool blnLatestProjectVisible = false; // the two latest-design boxes and their labels
    QString lblLoginstat;
    // The status line: "kRV <version> connected to <back end>" once a back end is current.
    QString lblDBStatus;
    QList<MainMenuItem> menus;
    // The counts of UpdDBstatus, read by other windows.
    qint32 lngParttypeCount = 0;
    qint32 lngDecalCount = 0;

    // The frame.
    qint32 Width = kDefaultWidth;
    qint32 Height = kDefaultHeight;
    bool Minimized = false;
    bool blnCompact = false;
    qint32 lngNormalHeight = 0;

    // The menu entry or menu of that control name; a missing name is a programming error.
    MainMenuItem& Menu(const QString& name);
    const MainMenuItem& Menu(const QString& name) const;

    // ---- Start-up ----
    // Runs once per run. False when the run ended during it (the user gave up, declined or
    // cancelled); true when the window goes on, connected or not.
    bool Form_Load();
    // One pass of the back-end file dialog; true when a back end was chosen, validated, connected
    // and made current.
    bool SelectBackEnd(bool& daoOpened, bool& gaveUp, QString& message);
    // The same, showing its message when it has one; false when no back end was made current.
    bool SelectBackEndOrSayWhy(bool& daoOpened, bool& gaveUp);
    QString KnownDbListPath() const { return KnownBackEnds::FilePath(); }
    void UpdateFilelist() override;
    // Makes a validated back end current: connection, path, status and DefaultDB first, then
    // the list, the box and the counts. False, with everything left on the previous back end,
    // when the file cannot be connected.
    bool UpdateMainStatus(const QString& path);
    // Shows the current back end (Backend::strCurDBPath): known list, box, counts.
    void ShowCurrentBackEnd() override;
    // The window follows a back end made current (Set, Browse, New, Select Database, another window):
    // its box, status line and counts, the login's group and the menu rights read from it.
    void FollowCurrentBackEnd(const QString& caller);
    // The status line shows Backend::strDBStatus (a server's connection lost or open again).
    void ShowBackEndStatus() override;
    // The login line: the machine's user, the login and its group.
    void ShowLogin();

    // ---- The back-end list and the status boxes ----
    void cmdSelect_Click();
    void cmdBrowse_Click();
    void cmdNewDB_Click();
    void mnuOpenDatabase_Click();
    // Copies the back-end file selected in the list (else the current back end) into the empty
    // server database typed in txbServerAddress; the address joins the list once it arrived whole.
    void mnuCopyToServer_Click();
    void lstBEDBs_KeyUp(int keyCode);
    void lstBEDBs_OLEDragDrop(const QStringList& files);
    void txbCurDB_Click();
    // Selects the first item whose text equals `text` exactly; false when there is none.
    static bool SelectListItemByText(ListViewModel& list, const QString& text);
    void UpdPADSstatus() override;
    // The PADS Logic, PADS Layout and PADS folder boxes read again from the session.
    void ShowPadsStatusTexts();
    // The PADS session changed (a design opened in PADS Logic from the project window, PADS
    // started or closed): a shown window reads its PADS boxes again, so they never name the design
    // open before; a hidden one reads them when it is shown.
    void PadsSession_Change();

    // ---- Activation ----
    // The command line, set once before the first activation; "" for a run without one.
    QString strCommandLine;
    // The back end named on the command line (a server address in canonical form), which the load
    // opens in place of DefaultDB; "" for none.
    QString strCommandLineBackEnd;
    // The command text handed on to the opened windows: the command line without the debug
    // suffix, cleared once blnSkip is set.
    QString strCommandText;
    // Runs after the load and whenever the window protocol shows the window again: login line,
    // connection, menu state, then the command line (dispatched once per run) or the start-up
    // checks.
    void Form_Activate() override;
    // True once the command line has been dispatched in this run.
    bool CommandLineDispatched() const { return m_commandDispatched; }

    // ---- The menu entries (MainMenuActions.cpp) ----
    // The handler of the menu entry (or the compact toggle) of that control name; null for a
    // menu of the bar and for names without one.
    using MenuHandler = void (Main::*)();
    static MenuHandler MenuHandlerOf(const QString& name);
    // Runs the handler of the menu entry of that control name; false for a name without one.
    bool MenuClick(const QString& name);
    void mnuLogin_Click();
    void mnuLibPaths_Click();
    void mnuReportBuilder_Click();
    void mnuReportWriter_Click();
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLoadUpdateUnloadLib_Click();
    void mnuDupCheck_Click();
    void mnuUpdateLibFrExcel_Click();
    void mnuOpenGeneralSettings_Click();
    void mnuPartBrowserSettings_Click();
    void mnuVariantSettings_Click();
    void mnuPadsAtonSettings_Click();
    void mnuUserSettings_Click();
    void mnuLinkedTables_Click();
    void mnuVerifyNewitems_Click();
    void mnuVerifyAttributes_Click();
    void mnuVerifyLocalattributes_Click();
    void mnuUpdateSelectedAttributes_Click();
    void mnuPartFinder_Click();
    void mnuDecalFinder_Click();
    void mnuFindByAnyAttribute_Click();
    void mnuProjects_Click();
    void mnuProjectBatchload_Click();
    void mnuOpenVariants_Click();
    void mnuFields_Click();
    void mnuPartsVsLib_Click();
    void mnuAtonDocLogic_Click();
    void mnuCreateNewAtonPart_Click();
    void mnuAtonLibUpds_Click();
    void mnuAddRemap_Click();
    void mnuLibExcel_Click();
    void mnuDxdbsettings_Click();

    // ---- The size check ----
    void cmdTst_Click();

    // ---- The frame ----
    void UpdDBstatus(const QString& sCaller) override;
    // The per-run Aton menu state and the user-group rights; every activation runs it.
    void SetMenusForRun();
    void ApplyMenuRights();
    // The size rules for the current Width and Height.
    void ArrangeControls();
    // The window was resized to these twips.
    void Form_Resize(qint32 width, qint32 height);
    void mnuResize_Click();
    // Asks about the windows' unsaved edits first (common/UnsavedEdits.h); Cancel there keeps the
    // program and every window as they were.
    void cmdExit_Click() override;
    void Form_Unload() override;
    void Unref(QPointer<Form>& frm) override;

private:
    // The dialog service of the bundle; one that answers nothing when the bundle has none.
    IFileDialogs& Dialogs() const;
    bool IsAtonModuleOK() const;
    void RefillKnownList();
    void RemoveKnown(const QStringList& entries);
    // The start-up's back-end dialog, asked again after each refused file; false when the user
    // ended the run.
    bool ConnectThroughDialog(bool& daoOpened);
    // The shared connection onto the current back end (kept where it is open on it); on failure
    // the status line says it is not
    // connected and, unless `unconnectedSaid`, one box says why and asks whether to go on: then
    // `unconnectedSaid` is true when the user goes on, false for Cancel.
    bool ConnectCurrentBackEnd(const QString& tag12, const QString& tag16, bool& unconnectedSaid);
    // The PADS folder, the Aton switches and the logs of a connected start.
    void ReadRunSettings();
    // The Aton settings entry at load and activation: hidden without Aton, shown where allowed.
    void ShowAtonSettingsEntry(bool atonOn, bool allowed);
    void OpenLibPathsWindow(const QString& caller, bool bDisp, bool disableCloseOnFail);
    void ReleasePartBrowserResultSet();
    void ShowLatestLoadedDesign();

    Services m_services;
    ShellLinks m_links;
    MainWindowApi* m_previousMain = nullptr;
    bool m_commandDispatched = false;
    bool m_loaded = false; // the load has ended: back ends made current from now on are the user's
    bool m_newRequested = false; // New is choosing: a new name is its answer, asked no question
    bool m_unconnectedAccepted = false; // the load went on without its back end after the user's OK
    std::unique_ptr<QObject> m_padsWatch; // tells PadsSession_Change
};

} // namespace korvane
