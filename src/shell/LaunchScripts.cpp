/*
 * Builds small macro scripts that start the program with a mode word, writes them into the PADS
 * script folders and registers them in the matching INI files. The record lists, with the user's
 * selection, go to InstallLaunchScripts, which makes both folders first and then registers and
 * writes the scripts of each PADS program in turn. The outcomes it collects become the closing
 * message in LaunchScriptsReport. Unselected records are passed over at every stage.
 */
#include "shell/LaunchScripts.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace korvane {

namespace {

// The leading true makes each offered script selected until a caller clears it. The texts are read
// as Latin-1, so the literals passed in have to stay within that set.
LaunchScriptRec Script(const char* caption, const char* file, const char* word)
{
    return {true, QString::fromLatin1(caption), QString::fromLatin1(file), QString::fromLatin1(word), KorvaneExeFile()};
}

} // namespace

QList<LaunchScriptRec> LogicLaunchScripts()
{
    return {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Variants", "Variants.bas", "VariantsLogic"),
        Script("Reports", "Reports.bas", "ReportsLogic"),
    };
}

QList<LaunchScriptRec> LayoutLaunchScripts()
{
    // These file names also occur in the Logic list, and "Reports.bas" carries a different word
    // there. The two sets therefore need separate folders, or the one written last would replace
    // the other's file.
    return {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Reports", "Reports.bas", "ReportsLayout"),
    };
}

bool AnyScriptSelected(const QList<LaunchScriptRec>& scripts)
{
    // An empty list gives false, which makes the installation leave that program's INI file alone.
    return std::any_of(scripts.begin(), scripts.end(), [](const LaunchScriptRec& r) { return r.Selected; });
}


QStringList LaunchScriptLines(const LaunchScriptRec& rec, const QString& exeFolder)
{
    // The command text holds the quoted program path, a blank and the mode word (the blank stays
    // when the word is empty). A quote inside the path is written \" as command lines quote it,
    // with the backslashes right before it doubled; the macro language then doubles every quote
    // of the command text inside its own quoted text.
    const QString program = exeFolder + u'/' + rec.ExeFile;
    QString quotedPath;
    // Length of the run of backslashes that ends just before the current character.
    qsizetype backslashes = 0;
    for (const QChar c : program) {
        if (c == u'"') {
            // The run itself has been copied already, so adding its length plus one doubles it and
            // escapes the quote. With one backslash before a quote, two more are added, which puts
            // three in front of the quote.
            quotedPath += QString(backslashes + 1, u'\\');
            backslashes = 0;
        } else {
            // Another character ends the run, so the backslashes between ordinary folder names
            // stay single.
            backslashes = c == u'\\' ? backslashes + 1 : 0;
        }
        quotedPath += c;
    }
    const QString command = u'"' + quotedPath + QStringLiteral("\" ") + rec.CommandWord;
    // For the folder C:/K V, the file korvane.exe and the word Verify, the third line becomes
    // strKRV="""C:/K V/korvane.exe"" Verify". The replacement works on a copy because it changes
    // the string in place.
    return {
        QStringLiteral("Sub Main()"),
        QStringLiteral("Dim strKRV As String"),
        QStringLiteral("strKRV=\"") + QString(command).replace(u'"', QStringLiteral("\"\"")) + u'"',
        QStringLiteral("X = Shell(strKRV, vbNormalFocus)"),
        QStringLiteral("AppActivate X"),
        QStringLiteral("End Sub"),
    };
}

bool WriteLaunchScripts(const QList<LaunchScriptRec>& scripts, const QString& folder)
{
    const QString exeFolder = KorvaneExeFolder();
    for (const LaunchScriptRec& rec : scripts) {
        if (!rec.Selected)
            continue;
        if (!WriteArrayToFile(LaunchScriptLines(rec, exeFolder), folder + u'/' + rec.ScriptFile)) {
            MsgBox(QStringLiteral("Failed to write script '") + rec.ScriptFile +
                   QStringLiteral("'. Action interrupted."));
            return false;
        }
    }
    // Also reached when no record is selected, so having nothing to write counts as success.
    return true;
}

bool InstallLaunchScripts(const QList<LaunchScriptRec>& logicScripts, const QList<LaunchScriptRec>& layoutScripts,
                          const QString& iniFolder, const QString& callerTag, QList<ScriptOutcome>* outcomes)
{
    const QString logicFolder = LogicScriptFolder();
    const QString layoutFolder = LayoutScriptFolder();
    // Both folders are required even when only one program has selected scripts. They are made
    // before any INI file is touched, so a failure here registers nothing and leaves the outcomes
    // as they were.
    if (!FolderExists(logicFolder) && !CreateFolderFso(logicFolder)) {
        MsgBox(QStringLiteral("Could not create a folder for Logic macros at '") + logicFolder +
                   QStringLiteral("'. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder problem..."));
        return false;
    }
    if (!FolderExists(layoutFolder) && !CreateFolderFso(layoutFolder)) {
        MsgBox(QStringLiteral("Could not create a folder for Layout macros at '") + layoutFolder +
                   QStringLiteral("'. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder problem..."));
        return false;
    }

    // Failures from here on only clear this flag: a problem with Logic does not keep Layout from
    // being installed.
    bool allDone = true;
    const auto install = [&](const QList<LaunchScriptRec>& scripts, const QString& ini, const QString& scriptFolder,
                             const QString& tag, const QString& app) {
        QList<ScriptRegistration> results;
        const IniRegistration result = RegisterScriptsInIniFile(ini, scripts, scriptFolder, tag, &results);
        // The scripts are still written after an INI failure; the flag alone carries it to the
        // caller.
        if (result == IniRegistration::ReadFailed || result == IniRegistration::WriteFailed)
            allDone = false;
        // A registered script whose file is missing is no script PADS can run.
        const bool written = WriteLaunchScripts(scripts, scriptFolder);
        if (!written)
            allDone = false;
        // Counts selected records only, because the results hold no entry for the others. With the
        // first and third of three records selected, results 0 and 1 belong to those two.
        qsizetype k = 0;
        for (const LaunchScriptRec& rec : scripts) {
            if (!rec.Selected)
                continue;
            // When the results are shorter than the selection, as they may be after an INI
            // failure, the remaining scripts count as failed.
            ScriptRegistration r = k < results.size() ? results[k] : ScriptRegistration::Failed;
            ++k;
            if (r == ScriptRegistration::Failed)
                allDone = false;
            if (outcomes)
                outcomes->append({app, rec.ScriptFile, written ? r : ScriptRegistration::Failed});
        }
    };
    if (AnyScriptSelected(logicScripts))
        install(logicScripts, IniFileInFolder(iniFolder, QStringLiteral("powerlogic.ini")), logicFolder,
                callerTag + QStringLiteral(" Logic"), QStringLiteral("PADS Logic"));
    if (AnyScriptSelected(layoutScripts))
        install(layoutScripts, IniFileInFolder(iniFolder, QStringLiteral("powerpcb.ini")), layoutFolder,
                callerTag + QStringLiteral(" Layout"), QStringLiteral("PADS Layout"));
    return allDone;
}

QString LaunchScriptsReport(const QList<ScriptOutcome>& outcomes)
{
    bool anyFailed = false;
    bool anyRegistered = false;
    QStringList lines;
    for (const ScriptOutcome& o : outcomes) {
        QString what;
        switch (o.result) {
        case ScriptRegistration::Registered:
            anyRegistered = true;
            what = QStringLiteral(" registered.");
            break;
        case ScriptRegistration::AlreadyRegistered:
            what = QStringLiteral(" was registered already.");
            break;
        case ScriptRegistration::Failed:
            anyFailed = true;
            what = QStringLiteral(" could not be registered.");
            break;
        }
        lines << o.app + QStringLiteral(": ") + o.ScriptFile + what;
    }
    QString head;
    // One failure decides the heading even when other scripts were registered; their own lines
    // below still say so. Without outcomes the restart request stands alone, with no lines under
    // it.
    if (anyFailed)
        head = QStringLiteral("Not every launch script could be registered:");
    else if (anyRegistered || outcomes.isEmpty())
        head = QStringLiteral("Completed. If Logic or Layout is running please close and restart without doing anything "
                              "else to enable macros.");
    else
        head = QStringLiteral("Nothing was changed: every launch script was registered already.");
    return lines.isEmpty() ? head : head + QStringLiteral("\n\n") + lines.join(u'\n');
}

} // namespace korvane
