// The Variant Manager's selection and editing commands over a loaded design of the test: the grid
// selection, Not Installed, Set Substitute with the decal questions, Remove, the candidates, the
// check commands and the Close button.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/RegistrySettings.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/PadsSessions.h"
#include "projects/DesignStore.h"
#include "variants/model/basVariantModel.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>
#include "variants/model/VariantLibrary.h"
#include "variants/model/manager/VariantManagerPeers.h"
#include "browser/frmPartFinder.h"
#include "common/Services.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class VariantManagerEditTest : public VariantManagerFixture {
protected:
    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        AddPnumColumn(be);
        AddPtype(be, QStringLiteral("RES"), QStringLiteral("C0"), QStringLiteral("SO8:SO8W"));
        AddPtype(be, QStringLiteral("SUBW"), QStringLiteral("C1"), QStringLiteral("SO8:SO8W"));
        AddPtype(be, QStringLiteral("SUBN"), QStringLiteral("C2"), QStringLiteral("so8w"));
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("PNUM"));
        OpenWindow();
        DesignPartRec r1 = PartWith(QStringLiteral("R1"), {});
        DesignPartRec r2 = PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V1"), QStringLiteral("A"))});
        DesignPartRec u1 = PartWith(QStringLiteral("U1"), {});
        r1.Decal = r2.Decal = QStringLiteral("SO8W");
        u1.Decal = QStringLiteral("SO8:SO8W");
        design.vmParts = {r1, r2, u1};
        design.vmVariants = {Variant(QStringLiteral("V1"), QStringLiteral("A")), Variant(QStringLiteral("V2")),
                             Variant(QStringLiteral("V3"))};
        form->SelectedVariants = design.vmVariants;
        form->txbCompcount = QStringLiteral("3");
        form->BuildVariantGrid(design.vmVariants, false);
    }
    // Selects the grid cell of the part row (0-based) and variant column (1-based in the model).
    void Select(int row, int column) { form->vbG.SetCellSelected(row, column, true); }
};

} // namespace

TEST_F(VariantManagerEditTest, GridSelectionGivesCellsBoxesAndTheReferencePart)
{
    Select(0, 0); // the RefDes column never counts
    form->vbG_SelChange();
    EXPECT_TRUE(form->SelectedCells.isEmpty());
    EXPECT_EQ(form->txtSelectedPart, QString());

    Select(0, 1);
    Select(0, 2);
    Select(2, 1);
    form->vbG_SelChange();
    ASSERT_EQ(form->SelectedCells.size(), 3);
    EXPECT_EQ(form->SelectedCells[0].Row, 1);
    EXPECT_EQ(form->SelectedCells[0].Col, 2);
    EXPECT_EQ(form->SelectedCells[1].VariantName, QStringLiteral("V2"));
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("V1:A, V2"));
    EXPECT_EQ(form->txtSelectedPart, QStringLiteral("R1, U1"));
    EXPECT_EQ(form->txbBasePtype, QStringLiteral("RES"));
    EXPECT_EQ(form->txbBasedecal, QStringLiteral("SO8W"));
    EXPECT_EQ(form->FindGridRowOfRefDes(QStringLiteral("U1")), 3);
    EXPECT_EQ(form->FindGridColOfVariant(QStringLiteral("V2")), 3);
    EXPECT_EQ(form->FindGridColOfVariant(QStringLiteral("V1")), 0);
    // The candidates were loaded for the decal SO8W: SUBW and SUBN (decals compared ignoring case).
    ASSERT_GE(form->DG.Count(), 1);
    EXPECT_EQ(form->DG.Item(0).Text, QStringLiteral("SUBN"));
}

// A design replaced takes its selection with it: after New, or once a stored version is shown, no
// selected part, variant, base part type or decal of the design before is named, and no selected
// cell of it is left for the commands.
TEST_F(VariantManagerEditTest, ADesignReplacedLeavesNothingOfItsSelection)
{
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("2");
    header.FullFileName = QStringLiteral("/designs/ctrl.sch");
    qint32 id = 0;
    bool exists = false;
    ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists));
    QList<DesignPartRec> stored = {PartWith(QStringLiteral("R9"), {})};
    QList<VariantRec> none;
    ASSERT_TRUE(SaveDesignPartsAndVariants(stored, none, id));
    const QList<DesignPartRec> parts = design.vmParts;
    const QList<VariantRec> variants = design.vmVariants;
    const struct {
        const char* what;
        std::function<void()> replace;
    } cases[] = {{"New", [&] { form->mnuNew_Click(); }}, {"a stored version", [&] { ASSERT_TRUE(form->LoadDataFrDB(id)); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        design.vmParts = parts;
        design.vmVariants = variants;
        form->SelectedVariants = variants;
        form->BuildVariantGrid(variants, false);
        Select(0, 1);
        form->vbG_SelChange();
        ASSERT_EQ(form->txbBasePtype, QStringLiteral("RES"));
        // The design shown is given up at the question before it is replaced.
        boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
        c.replace();
        EXPECT_EQ(form->txtSelectedPart, QString());
        EXPECT_EQ(form->txtSelectedAopt, QString());
        EXPECT_EQ(form->txbBasePtype, QString());
        EXPECT_EQ(form->txbBasedecal, QString());
        EXPECT_TRUE(form->SelectedCells.isEmpty());
        EXPECT_TRUE(form->SelectedRefDes.isEmpty());
    }
}

TEST_F(VariantManagerEditTest, NotInstalledSetsEntriesAttributeAndCells)
{
    Select(0, 2);
    form->vbG_SelChange();
    form->cmdNotInstalled_Click();
    EXPECT_EQ(design.vmParts[0].VariantCount, 1);
    EXPECT_EQ(design.vmParts[0].Attributes.value(0).Value, QStringLiteral("V2::-NI-:"));
    EXPECT_EQ(form->vbG.CellText(0, 2), QStringLiteral("NI"));
    EXPECT_EQ(form->vbG.CellBackColor(0, 2), kColorNotInstalled);

    // Following Logic: the cells come from the two boxes; blanks only stop it.
    form->chkConnecToLogic = true;
    form->txtSelectedPart = QStringLiteral("R1,U1");
    form->txtSelectedAopt = QStringLiteral(" ");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No selected variants. Please select one or more and retry"));
    form->cmdNotInstalled_Click();
    form->txtSelectedAopt = QStringLiteral("V1:A, V3");
    form->cmdNotInstalled_Click();
    EXPECT_EQ(form->SelectedCells.size(), 4);
    EXPECT_EQ(form->vbG.CellText(2, 3), QStringLiteral("NI"));
    EXPECT_EQ(design.vmParts[2].VariantCount, 2);
}

TEST_F(VariantManagerEditTest, SetSubstituteFollowsTheDecalRule)
{
    Select(0, 1);
    Select(1, 1);
    form->vbG_SelChange();
    // so8w against SO8W: asked; No changes nothing.
    boxes.Expect(MsgAnswer::No, QStringLiteral("No decal match detected. Set as a substitute anyway?"));
    form->SetSubstituteForSelection(QStringLiteral("SUBN"));
    EXPECT_EQ(design.vmParts[0].VariantCount, 0);
    // SO8:SO8W against SO8W: no question.
    form->SetSubstituteForSelection(QStringLiteral("SUBW"));
    const PartVariantEntry& e = design.vmParts[1].Variants.at(0);
    EXPECT_TRUE(e.Installed);
    EXPECT_TRUE(e.HasSubstitute);
    EXPECT_EQ(e.Substitute, QStringLiteral("SUBW"));
    ASSERT_EQ(e.PropertyCount, 1);
    EXPECT_EQ(e.Properties.at(0).Name, QStringLiteral("PNUM"));
    EXPECT_EQ(e.Properties.at(0).Content, QStringLiteral("C1"));
    EXPECT_EQ(form->vbG.CellText(1, 1), QStringLiteral("SUBW"));
    EXPECT_EQ(form->vbG.CellBackColor(1, 1), kColorSubstituted);
    // Not in the library: asked, and painted as the legend says.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Selected part has no decal, set anyway?"));
    form->SetSubstituteForSelection(QStringLiteral("NOPE"));
    EXPECT_EQ(form->vbG.CellBackColor(0, 1), kColorNotInLib);
    // An empty base decal stops.
    form->txbBasedecal.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No decal for current part?"));
    form->SetSubstituteForSelection(QStringLiteral("SUBW"));
    // The part type of the current candidate row, whatever column; no row: nothing.
    form->DG.Clear();
    form->cmdCandSubst_Click();
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(VariantManagerEditTest, RemoveClearsCellsAndRewritesTheAttribute)
{
    Select(1, 1);
    form->vbG_SelChange();
    form->cmdNotInstalled_Click();
    ASSERT_TRUE(design.vmParts[1].Attributes.value(0).Value.startsWith(QStringLiteral("V1:A:-NI-:")));
    form->cmdRemoveFromAssembly_Click();
    EXPECT_EQ(design.vmParts[1].VariantCount, 0);
    EXPECT_EQ(design.vmParts[1].Attributes.value(0).Value, QString());
    EXPECT_EQ(form->vbG.CellText(1, 1), QString());
    EXPECT_EQ(form->vbG.CellBackColor(1, 1), GridModel::kNoColor);
}

TEST_F(VariantManagerEditTest, CheckCommandsAndCloseButton)
{
    form->txbCompcount = QStringLiteral("0");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components loaded."));
    form->mnuSubstCheck_Click();
    form->txbCompcount = QStringLiteral("3");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No differences found."));
    form->mnuSubstCheck_Click();

    // No valid opener: back to the main window.
    main->Hide();
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    form->Show();
    main->Hide();
    form->frmCaller = main;
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
}

namespace {

class VariantManagerLogicTest : public VariantManagerFixture {
protected:
    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarAttrFieldPrefix", QStringLiteral("VAR"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("ctrl.sch")));
        OpenWindow();
        boxes.AnswerAll(MsgAnswer::OK);
        form->CallLoadData(QStringLiteral("Logic"));
    }
};

} // namespace

TEST_F(VariantManagerLogicTest, SelectInLogicFollowsTheDocumentAndExcludesTheCrossProbe)
{
    form->chkCrossprobeTo = true;
    form->chkCrossprobeTo_Click();
    EXPECT_TRUE(GetRegBool(QStringLiteral("VMCrossProbe")));

    form->chkConnecToLogic = true;
    form->chkConnecToLogic_Click();
    EXPECT_TRUE(form->IsFollowingLogic());
    EXPECT_FALSE(form->chkCrossprobeTo);
    EXPECT_FALSE(GetRegBool(QStringLiteral("VMCrossProbe")));

    form->txtSelectedAopt = QStringLiteral("PROTO:A, LITE:A");
    auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SelectObjects(1, QStringLiteral("R1"), true).ok);
    for (int i = 0; i < 50 && form->txtSelectedPart.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->txtSelectedPart, QStringLiteral("R1"));
    ASSERT_EQ(form->SelectedCells.size(), 2);
    EXPECT_TRUE(form->SelectionFromLogic);
    EXPECT_EQ(form->SelectedCells[1].VariantName, QStringLiteral("LITE"));
    EXPECT_EQ(form->SelectedCells[0].Row, form->FindGridRowOfRefDes(QStringLiteral("R1")));
    EXPECT_EQ(form->txbBasePtype, design.vmParts.at(0).Parttype);

    // A mouse press on the grid ends following.
    form->vbG_MouseDown();
    EXPECT_FALSE(form->IsFollowingLogic());
    EXPECT_FALSE(form->chkConnecToLogic);
    EXPECT_FALSE(form->SelectionFromLogic);
}

// "Open original file" opens the design in the application it belongs to: ".sch" and ".pcb" by
// their ending, PADS ASCII designs (".txt", ".asc", as PADS Logic and PADS Layout export and open
// them) by their first line; anything else in its default program. An application that does not
// run, or that cannot open the file, is said; Cancel at PADS's own question about the unsaved
// changes of the design open keeps that design open, and nothing more is said.
TEST_F(VariantManagerLogicTest, OpenOriginalFileInTheApplicationThatOpensIt)
{
    ScriptedDesktop desktop;
    desktop.AnswerAll(true);
    const QString ctrl = path(QStringLiteral("ctrl.sch"));
    QFile::copy(ctrl, path(QStringLiteral("ctrl.SCH")));
    QFile::copy(ctrl, path(QStringLiteral("ctrl.txt")));
    CopyFixture(QStringLiteral("pads/layout-board.asc"), QStringLiteral("board.asc"));
    CopyFixture(QStringLiteral("pads/layout-netlist.asc"), QStringLiteral("netlist.asc"));
    WriteBytes(path(QStringLiteral("notes.txt")), "not a design\r\n");
    const struct {
        const char* what;
        const char* file;
        bool layoutRunning;
        const char* logicOpen;   // what PADS Logic has open afterwards ("" as before)
        const char* layoutOpen;  // what PADS Layout has open afterwards
        const char* box;         // the box shown, if any
        bool defaultProgram;
    } cases[] = {
        {"no file", "", true, "", "", nullptr, false},
        {".SCH", "ctrl.SCH", false, "ctrl.SCH", "", nullptr, false},
        {"a Logic ASCII design", "ctrl.txt", false, "ctrl.txt", "", nullptr, false},
        {"a Layout ASCII design", "board.asc", true, "", "board.asc", nullptr, false},
        {"Layout not running", "board.asc", false, "", "", "No Layout Active. Please launch and retry.", false},
        {".pcb, Layout not running", "board.pcb", false, "", "", "No Layout Active. Please launch and retry.", false},
        {"a netlist, which no PADS session opens as a design", "netlist.asc", true, "", "", nullptr, true},
        {"not a design", "notes.txt", true, "", "", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, ctrl, UnsavedEdits::Discard).ok);
        if (c.layoutRunning) {
            Open(PadsApp::Layout, QString());
        } else if (session.State(PadsApp::Layout).Running) {
            ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
        }
        const QString logicBefore = session.State(PadsApp::Logic).Document;
        const QString layoutBefore = session.State(PadsApp::Layout).Document;
        const int shown = boxes.Count();
        const qsizetype opened = desktop.Opened().size();
        design.vmHeader.FullFileName = *c.file ? path(QString::fromLatin1(c.file)) : QString();
        form->mnuOpenOriginalFile_Click();
        EXPECT_EQ(session.State(PadsApp::Logic).Document, *c.logicOpen ? path(QString::fromLatin1(c.logicOpen)) : logicBefore);
        EXPECT_EQ(session.State(PadsApp::Layout).Document,
                  *c.layoutOpen ? path(QString::fromLatin1(c.layoutOpen)) : layoutBefore);
        EXPECT_EQ(boxes.Count(), shown + (c.box ? 1 : 0));
        if (c.box) {
            EXPECT_TRUE(boxes.Last().text.contains(QString::fromLatin1(c.box))) << boxes.Last().text.toStdString();
        }
        EXPECT_EQ(desktop.Opened().size(), opened + (c.defaultProgram ? 1 : 0));
        if (c.defaultProgram) {
            EXPECT_EQ(desktop.Opened().constLast(), design.vmHeader.FullFileName);
        }
    }

    // The design open holds unsaved changes: PADS asks; Cancel keeps it open and nothing is said.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, ctrl, UnsavedEdits::Discard).ok);
    ASSERT_TRUE(ByHand([&] {
                    return session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Add(
                        QStringLiteral("Note"), QStringLiteral("by hand"));
                }).ok);
    design.vmHeader.FullFileName = path(QStringLiteral("ctrl.txt"));
    ScriptedMessageBox asked;
    asked.Expect(MsgAnswer::Cancel, QStringLiteral("Save changes to ctrl.sch?"));
    form->mnuOpenOriginalFile_Click();
    EXPECT_EQ(asked.Count(), 1);
    EXPECT_EQ(session.State(PadsApp::Logic).Document, ctrl);
    EXPECT_TRUE(session.State(PadsApp::Logic).Modified);
}

namespace {

class FakePartEditor : public Form, public IPartEditorForVariants {
public:
    FakePartEditor() : Form(QStringLiteral("frmPartEditor")) {}
    void ShowAttrs(const QString& ptypeName, bool, const QString&) override { shown << ptypeName; }
    void SelectItem(const QString& kind) override { items << kind; }
    QStringList shown;
    QStringList items;
};

} // namespace

TEST_F(VariantManagerEditTest, SubstituteFromTheBrowserAndTheEditorOnTheSelection)
{
    Select(1, 2);
    form->vbG_SelChange();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Part Browser not active."));
    form->cmdCandSubstFrBr_Click();
    // The real part browser, read through the manager's adapter.
    auto* browser = new frmPartFinder(AppServices());
    registry.Load(browser);
    browser->Show();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No part selected in Browser. Please select one and retry."));
    form->cmdCandSubstFrBr_Click();
    browser->txbPtyp = QStringLiteral("SUBW");
    form->cmdCandSubstFrBr_Click();
    EXPECT_EQ(form->vbG.CellText(1, 2), QStringLiteral("SUBW"));

    auto* editor = new FakePartEditor;
    registry.Load(editor);
    form->mnuOpenInEditor_Click();
    form->vbG.ClearSelection();
    Select(1, 2);
    form->vbG_SelChange();
    EXPECT_EQ(editor->shown, QStringList{QStringLiteral("SUBW")});
    EXPECT_EQ(editor->items, QStringList{QStringLiteral("Parttype")});
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->frmCaller.data(), form);
    form->vbG.ClearSelection();
    Select(0, 1);
    form->vbG_SelChange();
    EXPECT_EQ(editor->shown.last(), QStringLiteral("RES"));
}

TEST_F(VariantManagerEditTest, CheckCommandsReportDifferencesAndFix)
{
    // R2 carries the code C9 for SUBW, whose library code is C1.
    design.vmParts[1].Variants = {Substituted(QStringLiteral("V1"), QStringLiteral("A"), QStringLiteral("SUBW"),
                                              QStringLiteral("PNUM"), QStringLiteral("C9"))};
    design.vmParts[1].VariantCount = 1;
    design.vmParts[1].Attributes = {NameValueRec{{}, QStringLiteral("Variants"), QStringLiteral("V1:A:SUBW:C9")}};
    design.vmParts[1].AttrCount = 1;

    // The report cannot be written: its own box is the message, no completion follows.
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", QByteArrayLiteral("/nonexistent/korvane-test-folder"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Excel not responding..."));
    form->mnuSubstCheck_Click();
    qputenv("TEMP", temp);
    EXPECT_EQ(boxes.Pending(), 0);
    const int shown = boxes.Count();

    ScriptedDesktop desktop;
    desktop.AnswerAll(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Substitute attribute check completed,\r\n1 differences found. See the Excel report."));
    form->mnuSubstCheck_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Check completed"));
    EXPECT_EQ(boxes.Count(), shown + 1);

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Loaded data fixed. Please save to Logic."));
    form->mnuCheckAndFixSubstAttr_Click();
    EXPECT_EQ(design.vmParts[1].Variants.at(0).Properties.at(0).Content, QStringLiteral("C1"));
}

TEST_F(VariantManagerEditTest, CandidateOptionsAndColumns)
{
    form->DG.Clear();
    form->txbBasedecal.clear();
    form->optMatchingDecal_Click();
    EXPECT_TRUE(GetShowCandParts());
    EXPECT_EQ(form->DG.Count(), 0);
    form->BasePtype = QStringLiteral("RES");
    form->optAllParts_Click();
    EXPECT_FALSE(GetShowCandParts());
    EXPECT_EQ(form->DG.Count(), 2); // SUBN, SUBW
    // Two columns: the second shows the substitute attribute; a resize keeps the first width.
    form->SubstAttrIsColumn = true;
    form->SubstAttrName = QStringLiteral("PNUM");
    form->optAllParts_Click();
    ASSERT_EQ(form->DG.ColumnHeaders().size(), 2);
    EXPECT_EQ(form->DG.Item(1).ListSubItems.value(0), QStringLiteral("C1"));
    form->DG_ColResize(0, 1234);
    EXPECT_EQ(GetRegSetting(QStringLiteral("lstCandsLW")), QStringLiteral("1234"));
    // "Set Substitute" takes the row's part type even when the code column was clicked.
    Select(0, 1);
    form->vbG_SelChange();
    ASSERT_EQ(form->DG.Item(1).Text, QStringLiteral("SUBW"));
    form->DG.SetSelected(1, true);
    form->cmdCandSubst_Click();
    EXPECT_EQ(design.vmParts[0].Variants.value(0).Substitute, QStringLiteral("SUBW"));
}

TEST_F(VariantManagerLogicTest, CrossProbeSelectsTheGridsPartsInLogic)
{
    form->chkCrossprobeTo = true;
    form->chkCrossprobeTo_Click(); // nothing selected: stored, nothing sent
    EXPECT_TRUE(GetRegBool(QStringLiteral("VMCrossProbe")));
    form->vbG.SetCellSelected(form->FindGridRowOfRefDes(QStringLiteral("R2")) - 1, 1, true);
    form->vbG_SelChange();
    auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    QStringList selected;
    for (const auto& c : doc->GetObjects(1, QString(), true))
        selected << c->Name();
    EXPECT_EQ(selected, QStringList{QStringLiteral("R2")});
}

TEST_F(VariantManagerLogicTest, SeveralLogicPartsGiveCellsPartMajor)
{
    form->chkConnecToLogic = true;
    form->chkConnecToLogic_Click();
    auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    form->txtSelectedAopt = QStringLiteral("PROTO:A, LITE:A");
    ASSERT_TRUE(doc->SelectObjects(1, QStringLiteral("R1"), true).ok);
    ASSERT_TRUE(doc->SelectObjects(1, QStringLiteral("R2"), true).ok);
    for (int i = 0; i < 50 && form->SelectedCells.size() < 4; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(form->SelectedCells.size(), 4);
    EXPECT_EQ(form->txtSelectedPart, QStringLiteral("R1,R2"));
    EXPECT_EQ(form->SelectedCells[1].RefDes, QStringLiteral("R1"));
    EXPECT_EQ(form->SelectedCells[1].VariantName, QStringLiteral("LITE"));
    EXPECT_EQ(form->SelectedCells[2].RefDes, QStringLiteral("R2"));
    EXPECT_EQ(form->SelectedCells[2].Row, form->FindGridRowOfRefDes(QStringLiteral("R2")));

    // Without labels: no cells, the parts still listed.
    form->txtSelectedAopt.clear();
    ASSERT_TRUE(doc->SelectObjects(1, QStringLiteral("R1"), false).ok);
    for (int i = 0; i < 50 && form->txtSelectedPart != QLatin1String("R2"); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->txtSelectedPart, QStringLiteral("R2"));
    EXPECT_TRUE(form->SelectedCells.isEmpty());
    form->chkConnecToLogic = false;
    form->chkConnecToLogic_Click();
    EXPECT_FALSE(form->IsFollowingLogic());
}

TEST_F(VariantManagerEditTest, CheckCommandsReadTheEntriesOfAVersionLoadedFromTheBackEnd)
{
    // As a stored version comes back: the entries only, no variant attribute; R2's entry carries the
    // code C9 for SUBW, whose library code is C1.
    design.vmParts[1].Variants = {Substituted(QStringLiteral("V1"), QStringLiteral("A"), QStringLiteral("SUBW"),
                                              QStringLiteral("PNUM"), QStringLiteral("C9"))};
    design.vmParts[1].VariantCount = 1;
    design.vmParts[1].Attributes.clear();
    design.vmParts[1].AttrCount = 0;

    ScriptedDesktop desktop;
    desktop.AnswerAll(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Substitute attribute check completed,\r\n1 differences found. See the Excel report."));
    form->mnuSubstCheck_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(design.vmParts[1].Attributes.isEmpty()) << "the check alone changes nothing";

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Loaded data fixed. Please save to Logic."));
    form->mnuCheckAndFixSubstAttr_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(design.vmParts[1].Variants.at(0).Properties.at(0).Content, QStringLiteral("C1"));
    ASSERT_EQ(design.vmParts[1].AttrCount, 1);
    EXPECT_EQ(design.vmParts[1].Attributes.at(0).Name, QStringLiteral("Variants"));
    EXPECT_EQ(design.vmParts[1].Attributes.at(0).Value, QStringLiteral("V1:A:SUBW:C1"));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("No differences found."));
    form->mnuSubstCheck_Click();
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(VariantManagerEditTest, AStoredVersionKeepsItsVariantValuesThroughTheSubstituteFixAndASave)
{
    // A stored version: V1:A carries the variant value Assembly = Board-A, R2 takes SUBW in it (library
    // code C1); the store keeps no code with the substitute.
    const auto store = [](const QString& version, QList<DesignPartRec> parts, const QList<VariantRec>& variants) {
        ProjectHeaderRec header;
        header.ProjectName = QStringLiteral("KV-9");
        header.Version = version;
        header.DesignName = QStringLiteral("ctrl.sch");
        qint32 id = 0;
        bool exists = false;
        EXPECT_TRUE(SaveDesignDataToDB(header, id, false, exists));
        EXPECT_TRUE(SaveDesignPartsAndVariants(parts, variants, id));
        return id;
    };
    VariantRec v1 = Variant(QStringLiteral("V1"), QStringLiteral("A"));
    VariantPropertyRec assembly;
    assembly.Name = QStringLiteral("Assembly");
    assembly.Value = QStringLiteral("Board-A");
    assembly.LOrder = 1;
    v1.Properties = {assembly};
    v1.PropertyCount = 1;
    v1.Order = 1;
    const qint32 first = store(QStringLiteral("1"),
                               {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"), QStringLiteral("A"))}),
                                PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("V1"), QStringLiteral("A"),
                                                                            QStringLiteral("SUBW"))})},
                               {v1});

    // The fixture's design shown is given up at the question before the version replaces it.
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    form->LoadDataFrDB(first);
    ASSERT_EQ(design.vmParts.size(), 2);
    const DesignPartRec* r2 = &design.vmParts[1];
    ASSERT_EQ(r2->RefDes, QStringLiteral("R2"));
    ASSERT_EQ(r2->Variants.size(), 1);
    // The code comes first, empty; the variant value follows and is no code.
    ASSERT_EQ(r2->Variants.at(0).Properties.size(), 2);
    EXPECT_EQ(r2->Variants.at(0).Properties.at(0).Name, QStringLiteral("PNUM"));
    EXPECT_EQ(r2->Variants.at(0).Properties.at(0).Content, QString());
    EXPECT_EQ(r2->Variants.at(0).Properties.at(1).Content, QStringLiteral("Board-A"));
    EXPECT_EQ(BuildVariantAttrValue(r2->Variants).Text, QStringLiteral("V1:A:SUBW:"));

    // The check finds the missing code; the fix puts the library code in its place only.
    ScriptedDesktop desktop;
    desktop.AnswerAll(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("1 differences found."));
    form->mnuSubstCheck_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Loaded data fixed. Please save to Logic."));
    form->mnuCheckAndFixSubstAttr_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    r2 = &design.vmParts[1];
    ASSERT_EQ(r2->Variants.at(0).Properties.size(), 2);
    EXPECT_EQ(r2->Variants.at(0).Properties.at(0).Content, QStringLiteral("C1"));
    EXPECT_EQ(r2->Variants.at(0).Properties.at(1).Content, QStringLiteral("Board-A"));
    // What a save to Logic writes for the part.
    EXPECT_EQ(BuildVariantAttrValue(r2->Variants).Text, QStringLiteral("V1:A:SUBW:C1"));
    EXPECT_EQ(GetAttributeFromMGPart(*r2, QStringLiteral("Variants")).Value, QStringLiteral("V1:A:SUBW:C1"));
    ASSERT_EQ(design.vmVariants.size(), 1);
    ASSERT_EQ(design.vmVariants.at(0).Properties.size(), 1);
    EXPECT_EQ(design.vmVariants.at(0).Properties.at(0).Value, QStringLiteral("Board-A"));

    // Saved as a version and loaded again: the variant value is still the variant's.
    const qint32 second = store(QStringLiteral("2"), design.vmParts, design.vmVariants);
    // The fixed entries were stored beside the window, which still counts them as its changes.
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    form->LoadDataFrDB(second);
    ASSERT_EQ(design.vmVariants.size(), 1);
    ASSERT_EQ(design.vmVariants.at(0).Properties.size(), 1);
    EXPECT_EQ(design.vmVariants.at(0).Properties.at(0).Value, QStringLiteral("Board-A"));
    r2 = &design.vmParts[1];
    ASSERT_EQ(r2->Variants.size(), 1);
    ASSERT_GE(r2->Variants.at(0).Properties.size(), 2);
    EXPECT_EQ(r2->Variants.at(0).Properties.last().Content, QStringLiteral("Board-A"));
    EXPECT_EQ(r2->Variants.at(0).Substitute, QStringLiteral("SUBW"));
}
