// The duplicate library item check on the simulated PADS Logic: the check's messages, the result
// list in its order, the kind boxes dropping the results, and both reports.
#include "library/manage/frmDupCheck.h"

#include "LibLoadTestSupport.h"

#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "library/formats/AttrSideTables.h"
#include "library/manage/frmLibLoad.h"
#include "pads/PadsApplications.h"
#include "support/ScriptedUiServices.h"

#include <QFileInfo>
#include <QLocale>

namespace korvane {
namespace {

// The base fixture provides the simulated session with the libraries common and resistors. This
// one adds third, which shares part types and decals with common, so a check has duplicates to
// find. The tests then set the form's fields and call its click handlers directly, as the window
// would.
class frmDupCheckTest : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        // The library has to be added before Form_Load, because that call fills lstV with the
        // libraries known at that moment.
        AddLibrary(QStringLiteral("third"));
        form.Form_Load();
    }
    // Each row with its libraries sorted, as the order inside a record follows the name sort.
    QStringList Rows() const
    {
        // Turns a result row into one comparable string: a row {"Decal HDR2", "third, common"}
        // becomes "Decal HDR2|common,third".
        QStringList rows;
        for (const QStringList& row : form.lstV) {
            QStringList libs = row.value(1).split(QStringLiteral(", "));
            libs.sort();
            rows << row.value(0) + QLatin1Char('|') + libs.join(QLatin1Char(','));
        }
        return rows;
    }
    frmDupCheck form;
};

TEST_F(frmDupCheckTest, LoadListsTheLibrariesOfLogic)
{
    // The same list serves two purposes: until a check has run it holds the libraries under Item
    // and Value, afterwards the duplicates under Item and Libraries.
    EXPECT_EQ(form.lstV, QList<QStringList>({{"common"}, {"resistors"}, {"third"}}));
    EXPECT_EQ(form.lstVHeaders, QStringList({"Item", "Value"}));
    EXPECT_TRUE(form.optTxt);
    EXPECT_FALSE(form.cmdWriteEnabled);
}

TEST_F(frmDupCheckTest, NoKindTickedAndNoLogicStopWithTheirMessages)
{
    // No kind box is ticked after Form_Load, so the click stops before it touches the list.
    form.cmdCheck_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No data type selected. Please select one and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection?"));
    EXPECT_EQ(form.lstV.size(), 3) << "the list is untouched";

    form.chkItms[0] = true;
    pads.logicRuns = false;  // PADS Layout alone runs
    form.cmdCheck_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No application detected. Please launch Logic or Layout and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No PADS session?"));
    // This stop comes later in the click than the one for a missing kind: the list is already
    // emptied, and the bar and the loading text are already showing.
    EXPECT_TRUE(form.lstV.isEmpty());
    EXPECT_FALSE(form.cmdWriteEnabled);
    EXPECT_TRUE(form.prgbarVisible);
    EXPECT_EQ(form.Label1, QStringLiteral("Loading item names..."));
}

TEST_F(frmDupCheckTest, TheResultsListPartTypesThenDecalsThenGatesThenLines)
{
    for (bool& on : form.chkItms)
        on = true;
    // The watch has to exist before the click, since the bar is hidden again by the time the click
    // returns.
    test::ProgressWatch bar(form.prgbar);
    form.cmdCheck_Click();
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the names are collected";
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(form.lstVHeaders, QStringList({"Item", "Libraries"}));
    ASSERT_FALSE(form.results.isEmpty());
    QStringList kinds;
    // Collapses runs of the same kind, so Parttype, Parttype, Decal, Decal gives Parttype, Decal.
    // A kind that came back after another one would be listed twice, so the comparison proves the
    // grouping as well as the order.
    for (const DupItemRec& rec : form.results)
        if (kinds.isEmpty() || kinds.last() != rec.Kind)
            kinds << rec.Kind;
    EXPECT_EQ(kinds, QStringList({"Parttype", "Decal", "Gate", "Lines"}));
    const QStringList rows = Rows();
    // Within a kind the items are in name order. The part types are shared by common and third,
    // while both decals are held by all three libraries.
    EXPECT_EQ(rows.mid(0, 4), QStringList({"Parttype 74HC00|common,third", "Parttype CONN2|common,third",
                                           "Decal HDR2|common,resistors,third", "Decal SO14|common,resistors,third"}));
    EXPECT_TRUE(form.cmdWriteEnabled);
    EXPECT_FALSE(form.prgbarVisible);
    EXPECT_EQ(form.Label1, QStringLiteral("Checking completed."));
    for (int i = 0; i < frmDupCheck::kKinds; ++i)
        EXPECT_EQ(form.chkItmsCaption[i], QLatin1String(frmDupCheck::kCaptions[i]));

    // The boxes are plain bools, so assigning one runs no handler; the click is called by hand
    // with the index of the box.
    form.chkItms[3] = false;
    form.chkItms_Click(3);
    EXPECT_TRUE(form.results.isEmpty());
    EXPECT_FALSE(form.cmdWriteEnabled);
}

TEST_F(frmDupCheckTest, ACheckWithoutDuplicatesLeavesAnEmptyListAndNoReport)
{
    form.chkItms[0] = true;
    form.cmdCheck_Click();
    // The first check must find something; otherwise the disabled button at the end would not show
    // that the second check reset it.
    ASSERT_TRUE(form.cmdWriteEnabled);
    // Only resistors' part types: RES10K is held once.
    QFile::remove(LibFile(QStringLiteral("third"), ".pt9"));
    QFile::remove(LibFile(QStringLiteral("common"), ".pt9"));
    // The files are gone but PADS still lists the libraries. The check passes over them without a
    // box and replaces the earlier results with an empty list.
    form.cmdCheck_Click();
    EXPECT_TRUE(form.results.isEmpty());
    EXPECT_TRUE(form.lstV.isEmpty());
    EXPECT_FALSE(form.cmdWriteEnabled);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(frmDupCheckTest, TheTextReportGoesToTheDesignFolderOrTheUserDataFolder)
{
    form.chkItms[0] = true;
    form.cmdCheck_Click();
    // The report's heading carries the current date, so the clock is pinned before the report is
    // written.
    const ScopedNow clock(test::At(2024, 2, 3, 4, 5, 6));
    form.cmdWrite_Click();
    const QString inLogic = session.Logic()->DefaultFilePath() + QStringLiteral("/kRV_LibDuplicatesReport.txt");
    ASSERT_EQ(desktop.Opened(), QStringList{inLogic});
    const QStringList lines = QString::fromLatin1(test::ReadBytes(inLogic)).split(QStringLiteral("\r\n"));
    // The expected date goes through the same locale call, so the test holds whatever the
    // machine's regional format is.
    EXPECT_EQ(lines[0], QStringLiteral("Library duplicates report, ") +
                            QLocale().toString(QDate(2024, 2, 3), QLocale::ShortFormat));
    EXPECT_EQ(lines[2], QStringLiteral("Parttype\t74HC00"));

    // The results stay in the form after Logic has gone, so the report can still be written; just
    // its folder changes to the user data folder.
    pads.logicRuns = false;
    form.cmdWrite_Click();
    EXPECT_EQ(desktop.Opened().last(), UserDataFolder() + QStringLiteral("/kRV_LibDuplicatesReport.txt"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(frmDupCheckTest, TheExcelReportIsAWorkbookOpenedForTheUser)
{
    form.chkItms[0] = true;
    form.cmdCheck_Click();
    // Form_Load leaves the text report chosen, and clearing optTxt selects the workbook instead.
    form.optTxt = false;
    const ScopedNow clock(test::At(2024, 2, 3, 4, 5, 6));
    form.cmdWrite_Click();
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(desktop.Opened().first(), error)) << error.toStdString();
    workbook::Worksheet* sheet = book.activeSheet();
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("Library duplicates check report ") +
                                     QLocale().toString(QDate(2024, 2, 3), QLocale::ShortFormat));
    // Row 1 is the heading and the records follow from row 2, with the kind in column 1 and the
    // item name in column 2.
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("Parttype"));
    EXPECT_EQ(sheet->text(2, 2), QStringLiteral("74HC00"));
    EXPECT_EQ(sheet->text(3, 2), QStringLiteral("CONN2"));
}

TEST_F(frmDupCheckTest, NothingToReportAndTheResizeRule)
{
    // No check has run since Form_Load, so there are no results to write.
    form.cmdWrite_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Nothing to report."));
    // The width of 100 is raised to kMinSize, while the height of 500 is taken as given and the
    // list gets what the margin leaves.
    form.Form_Resize(100, 500);
    EXPECT_EQ(form.formWidth, frmDupCheck::kMinSize);
    EXPECT_EQ(form.lstVHeight, 500 - frmDupCheck::kListMargin);
}

} // namespace
} // namespace korvane
