// The Qt views of the Users and Groups window and the Login window, offscreen.

#include "database/ui/frmLoginView.h"
#include "database/ui/frmUsersView.h"

#include "database/frmLogin.h"
#include "database/frmUsers.h"

#include "support/ScriptedMessageBox.h"
#include "support/ScriptedServices.h"
#include "support/ViewWiring.h"
#include "../UsersFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace korvane;

namespace {

// Opens the Qt views of the Users and Groups and Login windows and works their widgets, to check
// that input reaches the logic and that the logic's state comes back to the screen. Child() finds
// a widget by its object name and ItemOf() an entry in a tree, which the tests then select, tick,
// fill or click. Results are read from three places: the widgets, the form behind view->Logic()
// and the back end's tables. The rules themselves belong to the logic's own tests; here the wiring
// matters.
class UserViews : public korvane::test::UsersBackend {
protected:
    // The name must equal the widget's object name, and W its type or a base of it. The check is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value. A missing
    // widget is thus reported by name, but the caller still receives null.
    template <typename W>
    static W* Child(QWidget* view, const char* name)
    {
        W* w = view->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Looks at top-level entries and their first column, and gives null if the text is not there.
    // It reports no failure itself, as a caller may want to check for null.
    static QTreeWidgetItem* ItemOf(QTreeWidget* list, const QString& text)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == text)
                return list->topLevelItem(i);
        return nullptr;
    }
};

TEST_F(UserViews, TheUsersWindowSwitchesPagesShowsThePasswordForAdminAndPassesTicks)
{
    frmUsersView* view = frmUsersView::Open();
    ASSERT_NE(view, nullptr);
    frmUsers* form = view->Logic();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Users and Groups"));
    auto* fraUsers = Child<QWidget>(view, "fraUsers");
    auto* fraGroups = Child<QWidget>(view, "fraGroups");
    EXPECT_TRUE(fraUsers->isVisible());
    EXPECT_FALSE(fraGroups->isVisible());
    EXPECT_EQ(Child<QTreeWidget>(view, "lstUsers")->topLevelItemCount(), 4);

    // The tab bar counts from 0 and the logic from 1, so index 1 must arrive as page 2.
    Child<QTabBar>(view, "tbs")->setCurrentIndex(1);
    EXPECT_EQ(form->tbs(), 2);
    EXPECT_FALSE(fraUsers->isVisible());
    EXPECT_TRUE(fraGroups->isVisible());
    auto* password = Child<QLineEdit>(view, "txbPassword");
    auto* label = Child<QLabel>(view, "lblPassword");
    auto* setPassword = Child<QPushButton>(view, "cmdSet");
    // isVisible() is also false for a widget whose parent is hidden. The check means something
    // here because the Groups page is already showing: the password box is hidden in its own
    // right.
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(setPassword->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(view, "txbSelectedGroup")->isReadOnly());

    auto* groups = Child<QTreeWidget>(view, "lstGroups");
    // Changing the current item stands for the user's click and has to lead to the logic's group
    // click. The next lines follow the name into the form and back into the text box.
    groups->setCurrentItem(ItemOf(groups, QStringLiteral("Admin")));
    EXPECT_EQ(form->txbSelectedGroup, QStringLiteral("Admin"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbSelectedGroup")->text(), QStringLiteral("Admin"));
    EXPECT_TRUE(password->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text().size(), 11);
    EXPECT_TRUE(setPassword->isEnabled());

    groups->setCurrentItem(ItemOf(groups, QStringLiteral("Eng")));
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(setPassword->isEnabled());
    auto* menus = Child<QTreeWidget>(view, "lstMenus");
    ASSERT_EQ(menus->topLevelItemCount(), 14);
    QTreeWidgetItem* item = ItemOf(menus, QStringLiteral("Library Functions"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    // Changing the check state in the tree takes the same way as a user's tick: through the view
    // to the logic, then to the row of group 3. The query below reads Enabled itself, so 0 is the
    // stored value and not a number of rows.
    item->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Count(QStringLiteral("SELECT Enabled FROM tblMenuGroups WHERE GroupID = 3 AND MenuItem = 'Library Functions'")), 0);
    EXPECT_FALSE(form->lstMenus.Item(1).Checked);
    // The other groups keep the right.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE MenuItem = 'Library Functions' AND Enabled = 0")), 1);

    // Typing into the password box is a new password: Set stores it.
    groups->setCurrentItem(ItemOf(groups, QStringLiteral("Admin")));
    password->setFocus();
    password->selectAll();
    password->insert(QStringLiteral("typed"));
    EXPECT_FALSE(form->PasswordIsPlaceholder());

    // The password typed and not set is asked about at Close; given up, the window closes.
    korvane::test::ScriptedMessageBox boxes;
    // No means that the typed password is given up. Pending() at 0 afterwards proves that the
    // question really came, since the window would look equally closed without it.
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Users and Groups window holds a new admin password, not set."));
    Child<QPushButton>(view, "cmdCloseG")->click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(registry.Find(QStringLiteral("frmUsers")), nullptr);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(UserViews, TheUsersPageSendsTypingAndClicksToTheLogic)
{
    frmUsersView* view = frmUsersView::Open();
    frmUsers* form = view->Logic();
    auto* users = Child<QTreeWidget>(view, "lstUsers");
    users->setCurrentItem(ItemOf(users, QStringLiteral("Boss")));
    EXPECT_EQ(Child<QLineEdit>(view, "txbUserNm")->text(), QStringLiteral("Boss"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbUserAlias")->text(), QStringLiteral("BS"));

    auto* alias = Child<QLineEdit>(view, "txbUserAlias");
    alias->selectAll();
    alias->insert(QStringLiteral("BX"));
    EXPECT_EQ(form->txbUserAlias, QStringLiteral("BX"));
    Child<QPushButton>(view, "cmdSave")->click();
    // Only the alias was typed. Name and group 2 come from the click on Boss, which filled the
    // boxes and picked Admin, so the save must not lose them.
    EXPECT_EQ(UserRow(QStringLiteral("Boss")), QStringLiteral("Boss|BX|2"));
    form->Form_Terminate();
}

TEST_F(UserViews, TheUsersWindowAsksThroughTheRunsServiceBundle)
{
    // Created before the view is opened, so that the scripted bundle is in place when the window
    // is set up. Here the window has to find its services by itself; no bundle is passed to
    // Open().
    korvane::test::ScriptedServices services;
    frmUsersView* view = frmUsersView::Open();
    Child<QTabBar>(view, "tbs")->setCurrentIndex(1);
    services.input.Expect(QStringLiteral("Layout"), QStringLiteral("Type the name of the new Group:"));
    Child<QPushButton>(view, "cmdNewGroup")->click();
    EXPECT_EQ(services.input.Pending(), 0);
    // The new group must show up in the tree widget too, which means that the view has followed
    // the refill of the logic's list.
    EXPECT_NE(ItemOf(Child<QTreeWidget>(view, "lstGroups"), QStringLiteral("Layout")), nullptr);
    view->Logic()->Form_Terminate();
}

TEST_F(UserViews, TheLoginWindowMasksThePasswordAndLogsIn)
{
    // Hidden first, so that the main window being visible at the end can be put down to the login.
    main->Hide();
    frmLoginView* view = frmLoginView::Open();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Login"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Child<QLineEdit>(view, "txbLoginName")->text(), QStringLiteral("jdoe"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbGroup")->text(), QStringLiteral("Default"));
    EXPECT_TRUE(Child<QLineEdit>(view, "txbGroup")->isReadOnly());
    auto* password = Child<QLineEdit>(view, "txbPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    auto* name = Child<QLineEdit>(view, "txbLoginName");
    name->selectAll();
    name->insert(QStringLiteral("Boss"));
    password->insert(QStringLiteral("secret"));
    Child<QPushButton>(view, "cmdLogin")->click();
    EXPECT_EQ(UserState::strCurUser, QStringLiteral("Boss"));
    EXPECT_EQ(UserState::strCurGroup, QStringLiteral("Admin"));
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(registry.Find(QStringLiteral("frmLogin")), nullptr);
    // The view is still used after the registry has let go of the form, so the widget must outlive
    // the close up to this point.
    EXPECT_FALSE(view->isVisible());
}

TEST_F(UserViews, TheLoginWindowsCancelReturnsToTheMainWindow)
{
    main->Hide();
    frmLoginView* view = frmLoginView::Open();
    Child<QPushButton>(view, "cmdCancel")->click();
    // Cancel goes back to the main window and does not end the program, so the exit count has to
    // stay at 0.
    EXPECT_EQ(main->exits, 0);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(registry.Find(QStringLiteral("frmLogin")), nullptr);
    EXPECT_FALSE(view->isVisible());
}

// Pairs each button with the handler it must reach, given as a member pointer, so a renamed
// handler stops the build. A new button on either window needs its own entry here.
TEST_F(UserViews, EveryButtonOfTheUsersAndLoginWindowsReachesItsOwnHandler)
{
    frmUsersView* users = frmUsersView::Open();
    ASSERT_NE(users, nullptr);
    {
        SCOPED_TRACE("Users and Groups");
        test::ExpectWiring(*users, {
            test::Wired("cmdSave", &frmUsers::cmdSave_Click),
            test::Wired("cmdDelete", &frmUsers::cmdDelete_Click),
            test::Wired("cmdCloseU", &frmUsers::cmdCloseU_Click),
            test::Wired("cmdNewGroup", &frmUsers::cmdNewGroup_Click),
            test::Wired("cmdRemoveGroup", &frmUsers::cmdRemoveGroup_Click),
            test::Wired("cmdSet", &frmUsers::cmdSet_Click),
            test::Wired("cmdCloseG", &frmUsers::cmdCloseG_Click),
        });
        // The Close buttons are among those checked. Had their real handlers run, the form would
        // have been unloaded, so a loaded form shows that the check left the window as it was.
        EXPECT_TRUE(users->Logic()->IsLoaded());
    }
    frmLoginView* login = frmLoginView::Open();
    ASSERT_NE(login, nullptr);
    {
        SCOPED_TRACE("Login");
        test::ExpectWiring(*login, {
            test::Wired("cmdLogin", &frmLogin::cmdLogin_Click),
            test::Wired("cmdCancel", &frmLogin::cmdCancel_Click),
        });
        EXPECT_EQ(main->exits, 0) << "no handler ran";
    }
}

} // namespace
