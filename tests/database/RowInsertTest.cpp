// A prepared insert run row after row stores each row's texts as bound: a shorter text after a
// longer one in the same place, empty and null texts, and letters beyond ASCII, on either road
// (SQLite's own statement on a file, the connection's query on a server).

#include "database/RowInsert.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TempBackend;

TEST(RowInsert, EveryRowKeepsTheTextsBoundForIt)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE Lines (n INTEGER, t TEXT, u TEXT)")));
    const QString texts[] = {
        QStringLiteral("GATE 1 16 0 a long line of pins"),
        QStringLiteral("GDEC"),
        QString(),
        QStringLiteral(""),
        QStringLiteral("Widerstand 10 kΩ ±1 %"),
        QStringLiteral("A1"),
        QStringLiteral("電阻 \U0001F50C"),
        QStringLiteral("it's; \"quoted\"\t"),
        QStringLiteral("x"),
    };
    RowInsert insert(adoConn());
    {
        SqlTransaction tx(adoConn());
        ASSERT_TRUE(insert.Prepare(QStringLiteral("INSERT INTO Lines (n, t, u) VALUES (:n, :t, :u)")));
        for (int n = 0; n < int(std::size(texts)); ++n) {
            insert.BindInt(0, n);
            insert.BindText(1, texts[n]);
            // The other place keeps the text it was given for the first row.
            if (n == 0)
                insert.BindText(2, texts[n]);
            DbError err;
            ASSERT_TRUE(insert.Exec(&err)) << err.description.toStdString();
        }
        ASSERT_TRUE(tx.Commit());
    }
    QSqlQuery q(adoConn());
    DbError err;
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT n, t, u, CASE WHEN t IS NULL THEN 1 ELSE 0 END FROM Lines ORDER BY n"),
                         {}, &err))
        << err.description.toStdString();
    int rows = 0;
    while (q.next()) {
        const int n = q.value(0).toInt();
        SCOPED_TRACE(n);
        // A null text is stored as an empty one.
        EXPECT_EQ(q.value(1).toString(), texts[n].isNull() ? QStringLiteral("") : texts[n]);
        EXPECT_EQ(q.value(2).toString(), texts[0]);
        EXPECT_EQ(q.value(3).toInt(), 0);
        ++rows;
    }
    EXPECT_EQ(rows, int(std::size(texts)));
}

} // namespace
} // namespace korvane
