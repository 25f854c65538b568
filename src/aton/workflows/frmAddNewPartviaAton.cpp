/*
 * Drives the window that creates a PADS Logic part type from Aton attributes, either new or with
 * family and library taken from the part selected in the part browser. Activation needs a Logic
 * session and a back end, and fills the library and family lists. Create validates the input,
 * remembers name and family in members and starts the Aton request. The answers come back later
 * through the SetPAttrs callbacks, and the final callback merges them, writes a temporary file,
 * imports it and opens the part editor. Both attribute callbacks therefore have to run before that
 * last one.
 */
#include "aton/workflows/frmAddNewPartviaAton.h"
#include "aton/broker/AtonSettings.h"

#include "aton/broker/AtonAnswer.h"
#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/NewPartData.h"
#include "browser/frmPartFinder.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/OpenBEdatabase.h"
#include "database/Preferences.h"
#include "database/SchemaCheck.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>
#include <QLocale>

namespace korvane {

namespace {

// Shared by activation and Create, which both stop with this box when no Logic session is found.
const QString kNoLogicTitle = QStringLiteral("No Logic session...");
const QString kNoLogicText =
    QStringLiteral("You need a Logic session to use this function. Please launch and retry.");

QString DebugLogPath() { return UserDataFolder() + QStringLiteral("/kRVDebugLog.txt"); }

} // namespace

// The run is held by reference, so it has to outlive this window.
frmAddNewPartviaAton::frmAddNewPartviaAton(const Services& services, AtonRun& run, QObject* parent)
    : Form(kAtonNewPartWindowName, parent), m_services(services), m_run(run)
{
    // An answer that never loaded stops the new part in the answer handling, with its box and status.
    InstallAtonRequestHandlers(m_run);
}

// The name is fixed, so each part overwrites the file of the one before.
QString frmAddNewPartviaAton::TempPtypeFile() { return GetTempFolder() + QStringLiteral("/$$$korvanetmp.p"); }

void frmAddNewPartviaAton::Form_Load()
{
    ApplyPartSourceMode();
    // A failed connection only shows a box here; the window stays usable, and cmdCreate_Click
    // tries again.
    if (!m_run.EnsureAtonClient())
        MsgBox(QStringLiteral("No connetion to Aton services..."), MsgButtons::OK, QStringLiteral("kRV:"));
}

void frmAddNewPartviaAton::Form_Activate()
{
    // Going through the click handler brings the tick, the run state, the window height and the
    // call field in line with the stored debug mode in one step.
    chkblnDebug_Click(GetDebugMode());

    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(kNoLogicText, MsgButtons::OK, kNoLogicTitle);
        emit changed();
        return;
    }
    GetLogicAppObject(app);
    if (!CheckPadsVerByLogic(*app))
        MsgBox(QStringLiteral("Warning! The current Logic session system folder doesn't look like 2007 or 9 version. "
                              "Korvane might not work properly due to format differences."));

    // The back end connected earlier in the run stays; DefaultDB only when none is connected.
    if (!adoConn().isOpen()) {
        // The chain stops at its first failure: an empty path skips checkDB, and the back end is
        // switched only after checkDB accepted it. The user is then asked through OpenBEdatabase,
        // provided file dialogs were supplied. Without a back end the lists below are not filled.
        const QString path = GetRegSetting(QStringLiteral("DefaultDB"));
        bool daoOpened = false;
        bool upkeep = false;
        const bool ok = !path.isEmpty() && checkDB(path, daoOpened, upkeep, QStringLiteral("Form AddnewPartviaAton load"))
                        && SetCurrentBackEnd(path, QStringLiteral("Form AddnewPartviaAton load"));
        if (!ok && !(m_services.fileDialogs && OpenBEdatabase(*m_services.fileDialogs))) {
            emit changed();
            return;
        }
    }

    lstLib.clear();
    QList<LibFileRec> libs;
    // A failed read shows its box but does not return; the test for an empty list further down
    // decides whether activation goes on.
    if (!ReadLibListFrSession(*app, QStringLiteral(".pt") + CurrentRun().strLibExtension, libs))
        MsgBox(QStringLiteral("Could not extract library list from Logic. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Library list read problem"));
    for (const LibFileRec& lib : libs) {
        if (!lib.LibName.isEmpty())
            lstLib << lib.LibName;
    }
    if (lstLib.isEmpty()) {
        MsgBox(QStringLiteral("No libraries defined in Logic. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Libraries in Logic ?"));
        emit changed();
        return;
    }

    const QString port = AtonSetting(QStringLiteral("AtonBrokerIPPort"));
    // Set on each completed activation, so a changed setting takes effect the next time the window
    // is activated.
    CurrentRun().strAtonBaseURL = port.isEmpty() ? kAtonDefaultBaseURL : port;

    // ReadLogicFamilies appends, so without this clear every activation would add the families
    // again. Its result is not tested: after a failed read the list is simply empty, and a family
    // can still come from txbLogFam.
    lstLFam.clear();
    ReadLogicFamilies(lstLFam);
    ApplyPartSourceMode();
    emit changed();
}

void frmAddNewPartviaAton::chkblnDebug_Click(bool ticked)
{
    // The flag is kept in the member for the view and StartDebugLog, and in the run state for
    // WriteAndImportNewPtype, and is handed to SetDebugMode for Form_Activate to read back. All of
    // them have to change together.
    chkblnDebug = ticked;
    CurrentRun().blnDebug = ticked;
    SetDebugMode(ticked);
    heightTwips = ticked ? 12000 : 6400;
    callVisible = ticked;
    emit changed();
}

void frmAddNewPartviaAton::optNew_Click()
{
    optNew = true;
    // The first call sets which controls are usable; the second takes over the browser's part in
    // clone mode, or drops the bold mark in new mode.
    ApplyPartSourceMode();
    ApplyCloneSelection();
}

void frmAddNewPartviaAton::optCloneCurrent_Click()
{
    optNew = false;
    ApplyPartSourceMode();
    ApplyCloneSelection();
}

void frmAddNewPartviaAton::optCurrent_Click() { optCloneCurrent_Click(); }

void frmAddNewPartviaAton::lstLib_Click(int row)
{
    // A row outside the list, such as -1 for no selection, leaves the chosen library as it was.
    if (row >= 0 && row < lstLib.size())
        txbLib = lstLib.at(row);
    emit changed();
}

void frmAddNewPartviaAton::lstLFam_Click(int row)
{
    if (row >= 0 && row < lstLFam.size())
        txbLogFam = lstLFam.at(row);
    emit changed();
}

void frmAddNewPartviaAton::ApplyPartSourceMode()
{
    newControlsEnabled = optNew;
    txbCurrentVisible = !optNew;
    emit changed();
}

void frmAddNewPartviaAton::ApplyCloneSelection()
{
    // New mode only resets the display marks; name, family and library stay in their fields as a
    // starting point.
    if (optNew) {
        txbParttypenameBold = false;
        txbCurrentVisible = false;
        emit changed();
        return;
    }
    // The cast gives null both when no such window is registered and when the one found has
    // another type.
    auto* browser = dynamic_cast<frmPartFinder*>(Windows().Find(QStringLiteral("frmPartFinder")));
    // With the browser closed or hidden the fields keep their values. An open browser without a
    // selection clears the name instead and says so.
    if (!browser || !browser->Visible()) {
        txbParttypenameBold = false;
        emit changed();
        return;
    }
    const QString name = browser->txbPtyp;
    if (name.isEmpty()) {
        txbParttypename.clear();
        txbParttypenameBold = false;
        emit changed();
        MsgBox(QStringLiteral("No selected parttype in Part Browser."), MsgButtons::OK, QStringLiteral("No Part Browser?"));
        return;
    }
    QString family, library;
    // A part missing from the back end clears the name but leaves family and library alone. After
    // a hit the name field holds the source's own name, and cmdCreate_Click refuses names that the
    // back end already has.
    if (GetPtypeLFAndLib(name, family, library)) {
        txbLogFam = family;
        txbLib = library;
        txbParttypename = name;
        txbCurrent = name;
        txbParttypenameBold = true;
    } else {
        txbParttypename.clear();
        txbParttypenameBold = false;
    }
    emit changed();
}

bool frmAddNewPartviaAton::StartDebugLog()
{
    const QString path = DebugLogPath();
    // The path is published before the file is tested, so it is set even when the log turns out to
    // be in use.
    CurrentRun().strAtonLogPath = path;
    // The log starts afresh for each part. If the old file cannot be removed or is still there
    // afterwards, the caller reports it as busy and stops.
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path))
        return false;
    AppendToLog(QStringLiteral("Create part log ") +
                    QLocale().toString(Now(), QLocale::ShortFormat),
                path);
    return true;
}

// Checks everything that can be checked locally before Aton is asked, in the order connection,
// log, Logic session, library, name, duplicates. Each failure shows one box and returns, leaving
// the name and family of the previous request in place.
void frmAddNewPartviaAton::cmdCreate_Click()
{
    if (!m_run.EnsureAtonClient()) {
        MsgBox(QStringLiteral("No connetion to Aton services..."), MsgButtons::OK, QStringLiteral("kRV:"));
        return;
    }
    if (chkblnDebug && !StartDebugLog()) {
        MsgBox(QStringLiteral("log file busy, pls check and retry."), MsgButtons::OK, QStringLiteral("could not occupy log.txt..."));
        return;
    }
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(kNoLogicText, MsgButtons::OK, kNoLogicTitle);
        return;
    }
    if (txbLib.isEmpty()) {
        MsgBox(QStringLiteral("No Library selected. Please select and retry."), MsgButtons::OK, QStringLiteral("No Lib?"));
        return;
    }
    // The family is optional and falls back to "UND"; library and name are required.
    const QString family = txbLogFam.isEmpty() ? QStringLiteral("UND") : txbLogFam;
    const QString name = txbParttypename;
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Please define a PADS Parttypename and retry"), MsgButtons::OK,
               QStringLiteral("No parttype name defined..."));
        return;
    }
    const QString illegal = IllegalPtypeNameText(name);
    if (!illegal.isEmpty()) {
        MsgBox(illegal, MsgButtons::OK, QStringLiteral("Illegal characters in parttypename..."));
        return;
    }
    // The length is counted in UTF-16 units: 40 passes, 41 is refused.
    if (name.size() > 40) {
        MsgBox(QStringLiteral("Too many characters (") + QString::number(name.size()) +
                   QStringLiteral(") in Parttypename. Max 40 allowed. Please fix and retry."),
               MsgButtons::OK, QStringLiteral("Parttypename too long..."));
        return;
    }
    const auto duplicate = [&name](const QString& library) {
        MsgBox(QStringLiteral("Parttype '") + name + QStringLiteral("' exists in library '") + library + QStringLiteral("'.") +
                   QStringLiteral("\nNo duplicate parttype names allowed.\nPlease check and retry."),
               MsgButtons::OK, QStringLiteral("Duplicate parttypename..."));
    };
    QString stored;
    // The back end is asked first because it covers all libraries it knows; the PADS query below
    // looks only into the chosen one.
    if (FindPtypeInBackEnd(name, stored)) {
        duplicate(stored);
        return;
    }
    // A part type of the chosen PADS library that never reached the back end would be replaced by
    // the import.
    if (const std::shared_ptr<IPadsLibraries> libs = app->Libraries()) {
        if (const std::shared_ptr<IPadsLibrary> lib = libs->Item(txbLib)) {
            const std::shared_ptr<IPadsLibraryItems> items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, name);
            if (items && items->Count() > 0) {
                duplicate(txbLib);
                return;
            }
        }
    }
    // Stored only after all checks, because CreateAndOpenPartInLogicPartEditor runs later and
    // reads these members. Edits to the fields in the meantime do not affect the part being made.
    m_logicFamily = family;
    m_ptypeName = name;
    AtonRequests(*m_run.EnsureAtonClient()).CreatePart(txbLib);
}

void frmAddNewPartviaAton::SetStatus(const QString& sStatus)
{
    lblStat = sStatus;
    emit statusChanged(sStatus);
    emit changed();
}

// The run has one attribute list that both answers use, so this copy has to be taken before the
// next answer fills it. The A list is the one whose values win in the merge.
void frmAddNewPartviaAton::SetPAttrsA() { m_attrsA = m_run.arrAtonAttrs; }

void frmAddNewPartviaAton::SetPAttrsB() { m_attrsB = m_run.arrAtonAttrs; }

QString frmAddNewPartviaAton::GetTimeStampOfNow() const { return TimeStampLine(Now()); }

// Picks the source of the default names: the settings file of the Logic installation, or the back
// end by logic family. The old names are cleared first, so those of an earlier part never remain.
void frmAddNewPartviaAton::CollectDefaultAttrs(ILogicApplication& app)
{
    m_defaultAttrs.clear();
    if (optLogicDefaultAttrs) {
        m_defaultAttrs = ReadAttrsToStr(GetFolderFrPath(app.DefaultSystemPath()) + QStringLiteral("settings/defaultattribute.txt"));
    } else {
        m_defaultAttrs = GetDefaultAttrsByLF(m_logicFamily);
    }
}

void frmAddNewPartviaAton::CreateAndOpenPartInLogicPartEditor(const QString& sLib)
{
    SetStatus(QStringLiteral("Activating Logic Part editor... phase 5 of 5"));
    std::shared_ptr<ILogicApplication> app;
    // The session is fetched anew because the Aton dialogue ran since Create, and Logic may have
    // been closed meanwhile.
    if (!GetLogicAppObject(app)) {
        MsgBox(QStringLiteral("Could not connect to Logic. Please check and retry."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return;
    }
    m_libraryName = sLib;
    // The lists keep the answers as they came until the next answers replace them.
    const QList<NameValueRec> merged = MergeAttrLists(m_attrsA, RemoveDuplicateAttrs(m_attrsB));
    // A clone gets no default names, and the list is emptied so that it does not show those of an
    // earlier new part.
    if (optNew)
        CollectDefaultAttrs(*app);
    else
        m_defaultAttrs.clear();
    SetStatus(QStringLiteral("Writing the new part to the library..."));
    // The editor opens the part by name from the library, so it is started only after the import
    // was confirmed. Some failures inside have already shown their own box; this general one
    // follows in every case.
    if (WriteAndImportNewPtype(*app, m_libraryName, m_ptypeName, m_logicFamily, m_defaultAttrs, merged)) {
        SetStatus(QStringLiteral("Opening the new part in Logic part editor..."));
        OpenPtypeInLogicPartEditor(*app, m_ptypeName, m_libraryName, app->DefaultFilePath());
        SetStatus(QStringLiteral("Please complete the part in Logic."));
    } else {
        MsgBox(QStringLiteral("Problem in adding the new part ") + m_ptypeName + QStringLiteral(" to Logic library ") +
                   m_libraryName,
               MsgButtons::OK, QStringLiteral("Error:..."));
    }
}

// Builds the lines, checks the characters, writes the temporary file, imports it and then looks
// the part up in the library. It returns true only when that lookup finds the part. Connector or
// standard comes from the window's option, everything else from the arguments.
bool frmAddNewPartviaAton::WriteAndImportNewPtype(ILogicApplication& app, const QString& library, const QString& ptypeName,
                                                  const QString& logicFamily, const QStringList& defaultAttrs,
                                                  const QList<NameValueRec>& attrs)
{
    // The default attribute names are collected for the log only: the part type holds what Aton gave.
    if (CurrentRun().blnDebug && !defaultAttrs.isEmpty())
        AtonDebugFlagLine(QStringLiteral("    Default attributes: ") + defaultAttrs.join(QStringLiteral(", ")));
    QStringList changed;
    const QStringList lines =
        NewPtypeFileLines(ptypeName, logicFamily, !optPtypeStandard, attrs, GetTimeStampOfNow(), &changed);
    // NewPtypeFileLines can report the same name more than once, for instance when two records
    // share a refused name.
    changed.removeDuplicates();
    const QString path = TempPtypeFile();
    // A value or family the code page cannot hold stops here, named, before any file is touched.
    QStringList texts{logicFamily};
    // Texts and fields run in parallel, so each text needs its description at the same index.
    // Entry 0 is the family, and every attribute adds two: three attributes give seven entries in
    // both lists.
    QStringList fields{QStringLiteral("logic family")};
    for (const NameValueRec& r : attrs) {
        texts << r.Name << r.Value;
        fields << QStringLiteral("attribute name") << QStringLiteral("value of attribute ") + r.Name;
    }
    // The attributes are checked as they came, including any that the line builder left out. The
    // part-type name is not among them, since cmdCreate_Click has tested it with
    // IllegalPtypeNameText.
    const QString refusal = CheckTextsForFile(texts, fields, library, UserAnsiCodePage());
    if (!refusal.isEmpty()) {
        MsgBox(refusal, MsgButtons::OK, QStringLiteral("Illegal characters..."));
        return false;
    }
    DeleteFileIfExists(path);
    // The lines are joined with CR LF, and one more is added so that the closing *END* line is
    // terminated as well.
    if (!WriteAnsiText(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) {
        MsgBox(QStringLiteral("Could not use temp file '") + path + QStringLiteral("'."), MsgButtons::OK,
               QStringLiteral("Problem with temp file..."));
        return false;
    }
    const std::shared_ptr<IPadsLibraries> libs = app.Libraries();
    const std::shared_ptr<IPadsLibrary> lib = libs ? libs->Item(library) : nullptr;
    // No library list and no such library end the same way; the caller then shows the general
    // error box.
    if (!lib)
        return false;
    const PadsResult<QStringList> imported = lib->ImportLibraryItems2(path, 1);
    if (!imported.status.ok)
        return false;
    // A good import status alone is not taken as success; the part type has to be found in the
    // library under its name.
    const std::shared_ptr<IPadsLibraryItems> items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, ptypeName);
    if (!items || items->Count() == 0)
        return false;
    // Reported only now, so the user hears about adjusted attributes just for a part that was
    // really added.
    if (!changed.isEmpty())
        MsgBox(QStringLiteral("Some Aton attributes were changed to fit the PADS file: ") + changed.join(QStringLiteral(", ")));
    // In debug mode the file stays for inspection. It also stays after a failed import, until the
    // next run deletes it before writing.
    if (!CurrentRun().blnDebug)
        DeleteFileIfExists(path);
    return true;
}

void frmAddNewPartviaAton::cmdtest2_Click()
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app))
        return;
    // Runs the writing and opening steps without Aton, giving a part with no attributes. In clone
    // mode nothing is written, and the named part is only opened.
    if (optNew) {
        const QString family = txbLogFam.isEmpty() ? QStringLiteral("UND") : txbLogFam;
        WriteAndImportNewPtype(*app, txbLib, txbParttypename, family, {}, {});
    }
    OpenPtypeInLogicPartEditor(*app, txbParttypename, txbLib, app->DefaultFilePath());
}

void frmAddNewPartviaAton::cmdCreateNewPart_Click() { MsgBox(QStringLiteral("new?")); }

void frmAddNewPartviaAton::cmdEnd_Click() { Windows().UnloadAllForms(); }

void frmAddNewPartviaAton::ShowMainWindow()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmAddNewPartviaAton::cmdClose_Click()
{
    // The window is only hidden; the Aton client is released in Form_Unload, not here.
    Hide();
    if (MainWindowApi* main = MainWindow()) {
        main->blnFrCmdline = false;
        main->blnSkip = true;
    }
    // The main window may not be registered, so it is looked up by name and left alone when
    // absent.
    if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->SetFocus();
        main->Show();
    }
}

void frmAddNewPartviaAton::Form_Unload()
{
    ShowMainWindow();
    // Released before the command-line branch, which leaves the method early, so that both ways
    // out give the client back.
    m_run.ReleaseAtonClient();
    if (CurrentRun().blnCmdLineRun) {
        ExitProgram();
        return;
    }
    // The calling window may have been closed in the meantime, hence the test. The reference is
    // cleared after use so that a later unload does not bring the same caller up again.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    }
}

} // namespace korvane
