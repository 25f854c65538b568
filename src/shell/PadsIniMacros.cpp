/*
 * Registers macro scripts in the [macros] section of an INI file and drives the whole installation
 * of launch scripts. InstallLaunchScripts makes both folders, then for each application with a
 * selected script hands the INI path from IniFileInFolder to RegisterScriptsInIniFile. That reads
 * the lines, has AddScriptsToIniMacros edit them in memory and writes them back only if they
 * differ. The edit rests on SplitIniAtMacros, whose three pieces joined in order give back the
 * input, so lines outside the script block and its count line come through unchanged.
 */
#include "shell/PadsIniMacros.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

namespace korvane {

namespace {

// `key` must be in lower case: only the start of the line is lowered, so a key with a capital
// would match nothing. A line shorter than the key compares unequal.
bool StartsWithNoCase(const QString& line, QLatin1StringView key)
{
    return line.left(key.size()).toLower() == key;
}

// Number 4, folder "C:/PADS/basLogic" and file "a.bas" give "VBScript4=C:/PADS/basLogic/a.bas|1".
// ScriptFileFrVbLine relies on this shape to recognise the entry on a later run.
QString ScriptLine(qsizetype number, const QString& folder, const QString& scriptFile)
{
    return QStringLiteral("VBScript") + QString::number(number) + u'=' + folder + u'/' + scriptFile +
           QStringLiteral("|1");
}

} // namespace

bool SplitIniAtMacros(const QStringList& lines, QStringList& head, QStringList& block, QStringList& tail)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i)
        if (StartsWithNoCase(lines[i], QLatin1StringView("[macros]")))
            header = i;
    if (header < 0)
        return false;

    qsizetype firstScript = -1;
    for (qsizetype i = header + 1; i < lines.size() && firstScript < 0; ++i)
        if (StartsWithNoCase(lines[i], QLatin1StringView("vbscript")))
            firstScript = i;
    if (firstScript < 0)
        return false;

    // The count line belongs to the section: the search ends where the next section begins.
    qsizetype countLine = -1;
    for (qsizetype i = firstScript; i < lines.size(); ++i) {
        if (i > firstScript && lines[i].startsWith(u'['))
            break;
        if (StartsWithNoCase(lines[i], QLatin1StringView("scriptcount="))) {
            countLine = i;
            break;
        }
    }
    if (countLine < 0)
        return false;

    // With the header at index 3, the first script line at 5 and the count line at 8, head takes 0
    // to 4, block 5 to 7 and tail 8 to the end. The count line must stay first in tail, since
    // AddScriptsToIniMacros replaces it by position.
    head = lines.mid(0, firstScript);
    block = lines.mid(firstScript, countLine - firstScript);
    tail = lines.mid(countLine);
    return !head.isEmpty() && !block.isEmpty() && !tail.isEmpty();
}

QString ScriptFileFrVbLine(const QString& line)
{
    // The later of the two separators wins, and -1 from both means there is none.
    // "VBScript4=C:/PADS/basLogic/a.bas|1" leaves "a.bas|1", and cutting two characters gives
    // "a.bas".
    const qsizetype separator = std::max(line.lastIndexOf(u'\\'), line.lastIndexOf(u'/'));
    const QString name = separator < 0 ? line : line.mid(separator + 1);
    return name.size() < 2 ? QString() : name.left(name.size() - 2);
}

int AddScriptsToIniMacros(QStringList& lines, const QList<MacroScriptItem>& scripts, const QString& folder)
{
    QStringList head;
    QStringList block;
    QStringList tail;
    // Both outcomes return 0, so a caller learns of an edit only by comparing the lines, as
    // RegisterScriptsInIniFile does.
    if (!SplitIniAtMacros(lines, head, block, tail)) {
        MsgBox(QStringLiteral("Failed"));
        return 0;
    }
    // Matches are sought in `block` while changes go to `newBlock`. New lines are only appended,
    // so an index found in one is valid in the other.
    QStringList newBlock = block;
    for (const MacroScriptItem& script : scripts) {
        if (!script.Selected)
            continue;
        qsizetype match = -1;
        for (qsizetype k = 0; k < block.size() && match < 0; ++k)
            if (ScriptFileFrVbLine(block[k]).compare(script.ScriptFile, Qt::CaseInsensitive) == 0)
                match = k;
        // The number comes from the position in the block: a match at index 1 becomes VBScript2,
        // and a new script after three lines becomes VBScript4. Unmatched lines keep their text
        // and number.
        if (match >= 0)
            newBlock[match] = ScriptLine(match + 1, folder, script.ScriptFile);
        else
            newBlock.append(ScriptLine(newBlock.size() + 1, folder, script.ScriptFile));
    }
    QStringList result = head;
    result += newBlock;
    // The new count is the size of the whole block, including entries this call did not touch;
    // `tail.mid(1)` then drops the old count line so that only one remains.
    result.append(QStringLiteral("ScriptCount=") + QString::number(newBlock.size()));
    result += tail.mid(1);
    lines = result;
    return 0;
}

IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<MacroScriptItem>& scripts,
                                         const QString& folder, const QString& callerTag)
{
    bool readOk = true;
    QStringList lines = ReadFileToArray(iniFile, callerTag, &readOk);
    // Lines read before an error are not the file: writing them back would cut the user's INI.
    if (!readOk)
        return IniRegistration::ReadFailed;
    // Kept for the comparison below: registering the same scripts in the same folder again can
    // yield identical lines, and the file is then not rewritten.
    const QStringList before = lines;
    AddScriptsToIniMacros(lines, scripts, folder);
    if (lines == before)
        return IniRegistration::Unchanged;
    if (!WriteArrayToFile(lines, iniFile)) {
        MsgBox(QStringLiteral("Failed to write '") + iniFile + QStringLiteral("'."));
        return IniRegistration::WriteFailed;
    }
    return IniRegistration::Written;
}

QString IniFileInFolder(const QString& folder, const QString& name)
{
    // Separators are unified first so that one search finds doubled ones of either kind. Searching
    // from index 1 spares a leading pair: "C:\\PADS\\" with each separator doubled ends as
    // "C:/PADS", while "//server//ini" becomes "//server/ini".
    QString clean = QString(folder).replace(u'\\', u'/');
    // Doubled separators stand for one; a leading pair (a network path) is kept.
    for (qsizetype i = clean.indexOf(QLatin1String("//"), 1); i > 0; i = clean.indexOf(QLatin1String("//"), 1))
        clean.remove(i, 1);
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean + u'/' + name;
}

bool InstallLaunchScripts(const QList<LaunchScriptRec>& logicScripts, const QList<LaunchScriptRec>& layoutScripts,
                          const QString& iniFolder, const QString& callerTag)
{
    const QString logicFolder = LogicScriptFolder();
    const QString layoutFolder = LayoutScriptFolder();
    // Both folders are settled before any INI file is touched, even if one application has no
    // selected script, so a folder failure leaves both INI files unregistered.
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

    bool allDone = true;
    // A failure is only noted in `allDone`: the script files are still written after a failed
    // registration, and Layout is still handled after Logic fails.
    const auto install = [&allDone](const QList<LaunchScriptRec>& scripts, const QString& ini,
                                    const QString& scriptFolder, const QString& tag) {
        const IniRegistration result = RegisterScriptsInIniFile(ini, scripts, scriptFolder, tag);
        if (result == IniRegistration::ReadFailed || result == IniRegistration::WriteFailed)
            allDone = false;
        if (!WriteLaunchScripts(scripts, scriptFolder))
            allDone = false;
    };
    if (AnyScriptSelected(logicScripts))
        install(logicScripts, IniFileInFolder(iniFolder, QStringLiteral("powerlogic.ini")), logicFolder,
                callerTag + QStringLiteral(" Logic"));
    if (AnyScriptSelected(layoutScripts))
        install(layoutScripts, IniFileInFolder(iniFolder, QStringLiteral("powerpcb.ini")), layoutFolder,
                callerTag + QStringLiteral(" Layout"));
    return allDone;
}

} // namespace korvane
