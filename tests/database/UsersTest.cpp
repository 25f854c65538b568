// The run-wide identity, its lookups, registration, menu rights and the usage log.

#include "database/MenuRights.h"
#include "database/Users.h"

#include "common/Clock.h"
#include "support/ScriptedMessageBox.h"
#include "UsersFixture.h"

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::UsersBackend;

namespace {

using Users = UsersBackend;

TEST_F(Users, LookupsAnswerFromTheRowsOrTheirFallbacks)
{
    // An alias falls back to the name the caller gave, a group to "Default". Both fallbacks cover
    // a user without any row, so the answer alone does not tell whether the user is registered.
    struct Case {
        const char* user;
        const char* alias;  // GetUserAlias
        const char* group;  // GetUserGroupName
    } cases[] = {
        {"Boss", "BS", "Admin"},
        {"boss", "BS", "Admin"},           // the back end ignores letter case
        {"NoAlias", "NoAlias", "Eng"},     // a Null alias gives the name
        {"Ghost", "GH", "Default"},        // the row's group was removed
        {"Nobody", "Nobody", "Default"},   // no row at all
    };
    for (const Case& c : cases) {
        const QString user = QString::fromUtf8(c.user);
        EXPECT_EQ(GetUserAlias(user), QString::fromUtf8(c.alias)) << c.user;
        EXPECT_EQ(GetUserGroupName(user), QString::fromUtf8(c.group)) << c.user;
    }
    // Lookups register nobody.
    EXPECT_EQ(UserRow(QStringLiteral("Nobody")), QStringLiteral("<none>"));
    // The row keeps its removed group 99: GetUserGroupName only answers "Default", whereas
    // GetCurrentUserGroup writes it into the row.
    EXPECT_EQ(UserRow(QStringLiteral("Ghost")), QStringLiteral("Ghost|GH|99"));
}

// GetMyAlias does not fall back to the name as GetUserAlias does: a Null alias and a missing row
// both give empty text. "NOALIAS" does match the row of NoAlias, so its empty answer comes from
// the Null.
TEST_F(Users, MyAliasIsTheLogonUsersAliasOrEmpty)
{
    struct Case {
        const char* logon;
        const char* alias;
    } cases[] = {{"Boss", "BS"}, {"NOALIAS", ""}, {"jdoe", ""}};
    for (const Case& c : cases) {
        // Changes the USERNAME variable of the whole process; the fixture's TearDown puts the old
        // value back.
        SetLogonName(QString::fromUtf8(c.logon));
        EXPECT_EQ(GetWindowsUserName(), QString::fromUtf8(c.logon));
        EXPECT_EQ(GetMyAlias(), QString::fromUtf8(c.alias)) << c.logon;
    }
}

TEST_F(Users, CurrentUserIDIsTheRowKeyOrZero)
{
    UserState::strCurUser = QStringLiteral("BOSS");
    EXPECT_EQ(GetCurrentUserID(), Count(QStringLiteral("SELECT pID FROM tblUsers WHERE UserName = 'Boss'")));
    // Needed beside the comparison above, because Count also gives 0 when its query finds no row,
    // and two zeros would agree.
    EXPECT_GT(GetCurrentUserID(), 0);
    UserState::strCurUser = QStringLiteral("Nobody");
    EXPECT_EQ(GetCurrentUserID(), 0);
}

// Asking for the group has a side effect: a user without a row is registered with the login name
// as alias and group 1, "Default", and strCurGroup is set as well.
TEST_F(Users, CurrentUserGroupRegistersAnUnknownLogonUserInDefault)
{
    UserState::strCurUser = QStringLiteral("jdoe");
    EXPECT_EQ(GetCurrentUserGroup(), QStringLiteral("Default"));
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("Default"));
    EXPECT_EQ(UserRow(QStringLiteral("jdoe")), QStringLiteral("jdoe|jdoe|1"));

    // Asked again, the row answers and nothing more is written.
    EXPECT_EQ(GetCurrentUserGroup(), QStringLiteral("Default"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserName = 'jdoe'")), 1);
}

TEST_F(Users, CurrentUserGroupAnswersAKnownGroupWithoutStoringIt)
{
    UserState::strCurUser = QStringLiteral("boss");
    // A marker value: when the user's group is found, the answer is only returned and strCurGroup
    // stays as it was.
    UserState::strCurGroup = QStringLiteral("before");
    EXPECT_EQ(GetCurrentUserGroup(), QStringLiteral("Admin"));
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("before"));
    EXPECT_EQ(UserRow(QStringLiteral("Boss")), QStringLiteral("Boss|BS|2"));
}

TEST_F(Users, AUserOfARemovedGroupIsRewrittenIntoDefault)
{
    UserState::strCurUser = QStringLiteral("Ghost");
    EXPECT_EQ(GetCurrentUserGroup(), QStringLiteral("Default"));
    // The alias is replaced by the login name, as for any user the system registers.
    EXPECT_EQ(UserRow(QStringLiteral("Ghost")), QStringLiteral("Ghost|Ghost|1"));
    // Still one row, so the old one was rewritten in place and no second one added.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserName = 'Ghost'")), 1);
}

// Without a name the group is still answered as "Default", but neither the lookup nor a direct
// AddNewUser call, even one with an alias, may add a row.
TEST_F(Users, AnEmptyLoginNameIsNeverRegistered)
{
    const int before = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    UserState::strCurUser.clear();
    EXPECT_EQ(GetCurrentUserGroup(), QStringLiteral("Default"));
    EXPECT_FALSE(AddNewUser(QString(), QStringLiteral("XX")));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), before);
}

// Each new row lands in group 1, "Default". For "boss" this changes the fixture's row "Boss|BS|2":
// the user leaves "Admin", and the empty alias is replaced by the name.
TEST_F(Users, AddNewUserStoresTheAliasOrTheName)
{
    struct Case {
        const char* user;
        const char* alias;
        const char* row;
    } cases[] = {
        {"newbie", "", "newbie|newbie|1"},
        {"other", "OT", "other|OT|1"},
        {"boss", "", "boss|boss|1"},   // an existing row is moved to Default, name as typed
        {"O'Brien", "OB", "O'Brien|OB|1"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(AddNewUser(QString::fromUtf8(c.user), QString::fromUtf8(c.alias))) << c.user;
        EXPECT_EQ(UserRow(QString::fromUtf8(c.user)), QString::fromUtf8(c.row)) << c.user;
    }
    // The comparison ignores letter case, so a leftover "Boss" row would be counted here too.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserName = 'boss'")), 1);
    EXPECT_EQ(GetUserGroupName(QStringLiteral("O'Brien")), QStringLiteral("Default"));
}

TEST_F(Users, AddNewUserWithoutADefaultGroupWritesNothing)
{
    // AddNewUser finds the group by its name, so removing this one row is enough to make it fail
    // before anything is written.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblGroups WHERE GroupName = 'Default'")));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problem in finding ID for Group name \"Default\"."));
    EXPECT_FALSE(AddNewUser(QStringLiteral("newbie"), QString()));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_EQ(UserRow(QStringLiteral("newbie")), QStringLiteral("<none>"));
}

// The fallback is the group of the user named "Default", which the fixture puts in "Eng" (3), and
// not the group named "Default" (1).
TEST_F(Users, CurrentGroupIDFallsBackToTheUserNamedDefaultThenZero)
{
    UserState::strCurUser = QStringLiteral("Boss");
    EXPECT_EQ(GetCurrentGroupID(), 2);
    UserState::strCurUser = QStringLiteral("Ghost");   // no group: the "Default" user's group
    EXPECT_EQ(GetCurrentGroupID(), 3);
    UserState::strCurUser = QStringLiteral("Nobody");
    EXPECT_EQ(GetCurrentGroupID(), 3);

    // The group "Default" still exists at this point, yet without the user of that name the answer
    // is 0.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblUsers WHERE UserName = 'Default'")));
    EXPECT_EQ(GetCurrentGroupID(), 0);
    // Group 0 has no rows: every right is allowed, even one another group has switched off.
    for (const QString& item : MenuRightItems())
        EXPECT_TRUE(GetFrINiBool(QString(), QString(), item, 0)) << item.toStdString();
}

// Rights are on unless a row switches them off: "Part Editor-Save" is denied to group 2 by its row
// and allowed to group 3, which has none.
TEST_F(Users, RightsAreAllowedWithoutARowAndStoredOtherwise)
{
    struct Case {
        const char* item;
        int group;
        bool allowed;
    } cases[] = {
        {"Select Database", 2, true},
        {"Part Editor-Save", 2, false},
        {"part editor-save", 2, false},  // the item text compares as the back end does
        {"Part Editor-Save", 3, true},   // another group's row does not count
        {"Library Functions", 2, true},  // no row
    };
    // The first two arguments have no bearing on the expected answers; item and group decide.
    for (const Case& c : cases)
        EXPECT_EQ(GetFrINiBool(QStringLiteral("ignored.ini"), QStringLiteral("Menus"), QString::fromUtf8(c.item), c.group), c.allowed)
            << c.item << " " << c.group;
}

// A missing row allows, but a failed read must not be taken for a missing row: with the table gone
// the answer is false.
TEST_F(Users, ARightsFailureShowsItsBoxAndDenies)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("DROP TABLE tblMenuGroups")));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'GetFrINiBool'."));
    EXPECT_FALSE(GetFrINiBool(QString(), QString(), QStringLiteral("Select Database"), 2));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
}

// Boss's rights are those of "Admin": one row on, one off. Resolving them also stores the logon
// name in strCurUser.
TEST_F(Users, ResolvingRightsSetsTheLoginAndUsesItsGroup)
{
    SetLogonName(QStringLiteral("Boss"));
    const QHash<QString, bool> rights = ResolveMenuRights({QStringLiteral("Select Database"), QStringLiteral("Part Editor-Save")});
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("Boss"));
    EXPECT_TRUE(rights.value(QStringLiteral("Select Database")));
    EXPECT_FALSE(rights.value(QStringLiteral("Part Editor-Save")));

    // A login already made is kept.
    UserState::strCurUser = QStringLiteral("NoAlias");
    // The logon name is still Boss, whose group is 2; the answer 3 is the group of NoAlias, so the
    // stored login was used.
    EXPECT_EQ(ResolveRightsGroupID(), 3);
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("NoAlias"));
}

// In the first case both answers are the reverse of Boss's own rights: "Default" has a row that
// forbids selecting a database and none for saving parts, which therefore counts as allowed. That
// shows whose rights were used.
TEST_F(Users, RightsThatCannotBeReadAllowOnlyWhatDefaultAllowsAndSaySo)
{
    // "Default" may not select a database; Boss's own group "Admin" may, and may not save parts.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (1, 'Select Database', 0)")));
    const struct {
        const char* table;   // renamed away for the case, and back afterwards
        bool selectDatabase;
        bool saveParts;
    } cases[] = {
        // The login's group is unknown: the group "Default" stands in.
        {"tblUsers", false, true},
        // Not even "Default" can be found: nothing is allowed.
        {"tblGroups", false, false},
        // The rights themselves cannot be read: nothing is allowed.
        {"tblMenuGroups", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QSqlDatabase db = adoConn();
        const QString table = QString::fromLatin1(c.table);
        // Renaming makes reads of the table fail while its rows are kept. The name is put back at
        // the end of the turn, so that each case has just one table missing.
        ASSERT_TRUE(RunStatement(db, QStringLiteral("ALTER TABLE %1 RENAME TO %1Gone").arg(table)));
        UserState::strCurUser = QStringLiteral("Boss");
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'ResolveMenuRights'. "));
        const QHash<QString, bool> rights = ResolveMenuRights({QStringLiteral("Select Database"), QStringLiteral("Part Editor-Save")});
        // One box for the whole call, although two items were asked for.
        EXPECT_EQ(boxes.Count(), 1);
        // Group 0 has no rights rows, and a right without a row is allowed, so an error turned
        // into 0 would open everything.
        EXPECT_NE(ResolveRightsGroupID(), 0) << "a failed lookup never becomes the group that allows everything";
        // The fallback given to value() is the opposite of what is expected, here and in the next
        // line, so an item missing from the result fails the test too.
        EXPECT_EQ(rights.value(QStringLiteral("Select Database"), true), c.selectDatabase);
        EXPECT_EQ(rights.value(QStringLiteral("Part Editor-Save"), !c.saveParts), c.saveParts);
        ASSERT_TRUE(RunStatement(db, QStringLiteral("ALTER TABLE %1Gone RENAME TO %1").arg(table)));
    }
}

TEST_F(Users, SeedingGivesEveryGroupTheFourteenRightsOnce)
{
    ASSERT_EQ(MenuRightItems().size(), 14);
    // The two spaces belong to the item's text; with one space it would be another item and match
    // no stored row.
    EXPECT_TRUE(MenuRightItems().contains(QStringLiteral("Field  Settings")));
    ASSERT_TRUE(SeedMenuRights());
    // Default and Eng had no rows (28 added); Admin had two of its fourteen.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups")), 42);
    for (int group : {1, 2, 3}) {
        const QVariantMap g{{QStringLiteral(":g"), group}};
        // Fourteen different items in each of three groups, with 42 rows in all, leaves no room
        // for a doubled item.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(DISTINCT MenuItem) FROM tblMenuGroups WHERE GroupID = :g"), g), 14);
    }
    // The row that was off stays off; the added ones are on.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE Enabled = 0")), 1);
    // Count returns the Enabled value here, not a number of rows. A missing row would give 0 as
    // well, but the check of fourteen items per group rules that out.
    EXPECT_EQ(Count(QStringLiteral("SELECT Enabled FROM tblMenuGroups WHERE GroupID = 2 AND MenuItem = 'Part Editor-Save'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID = 1 AND MenuItem = 'Field  Settings'")), 1);

    // A second run finds every item present and adds nothing.
    ASSERT_TRUE(SeedMenuRights());
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups")), 42);
}

TEST_F(Users, SeedingTwoBareGroupsAddsTwentyEightRows)
{
    // Leaves groups 1 and 2 without any rights, so all 28 rows counted below, 14 for each, are
    // added ones and must be on.
    ASSERT_TRUE(be.ExecScript(QStringLiteral("DELETE FROM tblMenuGroups; DELETE FROM tblGroups WHERE gID = 3;")));
    ASSERT_TRUE(SeedMenuRights());
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE Enabled <> 0")), 28);
}

TEST_F(Users, LogEntriesCarryTheUserTheActionAndTheTime)
{
    // Holds the clock at a fixed time while the test runs, so the stored text can be compared to
    // the second.
    const ScopedNow now(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    UserState::lngCurUserID = 7;
    ASSERT_TRUE(WriteLogEntry(QStringLiteral("VerifyAttributes")));
    // Eight characters of prefix and 72 of filling make 80, more than the log keeps: the entry is
    // still written, cut to its first 50 characters, the prefix and 42 of the filling.
    const QString long80 = QStringLiteral("PE:Save ") + QString(72, QLatin1Char('x'));
    ASSERT_EQ(long80.size(), 80);
    ASSERT_TRUE(WriteLogEntry(long80));

    QSqlQuery q(adoConn());
    // Sorted by key, so the rows come back in the order they were written.
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT idUID, Action, lDate FROM tblLogs ORDER BY lID")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("VerifyAttributes"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2024-03-05T14:07:09"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), long80.left(50));
}

} // namespace
