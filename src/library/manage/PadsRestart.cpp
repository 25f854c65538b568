/*
 * Asks the session getters for a live PADS Logic and Layout, records their program files in a
 * state struct and later starts those programs from it. The struct has to be filled while the
 * applications still run, since the paths come from their objects.
 */
#include "library/manage/PadsRestart.h"

#include "common/PathHelpers.h"
#include "pads/PadsSessionService.h"
#include "pads/PadsSessions.h"

namespace korvane {

void IsPADSRunning(PadsRunningState& state)
{
    std::shared_ptr<ILogicApplication> logic;
    if (GetLogicApp(logic) && logic) {
        state.logicExe = logic->FullName();
        state.logicVersion = VersionTextToNumber(logic->Version());
        state.logicRunning = true;
    }
    std::shared_ptr<ILayoutApplication> layout;
    if (GetLayoutApp(layout) && layout) {
        state.layoutExe = layout->FullName();
        state.layoutRunning = true;
    }
}

QString PadsProgramToStart(const QString& recordedExe, double logicVersion, bool logic)
{
    if (logicVersion <= 9.5)
        return recordedExe;
    // For C:\M\SDD_HOME\x\powerlogic.exe the base is C:\M\, which holds only backslashes, so the
    // appended part is turned to backslashes before joining.
    const qsizetype at = recordedExe.indexOf(QLatin1String("SDD_HOME"));
    const QString base = at < 0 ? recordedExe : recordedExe.left(at);
    const bool windows = base.contains(u'\\') && !base.contains(u'/');
    QString rest = QStringLiteral("SDD_HOME/common/win32/bin/") +
                   (logic ? QStringLiteral("powerlogic.exe") : QStringLiteral("powerpcb.exe"));
    if (windows)
        rest.replace(u'/', u'\\');
    return JoinPath(base, rest);
}

void LaunchPADS(const PadsRunningState& state)
{
    if (state.logicRunning && !state.logicExe.isEmpty())
        PadsSessionInForce().StartProgram(PadsProgramToStart(state.logicExe, state.logicVersion, true));
    // Logic's version decides for Layout too; with Logic not running it is 0, and Layout's
    // recorded file is started.
    if (state.layoutRunning && !state.layoutExe.isEmpty())
        PadsSessionInForce().StartProgram(PadsProgramToStart(state.layoutExe, state.logicVersion, false));
}

} // namespace korvane
