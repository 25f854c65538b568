// The menu rights of the login's group and the registration of the login in a new back end.

#include "MainFixture.h"

#include "database/SqlHelpers.h"
#include "database/Users.h"
#include "shell/MainMenuRights.h"
#include "support/ScriptedMessageBox.h"

namespace korvane::test {
namespace {

class Rights : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        UserState::Reset();
        const QString a = MakeWorkingBackEnd(QStringLiteral("a.mdb"));
        SaveRegSetting(QStringLiteral("DefaultDB"), a);
        ASSERT_TRUE(main->Form_Load());
    }
    void TearDown() override
    {
        UserState::Reset();
        MainFixture::TearDown();
    }
    void Deny(const QString& item)
    {
        const QVariant gid = QueryScalar(adoConn(), QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = 'Default'"));
        ASSERT_TRUE(gid.isValid());
        ASSERT_TRUE(RunStatement(adoConn(),
                                 QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (:g, :m, 0)"),
                                 {{QStringLiteral(":g"), gid}, {QStringLiteral(":m"), item}}));
    }
};

TEST_F(Rights, GroupRowsHideEntriesAndMissingRowsAllowThem)
{
    main->SetMenusForRun();
    EXPECT_EQ(UserState::strCurUser, GetWindowsUserName());
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("Default"));
    EXPECT_NE(UserState::lngCurUserID, 0);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuLibraryFunctions")).Visible);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuOpenDatabase")).Visible);

    for (const char* item : {"Library Functions", "Select Database", "User Settings", "Create New Part (Aton)"})
        Deny(QString::fromLatin1(item));
    main->SetMenusForRun();
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuLibraryFunctions")).Visible);
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuOpenDatabase")).Visible);
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuUserSettings")).Enabled);
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuCreateNewAtonPart")).Visible);
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuAton")).Visible);

    // Debug mode opens the Aton entries and the user settings whatever the rights say.
    SetDebugMode(true);
    main->SetMenusForRun();
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuLibraryFunctions")).Visible);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuUserSettings")).Enabled);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuCreateNewAtonPart")).Visible);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuAton")).Visible);
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuPadsAtonSettings")).Enabled);
}

TEST_F(Rights, NewRegistersTheLoginInTheNewBackEnd)
{
    UserState::strCurUser = QStringLiteral("alice");
    dialogs.ExpectOpen({Path(QStringLiteral("fresh"))});
    main->cmdNewDB_Click();
    ASSERT_EQ(ConnectedFile(), Path(QStringLiteral("fresh.mdb")));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT g.GroupName FROM tblUsers u JOIN tblGroups g ON g.gID = "
                                                    "u.GroupID WHERE u.UserName = 'alice'"))
                  .toString(),
              QStringLiteral("Default"));
}

TEST_F(Rights, EachRightRulesItsOwnEntry)
{
    const struct {
        const char* item;
        const char* entry;
        bool enabledOnly; // the right enables the entry rather than showing it
        const char* alsoEntry = ""; // a second entry the same right rules
    } cases[] = {
        {"Select Database", "mnuOpenDatabase", false, "mnuCopyToServer"},
        {"Library Functions", "mnuLibraryFunctions", false},
        {"PADS-Aton Settings", "mnuPadsAtonSettings", false},
        {"Update Library (Aton)", "mnuAtonLibUpds", false},
        {"Create New Part (Aton)", "mnuCreateNewAtonPart", false},
        {"User Settings", "mnuUserSettings", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        TearDown();
        SetUp();
        Deny(QString::fromLatin1(c.item));
        QList<MainMenuItem> menus = MainMenuBar();
        ApplyMenuRights(menus);
        for (const MainMenuItem& item : menus) {
            const bool denied = item.name == QLatin1String(c.entry) || item.name == QLatin1String(c.alsoEntry);
            // "Aton tools" follows the run's Aton switch, which is off here.
            const bool shown = !(denied && !c.enabledOnly) && item.name != QLatin1String("mnuAton");
            EXPECT_EQ(item.Visible, shown) << item.name.toStdString();
            EXPECT_EQ(item.Enabled, !(denied && c.enabledOnly)) << item.name.toStdString();
        }
    }
}

TEST_F(Rights, ABackEndWithoutTheRightsTableTakesTheRightsAwayButResolvesTheLogin)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DROP TABLE tblMenuGroups")));
    QList<MainMenuItem> menus = MainMenuBar();
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'ResolveMenuRights'. "));
    ApplyMenuRights(menus);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(MenuItem(menus, QStringLiteral("mnuOpenDatabase")).Visible);
    EXPECT_FALSE(MenuItem(menus, QStringLiteral("mnuUserSettings")).Enabled);
    EXPECT_FALSE(MenuItem(menus, QStringLiteral("mnuLibraryFunctions")).Visible);
    EXPECT_EQ(UserState::strCurUser, GetWindowsUserName());
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("Default"));
}

TEST_F(Rights, ALoginWhoseGroupCannotBeReadGetsTheDefaultGroupsRights)
{
    // The login belongs to a group that may do everything; "Default" may not load libraries.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('Admin')")));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE tblUsers SET GroupID = (SELECT gID FROM tblGroups "
                                                       "WHERE GroupName = 'Admin')")));
    Deny(QStringLiteral("Library Functions"));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE tblUsers RENAME TO tblUsersGone")));
    QList<MainMenuItem> menus = MainMenuBar();
    ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    ApplyMenuRights(menus);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("only what the group 'Default' may use is enabled")));
    EXPECT_FALSE(MenuItem(menus, QStringLiteral("mnuLibraryFunctions")).Visible);
    EXPECT_TRUE(MenuItem(menus, QStringLiteral("mnuOpenDatabase")).Visible);
}

} // namespace
} // namespace korvane::test
