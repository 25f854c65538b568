// A transaction run again after a conflict: only the outermost one. Inside a caller's transaction
// the steps run once; the caller's work as a whole is what would have to run again.

#include "database/SqlHelpers.h"
#include "database/TransactionRetry.h"

#include "support/TempBackend.h"

#include <QSqlError>

#include <gtest/gtest.h>

#include <optional>

namespace korvane {
namespace {

TEST(NestedTransactionRetry, AConflictInsideACallersTransactionRunsTheStepsOnce)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    const QSqlDatabase db = be.Db();
    const auto rows = [&] { return QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(); };
    struct Case {
        const char* what;
        bool nested;
        int runs;
    };
    for (const Case& c : {Case{"a transaction of its own", false, 2}, Case{"inside the caller's transaction", true, 1}}) {
        SCOPED_TRACE(c.what);
        std::optional<SqlTransaction> caller;
        if (c.nested) {
            caller.emplace(db);
            ASSERT_TRUE(caller->IsActive());
            ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('caller', '2026-01-01T00:00:00')")));
        }
        int runs = 0;
        DbError err;
        const bool ok = RunTransaction(
            db,
            [&](DbError* e) {
                ++runs;
                if (!RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('step', '2026-01-01T00:00:00')"), {}, e))
                    return false;
                // A serialization failure as the server reports it.
                *e = DbError::From(QSqlError(QString(), QStringLiteral("could not serialize access"),
                                             QSqlError::StatementError, QStringLiteral("40001")));
                return false;
            },
            &err);
        EXPECT_FALSE(ok);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(err.description.contains(QStringLiteral("could not serialize access"))) << err.description.toStdString();
        // The steps' row is gone; the caller's transaction is still open with its own row.
        EXPECT_EQ(SqlTransaction::InTransaction(db), c.nested);
        EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'step'")).toInt(), 0);
        EXPECT_EQ(rows(), c.nested ? 1 : 0);
        caller.reset();
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(SqlTransaction::InTransaction(db));
    }
}

} // namespace
} // namespace korvane
