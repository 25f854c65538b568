// The lookups of the remap window on a back end built in the test.

#include "conversions/remap/RemapQueries.h"

#include "support/RoundTripCount.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

// Checks the lookup of part types by the value of an index column, for single values and for a
// whole list, against tables that each test fills by SQL. The single form reports a miss through a
// flag; the list form leaves out the key, which is the position of the value in the list. The
// second test counts round trips at two list sizes, so that a lookup going to the server once per
// value would show.
TEST(RemapQueries, IndexValuesFindTheLowestPartTypeOfAnExactColumn)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // CAP-B goes in before CAP-A, so the CAP-B expected below is the row stored first, not the
    // first by name.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN PN VARCHAR(255) COLLATE NOCASE;\n"
        "INSERT INTO Parttypes (QX_PTypeName, PN) VALUES ('CAP-B', 'PN-C1'), ('CAP-A', 'PN-C1'), ('OP-LIB', 'O''AMP');\n")));
    EXPECT_TRUE(IsRemapIndexColumn(QStringLiteral("PN")));
    // The column name must match in letter case, although the values in the column need not.
    EXPECT_FALSE(IsRemapIndexColumn(QStringLiteral("pn")));
    QString ptype;
    bool found = false;
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("PN-C1"), ptype, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(ptype, QStringLiteral("CAP-B"));
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("O'AMP"), ptype, found));
    EXPECT_EQ(ptype, QStringLiteral("OP-LIB"));
    // A percent sign is plain text here: PN-% matches no row, and found goes back to false.
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("PN-%"), ptype, found));
    EXPECT_FALSE(found);
    // A value that several part types hold names them all, the one taken first.
    QHash<qsizetype, QString> ptypes;
    QHash<qsizetype, QStringList> several;
    ASSERT_TRUE(FindPtypesByIndexValues(QStringLiteral("PN"), {QStringLiteral("O'AMP"), QStringLiteral("pn-c1")}, ptypes,
                                        nullptr, &several));
    EXPECT_EQ(ptypes.value(1), QStringLiteral("CAP-B"));
    // Position 0, O'AMP, has a single holder and so gets no entry.
    EXPECT_EQ(several.keys(), QList<qsizetype>{1});
    EXPECT_EQ(several.value(1), (QStringList{"CAP-B", "CAP-A"}));
    DbError err;
    // An unknown column name makes the call fail with the error set, unlike a value that is merely
    // missing.
    EXPECT_FALSE(FindPtypeByIndexValue(QStringLiteral("PN) OR (1"), QStringLiteral("x"), ptype, found, &err));
    EXPECT_TRUE(err.IsSet());
}

// The values of a sheet are looked up together: each finds what it finds alone, and on a server ten
// times the values make the same round trips.
TEST(RemapQueries, TenTimesTheValuesMakeTheSameRoundTrips)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN PN VARCHAR(255) COLLATE NOCASE;\n"
        "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
        "INSERT INTO Parttypes (QX_PTypeName, PN) SELECT 'PT-' || CAST(i AS TEXT), 'PN-' || CAST(i AS TEXT) FROM n;\n")));
    const int sizes[2] = {99, 990};
    long long roundTrips[2] = {0, 0};
    const bool counted = test::CurrentBackEndOnServer();
    for (int s = 0; s < 2; ++s) {
        QStringList values;
        for (int i = 1; i <= sizes[s]; ++i)
            values << (i % 10 ? QStringLiteral("pn-%1").arg(i) : QStringLiteral("NONE-%1").arg(i));
        QHash<qsizetype, QString> found;
        DbError err;
        const auto run = [&] { EXPECT_TRUE(FindPtypesByIndexValues(QStringLiteral("PN"), values, found, &err)); };
        if (counted)
            roundTrips[s] = test::RoundTripsOf(run);
        else
            run();
        // Each tenth value is a NONE- one: 99 values give 90 hits, 990 give 891.
        EXPECT_EQ(found.size(), sizes[s] - sizes[s] / 10);
        EXPECT_EQ(found.value(0), QStringLiteral("PT-1"));
        EXPECT_FALSE(found.contains(9));
        // Position 97 holds pn-98 in the short list, position 988 holds pn-989 in the long one.
        EXPECT_EQ(found.value(sizes[s] - 2), QStringLiteral("PT-%1").arg(sizes[s] - 1));
    }
    if (!counted)
        return;
    std::cout << "[round trips] remap index values: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
