#pragma once
// Registering PADS macro scripts in the [macros] section of the PADS INI files
// ("powerlogic.ini", "powerpcb.ini"), which PADS reads when it starts; used by the launch scripts
// of the General Settings window and the Aton menu scripts. The section is read as three pieces: the head
// (everything up to the first script line), the script block (every line from the first
// "VBScript" line up to the count line; each counts as a script line, blank ones too) and the tail
// (from the "ScriptCount=" line to the end of the file). A section that holds no script line yet
// but its count line (as a fresh PADS INI has it) has an empty block that ends at the count line.
// The section ends at the next line that begins with "["; section names and keys are recognised
// in any letter case, as PADS reads them.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What the registration needs of a script: whether it is wanted, and its file name.
struct MacroScriptItem {
    bool Selected = false;
    QString ScriptFile;
};

// Splits the lines into head, script block and tail; false when the "[macros]" header or its count
// line is missing, or when its script lines have no count line after them. Script and count lines
// are sought only up to the next line that begins with "[", so a later section is never taken
// apart.
bool SplitIniAtMacros(const QStringList& lines, QStringList& head, QStringList& block, QStringList& tail);

// The file name a script line registers: the text after its last "\" or "/", less the closing
// "|1"; the whole line less its last two characters when it has no separator; "" for a line
// shorter than that.
QString ScriptFileFrVbLine(const QString& line);

// What became of one selected script in the registration.
enum class ScriptRegistration {
    Registered,        // a new entry, or an entry of another folder brought up to date
    AlreadyRegistered, // its entry was there as it would be written
    Failed,            // the INI file could not be read, split or written
};

// Registers every selected script: an entry of the same file name (any case, any folder) is
// rewritten in place with `folder`, a new script gets the next "VBScript<n>" line, and the count
// line is rewritten. When the lines cannot be split, shows "Failed" and leaves them unchanged.
// `outcomes`, when given, gets one result per selected script in order. Returns 0.
int AddScriptsToIniMacros(QStringList& lines, const QList<MacroScriptItem>& scripts, const QString& folder,
                          QList<ScriptRegistration>* outcomes = nullptr);

// The same for any record with Selected and ScriptFile members.
template <class Rec>
int AddScriptsToIniMacros(QStringList& lines, const QList<Rec>& scripts, const QString& folder,
                          QList<ScriptRegistration>* outcomes = nullptr)
{
    QList<MacroScriptItem> items;
    items.reserve(scripts.size());
    for (const Rec& rec : scripts)
        items.append({static_cast<bool>(rec.Selected), rec.ScriptFile});
    return AddScriptsToIniMacros(lines, items, folder, outcomes);
}

// What became of one INI file in RegisterScriptsInIniFile.
enum class IniRegistration {
    Unchanged, // nothing to change (or the section could not be split): the file was not written
    Written,   // the changed lines replaced the file
    ReadFailed, // the file could not be read whole (its box was shown): it was left alone
    WriteFailed, // "Failed to write '<file>'." was shown: the file is as it was
};

// Reads the INI file, registers the scripts and writes the file back (WriteArrayToFile) only when
// it was read whole and its lines changed. A missing file is not made. `outcomes`, when given,
// gets one result per selected script: every one Failed when the file was not read, split or
// written.
IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<MacroScriptItem>& scripts,
                                         const QString& folder, const QString& callerTag,
                                         QList<ScriptRegistration>* outcomes = nullptr);

template <class Rec>
IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<Rec>& scripts, const QString& folder,
                                         const QString& callerTag, QList<ScriptRegistration>* outcomes = nullptr)
{
    QList<MacroScriptItem> items;
    for (const Rec& rec : scripts)
        items.append({static_cast<bool>(rec.Selected), rec.ScriptFile});
    return RegisterScriptsInIniFile(iniFile, items, folder, callerTag, outcomes);
}

// The INI file `name` in the INI folder as stored: either separator, a doubled one (an escaped
// path stored as typed) counting once except at the start, no trailing one.
QString IniFileInFolder(const QString& folder, const QString& name);

} // namespace korvane
