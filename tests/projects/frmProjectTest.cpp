// The project window: activation, reading the open design of PADS Logic and PADS Layout, Load
// Parts with the design loader (real, and scripted where its results are the question), the save
// of the design set as a version with its questions, and closing.

#include "projects/frmProject.h"

#include "common/RegistrySettings.h"
#include "database/Backend.h"
#include "projects/DesignLoad.h"
#include "projects/DesignStore.h"
#include "projects/DesignStoreFixture.h"
#include "projects/ProjectWindowFixture.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedUiServices.h"
#include "support/UsersHand.h"

#include <QSqlQuery>

#include <functional>

using namespace korvane;
using namespace korvane::test;

namespace {

using Project = ProjectWindowFixture;

// What a scripted load saw and does.
struct ScriptedLoad {
    QStringList calls;          // "source|quiet|projectLayoutLoad|progress shown"
    bool raiseParseFlag = false;
    bool fail = false;          // the load ends by throwing, as an unexpected failure would
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;

    frmProject::DesignLoad Seam()
    {
        return [this](const QString& source, korvane::DesignSet& set, bool&, QString&, bool&, bool quiet,
                      IProgress* progress) {
            calls << QStringLiteral("%1|%2|%3|%4")
                         .arg(source)
                         .arg(quiet)
                         .arg(CurrentRun().blnProjectLayoutLoad)
                         .arg(progress && progress->Visible());
            if (fail)
                throw std::runtime_error("load failed");
            if (raiseParseFlag)
                CurrentRun().blnLogicParseProblem = true;
            set.parts = parts;
            set.variants = variants;
            return QString();
        };
    }
};

ProjectHeaderRec Header(const QString& name, const QString& version)
{
    ProjectHeaderRec h;
    h.ProjectName = name;
    h.Version = version;
    h.DesignName = QStringLiteral("board.sch");
    h.DesignPath = QStringLiteral("/jobs");
    h.FullFileName = QStringLiteral("/jobs/board.sch");
    h.ImportApp = QStringLiteral("Logic");
    return h;
}

// A version stored with one part, its ID.
qint32 StoreVersion(const QString& name, const QString& version, const QString& refDes)
{
    ProjectHeaderRec h = Header(name, version);
    QList<DesignPartRec> parts = {Part(refDes, QStringLiteral("RES-1K"), 1, 2)};
    qint32 id = 0;
    EXPECT_EQ(SaveDesignVersion(h, parts, {}, false, id), VersionSave::Saved);
    return id;
}

// The design set as the variant manager or a load leaves it.
void FillSet(const QString& name, const QString& version, int partCount, int variantCount = 0)
{
    korvane::DesignSet& set = MgDesign();
    set.header = Header(name, version);
    set.parts.clear();
    for (int i = 1; i <= partCount; ++i)
        set.parts << Part(QStringLiteral("C%1").arg(i), QStringLiteral("CAP-100N"), i, i);
    set.variants.clear();
    for (int i = 1; i <= variantCount; ++i)
        set.variants << Variant(QStringLiteral("V%1").arg(i), QStringLiteral("A"), i);
}

QString PartsOf(qint32 id)
{
    return Rows(QStringLiteral("SELECT RefDes FROM QX_MG_parts_table WHERE DesignProjectID = %1 ORDER BY RefDes").arg(id))
        .join(u',');
}

} // namespace

TEST_F(Project, LoadHidesFastLoadAndActivationFollowsTheRunningApplications)
{
    EXPECT_FALSE(form->chkFastVisible);
    EXPECT_FALSE(form->Option1Enabled);
    EXPECT_FALSE(form->Option2Enabled);
    EXPECT_FALSE(form->cmdLoadEnabled);
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_EQ(form->Caption(), QStringLiteral("Project"));

    OpenBoard();
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("IgnoreCoords"), QStringLiteral("-1")));
    form->lblStat = QStringLiteral("Project Saved");
    form->Form_Activate();
    EXPECT_EQ(form->lblStat, QString());
    EXPECT_TRUE(form->Option1Enabled);
    EXPECT_FALSE(form->Option2Enabled);
    EXPECT_TRUE(form->chkFast);

    OpenLayoutBoard();
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("IgnoreCoords"), QStringLiteral("0")));
    form->Form_Activate();
    EXPECT_TRUE(form->Option1Enabled);
    EXPECT_TRUE(form->Option2Enabled);
    EXPECT_FALSE(form->chkFast);
}

TEST_F(Project, LogicProposesNameAndRevisionFromTheDesignFields)
{
    struct Case {
        const char* nameField;
        const char* revField;
        const char* defaultRev;
        const char* name;
        const char* rev;
    } const cases[] = {
        {"ProjName", "ProjRev", "", "O'Neil filter", "B'2"}, // both fields set and filled
        {"Missing", "ProjRev", "", "board", "B'2"},          // name field set, its value empty
        {"", "Missing", "B", "board", "B"},                  // revision field empty: DefaultRev
        {"", "Missing", "", "board", "1"},                   // and without DefaultRev: "1"
        {"", "", "B", "board", ""},                          // revision field unset: the box emptied
    };
    OpenBoard(false);
    for (const Case& c : cases) {
        CurrentRun().strRevField.clear();
        MgDesign().strProjNameField.clear();
        Pref("ProjectNameField", QString::fromUtf8(c.nameField));
        Pref("RevField", QString::fromUtf8(c.revField));
        Pref("DefaultRev", QString::fromUtf8(c.defaultRev));
        form->txbProjectRev = QStringLiteral("old");
        form->Option1_Click();
        EXPECT_TRUE(form->Option1) << c.nameField;
        EXPECT_FALSE(form->chkFastVisible);
        EXPECT_EQ(form->TxbFilename, QStringLiteral("board.sch"));
        EXPECT_EQ(form->txbProjectName, QString::fromUtf8(c.name)) << c.nameField << "/" << c.revField;
        EXPECT_EQ(form->txbProjectRev, QString::fromUtf8(c.rev)) << c.nameField << "/" << c.revField;
        EXPECT_EQ(form->txbPartCount, QStringLiteral("2"));
        EXPECT_TRUE(form->cmdLoadEnabled);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(Project, AnEmptyLogicDesignDisablesLoadAndPadsLogicNotRunningUnselects)
{
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/empty.sch"), QStringLiteral("empty.sch")));
    form->cmdLoadEnabled = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components in current design?"));
    form->Option1_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Empty Logic file?"));
    EXPECT_EQ(form->txbPartCount, QStringLiteral("0"));
    EXPECT_FALSE(form->cmdLoadEnabled);
    EXPECT_TRUE(form->Option1);

    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    form->Option1_Click();
    EXPECT_FALSE(form->Option1);
    EXPECT_TRUE(form->chkFastVisible);
    EXPECT_EQ(boxes.Count(), 1) << "no box when PADS Logic does not run";
}

TEST_F(Project, LayoutReadKeepsTheRevisionAndShowsFastLoad)
{
    OpenLayoutBoard();
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("IgnoreCoords"), QStringLiteral("-1")));
    form->txbProjectRev = QStringLiteral("R7");
    form->Option2_Click();
    EXPECT_TRUE(form->Option2);
    EXPECT_FALSE(form->Option1);
    EXPECT_EQ(form->TxbFilename, QStringLiteral("pcb.asc"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("pcb"));
    EXPECT_EQ(form->txbPartCount, QStringLiteral("6"));
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("R7"));
    EXPECT_TRUE(form->cmdLoadEnabled);
    EXPECT_TRUE(form->chkFastVisible);
    EXPECT_TRUE(form->chkFast);

    form->chkFast = false;
    form->chkFast_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("IgnoreCoords")), QStringLiteral("0"));
    form->chkFast = true;
    form->chkFast_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("IgnoreCoords")), QStringLiteral("-1"));

    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    form->Option2_Click();
    EXPECT_FALSE(form->Option2);
    EXPECT_FALSE(form->chkFastVisible);
    // Refresh with neither running only empties the project name and the count.
    form->cmdRefresh_Click();
    EXPECT_EQ(form->txbProjectName, QString());
    EXPECT_EQ(form->txbPartCount, QString());
    EXPECT_EQ(form->TxbFilename, QStringLiteral("pcb.asc"));
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("R7"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(Project, LoadPartsFromLogicFillsTheDesignSetAndEnablesSave)
{
    OpenBoard();
    form->Option1_Click();
    test::ProgressWatch bar(form->prg);
    form->cmdLoad_Click();
    EXPECT_TRUE(bar.Moved()) << "the bar moves part by part";
    EXPECT_FALSE(CurrentRun().blnProjectLayoutLoad);
    EXPECT_EQ(MgDesign().parts.size(), 2);
    EXPECT_EQ(form->txbPartCount, QStringLiteral("2"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_EQ(form->txbVariantCount, QStringLiteral("0"));
    EXPECT_EQ(form->txbVariantCountL, QStringLiteral("0"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled) << "parts without variants can be saved";
    EXPECT_EQ(boxes.Count(), 0);
}

// Boards other programs write: a board of footprints alone reads as empty and its load ends with
// the empty board's message, leaving nothing to save; a V10 board whose label fonts have no "<...>"
// and whose part types stand without empty lines reads and loads every part.
TEST_F(Project, BoardsOfOtherProgramsReadAndLoadAsTheyAre)
{
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-footprint-only.asc"), QStringLiteral("fp.asc")));
    form->Option2_Click();
    form->cmdRefresh_Click();
    EXPECT_EQ(form->txbPartCount, QStringLiteral("0"));
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No components in the current Layout schematic. Please load a Layout file and retry."));
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(MgDesign().parts.isEmpty());
    EXPECT_EQ(form->txbPartCount, QStringLiteral("0"));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);

    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-v10-250l-mils.asc"), QStringLiteral("io.asc")));
    form->cmdRefresh_Click();
    EXPECT_EQ(form->txbPartCount, QStringLiteral("10"));
    form->cmdLoad_Click();
    EXPECT_EQ(MgDesign().parts.size(), 10);
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("10"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(Project, LoadPartsWithScriptedLoads)
{
    ScriptedLoad load;
    form->loadDesign = load.Seam();

    boxes.Expect(MsgAnswer::OK, QStringLiteral("No application selected?"));
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection?"));
    EXPECT_TRUE(load.calls.isEmpty());

    // A parse problem leaves the window as it was.
    form->Option1 = true;
    CurrentRun().blnLogicParseProblem = false;
    load.raiseParseFlag = true;
    load.parts = {Part(QStringLiteral("R1"), QStringLiteral("R"), 0, 0)};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to load data from Logic using ascii."));
    form->cmdLoad_Click();
    EXPECT_EQ(load.calls.last(), QStringLiteral("Logic|0|0|1"));
    EXPECT_EQ(form->txbPartCountL, QString());
    EXPECT_FALSE(form->cmdSaveToDBEnabled);

    // The flag is cleared before each Logic load; parts with variants are counted.
    load.raiseParseFlag = false;
    load.variants = {Variant(QStringLiteral("V1"), QStringLiteral("A"), 1), Variant(QStringLiteral("V2"), QString(), 2)};
    form->cmdLoad_Click();
    EXPECT_FALSE(CurrentRun().blnLogicParseProblem);
    EXPECT_EQ(form->txbPartCount, QStringLiteral("1"));
    EXPECT_EQ(form->txbVariantCount, QStringLiteral("2"));
    EXPECT_EQ(form->txbVariantCountL, QStringLiteral("2"));
    EXPECT_TRUE(form->cmdSaveToDBEnabled);

    // Layout: the project flag is up for the load only, also when the load fails. "Parts" keeps
    // the components the read counted; nothing is loaded, and the status says so.
    form->Option1 = false;
    form->Option2 = true;
    form->txbPartCount = QStringLiteral("26");
    load.parts.clear();
    load.variants.clear();
    form->cmdLoad_Click();
    EXPECT_EQ(load.calls.last(), QStringLiteral("Layout|0|1|1"));
    EXPECT_FALSE(CurrentRun().blnProjectLayoutLoad);
    EXPECT_EQ(form->txbPartCount, QStringLiteral("26"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("0"));
    EXPECT_EQ(form->lblStat, QStringLiteral("No parts loaded."));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    load.fail = true;
    EXPECT_THROW(form->cmdLoad_Click(), std::runtime_error);
    EXPECT_FALSE(CurrentRun().blnProjectLayoutLoad);
}

TEST_F(Project, FileMenuLoadsReplaceTheDesignSetOnly)
{
    ScriptedLoad load;
    form->loadDesign = load.Seam();
    load.parts = {Part(QStringLiteral("R1"), QStringLiteral("R"), 0, 0)};
    form->txbPartCount = QStringLiteral("9");
    form->mnuLoadFromLogic_Click();
    form->mnuLoadFrLayout_Click();
    EXPECT_EQ(load.calls, (QStringList{QStringLiteral("Logic|1|0|0"), QStringLiteral("Layout|1|0|0")}));
    EXPECT_EQ(MgDesign().parts.size(), 1);
    EXPECT_EQ(form->txbPartCount, QStringLiteral("9"));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
}

// File > Load from Logic and Load from Layout on a window that shows nothing yet: the design is
// loaded and shown as Load Parts shows it, ready to save; where nothing could be loaded, the
// window says why and how to go on.
TEST_F(Project, FileMenuLoadsShowWhatTheyLoadedOrSayWhyNot)
{
    // Neither application runs: the loader says so and the way on; the window stays empty.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic detected. Please load a file to Logic and retry."));
    form->mnuLoadFromLogic_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Layout detected. Please load a file to Layout and retry."));
    form->mnuLoadFrLayout_Click();
    EXPECT_EQ(form->TxbFilename, QString());
    EXPECT_EQ(form->txbPartCountL, QString());
    EXPECT_FALSE(form->cmdSaveToDBEnabled);

    // An empty schematic: the quiet load says nothing itself, the window does.
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/empty.sch"), QStringLiteral("empty.sch")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components in current design?"));
    form->mnuLoadFromLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Empty Logic file?"));
    EXPECT_EQ(form->lblStat, QStringLiteral("No parts loaded: No components in current design?"));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);

    // The schematic: loaded, named and counted, and Save stores it.
    OpenBoard();
    form->mnuLoadFromLogic_Click();
    EXPECT_TRUE(form->Option1);
    EXPECT_EQ(form->TxbFilename, QStringLiteral("board.sch"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("O'Neil filter"));
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("B'2"));
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("2"));
    EXPECT_EQ(form->lblStat, QString());
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_NE(GetDesignIDFrNameVer(QStringLiteral("O'Neil filter"), QStringLiteral("B'2")), 0);

    // The board, from the same window: it now shows the board.
    OpenLayoutBoard();
    form->mnuLoadFrLayout_Click();
    EXPECT_TRUE(form->Option2);
    EXPECT_FALSE(form->Option1);
    EXPECT_EQ(form->TxbFilename, QStringLiteral("pcb.asc"));
    EXPECT_EQ(form->txbPartCountL, QString::number(MgDesign().parts.size()));
    EXPECT_GT(MgDesign().parts.size(), 0);
    EXPECT_TRUE(form->cmdSaveToDBEnabled);
    EXPECT_EQ(boxes.Pending(), 0);
}

// An untitled design has no file a version could name: Load Parts, the File menu's loads and a
// design handed in to be saved refuse it as every command that goes by the design's file does,
// and nothing is loaded or stored.
TEST_F(Project, AnUntitledDesignIsRefusedAndNothingIsLoadedOrStored)
{
    // A design changed in PADS and not saved under a name: its parts are in PADS's working copy.
    const auto untitled = [this](PadsApp app) {
        ASSERT_TRUE(ByHand([&] {
                        return app == PadsApp::Logic
                                   ? session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("Note"), QStringLiteral("x"))
                                   : session.Layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("Note"),
                                                                                           QStringLiteral("x"));
                    }).ok);
        ASSERT_TRUE(session.Update(app, [](PadsAppState& s) {
            s.Document.clear();
            return PadsStatus::Success();
        }).ok);
    };
    const QString logicText = QStringLiteral("PADS Logic has an untitled design open: it has no file to go by. Please save "
                                             "it under a name in PADS Logic and retry. Nothing was written.");
    OpenBoard();
    untitled(PadsApp::Logic);
    form->Option1_Click();
    form->txbProjectName = QStringLiteral("Typed");
    boxes.Expect(MsgAnswer::OK, logicText);
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Untitled design?"));
    boxes.Expect(MsgAnswer::OK, logicText);
    form->mnuLoadFromLogic_Click();
    EXPECT_TRUE(MgDesign().parts.isEmpty());
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_TRUE(form->UnsavedEdits().isEmpty());

    OpenLayoutBoard();
    untitled(PadsApp::Layout);
    form->Option2_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("PADS Layout has an untitled design open: it has no file to go by."));
    form->cmdLoad_Click();
    EXPECT_TRUE(MgDesign().parts.isEmpty());

    // The Variant Manager hands in the parts it read from an untitled schematic.
    ProjectHeaderRec header;
    header.ImportApp = QStringLiteral("Logic");
    QList<DesignPartRec> parts = {Part(QStringLiteral("C1"), QStringLiteral("CAP-100N"), 1, 1)};
    form->TakeDesignToSave(main, 0, header, parts, {}, false);
    form->txbProjectName = QStringLiteral("Typed");
    form->txbProjectRev = QStringLiteral("1");
    boxes.Expect(MsgAnswer::OK, logicText);
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_parts_table")), QStringLiteral("0"));
    EXPECT_EQ(boxes.Pending(), 0);
}

// A board the loader refuses: "Parts" keeps the components the window read (it showed 0 before),
// nothing is loaded, Save goes, and the status line says why.
TEST_F(Project, ARefusedBoardKeepsItsPartCountAndSaysWhyNothingIsLoaded)
{
    Open(PadsApp::Layout,
         CopyFixture(QStringLiteral("pads/layout-board-no-parttypes.asc"), QStringLiteral("noparttypes.pcb")));
    form->Option2_Click();
    const QString components = form->txbPartCount;
    ASSERT_NE(components, QStringLiteral("0"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("could not be read"));
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(form->txbPartCount, components);
    EXPECT_EQ(form->txbPartCountL, QStringLiteral("0"));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_TRUE(form->lblStat.startsWith(QStringLiteral("No parts loaded: The parts of the board \"")))
        << form->lblStat.toStdString();
    EXPECT_TRUE(form->lblStat.contains(QStringLiteral("could not be read"))) << form->lblStat.toStdString();
    EXPECT_TRUE(MgDesign().parts.isEmpty());
}

TEST_F(Project, SaveStoresTheLoadedDesignAndRefreshesTheProjectBrowser)
{
    auto* browser = new FakeProjectBrowser;
    registry.Load(browser);
    browser->Show();
    OpenBoard();
    form->Option1_Click();
    form->cmdLoad_Click();
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(browser->refreshes, 1);
    EXPECT_EQ(boxes.Count(), 0);

    // Names, revisions and attribute values with apostrophes come back as they were.
    const qint32 id = GetDesignIDFrNameVer(QStringLiteral("O'Neil filter"), QStringLiteral("B'2"));
    ASSERT_NE(id, 0);
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(PartsOf(id), QStringLiteral("C1,C2"));

    // A hidden browser is not refreshed.
    browser->Hide();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Exists?"));
    EXPECT_EQ(browser->refreshes, 1);
    EXPECT_EQ(GetDesignIDFrNameVer(QStringLiteral("O'Neil filter"), QStringLiteral("B'2")), id);
}

// "Project Saved" tells of the set the save stored: it goes once the window names another design
// (another application chosen, another document PADS opened read by Refresh) or once parts are
// loaded again (Load Parts, the File menu) or handed in; a Refresh of the same design keeps it.
TEST_F(Project, TheSavedStatusGoesWhenTheDesignOrItsPartsChange)
{
    OpenLayoutBoard();
    const struct {
        const char* what;
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"refresh of the same design", [&] { form->cmdRefresh_Click(); }, true},
        {"another application", [&] { form->Option2_Click(); }, false},
        {"another document",
         [&] {
             Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/board.sch"), QStringLiteral("other.sch")));
             form->cmdRefresh_Click();
         },
         false},
        {"Load Parts", [&] { form->cmdLoad_Click(); }, false},
        {"the File menu", [&] { form->mnuLoadFrLayout_Click(); }, false},
        {"a design handed in",
         [&] { form->TakeDesignToSave(main, 0, MgDesign().header, MgDesign().parts, MgDesign().variants, false); },
         false},
    };
    boxes.AnswerAll(MsgAnswer::OK); // the version exists from the second save on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBoard();
        form->Option1_Click();
        form->cmdLoad_Click();
        form->cmdSaveToDB_Click();
        ASSERT_EQ(form->lblStat, QStringLiteral("Project Saved"));
        c.change();
        EXPECT_EQ(form->lblStat, c.kept ? QStringLiteral("Project Saved") : QString());
    }
}

TEST_F(Project, SaveStopsOnAnEmptyNameAndAsksForAMissingRevision)
{
    FillSet(QStringLiteral("P"), QStringLiteral("X"), 1);
    form->txbProjectName.clear();
    form->txbProjectRev = QStringLiteral("A");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal project name. Please check and retry."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));

    form->txbProjectName = QStringLiteral("P");
    form->txbProjectRev.clear();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("No project revision defined. Click Ok to use \"1\"."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No revision?"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringLiteral("0"));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("No project revision defined."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("1"));
    EXPECT_EQ(MgDesign().header.Version, QStringLiteral("1"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_NE(GetDesignIDFrNameVer(QStringLiteral("P"), QStringLiteral("1")), 0);
}

TEST_F(Project, LengthChecksKeepTheRightmostCharactersOrStop)
{
    const QString path300 = QStringLiteral("/") + QString(299, u'p');
    struct Case {
        qsizetype nameLength;
        qsizetype revLength;
        QString fullFileName;
        QList<MsgAnswer> answers; // one per box asked
        bool saved;
        qsizetype keptName;
        qsizetype keptRev;
        qsizetype keptPath;
    } const cases[] = {
        {255, 50, QStringLiteral("/jobs/board.sch"), {}, true, 255, 50, 15},
        {256, 50, QStringLiteral("/jobs/board.sch"), {MsgAnswer::OK}, true, 50, 50, 15},
        {10, 51, QStringLiteral("/jobs/board.sch"), {MsgAnswer::OK}, true, 10, 50, 15},
        {10, 60, path300, {MsgAnswer::OK, MsgAnswer::OK}, true, 10, 50, 255},
        {256, 10, path300, {MsgAnswer::OK, MsgAnswer::Cancel}, false, 0, 0, 0}, // Cancel at the path
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const QString name = QStringLiteral("N%1-").arg(n) + QString(c.nameLength - 3, u'n');
        const QString rev = QString(c.revLength - 1, u'r') + QString::number(n);
        FillSet(name, rev, 1);
        MgDesign().header.FullFileName = c.fullFileName;
        form->txbProjectName = name;
        form->txbProjectRev = rev;
        for (MsgAnswer a : c.answers)
            boxes.Expect(a, QStringLiteral("Click 'Ok' to truncate or 'Cancel' to interrupt."));
        const int before = boxes.Count();
        form->cmdSaveToDB_Click();
        EXPECT_EQ(boxes.Count() - before, c.answers.size()) << n;
        EXPECT_EQ(form->lblStat, c.saved ? QStringLiteral("Project Saved") : QStringLiteral("Project not saved")) << n;
        if (!c.saved) {
            EXPECT_EQ(GetDesignIDFrNameVer(MgDesign().header.ProjectName, rev), 0) << n;
            continue;
        }
        const ProjectHeaderRec& h = MgDesign().header;
        EXPECT_EQ(h.ProjectName, name.right(c.keptName)) << n;
        EXPECT_EQ(h.Version, rev.right(c.keptRev)) << n;
        EXPECT_EQ(h.FullFileName, c.fullFileName.right(c.keptPath)) << n;
        EXPECT_NE(GetDesignIDFrNameVer(h.ProjectName, h.Version), 0) << n;
    }
    const ShownBox& third = boxes.Shown()[boxes.Count() - 1];
    EXPECT_TRUE(third.text.startsWith(QStringLiteral("Design file full path is too long.")));
    EXPECT_EQ(third.title, QString());
}

TEST_F(Project, AStoredVersionIsAskedAboutAndRewrittenUnderItsId)
{
    const qint32 stored = StoreVersion(QStringLiteral("AB"), QStringLiteral("1"), QStringLiteral("R9"));
    FillSet(QStringLiteral("ab"), QStringLiteral("1"), 2);
    form->txbProjectName = QStringLiteral("ab");
    form->txbProjectRev = QStringLiteral("1");
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Project exists. Click 'Ok' to update file, parts and variant data or "
                                                   "'Cancel' for interrupt."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(PartsOf(stored), QStringLiteral("R9"));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(PartsOf(stored), QStringLiteral("C1,C2"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringLiteral("1"));
}

// An update over a stored version removed its variants that the design does not hold without a word:
// the question names them (none named when none goes); Cancel leaves the version and its variants,
// OK stores the design's.
TEST_F(Project, TheUpdateQuestionNamesTheStoredVariantsItRemoves)
{
    const QString question =
        QStringLiteral("Project exists. Click 'Ok' to update file, parts and variant data or 'Cancel' for interrupt.");
    const struct {
        const char* what;
        int stored;   // V1 .. Vn, revision A, stored with the version
        int designs;  // V1 .. Vn in the design saved over it
        QString line; // below the question; empty: the question alone
    } cases[] = {
        {"one goes", 2, 1,
         QStringLiteral("The stored variant \"V2\" (revision A) is not in this design: the update removes it.")},
        {"all go", 2, 0,
         QStringLiteral("The stored variants \"V1\" (revision A), \"V2\" (revision A) are not in this design: the "
                        "update removes them.")},
        {"none goes", 1, 2, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("P%1").arg(++n);
        ProjectHeaderRec h = Header(name, QStringLiteral("1"));
        QList<DesignPartRec> parts = {Part(QStringLiteral("R9"), QStringLiteral("RES-1K"), 1, 2)};
        QList<VariantRec> variants;
        for (int i = 1; i <= c.stored; ++i)
            variants << Variant(QStringLiteral("V%1").arg(i), QStringLiteral("A"), i);
        qint32 stored = 0;
        ASSERT_EQ(SaveDesignVersion(h, parts, variants, false, stored), VersionSave::Saved);
        const QString variantsSql =
            QStringLiteral("SELECT AVname FROM QX_MG_AVnames WHERE projID = %1 ORDER BY AVname").arg(stored);
        const QStringList before = Rows(variantsSql);
        FillSet(name, QStringLiteral("1"), 2, c.designs);
        form->txbProjectName = name;
        form->txbProjectRev = QStringLiteral("1");
        const QString text = c.line.isEmpty() ? question : question + QStringLiteral("\r\n") + c.line;

        boxes.Expect(MsgAnswer::Cancel, question);
        form->cmdSaveToDB_Click();
        EXPECT_EQ(boxes.Last().text, text);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Exists?"));
        EXPECT_EQ(PartsOf(stored), QStringLiteral("R9"));
        EXPECT_EQ(Rows(variantsSql), before);

        boxes.Expect(MsgAnswer::OK, question);
        form->cmdSaveToDB_Click();
        EXPECT_EQ(boxes.Last().text, text);
        EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
        EXPECT_EQ(PartsOf(stored), QStringLiteral("C1,C2"));
        QStringList designs;
        for (int i = 1; i <= c.designs; ++i)
            designs << QStringLiteral("V%1").arg(i);
        EXPECT_EQ(Rows(variantsSql), designs);
    }
}

// A name with "_" matched "ABX1" by pattern: the variant manager's save then rewrote that other
// project by its ID, and the normal save asked "Exists?" about a version that is not stored.
TEST_F(Project, WildcardsInANameMatchNoOtherVersion)
{
    const qint32 other = StoreVersion(QStringLiteral("ABX1"), QStringLiteral("1"), QStringLiteral("R9"));
    FillSet(QStringLiteral("AB_1"), QStringLiteral("1"), 1);
    form->txbProjectName = QStringLiteral("AB_1");
    form->txbProjectRev = QStringLiteral("1");
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Count(), 0) << "no Exists? question";
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_NE(GetDesignIDFrNameVer(QStringLiteral("AB_1"), QStringLiteral("1")), other);
    EXPECT_EQ(PartsOf(other), QStringLiteral("R9"));
}

TEST_F(Project, TheVariantManagerPathRewritesOnlyAStoredVersion)
{
    const qint32 other = StoreVersion(QStringLiteral("ABX1"), QStringLiteral("1"), QStringLiteral("R9"));
    form->blnProjectFromDB = true;

    // Not stored: the store refuses, nothing is written.
    FillSet(QStringLiteral("AB_1"), QStringLiteral("1"), 1);
    form->txbProjectName = QStringLiteral("AB_1");
    form->txbProjectRev = QStringLiteral("1");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'SaveDesignDataToDB'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Save as Project failed. Please check and retry.\r\nReport: False, True"));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(PartsOf(other), QStringLiteral("R9"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringLiteral("1"));

    // Stored: rewritten by its ID.
    FillSet(QStringLiteral("abx1"), QStringLiteral("1"), 2);
    form->txbProjectName = QStringLiteral("abx1");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(PartsOf(other), QStringLiteral("C1,C2"));
    EXPECT_EQ(One(QStringLiteral("SELECT DesignProject_name FROM QX_MG_design_table")), QStringLiteral("abx1"));
}

// The parts save failing after the header was written left the header, parts under ID 0 and
// "Project Saved".
TEST_F(Project, AFailedPartsSaveRollsTheVersionBack)
{
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("refuse_parts"), QStringLiteral("INSERT"),
                                                     QStringLiteral("QX_MG_parts_table"), QStringLiteral("refused"), {}}));
    FillSet(QStringLiteral("P"), QStringLiteral("1"), 2);
    form->txbProjectName = QStringLiteral("P");
    form->txbProjectRev = QStringLiteral("1");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Save as Project failed. Please check and retry.\r\nReport: False, False"));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
    // The store tells nothing of a refused part row itself: the box carries the back end's words.
    const QStringList lines = boxes.Last().text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << boxes.Last().text.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("refused"))) << lines[2].toStdString();
    EXPECT_EQ(boxes.Count(), 1) << "one box for one failure";
    EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_MG_parts_table")), QStringLiteral("0"));
}

TEST_F(Project, ReadmgShowsTheDesignSetAndChangesNoButton)
{
    form->Readmg();
    EXPECT_EQ(form->txbPartCount, QStringLiteral("0"));
    EXPECT_EQ(form->txbVariantCount, QStringLiteral("0"));
    FillSet(QStringLiteral("Amp"), QStringLiteral("C"), 3, 2);
    form->Readmg();
    EXPECT_EQ(form->txbPartCount, QStringLiteral("3"));
    EXPECT_EQ(form->txbProjectName, QStringLiteral("Amp"));
    EXPECT_EQ(form->txbProjectRev, QStringLiteral("C"));
    EXPECT_EQ(form->txbVariantCount, QStringLiteral("2"));
    EXPECT_FALSE(form->cmdSaveToDBEnabled);
    EXPECT_FALSE(form->cmdLoadEnabled);
}

TEST_F(Project, CloseShowsAndFocusesTheCallerAndClearsIt)
{
    auto* browser = new FakeProjectBrowser;
    registry.Load(browser);
    int focused = 0;
    QObject::connect(browser, &Form::focusRequested, [&focused] { ++focused; });
    form->frmCaller = browser;
    form->Show();
    form->cmdClose_Click();
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(focused, 1);
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(form->IsLoaded());
}

TEST_F(Project, CloseWithoutACallerShowsTheMainWindow)
{
    int focused = 0;
    QObject::connect(main, &Form::focusRequested, [&focused] { ++focused; });
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(focused, 1);
}

TEST_F(Project, TheCloseBoxShowsTheCallerWithoutFocusAndTheMenusHideOrExit)
{
    form->Show();
    form->mnuClose_Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 1);

    auto* browser = new FakeProjectBrowser;
    registry.Load(browser);
    int focused = 0;
    QObject::connect(browser, &Form::focusRequested, [&focused] { ++focused; });
    form->frmCaller = browser;
    registry.Unload(form);
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(focused, 0);
    EXPECT_FALSE(main->Visible());
}
