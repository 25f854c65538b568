// The Users and Groups window's logic.

#include "database/frmUsers.h"

#include "database/AdminPassword.h"
#include "database/MenuRights.h"
#include "database/Preferences.h"

#include "support/WriteLockProbe.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "UsersFixture.h"
#include "support/RefusingTrigger.h"

#include <functional>

using namespace korvane;
using korvane::test::ScriptedInputBox;
using korvane::test::ScriptedMessageBox;

namespace {

// Drives the logic of the Users and Groups window without its Qt view, by calling the handlers a
// view would call and then reading the form's fields, its list models and the back end's tables.
// SetUp() opens a fresh window on the base fixture's back end, with a scripted input box in place
// of a real one. Tests of the Groups page first call tbs_Click(2) and then, as a rule,
// ShowGroup(), because the rights, the password and removal depend on the group shown. Questions
// and refusals are answered by a ScriptedMessageBox that must exist before the handler runs. The
// fixture's groups are Default (1), Admin (2) and Eng (3).
class UsersWindow : public korvane::test::UsersBackend {
protected:
    // The base fixture goes first, since the window reads the back end as it loads. The services
    // are a local copy, so swapping the input box changes what this window is given and not what
    // AppServices() hands to others. The form is registered before Form_Load() runs, which lets
    // the close test look it up in the registry afterwards.
    void SetUp() override
    {
        UsersBackend::SetUp();
        Services services = AppServices();
        services.inputBox = &input;
        form = new frmUsers(services);
        registry.Load(form);
        form->Form_Load();
    }

    // Gives the index of the first item whose text equals the given one, letter case included, or
    // -1 if there is none. Tests use -1 as proof that an item has left the list.
    int Row(const ListViewModel& lv, const QString& text) const
    {
        for (int row = 0; row < lv.Count(); ++row)
            if (lv.Item(row).Text == text)
                return row;
        return -1;
    }
    QStringList Texts(const ListViewModel& lv) const
    {
        QStringList texts;
        for (const ListViewItem& item : lv.Items())
            texts << item.Text;
        return texts;
    }
    // Clicks a group in the list of the Groups page.
    void ShowGroup(const QString& name)
    {
        // The row is looked up in the list as it stands, not in the back end, so a group deleted
        // by someone else can still be clicked. The ASSERT ends this helper alone: the calling
        // test runs on after a failure here. Selecting the row before the click matters, as
        // lstGroups_Click() takes no row argument.
        const int row = Row(form->lstGroups, name);
        ASSERT_GE(row, 0) << name.toStdString();
        form->lstGroups.SetSelected(row, true);
        form->lstGroups_Click();
    }
    // Reads the stored right, not the tick in the list, so a test can tell a change on screen from
    // a change in the back end. ORDER BY pID puts the lowest pID first should a group hold the
    // same item twice.
    bool Enabled(int group, const QString& item) const
    {
        return Count(QStringLiteral("SELECT Enabled FROM tblMenuGroups WHERE GroupID = :g AND MenuItem = :m ORDER BY pID"),
                     {{QStringLiteral(":g"), group}, {QStringLiteral(":m"), item}}) != 0;
    }

    // A member, not a local of SetUp(), because the services hold its address while the test body
    // runs and adds further replies to it.
    ScriptedInputBox input;
    frmUsers* form = nullptr;
};

TEST_F(UsersWindow, LoadShowsTheUsersPageFilled)
{
    EXPECT_EQ(form->Width(), 7700);
    EXPECT_EQ(form->Height(), 7400);
    EXPECT_EQ(form->tbs(), 1);
    EXPECT_TRUE(form->fraUsersVisible());
    EXPECT_FALSE(form->fraGroupsVisible());
    // The combo box offers group names, while lstUsers below holds users. "Default" is both a
    // group and a user in this data, so the two lists must not be mixed up.
    EXPECT_EQ(form->cmbMember, (QStringList{"Admin", "Default", "Eng"}));
    EXPECT_EQ(Texts(form->lstUsers), (QStringList{"Boss", "Ghost", "NoAlias", "Default"}));
    EXPECT_EQ(form->lstUsers.Item(0).ListSubItems.value(0), QStringLiteral("BS"));
    // A user without an alias still has its row, with an empty second column; the name is not
    // filled in for display.
    EXPECT_EQ(form->lstUsers.Item(2).ListSubItems.value(0), QString());
    EXPECT_FALSE(form->PasswordVisible());

    form->tbs_Click(2);
    EXPECT_FALSE(form->fraUsersVisible());
    EXPECT_TRUE(form->fraGroupsVisible());
    EXPECT_EQ(Texts(form->lstGroups), (QStringList{"Admin", "Default", "Eng"}));
    // 42 is 3 groups times the 14 rights items, so each group has a full set of rows once the
    // Groups page is shown.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups")), 42);   // the list seeds the rights
}

TEST_F(UsersWindow, ClickingAUserShowsItAndPicksItsGroup)
{
    form->lstUsers_ItemClick(Row(form->lstUsers, QStringLiteral("Boss")));
    EXPECT_EQ(form->txbUserNm, QStringLiteral("Boss"));
    EXPECT_EQ(form->txbUserAlias, QStringLiteral("BS"));
    EXPECT_EQ(form->cmbMemberText, QStringLiteral("Admin"));

    // A user whose group is gone leaves the combo box as it was.
    form->lstUsers_ItemClick(Row(form->lstUsers, QStringLiteral("Ghost")));
    // This half needs the click on Boss before it: "Admin" in the combo box is what Boss left
    // there. The name still changes to Ghost, so a missing group does not stop the rest of the
    // user from being shown.
    EXPECT_EQ(form->txbUserNm, QStringLiteral("Ghost"));
    EXPECT_EQ(form->cmbMemberText, QStringLiteral("Admin"));
}

// UserRow() gives "name|alias|group ID", so the expected strings check the whole row at once. The
// first save types "eng" and ends in group 3, which shows that the group is matched without regard
// to case. The apostrophe in O'Neil also checks that a name holding a quote reaches the table and
// can be read back.
TEST_F(UsersWindow, SavingAUserAddsOrUpdatesItsRow)
{
    // Empty alias: the name becomes the alias, in the box as well.
    form->txbUserNm_Change(QStringLiteral("O'Neil"));
    form->cmbMember_Change(QStringLiteral("eng"));
    form->cmdSave_Click();
    EXPECT_EQ(form->txbUserAlias, QStringLiteral("O'Neil"));
    EXPECT_EQ(UserRow(QStringLiteral("O'Neil")), QStringLiteral("O'Neil|O'Neil|3"));
    EXPECT_GE(Row(form->lstUsers, QStringLiteral("O'Neil")), 0);

    // An existing name (any letter case) updates its row.
    form->txbUserNm_Change(QStringLiteral("boss"));
    form->txbUserAlias_Change(QStringLiteral("B2"));
    form->cmbMember_Change(QStringLiteral("Default"));
    form->cmdSave_Click();
    // The row takes over the spelling just typed: Boss becomes boss, the alias BS becomes B2 and
    // the group goes from 2 to 1. The count that follows shows that the save did not add a second
    // row beside it.
    EXPECT_EQ(UserRow(QStringLiteral("Boss")), QStringLiteral("boss|B2|1"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserName = 'boss'")), 1);
}

// Each case spoils one input and keeps the others usable: no name with a real group, a name with
// no group, a name with an unknown group. The message therefore points to one cause. The unknown
// group's name is part of its message, so that text changes with the table entry.
TEST_F(UsersWindow, SavingIsRefusedWithoutNameOrKnownGroup)
{
    const int before = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    struct Case {
        const char* user;
        const char* group;
        const char* text;
        const char* title;
    } cases[] = {
        {"", "Eng", "User name field empty. Please type and retry.", "No user name..."},
        {"anna", "", "No Group selected. Please pick one from the pulldown list and retry.", "No Group?"},
        {"anna", "Nowhere", "Problem in finding ID for Group name Nowhere", "Problem:"},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so Count() starts from zero and exactly one message per refused
        // save is required. The ASSERT on the count also protects the calls to Last() below it.
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK);
        form->txbUserNm_Change(QString::fromUtf8(c.user));
        form->txbUserAlias_Change(QString());
        form->cmbMember_Change(QString::fromUtf8(c.group));
        form->cmdSave_Click();
        ASSERT_EQ(boxes.Count(), 1) << c.text;
        EXPECT_EQ(boxes.Last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Last().title, QString::fromUtf8(c.title));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), before);
}

TEST_F(UsersWindow, RemovingAUserAsksNothing)
{
    form->lstUsers_ItemClick(Row(form->lstUsers, QStringLiteral("NoAlias")));
    form->cmdDelete_Click();
    EXPECT_EQ(UserRow(QStringLiteral("NoAlias")), QStringLiteral("<none>"));
    EXPECT_EQ(form->txbUserNm, QString());
    EXPECT_EQ(form->txbUserAlias, QString());
    EXPECT_EQ(Row(form->lstUsers, QStringLiteral("NoAlias")), -1);

    // An empty name does nothing.
    const int before = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    form->cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), before);
}

// The user logged in now is removed only after a Yes; No removes nothing. The name is the back
// end's, found without regard to case.
TEST_F(UsersWindow, RemovingTheUserLoggedInAsksFirst)
{
    // The order of the cases matters, since they share one back end. Both No cases for NoAlias
    // come before the Yes case, which deletes that row; after it, only jdoe is left to use. A new
    // case for NoAlias belongs above the Yes.
    const struct {
        const char* what;
        const char* loggedIn;   // strCurUser; "" stands for the logon name "jdoe"
        const char* typed;
        MsgAnswer answer;
        bool removed;
    } cases[] = {
        {"No keeps the row", "NoAlias", "NoAlias", MsgAnswer::No, false},
        {"the name in other letter case asks too", "NoAlias", "noalias", MsgAnswer::No, false},
        {"Yes removes it", "NoAlias", "NoAlias", MsgAnswer::Yes, true},
        {"the logon name, no login typed", "", "jdoe", MsgAnswer::No, false},
    };
    // The last case needs a row for jdoe. Without it, the check that a row exists would end the
    // test before the question is asked.
    AddNewUser(QStringLiteral("jdoe"), QStringLiteral("JD"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QLatin1String(c.typed);
        UserState::strCurUser = QLatin1String(c.loggedIn);
        const QString rowBefore = UserRow(name);
        ASSERT_NE(rowBefore, QStringLiteral("<none>"));
        form->txbUserNm_Change(name);
        ScriptedMessageBox boxes;
        // The expected text starts at the quote that closes the name, so one string serves each
        // case whatever name comes before it.
        boxes.Expect(c.answer, QStringLiteral("' is the user logged in now. Remove this user?"));
        form->cmdDelete_Click();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Remove User..."));
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
        EXPECT_EQ(UserRow(name), c.removed ? QStringLiteral("<none>") : rowBefore);
        // After No the box keeps the name just as typed, for example "noalias" although the row
        // says NoAlias. After Yes it is emptied, as in a removal without a question.
        EXPECT_EQ(form->txbUserNm, c.removed ? QString() : name);
    }
}

TEST_F(UsersWindow, AGroupsRightsAreShownAndThePasswordOnlyForAdmin)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    EXPECT_EQ(form->txbSelectedGroup, QStringLiteral("Eng"));
    EXPECT_EQ(form->GroupID(), 3);
    EXPECT_EQ(Texts(form->lstMenus), MenuRightItems());
    for (const ListViewItem& item : form->lstMenus.Items())
        EXPECT_TRUE(item.Checked) << item.Text.toStdString();
    EXPECT_FALSE(form->PasswordVisible());

    ShowGroup(QStringLiteral("Admin"));
    EXPECT_EQ(form->GroupID(), 2);
    EXPECT_TRUE(form->PasswordVisible());
    EXPECT_EQ(form->txbPassword(), QString(11, QChar(0xFE)));   // never the password itself
    // Admin has this right off, while Eng had its rights on. It shows that the ticks are read
    // again for the newly clicked group and not left over from the one before.
    EXPECT_FALSE(form->lstMenus.Item(Row(form->lstMenus, QStringLiteral("Part Editor-Save"))).Checked);

    ShowGroup(QStringLiteral("Default"));
    EXPECT_FALSE(form->PasswordVisible());

    // Without a stored password the box is empty.
    ASSERT_TRUE(SetAdminPassword(QString()));
    ShowGroup(QStringLiteral("Admin"));
    EXPECT_TRUE(form->PasswordVisible());
    EXPECT_EQ(form->txbPassword(), QString());
}

// The password belongs to the name "Admin" in exactly this spelling, not to group ID 2. The rename
// is done before the Groups page is opened, so that the list already holds "ADMIN" when
// ShowGroup() searches for it; the ID stays 2 and the password box stays hidden.
TEST_F(UsersWindow, OnlyTheExactNameAdminOffersThePassword)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE tblGroups SET GroupName = 'ADMIN' WHERE gID = 2")));
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("ADMIN"));
    EXPECT_EQ(form->GroupID(), 2);
    EXPECT_FALSE(form->PasswordVisible());
}

// Checks the tick in the list and the stored value separately, then the same item for groups 1 and
// 2. An update that left the group ID out of its condition would switch the right off there too.
TEST_F(UsersWindow, TickingARightStoresItForThatGroupOnly)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    const int row = Row(form->lstMenus, QStringLiteral("Library Functions"));
    form->lstMenus_ItemCheck(row, false);
    EXPECT_FALSE(form->lstMenus.Item(row).Checked);
    EXPECT_FALSE(Enabled(3, QStringLiteral("Library Functions")));
    EXPECT_TRUE(Enabled(1, QStringLiteral("Library Functions")));
    EXPECT_TRUE(Enabled(2, QStringLiteral("Library Functions")));

    form->lstMenus_ItemCheck(row, true);
    EXPECT_TRUE(Enabled(3, QStringLiteral("Library Functions")));
}

TEST_F(UsersWindow, TickingARightWhoseRowIsMissingAddsTheRow)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    // Another user removes the row while the list is shown.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblMenuGroups WHERE GroupID = 3 AND MenuItem = 'User Settings'")));
    form->lstMenus_ItemCheck(Row(form->lstMenus, QStringLiteral("User Settings")), false);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID = 3 AND MenuItem = 'User Settings'")), 1);
    // The count above would also be 1 for a row with the right switched on. Reading the value for
    // group 3 shows that the new row carries the tick just made, which is off.
    EXPECT_FALSE(GetFrINiBool(QString(), QString(), QStringLiteral("User Settings"), 3));
}

TEST_F(UsersWindow, TickingWithoutAShownGroupOnlyAsks)
{
    form->tbs_Click(2);
    // With no group clicked there are no rights to tick, so the test puts an item in the list by
    // hand to have a valid row 0.
    form->lstMenus.Add(QStringLiteral("Select Database"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No selected user group?"));
    form->lstMenus_ItemCheck(0, true);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Selection..."));
    // The item is on for each group, so the number of enabled rows equals the number of groups.
    // The comparison holds for whatever number of groups the fixture has.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE Enabled = 1 AND MenuItem = 'Select Database'")),
              Count(QStringLiteral("SELECT count(*) FROM tblGroups")));
}

TEST_F(UsersWindow, ANewGroupIsListedWithAllRightsOn)
{
    form->tbs_Click(2);
    // The first argument is the reply, the second the prompt expected. The name holds an
    // apostrophe to check that quotes survive both the insert and the later lookup.
    input.Expect(QStringLiteral("Test's"), QStringLiteral("Type the name of the new Group:"));
    form->cmdNewGroup_Click();
    EXPECT_EQ(input.Calls().last().title, QStringLiteral("Define a new user group..."));
    EXPECT_EQ(Texts(form->lstGroups), (QStringList{"Admin", "Default", "Eng", "Test's"}));
    ShowGroup(QStringLiteral("Test's"));
    // The exact count comes first because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(form->lstMenus.Count(), 14);
    for (const ListViewItem& item : form->lstMenus.Items())
        EXPECT_TRUE(item.Checked);

    // Cancel adds nothing but refills the list.
    input.Expect(QString());
    form->cmdNewGroup_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups")), 4);
}

// "ENG" clashes with "Eng", so the group count stays at 3. Eng is selected beforehand to give the
// refusal something to disturb: a refill of the list would lose the selection that the last check
// looks for.
TEST_F(UsersWindow, ADuplicateGroupNameIsRefusedWhateverItsCase)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Group name exists. Try another one."));
    input.Expect(QStringLiteral("ENG"));
    form->cmdNewGroup_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Duplicate name..."));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups")), 3);
    // The lists are not refilled: the selection stands.
    EXPECT_EQ(form->lstGroups.Item(Row(form->lstGroups, QStringLiteral("Eng"))).Selected, true);
}

TEST_F(UsersWindow, AGroupWithUsersIsNotRemovedAndItsUsersAreListed)
{
    // Anna is added last but is expected first in the message. The users are listed by name, not
    // in the order of their rows, and come together with Default and NoAlias, which the fixture
    // already has in Eng.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('Anna', 'AN', 3)")));
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK);
    form->cmdRemoveGroup_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Cannot remove this group because there are users. Please change the following "
                                                "users to another group and retry:\r\nAnna\r\nDefault\r\nNoAlias"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Users exist..."));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups WHERE gID = 3")), 1);
}

TEST_F(UsersWindow, RemovingAGroupRemovesTheOneShown)
{
    // The group has to be in the table before the Groups page is opened, so that the list includes
    // it. It has no users, which would block the removal.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblGroups (gID, GroupName) VALUES (4, 'Spare')")));
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Spare"));
    // Whatever the box says, the group shown is the one removed.
    form->txbSelectedGroup = QStringLiteral("Eng");
    form->cmdRemoveGroup_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups WHERE gID = 4")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups WHERE gID = 3")), 1);
    EXPECT_EQ(Texts(form->lstGroups), (QStringList{"Admin", "Default", "Eng"}));
    EXPECT_EQ(form->lstMenus.Count(), 0);
    // The group's rights rows stay behind; nothing is shown any more.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID = 4")), 14);
    // 0 means that no group is shown. The second click on Remove therefore ends in the request to
    // select a group and cannot act on ID 4 again.
    EXPECT_EQ(form->GroupID(), 0);

    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select a group for removal"));
    form->cmdRemoveGroup_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection..."));
}

TEST_F(UsersWindow, TheDefaultGroupCannotBeRemoved)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Default"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The group 'Default' cannot be removed."));
    form->cmdRemoveGroup_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection..."));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups WHERE GroupName = 'Default'")), 1);
}

TEST_F(UsersWindow, SettingThePasswordStoresAHashOrRemovesIt)
{
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Admin"));
    const QString old = StoredPassword();

    // The untouched stand-in is not a password.
    form->cmdSet_Click();
    EXPECT_EQ(StoredPassword(), old);

    form->txbPassword_Change(QStringLiteral("n3w"));
    form->cmdSet_Click();
    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    // A hash cannot be compared with the typed text, so the check goes through
    // VerifyAdminPassword().
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("n3w")));

    // Shown again: the stand-in, and pressing Set leaves the hash alone.
    const QString hash = StoredPassword();
    ShowGroup(QStringLiteral("Admin"));
    EXPECT_TRUE(form->PasswordIsPlaceholder());
    form->cmdSet_Click();
    EXPECT_EQ(StoredPassword(), hash);

    // An emptied box removes the password.
    form->txbPassword_Change(QString());
    form->cmdSet_Click();
    EXPECT_EQ(StoredPassword(), QString());
}

// An empty box plus Set means "remove the password" while Admin is shown, so the same click must
// do nothing at other times. cmdSet_Click() is called directly here although the button is
// disabled: the handler has to refuse by itself and not rely on the view.
TEST_F(UsersWindow, SetPasswordWorksOnlyWhileAdminIsShown)
{
    const QString old = StoredPassword();
    form->tbs_Click(2);
    // No group shown yet: the password box is hidden and empty, and one click must not store it.
    EXPECT_FALSE(form->cmdSetEnabled());
    form->cmdSet_Click();
    EXPECT_EQ(StoredPassword(), old);

    ShowGroup(QStringLiteral("Admin"));
    EXPECT_TRUE(form->cmdSetEnabled());
    ShowGroup(QStringLiteral("Eng"));
    EXPECT_FALSE(form->cmdSetEnabled());
    form->txbPassword_Change(QString());
    form->cmdSet_Click();
    EXPECT_EQ(StoredPassword(), old);
}

TEST_F(UsersWindow, AGroupRemovedMeanwhileIsNotShownAndTheWindowSaysSo)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblGroups (gID, GroupName) VALUES (4, 'Spare')")));
    form->tbs_Click(2);
    // Eng is shown first on purpose. If the failed click on Spare left ID 3 in place, the removal
    // further down would be aimed at Eng.
    ShowGroup(QStringLiteral("Eng"));
    ASSERT_EQ(form->GroupID(), 3);
    // Another user removes "Spare" while this window still lists it.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblGroups WHERE gID = 4")));
    {
        // The inner block ends this box before the next one is created, so the two scripts do not
        // overlap.
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The group 'Spare' does not exist any more."));
        ShowGroup(QStringLiteral("Spare"));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection..."));
    }
    EXPECT_EQ(form->GroupID(), 0);
    EXPECT_EQ(form->txbSelectedGroup, QString());
    EXPECT_EQ(form->lstMenus.Count(), 0);
    EXPECT_EQ(Texts(form->lstGroups), (QStringList{"Admin", "Default", "Eng"}));

    // Neither a removal nor a tick reaches the group shown before.
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select a group for removal"));
    form->cmdRemoveGroup_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblGroups WHERE gID = 3")), 1);
}

TEST_F(UsersWindow, AWriteTheBackEndRefusesIsReportedOnceItsTransactionHasEnded)
{
    // The triggers refuse an INSERT of a user and an UPDATE of a right, the two statements the
    // cases lead to. The rights rows have to exist by then, as a tick on a missing row would
    // insert instead. Opening the page still works, because adding rights rows is no UPDATE.
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(
        be.Db(), {QStringLiteral("refuseUser"), QStringLiteral("INSERT"), QStringLiteral("tblUsers"), QStringLiteral("refused")}));
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(
        be.Db(), {QStringLiteral("refuseRight"), QStringLiteral("UPDATE"), QStringLiteral("tblMenuGroups"), QStringLiteral("refused")}));
    form->tbs_Click(2);
    ShowGroup(QStringLiteral("Eng"));
    const struct {
        const char* handler;
        std::function<void()> act;
    } cases[] = {
        {"cmdSave_Click",
         [this] {
             form->txbUserNm_Change(QStringLiteral("Anna"));
             form->cmbMember_Change(QStringLiteral("Eng"));
             form->cmdSave_Click();
         }},
        {"lstMenus_ItemCheck", [this] { form->lstMenus_ItemCheck(Row(form->lstMenus, QStringLiteral("User Settings")), false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        ScriptedMessageBox boxes;
        // The message is the trigger's text followed by the handler's name, for example "refused
        // in function 'cmdSave_Click'."
        boxes.Expect(MsgAnswer::OK, QStringLiteral("refused in function '") + QLatin1String(c.handler) + QStringLiteral("'."));
        // Declared after the scripted box and so destroyed before it. It is given the back end's
        // path so that it can test the file's write lock when the message appears; the count of 1
        // makes sure a message did appear while it was watching.
        korvane::test::WriteLockProbeBox probe(be.Path());
        c.act();
        EXPECT_EQ(probe.Boxes(), 1);
    }
    // Checked after both cases: the refused insert left no user, and the refused update left the
    // right on.
    EXPECT_EQ(UserRow(QStringLiteral("Anna")), QStringLiteral("<none>"));
    EXPECT_TRUE(Enabled(3, QStringLiteral("User Settings")));
}

TEST_F(UsersWindow, CloseUnloadsTheWindowAndLeavesMainShown)
{
    bool unloaded = false;
    // The flag is caught by reference, so it must outlive the close below. After that click the
    // test goes by the flag and the registry and does not touch the form again.
    QObject::connect(form, &Form::unloaded, [&] { unloaded = true; });
    form->cmdCloseG_Click();
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(registry.Find(QStringLiteral("frmUsers")), nullptr);
    EXPECT_TRUE(main->Visible());
}

} // namespace
