// The main window's menu rights and the registration of the login user in a new back end.

#include "shell/Main.h"

#include "common/RunState.h"
#include "database/RecordsetHelpers.h"
#include "database/MenuRights.h"
#include "common/RegistrySettings.h"
#include "database/Users.h"

namespace korvane {

void Main::ApplyMenuRights()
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
    auto right = [groupID](const char* item) {
        return GetFrINiBool(QString(), QString(), QString::fromLatin1(item), groupID);
    };
    Menu(QStringLiteral("mnuOpenDatabase")).Visible = right("Select Database");
    Menu(QStringLiteral("mnuLibraryFunctions")).Visible = right("Library Functions");
    if (GetDebugMode()) {
        Menu(QStringLiteral("mnuPadsAtonSettings")).Visible = true;
        Menu(QStringLiteral("mnuPadsAtonSettings")).Enabled = true;
        Menu(QStringLiteral("mnuAtonLibUpds")).Visible = true;
        Menu(QStringLiteral("mnuCreateNewAtonPart")).Visible = true;
        Menu(QStringLiteral("mnuUserSettings")).Enabled = true;
        Menu(QStringLiteral("mnuAton")).Visible = true;
        return;
    }
    Menu(QStringLiteral("mnuPadsAtonSettings")).Visible = right("PADS-Aton Settings");
    Menu(QStringLiteral("mnuAtonLibUpds")).Visible = right("Update Library (Aton)");
    Menu(QStringLiteral("mnuCreateNewAtonPart")).Visible = right("Create New Part (Aton)");
    Menu(QStringLiteral("mnuUserSettings")).Enabled = right("User Settings");
    Menu(QStringLiteral("mnuAton")).Visible = CurrentRun().blnAtonEnabled;
}

void Main::RegisterCurrentUserInBackEnd()
{
    if (!UserState::strCurUser.isEmpty())
        AddNewUser(UserState::strCurUser, QString());
}

} // namespace korvane
