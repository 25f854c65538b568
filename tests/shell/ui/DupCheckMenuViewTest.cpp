// The main window's "Library duplicate items check" entry opens the duplicate check window with
// its view, the main window as its caller.
#include "../PadsFieldsFixture.h"

#include "common/WindowOpeners.h"
#include "library/manage/frmDupCheck.h"
#include "library/manage/ui/frmDupCheckView.h"
#include "shell/ui/ShellWindowOpeners.h"

#include <QApplication>

namespace korvane::test {
namespace {

// Opens the duplicate check window through the main window's menu with the shell's window openers
// registered, then checks that the headless window and the Qt view on screen belong together.
class DupCheckMenuViewTest : public PadsFieldsFixture {
protected:
    void TearDown() override
    {
        // The openers are taken out before the fixture shuts down, so that they do not outlast the
        // windows of this test.
        UnregisterShellWindowOpeners();
        PadsFieldsFixture::TearDown();
    }
};

TEST_F(DupCheckMenuViewTest, TheMenuEntryOpensTheDuplicateCheck)
{
    StartLogic();
    // Has to come before the menu click, which needs the opener to get a view.
    RegisterShellWindowOpeners();
    main->MenuClick(QStringLiteral("mnuDupCheck"));
    Settle();
    auto* check = qobject_cast<frmDupCheck*>(registry->Find(QStringLiteral("frmDupCheck")));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->Visible());
    EXPECT_EQ(check->frmCaller, main);
    EXPECT_EQ(check->lstVHeaders, QStringList({"Item", "Value"})) << "the window was loaded";
    frmDupCheckView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<frmDupCheckView*>(widget))
            view = candidate;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Logic(), check);
    EXPECT_TRUE(view->isVisible());
    // The test found this top-level view itself and deletes it before teardown.
    delete view;
}

} // namespace
} // namespace korvane::test
