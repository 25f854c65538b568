// The lookups of the remap window on a back end built in the test.

#include "conversions/remap/RemapQueries.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(RemapQueries, IndexValuesFindTheLowestPartTypeOfAnExactColumn)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN PN VARCHAR(255) COLLATE NOCASE;\n"
        "INSERT INTO Parttypes (QX_PTypeName, PN) VALUES ('CAP-B', 'PN-C1'), ('CAP-A', 'PN-C1'), ('OP-LIB', 'O''AMP');\n")));
    EXPECT_TRUE(IsRemapIndexColumn(QStringLiteral("PN")));
    EXPECT_FALSE(IsRemapIndexColumn(QStringLiteral("pn")));
    QString ptype;
    bool found = false;
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("PN-C1"), ptype, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(ptype, QStringLiteral("CAP-B"));
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("O'AMP"), ptype, found));
    EXPECT_EQ(ptype, QStringLiteral("OP-LIB"));
    ASSERT_TRUE(FindPtypeByIndexValue(QStringLiteral("PN"), QStringLiteral("PN-%"), ptype, found));
    EXPECT_FALSE(found);
    DbError err;
    EXPECT_FALSE(FindPtypeByIndexValue(QStringLiteral("PN) OR (1"), QStringLiteral("x"), ptype, found, &err));
    EXPECT_TRUE(err.IsSet());
}

} // namespace
} // namespace korvane
