// The local-attributes window on the fixture designs open in the simulated PADS Logic and PADS
// Layout, on the small verification library: the run, the lists and the grid, the cross-probe,
// the report workbook, the messages and the closing rule.

#include "verify/frmDesignVerifyLocalAttrs.h"

#include "VerifyWindowFixture.h"
#include "common/workbook/Workbook.h"

namespace korvane {
namespace {

using namespace test;

// Drives the window as a user would, through its fields and click handlers, and reads the outcome
// from its lists, status label and grid. The base fixture supplies the shared state: the simulated
// PADS sessions, the library database, the window registry, the message boxes and the desktop. A
// test opens its design, calls Make(), picks the options and then runs. Where a message is due,
// its answer is scripted before the step that shows it.
class frmDesignVerifyLocalAttrsTest : public VerifyWindowFixture {
protected:
    // The window of the latest Make(). A test that closes it must call Make() again before using
    // this pointer.
    frmDesignVerifyLocalAttrs* form = nullptr;

    // Made after the test has set PADS up: the load looks for a running application.
    void Make()
    {
        form = new frmDesignVerifyLocalAttrs(AppServices());
        registry.Load(form);
        form->Form_Load();
        form->Show();
    }
    // Writes the state of each row, so earlier selections are cleared and a text that matches
    // nothing leaves no row selected. The tests call the click handler themselves afterwards.
    void Select(ListViewModel& list, const QString& text)
    {
        for (int row = 0; row < list.Count(); ++row)
            list.SetSelected(row, list.Item(row).Text == text);
    }
    // Flattens the result into one string, for example "R2(RES-0805): Tolerance=5%, Mount=SMD",
    // with " | " between parts. Parts and attributes keep their stored order, so a comparison
    // checks the order as well.
    QString Locals() const
    {
        QStringList out;
        for (const DesignPartRec& p : form->LocalAttrParts) {
            QStringList names;
            for (const NameValueRec& a : p.Attributes)
                names << a.Name + "=" + a.Value;
            out << p.RefDes + "(" + p.Parttype + "): " + names.join(", ");
        }
        return out.join(" | ");
    }
};

TEST_F(frmDesignVerifyLocalAttrsTest, ALogicRunFindsTheLocalAttributes)
{
    OpenLogicDesign();
    Make();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(form->optLogic);
    form->cmdRun_Click();
    // J1 (family CON) is suppressed; U1's part type is missing: counted, not listed. R2's Value,
    // Part.No (column Part__No) and power (row Power) are in the library, its Tolerance is "---".
    EXPECT_EQ(Locals(), "R2(RES-0805): Tolerance=5%, Mount=SMD | R5(RES-0805): Variants=PROTO:A:SUBST-X:1k;B:A:CAP-0603:22n");
    // The names stand in the order the parts bring them up, not sorted: R2 gives Tolerance before
    // Mount, then R5 adds Variants.
    EXPECT_EQ(form->LocalAttrNames, (QStringList{"Tolerance", "Mount", "Variants"}));
    EXPECT_EQ(form->LocalAttrPartCount, 2);
    EXPECT_EQ(Texts(form->lstParts), (QStringList{"R2", "R5"}));
    EXPECT_EQ(Texts(form->lstAttrs), (QStringList{"Tolerance", "Mount", "Variants"}));
    // The design has seven parts; without the suppressed J1 six are checked. U1 is among the six
    // and is also the one not found.
    EXPECT_EQ(form->lblStat, "6 parts checked. 2 parts with local attributes.\r\n1 parts not found from library");
    EXPECT_FALSE(form->prgbarVisible);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(frmDesignVerifyLocalAttrsTest, ClicksFilterTheListsFillTheGridAndCrossProbe)
{
    OpenLogicDesign();
    Make();
    form->cmdRun_Click();
    Select(form->lstAttrs, "Mount");
    form->lstAttrs_Click();
    // R5 has no Mount, so only R2 is left.
    EXPECT_EQ(Texts(form->lstParts), QStringList{"R2"});

    form->chkCrossProbe = true;
    form->chkPantoSel = true;
    Select(form->lstParts, "R2");
    form->lstParts_Click();
    // The headings are not counted as rows: R2's Tolerance and Mount make the two.
    ASSERT_EQ(form->vbG.Rows(), 2) << "one row per local attribute";
    ASSERT_EQ(form->vbG.Columns(), 2);
    EXPECT_EQ(form->vbG.ColumnHeader(0), "Attribute name");
    EXPECT_EQ(form->vbG.ColumnHeader(1), "Value");
    EXPECT_EQ(form->vbG.CellText(0, 0), "Tolerance");
    EXPECT_EQ(form->vbG.CellText(1, 1), "SMD");
    EXPECT_TRUE(form->GridFilled);
    EXPECT_EQ(session.State(PadsApp::Logic).Selection, QStringList{"R2"});

    // Another name empties the grid and lists its parts.
    Select(form->lstAttrs, "Variants");
    // The grid has to empty here, or R2's values would stand beside a list that now holds only R5.
    form->lstAttrs_Click();
    EXPECT_EQ(Texts(form->lstParts), QStringList{"R5"});
    EXPECT_EQ(form->vbG.Rows(), 0);

    // Undoes the filter: both lists are full again, and no row stays selected in either.
    form->cmdShowAll_Click();
    EXPECT_EQ(Texts(form->lstParts), (QStringList{"R2", "R5"}));
    EXPECT_EQ(Texts(form->lstAttrs), (QStringList{"Tolerance", "Mount", "Variants"}));
    for (const ListViewModel* list : {&form->lstParts, &form->lstAttrs})
        for (const ListViewItem& item : list->Items())
            EXPECT_FALSE(item.Selected);
}

TEST_F(frmDesignVerifyLocalAttrsTest, ALayoutRunReadsTheBoard)
{
    OpenLayoutDesign();
    Make();
    EXPECT_TRUE(form->optLogic) << "Logic is the option set with only PADS Layout running";
    EXPECT_EQ(boxes.Count(), 0);
    form->optLogic = false;
    form->optLayout = true;
    form->cmdRun_Click();
    EXPECT_EQ(Locals(), "R2(RES-0805): Mount=SMD");
    // Of the six parts one has local attributes and three are not in the library; the other two
    // have nothing local to list.
    EXPECT_EQ(form->lblStat, "6 parts checked. 1 parts with local attributes.\r\n3 parts not found from library");
}

TEST_F(frmDesignVerifyLocalAttrsTest, TheReportWorkbook)
{
    boxes.AnswerAll(MsgAnswer::OK);
    OpenLogicDesign();
    Make();
    // Before a run there is no result, so the report gives a message instead of a workbook.
    form->cmdReportToExcel_Click();
    EXPECT_EQ(boxes.Last().text, "Nothing to report.");
    EXPECT_EQ(boxes.Last().title, "No diff...");

    form->cmdRun_Click();
    desktop.Expect(".xlsx");
    form->cmdReportToExcel_Click();
    ASSERT_EQ(desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(desktop.Opened().first(), error)) << error.toStdString();
    workbook::Worksheet* sheet = book.activeSheet();
    ASSERT_NE(sheet, nullptr);
    // Each part has a row of its own, with its attributes below in the last two columns. Two
    // heading rows, three rows for R2 and two for R5 make seven; the eighth checks that nothing
    // follows.
    const QList<QStringList> expected{
        {"RefDes", "Parttype", "Attribute name", "Attribute contents"},
        {"", "", "", ""},
        {"R2", "RES-0805", "", ""},
        {"", "", "Tolerance", "5%"},
        {"", "", "Mount", "SMD"},
        {"R5", "RES-0805", "", ""},
        {"", "", "Variants", "PROTO:A:SUBST-X:1k;B:A:CAP-0603:22n"},
        {"", "", "", ""},
    };
    EXPECT_EQ(sheet->texts(1, 1, 8, 4), expected);
    // The widths are checked as multiples of the first column, so the test does not depend on its
    // actual width.
    const double a = sheet->columnWidth(1);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(2), 2 * a);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(3), 2 * a);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(4), 4 * a);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(5), 4 * a);
}

// A board of footprints alone is read whole and holds no parts: the run ends with the window's "no
// parts" message, not with an error of the file, and lists nothing.
TEST_F(frmDesignVerifyLocalAttrsTest, AFootprintOnlyBoardHasNoPartsToCompare)
{
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-footprint-only.asc"), QStringLiteral("fp.asc")));
    Make();
    form->optLogic = false;
    form->optLayout = true;
    boxes.Expect(MsgAnswer::OK, "No parts to compare loaded. Check suppressed Logic families and retry.");
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().title, "Nothing to compare");
    // Nothing pending means that the expected message was really shown.
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(form->lstParts.Count() + form->lstAttrs.Count(), 0);
    EXPECT_EQ(form->LocalAttrPartCount, 0);
}

TEST_F(frmDesignVerifyLocalAttrsTest, TheMessagesOfTheWindow)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    EXPECT_EQ(boxes.Last().text, "No PADS session detected...");
    EXPECT_EQ(boxes.Last().title, "PADS?");
    EXPECT_TRUE(form->optLogic);

    // Layout closed: the run ends with both lists empty and nothing to report.
    form->optLogic = false;
    // Make() has already shown a box, so the count is taken here to prove that the run itself adds
    // none.
    const int before = boxes.Count();
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(form->lstParts.Count() + form->lstAttrs.Count(), 0);
    EXPECT_EQ(form->lblStat, QString()) << "a run that stopped is no comparison running";
    form->cmdReportToExcel_Click();
    EXPECT_EQ(boxes.Last().text, "Nothing to report.");

    form->optLogic = true;
    // An empty path gives a running session with an empty design, so the run gets past the
    // connection and stops at the missing parts.
    Open(PadsApp::Logic, QString());
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().text, "No parts in current Logic session. Please check and retry.");
    EXPECT_EQ(boxes.Last().title, "No parts?");
    EXPECT_EQ(form->lblStat, QString());
    EXPECT_FALSE(form->prgbarVisible);

    // The empty design is still open, yet the message is now about libraries: that check comes
    // before the one for parts.
    be.Exec(QStringLiteral("DELETE FROM Parttypes"));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().text, "No Libraries loaded. Please load and retry.");
    EXPECT_EQ(boxes.Last().title, "No libraries...");
    EXPECT_EQ(form->lblStat, QString());
}

TEST_F(frmDesignVerifyLocalAttrsTest, AFailingQueryEndsTheRunInsteadOfCountingAsLocal)
{
    OpenLogicDesign();
    Make();
    // Dropped after Make(), so that the window loads normally and the failure falls in the run.
    be.Exec(QStringLiteral("DROP TABLE QX_Attributes"));
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdRun_Click();
    // One box for the whole run, not one for each part whose query fails.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Error "));
    EXPECT_TRUE(boxes.Last().text.endsWith(" in function 'cmdRun'."));
    EXPECT_TRUE(boxes.Last().title.isEmpty());
    EXPECT_TRUE(form->lblStat.isEmpty());
    EXPECT_FALSE(form->prgbarVisible);
    EXPECT_TRUE(form->LocalAttrParts.isEmpty());
}

TEST_F(frmDesignVerifyLocalAttrsTest, TheGridWidthsAndTheLayout)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    // Both values lie below the least size, so the window takes 9500 by 4000 instead.
    form->Form_Resize(9000, 3000);
    EXPECT_EQ(form->Width, 9500);
    EXPECT_EQ(form->Height, 4000);
    form->Form_Resize(12000, 6000);
    EXPECT_EQ(form->ButtonsLeft, 10300);
    EXPECT_EQ(form->vbGWidth, 12000 - form->vbGLeft - 350);
    EXPECT_EQ(form->prgbarWidth, 12000 - form->prgbarLeft - 350);
    EXPECT_EQ(form->ListHeight, 6000 - form->ListTop - 800);
    EXPECT_EQ(form->vbGHeight, 6000 - form->vbGTop - 800);
    // The first row supplies the column headings, the second is data.
    form->FillLocalAttrGrid({{"Attribute name", "Value"}, {"A", "1"}});
    // u = round((7200 - 50) / 14) = 511; 30 % and 60 % of it.
    EXPECT_EQ(form->vbGWidths[0], 153);
    // 60 % of 511 is 306.6 and gives 307, while 30 % is 153.3 and gives 153: the widths are
    // rounded, not cut off.
    EXPECT_EQ(form->vbGWidths[1], 307);
}

TEST_F(frmDesignVerifyLocalAttrsTest, ClosingWithoutACallerReturnsToTheMainWindow)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Make();
    // Shown by the attribute window's menu, which sets no caller.
    main->Hide();
    // Unloaded directly, without the Close button: the main window must still come back.
    registry.Unload(form);
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(registry.RunEnded());

    Make();
    auto* caller = new StandInWindow(QStringLiteral("frmDesignVerifyNew"));
    registry.Load(caller);
    form->frmCaller = caller;
    form->LocalAttrPartCount = 3;
    form->cmdClose_Click();
    // The test never shows the caller itself, so its being visible comes from the close. The main
    // window is shown along with it, not in its place.
    EXPECT_TRUE(caller->Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnSkip);

    Make();
    // This new window has no caller either, but in a command-line run closing it ends the program.
    CurrentRun().blnCmdLineRun = true;
    form->cmdClose_Click();
    EXPECT_TRUE(registry.RunEnded());
}

} // namespace
} // namespace korvane
