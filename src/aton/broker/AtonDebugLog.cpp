/*
 * Appends debug lines to the Aton log; the switch is tested and the path resolved on each call, so
 * a change takes effect with the next line.
 */
#include "aton/broker/AtonDebugLog.h"

#include "common/DebugLog.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"

namespace korvane {

QString AtonLogPath()
{
    const QString path = CurrentRun().strAtonLogPath;
    return path.isEmpty() ? DebugLogFilePath() : path;
}

void AtonDebugModeLine(const QString& line)
{
    if (GetDebugMode())
        AppendToLog(line, AtonLogPath());
}

void AtonDebugFlagLine(const QString& line)
{
    if (CurrentRun().blnDebug)
        AppendToLog(line, AtonLogPath());
}

} // namespace korvane
