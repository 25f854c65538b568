#pragma once
// The PADS session as the service bundle carries it: the one road by which the system reaches
// PADS Logic and PADS Layout. The program leaves the bundle's member empty, which stands for the
// machine's own session (the session file that padssim and the simulated applications share);
// tests put a double there.

#include "pads/PadsApplications.h"

#include <QStringList>

#include <QObject>

#include <functional>
#include <memory>

namespace korvane {

class IPadsSession {
public:
    virtual ~IPadsSession() = default;
    // The running application; null when it does not run. Never starts anything, never reports.
    virtual std::shared_ptr<ILogicApplication> Logic() = 0;
    virtual std::shared_ptr<ILayoutApplication> Layout() = 0;
    // Starts PADS Logic (a running one is left as it is); false when it could not be started.
    virtual bool StartLogic() = 0;
    // Starts the application whose program file this is (PADS Logic or PADS Layout; a running one
    // is left as it is). Nothing is ever executed: the session starts its application. False when
    // the file names no application.
    virtual bool StartProgram(const QString& programFile) = 0;
    // The titles of the desktop's windows: one main window per running application, then others.
    virtual QStringList WindowTitles() = 0;
    // The PADS version the session reports ("9.5", "2007.4"): the running PADS Logic's, else the
    // running PADS Layout's; "" when neither runs.
    virtual QString Version();
    // Calls `changed` from the event loop after the session may have changed (an application
    // started or quit, a design opened), whoever changed it, for as long as the returned object
    // lives. Null when the session tells of no changes; a fresh look is then the only way to know.
    virtual std::unique_ptr<QObject> Watch(std::function<void()> changed);
};

// The session of this machine.
class MachinePadsSession : public IPadsSession {
public:
    std::shared_ptr<ILogicApplication> Logic() override;
    std::shared_ptr<ILayoutApplication> Layout() override;
    bool StartLogic() override;
    bool StartProgram(const QString& programFile) override;
    QStringList WindowTitles() override;
    // Also the version the session file holds when nothing runs.
    QString Version() override;
    // Watches the session file's folder: the file is replaced whole at every change.
    std::unique_ptr<QObject> Watch(std::function<void()> changed) override;
};

// The bundle's session, or the machine's when the bundle has none.
IPadsSession& PadsSessionInForce();
// Puts the session into the run's bundle and returns the one it replaces; nullptr removes it.
IPadsSession* SetPadsSession(IPadsSession* session);

} // namespace korvane
