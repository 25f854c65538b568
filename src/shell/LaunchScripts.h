#pragma once
// The PADS launch scripts: six-line scripts in the PADS macro language that start korvane from a
// PADS macro menu with a command-line mode word, the scripts offered for PADS Logic and PADS
// Layout, the folders they are installed in, and the folder creation their installation uses.

#include "common/Folders.h"
#include "pads/PadsIniMacros.h"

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


// The six lines of a script starting `exeFolder`/ExeFile with the record's command word. The
// program path is quoted inside the command text, so a folder with blanks names one program; a
// quote in the folder is written \" (backslashes right before it doubled), so it stays inside.
QStringList LaunchScriptLines(const LaunchScriptRec& rec, const QString& exeFolder);

// Writes one script per selected record into `folder` (CR LF, Windows-1252), each replacing a file
// of that name. Stops at the first file that cannot be written with "Failed to write script
// '<file>'. Action interrupted."; the scripts written before it stay. True when every selected
// script was written.
bool WriteLaunchScripts(const QList<LaunchScriptRec>& scripts, const QString& folder);

// One selected script and what became of it; `app` is "PADS Logic" or "PADS Layout".
struct ScriptOutcome {
    QString app;
    QString ScriptFile;
    ScriptRegistration result = ScriptRegistration::Failed;
};

// Installs the selected scripts: makes the folders "basLogic" and "basLayout" (a folder that
// cannot be made stops everything with "Could not create a folder for Logic macros at '<folder>'.
// Please check and retry.", or Layout's), then, for PADS Logic and for PADS Layout when any of
// its scripts is selected, registers them in "powerlogic.ini" or "powerpcb.ini" of `iniFolder`
// and writes them. The read errors name `callerTag` followed by " Logic" or " Layout". True only
// when every folder, INI file and script was made, read and written as needed, which is what the
// message that PADS finds the scripts promises. `outcomes`, when given, gets what became of each
// selected script, Logic's first; a script whose file could not be written counts as Failed.
bool InstallLaunchScripts(const QList<LaunchScriptRec>& logicScripts, const QList<LaunchScriptRec>& layoutScripts,
                          const QString& iniFolder, const QString& callerTag,
                          QList<ScriptOutcome>* outcomes = nullptr);

// The message that ends an installation, one line per script: "<app>: <file> registered.",
// "... was registered already." or "... could not be registered.". Below the restart request
// ("Completed. If Logic or Layout is running ...") when a script was registered or none was
// selected; below "Nothing was changed: every launch script was registered already." when each
// was there; below "Not every launch script could be registered:" when one failed.
QString LaunchScriptsReport(const QList<ScriptOutcome>& outcomes);

} // namespace korvane
