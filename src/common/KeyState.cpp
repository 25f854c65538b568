/*
 * Maps three virtual key numbers to Qt modifier flags and tests the flag through the replaceable
 * source held in AppServices(), which is read afresh at each query.
 */
#include "common/KeyState.h"

namespace korvane {

bool IsKeyDownOrToggled(int virtualKey)
{
    Qt::KeyboardModifier modifier;
    switch (virtualKey) {
    case 16: modifier = Qt::ShiftModifier; break;
    case 17: modifier = Qt::ControlModifier; break;
    case 18: modifier = Qt::AltModifier; break;
    default: return false;
    }
    const KeyboardModifiersSource source = AppServices().keyboard;
    return source && source().testFlag(modifier);
}

KeyboardModifiersSource SetKeyboardModifiersSource(KeyboardModifiersSource source)
{
    // Read before the overwrite, so the caller can put it back later.
    const KeyboardModifiersSource previous = AppServices().keyboard;
    AppServices().keyboard = source;
    return previous;
}

} // namespace korvane
