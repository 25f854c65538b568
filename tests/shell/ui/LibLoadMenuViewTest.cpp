// The main window's Load/Update/Unload Libraries entry opens the library sync window with its
// view, the main window as its caller.
#include "../PadsFieldsFixture.h"

#include "common/WindowOpeners.h"
#include "library/manage/frmLibLoad.h"
#include "library/manage/ui/frmLibLoadView.h"
#include "shell/ui/ShellWindowOpeners.h"

#include <QApplication>

namespace korvane::test {
namespace {

class LibLoadMenuViewTest : public PadsFieldsFixture {
protected:
    void TearDown() override
    {
        UnregisterShellWindowOpeners();
        PadsFieldsFixture::TearDown();
    }
};

TEST_F(LibLoadMenuViewTest, TheLibraryMenuOpensTheSyncWindow)
{
    StartLogic();
    RegisterShellWindowOpeners();
    // The simulated PADS Logic lists no library, so the first one is no ".pt9" library.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("doesn't look like 2007 or 9.x version"));
    main->MenuClick(QStringLiteral("mnuLoadUpdateUnloadLib"));
    Settle();
    auto* libLoad = qobject_cast<frmLibLoad*>(registry->Find(QStringLiteral("frmLibLoad")));
    ASSERT_NE(libLoad, nullptr);
    EXPECT_TRUE(libLoad->Visible());
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(libLoad->frmCaller, main);
    EXPECT_EQ(libLoad->lblstat, QStringLiteral("PADS Logic active")) << "activation compared the libraries";
    frmLibLoadView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<frmLibLoadView*>(widget))
            view = candidate;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Logic(), libLoad);
    EXPECT_TRUE(view->isVisible());
    delete view;
}

} // namespace
} // namespace korvane::test
