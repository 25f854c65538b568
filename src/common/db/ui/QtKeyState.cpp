/*
 * Makes QGuiApplication's keyboard query the source from which IsKeyDownOrToggled reads modifiers.
 */
#include "common/db/ui/QtKeyState.h"

#include "common/db/ProgramTables.h"

#include <QGuiApplication>

namespace korvane {

void InstallQtKeyState()
{
    SetKeyboardModifiersSource(&QGuiApplication::queryKeyboardModifiers);
}

} // namespace korvane
