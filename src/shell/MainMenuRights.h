#pragma once
// The rights of the login's group on the main window's menu bar: which entries it shows and
// which it enables. Debug mode opens the Aton entries and the user settings whatever the rights
// say.

#include "shell/MainMenus.h"

namespace korvane {

// Resolves the login first (strCurUser and strCurGroup when no one is logged in yet, then
// lngCurUserID), then applies the group's rights to `menus`; an item without a row for the group
// is allowed. When the login's group or the rights cannot be read (a back end without the rights
// table included), one box says so and the entries get what the group "Default" allows, or are
// all taken away when that cannot be read either.
void ApplyMenuRights(QList<MainMenuItem>& menus);

} // namespace korvane
