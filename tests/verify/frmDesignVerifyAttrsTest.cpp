// The attribute verification window: its options and settings, the difference lists and the grid
// from hand-built result sets, the clicks and the cross-probe, "Verify" and "Verify Selected" on the
// fixture design, the part editor shortcut, the report workbook and the closing rule.

#include "verify/frmDesignVerifyAttrs.h"

#include "VerifyWindowFixture.h"
#include "browser/frmPartEditor.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "database/SqlHelpers.h"
#include "database/Users.h"
#include "pads/PadsSessions.h"
#include "support/UsersHand.h"
#include "verify/engine/VerifyRunState.h"
#include "verify/frmShowLongAttribute.h"

namespace korvane {
namespace {

using namespace test;

// One attribute pair of a result. The states used below are 0 for equal values, 1 for differing
// ones, 2 for an attribute only the design has and 3 for one only the library has.
AttrPairRec Pair(const char* first, const char* firstValue, const char* second, const char* secondValue, int state)
{
    AttrPairRec p;
    p.First.Name = QString::fromUtf8(first);
    p.First.Value = QString::fromUtf8(firstValue);
    p.Second.Name = QString::fromUtf8(second);
    p.Second.Value = QString::fromUtf8(secondValue);
    p.State = state;
    return p;
}

// One result as a run would leave it. AnyDifference is set even without pairs, as for a part type
// the library lacks, and the decal is R0805 whatever the part, which is why the tests expect that
// decal for U1 too.
CompareResultRec Result(const char* name, const char* key, QList<AttrPairRec> pairs, int secondState = 0)
{
    CompareResultRec r;
    r.FirstName = QString::fromUtf8(name);
    r.FirstKey = QString::fromUtf8(key);
    r.SecondName = QStringLiteral("Parttype");
    r.Pairs = pairs;
    // The counts are separate fields, here and for KeyPairs, and have to agree with their lists.
    r.PairCount = pairs.size();
    r.SecondState = secondState;
    r.AnyDifference = true;
    NameValueRec ptype;
    ptype.Name = QStringLiteral("parttype");
    ptype.Value = r.FirstKey;
    NameValueRec decal;
    decal.Name = QStringLiteral("decal");
    decal.Value = QStringLiteral("R0805");
    r.KeyPairs = {ptype, decal};
    r.KeyPairCount = 2;
    r.Extra = QStringLiteral("R0805");
    return r;
}

// Replaces the whole shared set that the window reads, so it works before or after Make. The two
// words become the headings of the grid's value columns.
void SetResults(const QList<CompareResultRec>& results)
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    set.Results = results;
    set.Count = results.size();
    set.FirstWord = QStringLiteral("Logic");
    set.SecondWord = QStringLiteral("Library");
}

// The hand-built set: U1 with three differing pairs, R7 whose part type is missing, a blanked
// result, and R2 with one difference and a value of 31 characters.
void HandBuiltResults()
{
    // The blanked result keeps its place, so R2 stands at index 3, not 2. The temporary QByteArray
    // lives to the end of the statement, and Pair has copied its characters by then.
    SetResults({Result("U1", "IC-SO8",
                       {Pair("Value", "LM358", "Value", "OpAmp", 1), Pair("Mount", "SMD", "", "", 2),
                        Pair("", "", "Function", "OpAmp", 3), Pair("Pins", "8", "Pins", "8", 0)}),
                Result("R7", "NEW-IC", {}, kSecondMissing), CompareResultRec{},
                Result("R2", "RES-0805", {Pair("Value", QByteArray(31, 'x').constData(), "Value", "10k", 1)})});
}

// Opens the window on the services of VerifyWindowFixture. A test stores settings if it needs
// them, calls Make, then fills the shared result set by hand or lets a run fill it, and reads the
// outcome through Grid and the lists.
class frmDesignVerifyAttrsTest : public VerifyWindowFixture {
protected:
    // Null until Make; a second Make points it at a new window.
    frmDesignVerifyAttrs* form = nullptr;

    void SetUp() override
    {
        VerifyWindowFixture::SetUp();
        // The result set belongs to the process and not to the window, so results of an earlier
        // test would otherwise still be there.
        VerifyRun().VerifyResults = CompareResultSet();
    }
    void Make()
    {
        // Form_Load reads the stored settings, so a test that wants other settings has to save
        // them before it calls Make.
        form = new frmDesignVerifyAttrs(AppServices());
        registry.Load(form);
        form->Form_Load();
        form->Show();
    }
    void Select(ListViewModel& list, const QString& text)
    {
        // Sets every row, not just the matching one, so an earlier selection is dropped. A text
        // that is not in the list leaves nothing selected.
        for (int row = 0; row < list.Count(); ++row)
            list.SetSelected(row, list.Item(row).Text == text);
    }
    QList<QStringList> Grid() const
    {
        // The headings come first, so Grid()[1] is the first data row. CellText counts rows from
        // 0, but vbG_CellClick counts them from 1, and the index into this list is therefore the
        // row number a click takes.
        QList<QStringList> rows;
        QStringList headers;
        for (int c = 0; c < form->vbG.Columns(); ++c)
            headers << form->vbG.ColumnHeader(c);
        rows << headers;
        for (int r = 0; r < form->vbG.Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < form->vbG.Columns(); ++c)
                row << form->vbG.CellText(r, c);
            rows << row;
        }
        return rows;
    }
};

TEST_F(frmDesignVerifyAttrsTest, OpeningChoosesLogicAndReadsTheSettings)
{
    // Saved before Make, as the window reads them while it loads. DesignVerifyAPan is left out to
    // see its box stay cleared.
    SaveRegBool("DesignVerifyACB", true);
    SaveRegBool("DesignVerifyADecals", true);
    SaveRegBool("DesignVerifyAMetric", true);
    SaveRegBool("IgnoreEmptyAttrs", true);
    Pref("UseRemapping", QStringLiteral("1"));
    Pref("RemapAttribute", QStringLiteral("LibName"));
    Make();
    EXPECT_TRUE(form->optLogic);
    EXPECT_FALSE(form->chkDecal) << "Decals is always cleared at load";
    EXPECT_FALSE(form->chkDecalEnabled);
    EXPECT_FALSE(form->fraDecalCheckEnabled);
    EXPECT_TRUE(form->cmdUpdateSelectedEnabled);
    EXPECT_TRUE(form->chkCrossProbe);
    EXPECT_FALSE(form->chkPantoSel);
    EXPECT_TRUE(form->chkUseAbsV);
    EXPECT_TRUE(form->chkIgnoreEmptyAttrs);
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    EXPECT_EQ(CurrentRun().strRemapAttribute, "LibName");
    EXPECT_EQ(form->strDecimalSep, QString(QLocale().decimalPoint()));

    // A list entry and a last selection are put in to see that the change to Layout clears both.
    // The change also swaps what can be used: the update of selected parts is for Logic, the decal
    // check for Layout.
    form->lstNL.Add("U9");
    form->txtLastSelected = "U9";
    form->optLayout_Click();
    EXPECT_FALSE(form->cmdUpdateSelectedEnabled);
    EXPECT_TRUE(form->chkDecalEnabled);
    EXPECT_EQ(form->lstNL.Count(), 0);
    EXPECT_TRUE(form->txtLastSelected.isEmpty());

    form->chkIgnoreEmptyAttrs = false;
    // This box is stored by its own click, with the window still open; the options checked further
    // down are read back after the unload.
    form->chkIgnoreEmptyAttrs_Click();
    EXPECT_FALSE(GetRegBool("IgnoreEmptyAttrs"));

    form->chkDecal = true;
    // Gives the closing rule a window to go back to when the form is unloaded.
    form->frmCaller = main;
    registry.Unload(form);
    EXPECT_TRUE(GetRegBool("DesignVerifyADecals"));
    EXPECT_TRUE(GetRegBool("DesignVerifyACB"));
    EXPECT_FALSE(GetRegBool("DesignVerifyAPan"));
    EXPECT_TRUE(GetRegBool("DesignVerifyAMetric"));
    // DesignVerifyAMis was not saved above, so finding it at all, whatever its value, shows that
    // the unload wrote it.
    bool ok = false;
    GetRegBool("DesignVerifyAMis", &ok);
    EXPECT_TRUE(ok) << "written at unload";
}

TEST_F(frmDesignVerifyAttrsTest, TheGridShowsOnePartsDifferencesAndTheNamesList)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    HandBuiltResults();
    form->ShowPartDifferences("U1", true);
    // A side without the attribute reads "Missing or empty", the library for state 2 and the
    // design for state 3. Pins is shown although its values are equal.
    EXPECT_EQ(Grid(), (QList<QStringList>{{"Attribute", "Logic", "Library"},
                                          {"Value", "LM358", "OpAmp"},
                                          {"Mount", "SMD", "Missing or empty"},
                                          {"Function", "Missing or empty", "OpAmp"},
                                          {"Pins", "8", "8"}}));
    EXPECT_EQ(form->txbParttype, "IC-SO8");
    EXPECT_EQ(form->txbDecal, "R0805");
    EXPECT_TRUE(form->cmdPartEditorEnabled);

    form->ShowPartDifferences("R7", true);
    // A result marked kSecondMissing has no pairs to show, so the grid changes to a single status
    // row.
    EXPECT_EQ(Grid(), (QList<QStringList>{{"Status", "", "Library"}, {"", "", "Parttype wrong or missing"}}));
    // The options are set as plain fields, without their click handlers, so only the wording can
    // change: the same result now speaks of a decal instead of a part type.
    form->optLogic = false;
    form->optLayout = true;
    form->optDecalAttrs = true;
    form->ShowPartDifferences("R7", true);
    EXPECT_EQ(Grid()[1][2], "Decal not found in library");
    EXPECT_EQ(form->txbDecal, "R0805") << "the design record's decal";

    form->ShowPartDifferences("NOPE", true);
    EXPECT_EQ(form->vbG.Rows(), 0) << "a name in no result leaves the grid cleared";

    form->ShowDifferingAttributes();
    // Names are gathered over all results and listed once: Value occurs in U1 and R2 but has one
    // row. Pins is listed too, although its only pair is equal.
    EXPECT_EQ(Grid(), (QList<QStringList>{{"Differing attributes", "", ""},
                                          {"Value", "", ""},
                                          {"Mount", "", ""},
                                          {"Function", "", ""},
                                          {"Pins", "", ""}}));
    EXPECT_TRUE(form->ShowingAttrList);

    // With no results at all a message box answers instead of the grid.
    VerifyRun().VerifyResults = CompareResultSet();
    form->ShowDifferingAttributes();
    EXPECT_EQ(boxes.Last().text, "No differences in attributes to show.");
    EXPECT_EQ(boxes.Last().title, "No diff...");
}

TEST_F(frmDesignVerifyAttrsTest, TheLayoutNumbers)
{
    Make();
    // Both sizes are below the minimum, so the window is set to 10600 by 4000 instead.
    form->Form_Resize(9000, 3000);
    EXPECT_EQ(form->Width, 10600);
    EXPECT_EQ(form->Height, 4000);
    form->Form_Resize(12000, 6000);
    // At 12000 by 6000 the positions follow the window's size: the grid, for example, is 3650
    // narrower than the window, and the progress bar's top lies 900 above the lower edge.
    EXPECT_EQ(form->RunButtonsLeft, 8650);
    EXPECT_EQ(form->OtherButtonsLeft, 10300);
    EXPECT_EQ(form->GridWidth, 8350);
    EXPECT_EQ(form->ListHeight, 2600);
    EXPECT_EQ(form->prgbarTop, 5100);
    EXPECT_EQ(form->prgbarWidth, 11450);
    int widths[3];
    form->GetGridColumnWidths(widths);
    // b = (8350 - 50) / 12 = 691.7 -> 692.
    EXPECT_EQ(widths[0], 138);
    // The first column takes 0.2 of b and the others 0.3: 0.2 * 692 = 138.4 gives 138, and 0.3 *
    // 692 = 207.6 gives 208.
    EXPECT_EQ(widths[1], 208);
    EXPECT_EQ(widths[2], 208);
    // Halves go to even: b = 8262 / 12 = 688.5 -> 688; 206.4 -> 206, 137.6 -> 138.
    form->Form_Resize(11962, 6000);
    form->GetGridColumnWidths(widths);
    EXPECT_EQ(widths[0], 138);
    // This width tells the roundings apart: rounding halves up would make b 689, and 0.3 * 689 =
    // 206.7 would give 207. The first column is 138 either way.
    EXPECT_EQ(widths[1], 206);
}

TEST_F(frmDesignVerifyAttrsTest, ClicksInTheListsAndTheGrid)
{
    OpenLogicDesign();
    Make();
    HandBuiltResults();
    form->chkCrossProbe = true;
    // The list may show more than the name. Outside decal mode the click keeps only "R2", and that
    // is also what the cross-probe selects in PADS.
    form->lstParts.Add("R2 (x)");
    Select(form->lstParts, "R2 (x)");
    form->lstParts_Click();
    EXPECT_EQ(form->strSelPart, "R2");
    EXPECT_EQ(form->txtLastSelected, "R2");
    EXPECT_EQ(session.State(PadsApp::Logic).Selection, QStringList{"R2"});
    form->chkDecal = true;
    form->lstParts_Click();
    EXPECT_EQ(form->strSelPart, "R2 (x)") << "the whole text in decal mode";

    form->lstNL.Add("U1");
    // A click on a part that is not in the library has no part type to show, so the field is
    // emptied and the part editor disabled, while the cross-probe still selects the part.
    Select(form->lstNL, "U1");
    form->lstNL_Click();
    EXPECT_EQ(form->txtLastSelected, "U1");
    EXPECT_TRUE(form->txbParttype.isEmpty());
    EXPECT_FALSE(form->cmdPartEditorEnabled);
    EXPECT_EQ(session.State(PadsApp::Logic).Selection, QStringList{"U1"});

    // The grid does nothing until the names list was shown once.
    form->ShowPartDifferences("U1", true);
    form->vbG_CellClick(1, 1);
    EXPECT_TRUE(form->txbSelAttribute.isEmpty());

    // Showing the names list is what makes the grid react from here on; the same kind of click had
    // no effect just before.
    form->ShowDifferingAttributes();
    form->vbG_SelectionChange(1, 1); // "Value": U1 and R2
    EXPECT_EQ(Texts(form->lstParts), (QStringList{"U1", "R2"}));
    // These are positions in the result set, not in the list of parts: U1 is at 0 and R2 at 3,
    // with R7 and the blanked result between them.
    EXPECT_EQ(form->iAttrPartRows, (QList<qsizetype>{0, 3}));
    form->ListPartsWithAttrDiff("Pins");
    EXPECT_EQ(form->iAttrPartCount, 0) << "equal values list nothing";
    EXPECT_EQ(form->lstParts.Count(), 0);
    form->ListPartsWithAttrDiff("NoSuchName");
    EXPECT_EQ(form->iAttrPartCount, 0);

    // A click: the cell's text, "Show all" enabled, the viewer only beyond 30 characters.
    form->ShowPartDifferences("U1", true);
    // Row 2, counted from 1, is U1's Mount. Only U1 has that attribute, so the list of parts
    // shrinks to it, and as its value "SMD" is short, no viewer opens.
    form->vbG_CellClick(2, 1);
    EXPECT_EQ(form->txbSelAttribute, "Mount");
    EXPECT_TRUE(form->cmdShowAttributelistEnabled);
    EXPECT_EQ(Texts(form->lstParts), QStringList{"U1"});
    EXPECT_EQ(registry.Find("frmShowLongAttribute"), nullptr);
    form->ShowPartDifferences("R2", true);
    // R2's design value has 31 characters, one more than the grid shows without help, so the
    // viewer opens and gets both values, including the short one of the library.
    form->vbG_CellClick(1, 1);
    auto* viewer = qobject_cast<frmShowLongAttribute*>(registry.Find("frmShowLongAttribute"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Visible());
    EXPECT_EQ(viewer->TxbLongattrSch, QString(31, u'x'));
    EXPECT_EQ(viewer->TxbLongAttributeLibrary, "10k");

    form->cmdShowAttributelist_Click();
    EXPECT_EQ(Grid()[0][0], "Differing attributes");
    // All parts with a result are back in the order of the set; the blanked result adds no entry.
    EXPECT_EQ(Texts(form->lstParts), (QStringList{"U1", "R7", "R2"}));
}

TEST_F(frmDesignVerifyAttrsTest, VerifyRunsTheComparisonAndReportsIt)
{
    boxes.AnswerAll(MsgAnswer::OK);
    OpenLogicDesign();
    Make();
    // Makes the run write its row to tblLogs, which is counted below.
    CurrentRun().blnUseLog = true;
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().text, "Verify completed.");
    EXPECT_EQ(boxes.Last().title, "Compare job file to library...");
    EXPECT_EQ(Texts(form->lstNL), QStringList{"U1"});
    EXPECT_TRUE(Texts(form->lstParts).contains("R3"));
    EXPECT_EQ(Grid()[0][0], "Differing attributes");
    EXPECT_FALSE(form->prgbarVisible);
    EXPECT_EQ(QueryScalar(be.Db(), QStringLiteral("SELECT COUNT(*) FROM tblLogs WHERE Action = 'VerifyAttributes'")).toInt(), 1);

    // With no part type left at all, the run gives a message of its own instead of listing every
    // part as not in the library.
    be.Exec(QStringLiteral("DELETE FROM Parttypes"));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().text, "No Libraries loaded. Please load and retry.");
    EXPECT_EQ(boxes.Last().title, "No libraries...");
}

// A run whose parts the library lacks found no differences among the parts it compared: it says
// that those parts were not compared, under a list that says what it holds, with no progress bar
// left over the box; a run that ended early shows nothing of the run before.
TEST_F(frmDesignVerifyAttrsTest, PartsTheLibraryLacksAreSaidNotCompared)
{
    // A box that notes whether the progress bar was shown when it came.
    struct BarAtBox : IMessageBox {
        // A pointer to the fixture's pointer, because the probe is installed before Make creates
        // the window.
        frmDesignVerifyAttrs** form = nullptr;
        QList<ShownBox> shown;
        QList<bool> barShown;
        // What the window draws: the bar as its view last drew it, on the window's `changed`.
        bool drawn = false;
        // The service that was in place before; it has to be put back at the end, as the probe
        // lives only as long as the test.
        IMessageBox* previous = nullptr;
        MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
        {
            shown.append({text, title, buttons, icon});
            // True if the bar is shown by its field or was still shown at the last redraw. A box
            // may come before any window exists, hence the null check.
            barShown.append(*form && ((*form)->prgbarVisible || drawn));
            return MsgAnswer::OK;
        }
    } probe;
    probe.form = &form;
    probe.previous = SetMessageBoxService(&probe);
    OpenLogicDesign();
    Make();
    // The copy changes only when the window announces a change, so a bar hidden without a redraw
    // would still count as shown.
    QObject::connect(form, &Form::changed, form, [&probe, this] { probe.drawn = form->prgbarVisible; });
    // R7's part type alone stays in the library (the connector's family is suppressed), with nothing
    // that differs from R7: one part compared, the others not found.
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = QX_PTypeName || '-gone' WHERE QX_PTypeName "
                                       "NOT IN ('CONN-2', 'R_/_S')")));
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET Value = NULL, Tolerance = NULL, Part__No = NULL, QX_DECAL = "
                                       "'R0805' WHERE QX_PTypeName = 'R_/_S'")));
    // ID 5 is the stored R_/_S, the one part type left for the comparison. Its separate attributes
    // have to go as well, or they would be reported as differences.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 5")));
    form->cmdRun_Click();
    // The expected texts are built from the length of the list, so the message, the status label
    // and the list have to agree with each other.
    const int missing = form->lstNL.Count();
    ASSERT_GT(missing, 0);
    EXPECT_EQ(form->lstNL.ColumnHeaders().first().Text, "Not in library");
    EXPECT_EQ(form->lstParts.ColumnHeaders().first().Text, "Differing parts");
    // The box about differences comes first and "Verify completed." second; each is checked
    // together with the state of the bar when it came.
    ASSERT_EQ(probe.shown.size(), 2);
    EXPECT_EQ(probe.shown[0].text, QStringLiteral("No differences in attributes to show.\r\n%1 parts not found from "
                                                  "library (listed under \"Not in library\"): they were not compared.")
                                       .arg(missing));
    EXPECT_EQ(probe.shown[1].text, "Verify completed.");
    EXPECT_EQ(probe.barShown, (QList<bool>{false, false})) << "no bar at 0 % under a box";
    EXPECT_EQ(form->lblStat, QStringLiteral("%1 parts not found from library").arg(missing));

    // No part left to compare, in Logic and then on a board after a Logic run with differences: no
    // unnamed "differing part" and no differences of the run before, the same words.
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = 'R_/_S-gone' WHERE QX_PTypeName = 'R_/_S'")));
    OpenLayoutDesign();
    for (const bool logic : {true, false}) {
        SCOPED_TRACE(logic ? "Logic" : "Layout");
        // The Layout pass first needs results to get rid of: the names are restored, a Logic run
        // finds differences, then the names are taken away again and the window is switched to
        // Layout.
        if (!logic) {
            ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = replace(QX_PTypeName, '-gone', '')")));
            form->cmdRun_Click();
            ASSERT_GT(VerifyRun().VerifyResults.Count, 0) << "a Logic run with differences first";
            ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = QX_PTypeName || '-gone' WHERE "
                                               "QX_PTypeName <> 'CONN-2'")));
            form->optLayout_Click();
        }
        // Drops the boxes of the Logic run above, so that just the two of the next run are
        // counted.
        probe.shown.clear();
        form->cmdRun_Click();
        const int notFound = form->lstNL.Count();
        ASSERT_GT(notFound, 0);
        EXPECT_EQ(form->lstParts.Count(), 0) << "no unnamed differing part";
        EXPECT_EQ(VerifyRun().VerifyResults.Count, 0);
        ASSERT_EQ(probe.shown.size(), 2);
        EXPECT_EQ(probe.shown[0].text, QStringLiteral("No differences in attributes to show.\r\n%1 parts not found from "
                                                      "library (listed under \"Not in library\"): they were not compared.")
                                           .arg(notFound));
        EXPECT_EQ(form->lblStat, QStringLiteral("%1 parts not found from library").arg(notFound));
    }
    form->optLogic_Click();

    // With the library back, PADS gone: the run ends early and shows nothing of the run before.
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = replace(QX_PTypeName, '-gone', '')")));
    form->cmdRun_Click();
    // Without differences and listed parts here, the empty lists expected after the failed run
    // would prove nothing.
    ASSERT_GT(VerifyRun().VerifyResults.Count, 0);
    ASSERT_GT(form->lstParts.Count(), 0);
    Stop(PadsApp::Logic);
    probe.shown.clear();
    probe.barShown.clear();
    form->cmdRun_Click();
    // A single box: a run that finds no PADS session gives its reason and shows neither
    // differences nor "Verify completed."
    ASSERT_EQ(probe.shown.size(), 1) << "no \"No differences\" box of the run before";
    EXPECT_EQ(probe.shown[0].text, "No Logic session detected. Please open a file and retry.");
    EXPECT_EQ(probe.barShown, QList<bool>{false});
    EXPECT_EQ(form->lstNL.Count(), 0);
    EXPECT_EQ(form->lstParts.Count(), 0);
    EXPECT_EQ(form->vbG.Rows(), 0) << "no differing attributes of the run before";
    EXPECT_EQ(VerifyRun().VerifyResults.Count, 0);
    EXPECT_EQ(form->lblStat, QString());
    // The probe is a local variable, so the service must not point to it once the test is over.
    SetMessageBoxService(probe.previous);
}

TEST_F(frmDesignVerifyAttrsTest, VerifySelectedTellsACleanPartFromAnEarlyEnd)
{
    boxes.AnswerAll(MsgAnswer::OK);
    OpenLogicDesign();
    Make();
    // Nothing is selected yet, so the check asks for a part instead of starting.
    form->cmdCheckSelected_Click();
    EXPECT_EQ(boxes.Last().text, "Please select a Part with differences and retry.");
    EXPECT_EQ(boxes.Last().title, "No part selected...");

    // Attributes without a value are left out of the comparison, so that correcting two attributes
    // further down is enough to make R3 clean.
    form->chkIgnoreEmptyAttrs = true;
    form->cmdRun_Click();
    form->lstParts.SetSelected(Texts(form->lstParts).indexOf("R3"), true);
    // The selection alone is not enough: the click is what takes over the part and fills in its
    // part type, which the next line checks.
    form->lstParts_Click();
    ASSERT_EQ(form->txbParttype, "RES-0805");

    // Still differing: its rows are shown again, and the bar of the check is gone.
    bool barDrawn = false;
    QObject::connect(form, &Form::changed, form, [&barDrawn, this] { barDrawn = form->prgbarVisible; });
    form->cmdCheckSelected_Click();
    EXPECT_FALSE(barDrawn);
    EXPECT_GT(form->vbG.Rows(), 0);
    EXPECT_TRUE(Texts(form->lstParts).contains("R3"));

    // PADS closed: the run's own message, nothing else changes.
    Stop(PadsApp::Logic);
    // The count shows that exactly one box comes; the text of the last box alone would not reveal
    // an earlier one.
    const int before = boxes.Count();
    form->cmdCheckSelected_Click();
    EXPECT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().text, "No Logic session detected. Please open a file and retry.");
    EXPECT_EQ(boxes.Last().title, "Compare job file to library...");
    EXPECT_TRUE(Texts(form->lstParts).contains("R3"));

    // Corrected in the design: "Part OK" and the part leaves the list.
    OpenLogicDesign();
    std::shared_ptr<ILogicApplication> app;
    ASSERT_TRUE(GetLogicAppObject(app));
    const auto attrs = app->ActiveDocument()->Components()->Item("R3")->Attributes();
    {
        const UsersHand hand;
        // Both values are set to those of RES-0805 in the library: 10k, and PN-100 for the
        // attribute the library stores as Part__No. With either one still differing the part would
        // stay in the list.
        ASSERT_TRUE(attrs->Add("Value", "10k").ok);
        ASSERT_TRUE(attrs->Add("Part.No", "PN-100").ok);
    }
    form->cmdCheckSelected_Click();
    EXPECT_FALSE(barDrawn);
    // A part without differences left gets this message and leaves the list, unlike the early end
    // above, where R3 had to stay.
    EXPECT_EQ(boxes.Last().text, "No differences found in part R3");
    EXPECT_EQ(boxes.Last().title, "Part OK");
    EXPECT_FALSE(Texts(form->lstParts).contains("R3"));
}

// The differences of the verified schematic were written into whatever schematic PADS had open, and
// Verify Selected merged a part of that other schematic into them.
TEST_F(frmDesignVerifyAttrsTest, UpdateAndVerifySelectedActOnTheVerifiedDesignOnly)
{
    OpenLogicDesign();
    Make();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Verify completed."));
    form->cmdRun_Click();
    const QString verified = path(QStringLiteral("verify.sch"));
    // The run records the application and the file it compared; later actions are held against
    // these two.
    EXPECT_EQ(form->VerifiedApp, QStringLiteral("Logic"));
    EXPECT_EQ(form->VerifiedFile, verified);
    // Asks for the application on every call and so reads the design that is open at that moment.
    // A missing attribute gives an empty string.
    const auto value = [](const char* refDes) {
        std::shared_ptr<ILogicApplication> app;
        EXPECT_TRUE(GetLogicAppObject(app));
        const auto attr = app->ActiveDocument()->Components()->Item(QString::fromLatin1(refDes))->Attributes()->Item(
            QStringLiteral("Value"));
        return attr ? attr->Value() : QString();
    };
    // Finds the row by name, because the order of the names depends on the run. CellText counts
    // from 0 and the click from 1, hence r + 1.
    const auto selectValueName = [this] {
        for (int r = 0; r < form->vbG.Rows(); ++r)
            if (form->vbG.CellText(r, 0) == QLatin1String("Value"))
                form->vbG_CellClick(r + 1, 1);
    };
    const qsizetype results = VerifyRun().VerifyResults.Count;

    // Another schematic open: nothing is written, nothing merged.
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("verify/design-logic.txt"), QStringLiteral("other.sch")));
    const QString refusal = QStringLiteral("The differences shown were found in \"") + verified +
                            QStringLiteral("\", but PADS Logic has \"") + path(QStringLiteral("other.sch")) +
                            QStringLiteral("\" open. Nothing was changed. Please run Verify and retry.");
    selectValueName();
    boxes.Expect(MsgAnswer::OK, refusal);
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
    EXPECT_EQ(value("R3"), QStringLiteral("22k"));
    EXPECT_EQ(VerifyRun().VerifyResults.Count, results);

    form->lstParts.SetSelected(Texts(form->lstParts).indexOf(QStringLiteral("R3")), true);
    form->lstParts_Click();
    boxes.Expect(MsgAnswer::OK, refusal);
    form->cmdCheckSelected_Click();
    // An unchanged number of results shows that no part of the other schematic was merged in.
    EXPECT_EQ(VerifyRun().VerifyResults.Count, results);
    EXPECT_FALSE(form->prgbarVisible);

    // The verified schematic open again: the library value goes in.
    Open(PadsApp::Logic, verified);
    // The click on R3 left that one part's rows in the grid, so the list of names is shown again
    // before Value is picked.
    form->cmdShowAttributelist_Click();
    selectValueName();
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(value("R3"), QStringLiteral("10k"));
}

TEST_F(frmDesignVerifyAttrsTest, PartBrowserOpensThePartEditorByName)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    // No part has been clicked, so the part type is empty and the words are those of "Verify
    // Selected".
    form->cmdPartEditor_Click();
    EXPECT_EQ(boxes.Last().text, "Please select a Part with differences and retry.");
    form->txbParttype = "NEW-IC";
    form->cmdPartEditor_Click();
    EXPECT_EQ(boxes.Last().text, "Part 'NEW-IC' not loaded in database");
    EXPECT_EQ(boxes.Last().title, "kRV ");

    frmPartEditor* editor = nullptr;
    // Stands in for the program's own opener and keeps the editor it creates, so that the test can
    // look at the part it was opened for.
    SetWindowOpener("frmPartEditor", [&] {
        editor = new frmPartEditor(AppServices());
        registry.Load(editor);
        return static_cast<Form*>(editor);
    });
    // The design's form of the name. It has to be turned into the stored form before the lookup,
    // or the part type would count as not loaded.
    form->txbParttype = "R'S";
    form->cmdPartEditor_Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->lngPtypeID, 5) << "the stored R_/_S";
    // The opener refers to local variables of this test and must not outlast it.
    SetWindowOpener("frmPartEditor", {});
}

TEST_F(frmDesignVerifyAttrsTest, TheDifferenceReport)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    form->cmdReportToExcel_Click();
    EXPECT_EQ(boxes.Last().text, "No differences to report.");
    EXPECT_EQ(boxes.Last().title, "No diff...");

    SetResults({Result("U1", "IC-SO8",
                       {Pair("Value", "LM358", "Value", "OpAmp", 1), Pair("Mount", "SMD", "", "", 2),
                        Pair("", "", "Function", "OpAmp", 3)}),
                Result("R7", "NEW-IC", {}, kSecondMissing), CompareResultRec{},
                Result("R2", "RES-0805", {Pair("Value", "22k", "Value", "10k", 1)})});
    // The report is handed to the desktop to be opened; the path caught there is then read back as
    // a workbook.
    desktop.Expect(".xlsx");
    form->cmdReportToExcel_Click();
    ASSERT_EQ(desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(desktop.Opened().first(), error)) << error.toStdString();
    workbook::Worksheet* sheet = book.activeSheet();
    // The designator and part type stand only in a result's first row. R7 has no pairs and still
    // gets a row, the blanked result gets none, and the empty row 8 shows that nothing follows R2.
    // A missing side stays blank here, without the grid's "Missing or empty".
    EXPECT_EQ(sheet->texts(1, 1, 8, 5), (QList<QStringList>{
                                            {"RefDes", "Parttype", "Attribute name", "Local", "Library"},
                                            {"", "", "", "", ""},
                                            {"U1", "IC-SO8", "Value", "LM358", "OpAmp"},
                                            {"", "", "Mount", "SMD", ""},
                                            {"", "", "Function", "", "OpAmp"},
                                            {"R7", "NEW-IC", "", "", ""},
                                            {"R2", "RES-0805", "Value", "22k", "10k"},
                                            {"", "", "", "", ""},
                                        }));
    // Widths are checked relative to the first column: the attribute name is twice and the library
    // value four times as wide.
    const double a = sheet->columnWidth(1);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(3), 2 * a);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(5), 4 * a);
}

TEST_F(frmDesignVerifyAttrsTest, NavigationAndTheClosingRule)
{
    Make();
    auto* caller = new StandInWindow(QStringLiteral("frmDesignVerifyNew"));
    registry.Load(caller);
    form->frmCaller = caller;
    // The main window is hidden and the command-line mark set, so that the effect of the button on
    // both can be seen.
    main->Hide();
    main->blnFrCmdline = true;
    form->cmdClose_Click();
    EXPECT_TRUE(main->blnSkip);
    EXPECT_FALSE(main->blnFrCmdline);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(caller->Visible());
    // Leaving by the button clears the command-line mark first, so the program goes on; compare
    // the unload at the end of this test.
    EXPECT_FALSE(registry.RunEnded());

    // Opened without a caller in an interactive run: back to the main window.
    Make();
    main->Hide();
    registry.Unload(form);
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(registry.RunEnded());

    Make();
    form->mnuMain_Click();
    // The window is only hidden and not unloaded, which is why the same form can be used for the
    // next menu entries.
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(main->Visible());
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 1);
    SetWindowOpener("frmDesignVerifyLocalAttrs", [this] { return registry.Load(new StandInWindow("frmDesignVerifyLocalAttrs")); });
    // The main menu entry hid the window, so it is shown again; otherwise the check below that it
    // gets hidden would hold from the start.
    form->Show();
    form->mnuLocalAttributes_Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(registry.Find("frmDesignVerifyLocalAttrs")->Visible());
    SetWindowOpener("frmDesignVerifyLocalAttrs", {});

    // Closed by its frame during a command-line run: the program ends.
    form->frmCaller = caller;
    main->blnFrCmdline = true;
    registry.Unload(form);
    EXPECT_TRUE(registry.RunEnded());
}

} // namespace
} // namespace korvane
