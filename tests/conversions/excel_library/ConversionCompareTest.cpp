// The comparison of converted part types with the back end and its difference report.

#include "conversions/excel_library/ConversionCompare.h"

#include "common/Clock.h"
#include "common/TextFiles.h"
#include "database/ColumnLists.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

// Builds a converted record by hand. The attributes keep the order and spelling they are given in,
// so a test can vary both against the stored rows.
PtypeItemRec Record(const QString& name, const QString& decal, const QString& family,
                    const QList<QPair<QString, QString>>& attrs)
{
    PtypeItemRec rec;
    rec.Name = name;
    rec.DecalList = decal;
    rec.LogicFamily = family;
    for (const auto& [n, v] : attrs) {
        NameValueRec a;
        a.Name = n;
        a.Value = v;
        rec.Attributes << a;
    }
    // A fixed moment well before the one the tests set as now, so a record that the pass stamps
    // anew can be told from one it leaves alone.
    rec.TimeStamp.TimeStamp = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    return rec;
}

class ConversionCompareTest : public ::testing::Test {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // A main-table attribute column "Part__No"; "---" and Null in it are no attribute.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN Part__No TEXT;\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, Part__No) VALUES (1, 'R1', 'R0805', 'RES', 'PN-1');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, Part__No) VALUES (2, 'R2', 'R0805', 'RES', '---');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, Part__No) VALUES (3, 'R3', NULL, 'RES', NULL);\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '10k');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Tol__Pct', '1');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Value', NULL);\n")));
    }
};

TEST_F(ConversionCompareTest, EachKindOfDifferenceIsFoundAndEqualSetsInAnyOrderAreEqual)
{
    struct Case {
        const char* what;
        PtypeItemRec record;
        bool equal;
    };
    // Stored R1 has three attributes: "Value" and "Tol__Pct" from their rows and "Part__No" from
    // its column. The records write the last two with a dot, so the equal case also shows that
    // "__" and "." name the same attribute. Each unequal case departs from R1 in one respect, or
    // names a part type that is not stored.
    const QList<Case> cases = {
        {"equal, other order, dotted names", Record("R1", "R0805", "RES", {{"Tol.Pct", "1"}, {"Part.No", "PN-1"}, {"Value", "10k"}}), true},
        {"missing from the back end", Record("R9", "R0805", "RES", {}), false},
        {"another decal", Record("R1", "R0603", "RES", {{"Part.No", "PN-1"}, {"Value", "10k"}, {"Tol.Pct", "1"}}), false},
        {"another family", Record("R1", "R0805", "CAP", {{"Part.No", "PN-1"}, {"Value", "10k"}, {"Tol.Pct", "1"}}), false},
        {"a main-table value changed", Record("R1", "R0805", "RES", {{"Part.No", "PN-2"}, {"Value", "10k"}, {"Tol.Pct", "1"}}), false},
        // A name in another letter case is the same attribute (a main-table column holds any spelling).
        {"an attribute name in other case", Record("R1", "R0805", "RES", {{"part.no", "PN-1"}, {"value", "10k"}, {"TOL.PCT", "1"}}), true},
        {"an attribute name in other case, its value changed", Record("R1", "R0805", "RES", {{"part.no", "PN-1"}, {"value", "10K"}, {"Tol.Pct", "1"}}), false},
        {"one attribute more", Record("R1", "R0805", "RES", {{"Part.No", "PN-1"}, {"Value", "10k"}, {"Tol.Pct", "1"}, {"X", ""}}), false},
        {"'---' column is no attribute; Null value reads as empty", Record("R2", "R0805", "RES", {{"Value", ""}}), true},
        {"Null column and Null decal are no difference", Record("R3", "ANY", "RES", {}), true},
    };
    // The comparison is told which main-table columns count as attributes; without this list the
    // value 'PN-1' could not be matched.
    const QStringList columns{QStringLiteral("Part__No")};
    for (Case c : cases) {
        EXPECT_EQ(ComparePtypeToLib(c.record, columns), c.equal) << c.what;
    }
    // No box for any of them: a Null value is no error.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ConversionCompareTest, ThePassStampsTheDifferingRecordsAndListsThemInOrder)
{
    const QDateTime moment(QDate(2026, 5, 6), QTime(7, 8, 9));
    // Holds the clock still for this scope, so the new stamps can be compared exactly.
    ScopedNow now(moment);
    // R9 is not stored, R1 equals its rows, and R3 differs by its family alone: its stored decal
    // is Null, which the cases above treat as no difference.
    QList<PtypeItemRec> records{Record("R9", "X", "RES", {}),
                                Record("R1", "R0805", "RES", {{"Part.No", "PN-1"}, {"Value", "10k"}, {"Tol.Pct", "1"}}),
                                Record("R3", "R0805", "CAP", {})};
    const QDateTime old = records[1].TimeStamp.TimeStamp;
    const ConversionDifferences diff = CompareConvertedPtypes(records, nullptr);
    EXPECT_EQ(diff.count, 2);
    // The header comes first and is not counted, so two differences make three lines. The names
    // follow the order of the records, not of the back end.
    EXPECT_EQ(diff.lines, (QStringList{kConversionReportHeader, QStringLiteral("R9"), QStringLiteral("R3")}));
    EXPECT_EQ(records[0].TimeStamp.TimeStamp, moment);
    EXPECT_EQ(records[1].TimeStamp.TimeStamp, old);
    EXPECT_EQ(records[2].TimeStamp.TimeStamp, moment);

    // The record found equal is compared again by itself. With no difference even the header is
    // left out, so an empty list means there is nothing to report.
    QList<PtypeItemRec> same{records[1]};
    const ConversionDifferences none = CompareConvertedPtypes(same, nullptr);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.lines.isEmpty());
}

// The records are compared a chunk at a time: each differs or not as it does alone, and on a
// server ten times the records make the same round trips.
TEST_F(ConversionCompareTest, TenTimesTheRecordsMakeTheSameRoundTrips)
{
    // Both sizes divide by three, so the expected count is exact: 99 / 3 + 1 = 34 and 990 / 3 + 1
    // = 331, the one being the record that is not stored.
    const int sizes[2] = {99, 990};
    long long roundTrips[2] = {0, 0};
    const bool counted = test::CurrentBackEndOnServer();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(sizes[s]);
        // The size is part of the prefix, "C99-" and "C990-", because both rounds add their part
        // types to the same back end.
        const QString prefix = QStringLiteral("C%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s], {QStringLiteral("Value")}, QStringLiteral("RES")));
        // Every third record's value differs from the stored one; one record is not stored.
        QList<PtypeItemRec> records;
        for (int i = 1; i <= sizes[s]; ++i)
            records << Record(prefix + QString::number(i), QString(), QStringLiteral("RES"),
                              {{"Value", QString::number(i % 3 ? i : -i) + QStringLiteral("k")}});
        records << Record(QStringLiteral("NOT-STORED"), QString(), QStringLiteral("RES"), {});
        // Copied before the pass, which changes the time stamps of the differing records in
        // `records`.
        QList<PtypeItemRec> alone = records;
        ConversionDifferences diff;
        const auto run = [&] { diff = CompareConvertedPtypes(records, nullptr); };
        if (counted)
            roundTrips[s] = test::RoundTripsOf(run);
        else
            run();
        EXPECT_EQ(diff.count, sizes[s] / 3 + 1);
        EXPECT_EQ(diff.lines.value(1), prefix + QStringLiteral("3"));
        EXPECT_EQ(diff.lines.last(), QStringLiteral("NOT-STORED"));
        const QStringList columns = GetPtypeAttrColumns();
        // One index of each kind: 0 is an equal record, 2 is number 3 with its changed value, and
        // sizes[s] is the unstored record appended last. The pass must judge each as the single
        // comparison does.
        for (const qsizetype i : {qsizetype(0), qsizetype(2), qsizetype(sizes[s])})
            EXPECT_EQ(diff.lines.contains(alone[i].Name), !ComparePtypeToLib(alone[i], columns)) << alone[i].Name.toStdString();
    }
    EXPECT_EQ(boxes.Count(), 0);
    if (!counted)
        return;
    std::cout << "[round trips] converted part types compared: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    // Equality is asked for, not a bound: a query for each record would make the second figure
    // about ten times the first.
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

TEST_F(ConversionCompareTest, TheReportHoldsTheHeaderAndTheNamesWithCrLfAndIsOpened)
{
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral("$$$excelconvreport.txt"));
    // A report left by an earlier run is removed, so the bytes read below can only come from this
    // call.
    QFile::remove(ConversionReportPath());
    ASSERT_TRUE(ShowConversionReport({kConversionReportHeader, QStringLiteral("A"), QStringLiteral("B")}));
    // The exact bytes are compared, so the last name must end with CR LF as well.
    EXPECT_EQ(test::ReadBytes(ConversionReportPath()), (kConversionReportHeader + QStringLiteral("\r\nA\r\nB\r\n")).toLatin1());
    EXPECT_EQ(desktop.Pending(), 0);
}

} // namespace
} // namespace korvane
