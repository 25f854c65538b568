#pragma once
// The state of a key of the keyboard, as the Ctrl and Shift variants of some commands ask it.

#include "common/Services.h"

namespace korvane {

// True while the key is down; for Caps Lock, Num Lock and Scroll Lock (20, 144, 145), which have
// no portable query, false. Shift (16), Ctrl (17) and Alt (18) come from the keyboard modifiers
// that the service bundle's source reports (the program puts QGuiApplication's there, see
// common/ui/QtKeyState.h); without a source no key is down.
bool IsKeyDownOrToggled(int virtualKey);

// Puts the source into the run's bundle and returns the previous one.
KeyboardModifiersSource SetKeyboardModifiersSource(KeyboardModifiersSource source);

} // namespace korvane
