// The parts-versus-library check and the where-used window offscreen, their openers, and files
// dropped on the project information window.

#include "projects/ui/frmAssociatedProjectsView.h"
#include "projects/ui/frmProjectInfoView.h"
#include "projects/ui/frmProjectPartsCheckView.h"

#include "common/WindowOpeners.h"
#include "projects/PartUseFixture.h"
#include "projects/frmProjectBrowser.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "support/TestFiles.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

using namespace korvane;

namespace {

// Covers three windows that deal with parts and files of projects: the check of part types against
// the library, the where-used window and the project information window as a drop target. Choices
// flow from the missing part types to the projects that use them and on to the designators, and
// the tests follow that path through the widgets. The fixture lays a private registry over the
// part-use data for the length of a test. Forms are handed to that registry by Load and leave it
// through Unload or their own close button.
class PartsCheckView : public test::PartUseFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    void SetUp() override
    {
        PartUseFixture::SetUp();
        previous = SetWindowRegistry(&registry);
    }
    void TearDown() override
    {
        SetWindowRegistry(previous);
        PartUseFixture::TearDown();
    }
};

template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(PartsCheckView, ListsMissingPartTypesAndTheDesignatorsOfTheChoice)
{
    auto* form = new frmProjectPartsCheck(Services{});
    registry.Load(form);
    frmProjectPartsCheckView view(form);
    // Load on the registry is followed by an explicit Form_Load, which fills the list of missing
    // part types. Windows made by the opener come with that list already filled.
    form->Form_Load();
    form->Show();
    auto* missing = Child<QTableWidget>(view, "DGProjParts");
    auto* projects = Child<QTableWidget>(view, "DGProj");
    auto* refdes = Child<QTreeWidget>(view, "lstRefdes");
    ASSERT_TRUE(missing && projects && refdes);
    ASSERT_EQ(missing->rowCount(), 2);
    EXPECT_EQ(missing->item(0, 0)->text(), "MISS-A");
    EXPECT_EQ(missing->item(1, 0)->text(), "SUB-X");

    // SUB-X is used in one project, P1, and with a single project its designators show without a
    // further choice.
    missing->setCurrentCell(1, 0);
    ASSERT_EQ(projects->rowCount(), 1);
    EXPECT_EQ(projects->item(0, 0)->text(), "P1");
    EXPECT_TRUE(projects->isColumnHidden(2));
    ASSERT_EQ(refdes->topLevelItemCount(), 1);
    EXPECT_EQ(refdes->topLevelItem(0)->text(0), "R2 =V");

    // MISS-A is used in three projects, so the designator left from SUB-X must go and the list
    // stays empty until one of them is chosen. Row 1 then gives R5.
    missing->setCurrentCell(0, 0);
    ASSERT_EQ(projects->rowCount(), 3);
    EXPECT_EQ(refdes->topLevelItemCount(), 0);
    projects->setCurrentCell(1, 0);
    ASSERT_EQ(refdes->topLevelItemCount(), 1);
    EXPECT_EQ(refdes->topLevelItem(0)->text(0), "R5");

    Child<QCheckBox>(view, "chkOpenBoth")->click();
    // Opening both implies opening by click, so the second box must be on after the first is
    // clicked.
    EXPECT_TRUE(Child<QCheckBox>(view, "chkOpenByClick")->isChecked());
    registry.Unload(form);
}

TEST_F(PartsCheckView, TheOpenersMakeTheRealWindows)
{
    RegisterProjectWindowOpeners();
    Form* check = LoadWindow(QStringLiteral("frmProjectPartsCheck"));
    EXPECT_NE(dynamic_cast<ProjectPartsCheckApi*>(check), nullptr);
    Form* where = LoadWindow(QStringLiteral("frmAssociatedProjects"));
    EXPECT_NE(dynamic_cast<AssociatedProjectsApi*>(where), nullptr);

    // The project browser's "Parts vs Library" opens it as "prob", beside itself.
    auto* browser = new frmProjectBrowser(Services{});
    registry.Load(browser);
    browser->Show();
    // The check window is already loaded, so the menu entry must find and show that instance. The
    // tests below look at the pointer obtained before the click, which would stay hidden or
    // without a caller if a second window were made.
    browser->mnuPartVsLib_Click();
    auto* real = dynamic_cast<frmProjectPartsCheck*>(check);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->sCaller, "prob");
    EXPECT_TRUE(real->Visible());
    EXPECT_EQ(real->frmCaller, browser);
    EXPECT_EQ(real->DGProjParts.rows.size(), 2) << "the opener loads the check";
    UnregisterProjectWindowOpeners();
    for (Form* f : QList<Form*>{check, where, browser})
        registry.Unload(f);
}

TEST_F(PartsCheckView, FilesDroppedOnTheInformationWindowAreRecorded)
{
    const qint32 id = ids["P2"];
    auto* form = new frmProjectInfo(Services{});
    registry.Load(form);
    frmProjectInfoView view(form);
    form->Show();
    form->SelectProject(id);
    test::WriteBytes(jobs + "/one.txt", "1");
    test::WriteBytes(jobs + "/two.txt", "2");
    // The drag and drop events hold only a pointer to this data, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(jobs + "/one.txt"), QUrl::fromLocalFile(jobs + "/two.txt")});
    // The enter event goes first, as in a real drag: a widget that does not accept it is offered
    // no drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    // Names are stored without the folder, so jobs + "/one.txt" becomes "/one.txt". Ordering by
    // rowid puts the file already on record first and the dropped ones after it in the order of
    // the URL list.
    EXPECT_EQ(test::Rows("SELECT FileName FROM QX_MG_Project_files_tbl WHERE DesignID = " + QString::number(id) +
                         " ORDER BY rowid"),
              (QStringList{"/ctrl.sch", "/one.txt", "/two.txt"}));
    auto* files = Child<QTableWidget>(view, "DG2");
    ASSERT_TRUE(files);
    // No refresh is called here; the drop itself must bring the grid up to date.
    EXPECT_EQ(files->rowCount(), 3);
    registry.Unload(form);
}

TEST_F(PartsCheckView, EveryButtonAndCheckBoxReachesItsOwnHandler)
{
    {
        // The three windows share one test, so the trace tells which of them a failure belongs to.
        SCOPED_TRACE("Parts vs Library");
        auto* form = new frmProjectPartsCheck(Services{});
        registry.Load(form);
        {
            frmProjectPartsCheckView view(form);
            test::ExpectWiring(view, {
                test::Wired("cmdOpenProject", &frmProjectPartsCheck::cmdOpenProject_Click),
                test::Wired("cmdClose", &frmProjectPartsCheck::cmdClose_Click),
                test::Unwired("chkOpenByClick"),
                test::Wired("chkOpenBoth", &frmProjectPartsCheck::chkOpenBoth_Click),
            });
            // This box is listed as having no handler, yet working it must still reach the form's
            // field, since the form reads its state from there.
            EXPECT_TRUE(form->chkOpenByClick) << "the check box keeps its state";
        }
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Project information");
        auto* form = new frmProjectInfo(Services{});
        registry.Load(form);
        {
            frmProjectInfoView view(form);
            using F = frmProjectInfo;
            test::ExpectWiring(view, {
                test::Wired("chkReleased", &F::chkReleased_Click),
                test::Wired("chkActive", &F::chkActive_Click),
                test::Wired("cmdExplore", &F::cmdExplore_Click),
                test::Wired("cmdAddFile", &F::cmdAddFile_Click),
                test::Wired("cmdSetPADS", &F::cmdSetPADS_Click),
                test::Wired("cmdRefresh", &F::cmdRefresh_Click),
                test::Wired("cmdOpenAsEdit", &F::cmdOpenAsEdit_Click),
                test::Wired("cmdRemoveFrList", &F::cmdRemoveFrList_Click),
                test::Wired("cmdClose", &F::cmdClose_Click),
            });
            EXPECT_TRUE(form->IsLoaded());
        }
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Where used");
        auto* form = new frmAssociatedProjects(Services{});
        registry.Load(form);
        {
            frmAssociatedProjectsView view(form);
            test::ExpectWiring(view, {test::Wired("cmdOpenProject", &frmAssociatedProjects::cmdOpenProject_Click)});
        }
        registry.Unload(form);
    }
}

// "Close" unloads the window: the frame's close is no longer the only way out.
TEST_F(PartsCheckView, CloseUnloadsTheWindow)
{
    auto* form = new frmProjectPartsCheck(Services{});
    registry.Load(form);
    frmProjectPartsCheckView view(form);
    auto* close = Child<QPushButton>(view, "cmdClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    // click() runs the handler before it returns. The registry is then asked by name, so the form
    // pointer is not needed after the unload.
    close->click();
    EXPECT_EQ(registry.Find(QStringLiteral("frmProjectPartsCheck")), nullptr);
}

} // namespace
