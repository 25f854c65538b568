#pragma once
// Installing the launch scripts for PADS: writing them and registering them in the [macros]
// section of the PADS INI files ("powerlogic.ini", "powerpcb.ini"), which PADS reads when it
// starts. The section is read as three pieces: the head
// (everything up to the first script line), the script block (every line from the first
// "VBScript" line up to the count line; each counts as a script line, blank ones too) and the tail
// (from the "ScriptCount=" line to the end of the file). Keys are recognised in any letter case.

#include "shell/LaunchScripts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What the registration needs of a script: whether it is wanted, and its file name.
struct MacroScriptItem {
    bool Selected = false;
    QString ScriptFile;
};

// Splits the lines into head, script block and tail; false when the "[macros]" header, a script
// line after it, or a count line after that within the section is missing. The count line is
// sought only up to the next line that begins with "[", so a later section is never taken apart.
bool SplitIniAtMacros(const QStringList& lines, QStringList& head, QStringList& block, QStringList& tail);

// The file name a script line registers: the text after its last "\" or "/", less the closing
// "|1"; the whole line less its last two characters when it has no separator; "" for a line
// shorter than that.
QString ScriptFileFrVbLine(const QString& line);

// Registers every selected script: an entry of the same file name (any case, any folder) is
// rewritten in place with `folder`, a new script gets the next "VBScript<n>" line, and the count
// line is rewritten. When the lines cannot be split, shows "Failed" and leaves them unchanged.
// Returns 0.
int AddScriptsToIniMacros(QStringList& lines, const QList<MacroScriptItem>& scripts, const QString& folder);

// The same for any record with Selected and ScriptFile members.
template <class Rec>
int AddScriptsToIniMacros(QStringList& lines, const QList<Rec>& scripts, const QString& folder)
{
    QList<MacroScriptItem> items;
    items.reserve(scripts.size());
    for (const Rec& rec : scripts)
        items.append({static_cast<bool>(rec.Selected), rec.ScriptFile});
    return AddScriptsToIniMacros(lines, items, folder);
}

// What became of one INI file in RegisterScriptsInIniFile.
enum class IniRegistration {
    Unchanged, // nothing to change (or the section could not be split): the file was not written
    Written,   // the changed lines replaced the file
    ReadFailed, // the file could not be read whole (its box was shown): it was left alone
    WriteFailed, // "Failed to write '<file>'." was shown: the file is as it was
};

// Reads the INI file, registers the scripts and writes the file back, through a temporary file
// renamed over it, only when it was read whole and its lines changed. A missing file is not made.
IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<MacroScriptItem>& scripts,
                                         const QString& folder, const QString& callerTag);

template <class Rec>
IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<Rec>& scripts, const QString& folder,
                                         const QString& callerTag)
{
    QList<MacroScriptItem> items;
    for (const Rec& rec : scripts)
        items.append({static_cast<bool>(rec.Selected), rec.ScriptFile});
    return RegisterScriptsInIniFile(iniFile, items, folder, callerTag);
}

// The INI file `name` in the INI folder as stored: either separator, a doubled one (an escaped
// path stored as typed) counting once except at the start, no trailing one.
QString IniFileInFolder(const QString& folder, const QString& name);

// Installs the selected scripts: makes the folders "basLogic" and "basLayout" (a folder that
// cannot be made stops everything with "Could not create a folder for Logic macros at '<folder>'.
// Please check and retry.", or Layout's), then, for PADS Logic and for PADS Layout when any of
// its scripts is selected, registers them in "powerlogic.ini" or "powerpcb.ini" of `iniFolder`
// and writes them. The read errors name `callerTag` followed by " Logic" or " Layout". True only
// when every folder, INI file and script was made, read and written as needed, which is what the
// message that PADS finds the scripts promises.
bool InstallLaunchScripts(const QList<LaunchScriptRec>& logicScripts, const QList<LaunchScriptRec>& layoutScripts,
                          const QString& iniFolder, const QString& callerTag);

} // namespace korvane
