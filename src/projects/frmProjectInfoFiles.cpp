// The file commands of the project information window: Add File and the drop of files, Remove,
// Explore, Open and Set PADS paths. The statements are those of projects/ProjectFiles.h, the INI
// rewrite that of projects/PadsIniFolders.h.

#include "common/DesktopService.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "database/Backend.h"
#include "database/Users.h"
#include "database/WriteWait.h"
#include "pads/PadsSessionService.h"
#include "pads/PadsSessions.h"
#include "projects/PadsIniFolders.h"
#include "projects/frmProjectInfo.h"

#include <QDir>

namespace korvane {

namespace {

// Sets a flag for the length of a command, on every path out of it.
class FlagScope {
public:
    // The destructor writes false instead of the earlier value, so two scopes on the same flag
    // must not nest: the inner one would clear it while the outer command still runs.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // A reference, so the flag has to outlive the scope; the flags passed here are members of the
    // window.
    bool& m_flag;
};

// Takes the last four characters in lower case, so "MAIN.SCH" gives ".sch". A name shorter than
// four characters comes back whole, and a longer ending loses its dot: "a.html" gives "html". Only
// three-letter endings can therefore be compared.
QString Ending(const QString& path) { return path.right(4).toLower(); }

void OpenWithDesktop(const QString& path)
{
    // Without a desktop service the call ends silently.
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, ToLocalPath(path));
}

} // namespace

MsgAnswer frmProjectInfo::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

void frmProjectInfo::cmdAddFile_Click()
{
    // The flag stays set while the dialog is open and until the list has been read again, and it
    // falls on the early returns too.
    FlagScope listUpdate(blnListUpdate);
    IFileDialogs* dialogs = m_services.fileDialogs ? m_services.fileDialogs : AppServices().fileDialogs;
    if (!dialogs)
        return;
    const QStringList answer = GetOpenFileNamesDlg(txbHomeFolder, QStringLiteral("Select file..."),
                                                   DlgFilter(QStringLiteral("Files (*.*)"), QStringLiteral("*")),
                                                   *dialogs, true);
    if (answer.isEmpty())
        return;
    QStringList paths;
    // A single entry is used as the full path. From three entries such as "D:/jobs", "a.sch" and
    // "b.pcb" the loop starts at index 1 and builds two paths, both under "D:/jobs".
    if (answer.size() == 1) {
        paths = answer;
    } else {
        // Several files: the folder first, then the names.
        for (qsizetype i = 1; i < answer.size(); ++i)
            paths << JoinPath(answer.first(), answer.at(i));
    }
    if (!ExtractAndSaveFileData(lPID, paths, txbHomeFolder))
        return;
    RefreshFileList();
}

void frmProjectInfo::Form_OLEDragDrop(const QStringList& paths)
{
    // A drop needs a home folder to be stored against; without one it is ignored and no box
    // appears.
    if (txbHomeFolder.isEmpty() || paths.isEmpty())
        return;
    if (ExtractAndSaveFileData(lPID, paths, txbHomeFolder))
        RefreshFileList();
}

void frmProjectInfo::cmdRemoveFrList_Click()
{
    FlagScope listUpdate(blnListUpdate);
    // With no file name picked there is nothing to remove, so the command only loads the current
    // project again.
    if (txbEdit.isEmpty()) {
        SelectProject(lPID);
        return;
    }
    // The name is copied because txbEdit is emptied before the deletion uses it.
    const QString name = txbEdit;
    if (Box(QStringLiteral("Click 'Ok' to delete the filename \"") + name + QStringLiteral("\" from the list?"),
            QStringLiteral("Removing filename from the database:"), MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;
    txbEdit.clear();
    if (!DeleteProjectFileEntry(lPID, name)) {
        // A failure skips both reads below, so the emptied txbEdit is announced to the view here.
        emit changed();
        // A wait for another user's write that the user cancelled removed nothing and asks for no box.
        if (!WaitCancelledInThisCommand())
            Box(QStringLiteral("Failed to remove file from the list..."), QStringLiteral("kRV:"));
        return;
    }
    // The deletion has ended when it returns: the list is read once, then the window.
    RefreshFileList();
    SelectProject(lPID);
}

void frmProjectInfo::cmdExplore_Click()
{
    if (!txbHomeFolder.isEmpty())
        OpenWithDesktop(txbHomeFolder);
}

void frmProjectInfo::cmdOpenAsEdit_Click()
{
    if (lPID == 0) {
        Box(QStringLiteral("No current project. Please reselect and retry."), QStringLiteral("kRV:"));
        return;
    }
    FlagScope opening(blnOpening);
    if (txbHomeFolder.isEmpty() || txbEdit.isEmpty())
        return;
    const QString name = txbEdit;
    QString user;
    // The window's own connection is used once it is open; until then the query goes through
    // adoConn().
    const QSqlDatabase& db = m_conn.isOpen() ? m_conn : adoConn();
    // True means the file is already reserved, with the holder in user. Another user's reservation
    // ends the command, while the user's own may be reopened after a question. Nothing has been
    // written yet, so both returns leave the reservation as it was.
    if (GetFileCheckOutState(db, lPID, name, txbHomeFolder, user)) {
        if (user != UserState::strCurUser) {
            Box(QStringLiteral("The requested file was opened by user \"") + user + QStringLiteral("\".\r\n") +
                    QStringLiteral("Please open for view only or release first and retry."),
                QStringLiteral("kRV: File stated as 'Opened by user'"));
            return;
        }
        if (Box(QStringLiteral("You have reserverd the file already for edit. Click \"Ok\" to reopen or Cancel"),
                QStringLiteral("kRV: Edit conflict?"), MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return;
    }
    const QString path = ProjectFilePath(txbHomeFolder, name);
    if (FileExists(path)) {
        std::shared_ptr<ILogicApplication> logic;
        std::shared_ptr<ILayoutApplication> layout;
        // Starts as success so that a file handed to the desktop counts as opened and is reserved
        // below. A ".sch" file also goes to the desktop when GetLogicApp fails, because it then
        // misses the ".pcb" test as well; a ".pcb" file does the same without Layout.
        PadsStatus opened = PadsStatus::Success();
        if (Ending(path) == QLatin1String(".sch") && GetLogicApp(logic))
            opened = logic->OpenDocument(path);
        else if (Ending(path) == QLatin1String(".pcb") && GetLayoutApp(layout))
            opened = layout->OpenDocument(path);
        else
            OpenWithDesktop(path);
        // A file PADS did not open (the user kept the design open over it, or PADS refused it) is
        // not reserved for edit.
        if (!opened) {
            // For UnsavedChanges the command ends without a box, since that outcome is the user's
            // own choice; other failures are shown with their description.
            if (opened.number != PadsStatus::UnsavedChanges)
                Box(QStringLiteral("The file \"%1\" was not opened: %2").arg(path, opened.description),
                    QStringLiteral("kRV: File not opened"));
            return;
        }
    }
    // The opening is recorded also for a missing file; a file without a row records nothing.
    SetProjectFileValue(lPID, name, true, QString(), QStringLiteral("CheckedOut"), true);
    SetProjectFileValue(lPID, name, false, GetEnvUserName(), QStringLiteral("ByWhom"), false);
    // Read only after both writes, so that the list holds the flag and the name together.
    RefreshFileList();
}

QString frmProjectInfo::ProgramFileInPadsRoot(const QString& fileName)
{
    const QString programs = qEnvironmentVariable("PADS_ROOT") + QStringLiteral("/Programs");
    const QStringList present = QDir(ToLocalPath(programs)).entryList(QDir::Files);
    // Returns the name as it is spelled on disk, which matters where file names are
    // case-sensitive: a stored "powerlogic.exe" is found for "Powerlogic.exe". Without a match the
    // requested spelling is returned, and the caller has to test whether that file exists.
    for (const QString& name : present)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return programs + u'/' + name;
    return programs + u'/' + fileName;
}

// Works in a fixed order: find both program files, have running sessions closed, rewrite the INI
// files, then start again what ran before. The paths must be taken first, because a closed program
// can no longer be asked for its own.
void frmProjectInfo::cmdSetPADS_Click()
{
    std::shared_ptr<ILogicApplication> logic;
    const bool logicRan = GetLogicApp(logic);
    const QString logicProgram = logicRan ? logic->FullName() : ProgramFileInPadsRoot(QStringLiteral("Powerlogic.exe"));
    // The reference is dropped once the path is known, so that this command does not hold on to a
    // session the user is about to close.
    logic.reset();
    // Only a path built from PADS_ROOT is checked; a running program has reported its own.
    if (!logicRan && !FileExists(logicProgram)) {
        Box(QStringLiteral("Cannot detect Powerlogic.exe. Please launch Logic and retry."), QStringLiteral("kRV:"));
        return;
    }
    std::shared_ptr<ILayoutApplication> layout;
    const bool layoutRan = GetLayoutApp(layout);
    QString layoutProgram;
    if (layoutRan) {
        const auto application = layout->Application();
        layoutProgram = application ? application->FullName() : layout->FullName();
    } else {
        layoutProgram = ProgramFileInPadsRoot(QStringLiteral("Powerpcb.exe"));
    }
    layout.reset();
    if (!layoutRan && !FileExists(layoutProgram)) {
        Box(QStringLiteral("Cannot detect PowerPCB.exe. Please launch Layout and retry."), QStringLiteral("kRV:"));
        return;
    }

    // The INI files are written only while neither program runs: each answer is followed by a
    // new look at the session.
    const QString stillActive = QStringLiteral("PADS still active...");
    // These two follow the sessions through the loop, while logicRan and layoutRan keep the state
    // at the start and decide what is started again at the end.
    bool logicRuns = logicRan;
    bool layoutRuns = layoutRan;
    while (logicRuns || layoutRuns) {
        const QString ask = logicRuns && layoutRuns ? QStringLiteral("Please close Logic and Layout sessions. Click ")
                            : layoutRuns            ? QStringLiteral("Please close Layout session. Click ")
                                                    : QStringLiteral("Please close Logic session. Click ");
        if (Box(ask + QStringLiteral("\"Ok\" when done."), QStringLiteral("Sessions need to be closed:"),
                MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return;
        // After "Ok" a session that still runs gets its own box, and the loop then asks again.
        // Cancel in any of these boxes leaves before the INI files are touched and before anything
        // is restarted.
        if (IsLogicRunning() && Box(QStringLiteral("Logic session detected. Please close and try again."), stillActive,
                                    MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return;
        if (IsLayoutRunning() && Box(QStringLiteral("Layout session detected. Please close and try again."),
                                     stillActive, MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return;
        logicRuns = IsLogicRunning();
        layoutRuns = IsLayoutRunning();
    }

    bool written = false;
    if (txbHomeFolder.isEmpty()) {
        // Does not return: programs that were closed for this command are still started again
        // below.
        Box(QStringLiteral("No home folder defined for this project. Please check and retry."),
            QStringLiteral("kRV cannot set environment for PADS:"));
    } else {
        // The INI file is taken from the program's own folder. The file name is appended directly,
        // which relies on GetFolderFrPath ending the folder with a separator. An unknown program
        // path gives an empty INI name.
        const QString logicIni =
            logicProgram.isEmpty() ? QString() : GetFolderFrPath(logicProgram) + QStringLiteral("powerlogic.ini");
        const QString layoutIni =
            layoutProgram.isEmpty() ? QString() : GetFolderFrPath(layoutProgram) + QStringLiteral("powerpcb.ini");
        written = SetPadsIniFolders(logicIni, layoutIni, txbHomeFolder);
        if (!written)
            Box(QStringLiteral("Failed to modify ini file(s)."), QStringLiteral("kRV report:"));
    }
    // The session starts the application of the program file; nothing is executed.
    if (logicRan)
        PadsSessionInForce().StartProgram(logicProgram);
    if (layoutRan)
        PadsSessionInForce().StartProgram(layoutProgram);
    // Comes after the restart and only if the INI files were written; the other outcomes have
    // already shown their box.
    if (written)
        Box(QStringLiteral("PADS environment set in ini file. Ready to open files."));
}

} // namespace korvane
