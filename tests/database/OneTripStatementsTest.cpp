// A statement with bound values costs a server one round trip (outside a transaction with the look
// at whether the names of the back end changed), a statement prepared once and run several times
// one more than its runs, and the values and answers read as on a file: numbers,
// texts with quotes and question marks, an empty text, Null, bytes.

#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include "support/RoundTripCount.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class OneTripStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\") "
                                                "VALUES (1, 'R-1K', 'lib'), (2, 'C?100N', 'lib'), (3, 'it''s', 'lib')")));
    }
    test::TempBackend backend;
};

TEST_F(OneTripStatements, AStatementWithValuesIsOneRoundTripAndAPreparedOneOneMoreThanItsRuns)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const QString read = QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = :id AND \"QX_LIBRARY NAME\" = :lib");
    const QVariantMap values{{QStringLiteral(":id"), 2}, {QStringLiteral(":lib"), QStringLiteral("LIB")}};
    // Each count opens a connection through the relay, which reads the names of the back end once.
    // In a transaction the first statement looks whether they changed; outside one each statement
    // looks, in the same round trip.
    const auto reads = [&](int times, bool inTransaction) {
        return test::RoundTripsOf([&] {
            std::optional<SqlTransaction> tx;
            if (inTransaction)
                tx.emplace(adoConn());
            for (int i = 0; i < times; ++i)
                EXPECT_EQ(QueryScalar(adoConn(), read, values).toString(), QStringLiteral("C?100N"));
        });
    };
    const long long one = reads(1, true);
    EXPECT_EQ(reads(11, true) - one, 10);
    EXPECT_EQ(reads(11, false) - reads(1, false), 10);

    QStringList names;
    const long long prepared = test::RoundTripsOf([&] {
        SqlTransaction tx(adoConn());
        ASSERT_TRUE(tx.IsActive());
        QSqlQuery q(adoConn());
        ASSERT_TRUE(PrepareQuery(q, QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = ?")));
        for (int id = 1; id <= 3; ++id) {
            q.bindValue(0, id);
            ASSERT_TRUE(q.exec());
            while (q.next())
                names << q.value(0).toString();
        }
    });
    EXPECT_EQ(prepared - one, 3) << "one to read the statement, one per run";
    EXPECT_EQ(names, (QStringList{QStringLiteral("R-1K"), QStringLiteral("C?100N"), QStringLiteral("it's")}));
}

// Each value bound and read back through a text column and as it stands, as the file reads it.
TEST_F(OneTripStatements, ValuesAndAnswersReadAsOnAFile)
{
    struct Case {
        const char* what;
        QVariant bound;
        QVariant read;   // invalid: Null
    };
    const Case cases[] = {
        {"a text with quotes, a question mark and a semicolon", QStringLiteral("it's \"?\"; :id $1"), QStringLiteral("it's \"?\"; :id $1")},
        {"a null text is an empty one", QVariant(QString()), QStringLiteral("")},
        {"an invalid value is Null", QVariant(), QVariant()},
        {"a text beyond Latin-1", QStringLiteral("Höhe Ω 電"), QStringLiteral("Höhe Ω 電")},
        {"a whole number past 32 bits", QVariant(qlonglong(1) << 40), QStringLiteral("1099511627776")},
        {"a negative number", -7, QStringLiteral("-7")},
        {"a fraction", 0.1, QStringLiteral("0.1")},
        {"a yes", true, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_DECAL = :v WHERE QX_ID = 1"),
                                 {{QStringLiteral(":v"), c.bound}}));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_DECAL, :v AS bound FROM Parttypes WHERE QX_ID = 1"),
                             {{QStringLiteral(":v"), c.bound}}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.isNull(0), !c.read.isValid());
        EXPECT_EQ(q.value(0).toString(), c.read.toString());
        EXPECT_EQ(q.value(QStringLiteral("QX_DECAL")).toString(), c.read.toString());
        EXPECT_EQ(q.value(1).toString(), c.read.toString());
    }

    // Counts, sums and keys read as numbers; a question mark in a quoted text is no place for a value.
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT count(*), sum(QX_ID), max(QX_ID) * 0.5 FROM Parttypes "
                                           "WHERE QX_PTypeName <> 'x?' AND QX_ID >= :low"),
                         {{QStringLiteral(":low"), 1}}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 3);
    EXPECT_EQ(q.value(1).toLongLong(), 6);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.5);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(q.record().count(), 3);
}

// A column another connection adds between two reads outside a transaction: the second read,
// whose look at the names goes with it, finds the names moved and runs again under the new ones.
TEST_F(OneTripStatements, AReadAfterAnotherConnectionChangedTheNamesRunsUnderTheNewNames)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "names another connection of a server changes";
    ASSERT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_ID > :id"),
                          {{QStringLiteral(":id"), 0}})
                  .toInt(),
              3);
    DbError err;
    QSqlDatabase other = OpenBackendFile(Backend::strCurDBPath, &err);
    ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
    {
        SqlTransaction tx(other, WriteScope::EveryLibrary(QStringLiteral("a column")));
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(RunStatement(other, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN `Höhe Neu` VARCHAR(20)"), {}, &err))
            << err.description.toStdString();
        ASSERT_TRUE(RunStatement(other, QStringLiteral("UPDATE Parttypes SET `Höhe Neu` = 'x' WHERE QX_ID = 2")));
        ASSERT_TRUE(tx.Commit());
    }
    CloseDBConn(other);
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM Parttypes WHERE QX_ID = :id"), {{QStringLiteral(":id"), 2}}, &err))
        << err.description.toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("Höhe Neu")).toString(), QStringLiteral("x"));
}

TEST_F(OneTripStatements, AStatementThatCannotRunFailsWhenPreparedAndRunsNothing)
{
    QSqlQuery q(adoConn());
    DbError err;
    EXPECT_FALSE(PrepareQuery(q, QStringLiteral("SELECT NoSuchColumn FROM Parttypes WHERE QX_ID = ?"), &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_FALSE(err.description.contains(QLatin1String("SELECT"))) << err.description.toStdString();

    DbError failed;
    QSqlQuery run(adoConn());
    EXPECT_FALSE(RunQuery(run, QStringLiteral("SELECT NoSuchColumn FROM Parttypes WHERE QX_ID = :id"),
                          {{QStringLiteral(":id"), 1}}, &failed));
    EXPECT_TRUE(failed.IsSet());
    // The connection goes on.
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_ID > :id"),
                          {{QStringLiteral(":id"), 1}})
                  .toInt(),
              2);
}

// A statement over a list of rows costs a server one round trip per chunk of the list, in a
// transaction and outside one (where the look at the names goes with each chunk): a prepare of
// its own cost two more per statement. One the server cannot run fails at its first chunk, and
// with no rows at all, and the connection goes on.
TEST_F(OneTripStatements, AStatementOverAListIsOneRoundTripPerChunk)
{
    const QString read = QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_ID IN (%1) AND \"QX_LIBRARY NAME\" = :lib");
    const auto readAll = [&](bool inTransaction, int count, QList<qint64>& found) {
        QVariantList ids;
        for (int id = 1; id <= count; ++id)
            ids << id;
        std::optional<SqlTransaction> tx;
        if (inTransaction)
            tx.emplace(adoConn());
        RowListStatement list(adoConn());
        list.SetForwardOnly(true);
        DbError err;
        ASSERT_TRUE(list.Prepare(read, QStringLiteral("%2"), 1, kRowsPerStatement, &err)) << err.description.toStdString();
        ASSERT_TRUE(list.RunAll(ids, {{QStringLiteral(":lib"), QStringLiteral("lib")}},
                                [&](qsizetype, QSqlQuery& q) {
                                    while (q.next())
                                        found << q.value(0).toLongLong();
                                    return true;
                                },
                                &err))
            << err.description.toStdString();
    };
    for (const bool inTransaction : {false, true}) {
        QList<qint64> found;
        if (test::CurrentBackEndOnServer()) {
            // Against one statement of one row, each count on a connection of its own.
            const long long one = test::RoundTripsOf([&] {
                std::optional<SqlTransaction> tx;
                if (inTransaction)
                    tx.emplace(adoConn());
                EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_ID = :id"),
                                      {{QStringLiteral(":id"), 2}})
                              .toInt(),
                          2);
            });
            QList<qint64> firstChunk;
            EXPECT_EQ(test::RoundTripsOf([&] { readAll(inTransaction, 700, firstChunk); }), one) << inTransaction;
            EXPECT_EQ(test::RoundTripsOf([&] { readAll(inTransaction, 2500, found); }), one + 2) << inTransaction;
        } else {
            readAll(inTransaction, 2500, found);
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (QList<qint64>{1, 2, 3})) << inTransaction;
    }

    RowListStatement bad(adoConn());
    DbError err;
    const bool ready = bad.Prepare(QStringLiteral("SELECT NoSuchColumn FROM Parttypes WHERE QX_ID IN (%1)"),
                                   QStringLiteral("%2"), 1, 10, &err);
    EXPECT_FALSE(ready && bad.RunAll({1, 2}, {}, {}, &err));
    EXPECT_TRUE(err.IsSet());
    DbError none;
    EXPECT_FALSE(ready && bad.RunAll({}, {}, {}, &none));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_ID > :id"),
                          {{QStringLiteral(":id"), 1}})
                  .toInt(),
              2);
}

} // namespace
} // namespace korvane
