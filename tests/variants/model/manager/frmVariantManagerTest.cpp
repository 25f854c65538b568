// The Variant Manager's spine, grid handling, widths, commands and menus on the simulated PADS
// session: the loads from PADS Logic, PADS Layout and the back end, New, the variant list, the
// layout arithmetic in twips, the per-user settings, closing and the hand-over to the project
// window.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/DebugLog.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "projects/DesignStore.h"
#include "projects/frmProject.h"
#include "variants/model/VariantLibrary.h"
#include "support/ScriptedUiServices.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Each test opens the window through the fixture, drives the public handlers and then compares the
// form's fields, the simulated controls, the shared design and the stored settings. Message boxes
// are scripted before the call that raises them, so a handler runs to its end without a user. The
// helpers give two starting points: a small design set by hand, which a refused load must leave
// alone, and a simulated Logic document for a load that goes through. Settings and preferences
// that opening or activation reads have to be written before that step.
class VariantManagerTest : public VariantManagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the preferences are written through it. They
        // are then in place before a test opens the window or loads a design.
        VariantManagerFixture::SetUp();
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("Subst"));
        Pref("VarAttrFieldPrefix", QStringLiteral("VAR"));
    }
    // A design of the test shown in the window: R1 not installed in A:1, R2 substituted in B.
    void ShowOwnDesign()
    {
        // The three parts cover the cases the grid and its filters tell apart: an entry that is
        // not installed, an entry with a substitute, and no variant entry at all. R3 is therefore
        // the part that the filter tests expect to vanish.
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))}),
                          PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("B"), {}, QStringLiteral("X"))}),
                          PartWith(QStringLiteral("R3"), {})};
        design.vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1")), Variant(QStringLiteral("B"))};
        // The selection, the list lines and the count box are filled by hand because no load runs
        // here. The list lines stand in the same order as vmVariants, and a variant with an option
        // is written as name, colon, option, while one without it is the bare name.
        form->SelectedVariants = design.vmVariants;
        form->lsbAvs.Clear();
        form->lsbAvs.AddItem(QStringLiteral("A:1"));
        form->lsbAvs.AddItem(QStringLiteral("B"));
        form->txbCompcount = QStringLiteral("3");
        form->BuildVariantGrid(design.vmVariants, false);
    }
    // Checks that a load which was refused or broke off left both the data and the display alone.
    // The three grid columns are the RefDes column plus one for each of the two variants, A:1 and
    // B.
    void ExpectOwnDesignShown()
    {
        EXPECT_EQ(design.vmParts.size(), 3);
        EXPECT_EQ(form->lsbAvs.ListCount(), 2);
        EXPECT_EQ(form->vbG.Columns(), 3);
        EXPECT_EQ(form->txbCompcount, QStringLiteral("3"));
    }
    void OpenLoaderDesign()
    {
        // The two field names must be set before the load, since they tell it which fields of the
        // document hold the project and the revision. With them, the loader schematic gives KV-7
        // and C2 in the project boxes.
        Pref("ProjectNameField", QStringLiteral("Project"));
        Pref("RevField", QStringLiteral("Rev"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("ctrl.sch")));
    }
};

} // namespace

TEST_F(VariantManagerTest, LoadWithoutPadsOrComponentsChangesNothing)
{
    OpenWindow();
    ShowOwnDesign();
    // No PADS program has been opened yet, so both loads must end at their message. Checking the
    // design inside the loop shows that each refusal on its own leaves it alone, not just the last
    // one.
    const struct {
        const char* app;
        const char* text;
        const char* title;
    } cases[] = {
        {"Logic", "No Logic running. Please launch, load a job and retry.", "No Logic?"},
        {"Layout", "No Layout running. Please launch, load a job and retry.", "No Layout?"},
    };
    for (const auto& c : cases) {
        boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.text));
        form->CallLoadData(QString::fromLatin1(c.app));
        EXPECT_EQ(boxes.Last().title, QString::fromLatin1(c.title));
        ExpectOwnDesignShown();
    }
    // Now Logic runs but its schematic has no components, which is a later stop than the missing
    // program. The load has to find this out before it replaces the design shown.
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/empty.sch"), QStringLiteral("empty.sch")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral(
        "No components in the current Logic schematic. Please load the master schematic and retry."));
    form->CallLoadData(QStringLiteral("Logic"));
    ExpectOwnDesignShown();
}

TEST_F(VariantManagerTest, SeveralLogicWindowsAskFirst)
{
    OpenWindow();
    OpenLoaderDesign();
    // The second window title is what makes the session look like several Logic sessions. ASSERT
    // is used because without that window the question below would not come up and the rest would
    // prove nothing.
    ASSERT_TRUE(session.AddWindow(QStringLiteral("Untitled - PADS Logic")).ok);
    ShowOwnDesign();
    // Cancel at the first question ends the load before anything is replaced. The text must name
    // the other window and also the file of the document connected, so that the user can tell
    // which one would be read.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Multiple Logic sessions detected:\n"));
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Multiple sessions?"));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("Untitled - PADS Logic\n")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("\n\nCurrently connected to: ") + path(QStringLiteral("ctrl.sch"))));
    ExpectOwnDesignShown();

    // The design shown, which the load replaces, is given up at its question.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Multiple Logic sessions detected:"))
        .Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    // Boxes after the two scripted ones, such as the message on differing variant properties, get
    // a standing OK. The project name KV-7 then shows that answering No to the second question let
    // the load go on.
    boxes.AnswerAll(MsgAnswer::OK);
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_EQ(form->txbProj, QStringLiteral("KV-7"));
}

TEST_F(VariantManagerTest, LogicLoadShowsPartsVariantsGridAndThePropertyMessage)
{
    OpenWindow();
    // A design read earlier from the back end: the PADS load no longer counts as stored.
    form->lngCurProjID = 12;
    form->bDataFrDB = true;
    form->blnProjectFromDB = true;
    OpenLoaderDesign();
    boxes.AnswerAll(MsgAnswer::OK);
    // The watch is attached before the load starts, so that it can see movement that is over again
    // by the time CallLoadData returns.
    test::ProgressWatch bar(form->prg);
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the design loads and the grid is built";
    ASSERT_FALSE(design.vmParts.isEmpty());
    EXPECT_EQ(form->txbCompcount, QString::number(design.vmParts.size()));
    // The two variants of the schematic appear as list lines in this order, as the joined text,
    // and as grid columns after the RefDes column. Column 1 is thus the first variant, PROTO:A,
    // and two variants give three columns.
    EXPECT_EQ(form->lsbAvs.ListCount(), 2);
    EXPECT_EQ(form->lsbAvs.List(0), QStringLiteral("PROTO:A"));
    EXPECT_EQ(form->lsbAvs.List(1), QStringLiteral("LITE:A"));
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("PROTO:A, LITE:A"));
    EXPECT_EQ(form->vbG.Columns(), 3);
    EXPECT_EQ(form->vbG.ColumnHeader(1), QStringLiteral("PROTO:A"));
    EXPECT_TRUE(form->chkConnecToLogicEnabled);
    EXPECT_TRUE(form->chkCrossprobeToEnabled);
    EXPECT_TRUE(form->DGVisible);
    EXPECT_FALSE(CurrentRun().blnVariantsFromLayout);
    EXPECT_EQ(form->txbProj, QStringLiteral("KV-7"));
    EXPECT_EQ(form->txbRev, QStringLiteral("C2"));
    // tblVarAttrNms has no rows, PROTO has one property: the settings differ.
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.endsWith(
        QStringLiteral("\nPlease open 'Settings-Variant properties' and operate 'Apply names and visibility'.")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant Manager"));
    EXPECT_EQ(form->lngCurProjID, 12);
    EXPECT_TRUE(form->bDataFrDB);
    EXPECT_FALSE(form->blnProjectFromDB);
}

// A schematic with two parts and no variants is a valid load, unlike one without components. The
// part count is shown, but the grid is not built at all: it has 0 columns, not a lone RefDes
// column. No box may appear, so none is scripted.
TEST_F(VariantManagerTest, DesignWithoutVariantsShowsNothingAndAsksNothing)
{
    OpenWindow();
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/board.sch"), QStringLiteral("board.sch")));
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(form->lsbAvs.ListCount(), 0);
    EXPECT_EQ(form->txtSelectedAopt, QString());
    EXPECT_EQ(form->vbG.Columns(), 0);
    EXPECT_EQ(form->txbCompcount, QStringLiteral("2"));
}

TEST_F(VariantManagerTest, LayoutLoadCleansPartsAndLeavesTheLogicBoxes)
{
    OpenWindow();
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-board-variants.asc"), QStringLiteral("board.asc")));
    boxes.AnswerAll(MsgAnswer::OK);
    form->CallLoadData(QStringLiteral("Layout"));
    // The source flag and the two Logic boxes go together: after a load from Layout, connecting
    // and cross-probing to Logic are disabled, while the load from Logic enables both.
    EXPECT_TRUE(CurrentRun().blnVariantsFromLayout);
    EXPECT_FALSE(form->chkConnecToLogicEnabled);
    EXPECT_FALSE(form->chkCrossprobeToEnabled);
    ASSERT_FALSE(design.vmParts.isEmpty());
    // An entry that is installed and has no substitute says nothing that differs from the base
    // design, so the load is expected to leave none behind. The loop runs to VariantCount, the
    // number of entries the record declares as used.
    for (const DesignPartRec& p : design.vmParts)
        for (qsizetype i = 0; i < p.VariantCount; ++i)
            EXPECT_TRUE(!p.Variants.at(i).Installed || p.Variants.at(i).HasSubstitute) << p.RefDes.toStdString();
    EXPECT_FALSE(design.vmVariants.isEmpty());
    // The number of columns is derived from the loaded design, so the check holds for whatever
    // variants the board file carries: one for each variant plus the RefDes column.
    EXPECT_EQ(form->vbG.Columns(), design.vmVariants.size() + 1);
}

TEST_F(VariantManagerTest, LoadDataFrDBShowsAStoredVersion)
{
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("2");
    header.DesignName = QStringLiteral("ctrl.sch");
    header.FullFileName = QStringLiteral("/designs/ctrl.sch");
    header.DesignPath = QStringLiteral("/designs/");
    qint32 id = 0;
    bool exists = false;
    // The header is saved first because this call hands back the id under which the parts and
    // variants are then stored. Both saves use ASSERT, as the load below has nothing to read
    // without them.
    ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists));
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))}),
                                  PartWith(QStringLiteral("R2"), {})};
    QList<VariantRec> variants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    variants[0].Order = 1;
    ASSERT_TRUE(SaveDesignPartsAndVariants(parts, variants, id));

    OpenWindow();
    // These two values are set to something the load could overwrite. LoadDataFrDB must leave
    // them: it fills the design, the count and the original file name, but neither the project box
    // nor the flag for variants from Layout.
    CurrentRun().blnVariantsFromLayout = true;
    form->txbProj = QStringLiteral("kept");
    form->LoadDataFrDB(id);
    EXPECT_EQ(form->lngCurProjID, id);
    EXPECT_TRUE(form->bDataFrDB);
    EXPECT_TRUE(form->VariantsFound);
    EXPECT_EQ(form->txbCompcount, QStringLiteral("2"));
    EXPECT_EQ(form->txbOrigFilenm, QStringLiteral("/designs/ctrl.sch"));
    EXPECT_EQ(form->txbProj, QStringLiteral("kept"));
    // LoadDataFrDB sets lngCurProjID but leaves pID at 0. OpenStoredVersion below sets pID to the
    // same id as well, so the two fields do not always agree after a stored version has been read.
    EXPECT_EQ(form->pID, 0);
    EXPECT_TRUE(CurrentRun().blnVariantsFromLayout);
    // Row 0 is R1 and column 1 is variant A:1, the first after the RefDes column. R1 is not
    // installed there, which the grid shows as NI.
    EXPECT_EQ(form->vbG.CellText(0, 1), QStringLiteral("NI"));

    // The project browser's way in sets the stored flag, the id and the boxes.
    form->OpenStoredVersion(id, QStringLiteral("KV-7"), QStringLiteral("2"));
    EXPECT_TRUE(form->blnProjectFromDB);
    EXPECT_EQ(form->pID, id);
    EXPECT_EQ(form->txbRev, QStringLiteral("2"));
}

TEST_F(VariantManagerTest, AStoredVersionThatCannotBeReadEndsTheLoadAndKeepsTheDesign)
{
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("2");
    qint32 id = 0;
    bool exists = false;
    ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists));
    // The stored part is named R9 and the design shown begins with R1, so the check on the first
    // RefDes tells a design that was kept from one that was replaced or half read.
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))})};
    QList<VariantRec> variants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    ASSERT_TRUE(SaveDesignPartsAndVariants(parts, variants, id));

    OpenWindow();
    ShowOwnDesign();
    form->lngCurProjID = 4;
    // The variant values cannot be read any more.
    ASSERT_TRUE(be.Exec(QStringLiteral("DROP TABLE tblVarAttrs")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in loading data from project"));
    form->LoadDataFrDB(id);
    EXPECT_EQ(boxes.Count(), 1);
    ExpectOwnDesignShown();
    EXPECT_EQ(design.vmParts.first().RefDes, QStringLiteral("R1"));
    EXPECT_EQ(form->lngCurProjID, 4);
    EXPECT_FALSE(form->bDataFrDB);
}

TEST_F(VariantManagerTest, TheLastLoadSourceFollowsEachLoad)
{
    OpenWindow();
    EXPECT_EQ(form->LastLoadSource, QString());

    // PADS Logic: "Logic" with the document's file.
    OpenLoaderDesign();
    // This standing answer serves the whole test, including any boxes raised by the later loads
    // from Layout and by New, for which nothing else is scripted.
    boxes.AnswerAll(MsgAnswer::OK);
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_EQ(form->LastLoadSource, QStringLiteral("Logic"));
    EXPECT_EQ(form->LoadedDesignFile, path(QStringLiteral("ctrl.sch")));
    EXPECT_EQ(form->LoadSource(), QStringLiteral("Logic"));
    EXPECT_EQ(form->LoadedFile(), form->LoadedDesignFile);

    // A stored version: "Database"; the Logic load's flag and file stay as they were.
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("3");
    // The stored file name differs from the path of the copied schematic. If the database load
    // wrote it into LoadedDesignFile, the comparison with ctrl.sch below would fail.
    header.FullFileName = QStringLiteral("/designs/ctrl.sch");
    qint32 id = 0;
    bool exists = false;
    ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists));
    QList<DesignPartRec> parts{PartWith(QStringLiteral("R1"), {})};
    QList<VariantRec> variants;
    ASSERT_TRUE(SaveDesignPartsAndVariants(parts, variants, id));
    form->LoadDataFrDB(id);
    EXPECT_EQ(form->LastLoadSource, QStringLiteral("Database"));
    EXPECT_TRUE(form->LoadedFromPads);
    EXPECT_EQ(form->LoadedDesignFile, path(QStringLiteral("ctrl.sch")));

    // PADS Layout: "Layout".
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-board-variants.asc"), QStringLiteral("board.asc")));
    form->CallLoadData(QStringLiteral("Layout"));
    EXPECT_EQ(form->LastLoadSource, QStringLiteral("Layout"));

    // A load that stops before reading (no Logic running) keeps the source; New clears it.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    form->CallLoadData(QStringLiteral("Logic"));
    EXPECT_EQ(form->LastLoadSource, QStringLiteral("Layout"));
    form->mnuNew_Click();
    EXPECT_EQ(form->LastLoadSource, QString());
}

TEST_F(VariantManagerTest, NewEmptiesTheDesignAndLeavesTheCountEmpty)
{
    OpenWindow();
    ShowOwnDesign();
    form->blnProjectFromDB = true;
    form->lngCurProjID = 4;
    // No gives up the design shown and lets New go on, the same meaning the answer has in the load
    // from Logic.
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    form->mnuNew_Click();
    EXPECT_TRUE(design.vmParts.isEmpty());
    EXPECT_TRUE(design.vmVariants.isEmpty());
    EXPECT_EQ(form->lsbAvs.ListCount(), 0);
    EXPECT_EQ(form->vbG.Columns(), 0);
    // The count box becomes empty, not 0, so a fresh window can be told from a design without
    // parts. The id 4 outlives New; only the flag that marks the design as stored is cleared.
    EXPECT_EQ(form->txbCompcount, QString());
    EXPECT_FALSE(form->blnProjectFromDB);
    EXPECT_EQ(form->lngCurProjID, 4);
    // The kept selection over no parts: the header and no part rows.
    form->chkShowVariantsOnly_Click();
    EXPECT_EQ(form->vbG.Columns(), 3);
    EXPECT_EQ(form->vbG.Rows(), 1);
}

TEST_F(VariantManagerTest, SelectingVariantLinesShowsTheirColumns)
{
    OpenWindow();
    ShowOwnDesign();
    // C is put in front so that the selected lines are not the first ones. Columns taken by mere
    // position from the start would then show C and A:1, where A:1 and B are expected.
    design.vmVariants.prepend(Variant(QStringLiteral("C")));
    form->lsbAvs.Clear();
    for (const char* line : {"C", "A:1", "B"})
        form->lsbAvs.AddItem(QString::fromLatin1(line));
    form->lsbAvs.SetSelected(1, true);
    form->lsbAvs.SetSelected(2, true);
    form->lsbAvs_Click();
    EXPECT_EQ(form->vbG.Columns(), 3);
    EXPECT_EQ(form->vbG.ColumnHeader(1), QStringLiteral("A:1"));
    EXPECT_EQ(form->vbG.ColumnHeader(2), QStringLiteral("B"));
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("A:1, B"));
    EXPECT_TRUE(form->chkConnecToLogicEnabled);
    EXPECT_TRUE(form->chkCrossprobeToEnabled);

    // With no line selected the two Logic boxes are disabled, but the grid and the text keep the
    // last selection. An empty selection therefore does not blank the display.
    form->lsbAvs.SetSelected(1, false);
    form->lsbAvs.SetSelected(2, false);
    form->lsbAvs_Click();
    EXPECT_FALSE(form->chkConnecToLogicEnabled);
    EXPECT_FALSE(form->chkCrossprobeToEnabled);
    EXPECT_EQ(form->vbG.Columns(), 3);
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("A:1, B"));
}

TEST_F(VariantManagerTest, FiltersRebuildAndTheHideOptionIsKept)
{
    OpenWindow();
    ShowOwnDesign();
    // R3 is the only part marked, so hiding such parts leaves R1 and R2. R3 also has no variant
    // entry, so showing only parts with variants on top of this removes nothing more and the row
    // count stays at 3.
    design.vmParts[2].NeverInstall = true;
    form->chkHideNE = true;
    form->chkHideNE_Click();
    EXPECT_TRUE(GetRegBool(QStringLiteral("HideNonElectrical")));
    EXPECT_EQ(form->vbG.Rows(), 3); // R1, R2 and the empty row
    form->chkShowVariantsOnly = true;
    form->chkShowVariantsOnly_Click();
    EXPECT_EQ(form->vbG.Rows(), 3);
    // The caption follows the split attribute at each activation.
    Pref("AttrNmForSMDdata", QString());
    form->Form_Activate();
    EXPECT_EQ(form->chkHideNECaption, QStringLiteral("Hide Non-Eco parts"));
    Pref("AttrNmForSMDdata", QStringLiteral("SMD"));
    form->Form_Activate();
    EXPECT_EQ(form->chkHideNECaption, QStringLiteral("Hide 'Never install' parts"));
}

TEST_F(VariantManagerTest, ResizeKeepsTheMinimumAndStacksTheLegend)
{
    OpenWindow();
    // Both sizes lie under the minimum, so the window is raised to 11100 by 5000. The raised
    // numbers are the ones stored, not those asked for.
    form->SetWindowSize(10000, 4000);
    EXPECT_EQ(form->layout.W, 11100);
    EXPECT_EQ(form->layout.H, 5000);
    EXPECT_EQ(GetVariantMgW(), 11100);
    EXPECT_EQ(GetVariantMgH(), 5000);

    const TwipsRect list = form->layout.Ctl(QStringLiteral("lsbAvs"));
    const TwipsRect legend = form->layout.Ctl(QStringLiteral("boxColor1"));
    // Asking for exactly the minimum must give the same list and legend as the size that was
    // raised to it.
    form->SetWindowSize(11100, 5000);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).height, 1200);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("lsbAvs")).height, list.height);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("boxColor1")).top, legend.top);

    // With 1000 more in height the four legend boxes are stacked from 4000 in steps of 250, and
    // the variant list above them gets a height of 1000.
    form->SetWindowSize(11100, 6000);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("boxColor1")).top, 4000);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("boxColor2")).top, 4250);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("boxColor3")).top, 4500);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("boxColor4")).top, 4750);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("lsbAvs")).height, 1000);

    // The grid takes up a change of the width; the candidate list keeps its own.
    const int dgWidth = form->layout.Ctl(QStringLiteral("DG")).width;
    form->SetWindowSize(14000, 6000);
    const TwipsRect grid = form->layout.Ctl(QStringLiteral("vbG"));
    // The width is what remains between the fixed parts: a margin of 250 at the right, the
    // candidate list, and a gap of 150 between list and grid. The list starts after that gap, so
    // the two together always fill the window up to the margin.
    EXPECT_EQ(grid.width, 14000 - 250 - dgWidth - 150 - grid.left);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).left, grid.left + grid.width + 150);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).width, dgWidth);
    EXPECT_EQ(GetVbGRatio(), grid.width);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("cmdSplitRight")).left, 14000 - 250 - 200);

    // The commands at the bottom right keep their distance from the bottom edge, under the grid
    // and the candidate list however tall the window is.
    for (const int height : {9105, 14000}) {
        SCOPED_TRACE(height);
        form->SetWindowSize(14000, height);
        const TwipsRect frame = form->layout.Ctl(QStringLiteral("fraCands"));
        EXPECT_EQ(frame.top, height - (9105 - 6850));
        EXPECT_EQ(form->layout.Ctl(QStringLiteral("prg")).top, height - (9105 - 8925));
        const TwipsRect bar = form->layout.Ctl(QStringLiteral("Adodc1"));
        EXPECT_LE(bar.top + bar.height, frame.top);
        const TwipsRect g = form->layout.Ctl(QStringLiteral("vbG"));
        EXPECT_LE(g.top + g.height, frame.top);
    }
}

TEST_F(VariantManagerTest, TheControlsUnderTheVariantListFollowItsBottomEdge)
{
    OpenWindow();
    for (const int height : {9105, 12000, 7000}) {
        SCOPED_TRACE(height);
        form->SetWindowSize(11415, height);
        const TwipsRect list = form->layout.Ctl(QStringLiteral("lsbAvs"));
        // Carries the lower edge of the control checked last. The names are listed from top to
        // bottom, so each control only needs comparing with the one before it, and the final value
        // is the lowest edge, which must still lie inside the window.
        int above = list.top + list.height;
        for (const char* name : {"cmdNewVar", "lblSelected", "txtSelectedAopt", "chkConnecToLogic", "chkCrossprobeTo",
                                 "cmdToExcel", "cmdNotInstalled"}) {
            const TwipsRect r = form->layout.Ctl(QLatin1String(name));
            EXPECT_GE(r.top, above) << name << " stays clear of what stands above it";
            above = r.top + r.height;
        }
        EXPECT_LE(above, height) << "inside the window";
        const TwipsRect dg = form->layout.Ctl(QStringLiteral("DG"));
        EXPECT_GE(form->layout.Ctl(QStringLiteral("Adodc1")).top, dg.top + dg.height);
    }
}

TEST_F(VariantManagerTest, ResetAndBoundaryMoves)
{
    OpenWindow();
    // The fields are set directly to give round numbers. Grid and list share 11100 - 2100 - 150 -
    // 250 = 8600, of which the reset gives 6020 (70 percent) to the grid and 2580 to the list. The
    // list starts at 2100 + 6020 + 150 = 8270.
    form->layout.W = 11100;
    form->layout.Ctl(QStringLiteral("vbG")).left = 2100;
    form->SubstAttrIsColumn = true;
    // Any width other than 50 will do here; it shows that the reset also puts the variant columns
    // back to 50.
    form->VariantColumnWidth = 121;
    form->ResetGridWidths();
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).width, 6020);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).width, 2580);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).left, 8270);
    EXPECT_EQ(form->layout.dgCol1, 990);
    EXPECT_EQ(form->layout.dgCol2, 990);
    EXPECT_EQ(form->VariantColumnWidth, 50);
    EXPECT_EQ(GetVariantvBGWidth(), 6020);
    EXPECT_EQ(form->SavedGridWidth, 6020);

    // Equal columns (r = 1): the first gets half the new width less 200.
    form->cmdVleft_MouseDown(Qt::NoModifier);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).width, 5770);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).width, 2830);
    EXPECT_EQ(form->layout.dgCol1, 2830 / 2 - 200);
    EXPECT_EQ(GetCandidateDGWidth(), 2830);
    // The buttons over the list move with it, off the grid and its scroll bar.
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("cmdVleft")).left, 2100 + 5770 + 150);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("Adodc1")).left, 2100 + 5770 + 150);
    // Shift alone moves 1000; Shift with Ctrl 250.
    form->cmdVRight_MouseDown(Qt::ShiftModifier);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).width, 6770);
    form->cmdVRight_MouseDown(Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).width, 7020);
    // A ratio of 3 or more never leaves a column below 0.
    form->layout.dgCol1 = 900;
    form->layout.dgCol2 = 100;
    form->cmdVleft_MouseDown(Qt::NoModifier);
    EXPECT_GE(form->layout.dgCol1, 0);
    EXPECT_GE(form->layout.dgCol2, 0);
    EXPECT_LE(form->layout.dgCol1, form->layout.Ctl(QStringLiteral("DG")).width - 200);

    // A move that would take the list or the grid below its least width is refused.
    for (int i = 0; i < 40; ++i)
        form->cmdVRight_MouseDown(Qt::NoModifier);
    EXPECT_GE(form->layout.Ctl(QStringLiteral("DG")).width, VariantManagerLayout::kMinListWidth);
    EXPECT_LT(form->layout.Ctl(QStringLiteral("DG")).width, VariantManagerLayout::kMinListWidth + 250);
    for (int i = 0; i < 40; ++i)
        form->cmdVleft_MouseDown(Qt::NoModifier);
    EXPECT_GE(form->layout.Ctl(QStringLiteral("vbG")).width, VariantManagerLayout::kMinGridWidth);
    EXPECT_LT(form->layout.Ctl(QStringLiteral("vbG")).width, VariantManagerLayout::kMinGridWidth + 250);
    const TwipsRect grid = form->layout.Ctl(QStringLiteral("vbG"));
    const TwipsRect dg = form->layout.Ctl(QStringLiteral("DG"));
    // After all the moves the right edge of the list must still be at 10850, so no step has let
    // the sum of the widths drift.
    EXPECT_EQ(dg.left + dg.width, 11100 - 250);
    EXPECT_GE(form->layout.Ctl(QStringLiteral("cmdVleft")).left, grid.left + grid.width);
}

// Each opening laid the window out anew from settings that the opening before had rewritten
// with other numbers: the grid and the candidate list changed widths from one opening to the
// next, and the "<" ">" buttons stayed where the list began before, on the grid's scroll bar.
TEST_F(VariantManagerTest, EveryOpeningLaysTheWindowOutAsItWasClosed)
{
    // Closes the window and opens a new one on the same settings, then returns the position of
    // every control in the layout. The capture is by reference so that the fixture's form pointer
    // is replaced too; the checks after a call look at the new window.
    const auto reopen = [&] {
        registry.Unload(form);
        form = new frmVariantManager(AppServices(), design);
        registry.Load(form);
        OpenWindow();
        form->Form_Activate();
        return form->layout.Controls();
    };
    OpenWindow();
    form->Form_Activate();
    const auto first = form->layout.Controls();
    // The second reopening matters as much as the first: it starts from the settings the first one
    // left, so a change that adds up from one opening to the next shows here.
    EXPECT_EQ(reopen(), first);
    EXPECT_EQ(reopen(), first);

    // Moved and resized by the user: each later opening shows it so.
    form->cmdVleft_MouseDown(Qt::ShiftModifier);
    form->SetWindowSize(13000, 10000);
    // The activation comes before the layout is taken because reopen also ends with one. Both
    // layouts are then read at the same stage and can be compared.
    form->Form_Activate();
    const auto moved = form->layout.Controls();
    // Makes sure that the move and the new size did change the layout. Otherwise the next two
    // comparisons would hold even if nothing had been stored.
    EXPECT_NE(moved, first);
    EXPECT_EQ(reopen(), moved);
    EXPECT_EQ(reopen(), moved);
    const TwipsRect grid = form->layout.Ctl(QStringLiteral("vbG"));
    for (const char* name : {"cmdVleft", "cmdVRight", "DG", "Adodc1", "txbBasePtype", "txtSelectedPart"})
        EXPECT_GE(form->layout.Ctl(QLatin1String(name)).left, grid.left + grid.width) << name;
}

TEST_F(VariantManagerTest, SplitButtonsActInTwoColumnModeOnly)
{
    OpenWindow();
    form->SubstAttrIsColumn = false;
    // With one column there is nothing to split, so the button leaves 2000 as it is. Moving the
    // boundary does still resize the column, to the full width of the list.
    form->layout.Ctl(QStringLiteral("DG")).width = 2000;
    form->layout.dgCol1 = 2000;
    form->cmdSplitLeft_Click();
    EXPECT_EQ(form->layout.dgCol1, 2000);
    form->cmdVleft_MouseDown(Qt::NoModifier);
    EXPECT_EQ(form->layout.dgCol1, form->layout.Ctl(QStringLiteral("DG")).width); // the single column takes the whole new width

    form->SubstAttrIsColumn = true;
    form->layout.Ctl(QStringLiteral("DG")).width = 2000;
    form->layout.dgCol1 = 900;
    form->layout.dgCol2 = 900;
    // Each click shifts the split by 100, and the second column is worked out as the rest of the
    // list width: 900 becomes 800, and the other column 2000 - 800 = 1200, whatever it held
    // before.
    form->cmdSplitLeft_Click();
    EXPECT_EQ(form->layout.dgCol1, 800);
    EXPECT_EQ(form->layout.dgCol2, 1200);
    EXPECT_EQ(GetCandsLeftW(), 800);
    form->cmdSplitRight_Click();
    EXPECT_EQ(form->layout.dgCol1, 900);
    EXPECT_EQ(form->layout.dgCol2, 1100);
    form->layout.dgCol1 = 1650; // 1750 is not below 2000 - 300
    form->cmdSplitRight_Click();
    EXPECT_EQ(form->layout.dgCol1, 1650);
}

TEST_F(VariantManagerTest, VariantColumnWidthButtons)
{
    OpenWindow();
    ShowOwnDesign();
    // A width of 20 is the least the narrower button leaves, while the wider one adds 10. Only the
    // variant columns follow the box; column 0, the RefDes column, stays at 50.
    form->txbW = QStringLiteral("20");
    form->cmdColNarrower_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("20"));
    form->cmdColWider_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("30"));
    EXPECT_EQ(form->vbG.ColumnWidth(0), 50);
    EXPECT_EQ(form->vbG.ColumnWidth(1), 30);
    EXPECT_EQ(form->vbG.ColumnWidth(2), 30);
    EXPECT_EQ(GetRegSetting(QStringLiteral("vBGColW")), QStringLiteral("30"));
    // Text that is not a number counts as 0 for the buttons: narrower does nothing and leaves the
    // text, wider writes 0 + 10 = 10.
    form->txbW = QStringLiteral("wide");
    form->cmdColNarrower_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("wide"));
    form->cmdColWider_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("10"));
    // The RefDes column keeps a width set by the user over a rebuild.
    form->vbG.TakeColumnWidth(0, 120);
    form->BuildVariantGrid(design.vmVariants, false);
    EXPECT_EQ(form->vbG.ColumnWidth(0), 120);
}

// With nothing stored, the variant columns get 50. This differs from the case where a grid width
// is stored but no column width, which gives 80.
TEST_F(VariantManagerTest, FirstOpeningWithoutSettingsGivesColumnsOf50)
{
    OpenWindow();
    EXPECT_EQ(form->VariantColumnWidth, 50);
    EXPECT_EQ(form->txbW, QStringLiteral("50"));
    EXPECT_EQ(form->strCaption, QStringLiteral("Variant Manager ") + ProgramVersion());
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(UserState::strCurUser.isEmpty());
}

TEST_F(VariantManagerTest, SettingsWrittenAreAppliedAtTheNextOpening)
{
    // Everything is written before OpenWindow, since these values are read while the window opens
    // and is activated. Each one differs from what a first opening shows, so a value that is not
    // applied is noticed.
    SetVariantvBGWidth(5000);
    SetVbGRatio(5000);
    SetVariantMgW(12000);
    SetVariantMgH(7000);
    SaveRegBool(QStringLiteral("VMCrossProbe"), true);
    SetShowCandParts(true);
    SetCreateTable(true);
    SetUpdVisibility(true);
    SaveRegBool(QStringLiteral("HideNonElectrical"), true);
    SaveRegSetting(QStringLiteral("vBGColW"), QStringLiteral("66"));
    OpenWindow();
    EXPECT_EQ(form->layout.W, 12000);
    EXPECT_EQ(form->layout.H, 7000);
    // The activation gives the grid its kept width and the candidate list the rest.
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("vbG")).width, 5000);
    // The list gets what the kept grid width leaves: 12000 - 2100 - 5000 - 150 - 250 = 4500.
    EXPECT_EQ(form->layout.Ctl(QStringLiteral("DG")).width, 12000 - 2100 - 5000 - 150 - 250);
    EXPECT_EQ(form->VariantColumnWidth, 66);
    EXPECT_TRUE(form->chkCrossprobeTo);
    EXPECT_TRUE(form->optMatchingDecal);
    EXPECT_FALSE(form->optAllParts);
    EXPECT_TRUE(form->chkCreatetable);
    // The command for creating Logic variants is the reverse of the create-table box, both when
    // the setting is read here and when the box is clicked.
    EXPECT_FALSE(form->cmdCreateLogicVariantEnabled);
    EXPECT_TRUE(form->chkUpdVisibility);
    EXPECT_TRUE(form->chkHideNE);
    EXPECT_TRUE(form->HideNeverInstall);
}

TEST_F(VariantManagerTest, SmallSettingsAreNotAppliedAndAMissingColumnWidthReads80)
{
    // The stored grid width makes this differ from a first opening, so the missing column width
    // reads as 80. The window width of 2000 is too small to be used, and the window keeps its own
    // 11415.
    SetVariantvBGWidth(5000);
    SetVbGRatio(1000);
    SetVariantMgW(2000);
    OpenWindow();
    EXPECT_EQ(form->layout.W, 11415);
    EXPECT_EQ(form->VariantColumnWidth, 80);
}

TEST_F(VariantManagerTest, CheckBoxHandlersWriteTheirSettings)
{
    OpenWindow();
    // The handlers take the state from the field, so the field is set first and the handler is
    // called after it, as a click would do. The box is switched both ways because the command's
    // enabled state has to follow in both directions.
    form->chkCreatetable = true;
    form->chkCreatetable_Click();
    EXPECT_TRUE(GetCreateTable());
    EXPECT_FALSE(form->cmdCreateLogicVariantEnabled);
    form->chkCreatetable = false;
    form->chkCreatetable_Click();
    EXPECT_FALSE(GetCreateTable());
    EXPECT_TRUE(form->cmdCreateLogicVariantEnabled);
    form->chkUpdVisibility = true;
    form->chkUpdVisibility_Click();
    EXPECT_TRUE(GetUpdVisibility());
    form->chkCrossprobeTo = true;
    form->chkCrossprobeTo_Click();
    EXPECT_TRUE(GetRegBool(QStringLiteral("VMCrossProbe")));
    form->optMatchingDecal_Click();
    EXPECT_TRUE(GetShowCandParts());
}

TEST_F(VariantManagerTest, ActivationSetsTheDebugLogAndTheMergeBox)
{
    // Both settings are made before the window opens, because the activation reads them: one turns
    // on the debug log and its path, the other makes the box for merging visible.
    SetDebugMode(true);
    ASSERT_TRUE(SetPrefBool(QStringLiteral("AutoCreateSMDvar"), true));
    OpenWindow();
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_TRUE(CurrentRun().strDebugLogPath.endsWith(QStringLiteral("krvVMdebugLog.txt")));
    EXPECT_TRUE(form->chkNewVisible);
}

TEST_F(VariantManagerTest, CloseShowsTheMainWindowAndUnloads)
{
    OpenWindow();
    // The main window is hidden first, so that finding it visible afterwards can only come from
    // the close.
    main->Hide();
    form->mnuClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnSkip);
    EXPECT_FALSE(form->IsLoaded());
}

TEST_F(VariantManagerTest, UnloadShowsTheOpenerOrEndsACommandLineRun)
{
    OpenWindow();
    main->Hide();
    // With an opener recorded in frmCaller, unloading the window through the registry brings that
    // opener back, without going through the Close menu.
    form->frmCaller = main;
    registry.Unload(form);
    EXPECT_TRUE(main->Visible());

    form = new frmVariantManager(AppServices(), design);
    registry.Load(form);
    OpenWindow();
    // In a command line run there is no window to return to, so unloading the manager has to
    // unload the remaining forms and end the run. The flag belongs to the shared run state and is
    // put back after the checks.
    CurrentRun().blnCmdLineRun = true;
    registry.Unload(form);
    EXPECT_TRUE(registry.Forms().isEmpty());
    EXPECT_TRUE(registry.RunEnded());
    CurrentRun().blnCmdLineRun = false;
}

TEST_F(VariantManagerTest, ExitRunsTheMainWindowsExit)
{
    OpenWindow();
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 1);
}

TEST_F(VariantManagerTest, SaveHandsCopiesToTheProjectWindow)
{
    // The project window is opened by name through this hook, so the test supplies one that builds
    // and loads a real frmProject. The opener it replaces is kept and put back at the end.
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmProject"), [] {
        auto* project = new frmProject(AppServices());
        Windows().Load(project);
        project->Form_Load();
        return static_cast<Form*>(project);
    });
    OpenWindow();
    ShowOwnDesign();
    design.vmHeader.ProjectName = QStringLiteral("KV-7");
    design.vmHeader.Version = QStringLiteral("3");
    form->lngCurProjID = 9;
    form->blnProjectFromDB = true;
    form->mnuSave_Click();
    auto* project = dynamic_cast<frmProject*>(registry.Find(QStringLiteral("frmProject")));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->Visible());
    // The manager's id and stored flag go over along with the design. Opened this way the project
    // window is there for saving: loading is disabled and saving is enabled.
    EXPECT_EQ(project->lCID, 9);
    EXPECT_TRUE(project->blnProjectFromDB);
    EXPECT_FALSE(project->fraAppVisible);
    EXPECT_FALSE(project->cmdLoadEnabled);
    EXPECT_TRUE(project->cmdSaveToDBEnabled);
    EXPECT_EQ(project->txbProjectName, QStringLiteral("KV-7"));
    EXPECT_EQ(project->txbProjectRev, QStringLiteral("3"));
    EXPECT_EQ(project->txbPartCountL, QStringLiteral("3"));
    EXPECT_EQ(project->txbVariantCountL, QStringLiteral("2"));
    // A later edit here does not change the project window's set.
    design.vmParts[0].Variants[0].Installed = true;
    design.vmVariants.clear();
    EXPECT_FALSE(MgDesign().parts.at(0).Variants.at(0).Installed);
    EXPECT_EQ(MgDesign().variants.size(), 2);

    // Save As hands the design over again to the same project window, now with the emptied variant
    // list. The count 0 shows that the set is taken afresh at each command.
    form->mnuSaveAs_Click();
    EXPECT_EQ(project->txbVariantCountL, QStringLiteral("0"));
    EXPECT_TRUE(MgDesign().variants.isEmpty());
    SetWindowOpener(QStringLiteral("frmProject"), previous);
}

TEST_F(VariantManagerTest, MenusOpenOtherWindowsByNameAndDoNothingWithoutThem)
{
    OpenWindow();
    // No opener is registered for these names, so the clicks must neither fail nor hide the
    // manager, which would leave the user without a window.
    form->mnuProjectManager_Click();
    form->mnuReportWriter_Click();
    form->mnuVariantSettings_Click();
    form->mnuGeneralSettings_Click();
    EXPECT_TRUE(form->Visible());

    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmReportWriter"), [] {
        auto* writer = new Form(QStringLiteral("frmReportWriter"));
        Windows().Load(writer);
        return writer;
    });
    form->mnuReportWriter_Click();
    Form* writer = registry.Find(QStringLiteral("frmReportWriter"));
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->Visible());
    // The manager records itself as the caller before it hides. That link is what lets the opened
    // window bring it back, just as the manager's own unload shows its caller.
    EXPECT_EQ(writer->frmCaller.data(), form);
    EXPECT_FALSE(form->Visible());
    SetWindowOpener(QStringLiteral("frmReportWriter"), previous);
}

TEST_F(VariantManagerTest, TheOutputCommandsRunWhenHandedIn)
{
    // Stands in for the real output commands and only notes what it is called with. It compares
    // addresses, so a 1 in the notes means that the host passed on the very design and progress
    // bar of the window, not a copy.
    struct Commands : IVariantOutputCommands {
        LoadedDesign* design = nullptr;
        IProgress* progress = nullptr;
        QStringList runs;
        void SaveToLayout(IVariantManagerHost& m) override { runs << QStringLiteral("layout ") + m.SelectedVariantsText(); }
        void CreateLogicVariants(IVariantManagerHost& m) override
        {
            runs << QStringLiteral("logic %1").arg(&m.Design() == design);
        }
        void RestoreAttrVisibility(IVariantManagerHost& m) override
        {
            runs << QStringLiteral("restore %1").arg(m.Progress() == progress);
        }
        void SaveToLogic(IVariantManagerHost& m) override { runs << QStringLiteral("save to logic %1").arg(&m.Design() == design); }
    } commands;
    commands.design = &design;
    commands.progress = &form->prg;
    OpenWindow();
    form->cmdSaveToLayout_Click(); // none handed in: nothing
    EXPECT_FALSE(form->HasOutputCommands());
    form->outputCommands = &commands;
    // The host's SelectedVariantsText is expected to return this box, which is how A:1 gets into
    // the note for the layout command.
    form->txtSelectedAopt = QStringLiteral("A:1");
    form->cmdSaveToLogic_Click();
    form->cmdSaveToLayout_Click();
    form->cmdCreateLogicVariant_Click();
    form->mnuRestoreVisibility_Click();
    // The notes must stand in the order of the clicks, one for each. The earlier click without any
    // commands handed in has left nothing here.
    EXPECT_EQ(commands.runs, QStringList({QStringLiteral("save to logic 1"), QStringLiteral("layout A:1"),
                                          QStringLiteral("logic 1"), QStringLiteral("restore 1")}));
    form->SetCaption(QStringLiteral("Component check..."));
    EXPECT_EQ(form->Caption(), QStringLiteral("Component check..."));
}
