// The back-end list, the buttons beside it, the current back-end box and the PADS status boxes of
// the main window.
//
// Validating a file (checkDB) works on a connection of its own, so a refused candidate or a
// dropped file never moves the shared connection away from the back end the window shows; only an
// accepted file that a handler makes current moves it.

#include "shell/Main.h"

#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/ColumnChanges.h"
#include "database/Preferences.h"
#include "common/RegistrySettings.h"
#include "database/SchemaCheck.h"
#include "library/manage/LibManageServices.h"
#include "pads/PadsSessions.h"
#include "shell/BackEndFiles.h"
#include "shell/openfolder.h"

#include <QSqlQuery>

namespace korvane {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = u'"';

QString Quoted(const QString& text) { return kQuote + text + kQuote; }
} // namespace

// Starts the library path check and shows the settings window only when LoadChecks returns false,
// so a passing check never interrupts the user. Without the library services or their window it
// does nothing. A handler that passes disableCloseOnFail takes the Close button away before the
// window appears.
void Main::OpenLibPathsWindow(const QString& caller, bool bDisp, bool disableCloseOnFail)
{
    ILibManageServices* libs = LibManageServices();
    frmLibSettingsApi* window = libs ? libs->frmLibSettings() : nullptr;
    if (!window)
        return;
    // The caller and both options are in place before LoadChecks, so they hold for the check as
    // well as for a later Show.
    window->SetFrmCaller(this);
    window->bShowFromDB = true;
    window->optDB = true;
    if (!window->LoadChecks(true, caller, bDisp)) {
        if (disableCloseOnFail)
            window->cmdCloseEnabled = false;
        window->Show();
    }
}

// Makes the first selected list entry the current back end. checkDB decides: only its success
// changes the path box, the stored path, the shared connection and the registry default. The
// handler takes its path from the list selection alone, which is why cmdBrowse_Click selects a row
// before calling it.
void Main::cmdSelect_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstBEDBs, selected) || selected.isEmpty())
        return;
    // With several rows selected only the first is opened, while both removal branches pass a
    // whole selection to RemoveKnown.
    const QString candidate = selected.first();
    if (!FileExists(candidate)) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("File ") + Quoted(candidate) + QStringLiteral(" does not exist. Click ") +
                       Quoted(QStringLiteral("OK")) + QStringLiteral(" to remove from list?"),
                   MsgButtons::OKCancel, QStringLiteral("kRV: File not found..."));
        if (answer == MsgAnswer::OK) {
            RemoveKnown(selected);
            return;
        }
    }
    bool daoOpened = false;
    bool upkeep = true;
    if (checkDB(candidate, daoOpened, upkeep, QStringLiteral("Select database cmd"))) {
        txbCurDB = candidate;
        // The shared state moves from here on: path, connection, then field upgrade. The registry
        // default is written after these calls, so an exception in one of them leaves the earlier
        // default in place.
        Backend::strCurDBPath = candidate;
        SetDBConnACE12(Backend::strCurDBPath, QStringLiteral("cmdSelect"));
        UpgradeBEFields(Backend::strCurDBPath);
        SaveRegSetting(QStringLiteral("DefaultDB"), Backend::strCurDBPath);
        UpdDBstatus(QStringLiteral("select"));
        ReleasePartBrowserResultSet();
        RunState& run = CurrentRun();
        // Read from the registry on each selection, so the run state follows a setting changed
        // since the last one.
        run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
        // Shown with its Close button enabled: the user chose this back end on purpose.
        if (run.blnTrackLibPaths)
            OpenLibPathsWindow(QStringLiteral("Main, select db"), false, false);
        emit changed();
        return;
    }
    const MsgAnswer remove =
        MsgBox(QStringLiteral("The database ") + Quoted(candidate) +
                   QStringLiteral(" does not look like a proper back end database. Please try another database or "
                                  "create a new one.") +
                   kCrLf + QStringLiteral("Do you want to remove it from the list?"),
               MsgButtons::YesNo, QStringLiteral("No valid BE database..."));
    if (remove != MsgAnswer::Yes)
        return;
    // The selection is read again after the question, so the removal applies to the rows selected
    // at this point and not to the list read at the top.
    QStringList now;
    GetSelFrListViewPlain(lstBEDBs, now);
    RemoveKnown(now);
}

// Adds a chosen file to the known back ends and opens it through cmdSelect_Click. A path that does
// not exist yet is first created from the template. The known list changes only after the
// read-only test and checkDB have passed, so a refused choice leaves it as it was.
void Main::cmdBrowse_Click()
{
    const QString chosen = AskBackEndFile();
    if (chosen.isEmpty())
        return;
    // The extension is settled before the existence test, so a name typed without one is looked
    // up, and if need be created, under its completed form.
    QString path = WithMdbExtension(chosen);
    if (!FileExists(path)) {
        QString message;
        if (!CopyTemplateBackEnd(path, message)) {
            MsgBox(message.isEmpty() ? QStringLiteral("Database not found") : message);
            return;
        }
    }
    if (IsFileReadOnly(path)) {
        MsgBox(QStringLiteral("The selected file ") + kCrLf + path + kCrLf +
               QStringLiteral("is Read Only. Please check and retry."));
        return;
    }
    bool daoOpened = false;
    bool upkeep = true;
    if (!checkDB(path, daoOpened, upkeep, QStringLiteral("Main, Browse db"))) {
        MsgBox(QStringLiteral("Selected file does not look like a valid back end database."), MsgButtons::OK,
               QStringLiteral("No back end file?"));
        return;
    }
    // Order matters: the list is refilled from the sorted array first, and the row is selected
    // last, because cmdSelect_Click reads that selection. It also runs checkDB on the file a
    // second time.
    AddStrIfNew(path, strKnownDBs);
    SortStringArray(strKnownDBs, false);
    RefillKnownList();
    WriteKnownList();
    SelectListItemByText(lstBEDBs, path);
    cmdSelect_Click();
}

void Main::cmdNewDB_Click()
{
    bool daoOpened = false;
    bool gaveUp = false;
    QString message;
    // An empty message means there is nothing to report, so the handler then ends without a box.
    // The known list is written and the user registered only after success.
    if (!SelectBackEnd(daoOpened, gaveUp, message)) {
        if (!message.isEmpty())
            MsgBox(message);
        return;
    }
    WriteKnownList();
    RegisterCurrentUserInBackEnd();
}

void Main::mnuOpenDatabase_Click()
{
    bool daoOpened = false;
    bool gaveUp = false;
    QString message;
    if (!SelectBackEnd(daoOpened, gaveUp, message)) {
        if (!message.isEmpty())
            MsgBox(message);
        return;
    }
    // Unlike cmdSelect_Click, this uses the flag as the run state holds it and asks for the Close
    // button to be disabled when the check fails.
    if (CurrentRun().blnTrackLibPaths)
        OpenLibPathsWindow(QStringLiteral("Main, menu"), true, true);
}

// Delete takes every selected row off the known list without asking first; other keys are ignored.
void Main::lstBEDBs_KeyUp(int keyCode)
{
    if (keyCode != kKeyDelete)
        return;
    QStringList selected;
    if (!GetSelFrListViewPlain(lstBEDBs, selected) || selected.isEmpty())
        return;
    RemoveKnown(selected);
}

// Checks each dropped file separately, so one refused file does not stop the others from being
// added. The current back end stays as it is.
void Main::lstBEDBs_OLEDragDrop(const QStringList& files)
{
    QStringList refused;
    for (const QString& file : files) {
        bool daoOpened = false;
        bool upkeep = true;
        if (checkDB(file, daoOpened, upkeep, QStringLiteral("lstBEDB")))
            AddStrIfNew(file, strKnownDBs);
        else
            refused.append(file);
    }
    // Refilled and saved once after the loop, not once per file.
    RefillKnownList();
    WriteKnownList();
    const QString title = QStringLiteral("Database check report:");
    // One box reports all refusals: with three files dropped and one refused it names that file,
    // with two refused it lists both, and with none refused no box appears.
    if (refused.size() == 1) {
        MsgBox(QStringLiteral("File ") + Quoted(refused.first()) +
                   QStringLiteral(" did not look like back end databases and was not added to list."),
               MsgButtons::OK, title);
    } else if (refused.size() > 1) {
        MsgBox(QStringLiteral("Files: ") + kCrLf + refused.join(kCrLf) + kCrLf + kCrLf +
                   QStringLiteral("did not look like back end databases and were not added to list."),
               MsgButtons::OK, title);
    }
}

void Main::txbCurDB_Click()
{
    const QString path = txbCurDB;
    const MsgAnswer answer = MsgBox(QStringLiteral("Open the file '") + path +
                                        QStringLiteral(" with the windows app associated to the extension?"),
                                    MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes && DesktopService())
        DesktopService()->OpenWithDefaultProgram(path);
}

// Selects the first row whose text equals the given text exactly, case included, and returns false
// when no row matches.
bool Main::SelectListItemByText(ListViewModel& list, const QString& text)
{
    for (int row = 0; row < list.Count(); ++row) {
        if (list.Item(row).Text == text) {
            list.SetSelected(row, true);
            return true;
        }
    }
    return false;
}

void Main::UpdPADSstatus()
{
    RunState& run = CurrentRun();
    // Either source is enough: the run flag, or a stored preference beginning with 1.
    // ApplyMenuRights also sets Visible on mnuPadsAtonSettings and mnuAton, so the call made last
    // decides what they show.
    const bool aton = run.blnAtonEnabled || GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1');
    for (const char* name : {"mnuAtonDocLogic", "mnuPadsAtonSettings", "mnuAton"})
        Menu(QString::fromLatin1(name)).Visible = aton;

    const QString noSession = QStringLiteral("No session");
    std::shared_ptr<ILogicApplication> logic;
    const bool hasLogic = GetLogicAppObject(logic);
    txbLogicStatus = hasLogic ? ActiveDocumentFullName(*logic) : noSession;
    // The folder is taken only from a running session; the empty string otherwise is not
    // displayed, because the branches below test the session flags first.
    const QString logicFolder = hasLogic ? GetFolderFrPath(logic->FullName()) : QString();

    std::shared_ptr<ILayoutApplication> layout;
    const bool hasLayout = GetLayoutAppObject(layout);
    txbLayoutstatus = hasLayout ? ActiveDocumentFullName(*layout) : noSession;
    const QString layoutFolder = hasLayout ? GetFolderFrPath(layout->FullName()) : QString();

    if (!hasLogic && !hasLayout) {
        // The search runs only while no root is known, and the field is read again afterwards
        // because the search may have filled it.
        if (run.strPadsRoot.isEmpty())
            FindPADSRoot();
        txbPadsFolder = run.strPadsRoot.isEmpty() ? noSession : run.strPadsRoot;
    } else if (hasLogic && !hasLayout) {
        txbPadsFolder = logicFolder;
    } else if (!hasLogic) {
        // Neither-running and Logic-only are already handled, so Layout is the only session here.
        txbPadsFolder = layoutFolder;
    } else if (logicFolder == layoutFolder) {
        txbPadsFolder = logicFolder;
    } else {
        txbPadsFolder = QStringLiteral("Non-matching Logic & Layout versions??");
    }
    emit changed();
}

// Reads the name and file date of the most recently imported design. Both outputs keep their
// earlier values when the query fails or the table is empty, so callers must test the result.
bool Main::GetLatestLoadedDesign(QString& designFile, QDateTime& fileDate)
{
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    // Sorting by ImportDate descending puts the newest import first, so a single next() is enough.
    // The value indexes below follow the column order of this select.
    if (!RunQuery(q, QStringLiteral("select DesignFileName,  FileDate from QX_MG_design_table order by ImportDate Desc")) ||
        !q.next())
        return false;
    designFile = q.value(0).toString();
    fileDate = DateFromDbValue(q.value(1));
    return true;
}

} // namespace korvane
