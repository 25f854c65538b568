// The Qt main window, offscreen: the activation runs after the window protocol shows the main
// window (after the load, after a successful login), never on Qt's own activation, and the menu
// opens the Login and the Users and Groups windows.

#include "../MainFixture.h"

#include "database/Users.h"
#include "database/frmLogin.h"
#include "shell/ui/MainView.h"
#include "shell/ui/ShellWindowOpeners.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

namespace korvane::test {
namespace {

class MainActivationView : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        UserState::Reset();
        SaveRegSetting(QStringLiteral("DefaultDB"), MakeBackEnd(QStringLiteral("a.mdb")));
        ASSERT_TRUE(main->Form_Load());
        RegisterShellWindowOpeners();
    }
    void TearDown() override
    {
        UnregisterShellWindowOpeners();
        UserState::Reset();
        MainFixture::TearDown();
    }
};

TEST_F(MainActivationView, RunsOnceWhenShownAndNotOnQtActivation)
{
    // With the date check on and PADS Logic closed every activation says so once.
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    MainView view(main);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic not running"));
    main->Show();
    Settle();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(main->lblLoginstat.contains(QStringLiteral("logged in as")));

    // A dialog over the main window comes and goes; the window becomes active again.
    QDialog dialog(&view);
    dialog.show();
    Settle();
    dialog.close();
    view.activateWindow();
    Settle();
    EXPECT_EQ(boxes.Count(), 1);

    // Hidden and shown again by the window protocol: activated again.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic not running"));
    main->Hide();
    Settle();
    main->Show();
    Settle();
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(MainActivationView, LoginHidesMainAndASuccessfulLoginActivatesItAgain)
{
    MainView view(main);
    main->Show();
    Settle();
    view.MenuAction(QStringLiteral("mnuLogin"))->trigger();
    Settle();
    EXPECT_FALSE(view.isVisible());
    auto* login = qobject_cast<frmLogin*>(registry->Find(QStringLiteral("frmLogin")));
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->Visible());

    login->txbLoginName_Change(QStringLiteral("bob"));
    login->cmdLogin_Click();
    Settle();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(main->lblLoginstat.endsWith(QStringLiteral("logged in as 'bob'. Member of 'Default'.")))
        << main->lblLoginstat.toStdString();
}

// File > Login, another name typed, Cancel: the user changed their mind. The main window comes
// back with the login it had, and the program (with whatever it holds unsaved) goes on.
TEST_F(MainActivationView, LoginCancelledFromTheFileMenuKeepsTheLoginAndTheSession)
{
    MainView view(main);
    main->Show();
    Settle();
    const QString before = main->lblLoginstat;
    const QString user = UserState::strCurUser;
    view.MenuAction(QStringLiteral("mnuLogin"))->trigger();
    Settle();
    auto* login = qobject_cast<frmLogin*>(registry->Find(QStringLiteral("frmLogin")));
    ASSERT_NE(login, nullptr);
    login->txbLoginName_Change(QStringLiteral("someone else"));
    login->cmdCancel_Click();
    Settle();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_EQ(registry->Find(QStringLiteral("Main")), main);
    EXPECT_EQ(registry->Find(QStringLiteral("frmLogin")), nullptr);
    EXPECT_EQ(UserState::strCurUser, user);
    EXPECT_EQ(main->lblLoginstat, before);
}

TEST_F(MainActivationView, UsersAndGroupsOpensBesideMain)
{
    MainView view(main);
    main->Show();
    Settle();
    view.MenuAction(QStringLiteral("mnuUserSettings"))->trigger();
    Settle();
    Form* users = registry->Find(QStringLiteral("frmUsers"));
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->Visible());
    EXPECT_TRUE(view.isVisible());
}

} // namespace
} // namespace korvane::test
