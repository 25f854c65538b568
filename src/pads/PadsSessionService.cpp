#include "pads/PadsSessionService.h"

#include "common/Services.h"
#include "pads/sim/PadsSession.h"

#include <QFileInfo>

namespace korvane {

std::shared_ptr<ILogicApplication> MachinePadsSession::Logic() { return PadsSession().Logic(); }

std::shared_ptr<ILayoutApplication> MachinePadsSession::Layout() { return PadsSession().Layout(); }

bool MachinePadsSession::StartLogic() { return PadsSession().Start(PadsApp::Logic).ok; }

bool MachinePadsSession::StartProgram(const QString& programFile) { return PadsSession().StartByProgramFile(programFile).ok; }

QStringList MachinePadsSession::WindowTitles() { return PadsSession().WindowTitles(); }

QString IPadsSession::Version()
{
    if (const auto logic = Logic())
        return logic->Version();
    if (const auto layout = Layout())
        return layout->Version();
    return QString();
}

QString MachinePadsSession::Version()
{
    const QString running = IPadsSession::Version();
    if (!running.isEmpty())
        return running;
    const PadsSession session;
    if (!QFileInfo::exists(session.SessionFile()))
        return QString();
    return session.State(PadsApp::Logic).version();
}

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
