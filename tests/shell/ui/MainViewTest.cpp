// The Qt main window, offscreen: its menu bar, drops and Del on the back-end list, and the
// compact toggle.

#include "../MainFixture.h"

#include "shell/ui/MainView.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

namespace korvane::test {
namespace {

class MainViewTest : public MainFixture {};

TEST_F(MainViewTest, MenuBarHoldsEveryEntryWithItsCaption)
{
    MainView view(main);
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"mnuFile", "&File"},
        {"mnuOpenDatabase", "Select &Database"},
        {"mnuExit", "&Exit"},
        {"mnuLibraryFunctions", "Library Functions"},
        {"mnuUpdateLibFrExcel", "Update Library from Excel"},
        {"mnuPadsAtonSettings", "PADS-Aton Settings"},
        {"designverify", "Design Verification"},
        {"mnuPartsVsLib", "Parts vs Library"},
        {"mnuCreateNewAtonPart", "Create New Aton Part "},
        {"mnuDxdbsettings", "DxDB migration"},
        {"mnuResize", "<<-"},
    };
    for (const auto& c : cases) {
        QAction* action = view.MenuAction(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(c.caption));
    }
    EXPECT_EQ(view.MenuAction(QStringLiteral("mnuResize"))->menu(), nullptr);
    EXPECT_TRUE(view.menuBar()->actions().contains(view.MenuAction(QStringLiteral("mnuResize"))));
    EXPECT_EQ(view.menuBar()->actions().size(), 8);
    EXPECT_EQ(main->menus.size(), 41);
}

TEST_F(MainViewTest, DropAndDelReachTheHandlers)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    WriteListFile({a});
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    ASSERT_TRUE(main->Form_Load());
    MainView view(main);
    view.show();
    auto* list = view.findChild<QTreeWidget*>(QStringLiteral("lstBEDBs"));
    ASSERT_NE(list, nullptr);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(ListTexts(), (QStringList{a, b}));
    ASSERT_EQ(list->topLevelItemCount(), 2);

    list->topLevelItem(1)->setSelected(true);
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    EXPECT_EQ(ListTexts(), QStringList{a});
    EXPECT_EQ(ReadListFile(), QStringList{a});
}

TEST_F(MainViewTest, CompactToggleShrinksAndKeepsOnTop)
{
    MainView view(main);
    view.show();
    const int normal = view.height();
    view.MenuAction(QStringLiteral("mnuResize"))->trigger();
    EXPECT_TRUE(main->blnCompact);
    EXPECT_LT(view.height(), normal);
    EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view.MenuAction(QStringLiteral("mnuResize"))->text(), QStringLiteral("+>>"));

    view.MenuAction(QStringLiteral("mnuResize"))->trigger();
    EXPECT_FALSE(main->blnCompact);
    EXPECT_GE(view.height(), view.ToPixels(Main::kMinHeight) - 1);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainViewTest, ClosingTheWindowUnloadsMain)
{
    MainView view(main);
    view.show();
    view.close();
    EXPECT_FALSE(main->IsLoaded());
    EXPECT_TRUE(registry->RunEnded());
}

} // namespace
} // namespace korvane::test
