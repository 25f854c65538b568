// The Qt library sync window, offscreen: the three lists side by side with the "Changed" column,
// and a Load click that hands the selection to the window's logic.
#include "library/manage/ui/frmLibLoadView.h"

#include "../LibLoadTestSupport.h"

#include "common/WindowRegistry.h"
#include "library/formats/AttrSideTables.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace korvane {
namespace {

class frmLibLoadViewTest : public test::LibLoadFixture {
protected:
    template <class W>
    W* Child(const char* name) const
    {
        return view->findChild<W*>(QLatin1String(name));
    }
    static QStringList Texts(QTreeWidget* list, int column = 0)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    PartTypeTableServices parts;
    frmLibLoad* form = new frmLibLoad(parts);
    frmLibLoadView* view = new frmLibLoadView(form);
    void TearDown() override { delete view; delete form; }
};

TEST_F(frmLibLoadViewTest, ListsSideBySideAndLoadTakesTheSelection)
{
    form->Form_Load();
    form->Form_Activate();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Library sync"));
    auto* padsOnly = Child<QTreeWidget>("lstPcbLibListV");
    auto* inBoth = Child<QTreeWidget>("lstQXLibsV");
    auto* dbOnly = Child<QTreeWidget>("lstOnlyInKRVV");
    ASSERT_TRUE(padsOnly && inBoth && dbOnly);
    EXPECT_EQ(padsOnly->headerItem()->text(0), QStringLiteral("Application Libraries"));
    EXPECT_EQ(inBoth->headerItem()->text(0), QStringLiteral("Libraries in both"));
    EXPECT_EQ(inBoth->headerItem()->text(1), QStringLiteral("Changed"));
    EXPECT_EQ(dbOnly->headerItem()->text(0), QStringLiteral("Only in QX"));
    EXPECT_EQ(padsOnly->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Texts(padsOnly), QStringList({"common", "resistors"}));

    padsOnly->topLevelItem(0)->setSelected(true);
    Child<QPushButton>("cmdLoadLibs")->click();
    EXPECT_EQ(Texts(inBoth), QStringList({"common"}));
    EXPECT_EQ(Texts(inBoth, 1), QStringList({""}));
    EXPECT_EQ(Texts(padsOnly), QStringList({"resistors"}));

    test::SetModified(LibFile("common", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    Child<QPushButton>("cmdReadLibList")->click();
    EXPECT_EQ(Texts(inBoth, 1), QStringList({"Changed"}));
}

} // namespace
} // namespace korvane
