#include "shell/MainMenuRights.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/MenuRights.h"
#include "database/RecordsetHelpers.h"
#include "database/Users.h"

namespace korvane {

void ApplyMenuRights(QList<MainMenuItem>& menus)
{
    // Every step stands alone: a back end without the user or rights tables leaves the menus as
    // they were.
    if (UserState::strCurUser.isEmpty()) {
        UserState::strCurUser = GetWindowsUserName();
        UserState::strCurGroup = GetCurrentUserGroup();
    }
    const qint32 groupID = GetCurrentGroupID();
    UserState::lngCurUserID = GetCurrentUserID();
    if (!TestOpenSql(QStringLiteral("tblMenuGroups")))
        return;
    const auto right = [groupID](const char* item) {
        return GetFrINiBool(QString(), QString(), QString::fromLatin1(item), groupID);
    };
    const auto menu = [&menus](const char* name) -> MainMenuItem& {
        return MenuItem(menus, QString::fromLatin1(name));
    };
    menu("mnuOpenDatabase").Visible = right("Select Database");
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
