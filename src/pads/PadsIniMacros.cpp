/*
 * Rewrites the [macros] section of an INI file held as a list of lines. RegisterScriptsInIniFile
 * reads the file, hands the lines to AddScriptsToIniMacros and writes them back only when they
 * differ from the copy it took before. AddScriptsToIniMacros cuts the lines in three with
 * SplitIniAtMacros, edits the middle piece and joins them again around a fresh count line. Nothing
 * is kept between calls, and outcomes are appended to the caller's list without clearing it.
 */
#include "pads/PadsIniMacros.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

namespace korvane {

namespace {

// The key must be given in lower case, since only the line is lowered; a line shorter than the key
// never matches.
bool StartsWithNoCase(const QString& line, QLatin1StringView key)
{
    return line.left(key.size()).toLower() == key;
}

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

    // Script and count lines belong to the section: every search ends where the next one begins.
    qsizetype sectionEnd = header + 1;
    while (sectionEnd < lines.size() && !lines[sectionEnd].startsWith(u'['))
        ++sectionEnd;
    const auto find = [&](qsizetype from, QLatin1StringView key) {
        for (qsizetype i = from; i < sectionEnd; ++i)
            if (StartsWithNoCase(lines[i], key))
                return i;
        return qsizetype(-1);
    };

    qsizetype firstScript = find(header + 1, QLatin1StringView("vbscript"));
    // Sought from the first script line on, so a count line standing above the scripts is passed
    // over and the block length cannot turn negative.
    const qsizetype countLine = find(firstScript < 0 ? header + 1 : firstScript, QLatin1StringView("scriptcount="));
    if (countLine < 0)
        return false;
    // A section without scripts yet: the block is empty and new lines go before the count line.
    if (firstScript < 0)
        firstScript = countLine;

    head = lines.mid(0, firstScript);
    block = lines.mid(firstScript, countLine - firstScript);
    tail = lines.mid(countLine);
    return !head.isEmpty() && !tail.isEmpty();
}

QString ScriptFileFrVbLine(const QString& line)
{
    // lastIndexOf gives -1 for an absent separator, so the larger index is the last one of either
    // kind: "VBScript1=C:/m/a.bas|1" leaves "a.bas|1", then "a.bas".
    const qsizetype separator = std::max(line.lastIndexOf(u'\\'), line.lastIndexOf(u'/'));
    const QString name = separator < 0 ? line : line.mid(separator + 1);
    return name.size() < 2 ? QString() : name.left(name.size() - 2);
}

int AddScriptsToIniMacros(QStringList& lines, const QList<MacroScriptItem>& scripts, const QString& folder,
                          QList<ScriptRegistration>* outcomes)
{
    QStringList head;
    QStringList block;
    QStringList tail;
    if (!SplitIniAtMacros(lines, head, block, tail)) {
        MsgBox(QStringLiteral("Failed"));
        if (outcomes)
            for (const MacroScriptItem& script : scripts)
                if (script.Selected)
                    outcomes->append(ScriptRegistration::Failed);
        return 0;
    }
    QStringList newBlock = block;
    for (const MacroScriptItem& script : scripts) {
        if (!script.Selected)
            continue;
        qsizetype match = -1;
        for (qsizetype k = 0; k < block.size() && match < 0; ++k)
            if (ScriptFileFrVbLine(block[k]).compare(script.ScriptFile, Qt::CaseInsensitive) == 0)
                match = k;
        ScriptRegistration result = ScriptRegistration::Registered;
        if (match >= 0) {
            // The number follows the line's place in the block, not the number it carried: a match
            // at index 1 is written as VBScript2.
            const QString line = ScriptLine(match + 1, folder, script.ScriptFile);
            if (block[match] == line)
                result = ScriptRegistration::AlreadyRegistered;
            newBlock[match] = line;
        } else {
            // With three lines in the block the new one becomes VBScript4, and the count written
            // below becomes 4.
            newBlock.append(ScriptLine(newBlock.size() + 1, folder, script.ScriptFile));
        }
        if (outcomes)
            outcomes->append(result);
    }
    QStringList result = head;
    result += newBlock;
    result.append(QStringLiteral("ScriptCount=") + QString::number(newBlock.size()));
    // The tail begins with the old count line, which the line just appended replaces.
    result += tail.mid(1);
    lines = result;
    return 0;
}

IniRegistration RegisterScriptsInIniFile(const QString& iniFile, const QList<MacroScriptItem>& scripts,
                                         const QString& folder, const QString& callerTag,
                                         QList<ScriptRegistration>* outcomes)
{
    const auto allFailed = [&] {
        if (outcomes)
            for (const MacroScriptItem& script : scripts)
                if (script.Selected)
                    outcomes->append(ScriptRegistration::Failed);
    };
    bool readOk = true;
    QStringList lines = ReadFileToArray(iniFile, callerTag, &readOk);
    // Lines read before an error are not the file: writing them back would cut the user's INI.
    if (!readOk) {
        allFailed();
        return IniRegistration::ReadFailed;
    }
    const QStringList before = lines;
    // Collected apart from `outcomes`, so a failed write reports one Failed per selected script
    // instead of adding it after an earlier result.
    QList<ScriptRegistration> results;
    AddScriptsToIniMacros(lines, scripts, folder, &results);
    // After a failed split the lines still equal the copy, so nothing is written and Unchanged is
    // returned along with Failed outcomes.
    if (lines != before && !WriteArrayToFile(lines, iniFile)) {
        MsgBox(QStringLiteral("Failed to write '") + iniFile + QStringLiteral("'."));
        allFailed();
        return IniRegistration::WriteFailed;
    }
    if (outcomes)
        *outcomes += results;
    return lines == before ? IniRegistration::Unchanged : IniRegistration::Written;
}

QString IniFileInFolder(const QString& folder, const QString& name)
{
    QString clean = QString(folder).replace(u'\\', u'/');
    // Doubled separators stand for one; a leading pair (a network path) is kept.
    for (qsizetype i = clean.indexOf(QLatin1String("//"), 1); i > 0; i = clean.indexOf(QLatin1String("//"), 1))
        clean.remove(i, 1);
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean + u'/' + name;
}

} // namespace korvane
