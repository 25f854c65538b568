// Finding duplicated item names and the text report's lines.
#include "library/manage/LibDupCheck.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Feeds FindDupItems literal tables of library and item name pairs and checks the records it
// builds, then compares the whole output of DupTextReportLines with an expected list. Sorted
// orders a record's library names before they are compared, so the tests fix the order of the
// records but leave the order of the libraries inside a record open.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(LibDupCheck, OneRecordPerNameHeldTwiceOrMoreInExactOrder)
{
    // R1 stands under a, b and c, C1 under a and b, 0805 under d and e: three records, ordered
    // 0805, C1, R1. X9 has a single library and r1 is another name than R1, so neither gives a
    // record.
    const DupNameTable table{{"a", "R1"}, {"b", "C1"}, {"b", "R1"}, {"c", "r1"}, {"c", "R1"},
                             {"a", "C1"}, {"a", "X9"}, {"d", "0805"}, {"e", "0805"}};
    const QList<DupItemRec> found = FindDupItems(table, QStringLiteral("Parttype"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].ItemName, QStringLiteral("0805")) << "the first name found like the others";
    EXPECT_EQ(Sorted(found[0].LibNames), QStringList({"d", "e"}));
    EXPECT_EQ(found[1].ItemName, QStringLiteral("C1"));
    EXPECT_EQ(Sorted(found[1].LibNames), QStringList({"a", "b"}));
    EXPECT_EQ(found[2].ItemName, QStringLiteral("R1"));
    EXPECT_EQ(Sorted(found[2].LibNames), QStringList({"a", "b", "c"})) << "one record, three libraries";
    for (const DupItemRec& rec : found)
        EXPECT_EQ(rec.Kind, QStringLiteral("Parttype"));
}

TEST(LibDupCheck, LetterCaseAndEmptyTablesGiveNoRecords)
{
    EXPECT_TRUE(FindDupItems({{"a", "R1"}, {"b", "r1"}}, QStringLiteral("Decal")).isEmpty());
    EXPECT_TRUE(FindDupItems({}, QStringLiteral("Decal")).isEmpty());
}

TEST(LibDupCheck, TheTextReportLines)
{
    const QDate date(2024, 5, 6);
    const QStringList lines =
        DupTextReportLines({{"Parttype", "R1", {"a", "b"}}, {"Decal", "SO14", {"a", "b", "c"}}}, date);
    // The date goes through the default locale here as well, so the expected heading does not
    // depend on the machine's settings.
    const QStringList expected{QStringLiteral("Library duplicates report, ") + QLocale().toString(date, QLocale::ShortFormat),
                               "",
                               "Parttype\tR1",
                               "\t\t\ta, b",
                               "",
                               "Decal\tSO14",
                               "\t\t\ta, b, c",
                               ""};
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace korvane
