// A text that holds a NUL character is refused on every road of the statement layer, on both
// engines, before anything of its statement is sent: a server's text parameter ends at the NUL and
// would store "a" of "a\0b" as if the write had succeeded, where a file keeps the whole. The refusal
// is one whole message naming the value and, for a write, its table; the back end is left as it was.

#include "database/Backend.h"
#include "database/RowBatch.h"
#include "database/RowInsert.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include "support/RoundTripCount.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <functional>

#include <gtest/gtest.h>

namespace korvane {
namespace {

const QString kNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");

class NulTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, \"QX_LIBRARY NAME\") "
                                                "VALUES (1, 'R-1K', 'R0603', 'lib'), (2, 'C-1N', 'C0603', 'lib')")));
    }
    // The decals of the two part types, as stored.
    QString Decals()
    {
        const QString sql = QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_ID = :id");
        return QueryScalar(adoConn(), sql, {{QStringLiteral(":id"), 1}}).toString() + u','
               + QueryScalar(adoConn(), sql, {{QStringLiteral(":id"), 2}}).toString();
    }
    test::TempBackend backend;
};

TEST_F(NulTexts, EveryRoadRefusesTheValueInWordsAndSendsNothing)
{
    const QSqlDatabase db = adoConn();
    const QString update = QStringLiteral("UPDATE Parttypes SET QX_DECAL = :v WHERE QX_ID = 1");
    const QString read = QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = :v");
    const WriteScope parttypes = WriteScope::EveryLibrary(QStringLiteral("a test's write"));
    struct Case {
        const char* road;
        QString said;   // the words that name the value and where it goes
        std::function<bool(DbError*)> run;
    };
    const QString written = QStringLiteral("The value \"a\\0b\" for the table 'Parttypes' holds a NUL character");
    const QString looked = QStringLiteral("The value \"a\\0b\" looked up in the back end holds a NUL character");
    const Case cases[] = {
        {"a write that commits by itself", written,
         [&](DbError* err) { return RunStatement(db, update, {{QStringLiteral(":v"), kNul}}, err); }},
        {"a read", looked,
         [&](DbError* err) {
             bool found = false;
             QueryScalar(db, read, {{QStringLiteral(":v"), kNul}}, &found, err);
             return found;
         }},
        {"a write in a transaction, after one that went through", written,
         [&](DbError* err) {
             SqlTransaction tx(db, parttypes);
             return tx.IsActive() && RunStatement(db, QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'kept?' WHERE QX_ID = 2"))
                    && RunStatement(db, update, {{QStringLiteral(":v"), kNul}}, err) && tx.Commit(err);
         }},
        {"a statement checked when it was made ready", looked,
         [&](DbError* err) {
             QSqlQuery q(db);
             return RunCheckedStatement(q, read, {{QStringLiteral(":v"), kNul}}, err);
         }},
        {"a statement over a list: none of its rows", written,
         [&](DbError* err) {
             SqlTransaction tx(db, parttypes);
             RowListStatement list(db);
             return tx.IsActive()
                    && list.Prepare(QStringLiteral("WITH w (id, v) AS (VALUES %1) UPDATE Parttypes SET QX_DECAL = w.v "
                                                   "FROM w WHERE Parttypes.QX_ID = w.id"),
                                    QStringLiteral("(CAST(%2 AS BIGINT), %3)"), 2, 2, err)
                    && list.RunAll({2, QStringLiteral("kept?"), 1, kNul}, {}, {}, err) && tx.Commit(err);
         }},
        {"an insert of a single row", QStringLiteral("The value \"a\\0b\" for the table 'QX_Attributes' holds a NUL"),
         [&](DbError* err) {
             SqlTransaction tx(db, parttypes);
             RowInsert insert(db);
             if (!tx.IsActive() || !insert.Prepare(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, "
                                                                  "AttributeValue) VALUES (:p, :n, :v)"),
                                                   err))
                 return false;
             insert.BindInt(0, 1);
             insert.BindText(1, QStringLiteral("Note"));
             insert.BindText(2, kNul);
             return insert.Exec(err) && tx.Commit(err);
         }},
        {"a batch of rows", QStringLiteral("The value \"a\\0b\" for the column 'AttributeValue' of the table 'QX_Attributes' "
                                           "holds a NUL"),
         [&](DbError* err) {
             SqlTransaction tx(db, parttypes);
             BatchInsert insert(db);
             if (!tx.IsActive()
                 || !insert.Prepare(QStringLiteral("QX_Attributes"),
                                    {QStringLiteral("ID_Parttype"), QStringLiteral("AttributeName"), QStringLiteral("AttributeValue")},
                                    err))
                 return false;
             insert.BindInt(0, 1);
             insert.BindText(1, QStringLiteral("Note"));
             insert.BindText(2, kNul);
             return insert.Exec(err) && insert.Send(err) && tx.Commit(err);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        DbError err;
        EXPECT_FALSE(c.run(&err));
        EXPECT_TRUE(err.whole);
        EXPECT_TRUE(err.description.startsWith(c.said)) << err.description.toStdString();
        EXPECT_EQ(Decals(), QStringLiteral("R0603,C0603"));
        EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Attributes")).toInt(), 0);
        // The connection goes on.
        EXPECT_EQ(QueryScalar(db, read, {{QStringLiteral(":v"), QStringLiteral("R-1K")}}).toInt(), 1);
    }
}

// On a server every statement a prepared query runs is refused as well, in the same words (a
// file keeps the whole text; the statements the program prepares to run many times carry the texts
// of PADS files, whose readers refuse a NUL first). Nothing was sent: the transaction goes on until
// its caller rolls it back, as after any failure.
TEST_F(NulTexts, APreparedStatementOnPostgreSqlIsRefusedInTheSameWords)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "a server's text parameters";
    {
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("a test's write")));
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'kept?' WHERE QX_ID = 2")));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(PrepareQuery(q, QStringLiteral("UPDATE Parttypes SET QX_DECAL = ? WHERE QX_ID = 1")));
        q.bindValue(0, kNul);
        EXPECT_FALSE(q.exec());
        const DbError err = QueryFailure(q);
        EXPECT_TRUE(err.whole);
        EXPECT_TRUE(err.description.startsWith(QStringLiteral("The value \"a\\0b\" for the table"))) << err.description.toStdString();
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_DECAL = :v"),
                              {{QStringLiteral(":v"), QStringLiteral("kept?")}})
                      .toInt(),
                  1);
    }
    EXPECT_EQ(Decals(), QStringLiteral("R0603,C0603"));
}

} // namespace
} // namespace korvane
