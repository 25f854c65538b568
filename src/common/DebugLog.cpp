/*
 * Supplies the version texts and writes report lines as UTF-8, either added one at a time to the
 * end of a file or as a whole list that replaces it.
 */
#include "common/DebugLog.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/StringArrays.h"

#include <QFile>

namespace korvane {

QString ProgramVersionText() { return QStringLiteral("kRV ") + ProgramVersion(); }

QString ProgramVersion() { return QStringLiteral("9.7.65"); }

QString DebugLogFileName() { return QStringLiteral("kRVDebugLog.txt"); }

QString DebugLogFilePath() { return UserDataFile(DebugLogFileName()); }

void AppendToLog(const QString& text, const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(ToLocalPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((text + QStringLiteral("\r\n")).toUtf8());
}

void AddToArrayWithLog(QStringList& list, const QString& text, bool writeLog)
{
    AppendToStringArray(list, text);
    if (!writeLog || CurrentRun().strDebugLogPath.isEmpty())
        return;
    QByteArray bytes;
    for (const QString& line : list)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    // Each call rewrites the file from the full list, so lines that AppendToLog put at the same
    // path are gone afterwards. The result is dropped: when the write fails, the list still holds
    // the line.
    WriteWholeFile(CurrentRun().strDebugLogPath, [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
}

} // namespace korvane
