/*
 * Moves the user between verification windows: a switch hides the caller and records it in
 * frmCaller, and leaving follows that pointer back, or ends a command-line run or shows the main
 * window when it is not valid.
 */
#include "verify/VerifyNavigation.h"

#include "common/DebugLog.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void VerifyDebugLog(const QString& text)
{
    const RunState& run = CurrentRun();
    AppendToLog(text, run.strDebugLogPath.isEmpty() ? DebugLogFilePath() : run.strDebugLogPath);
}

Form* SwitchToVerifyWindow(const QString& name, Form& caller)
{
    Form* window = LoadWindow(name);
    // Checked before the caller is hidden, so a failed load leaves the caller as it was.
    if (!window) {
        VerifyDebugLog(caller.Name() + QStringLiteral(": window '") + name +
                       QStringLiteral("' is not available in this build."));
        return nullptr;
    }
    caller.Hide();
    window->Show();
    window->frmCaller = &caller;
    return window;
}

void ReturnToMainWindow()
{
    if (MainWindowApi* api = MainWindow())
        api->blnSkip = true;
    if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

void LeaveVerifyWindow(Form& form, bool hideFirst)
{
    if (IsFormValid(form.frmCaller)) {
        if (hideFirst)
            form.Hide();
        form.frmCaller->Show();
        // Cleared so that a later close of this form does not bring up the same caller again.
        form.frmCaller = nullptr;
        return;
    }
    if (CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    if (MainWindowApi* api = MainWindow())
        api->blnFrApp = true;
    ReturnToMainWindow();
}

} // namespace korvane
