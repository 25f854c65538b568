// The rows of a load written in batches on a server and a row at a time on a file: every row is
// stored with the values bound for it, in the order added, over several statements; a row that
// goes into a library whose lock its transaction does not hold is refused before anything of it is
// sent; the keys taken from a server's counter are every one different with two members taking
// them at once; a list statement answers for every value of a list longer than itself.

#include "database/RowBatch.h"

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include "support/ServerPasses.h"
#include "support/TempBackend.h"
#include "support/WriteRuleBreaches.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TempBackend;

QStringList Rows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    DbError err;
    QStringList rows;
    if (!RunQuery(q, sql, {}, &err)) {
        ADD_FAILURE() << sql.toStdString() << ": " << err.description.toStdString();
        return rows;
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << fields.join(u'|');
    }
    return rows;
}

TEST(BatchInsert, EveryRowKeepsTheValuesBoundForItInTheOrderAddedOverSeveralSends)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE Lines (n INTEGER, t VARCHAR(255) COLLATE NOCASE, "
                                                       "d DOUBLE, u TEXT)")));
    const QString texts[] = {
        QStringLiteral("GATE 1 16 0"), QString(), QStringLiteral(""), QStringLiteral("Widerstand 10 kΩ ±1 %"),
        QStringLiteral("電阻 \U0001F50C"), QStringLiteral("it's; \"quoted\"\t\\n"), QStringLiteral("NULL"),
    };
    BatchInsert insert(adoConn());
    QStringList expected;
    qsizetype rows = 0;
    {
        SqlTransaction tx(adoConn());
        ASSERT_TRUE(tx.IsActive());
        DbError err;
        ASSERT_TRUE(insert.Prepare(QStringLiteral("Lines"), {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d"),
                                                             QStringLiteral("u")},
                                   &err))
            << err.description.toStdString();
        // Sent in two parts; the last place keeps the value it was given on the first row of each
        // hundred, across the send too.
        rows = 10037;
        QString last;
        for (qsizetype n = 0; n < rows; ++n) {
            const QString& text = texts[n % qsizetype(std::size(texts))];
            insert.BindInt(0, n);
            insert.BindText(1, text);
            if (n % 5 == 4)
                insert.BindNull(2);
            else
                insert.BindDouble(2, n + 0.25);
            if (n % 100 == 0) {
                last = QStringLiteral("row %1").arg(n);
                insert.BindValue(3, last);
            }
            ASSERT_TRUE(insert.Exec(&err)) << err.description.toStdString();
            if (n == 6001)
                ASSERT_TRUE(insert.Send(&err)) << err.description.toStdString();
            expected << QStringLiteral("%1|%2|%3|%4")
                            .arg(n)
                            .arg(text.isNull() ? QStringLiteral("") : text,
                                 n % 5 == 4 ? QStringLiteral("<null>") : QVariant(n + 0.25).toString(), last);
        }
        EXPECT_EQ(insert.Kept(), insert.Batched() ? rows - 6002 : 0);
        ASSERT_TRUE(insert.Send(&err)) << err.description.toStdString();
        EXPECT_EQ(insert.Kept(), 0);
        ASSERT_TRUE(tx.Commit(&err)) << err.description.toStdString();
    }
    const QStringList stored = Rows(adoConn(), QStringLiteral("SELECT n, t, d, u FROM Lines ORDER BY rowid"));
    ASSERT_EQ(stored.size(), expected.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored.at(i).toStdString(), expected.at(i).toStdString()) << "row " << i;
}

TEST(BatchInsert, ARowIntoALibraryWhoseLockTheTransactionLacksIsRefusedAndNothingOfItIsStored)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    test::WriteRuleBreaches breaches;
    DbError err;
    {
        SqlTransaction tx(adoConn(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
        ASSERT_TRUE(tx.IsActive());
        BatchInsert insert(adoConn());
        ASSERT_TRUE(insert.Prepare(QStringLiteral("Parttypes"),
                                   {QStringLiteral("QX_PTypeName"), QStringLiteral("QX_LIBRARY NAME")}, &err))
            << err.description.toStdString();
        const struct {
            const char* name;
            const char* library;
            bool taken;
        } rows[] = {{"R1", "L1", true}, {"R2", "l1", true}, {"R3", "L2", false}, {"R4", "L1", true}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            insert.BindText(0, QString::fromLatin1(row.name));
            insert.BindText(1, QString::fromLatin1(row.library));
            DbError rowErr;
            EXPECT_EQ(insert.Exec(&rowErr), row.taken);
            if (!row.taken) {
                EXPECT_TRUE(rowErr.description.contains(QStringLiteral("'L2'"))) << rowErr.description.toStdString();
            }
        }
        // The refused row was never kept; the load that met it rolls everything back.
        EXPECT_EQ(insert.Kept(), insert.Batched() ? 3 : 0);
        tx.Rollback();
    }
    ASSERT_EQ(breaches.Texts().size(), 1);
    EXPECT_TRUE(breaches.Texts().first().contains(QStringLiteral("Parttypes"))) << breaches.Texts().first().toStdString();
    EXPECT_EQ(Rows(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes")), QStringList{QStringLiteral("0")});
}

TEST(BatchInsert, AStatementOutsideTheLocksOfItsTableIsRefusedWhenPrepared)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    test::WriteRuleBreaches breaches;
    SqlTransaction tx(adoConn());   // the general lock: no library's
    ASSERT_TRUE(tx.IsActive());
    BatchInsert insert(adoConn());
    DbError err;
    EXPECT_FALSE(insert.Prepare(QStringLiteral("QX_Attributes"),
                                {QStringLiteral("ID_Parttype"), QStringLiteral("AttributeName")}, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("QX_Attributes"))) << err.description.toStdString();
    EXPECT_EQ(breaches.Texts().size(), 1);
}

// Two members' loads take keys from the same counter at once, block after block: every key is
// another, every one is past the keys stored, and a row the server numbers itself afterwards gets
// a key past them all.
TEST(KeyBlocks, TwoMembersTakingBlocksAtOnceGetEveryKeyOnce)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the keys of a server's counter";
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES ('A', 'L0')")));
    const qint64 stored = QueryScalar(adoConn(), QStringLiteral("SELECT max(QX_ID) FROM Parttypes")).toLongLong();
    DbError err;
    QSqlDatabase other = OpenBackendFile(be.Path(), &err);
    ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
    QSet<qint64> keys;
    {
        SqlTransaction mine(adoConn(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
        SqlTransaction theirs(other, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L2")));
        ASSERT_TRUE(mine.IsActive() && theirs.IsActive());
        ServerKeys myKeys(adoConn(), QStringLiteral("Parttypes"));
        ServerKeys theirKeys(other, QStringLiteral("Parttypes"));
        EXPECT_EQ(myKeys.Column(), QStringLiteral("QX_ID"));
        for (int i = 0; i < 40; ++i) {
            qint64 key = 0;
            ASSERT_TRUE((i % 3 == 0 ? theirKeys : myKeys).Next(key, 7, &err)) << err.description.toStdString();
            EXPECT_GT(key, stored);
            EXPECT_FALSE(keys.contains(key)) << key;
            keys.insert(key);
        }
        ASSERT_TRUE(mine.Commit(&err) && theirs.Commit(&err)) << err.description.toStdString();
    }
    CloseDBConn(other);
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES ('B', 'L0')")));
    const qint64 next = QueryScalar(adoConn(), QStringLiteral("SELECT max(QX_ID) FROM Parttypes")).toLongLong();
    for (const qint64 key : keys)
        EXPECT_LT(key, next);
}

TEST(RowListStatement, AListLongerThanTheStatementIsAnsweredWhole)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE Names (k INTEGER, name VARCHAR(50) COLLATE NOCASE)")));
    for (int k = 0; k < 25; ++k)
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Names (k, name) VALUES (:k, :n)"),
                            {{QStringLiteral(":k"), k}, {QStringLiteral(":n"), QStringLiteral("N%1").arg(k)}}));
    RowListStatement list(adoConn());
    DbError err;
    // Both engines name the columns of a list of values column1, column2, ...
    ASSERT_TRUE(list.Prepare(QStringLiteral("SELECT w.column1, n.k FROM (VALUES %1) AS w JOIN Names n ON ")
                                 + CaseBlindEquals(adoConn(), QStringLiteral("n.name"), QStringLiteral("w.column2"))
                                 + QStringLiteral(" ORDER BY w.column1"),
                             QStringLiteral("(%1, %2)"), 1, 4, &err))
        << err.description.toStdString();
    // Names in any letter case; one that matches nothing; the last statement three places short.
    const QVariantList wanted{QStringLiteral("n3"), QStringLiteral("N20"), QStringLiteral("x"), QStringLiteral("n0"),
                              QStringLiteral("N24"), QStringLiteral("n7"), QStringLiteral("N11"), QStringLiteral("n12"),
                              QStringLiteral("n13")};
    QStringList found;
    qsizetype chunks = 0;
    ASSERT_TRUE(list.RunAll(wanted, {},
                            [&](qsizetype from, QSqlQuery& q) {
                                ++chunks;
                                while (q.next())
                                    found << wanted.at(from + q.value(0).toInt()).toString() + u'=' + q.value(1).toString();
                                return true;
                            },
                            &err))
        << err.description.toStdString();
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(found, (QStringList{QStringLiteral("n3=3"), QStringLiteral("N20=20"), QStringLiteral("n0=0"),
                                  QStringLiteral("N24=24"), QStringLiteral("n7=7"), QStringLiteral("N11=11"),
                                  QStringLiteral("n12=12"), QStringLiteral("n13=13")}));
}

// An item of several values takes them in order: pairs of a key and a new value update their rows,
// a statement at a time, the places beyond the pairs at hand bound Null.
TEST(RowListStatement, ItemsOfSeveralValuesTakeThemInOrder)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE Names (k INTEGER, name VARCHAR(50) COLLATE NOCASE)")));
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Names (k, name) VALUES (:k, 'old')"), {{QStringLiteral(":k"), k}}));
    SqlTransaction tx(adoConn(), WriteScope());
    ASSERT_TRUE(tx.IsActive());
    RowListStatement list(adoConn());
    DbError err;
    ASSERT_TRUE(list.Prepare(QStringLiteral("WITH w (k, v) AS (VALUES %1) UPDATE Names SET name = w.v FROM w WHERE Names.k = w.k"),
                             QStringLiteral("(CAST(%2 AS BIGINT), %3)"), 2, 2, &err))
        << err.description.toStdString();
    EXPECT_EQ(list.Rows(), 2);
    const QVariantList pairs{1, QStringLiteral("one"), 4, QStringLiteral("four"), 7, QStringLiteral("")};
    qsizetype chunks = 0;
    ASSERT_TRUE(list.RunAll(pairs, {}, [&](qsizetype, QSqlQuery&) { return ++chunks > 0; }, &err))
        << err.description.toStdString();
    EXPECT_EQ(chunks, 2);
    ASSERT_TRUE(tx.Commit());
    QStringList names;
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT k, name FROM Names ORDER BY k")));
    while (q.next())
        names << q.value(0).toString() + u'=' + (q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString());
    EXPECT_EQ(names, (QStringList{"0=old", "1=one", "2=old", "3=old", "4=four", "5=old", "6=old", "7=", "8=old", "9=old"}));
}

// A name or a text may hold what looks like a place of the list ("%1", "%2"): only the places the
// statement itself holds are filled, in the list's item as in the statement, so that a column
// "Derate%1" is written and read as any other, on both engines.
TEST(RowListStatement, NamesAndTextsHoldingPercentPlacesAreNoPlaces)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    const QString derate = QuoteIdent(QStringLiteral("Derate%1"));
    const QString odd = QuoteIdent(QStringLiteral("Odd%2`%1"));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE Names (k INTEGER, ") + derate + QStringLiteral(" VARCHAR(50), ")
                                            + odd + QStringLiteral(" VARCHAR(50))")));
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Names (k) VALUES (:k)"), {{QStringLiteral(":k"), k}}));
    {
        SqlTransaction tx(adoConn(), WriteScope());
        ASSERT_TRUE(tx.IsActive());
        RowListStatement list(adoConn());
        DbError err;
        ASSERT_TRUE(list.Prepare(QStringLiteral("WITH w (k, v) AS (VALUES %1) UPDATE Names SET ") + derate
                                     + QStringLiteral(" = w.v, ") + odd
                                     + QStringLiteral(" = '%1 and %2' FROM w WHERE Names.k = w.k"),
                                 QStringLiteral("(CAST(%2 AS BIGINT), %3)"), 2, 2, &err))
            << err.description.toStdString();
        ASSERT_TRUE(list.RunAll({1, QStringLiteral("a%1"), 3, QStringLiteral("%2"), 4, QStringLiteral("c")}, {}, {}, &err))
            << err.description.toStdString();
        ASSERT_TRUE(tx.Commit());
    }
    QStringList read;
    DbError err;
    ASSERT_TRUE(RunOverValues(adoConn(),
                              QStringLiteral("SELECT k, ") + derate + QStringLiteral(", ") + odd
                                  + QStringLiteral(" FROM Names WHERE k IN (%1) AND ") + derate
                                  + QStringLiteral(" <> '%1' ORDER BY k"),
                              {0, 1, 3, 4}, {},
                              [&](qsizetype, QSqlQuery& q) {
                                  while (q.next())
                                      read << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
                                  return true;
                              },
                              &err))
        << err.description.toStdString();
    EXPECT_EQ(read, (QStringList{"1|a%1|%1 and %2", "3|%2|%1 and %2", "4|c|%1 and %2"}));
}

} // namespace
} // namespace korvane
