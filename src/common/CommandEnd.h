#pragma once
// The end of the command that is running. A command is the work one event of the user starts (a
// click, a key, a window shown) or the start-up before the program's event loop runs. It has
// ended once control is back in the event loop from which it was called: the event loops the
// command itself runs on its way (a modal box, a dialog, a progress window, a wait that lets
// events through) do not end it, and a command that another window starts inside one of those
// loops is a command of its own.

#include <functional>

namespace korvane {

// Runs `whenDone` once the command that is running has ended. Work of another thread than the
// application's has no command: `whenDone` runs when the application's event loop next runs.
// Before any event loop runs (the start-up before the program's loop) the first event loop ends
// it, whether the program's or one the start-up runs. Without an application object there is no
// event loop and it never runs.
void AtEndOfCommand(std::function<void()> whenDone);

// The event-loop depth of the code that runs: a command runs at the depth it was called from,
// the commands started inside its event loops deeper.
int CommandDepth();

} // namespace korvane
