// The Qt PADS Fields window, offscreen: opened from the main window's Fields menu, its captions
// and columns, an option click that lists, and its minimum size.

#include "../PadsFieldsFixture.h"

#include "common/WindowOpeners.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "shell/ui/frmPADSFieldsView.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace korvane::test {
namespace {

// Drives the PADS Fields window through its real widgets and checks that the view and its logic
// object stay in step. Each test first registers the shell's window openers, then has the window
// made by the main window's menu or by LoadWindow, which yields the logic object. OpenView then
// finds the matching view among the application's top-level widgets, and Child looks up its
// controls by object name. TearDown removes the openers again, so each test has to register them
// itself.
class PadsFieldsViewTest : public PadsFieldsFixture {
protected:
    // Runs even when a failed ASSERT ends a test early, so the registered openers don't carry over
    // into the next test.
    void TearDown() override
    {
        UnregisterShellWindowOpeners();
        PadsFieldsFixture::TearDown();
    }
    // Hidden windows count as top-level widgets too, so this also finds a view that is loaded but
    // not yet shown. Gives null when there is none, so callers assert the result before using it.
    static frmPADSFieldsView* OpenView()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<frmPADSFieldsView*>(widget); view && view->Logic())
                return view; // the view of a loaded window, not one left by an earlier test
        return nullptr;
    }
    template <class W>
    static W* Child(QWidget* view, const char* name)
    {
        // The search goes through nested children and needs both the object name and the class W
        // to match; otherwise the result is null.
        return view->findChild<W*>(QLatin1String(name));
    }
};

TEST_F(PadsFieldsViewTest, TheFieldsMenuOpensTheWindowWithItsCaptions)
{
    // Only Logic is started, which is why optApp0 is expected enabled and optApp1 disabled further
    // down.
    StartLogic();
    RegisterShellWindowOpeners();
    main->MenuClick(QStringLiteral("mnuFields"));
    Settle();
    fields = qobject_cast<frmPADSFields*>(registry->Find(QStringLiteral("frmPADSFields")));
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(fields->Visible());
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(fields->frmCaller, main);

    frmPADSFieldsView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Logic(), fields);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("PADS Fields"));
    EXPECT_EQ(Child<QGroupBox>(view, "fraSelectApp")->title(), QStringLiteral("Application"));
    auto* logic = Child<QRadioButton>(view, "optApp0");
    EXPECT_EQ(logic->text(), QStringLiteral("Logic"));
    EXPECT_EQ(Child<QRadioButton>(view, "optApp1")->text(), QStringLiteral("Layout"));
    EXPECT_TRUE(logic->isEnabled()) << "PADS Logic runs";
    EXPECT_FALSE(Child<QRadioButton>(view, "optApp1")->isEnabled());
    struct Button {
        const char* name;
        const char* caption;
        bool visible;
    } buttons[] = {{"cmdRefresh", "Refresh", true}, {"cmdSave", "Save", true}, {"cmdDelete", "Delete", true},
                   {"cmdClose", "Close", true},     {"cmdExit", "Exit", false}};
    for (const Button& b : buttons) {
        auto* button = Child<QPushButton>(view, b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption));
        // A child counts as visible only while its window is shown, which was checked above, so
        // false for cmdExit means that the button itself is hidden.
        EXPECT_EQ(button->isVisible(), b.visible) << b.name;
    }
    EXPECT_EQ(Child<QLabel>(view, "Label1")->text(), QStringLiteral("Field"));
    EXPECT_EQ(Child<QLabel>(view, "Label2")->text(), QStringLiteral("Value"));
    auto* list = Child<QTreeWidget>(view, "lstFields");
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Field name"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Field Contents"));

    // A click on "Logic" lists the design fields; a row clicked fills the boxes.
    logic->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Revision"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("B"));
    list->setCurrentItem(list->topLevelItem(1));
    // Setting the current item doesn't emit itemClicked, so the signal is sent by hand to stand
    // for the mouse click.
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(Child<QLineEdit>(view, "txbF")->text(), QStringLiteral("Revision"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbV")->text(), QStringLiteral("B"));

    // Close hides it and shows the main window.
    Child<QPushButton>(view, "cmdClose")->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(main->Visible());
    delete view;
}

TEST_F(PadsFieldsViewTest, TheWindowCannotBeMadeSmallerThanItsMinimum)
{
    RegisterShellWindowOpeners();
    fields = qobject_cast<frmPADSFields*>(LoadWindow(QStringLiteral("frmPADSFields")));
    ASSERT_NE(fields, nullptr);
    frmPADSFieldsView* view = OpenView();
    ASSERT_NE(view, nullptr);
    fields->Show();
    Settle();
    // 6465 x 7740 twips at 15 twips per pixel.
    EXPECT_EQ(view->minimumSize(), QSize(431, 516));
    // Qt holds a resize to the minimum size, so asking for 200 x 100 must still leave at least 431
    // x 516.
    view->resize(200, 100);
    EXPECT_GE(view->width(), 431);
    EXPECT_GE(view->height(), 516);
    EXPECT_GE(fields->Width, frmPADSFields::kMinWidth);
    EXPECT_GE(fields->Height, frmPADSFields::kMinHeight);
    delete view;
}

TEST_F(PadsFieldsViewTest, EveryButtonAndOptionReachesItsOwnHandler)
{
    RegisterShellWindowOpeners();
    fields = qobject_cast<frmPADSFields*>(LoadWindow(QStringLiteral("frmPADSFields")));
    ASSERT_NE(fields, nullptr);
    frmPADSFieldsView* view = OpenView();
    ASSERT_NE(view, nullptr);
    using F = frmPADSFields;
    // Both options name the same handler, optApp_Click, while each button has its own.
    ExpectWiring(*view, {
        Wired("optApp0", &F::optApp_Click),
        Wired("optApp1", &F::optApp_Click),
        Wired("cmdRefresh", &F::cmdRefresh_Click),
        Wired("cmdSave", &F::cmdSave_Click),
        Wired("cmdDelete", &F::cmdDelete_Click),
        Wired("cmdClose", &F::cmdClose_Click),
        Wired("cmdExit", &F::cmdExit_Click),
    });
    EXPECT_TRUE(fields->IsLoaded()) << "no handler ran";
}

} // namespace
} // namespace korvane::test
