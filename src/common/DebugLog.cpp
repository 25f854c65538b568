#include "common/DebugLog.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"

#include <QFile>

namespace korvane {

QString ProgramVersionText() { return QStringLiteral("kRV ") + ProgramVersion(); }

QString ProgramVersion() { return QStringLiteral("9.7.64"); }

QString DebugLogFileName() { return QStringLiteral("kRVDebugLog.txt"); }

QString DebugLogFilePath() { return UserDataFile(DebugLogFileName()); }

void AppendToLog(const QString& text, const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(ToLocalPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(EncodeAnsiFileLossy(text + QStringLiteral("\r\n")));
}

void AddToArrayWithLog(QStringList& list, const QString& text, bool writeLog)
{
    AppendToStringArray(list, text);
    if (writeLog)
        WriteArrayToFile(list, CurrentRun().strDebugLogPath);
}

} // namespace korvane
