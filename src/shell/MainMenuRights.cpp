#include "shell/MainMenuRights.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/MenuRights.h"
#include "database/Users.h"

namespace korvane {

void ApplyMenuRights(QList<MainMenuItem>& menus)
{
    if (UserState::strCurUser.isEmpty()) {
        UserState::strCurUser = GetWindowsUserName();
        UserState::strCurGroup = GetCurrentUserGroup();
    }
    UserState::lngCurUserID = GetCurrentUserID();
    // A login whose group or rights cannot be read gets what the group "Default" allows, or
    // nothing; the lookup has said so.
    const QHash<QString, bool> rights = ResolveMenuRights(MenuRightItems());
    const auto right = [&rights](const char* item) { return rights.value(QString::fromLatin1(item), false); };
    const auto menu = [&menus](const char* name) -> MainMenuItem& {
        return MenuItem(menus, QString::fromLatin1(name));
    };
    menu("mnuOpenDatabase").Visible = right("Select Database");
    // Copying a back end to a server is a back-end choice of the same rank.
    menu("mnuCopyToServer").Visible = right("Select Database");
    menu("mnuLibraryFunctions").Visible = right("Library Functions");
    if (GetDebugMode()) {
        menu("mnuPadsAtonSettings").Visible = true;
        menu("mnuPadsAtonSettings").Enabled = true;
        menu("mnuAtonLibUpds").Visible = true;
        menu("mnuCreateNewAtonPart").Visible = true;
        menu("mnuUserSettings").Enabled = true;
        menu("mnuAton").Visible = true;
        return;
    }
    menu("mnuPadsAtonSettings").Visible = right("PADS-Aton Settings");
    menu("mnuAtonLibUpds").Visible = right("Update Library (Aton)");
    menu("mnuCreateNewAtonPart").Visible = right("Create New Part (Aton)");
    menu("mnuUserSettings").Enabled = right("User Settings");
    menu("mnuAton").Visible = CurrentRun().blnAtonEnabled;
}

} // namespace korvane
