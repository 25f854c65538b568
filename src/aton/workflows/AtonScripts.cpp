/*
 * Installs macro scripts in PADS Logic and Layout that start this program with a command word, and
 * registers them in the INI file of each application. SaveAtonScripts runs the whole job: it
 * settles the system folder, makes both script folders, then registers and writes the Logic set
 * followed by the Layout set. The sets come from AtonLogicScripts and AtonLayoutScripts, and
 * AtonScriptLines produces the text of each file. A stop during the Layout half leaves the Logic
 * half in place.
 */
#include "aton/workflows/AtonScripts.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/PadsApplications.h"
#include "pads/PadsIniMacros.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>

#include <memory>

namespace korvane {

namespace {

const QString kCaller = QStringLiteral("SaveAtonScripts");

// Every record starts out selected; that flag goes to the INI registration through Items, while
// WriteScripts writes each record without looking at it.
AtonScriptRec Rec(const char* file, const char* word, const QString& programPath)
{
    return {true, QString::fromLatin1(file), QString::fromLatin1(word), programPath};
}

QList<MacroScriptItem> Items(const QList<AtonScriptRec>& scripts)
{
    QList<MacroScriptItem> items;
    for (const AtonScriptRec& rec : scripts)
        items.append({rec.Selected, rec.FileName});
    return items;
}

bool MakeFolder(const QString& folder, const QString& app)
{
    // A folder that already exists counts as success, so the installation can be repeated.
    if (FolderExists(folder) || CreateFolderFso(folder))
        return true;
    MsgBox(QStringLiteral("Could not create a folder for ") + app + QStringLiteral(" macros at '") + folder +
               QStringLiteral("'. Please check and retry."),
           MsgButtons::OK, QStringLiteral("Folder problem..."));
    return false;
}

// Registers the set; false when the INI could not be read, split or written, or a script was not
// registered ("Failed" and the write failure show their own boxes).
bool Register(const QString& ini, const QList<AtonScriptRec>& scripts, const QString& folder)
{
    QList<ScriptRegistration> outcomes;
    const IniRegistration result = RegisterScriptsInIniFile(ini, Items(scripts), folder, kCaller, &outcomes);
    if (result == IniRegistration::ReadFailed || result == IniRegistration::WriteFailed)
        return false;
    // A single failed script makes the whole set count as failed, even if the others were
    // registered; any outcome other than Failed is accepted.
    for (ScriptRegistration r : outcomes)
        if (r == ScriptRegistration::Failed)
            return false;
    return true;
}

bool WriteScripts(const QList<AtonScriptRec>& scripts, const QString& folder)
{
    // Stops at the first file that cannot be written and keeps those before it: if the third of
    // six fails, two are on disk and three were never tried.
    for (const AtonScriptRec& rec : scripts) {
        const QString file = folder + u'/' + rec.FileName;
        if (!WriteArrayToFile(AtonScriptLines(rec), file)) {
            MsgBox(QStringLiteral("Error 75 Path/File access error: ") + file +
                   QStringLiteral(" in function 'SaveAtonScripts'."));
            return false;
        }
    }
    return true;
}

} // namespace

QList<AtonScriptRec> AtonLogicScripts(const QString& programPath)
{
    // Several file names, such as "Search Document.bas", also occur in the Layout set with another
    // command word. The two sets therefore need separate folders, or the later one would overwrite
    // the earlier.
    return {Rec("Search Document.bas", "LogicDoc", programPath),
            Rec("Open Item Main.bas", "OpenMainItemLogic", programPath),
            Rec("Register Document.bas", "RegLogicDoc", programPath),
            Rec("Release Document.bas", "RelLogicDoc", programPath),
            Rec("New Aton Part.bas", "NewPart", programPath),
            Rec("Component Main Information.bas", "ComponentMainInformationLo", programPath)};
}

QList<AtonScriptRec> AtonLayoutScripts(const QString& programPath)
{
    return {Rec("Search Document.bas", "OpenLayoutDoc", programPath),
            Rec("Open Doc Main.bas", "OpenMainLayout", programPath),
            Rec("Open Item Main.bas", "OpenMainItemLayout", programPath),
            Rec("Register Document.bas", "RegLayoutDoc", programPath),
            Rec("Release Document.bas", "RelLayoutDoc", programPath)};
}

// For the path C:/K/k.exe and the word NewPart the third line reads strKRV = """C:/K/k.exe""
// NewPart", so Shell runs "C:/K/k.exe" NewPart. The quotes keep a path with blanks in one piece.
// Shell returns a task ID, which AppActivate uses to bring the program to the front.
QStringList AtonScriptLines(const AtonScriptRec& rec)
{
    // The macro language doubles a quote inside its quoted text: the command text is the quoted
    // program path, a blank and the command word.
    return {QStringLiteral("Sub Main()"), QStringLiteral("Dim strKRV As String"),
            QStringLiteral("strKRV = \"\"\"") + rec.ProgramPath + QStringLiteral("\"\" ") + rec.CommandWord +
                QStringLiteral("\""),
            QStringLiteral("X = Shell(strKRV, vbNormalFocus)"), QStringLiteral("AppActivate X"),
            QStringLiteral("End Sub")};
}

bool SaveAtonScripts()
{
    const QString padsRoot = qEnvironmentVariable("PADS_ROOT");
    // Left empty when PADS_ROOT is not set, which later means that there is no fallback to offer.
    // A value of C:/PADS gives C:/PADS/Programs.
    const QString candidate = padsRoot.isEmpty() ? QString() : padsRoot + QStringLiteral("/Programs");
    const QString logicFolder = LogicScriptFolder();
    const QString layoutFolder = LayoutScriptFolder();

    // Where the INI files are is settled (and asked) before anything is made: Cancel leaves no
    // folder behind.
    QString systemFolder;
    std::shared_ptr<ILogicApplication> app;
    // A running Logic session takes precedence over the environment variable, since it reports its
    // own system path. The variable is used only without a session, and then only after the user
    // confirms it.
    if (GetLogicAppObject(app) && app) {
        systemFolder = app->DefaultSystemPath();
    } else if (candidate.isEmpty()) {
        MsgBox(QStringLiteral("No Logic Session detected, could not find ini file. Please launch Logic and retry. "));
        return false;
    } else {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Logic session not detected. PADS_ROOT is pointing to \r\n") + candidate +
                       QStringLiteral("\r\nIf this is the right version, click OK. Otherwise launch Logic and retry."),
                   MsgButtons::OKCancel, QStringLiteral("Check location..."));
        if (answer != MsgAnswer::OK)
            return false;
        systemFolder = candidate;
    }

    // The Layout folder is not attempted when the Logic folder fails, so only one box appears.
    if (!MakeFolder(logicFolder, QStringLiteral("Logic")) || !MakeFolder(layoutFolder, QStringLiteral("Layout")))
        return false;

    // Both INI files are looked up in the same system folder, although it was found by way of
    // Logic.
    const QString logicIni = IniFileInFolder(systemFolder, QStringLiteral("powerlogic.ini"));
    const QString layoutIni = IniFileInFolder(systemFolder, QStringLiteral("powerpcb.ini"));
    const QString programPath = KorvaneExeFolder() + u'/' + KorvaneExeFile();

    if (!FileExists(logicIni)) {
        MsgBox(QStringLiteral("No Logic ini file found.."));
        return false;
    }
    // An INI file that exists but is empty is refused before anything is registered in it.
    if (QFileInfo(logicIni).size() == 0) {
        MsgBox(QStringLiteral("Could not detect Logic ini file. Please launch application and retry."), MsgButtons::OK,
               QStringLiteral("Problem with ini file..."));
        return false;
    }
    const QList<AtonScriptRec> logic = AtonLogicScripts(programPath);
    bool done = Register(logicIni, logic, logicFolder);
    // The scripts are written even when the registration failed: what was written stays.
    if (!WriteScripts(logic, logicFolder))
        return false;

    // Tested only now, so a missing Layout INI ends the run with the Logic scripts already
    // registered and written.
    if (!FileExists(layoutIni)) {
        MsgBox(QStringLiteral("No Layout ini file found.."));
        return false;
    }
    const QList<AtonScriptRec> layout = AtonLayoutScripts(programPath);
    // Register stands to the left of && so that it runs even when the Logic registration failed;
    // with the operands swapped, a false done would skip the Layout registration.
    done = Register(layoutIni, layout, layoutFolder) && done;
    if (!WriteScripts(layout, layoutFolder))
        return false;
    // True only when both registrations succeeded; a failed write has already returned false
    // above.
    return done;
}

} // namespace korvane
