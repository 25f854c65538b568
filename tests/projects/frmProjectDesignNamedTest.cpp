// The project window keeps the parts it saves tied to the design its boxes name: choosing another
// application or another open document drops what was loaded for the previous design, and a save
// refuses a set that belongs to another design. The back end's rows are checked after each step.

#include "projects/frmProject.h"

#include "projects/DesignStoreFixture.h"
#include "projects/ProjectWindowFixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

using ProjectDesignNamed = ProjectWindowFixture;

// Every stored version: name, revision, design file, application and its number of part rows.
QStringList Versions()
{
    return Rows(QStringLiteral(
        "SELECT d.DesignProject_name || '|' || d.DesignVersion || '|' || d.DesignFilePath || '|' || d.ImportApp || '|' || "
        "(SELECT COUNT(*) FROM QX_MG_parts_table p WHERE p.DesignProjectID = d.ID) "
        "FROM QX_MG_design_table d ORDER BY d.ID"));
}

} // namespace

// Logic loaded and saved, then Layout chosen: the window showed the board while "Parts loaded" kept
// the schematic's count and Save stayed on; Save then stored the schematic's parts, file and
// application as project "pcb" and said "Project Saved".
TEST_F(ProjectDesignNamed, ChoosingAnotherApplicationDropsThePartsLoadedForThePreviousDesign)
{
    OpenBoard();
    OpenLayoutBoard();
    form->Option1_Click();
    form->cmdLoad_Click();
    form->cmdSaveToDB_Click();
    ASSERT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    const QStringList schematic{QStringLiteral("O'Neil filter|B'2|") + path(QStringLiteral("board.sch")) +
                                QStringLiteral("|Logic|2")};
    ASSERT_EQ(Versions(), schematic);

    form->Option2_Click();
    EXPECT_EQ(form->TxbFilename, QStringLiteral("pcb.asc"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("pcb"));
    EXPECT_EQ(form->txbPartCount, QStringLiteral("6"));
    EXPECT_EQ(form->txbPartCountL, QString());
    EXPECT_EQ(form->txbVariantCountL, QString());
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_TRUE(MgDesign().parts.isEmpty());

    // A save reaching the window anyway stores nothing.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts are loaded for \"") + path(QStringLiteral("pcb.asc")) +
                                    QStringLiteral("\". Please click 'Load Parts' and retry."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parts of another design?"));
    EXPECT_NE(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), schematic);

    // Load Parts, then Save: the board under its own name, file and application, and not under
    // the schematic's revision: the board has none, so Save asks for one.
    EXPECT_EQ(form->txbProjectRev, QString());
    form->cmdLoad_Click();
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("6"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No project revision defined."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), schematic + QStringList{QStringLiteral("pcb|1|") + path(QStringLiteral("pcb.asc")) +
                                                  QStringLiteral("|Layout|6")});
    EXPECT_EQ(boxes.Count(), 2);
}

// Refresh after PADS Layout opened another board kept the revision of the first one: Save stored
// the new board under it without a word. A revision typed for a board stays while the window
// names that board; typed before any design is named, it stays for the first one read.
TEST_F(ProjectDesignNamed, ARefreshOnAnotherBoardKeepsNoRevisionOfTheBoardBefore)
{
    form->txbProjectRev = QStringLiteral("A");
    OpenLayoutBoard();
    form->Option2_Click();
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("A"));
    form->txbProjectRev = QStringLiteral("C");
    form->cmdRefresh_Click();
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("C"));
    form->cmdLoad_Click();
    form->cmdSaveToDB_Click();
    const QStringList first{QStringLiteral("pcb|C|") + path(QStringLiteral("pcb.asc")) + QStringLiteral("|Layout|6")};
    ASSERT_EQ(Versions(), first);

    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-board.asc"), QStringLiteral("other.asc")));
    form->cmdRefresh_Click();
    EXPECT_EQ(form->TxbFilename, QStringLiteral("other.asc"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("other"));
    EXPECT_EQ(form->txbProjectRev, QString());
    form->cmdLoad_Click();
    ASSERT_TRUE(form->cmdSaveToDBEnabled);

    // Cancel stores nothing; OK stores the new board under "1".
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("No project revision defined. Click Ok to use \"1\"."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No revision?"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(Versions(), first);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No project revision defined."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), first + QStringList{QStringLiteral("other|1|") + path(QStringLiteral("other.asc")) +
                                              QStringLiteral("|Layout|6")});
    EXPECT_EQ(boxes.Count(), 2);
}

// The Variant Manager handed in a stored version to save and the window was hidden by its File
// menu: the report writer's "Save as Project" of another design then rewrote by the first one's
// stored flag ("Save as Project failed ... Report: False, True"), and the project browser's New
// Project showed the window without its application frame, holding the handed-in design.
TEST_F(ProjectDesignNamed, ADesignHandedInLeavesNothingForTheNextDesign)
{
    korvane::DesignSet& set = MgDesign();
    const auto handIn = [&] {
        ProjectHeaderRec header;
        header.ProjectName = QStringLiteral("Amp");
        header.Version = QStringLiteral("C");
        header.DesignName = QStringLiteral("amp.sch");
        header.FullFileName = QStringLiteral("/jobs/amp.sch");
        header.ImportApp = QStringLiteral("Logic");
        form->TakeDesignToSave(main, 41, header, {Part(QStringLiteral("U1"), QStringLiteral("OPA"), 1, 1)}, {}, true);
        form->mnuClose_Click();
    };
    handIn();
    ASSERT_TRUE(form->blnProjectFromDB);
    set.header.ProjectName = QStringLiteral("Filter");
    set.header.Version = QStringLiteral("2");
    set.header.DesignName = QStringLiteral("filter.sch");
    set.header.FullFileName = QStringLiteral("/jobs/filter.sch");
    form->Readmg();
    EXPECT_FALSE(form->blnProjectFromDB);
    EXPECT_EQ(form->lCID, 0);
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("Filter|2|/jobs/filter.sch|Logic|1")});

    handIn();
    form->ShowForNewProject();
    EXPECT_TRUE(form->fraAppVisible);
    EXPECT_FALSE(form->blnProjectFromDB);
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_FALSE(form->cmdLoadEnabled);
    EXPECT_EQ(form->TxbFilename, QString());
    EXPECT_EQ(form->txbProjectName, QString());
    EXPECT_EQ(form->txbProjectRev, QString());
    EXPECT_EQ(form->txbPartCountL, QString());
    EXPECT_TRUE(set.parts.isEmpty());

    // The open schematic then loads and saves as a new project of its own.
    OpenBoard();
    form->Option1_Click();
    form->cmdLoad_Click();
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions().last(), QStringLiteral("O'Neil filter|B'2|") + path(QStringLiteral("board.sch")) +
                                     QStringLiteral("|Logic|2"));
    EXPECT_EQ(boxes.Count(), 0);

    // A window showing its application frame is left as it is.
    form->ShowForNewProject();
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
}

// The File menu replaced the set and left the window as it was: a save then stored the schematic
// under the board's name. Now the window shows the design it loaded and stores it under its own
// name; a set of another design (here put in by hand) is still refused and dropped.
TEST_F(ProjectDesignNamed, ASetReadFromAnotherDesignIsRefusedAndDropped)
{
    OpenBoard();
    OpenLayoutBoard();
    form->Option2_Click();
    form->cmdLoad_Click();
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("6"));
    form->mnuLoadFromLogic_Click();
    EXPECT_TRUE(form->Option1);
    EXPECT_EQ(form->TxbFilename, QStringLiteral("board.sch")) << "the window names the schematic it loaded";
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    ASSERT_EQ(Versions().size(), 1);
    EXPECT_TRUE(Versions().first().contains(path(QStringLiteral("board.sch")))) << Versions().first().toStdString();

    form->Option2_Click();
    form->cmdLoad_Click();
    MgDesign().header.FullFileName = path(QStringLiteral("board.sch"));
    MgDesign().header.ImportApp = QStringLiteral("Logic");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The parts loaded come from \"") + path(QStringLiteral("board.sch")) +
                                    QStringLiteral("\", not from \"") + path(QStringLiteral("pcb.asc")) +
                                    QStringLiteral("\" named in this window. Please click 'Load Parts' and retry."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(Versions().size(), 1) << "nothing more stored";
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_EQ(form->txbPartCountL, QString());
    EXPECT_TRUE(MgDesign().parts.isEmpty());
    EXPECT_EQ(form->TxbFilename, QStringLiteral("pcb.asc")) << "the window still names the board";
}

// PADS opened another schematic after the boxes were read: Load Parts read it under the name typed
// for the first one.
TEST_F(ProjectDesignNamed, LoadPartsReadsTheBoxesAgainWhenPadsHasAnotherDesignOpen)
{
    OpenBoard(false);
    form->Option1_Click();
    form->txbProjectName = QStringLiteral("typed for board");
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/board.sch"), QStringLiteral("other.sch")));
    form->cmdLoad_Click();
    EXPECT_EQ(form->TxbFilename, QStringLiteral("other.sch"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("other"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("No project revision defined."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("other|1|") + path(QStringLiteral("other.sch")) +
                                      QStringLiteral("|Logic|2")});
}

// Refresh of the same document keeps what was loaded; a failed Logic read leaves no parts, and Save
// goes with them (it stored an empty part list over the version).
TEST_F(ProjectDesignNamed, TheSameDesignKeepsItsPartsAndAFailedReadDisablesSave)
{
    OpenBoard();
    form->Option1_Click();
    form->cmdLoad_Click();
    form->cmdRefresh_Click();
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);

    form->loadDesign = [](const QString&, korvane::DesignSet& set, bool&, QString&, bool&, bool, IProgress*) {
        set.parts.clear();
        CurrentRun().blnLogicParseProblem = true;
        return QString();
    };
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to load data from Logic using ascii."));
    form->cmdLoad_Click();
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("0"));
    EXPECT_TRUE(Versions().isEmpty());
}

// The report writer's "Save as Project" shows the set as it is: the window then names the set's
// design, so Save stores it under the name shown with its own file, and Load Parts reads the open
// document's boxes again before loading it.
TEST_F(ProjectDesignNamed, ReadmgNamesTheDesignTheSetHolds)
{
    OpenBoard();
    form->Option1_Click();
    form->cmdLoad_Click();
    korvane::DesignSet& set = MgDesign();
    set.header = ProjectHeaderRec();
    set.header.ProjectName = QStringLiteral("Amp");
    set.header.Version = QStringLiteral("C");
    set.header.DesignName = QStringLiteral("amp.sch");
    set.header.DesignPath = QStringLiteral("/jobs");
    set.header.FullFileName = QStringLiteral("/jobs/amp.sch");
    set.header.ImportApp = QStringLiteral("Logic");
    set.parts = {Part(QStringLiteral("U1"), QStringLiteral("OPA"), 1, 1), Part(QStringLiteral("U2"), QStringLiteral("OPA"), 2, 1),
                 Part(QStringLiteral("U3"), QStringLiteral("OPA"), 3, 1)};
    set.variants.clear();
    form->Readmg();
    EXPECT_EQ(form->TxbFilename, QStringLiteral("amp.sch"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("Amp"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("3"));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("Amp|C|/jobs/amp.sch|Logic|3")});

    form->cmdLoad_Click();
    EXPECT_EQ(form->TxbFilename, QStringLiteral("board.sch"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("O'Neil filter"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_EQ(boxes.Count(), 0);
}
