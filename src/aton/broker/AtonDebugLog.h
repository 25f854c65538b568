#pragma once
// The two debug switches of the Aton link. Lines of debug mode are written while the per-user
// setting DebugMode is on at the moment of the line; lines of the run's debug flag while
// CurrentRun().blnDebug is set. Both go to the Aton log path of the run (the program's debug log
// in the per-user data folder when the run names none).

#include <QString>

namespace korvane {

QString AtonLogPath();
void AtonDebugModeLine(const QString& line);
void AtonDebugFlagLine(const QString& line);

} // namespace korvane
