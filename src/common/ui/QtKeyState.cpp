/*
 * Registers Qt's live keyboard query, rather than event-based state, as the modifier source.
 */
#include "common/ui/QtKeyState.h"

#include "common/KeyState.h"

#include <QGuiApplication>

namespace korvane {

void InstallQtKeyState()
{
    SetKeyboardModifiersSource(&QGuiApplication::queryKeyboardModifiers);
}

} // namespace korvane
