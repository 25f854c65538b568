#pragma once
// The PADS launch scripts: six-line scripts in the PADS macro language that start korvane from a
// PADS macro menu with a command-line mode word, the scripts offered for PADS Logic and PADS
// Layout, the folders they are installed in, and the folder creation their installation uses.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One launch script as the settings windows list it.
struct LaunchScriptRec {
    bool Selected = false;  // write this script and register it
    QString Caption;        // the script's name as the settings window shows it
    QString ScriptFile;     // file name of the script, ending ".bas"
    QString CommandWord;    // the mode word passed on the command line; may be empty
    QString ExeFile;        // file name of the program that the script starts
};

// The scripts offered for PADS Logic: KRV Main, Part Browser, Verify, Variants and Reports, each
// selected.
QList<LaunchScriptRec> LogicLaunchScripts();
// The scripts offered for PADS Layout: KRV Main, Part Browser, Verify and Reports, each selected.
QList<LaunchScriptRec> LayoutLaunchScripts();
// True when at least one of the scripts is selected.
bool AnyScriptSelected(const QList<LaunchScriptRec>& scripts);

// The folders the scripts for PADS Logic ("basLogic") and PADS Layout ("basLayout") are written
// to, in the per-user data folder.
QString LogicScriptFolder();
QString LayoutScriptFolder();

// The file name of the program the scripts start.
QString KorvaneExeFile();
// The folder of the running korvane executable, written with "/" and without a trailing one.
QString KorvaneExeFolder();

// The six lines of a script starting `exeFolder`/ExeFile with the record's command word. The
// program path is quoted inside the command text, so a folder with blanks names one program; a
// quote in the folder is written \" (backslashes right before it doubled), so it stays inside.
QStringList LaunchScriptLines(const LaunchScriptRec& rec, const QString& exeFolder);

// Writes one script per selected record into `folder` (CR LF, Windows-1252), each replacing a file
// of that name. Stops at the first file that cannot be written with "Failed to write script
// '<file>'. Action interrupted."; the scripts written before it stay. True when every selected
// script was written.
bool WriteLaunchScripts(const QList<LaunchScriptRec>& scripts, const QString& folder);

} // namespace korvane
