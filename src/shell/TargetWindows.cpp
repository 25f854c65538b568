/*
 * Finds windows by name for an opener and hands the opener over as frmCaller. An opening goes
 * through TargetWindow, which loads the window and logs a miss in debug mode; OpenWithCaller then
 * sets the caller before or after Show, as its order argument says. Calling code has to handle a
 * null result itself, since outside debug mode a miss leaves no trace here.
 */
#include "shell/TargetWindows.h"

#include "common/DebugLog.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

Form* TargetWindow(const QString& name)
{
    if (Form* form = LoadWindow(name))
        return form;
    RunState& run = CurrentRun();
    if (run.blnDebug || GetDebugMode())
        AppendToLog(QStringLiteral("Main: window '") + name + QStringLiteral("' is not available in this build."),
                    run.strDebugLogPath.isEmpty() ? DebugLogFilePath() : run.strDebugLogPath);
    return nullptr;
}

bool TargetAvailable(const QString& name)
{
    if (CanLoadWindow(name))
        return true;
    TargetWindow(name); // writes the debug-log line
    return false;
}

Form* OpenWithCaller(const QString& name, Form& caller, CallerOrder order, bool focus)
{
    Form* window = TargetWindow(name);
    if (!window)
        return nullptr;
    if (order == CallerOrder::BeforeShow)
        window->frmCaller = &caller;
    window->Show();
    if (order == CallerOrder::AfterShow)
        window->frmCaller = &caller;
    if (focus)
        window->SetFocus();
    return window;
}

} // namespace korvane
