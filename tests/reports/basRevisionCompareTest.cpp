// The revision history over the stored versions of tests/fixtures/reports/revision.sql, written
// into a new workbook of the layer and read back.

#include "reports/basRevisionCompare.h"

#include "common/RegistrySettings.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "support/Paths.h"
#include "support/TempBackend.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using workbook::CellValue;
using workbook::Workbook;
using workbook::Worksheet;
using Lines = QList<QStringList>;

// One block as written: its title and its lines (log rows, title line, change lines).
struct Block {
    QString title;
    Lines lines;
};

class RevisionCompareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QFile script(test::FixturePath(QStringLiteral("reports/revision.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
        sheet = book.activeSheet();
        ASSERT_NE(sheet, nullptr);
    }

    // The blocks from row start + 1 on: a title, lines up to the empty row, the next title.
    QList<Block> ReadBlocks(int start) const
    {
        QList<Block> blocks;
        int r = start + 1;
        while (!sheet->text(r, 1).isEmpty()) {
            Block block;
            block.title = sheet->text(r, 1);
            int titles = 0;
            for (int t = r + 1; t < r + 50; ++t) {
                if (sheet->text(t, 1) == QLatin1String("Refdes")) {
                    titles = sheet->lastColumnInRow(t);
                    break;
                }
            }
            ++r;
            while (sheet->lastColumnInRow(r) > 1 || !sheet->text(r, 1).isEmpty()) {
                QStringList line;
                for (int c = 1; c <= titles; ++c)
                    line << sheet->text(r, c);
                block.lines << line;
                ++r;
            }
            ++r;
            blocks << block;
        }
        return blocks;
    }

    QStringList Titles(const QList<Block>& blocks) const
    {
        QStringList titles;
        for (const Block& b : blocks)
            titles << b.title;
        return titles;
    }

    test::TempBackend backend;
    Workbook book;
    Worksheet* sheet = nullptr;
};

QString Date(int y, int mo, int d, int h, int mi)
{
    return workbook::DateTimeText(QDateTime(QDate(y, mo, d), QTime(h, mi)), false);
}

TEST_F(RevisionCompareTest, NothingToCompareWritesNothingAndSucceeds)
{
    // One version; a version text that is empty; a design ID without a row.
    for (qint32 id : {10, 11, 999}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(WriteRevisionHistory(id, *sheet, 0, false, nullptr, QString()));
        EXPECT_EQ(sheet->rowCount(), 0);
    }
}

TEST_F(RevisionCompareTest, VersionsGoInTheirOrderNewestPairFirst)
{
    const struct {
        qint32 id;
        QStringList titles;
    } cases[] = {
        {1, {"2 to 10", "1 to 2"}},
        {4, {"1.10 to 2", "1.9 to 1.10"}},
        {7, {"A to B", "1 to A"}},
        {17, {"0 to 1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Workbook fresh;
        sheet = fresh.activeSheet();
        ASSERT_TRUE(WriteRevisionHistory(c.id, *sheet, 0, false, nullptr, QString()));
        EXPECT_EQ(Titles(ReadBlocks(0)), c.titles);
        sheet = nullptr;
    }
}

TEST_F(RevisionCompareTest, SortVersionIDsComparesDigitGroupsAsNumbers)
{
    const struct {
        QStringList texts;
        QList<qint32> sorted;
    } cases[] = {
        {{"1", "2", "10"}, {0, 1, 2}},
        {{"1.10", "2", "1.9"}, {2, 0, 1}},
        {{"10", "1.0"}, {1, 0}},
        {{"1", "1.0"}, {0, 1}},
        {{"02", "2", "1"}, {2, 0, 1}},          // equal versions keep their read order
        {{"A", "1", "B"}, {1, 0, 2}},
        {{"2", "1.", "10"}, {1, 2, 0}},         // an empty group: the whole list in text order
        {{"2", ".5", "1..2"}, {1, 2, 0}},
        {{"0", "1,5"}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(QLatin1Char(' ')).toStdString());
        QList<qint32> ids;
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            ids << qint32(i);
        EXPECT_EQ(SortVersionIDs(c.texts, ids), c.sorted);
    }
}

TEST_F(RevisionCompareTest, BlocksListLogRowsTitlesAndChangesAsText)
{
    ASSERT_TRUE(WriteRevisionHistory(1, *sheet, 3, false, nullptr, QString()));
    EXPECT_EQ(sheet->text(4, 1), QStringLiteral("2 to 10"));
    EXPECT_TRUE(sheet->text(3, 1).isEmpty());
    const QList<Block> blocks = ReadBlocks(3);
    ASSERT_EQ(blocks.size(), 2);
    const QStringList titles{"Refdes", "Parttype", "DecalName", "Tolerance", "Action"};
    const Lines newest{
        {"Tolerance changed", "ann", Date(2026, 3, 4, 10, 30), "", ""},
        titles,
        {"R1", "R-10K", "", "5% => 1%", "Changed"},
        {"U1", "LM358=>LM324", "", "", "Substituted"},
    };
    const Lines oldest{
        {"", "bob", Date(2026, 2, 1, 0, 0), "", ""},
        titles,
        {"C1", "C-1U", "C0603 => C0805", "", "Changed"},
        {"R2", "R-22K", "", "", "Removed"},
        {"R3", "R-47K", "", "", "Added"},
    };
    EXPECT_EQ(blocks[0].lines, newest);
    EXPECT_EQ(blocks[1].lines, oldest);
    // Rows 4 to 9 the first block and its empty row, then the second block.
    EXPECT_EQ(sheet->text(10, 1), QStringLiteral("1 to 2"));
    EXPECT_EQ(sheet->lastColumnInRow(9), 1);
    EXPECT_TRUE(sheet->text(9, 1).isEmpty());
    // Every written cell is a text cell, empty ones included.
    for (int r = 5; r <= 8; ++r) {
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(sheet->value(r, c).kind, CellValue::Kind::String) << r << "," << c;
    }
    EXPECT_EQ(sheet->value(4, 1).kind, CellValue::Kind::String);
}

TEST_F(RevisionCompareTest, PlacementIsListedOnlyWithTheLocationFlag)
{
    ASSERT_TRUE(WriteRevisionHistory(1, *sheet, 0, true, nullptr, QString()));
    const QList<Block> blocks = ReadBlocks(0);
    ASSERT_EQ(blocks.size(), 2);
    const QStringList titles{"Refdes", "Parttype", "DecalName", "Xloc", "Tolerance", "Action"};
    EXPECT_EQ(blocks[0].lines[1], titles);
    EXPECT_EQ(blocks[1].lines[1], titles);
    EXPECT_EQ(blocks[1].lines[3], (QStringList{"R1", "R-10K", "", "100 => 150", "", "Changed"}));

    Workbook fresh;
    sheet = fresh.activeSheet();
    ASSERT_TRUE(WriteRevisionHistory(1, *sheet, 0, false, nullptr, QString()));
    for (const Block& b : ReadBlocks(0)) {
        EXPECT_FALSE(b.lines[1].contains(QStringLiteral("Xloc")));
        for (const QStringList& line : b.lines)
            EXPECT_FALSE(line.first() == QLatin1String("R1") && line.last() == QLatin1String("Changed") &&
                         line.contains(QStringLiteral("100 => 150")));
    }
}

TEST_F(RevisionCompareTest, AVariantDropsNotInstalledPartsAndAppliesSubstitutes)
{
    ASSERT_TRUE(WriteRevisionHistory(1, *sheet, 0, false, nullptr, QStringLiteral("LITE")));
    const QList<Block> blocks = ReadBlocks(0);
    ASSERT_EQ(blocks.size(), 2);
    const QStringList titles{"Refdes", "Parttype", "DecalName", "PtypeName", "Tolerance", "Action"};
    // 2 to 10: R1 takes its first row's substitute; U1's stored part type changed; R3 is not
    // installed in 10. U1's installed rows without a substitute change nothing.
    const Lines newest{
        {"Tolerance changed", "ann", Date(2026, 3, 4, 10, 30), "", "", ""},
        titles,
        {"R1", "R-10K", "", "R-10K => R-10K-A", "5% => 1%", "Changed"},
        {"U1", "LM358=>LM324", "", "", "", "Substituted"},
        {"R3", "R-47K", "", "", "", "Removed"},
    };
    // 1 to 2: version 1 lacks the variant and is taken as designed; C1's Null substitute and
    // U1's empty one change nothing.
    const Lines oldest{
        {"", "bob", Date(2026, 2, 1, 0, 0), "", "", ""},
        titles,
        {"C1", "C-1U", "C0603 => C0805", "", "", "Changed"},
        {"R2", "R-22K", "", "", "", "Removed"},
        {"R3", "R-47K", "", "", "", "Added"},
    };
    EXPECT_EQ(blocks[0].lines, newest);
    EXPECT_EQ(blocks[1].lines, oldest);
}

TEST_F(RevisionCompareTest, EmptyVersionsAndExactDesignators)
{
    ASSERT_TRUE(WriteRevisionHistory(13, *sheet, 0, false, nullptr, QString()));
    const QStringList titles{"Refdes", "Parttype", "Action"};
    QList<Block> blocks = ReadBlocks(0);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].title, QStringLiteral("2 to 3"));
    EXPECT_EQ(blocks[0].lines, (Lines{titles, {"R1", "R-1", "Added"}}));
    EXPECT_EQ(blocks[1].lines, (Lines{titles, {"R1", "R-1", "Removed"}}));

    // The newer version is one part with an empty part type: no "Added" line.
    Workbook guard;
    sheet = guard.activeSheet();
    ASSERT_TRUE(WriteRevisionHistory(18, *sheet, 0, false, nullptr, QString()));
    blocks = ReadBlocks(0);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].lines, Lines{titles});

    // "R1" and "r1" are different parts; a pair without changes has its title line only.
    Workbook alpha;
    sheet = alpha.activeSheet();
    ASSERT_TRUE(WriteRevisionHistory(7, *sheet, 0, false, nullptr, QString()));
    blocks = ReadBlocks(0);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].lines, Lines{titles});
    EXPECT_EQ(blocks[1].lines, (Lines{titles, {"R1", "R-1", "Removed"}, {"r1", "R-1", "Added"}}));
}

TEST_F(RevisionCompareTest, LocationFlagReadsThePerUserSetting)
{
    const struct {
        const char* stored;
        bool flag;
    } cases[] = {{"", false}, {"True", true}, {"False", false}, {"0", false}, {"2", true}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(SaveRegSetting(QStringLiteral("RevisionCompareLocationData"), QString::fromLatin1(c.stored)));
        EXPECT_EQ(GetRevisionCompareLocationFlag(), c.flag);
    }
}

// Records every maximum and value set.
class RecordingProgress : public ProgressState {
public:
    void SetMax(int max) override
    {
        maxima << max;
        ProgressState::SetMax(max);
    }
    void SetValue(int value) override
    {
        values << value;
        ProgressState::SetValue(value);
    }
    QList<int> maxima;
    QList<int> values;
};

TEST_F(RevisionCompareTest, ProgressFollowsLoadsComparesAndBlocksAndEndsAtZero)
{
    RecordingProgress progress;
    ASSERT_TRUE(WriteRevisionHistory(13, *sheet, 0, false, &progress, QString()));
    // Per pair: the older version's rows, the newer's, the older parts compared; then the blocks.
    EXPECT_EQ(progress.maxima, (QList<int>{1, 0, 1, 0, 1, 0, 2}));
    EXPECT_EQ(progress.values, (QList<int>{1, 0, 0, 1, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(RevisionCompareTest, ADatabaseFailureWritesNothingAndReturnsFalse)
{
    sheet->setText(1, 1, QStringLiteral("part row"));
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_MG_Project_log_table")));
    RecordingProgress progress;
    EXPECT_FALSE(WriteRevisionHistory(1, *sheet, 2, false, &progress, QString()));
    EXPECT_EQ(sheet->rowCount(), 1);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("part row"));
    EXPECT_EQ(progress.Value(), 0);
}

} // namespace
} // namespace korvane
