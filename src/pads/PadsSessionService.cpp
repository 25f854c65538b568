#include "pads/PadsSessionService.h"

#include "common/Services.h"
#include "pads/sim/PadsSession.h"

namespace korvane {

std::shared_ptr<ILogicApplication> MachinePadsSession::Logic() { return PadsSession().Logic(); }

std::shared_ptr<ILayoutApplication> MachinePadsSession::Layout() { return PadsSession().Layout(); }

bool MachinePadsSession::StartLogic() { return PadsSession().Start(PadsApp::Logic).ok; }

bool MachinePadsSession::StartProgram(const QString& programFile) { return PadsSession().StartByProgramFile(programFile).ok; }

QStringList MachinePadsSession::WindowTitles() { return PadsSession().WindowTitles(); }

IPadsSession& PadsSessionInForce()
{
    if (IPadsSession* session = AppServices().pads)
        return *session;
    static MachinePadsSession machine;
    return machine;
}

IPadsSession* SetPadsSession(IPadsSession* session)
{
    IPadsSession* old = AppServices().pads;
    AppServices().pads = session;
    return old;
}

} // namespace korvane
