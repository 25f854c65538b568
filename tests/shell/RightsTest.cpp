// The menu rights of the login's group and the registration of the login in a new back end.

#include "MainFixture.h"

#include "database/SqlHelpers.h"
#include "database/Users.h"

namespace korvane::test {
namespace {

class Rights : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        UserState::Reset();
        const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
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

} // namespace
} // namespace korvane::test
