// The Qt library sync window, offscreen: the three lists side by side with the "Changed" column,
// and a Load click that hands the selection to the window's logic.
#include "library/manage/ui/frmLibLoadView.h"

#include "../LibLoadTestSupport.h"

#include "common/WindowRegistry.h"
#include "library/formats/AttrSideTables.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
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

// Records the texts a label showed when it was painted.
class PaintedTexts : public QObject {
public:
    QStringList texts;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            texts << static_cast<QLabel*>(watched)->text();
        return false;
    }
};

// A load holds the user-interface thread: each step's status line is painted while it runs, so the
// user reads which library is on its way, not only the last line.
TEST_F(frmLibLoadViewTest, TheStatusLinesArePaintedWhileALoadRuns)
{
    form->Form_Load();
    form->Form_Activate();
    form->Show();
    view->resize(1100, 600);
    QApplication::processEvents();
    auto* status = Child<QLabel>("lblStatus");
    ASSERT_NE(status, nullptr);
    PaintedTexts painted;
    status->installEventFilter(&painted);
    QStringList said;  // each status line the load gave, in turn
    QObject::connect(form, &Form::changed, view, [&] {
        if (said.isEmpty() || said.last() != form->lblStatus)
            said << form->lblStatus;
    });
    Child<QTreeWidget>("lstPcbLibListV")->topLevelItem(0)->setSelected(true);
    Child<QPushButton>("cmdLoadLibs")->click();  // no event loop runs until the load is over
    EXPECT_EQ(Texts(Child<QTreeWidget>("lstQXLibsV")), QStringList({"common"}));
    // "Exporting library 'common'. Please wait.." while PADS exports it, then "Importing common...".
    said.removeAll(QString());
    ASSERT_GE(said.size(), 2);
    for (const QString& line : std::as_const(said))
        EXPECT_TRUE(painted.texts.contains(line)) << line.toStdString() << " was never drawn";
}

// A back-end list that cannot be read: the three lists are drawn empty and the status line says so
// with its whole text.
TEST_F(frmLibLoadViewTest, AListThatCannotBeReadIsDrawnEmptyAndSaidWholeOnTheStatusLine)
{
    form->Form_Load();
    form->Form_Activate();
    view->show();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes RENAME TO Parttypes_away")));
    Child<QPushButton>("cmdReadLibList")->click();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes_away RENAME TO Parttypes")));
    QApplication::processEvents();
    for (const char* list : {"lstPcbLibListV", "lstQXLibsV", "lstOnlyInKRVV"})
        EXPECT_EQ(Child<QTreeWidget>(list)->topLevelItemCount(), 0) << list;
    auto* status = Child<QLabel>("lblStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QLatin1String("could not be read"))) << status->text().toStdString();
    EXPECT_EQ(test::CutCaptions(*view), QStringList());
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(view->grab().save(QDir(folder).filePath(QStringLiteral("frmLibLoad-unread.png"))));
}

TEST_F(frmLibLoadViewTest, EveryButtonOptionCheckBoxAndMenuEntryReachesItsOwnHandler)
{
    // The options answer a change: none is chosen, so that each click chooses its own.
    for (QRadioButton* option : view->findChildren<QRadioButton*>()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    using F = frmLibLoad;
    test::ExpectWiring(*view, {
        test::Wired("mnuMain", &F::mnuMain_Click),
        test::Wired("mnuPartBrowser", &F::mnuPartBrowser_Click),
        test::Wired("optLogic", &F::SetOptLogic),
        test::Wired("optLayout", &F::SetOptLogic),
        test::Wired("optPtype", &F::SetOptDecal),
        test::Wired("optDecal", &F::SetOptDecal),
        test::Wired("cmdReadLibList", &F::cmdReadLibList_Click),
        test::Wired("cmdLoadLibs", &F::cmdLoadLibs_Click),
        test::Wired("cmdUpdateN", &F::cmdUpdateN_Click),
        test::Wired("cmdOpenChkDups", &F::cmdOpenChkDups_Click),
        test::Wired("cmdCheckLibSizes", &F::cmdCheckLibSizes_Click),
        test::Wired("cmdRebuildLibs", &F::cmdRebuildLibs_Click),
        test::Wired("cmdExplore", &F::cmdExplore_Click),
        test::Wired("cmdExport", &F::cmdExport_Click),
        test::Wired("cmdUnload", &F::cmdUnload_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
        test::Wired("cmdAddFam", &F::cmdAddFam_Click),
        test::Wired("cmdDelIgnFam", &F::cmdDelIgnFam_Click),
        test::Wired("chkMakeBackup", &F::SetMakeBackup),
        test::Wired("chkTrackLibPaths", &F::SetTrackLibPaths),
        test::Wired("chkUseFullPath", &F::SetUseFullPath),
        test::Wired("chkAutoupdateLibDB", &F::SetAutoupdate),
        test::Wired("chkDebug", &F::SetDebug),
    });
}

} // namespace
} // namespace korvane
