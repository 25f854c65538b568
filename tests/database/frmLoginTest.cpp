// The Login window's logic.

#include "database/frmLogin.h"

#include "database/AdminPassword.h"

#include "support/ScriptedMessageBox.h"
#include "UsersFixture.h"

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

// Puts a Login window in front of a hidden main window, on top of the users back end of the base
// fixture. A test types through Login() and then checks one of two outcomes: ExpectRefused, where
// the session is unchanged and the window still open, or ExpectLoggedIn, where the session has the
// new user and group and the main window is back.
class LoginWindow : public korvane::test::UsersBackend {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below already use the main window and the registry.
        UsersBackend::SetUp();
        // The main window hid itself to show the Login window.
        main->Hide();
        form = new frmLogin(AppServices());
        registry.Load(form);
        form->Show();
        // Records the closing of the window, so the checks can tell a login that finished from one
        // that was refused.
        QObject::connect(form, &Form::unloaded, [this] { unloaded = true; });
    }

    // Goes through the Change handlers, as typing does, and then clicks Login. All three boxes are
    // set on each call, so nothing typed in an earlier attempt is carried into the next.
    void Login(const QString& name, const QString& password = QString(), const QString& alias = QString())
    {
        form->txbLoginName_Change(name);
        form->txbAlias_Change(alias);
        form->txbPassword_Change(password);
        form->cmdLogin_Click();
    }
    // Nothing changed and the window is still open.
    void ExpectRefused(const QString& user, const QString& group)
    {
        EXPECT_EQ(UserState::strCurUser, user);
        EXPECT_EQ(UserState::strCurGroup, group);
        EXPECT_FALSE(unloaded);
        EXPECT_TRUE(form->IsLoaded());
        EXPECT_FALSE(main->Visible());
    }
    // The user is expected as typed, not as stored: a login as "noalias" leaves "noalias" in the
    // session although the row is found under another letter case.
    void ExpectLoggedIn(const QString& user, const QString& group)
    {
        EXPECT_EQ(UserState::strCurUser, user);
        EXPECT_EQ(UserState::strCurGroup, group);
        EXPECT_TRUE(unloaded);
        EXPECT_TRUE(main->Visible());
    }

    frmLogin* form = nullptr;
    bool unloaded = false;
};

TEST_F(LoginWindow, LoadShowsTheCurrentLogin)
{
    UserState::strCurUser = QStringLiteral("NoAlias");
    UserState::strCurGroup = QStringLiteral("Eng");
    // The window was already loaded in SetUp, before the session was given a user, so the load is
    // run again by hand.
    form->Form_Load();
    EXPECT_EQ(form->txbLoginName, QStringLiteral("NoAlias"));
    EXPECT_EQ(form->txbAlias, QStringLiteral("NoAlias"));   // a Null alias shows the name
    EXPECT_EQ(UserState::strCurAlias, QStringLiteral("NoAlias"));
    EXPECT_EQ(form->txbGroup, QStringLiteral("Eng"));
}

TEST_F(LoginWindow, LoadWithoutALoginTakesTheLogonUserAndRegistersIt)
{
    SetLogonName(QStringLiteral("jdoe"));
    form->Form_Load();
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("jdoe"));
    EXPECT_EQ(form->txbLoginName, QStringLiteral("jdoe"));
    EXPECT_EQ(form->txbAlias, QString());   // no row yet when the alias was looked up
    EXPECT_EQ(form->txbGroup, QStringLiteral("Default"));
    // The row reads name, alias and group ID. With no alias known the name is stored in its place,
    // and 1 is the ID of the group Default.
    EXPECT_EQ(UserRow(QStringLiteral("jdoe")), QStringLiteral("jdoe|jdoe|1"));

    SetLogonName(QStringLiteral("Boss"));
    // Without the reset the session would still hold jdoe, and the load would show that login
    // instead of taking the new logon name.
    UserState::Reset();
    form->Form_Load();
    EXPECT_EQ(form->txbAlias, QStringLiteral("BS"));
    EXPECT_EQ(form->txbGroup, QStringLiteral("Admin"));
}

TEST_F(LoginWindow, IsAdminUserTellsTheGroupAndWhetherThereIsOne)
{
    struct Case {
        const char* user;
        bool admin;
        bool hasGroup;
    } cases[] = {{"Boss", true, true}, {"BOSS", true, true}, {"NoAlias", false, true}, {"Ghost", false, false}, {"Nobody", false, false}};
    for (const Case& c : cases) {
        bool hasGroup = false;
        // hasGroup is an output and starts as false in each round, so a true can only come from
        // the call. It separates a user in an ordinary group (NoAlias: false, true) from one
        // without a group (Ghost: false, false).
        EXPECT_EQ(form->IsAdminUser(QString::fromUtf8(c.user), hasGroup), c.admin) << c.user;
        EXPECT_EQ(hasGroup, c.hasGroup) << c.user;
    }
    // User names are matched in any letter case (BOSS is found), but the group's name is not: with
    // "admin" instead of "Admin", Boss still has a group and is no longer an administrator.
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE tblGroups SET GroupName = 'admin' WHERE gID = 2")));
    bool hasGroup = false;
    EXPECT_FALSE(form->IsAdminUser(QStringLiteral("Boss"), hasGroup));
    EXPECT_TRUE(hasGroup);
}

TEST_F(LoginWindow, TheLogonNameItselfNeedsNoPasswordEvenInAdmin)
{
    SetLogonName(QStringLiteral("Boss"));
    // No password is passed and no message box is scripted: the typed name equals the logon name,
    // and that is enough.
    Login(QStringLiteral("Boss"));
    ExpectLoggedIn(QStringLiteral("Boss"), QStringLiteral("Admin"));
}

TEST_F(LoginWindow, TheLogonNameInAnotherCaseIsAnotherName)
{
    SetLogonName(QStringLiteral("Boss"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need to type the password when logging using different user name."));
    // Two comparisons differ here. "boss" is not the logon name "Boss", because letter case counts
    // there, yet the user is still found in the Admin group, where it does not. So the password is
    // asked for.
    Login(QStringLiteral("boss"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Password required..."));
    ExpectRefused(QString(), QString());
}

TEST_F(LoginWindow, AnotherAdminNeedsThePassword)
{
    // Someone is already logged in, so the refusal below can be seen to leave that login in place.
    UserState::strCurUser = QStringLiteral("jdoe");
    UserState::strCurGroup = QStringLiteral("Default");
    {
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Wrong password."));
        Login(QStringLiteral("Boss"), QStringLiteral("guess"));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("No match?"));
        ExpectRefused(QStringLiteral("jdoe"), QStringLiteral("Default"));
        // A wrong guess must not touch the stored password; it is still in the old form, ready for
        // the right one.
        EXPECT_EQ(StoredPassword(), korvane::test::OldFormOf("secret", "zuv"));
    }
    // The old form is accepted and replaced by a hash.
    Login(QStringLiteral("Boss"), QStringLiteral("secret"));
    ExpectLoggedIn(QStringLiteral("Boss"), QStringLiteral("Admin"));
    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    EXPECT_EQ(form->txbPassword, QString());
}

TEST_F(LoginWindow, WithoutAnAdminPasswordAnotherAdminCannotLogIn)
{
    ASSERT_TRUE(SetAdminPassword(QString()));
    struct Case {
        const char* password;
        const char* text;
        const char* title;
    } cases[] = {
        {"secret", "Wrong password.", "No match?"},
        {" ", "Wrong password.", "No match?"},
        {"", "You need to type the password when logging using different user name.", "Password required..."},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK);
        Login(QStringLiteral("Boss"), QString::fromUtf8(c.password));
        EXPECT_EQ(boxes.Last().text, QString::fromUtf8(c.text)) << c.password;
        EXPECT_EQ(boxes.Last().title, QString::fromUtf8(c.title));
        // The window stays open after a refusal, so the next round can use the same form.
        ExpectRefused(QString(), QString());
    }
}

TEST_F(LoginWindow, ANameOutsideAdminLogsInWithoutPassword)
{
    // The password is not looked at for a group other than Admin. The stored one therefore stays
    // in its old form, unlike after an administrator's login with the right password.
    Login(QStringLiteral("noalias"), QStringLiteral("ignored"));
    ExpectLoggedIn(QStringLiteral("noalias"), QStringLiteral("Eng"));
    EXPECT_EQ(StoredPassword(), korvane::test::OldFormOf("secret", "zuv"));
}

TEST_F(LoginWindow, AnUnknownNameIsRegisteredInDefaultWithTheAliasBox)
{
    Login(QStringLiteral("Newbie"), QString(), QStringLiteral("NB"));
    ExpectLoggedIn(QStringLiteral("Newbie"), QStringLiteral("Default"));
    EXPECT_EQ(UserRow(QStringLiteral("Newbie")), QStringLiteral("Newbie|NB|1"));
}

TEST_F(LoginWindow, WithoutADefaultGroupTheLoginStillCompletes)
{
    // Takes away the group that new users are put into. The login then reports the missing ID and
    // goes on: the session shows Default, but no row is written for Newbie.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblGroups WHERE gID = 1")));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problem in finding ID for Group name \"Default\"."));
    Login(QStringLiteral("Newbie"));
    ExpectLoggedIn(QStringLiteral("Newbie"), QStringLiteral("Default"));
    EXPECT_EQ(UserRow(QStringLiteral("Newbie")), QStringLiteral("<none>"));
}

TEST_F(LoginWindow, ABackEndWhoseUsersCannotBeReadLogsNobodyIn)
{
    // An Admin name with no password typed: an unreadable group must not let it through.
    for (const QString table : {QStringLiteral("tblUsers"), QStringLiteral("tblGroups")}) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1Gone").arg(table)));
        ScriptedMessageBox boxes;
        // The expected text is a fragment: the message itself starts with "Error ", as checked
        // below.
        boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'IsAdminUser'."));
        Login(QStringLiteral("Boss"));
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
        ExpectRefused(QString(), QString());
        // Puts the table back, so that the second round fails on tblGroups alone.
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE %1Gone RENAME TO %1").arg(table)));
    }
}

TEST_F(LoginWindow, AnEmptyNameIsRefused)
{
    const int before = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("User name field empty. Please type and retry."));
    Login(QString());
    ExpectRefused(QString(), QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), before);
}

// Cancel of a login reached from the main window's File > Login is a user changing their mind: the
// login and the session stay and the main window comes back. With no main window to return to,
// Cancel ends the program through the main window's Exit.
TEST_F(LoginWindow, CancelReturnsToTheMainWindowAndEndsTheProgramOnlyWithoutOne)
{
    UserState::strCurUser = QStringLiteral("Boss");
    UserState::strCurGroup = QStringLiteral("Admin");
    const int users = Count(QStringLiteral("SELECT count(*) FROM tblUsers"));
    // A name without a row, which a login would register. The unchanged count of users afterwards
    // shows that Cancel did not run any of that.
    form->txbLoginName_Change(QStringLiteral("Newcomer"));
    form->txbPassword_Change(QStringLiteral("typed"));
    form->cmdCancel_Click();
    EXPECT_EQ(main->exits, 0) << "the program goes on, with its unsaved work";
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("Boss"));
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("Admin"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblUsers")), users) << "nobody registered";

    // No main window loaded (the window stands alone): Cancel is the way out.
    korvane::test::FakeMain exitOnly;
    // The previous main window is kept and put back at the end, because exitOnly is a local object
    // and must not stay registered after the test.
    MainWindowApi* previous = SetMainWindow(&exitOnly);
    registry.Unload(main);
    // A new window is needed, since the first one was closed by its Cancel.
    auto* alone = new frmLogin(AppServices());
    registry.Load(alone);
    alone->Show();
    alone->cmdCancel_Click();
    // The exit is asked for once, through the main window's interface, although no main window is
    // loaded; the login in the session is left as it was.
    EXPECT_EQ(exitOnly.exits, 1);
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("Boss"));
    SetMainWindow(previous);
}

} // namespace
