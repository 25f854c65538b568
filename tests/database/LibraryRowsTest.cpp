// Removing one library's rows, with its part types' side-table rows, in one transaction: a
// statement per side table and per chunk of rows, not per row.

#include "database/DbFixture.h"
#include "database/LibraryRows.h"

#include "common/UiServices.h"
#include "support/RefusingTrigger.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class LibraryRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(LoadDbFixture(be));
        progress.SetMax(100);
        progress.SetValue(0);
        progress.values.clear();
    }

    QString Rows(const QString& sql) { return QueryScalar(adoConn(), sql).toString(); }

    // Records every value the progress bar is set to.
    class RecordingProgress : public ProgressState {
    public:
        void SetValue(int value) override
        {
            values << value;
            ProgressState::SetValue(value);
        }
        QList<int> values;
    };

    TempBackend be;
    RecordingProgress progress;
    FakePartTables parts;
};

} // namespace

TEST_F(LibraryRows, DeletesOneLibraryAndItsSideTableRows)
{
    EXPECT_TRUE(DeleteLibraryRows(QStringLiteral("LibA"), QStringLiteral("Parttypes"), 0, &progress, parts));
    EXPECT_EQ(Rows(QStringLiteral("SELECT group_concat(QX_PTypeName) FROM Parttypes")), QStringLiteral("U1"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT group_concat(ptID) FROM tbl_Value")), QStringLiteral("4"));
    // One delete for the side tables of the whole library, and the bar moved by the chunk of rows.
    EXPECT_EQ(parts.deleteCalls, 1);
    EXPECT_EQ(progress.Max(), 3);
    EXPECT_EQ(progress.values, QList<int>({3, 0}));
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(LibraryRows, ModeOneUsesLibraryNameAndNoProgressIsFine)
{
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "INSERT INTO QX_Libraries (LibraryName, Type) VALUES ('liba', 0); "
        "INSERT INTO QX_Libraries (LibraryName, Type) VALUES ('LibB', 0);")));
    EXPECT_TRUE(DeleteLibraryRows(QStringLiteral("LibA"), QStringLiteral("QX_Libraries"), 1, nullptr, parts));
    EXPECT_EQ(Rows(QStringLiteral("SELECT group_concat(LibraryName) FROM QX_Libraries")), QStringLiteral("LibB"));
    // The side-table rows of the library's part types go too, whichever library table is thinned.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM tbl_Value")), QStringLiteral("1"));
}

TEST_F(LibraryRows, ALibraryWithoutRowsLeavesTheMaximum)
{
    progress.SetValue(7);
    progress.values.clear();
    EXPECT_TRUE(DeleteLibraryRows(QStringLiteral("LibZ"), QStringLiteral("Parttypes"), 0, &progress, parts));
    EXPECT_EQ(progress.Max(), 100);
    EXPECT_EQ(progress.values, QList<int>({0}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Parttypes")), QStringLiteral("4"));
}

// A delete that fails in the middle leaves every row where it was, side-table rows included.
TEST_F(LibraryRows, AFailureDeletesNothing)
{
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(be.Db(), {QStringLiteral("no_c10n"), QStringLiteral("DELETE"),
                                                             QStringLiteral("Parttypes"), QStringLiteral("C10N is locked"),
                                                             QStringLiteral("QX_PTypeName"), QStringLiteral("C10N")}));
    DbError err;
    EXPECT_FALSE(DeleteLibraryRows(QStringLiteral("LibA"), QStringLiteral("Parttypes"), 0, &progress, parts, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("C10N is locked")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Parttypes")), QStringLiteral("4"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM tbl_Value")), QStringLiteral("3"));
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(LibraryRows, WithoutSideTablesOnlyTheLibraryRowsGo)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblAttrList")));
    EXPECT_TRUE(DeleteLibraryRows(QStringLiteral("LibB"), QStringLiteral("Parttypes"), 0, nullptr, parts));
    EXPECT_EQ(parts.deleteCalls, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM tbl_Value")), QStringLiteral("3"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Parttypes")), QStringLiteral("3"));
    DbError err;
    EXPECT_FALSE(DeleteLibraryRows(QStringLiteral("LibB"), QStringLiteral("Nope"), 0, nullptr, parts, &err));
    EXPECT_TRUE(err.IsSet());
}
