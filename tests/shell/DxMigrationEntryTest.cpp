// The main menu entry "DxDB migration" on the real migration window: opened by name, loaded,
// shown with the main window as its caller while the main window stays visible.

#include "ActivationFixture.h"
#include "common/DebugLog.h"

#include "common/WindowOpeners.h"
#include "dxmigration/frmDxSettings.h"
#include "dxmigration/ui/DxMigrationWindowOpeners.h"

#include <QApplication>
#include <QWidget>

namespace korvane::test {
namespace {

// The fixture swaps the fake windows of its base for the real openers of the migration tool, so a
// click on the menu entry builds the actual form and its Qt widget. The test follows the form from
// opening to closing and checks the main window on both sides.
class DxMigrationEntry : public ActivationFixture {
protected:
    void SetUp() override
    {
        ActivationFixture::SetUp();
        // The fakes go first, so that the name leads to the real opener.
        windows.reset();
        RegisterDxMigrationWindowOpeners();
    }
    void TearDown() override
    {
        // Taken back before the base tears down, so the real openers do not reach into the next
        // test.
        UnregisterDxMigrationWindowOpeners();
        ActivationFixture::TearDown();
    }
};

TEST_F(DxMigrationEntry, OpensTheLoadedMigrationWindowBesideTheMainWindow)
{
    // Logic is not running here, so the load shows this box; after OK it goes on and the window
    // still opens.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic to run this function. Please launch and retry."));
    ASSERT_TRUE(main->MenuClick(QStringLiteral("mnuDxdbsettings")));
    auto* window = qobject_cast<frmDxSettings*>(Windows().Find(QStringLiteral("frmDxSettings")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption, QStringLiteral("DxDatabook migration tool ") + ProgramVersion()) << "the load ran";
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->frmCaller, main);
    EXPECT_TRUE(main->Visible());
    // Lets Qt deliver its pending events before the widget is looked for.
    QApplication::processEvents();
    QWidget* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmDxSettings"))
            view = w;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), window->Caption);

    window->cmdClose_Click();
    EXPECT_EQ(Windows().Find(QStringLiteral("frmDxSettings")), nullptr);
    EXPECT_TRUE(main->Visible());
}

} // namespace
} // namespace korvane::test
