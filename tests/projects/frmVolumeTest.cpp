/*
 * Drives the volume window by calling its handlers directly, then checks both the window's fields
 * and the rows left in the database. The fixture saves one project revision, Q/1, with two
 * variants and points the window at it, so the tests share that starting state and its pid.
 * Message boxes are answered from a queue that has to be filled before the handler that raises
 * them runs. The tests cover the variant grid, the main volume box, the part volume update and the
 * inventory export, including how failed database work is reported.
 */
#include "projects/frmVolume.h"

#include "ActingMessageBox.h"
#include "VolumeFixture.h"
#include "database/Preferences.h"
#include "projects/frmProjectBrowser.h"
#include "support/ScriptedDesktop.h"
#include "support/RefusingTrigger.h"

#include <QFile>

namespace korvane {
namespace {

using test::One;
using test::Rows;

class frmVolumeTest : public test::VolumeFixture {
protected:
    // Installed as the current registry by address, so it has to be replaced by the previous one
    // before this object is destroyed.
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    test::ActingMessageBox boxes;
    // Loaded into the registry by SetUp; a test that closes the window itself sets this to null so
    // that TearDown does not unload it again.
    frmVolume* form = nullptr;
    qint32 pid = 0;

    void SetUp() override
    {
        VolumeFixture::SetUp();
        previous = SetWindowRegistry(&registry);
        form = new frmVolume(Services{});
        registry.Load(form);
        form->Show();
        // A revision with two variants and no volume rows.
        DesignPartRec r = test::Part("R1", "RES", 0, 0);
        ProjectHeaderRec h = Header("Q", "1");
        QList<DesignPartRec> parts{r};
        // V2 is passed before V1 but carries order 2, so a list sorted by order differs from one
        // in saving order. The call fills pid, which SetVersion and the queries below depend on.
        ASSERT_EQ(SaveDesignVersion(h, parts, {test::Variant("V2", "", 2), test::Variant("V1", "A", 1)}, false, pid),
                  VersionSave::Saved);
        form->SetVersion("Q", "1", pid);
    }
    void TearDown() override
    {
        if (form)
            registry.Unload(form);
        SetWindowRegistry(previous);
        // An answer still queued means an expected box never appeared, which fails the test.
        EXPECT_EQ(boxes.Pending(), 0);
        VolumeFixture::TearDown();
    }
    // Joins the variant quantities into one string in variant order, for example "V1=1,V2=12", so
    // one comparison covers names, values and sequence.
    QString VarQtys()
    {
        return Rows("SELECT n.AVname || '=' || v.vQty FROM tblProjVarQtys v JOIN QX_MG_AVnames n ON n.avID = v.avID "
                    "WHERE v.projID = " + QString::number(pid) + " ORDER BY n.\"Order\"").join(',');
    }
};

TEST_F(frmVolumeTest, VolumeRowsAreMadeAndTheVariantsListed)
{
    form->CheckMyItemsVariants();
    EXPECT_EQ(form->txbMainVol, "1");
    EXPECT_EQ(VarQtys(), "V1=1,V2=1");
    // A second call must find the existing rows: the count stays at 2 rather than growing to 4.
    form->CheckMyItemsVariants();
    EXPECT_EQ(One("SELECT COUNT(*) FROM tblProjVarQtys WHERE projID = " + QString::number(pid)), "2") << "once";
    form->ShowMyItemsVariants();
    EXPECT_EQ(form->DG.columns, (QStringList{"Variant", "Revision", "Qty", "qtyvID", "avID"}));
    ASSERT_EQ(form->DG.rows.size(), 2);
    EXPECT_EQ(form->DG.rows.at(0).value(0).toString(), "V1");
    // Columns 3 and 4 hold the ids. Zero width hides them, yet their values stay readable from the
    // row.
    EXPECT_EQ(form->DGWidths.mid(3), (QList<int>{0, 0}));

    // With the view and its table gone the grid query fails, and the failure has to surface as a
    // message box.
    backend.ExecScript("DROP VIEW qryQtyVsubst; DROP TABLE tblProjVarQtys;");
    boxes.Expect(MsgAnswer::OK);
    form->ShowMyItemsVariants();
    EXPECT_TRUE(boxes.shown.first().text.startsWith("Error '"));
}

TEST_F(frmVolumeTest, EditingAQtyCell)
{
    form->CheckMyItemsVariants();
    form->ShowMyItemsVariants();
    form->DG_QtyEdit(1, "12");
    EXPECT_EQ(VarQtys(), "V1=1,V2=12");
    EXPECT_EQ(form->DG.rows.at(1).value(2).toInt(), 12);
    // Text that is not a whole number, including empty text, leaves both the stored 12 and the
    // displayed 12 as they were.
    for (const char* refused : {"x", "", "1.5"}) {
        form->DG_QtyEdit(1, refused);
        EXPECT_EQ(VarQtys(), "V1=1,V2=12") << refused;
        EXPECT_EQ(form->DG.rows.at(1).value(2).toInt(), 12);
    }
}

TEST_F(frmVolumeTest, ChoosingAVariantAndTheHeaderClick)
{
    form->CheckMyItemsVariants();
    form->ShowMyItemsVariants();
    // Selecting column 0 still moves the current column to 2, the Qty column. The label joins name
    // and revision as "V1 : A", while V2, whose revision is empty, shows its name alone.
    form->DG_RowColChange(0, 0);
    EXPECT_EQ(form->DGCurrentColumn, 2);
    EXPECT_EQ(form->txbSelVar, "V1 : A");
    EXPECT_EQ(form->SelAvID(), form->DG.rows.at(0).value(4).toInt());
    form->DG_RowColChange(1, 2);
    EXPECT_EQ(form->txbSelVar, "V2");
    // Clicking a header drops the selection: the label empties and the selected id returns to 0.
    form->DG_HeadClick(1);
    EXPECT_TRUE(form->txbSelVar.isEmpty());
    EXPECT_EQ(form->SelAvID(), 0);
    EXPECT_TRUE(form->SelVar().isEmpty());
}

TEST_F(frmVolumeTest, LeavingTheMainVolume)
{
    form->txbMainVol = "25";
    form->txbMainVol_LostFocus();
    EXPECT_EQ(One("SELECT Qty FROM tblProjQtys WHERE projID = " + QString::number(pid)), "25") << "the row is added";
    // The row exists by now, so leaving the box again must update it; the count of 1 rules out a
    // second insert.
    form->txbMainVol_LostFocus();
    EXPECT_EQ(One("SELECT COUNT(*) FROM tblProjQtys WHERE projID = " + QString::number(pid)), "1");
    for (const char* text : {"", "ten"}) {
        form->txbMainVol = text;
        boxes.Expect(MsgAnswer::OK);
        form->txbMainVol_LostFocus();
        EXPECT_EQ(boxes.Texts().last(), "Error 13 Type mismatch | ");
    }
    EXPECT_EQ(One("SELECT Qty FROM tblProjQtys WHERE projID = " + QString::number(pid)), "25");

    // The trigger rejects updates to tblProjQtys. Since the row was added above, saving 3 takes
    // the update path and runs into it.
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_update"), QStringLiteral("UPDATE"),
                                         QStringLiteral("tblProjQtys"), QStringLiteral("refused"), {}});
    form->txbMainVol = "3";
    boxes.Expect(MsgAnswer::OK);
    form->txbMainVol_LostFocus();
    EXPECT_TRUE(boxes.shown.last().text.startsWith("Unable to initialize project main volume value. Error: "));
    EXPECT_EQ(boxes.shown.last().title, "kRV:");
}

TEST_F(frmVolumeTest, UpdatePartsActivationResizeAndClose)
{
    boxes.Expect(MsgAnswer::OK);
    form->cmdUpdParts_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{"Update part volumes completed. | kRV:"});
    EXPECT_EQ(Volume("RES"), "40") << "Q/1 has no main-volume row: it adds nothing";

    form->Form_Activate();
    EXPECT_FALSE(form->outtakeVisible);
    ASSERT_TRUE(SetPrefValue("UseInventory", "-1"));
    // The preference is read again on each activation, so the change shows without reopening the
    // window.
    form->Form_Activate();
    EXPECT_TRUE(form->outtakeVisible);

    // Sizes under the minimum are raised to 5000 by 3000. At 8000 by 6000 the grid comes out 800
    // narrower and 2500 shorter than the size passed in.
    form->ResizeControls(4000, 2000);
    EXPECT_EQ(form->FormWidth, 5000);
    EXPECT_EQ(form->FormHeight, 3000);
    form->ResizeControls(8000, 6000);
    EXPECT_EQ(form->DGHeight, 3500);
    EXPECT_EQ(form->DGWidth, 7200);
    EXPECT_EQ(form->ButtonsLeft, 6600);
    EXPECT_EQ(form->BoxesLeft, 5600);

    // The browser is loaded but never shown here, so its being visible afterwards is the result of
    // closing the volume window.
    auto* caller = new frmProjectBrowser(Services{});
    registry.Load(caller);
    form->frmCaller = caller;
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    form = nullptr;
}

TEST_F(frmVolumeTest, AViewThatCannotBeMadeChangesNothing)
{
    const QStringList before = Rows("SELECT pTyp || '|' || Qty FROM tblPartQtys ORDER BY pqtyID");
    backend.Exec("DROP VIEW qryQtyProj");
    // The index occupies the view's name, so the view cannot be created again. The old view has to
    // be dropped first to free that name.
    backend.Exec("CREATE INDEX qryQtyProj ON tblPartQtys (Qty)");
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    form->cmdUpdParts_Click();
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown.at(0).text.startsWith("Function AddQuery, "));
    // The second box has an empty text; only the separator and the title remain.
    EXPECT_EQ(boxes.Texts().at(1), " | kRV:");
    EXPECT_EQ(Rows("SELECT pTyp || '|' || Qty FROM tblPartQtys ORDER BY pqtyID"), before);
}

TEST_F(frmVolumeTest, InventoryToExcelAsksAndRestoresTheCaption)
{
    test::ScriptedDesktop desktop;
    desktop.AnswerAll();
    QString captionWhileAsked;
    // The callback runs while the question is open, the only moment at which the temporary caption
    // can be observed.
    boxes.Expect(MsgAnswer::No, [&] { captionWhileAsked = form->Caption(); }).Expect(MsgAnswer::OK);
    form->mnuInventoryToExcel_Click();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Click 'Yes' to list all parttypes or 'No' for >0 only. | kRV:",
                                          "Completed. See Excel. | "}));
    EXPECT_EQ(captionWhileAsked, "Volume, exporting inventory to Excel...");
    EXPECT_EQ(form->Caption(), "Volume");
    for (const QString& path : desktop.Opened())
        QFile::remove(path);
}

} // namespace
} // namespace korvane
