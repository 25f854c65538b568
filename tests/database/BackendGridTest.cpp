// A grid's rows read through the back end's helpers: the statement as the engine reads it, the
// record source as written, and a refused statement leaving the grid as it was.

#include "database/BackendGrid.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Loads a ResultGridModel from a real back end and checks columns, rows, record source and bound
// values after a good load and after a refused one. SetUp gives each test a fresh TempBackend with
// three rows: R10K with 40, r4k7 with 7 and C1 with a NULL quantity. The connection from be.Db()
// then goes to LoadGridFromBackEnd, which fills the grid passed in or returns false with an error
// text.
class BackendGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(be.ExecScript(QStringLiteral("INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('R10K', 40);\n"
                                                 "INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('r4k7', 7);\n"
                                                 "INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('C1', NULL);\n")));
    }
    TempBackend be;
};

} // namespace

TEST_F(BackendGrid, TheGridTakesEveryRowOfTheStatementWithItsValuesAsTheRecordSource)
{
    ResultGridModel grid;
    const QString sql = QStringLiteral("SELECT * FROM tblPartQtys WHERE pTyp LIKE :p ORDER BY `pqtyID`");
    // The pattern takes R10K and r4k7 but not C1. The value stays apart from the statement, so the
    // record source keeps its placeholder and backticks.
    const QVariantMap values{{QStringLiteral(":p"), QStringLiteral("R%")}};
    QString error;
    ASSERT_TRUE(LoadGridFromBackEnd(grid, be.Db(), sql, values, &error)) << error.toStdString();
    EXPECT_EQ(grid.ColumnNames(), (QStringList{"pqtyID", "pTyp", "Qty"})) << "no row order column";
    ASSERT_EQ(grid.Rows(), 2) << "LIKE folds case";
    EXPECT_EQ(grid.Text(0, 1), QStringLiteral("R10K"));
    EXPECT_EQ(grid.Text(1, 1), QStringLiteral("r4k7"));
    EXPECT_EQ(grid.RecordSource(), sql);
    EXPECT_EQ(grid.RecordSourceValues(), values);

    // Loading into the same grid replaces its columns too, so column 1 is now Qty. A NULL stays a
    // null value but shows as empty text.
    ASSERT_TRUE(LoadGridFromBackEnd(grid, be.Db(), QStringLiteral("SELECT pTyp, Qty FROM tblPartQtys WHERE Qty IS NULL")));
    ASSERT_EQ(grid.Rows(), 1);
    EXPECT_TRUE(grid.Value(0, 1).isNull());
    EXPECT_EQ(grid.Text(0, 1), QString());
}

TEST_F(BackendGrid, ARefusedStatementKeepsWhatTheGridHeldAndGivesTheEnginesText)
{
    ResultGridModel grid;
    ASSERT_TRUE(LoadGridFromBackEnd(grid, be.Db(), QStringLiteral("SELECT pTyp FROM tblPartQtys ORDER BY rowid")));
    QString error;
    // The column does not exist, so columns, rows and record source must all still be those of the
    // first load.
    EXPECT_FALSE(LoadGridFromBackEnd(grid, be.Db(), QStringLiteral("SELECT nothere FROM tblPartQtys"), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nothere"))) << error.toStdString();
    EXPECT_EQ(grid.ColumnNames(), QStringList{QStringLiteral("pTyp")});
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.RecordSource(), QStringLiteral("SELECT pTyp FROM tblPartQtys ORDER BY rowid"));
}
