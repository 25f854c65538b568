// The sheet load of the library update: the rows under the titles, the title check and the keyed
// part rows with their counts.

#include "conversions/library_update/SheetLoad.h"

#include "../excel_library/SheetPackages.h"
#include "common/workbook/CellRef.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "support/AttributeSpellings.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class SheetLoadTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    workbook::Workbook book;

    workbook::Worksheet* Sheet(const QList<QStringList>& rows)
    {
        const QString path = dir.filePath(QStringLiteral("s.xlsx"));
        EXPECT_TRUE(test::WriteSheetPackage(path, {{QStringLiteral("S"), rows}}));
        QString error;
        EXPECT_TRUE(book.open(path, error)) << error.toStdString();
        return book.activeSheet();
    }
};

TEST_F(SheetLoadTest, RowsFromTheTitlesDownToTheLastFilledLoadedColumn)
{
    // Titles in row 3; the third title is empty, so only two columns load. Column A ends early:
    // the last row is the last filled cell of any loaded column.
    workbook::Worksheet* sheet = Sheet({{"note"}, {}, {"Key", "Value", "", "Far"}, {"K1", "1", "", "x"}, {"", "2"},
                                        {"", "3"}, {"", "", "", "late"}});
    LoadedSheet loaded;
    QString error;
    ASSERT_TRUE(ReadSheetRows(sheet, 3, 1, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.columns, 2);
    EXPECT_EQ(loaded.rowCount, 3);
    EXPECT_EQ(loaded.rows, (QList<QStringList>{{"Key", "Value"}, {"K1", "1"}, {"", "2"}, {"", "3"}}));

    // The key column after the first empty title, and a sheet with nothing under the titles.
    EXPECT_FALSE(ReadSheetRows(sheet, 3, 4, loaded, error));
    EXPECT_EQ(error, QStringLiteral("The index column is not among the loaded titles. Please check and retry."));
    EXPECT_FALSE(ReadSheetRows(Sheet({{"Key", "Value"}}), 1, 1, loaded, error));
    EXPECT_EQ(error, QStringLiteral("Nothing to load. Please check and retry."));
}

TEST_F(SheetLoadTest, AStrayCellInTheLastRowOfTheSheetReadsOnlyTheRowsThatHoldValues)
{
    // Ten titles, one part row and one stray text in A1048576, as saved by a spreadsheet program.
    QStringList titles;
    QStringList part;
    for (int c = 1; c <= 10; ++c) {
        titles << QStringLiteral("T%1").arg(c);
        part << QStringLiteral("v%1").arg(c);
    }
    workbook::Worksheet* sheet = Sheet({titles, part});
    sheet->setText(workbook::kMaxRows, 1, QStringLiteral("stray"));
    const QString saved = dir.filePath(QStringLiteral("stray.xlsx"));
    QString error;
    ASSERT_TRUE(book.save(saved, error)) << error.toStdString();
    workbook::Workbook stray;
    ASSERT_TRUE(stray.open(saved, error)) << error.toStdString();

    LoadedSheet loaded;
    ASSERT_TRUE(ReadSheetRows(stray.activeSheet(), 1, 1, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.columns, 10);
    EXPECT_EQ(loaded.rowCount, workbook::kMaxRows - 1);
    ASSERT_EQ(loaded.rows.size(), workbook::kMaxRows);
    EXPECT_EQ(loaded.rows[0], titles);
    EXPECT_EQ(loaded.rows[1], part);
    EXPECT_EQ(loaded.rows.last().value(0), QStringLiteral("stray"));
    qsizetype texts = 0;
    for (const QStringList& row : loaded.rows)
        texts += row.size();
    EXPECT_EQ(texts, 30) << "the rows without values hold no texts";

    // The rows between are rows without an index; the stray one is a part of its own.
    PartRowCounts counts;
    const QList<AtonPartRec> parts = PartsDataFrSheetArray(loaded, 1, counts);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].ItemCode, QStringLiteral("stray"));
    EXPECT_EQ(parts[1].Attributes.value(0).Value, QString());
    EXPECT_EQ(counts.emptyKeys, workbook::kMaxRows - 3);
}

TEST_F(SheetLoadTest, EveryLoadedTitleIsCheckedUpToTheFirstEmptyOne)
{
    QStringList titles;
    for (int c = 1; c <= 30; ++c)
        titles << QStringLiteral("T%1").arg(c);
    titles << QStringLiteral("A.B") << QStringLiteral("x!") << QStringLiteral("[y]") << QString() << QStringLiteral("[after]");
    workbook::Worksheet* sheet = Sheet({titles});
    // A linked table's columns take the titles as they stand; an attribute title's "." is the "__"
    // of the stored name.
    const QStringList refused = IllegalTitles(sheet, 1, SheetTitles::TableColumns);
    EXPECT_EQ(refused, (QStringList{"A.B", "x!", "[y]"}));
    EXPECT_TRUE(IllegalTitlesMessage(refused).endsWith(QStringLiteral("'__'. \r\nA.B\r\nx!\r\n[y]")));
    EXPECT_EQ(IllegalTitles(sheet, 1, SheetTitles::Attributes), (QStringList{"x!", "[y]"}));
}

// Every real library written by Library to Excel loads back into the update with no title refused:
// its attribute names (with "." and blanks, "#", "/") as the back end stores them, and the part
// type's own fields left out of the attributes.
TEST_F(SheetLoadTest, EveryTitleLibraryToExcelWritesForARealLibraryIsTakenAsTheStoredAttribute)
{
    test::ScriptedMessageBox boxes; // any box fails the test
    test::TempBackend backend;      // the file reader takes the value attributes from the back end
    const auto libraries = test::SamplePartTypeLibraries();
    for (const auto& [sample, records] : libraries) {
        SCOPED_TRACE(sample.toStdString());
        QString error;
        const LibrarySheetExport exported = PtypeItemsToExcel(records, {}, nullptr, false, QStringLiteral("lib"));
        ASSERT_TRUE(exported.ok);
        const QString saved = dir.filePath(sample + QStringLiteral(".xlsx"));
        ASSERT_TRUE(exported.book->save(saved, error)) << error.toStdString();
        workbook::Workbook opened;
        ASSERT_TRUE(opened.open(saved, error)) << error.toStdString();
        workbook::Worksheet* sheet = opened.activeSheet();
        EXPECT_EQ(IllegalTitles(sheet, 1, SheetTitles::Attributes), QStringList());

        LoadedSheet loaded;
        ASSERT_TRUE(ReadSheetRows(sheet, 1, 1, loaded, error)) << error.toStdString();
        PartRowCounts counts;
        const QList<AtonPartRec> parts = PartsDataFrSheetArray(loaded, 1, counts);
        ASSERT_EQ(parts.size(), records.size());
        // The titles as the back end stores them ("." as "__").
        QStringList expected;
        for (const QString& title : GetAttrNameUnion(records))
            if (!title.isEmpty())
                expected << EncodeAttrName(title);
        for (const AtonPartRec& part : parts) {
            QStringList names;
            for (const NameValueRec& attr : part.Attributes)
                names << attr.Name;
            EXPECT_EQ(names, expected) << part.ItemCode.toStdString();
        }
    }
    if (libraries.isEmpty())
        GTEST_SKIP() << "no sample library is available";
}

TEST_F(SheetLoadTest, KeyedRowsAndTheirCounts)
{
    LoadedSheet sheet;
    sheet.columns = 3;
    sheet.rows = {{"Value", "Key", "Key"}, {"1", "K1", "a"}, {"2", "K1", "b"}, {"3", "K1", "c"}, {"4", "", "d"},
                  {"5", "K2", "e"},        {"6", "K2", "f"}, {"7", "k2", "g"}, {"8", "K2 ", "h"}};
    sheet.rowCount = 8;
    PartRowCounts counts;
    // The clicked column (2) is the key column, not the last one of that title.
    const QList<AtonPartRec> parts = PartsDataFrSheetArray(sheet, 2, counts);
    ASSERT_EQ(parts.size(), 7);
    EXPECT_EQ(counts.keyed, 7);
    EXPECT_EQ(counts.emptyKeys, 1);
    EXPECT_TRUE(counts.repeated);
    EXPECT_EQ(counts.repeatedKeys, (QStringList{"K1", "K2"}));
    EXPECT_EQ(parts[0].ItemCode, QStringLiteral("K1"));
    EXPECT_EQ(parts[0].AttrCount, 2);
    ASSERT_EQ(parts[0].Attributes.size(), 2);
    EXPECT_EQ(parts[0].Attributes[0].Name, QStringLiteral("Value"));
    EXPECT_EQ(parts[0].Attributes[0].Value, QStringLiteral("1"));
    EXPECT_EQ(parts[0].Attributes[1].Name, QStringLiteral("Key"));
    EXPECT_EQ(parts[0].Attributes[1].Value, QStringLiteral("a"));
    EXPECT_EQ(parts[6].ItemCode, QStringLiteral("K2 "));
}

} // namespace
} // namespace korvane
