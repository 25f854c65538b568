// Functions written without "(" (current_date, current_timestamp; on a server also current_user,
// session_user, localtimestamp...) pass through the statement layer as calls on both engines,
// unless the back end has a column of that name, which the statement then means, as on a file.
// Runs on the engine of the test back end (a server in the server pass).

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QVariant Scalar(const QSqlDatabase& db, const QString& sql)
{
    DbError err;
    const QVariant v = QueryScalar(db, sql, {}, nullptr, &err);
    EXPECT_FALSE(err.IsSet()) << sql.toStdString() << ": " << err.description.toStdString();
    return v;
}

// The answer of the engine to the statement sent as written, past the statement layer.
QVariant AsWritten(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

TEST(BareSqlFunctions, AreCallsUnlessTheBackEndHasAColumnOfTheirName)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    const QSqlDatabase db = backend.Db();
    const bool server = EngineOf(db) == BackendEngine::PostgreSql;

    // The three of both engines.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString date = Scalar(db, QStringLiteral("SELECT current_date")).toString();
    EXPECT_TRUE(date.startsWith(today.left(4))) << date.toStdString();
    EXPECT_FALSE(Scalar(db, QStringLiteral("SELECT CURRENT_TIMESTAMP")).toString().isEmpty());
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM tblDates WHERE current_date IS NOT NULL AND current_time "
                                        "IS NOT NULL"))
                  .toLongLong(),
              0);
    if (server) {
        // The server's own: the same answer as the statement sent as written.
        for (const char* sql : {"SELECT current_user", "SELECT session_user", "SELECT current_role",
                                "SELECT user", "SELECT current_catalog", "SELECT CURRENT_SCHEMA"}) {
            SCOPED_TRACE(sql);
            const QVariant expected = AsWritten(db, QString::fromLatin1(sql));
            ASSERT_FALSE(expected.toString().isEmpty());
            EXPECT_EQ(Scalar(db, QString::fromLatin1(sql)), expected);
        }
        EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = current_user")).toLongLong(),
                  0);
        EXPECT_TRUE(Scalar(db, QStringLiteral("SELECT localtimestamp")).isValid());
    }

    // A table with columns of those names (an attribute may give the crosstab one): the name is meant.
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE tblBareNames (ID INTEGER, `current_user` TEXT, "
                                                "`Session_User` TEXT)")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblBareNames (ID, `current_user`, `Session_User`) "
                                                "VALUES (1, 'anna', 'ben')")));
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT current_user FROM tblBareNames")).toString(), QStringLiteral("anna"));
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM tblBareNames WHERE session_user = 'ben' AND "
                                        "CURRENT_USER = 'anna'"))
                  .toLongLong(),
              1);
}

} // namespace
} // namespace korvane
