#pragma once
// What the verification windows share when one hands control to another: the "Verify tools"
// entries that open a sibling by name, the way back to the main window, and the closing rule.
//
// Closing rule: a window whose caller still stands shows that caller again. Without one, the
// program ends only in a run started for a command-line mode word ("Verify"); in an ordinary run
// the main window is shown again and only the closing window goes, so a sibling opened without a
// caller never takes the whole program down with it.

#include <QString>

namespace korvane {

class Form;

// A "Verify tools" entry: shows the window of that name with `caller` as its frmCaller and hides
// `caller`. A window this build does not have changes nothing and writes a debug-log line; nullptr
// then.
Form* SwitchToVerifyWindow(const QString& name, Form& caller);
// Sets the main window's blnSkip, shows it and gives it the focus.
void ReturnToMainWindow();
// The close of Form_Unload: the caller shown again (`hideFirst` hides the window before), the
// command-line run ended, or the main window shown.
void LeaveVerifyWindow(Form& form, bool hideFirst);
// Appends a line to the debug log of the run.
void VerifyDebugLog(const QString& text);

} // namespace korvane
