// Reading rows, title rows, blocks and tables of a sheet into text lists.

#include "common/ExcelSheets.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::workbook::Workbook;

namespace {

// A progress bar that remembers every value it was given.
class RecordingProgress : public ProgressState {
public:
    // Notes the value before handing it on, so the list holds the calls in order, repeats
    // included, while the base class still keeps Value() and Max() right.
    void SetValue(int value) override
    {
        values.append(value);
        ProgressState::SetValue(value);
    }
    QList<int> values;
};

} // namespace

TEST(ExcelSheetReaders, RowReadsTheMinimumThenFollowsFilledCells)
{
    Workbook book;
    auto* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("a"));
    s->setText(1, 2, QStringLiteral("b"));
    s->setText(1, 3, QStringLiteral("c"));
    s->setText(1, 5, QStringLiteral("e"));
    s->setText(2, 1, QStringLiteral("  ")); // blanks count as filled
    s->setText(2, 2, QStringLiteral("x"));
    // Row 1 has a gap in column 4. A minimum of 0 or 3 stops there; a minimum of 4 reads across
    // the gap and then goes on to the filled column 5; 7 is past the data and is padded with empty
    // texts. The blank row 3 still gives one empty text with a minimum of 0.
    struct Case {
        int row;
        int minCount;
        QStringList expected;
    };
    const QList<Case> cases = {
        {1, 0, {"a", "b", "c"}},
        {1, 3, {"a", "b", "c"}},
        {1, 4, {"a", "b", "c", "", "e"}},
        {1, 7, {"a", "b", "c", "", "e", "", ""}},
        {2, 0, {"  ", "x"}},
        {3, 0, {""}},
        {3, 2, {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSheetRowToArray(c.row, &book, c.minCount, QString(), QStringLiteral("Sheet1")), c.expected)
            << "row " << c.row << " minCount " << c.minCount;
}

TEST(ExcelSheetReaders, RowOfAMissingSheetOrWorkbookIsAnError)
{
    Workbook book;
    QString error;
    // An empty list means failure here, as opposed to the single empty text of a blank row.
    EXPECT_TRUE(ReadSheetRowToArray(1, &book, 0, QString(), QStringLiteral("Nope"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Nope")));
    // Cleared so that the text checked below can come from the second call alone.
    error.clear();
    EXPECT_TRUE(ReadSheetRowToArray(1, nullptr, 0, QString(), QStringLiteral("Sheet1"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ExcelSheetReaders, TitlesRunToTheLastColumnWithAValue)
{
    Workbook book;
    // A sheet without titles gives one empty title, not an empty list.
    EXPECT_EQ(ReadSheetTitlesToArray(1, &book), QStringList{QString()});
    auto* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("A"));
    s->setText(1, 4, QStringLiteral("D"));
    // Titles, unlike rows, run across gaps: the one in column 300 makes a list of 300, with column
    // n at index n - 1.
    s->setText(1, 300, QStringLiteral("far right"));
    const QStringList titles = ReadSheetTitlesToArray(1, &book);
    ASSERT_EQ(titles.size(), 300);
    EXPECT_EQ(titles[0], QStringLiteral("A"));
    EXPECT_EQ(titles[1], QString());
    EXPECT_EQ(titles[3], QStringLiteral("D"));
    EXPECT_EQ(titles[299], QStringLiteral("far right"));
    EXPECT_TRUE(ReadSheetTitlesToArray(1, &book, QStringLiteral("Nope")).isEmpty());
}

TEST(ExcelSheetReaders, BlockIsIndexedRowThenColumn)
{
    Workbook book;
    book.activeSheet()->setText(1, 10, QStringLiteral("J1"));
    book.activeSheet()->setText(30, 1, QStringLiteral("A30"));
    // Rows are asked for first and columns second, and the result is indexed the same way: J1 is
    // row 1, column 10, so block[0][9]. Blank cells still take their place.
    const QList<QStringList> block = ReadSheetBlockToArray(30, 10, &book);
    ASSERT_EQ(block.size(), 30);
    for (const QStringList& row : block)
        ASSERT_EQ(row.size(), 10);
    EXPECT_EQ(block[0][9], QStringLiteral("J1"));
    EXPECT_EQ(block[29][0], QStringLiteral("A30"));
    EXPECT_TRUE(ReadSheetBlockToArray(0, 10, &book).isEmpty());
    EXPECT_TRUE(ReadSheetBlockToArray(3, 0, &book).isEmpty());
}

TEST(ExcelSheetReaders, TableIsIndexedColumnThenRowTrimmedWithProgress)
{
    Workbook book;
    auto* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral(" Name "));
    s->setText(1, 2, QStringLiteral("Value"));
    s->setText(2, 1, QStringLiteral("  r1 "));
    s->setText(2, 2, QStringLiteral("1 "));
    s->setText(3, 1, QStringLiteral("r2"));
    s->setText(3, 3, QStringLiteral("beyond the titles"));
    RecordingProgress progress;
    // The 3 is the last row to read, title row included. The outer index is the column, the other
    // way round from a block, so each list starts with its title. Column 3 has no title, so its
    // text in row 3 is dropped.
    const QList<QStringList> table = ReadSheetTableToArray(1, 3, &book, &progress);
    const QList<QStringList> expected = {{"Name", "r1", "r2"}, {"Value", "1", ""}};
    EXPECT_EQ(table, expected);
    EXPECT_EQ(progress.Max(), 3);
    // One step for each row, then back to 0 when the read is over.
    EXPECT_EQ(progress.values, (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(ReadSheetTableToArray(1, 3, &book), expected); // without a progress bar
}

TEST(ExcelSheetReaders, TableTitlesEndAtTheFirstBlankTitle)
{
    Workbook book;
    auto* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("One"));
    RecordingProgress progress;
    // A single title counts as no header row. The answer is then one list holding a message, so a
    // caller cannot take a non-empty result for data, and the progress bar is not touched.
    EXPECT_EQ(ReadSheetTableToArray(1, 3, &book, &progress),
              QList<QStringList>{QStringList{QStringLiteral("No Column headers on row '1'?")}});
    EXPECT_TRUE(progress.values.isEmpty());

    s->setText(1, 2, QStringLiteral("Two"));
    s->setText(1, 3, QStringLiteral("   "));
    s->setText(1, 4, QStringLiteral("Four"));
    // A title of blanks ends the titles, though the row reader takes such a cell as filled. Column
    // 4 is therefore not reached and two columns come back.
    const QList<QStringList> table = ReadSheetTableToArray(1, 2, &book);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1][0], QStringLiteral("Two"));
}

TEST(ExcelSheetReaders, TableOfNoRowsShowsTheProblemBox)
{
    Workbook book;
    book.activeSheet()->setText(1, 1, QStringLiteral("A"));
    book.activeSheet()->setText(1, 2, QStringLiteral("B"));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problem in reading Excel. Make sure that you haven't left selection "
                                               "in data area and retry."));
    RecordingProgress progress;
    // The 7 is a marker: a read that fails must leave the bar where it was, neither moved nor set
    // back to 0.
    progress.SetValue(7);
    progress.values.clear();
    EXPECT_TRUE(ReadSheetTableToArray(1, 0, &book, &progress).isEmpty());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Couldn't read Excel..."));
    EXPECT_EQ(progress.Value(), 7);
}

TEST(ExcelSheetReaders, TableReadsPastTheOldRowLimit)
{
    Workbook book;
    auto* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("A"));
    s->setText(1, 2, QStringLiteral("B"));
    // Row 40000 is beyond 32767, the most a signed 16-bit row number can hold. The cells between
    // the title and this one are blank, so the test also shows that blank rows do not end a table.
    s->setText(40000, 2, QStringLiteral("deep"));
    const QList<QStringList> table = ReadSheetTableToArray(1, 40000, &book);
    ASSERT_EQ(table.size(), 2);
    ASSERT_EQ(table[1].size(), 40000);
    EXPECT_EQ(table[1][39999], QStringLiteral("deep"));
}
