/*
 * Connects the rest of the program to PADS through one replaceable session object.
 * PadsSessionInForce picks the bundle's session when one is set and otherwise a machine session,
 * whose methods each build a fresh PadsSession and pass the call on. Watch turns changes in the
 * session file's folder into a single delayed callback.
 */
#include "pads/PadsSessionService.h"

#include "common/Services.h"
#include "pads/sim/PadsSession.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace korvane {

namespace {

// One change of the session file arrives as several events of its folder (the lock file, the new
// file, its rename, the lock gone); the watch calls back once they have settled.
class SessionFolderWatch : public QObject {
public:
    SessionFolderWatch(const QString& folder, std::function<void()> changed) : m_changed(std::move(changed))
    {
        m_settle.setSingleShot(true);
        // Each folder event restarts this timer, so the callback runs 100 ms after the last event
        // of a burst, not once per event.
        m_settle.setInterval(100);
        connect(&m_settle, &QTimer::timeout, this, [this] { m_changed(); });
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
        // QFileSystemWatcher cannot watch a path that does not exist, so the folder is made before
        // it is added.
        QDir().mkpath(folder);
        m_watcher.addPath(folder);
    }

private:
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace

std::shared_ptr<ILogicApplication> MachinePadsSession::Logic() { return PadsSession().Logic(); }

std::shared_ptr<ILayoutApplication> MachinePadsSession::Layout() { return PadsSession().Layout(); }

bool MachinePadsSession::StartLogic() { return PadsSession().Start(PadsApp::Logic).ok; }

bool MachinePadsSession::StartProgram(const QString& programFile) { return PadsSession().StartByProgramFile(programFile).ok; }

QStringList MachinePadsSession::WindowTitles() { return PadsSession().WindowTitles(); }

QString IPadsSession::Version()
{
    // Goes through the virtual Logic and Layout, so a session that overrides just those gets a
    // matching version.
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
    // Nothing runs, so the version is read from the stored Logic state, but only if a session file
    // exists; without one the answer is empty.
    const PadsSession session;
    if (!QFileInfo::exists(session.SessionFile()))
        return QString();
    return session.State(PadsApp::Logic).version();
}

std::unique_ptr<QObject> IPadsSession::Watch(std::function<void()>) { return nullptr; }

std::unique_ptr<QObject> MachinePadsSession::Watch(std::function<void()> changed)
{
    return std::make_unique<SessionFolderWatch>(QFileInfo(PadsSession::DefaultSessionFile()).absolutePath(),
                                                std::move(changed));
}

IPadsSession& PadsSessionInForce()
{
    if (IPadsSession* session = AppServices().pads)
        return *session;
    static MachinePadsSession machine;
    return machine;
}

// The old session is handed back, not deleted, so that a caller can put it back later.
IPadsSession* SetPadsSession(IPadsSession* session)
{
    IPadsSession* old = AppServices().pads;
    AppServices().pads = session;
    return old;
}

} // namespace korvane
