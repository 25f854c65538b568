#pragma once
// The notice a command shows while it waits for another user's (or another program's) write to the
// back end: what it waits for, and a Cancel that stops the command. The program puts the Qt
// implementation into the service bundle; tests put a scripted double there. Without one a wait
// shows nothing and gives up after the back end's busy time, as every wait did before.

#include <QString>

namespace korvane {

class IWaitNotice {
public:
    virtual ~IWaitNotice() = default;
    // Shows `text` (or puts it into the notice already shown) and leaves the windows to the user
    // for about `milliseconds`; true when the user has cancelled the wait.
    virtual bool Waiting(const QString& text, int milliseconds) = 0;
    // The wait is over, whichever way: the notice goes.
    virtual void Done() = 0;
};

// The notice of the run's service bundle; nullptr when none is there.
IWaitNotice* WaitNotice();

// Puts the service into the run's bundle and returns the one it replaces; nullptr removes it.
IWaitNotice* SetWaitNotice(IWaitNotice* service);

} // namespace korvane
