#pragma once
// The windows of later subsystems that the main window opens by name (common/WindowOpeners.h),
// and the order in which an opener hands itself to a window as frmCaller. A name whose window
// this build does not have opens nothing and, in debug mode, says so in the debug log.

#include <QString>

namespace korvane {

class Form;

// The window of that name, loaded (not shown); nullptr, with a debug-log line, when this build has
// no such window.
Form* TargetWindow(const QString& name);
// True when the window can be had; false with the debug-log line otherwise. Nothing is loaded.
bool TargetAvailable(const QString& name);

// Whether the window learns its caller before or after it shows: a window that reads frmCaller in
// its activation must have it before.
enum class CallerOrder { BeforeShow, AfterShow };
// The usual opening: the window found, frmCaller set to `caller` in the given order around its
// showing, and optionally the focus given to it. The window, or nullptr when there is none.
Form* OpenWithCaller(const QString& name, Form& caller, CallerOrder order, bool focus = false);

} // namespace korvane
