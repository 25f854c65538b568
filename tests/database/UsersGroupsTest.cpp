// Users, groups and their menu rights as the Users and Groups window edits them: the lists, the
// lookups with the first row of a name counting, and the writes.

#include "database/Users.h"

#include "support/WriteLockProbe.h"
#include "support/ScriptedMessageBox.h"
#include "UsersFixture.h"
#include "support/RefusingTrigger.h"

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

class UsersGroups : public korvane::test::UsersBackend {
protected:
    // The rights of a group as "item=on" or "item=off", in the order GetGroupRights gives them, so
    // a comparison with a list checks the order of the rows as well as their state.
    QStringList Rights(qint32 group) const
    {
        QStringList texts;
        for (const GroupRight& right : GetGroupRights(group))
            texts << right.item + (right.enabled ? QStringLiteral("=on") : QStringLiteral("=off"));
        return texts;
    }
};

TEST_F(UsersGroups, ListsInTheirOrder)
{
    QStringList users;
    for (const UserListRow& row : GetUserList())
        users << row.name + u'|' + row.alias;
    // Users come in the order the fixture inserted them, with "Default" last, and a Null alias
    // reads as empty text. Group and member names below are sorted instead: "Default" was inserted
    // after "NoAlias" but is listed before it.
    EXPECT_EQ(users, (QStringList{"Boss|BS", "Ghost|GH", "NoAlias|", "Default|DF"}));
    EXPECT_EQ(GetGroupNames(), (QStringList{"Admin", "Default", "Eng"}));
    EXPECT_EQ(GetGroupMembers(3), (QStringList{"Default", "NoAlias"}));
    // Group 1 is the group "Default"; the user of that name belongs to group 3, so group 1 has no
    // members.
    EXPECT_TRUE(GetGroupMembers(1).isEmpty());
    EXPECT_EQ(Rights(2), (QStringList{"Select Database=on", "Part Editor-Save=off"}));
    EXPECT_TRUE(Rights(3).isEmpty());
}

// Ghost has two rows here: the first points to the removed group 99, the added one to group 3.
// FindUserGroupName passes over the first and answers "Eng"; FindGroupOfFirstUserRow stops at the
// first and finds nothing.
TEST_F(UsersGroups, LookupsOfGroupsAndOfTheGroupOfAUser)
{
    // The group of the user through any row, and the group of the user's first row only.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('ghost', 'G2', 3)")));
    const struct {
        const char* user;
        const char* anyRow;   // FindUserGroupName, "" for none
        const char* firstRow; // FindGroupOfFirstUserRow, "" for none
    } cases[] = {
        {"boss", "Admin", "Admin"},
        {"Ghost", "Eng", ""}, // the first row's group is gone
        {"Nobody", "", ""},
    };
    for (const auto& c : cases) {
        // The marker text shows that a failed lookup leaves the caller's variable alone.
        QString group = QStringLiteral("untouched");
        EXPECT_EQ(FindUserGroupName(QString::fromLatin1(c.user), group), *c.anyRow != 0) << c.user;
        if (*c.anyRow)
            EXPECT_EQ(group, QString::fromLatin1(c.anyRow)) << c.user;
        else
            EXPECT_EQ(group, QStringLiteral("untouched")) << c.user;
        QString first;
        EXPECT_EQ(FindGroupOfFirstUserRow(QString::fromLatin1(c.user), first), *c.firstRow != 0) << c.user;
        EXPECT_EQ(first, QString::fromLatin1(c.firstRow)) << c.user;
    }

    qint32 id = -1;
    EXPECT_TRUE(FindGroupID(QStringLiteral("eng"), id));
    EXPECT_EQ(id, 3);
    // Set to a value no group has, to show that a name not found leaves the id as it was.
    id = -1;
    EXPECT_FALSE(FindGroupID(QStringLiteral("Nowhere"), id));
    EXPECT_EQ(id, -1);
    QString name;
    EXPECT_TRUE(FindGroupName(2, name));
    EXPECT_EQ(name, QStringLiteral("Admin"));
    EXPECT_FALSE(FindGroupName(99, name));
}

// With two rows for Boss, a write touches the first one only, and the name is matched without
// regard to letter case.
TEST_F(UsersGroups, SavingRewritesTheFirstRowOrAddsOne)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('Boss', 'second', 3)")));
    ASSERT_TRUE(SaveUser(QStringLiteral("BOSS"), QStringLiteral("B2"), 1));
    // The first row now carries the name as typed in the call, "BOSS", with the new alias and
    // group; the second row must still be there as it was.
    EXPECT_EQ(UserRow(QStringLiteral("Boss")), QStringLiteral("BOSS|B2|1"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserName = 'Boss' AND Alias = 'second'")), 1);
    ASSERT_TRUE(SaveUser(QStringLiteral("Anna"), QStringLiteral("AN"), 3));
    EXPECT_EQ(UserRow(QStringLiteral("Anna")), QStringLiteral("Anna|AN|3"));

    ASSERT_TRUE(DeleteUser(QStringLiteral("boss")));
    // Deleting took away only the rewritten first row, so the second now answers for the name.
    EXPECT_EQ(UserRow(QStringLiteral("Boss")), QStringLiteral("Boss|second|3"));
    // Deleting a user who has no row counts as success.
    EXPECT_TRUE(DeleteUser(QStringLiteral("Nobody")));
}

// Deleting a group leaves its rights rows in tblMenuGroups. The apostrophe in the name checks that
// it reaches the SQL as a value, both when the group is added and when it is looked up.
TEST_F(UsersGroups, GroupsAreAddedAndDeletedWithoutTheirRows)
{
    ASSERT_TRUE(AddGroup(QStringLiteral("Test's")));
    qint32 id = 0;
    ASSERT_TRUE(FindGroupID(QStringLiteral("Test's"), id));
    ASSERT_TRUE(SetGroupRight(id, QStringLiteral("Select Database"), false));
    ASSERT_TRUE(DeleteGroup(id));
    EXPECT_FALSE(FindGroupID(QStringLiteral("Test's"), id));
    // The id still holds the deleted group's number, since the failed lookup above does not change
    // it.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID = :g"), {{QStringLiteral(":g"), id}}), 1);
}

TEST_F(UsersGroups, ARightIsStoredInTheGroupsFirstRowOfTheItemOrInANewOne)
{
    // A second row for an item the group already has. The change below must turn the first one off
    // and leave this one on, which the order of the list from Rights makes visible.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (2, 'Select Database', 1)")));
    ASSERT_TRUE(SetGroupRight(2, QStringLiteral("select database"), false));
    EXPECT_EQ(Rights(2), (QStringList{"Select Database=off", "Part Editor-Save=off", "Select Database=on"}));
    ASSERT_TRUE(SetGroupRight(3, QStringLiteral("User Settings"), true));
    EXPECT_EQ(Rights(3), QStringList{QStringLiteral("User Settings=on")});
    EXPECT_EQ(Rights(1), QStringList{}) << "other groups keep theirs";
}

TEST_F(UsersGroups, AFailedWriteComesBackWithItsErrorAndNothingStored)
{
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("tblUsers"),
                                                             QStringLiteral("refused"), QStringLiteral("UserName"), QStringLiteral("X")}));
    // Taken after the trigger is in place and before the refused write, so the count at the end
    // shows whether a row slipped in.
    const int before = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    DbError err;
    EXPECT_FALSE(SaveUser(QStringLiteral("X"), QStringLiteral("x"), 1, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused")));
    // A failed save must not leave its transaction open on the shared connection, where later
    // writes would become part of it.
    EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), before);
}

// SaveUser hands its error back to the caller; AddNewUser shows the failure itself in a message
// box, returns false and leaves no row.
TEST_F(UsersGroups, RegisteringShowsItsFailureWithTheBackEndFree)
{
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("tblUsers"),
                                                             QStringLiteral("refused"), QStringLiteral("UserName"), QStringLiteral("X")}));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("refused in function 'AddNewUser'."));
    korvane::test::WriteLockProbeBox probe(be.Path());
    EXPECT_FALSE(AddNewUser(QStringLiteral("X"), QString()));
    EXPECT_EQ(probe.Boxes(), 1);
    EXPECT_EQ(UserRow(QStringLiteral("X")), QStringLiteral("<none>"));
}

} // namespace
