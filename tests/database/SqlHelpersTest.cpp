// Identifier quoting, bound statements, transactions and the schema script runner.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/SqlScript.h"

#include "database/WriteLocks.h"
#include "database/WriteWait.h"

#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/SchemaFacts.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvane;
using korvane::test::TempBackend;

// A name goes between backticks, a backtick inside it is doubled (a`b becomes `a``b`) and other
// characters pass unchanged. An empty name and one that holds a NUL character have no quoted form
// and give an empty string, so a caller has to check for that before it builds a statement.
TEST(QuoteIdent, QuotesAndRefuses)
{
    // Double quotes, brackets and semicolons need no escape once the name stands between
    // backticks: the DROP TABLE case stays one long identifier. "Order" is a reserved word and
    // works as a name only when quoted.
    struct Case { QString name; QString quoted; } cases[] = {
        {QStringLiteral("Parttypes"), QStringLiteral("`Parttypes`")},
        {QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("`QX_LIBRARY NAME`")},
        {QStringLiteral("Order"), QStringLiteral("`Order`")},
        {QStringLiteral("a\"b"), QStringLiteral("`a\"b`")},
        {QStringLiteral("a`b"), QStringLiteral("`a``b`")},
        {QStringLiteral("x]; DROP TABLE y; --"), QStringLiteral("`x]; DROP TABLE y; --`")},
        {QString(), QString()},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteIdent(c.name), c.quoted) << c.name.toStdString();
}

// Names that need quoting work as tables and columns, and odd values round-trip through binding.
TEST(QuoteIdent, OddNamesAndValuesRoundTrip)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Holds both kinds of quote: the double quotes stay as they are, while the two backticks are
    // doubled, giving `Order "x" ``y```.
    const QString table = QStringLiteral("Order \"x\" `y`");
    const QString column = QStringLiteral("QX_LIBRARY NAME");
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TABLE %1 (%2 TEXT COLLATE NOCASE)").arg(QuoteIdent(table), QuoteIdent(column))));
    const QString values[] = {QStringLiteral("it's"), QStringLiteral("say \"hi\""), QStringLiteral("100%"), QStringLiteral("a_b"),
                              QStringLiteral("';DROP TABLE Parttypes;--")};
    // Only the identifier is put into the SQL text, because a table name cannot be bound. The
    // value travels as :v, so its quotes, semicolons and percent sign are never parsed as SQL.
    for (const QString& v : values)
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO %1 VALUES (:v)").arg(QuoteIdent(table)), {{QStringLiteral(":v"), v}}));
    // Runs after all five rows are in, so each lookup has to pick its own row out of the others.
    // The comparison is =, for which % and _ are plain characters and not wildcards.
    for (const QString& v : values) {
        // Tells "no row" apart from a row whose value is Null, which the returned variant alone
        // would not show.
        bool found = false;
        const QVariant got = QueryScalar(adoConn(), QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :v").arg(QuoteIdent(column), QuoteIdent(table)),
                                         {{QStringLiteral(":v"), v}}, &found);
        EXPECT_TRUE(found) << v.toStdString();
        EXPECT_EQ(got.toString(), v);
    }
    // One of the stored values spells out a DROP of this table; the table is still there, so that
    // value was stored and not run.
    EXPECT_EQ(SchemaObjectType(adoConn(), QStringLiteral("Parttypes")), QStringLiteral("table"));
    // A quoted name that matches no column is an error, never a text.
    DbError err;
    bool found = false;
    // SQLite falls back to reading an unknown name in double quotes as a string literal, and the
    // query would then return the text Nope for each row of this filled table. Backticks have no
    // such fallback.
    QueryScalar(adoConn(), QStringLiteral("SELECT %1 FROM %2").arg(QuoteIdent(QStringLiteral("Nope")), QuoteIdent(table)), {}, &found, &err);
    EXPECT_FALSE(found);
    // "no such column: Nope" on a file, "column "Nope" does not exist" on a server.
    EXPECT_TRUE(err.description.contains(QStringLiteral("Nope"))) << err.description.toStdString();
    EXPECT_TRUE(err.description.contains(QStringLiteral("column"))) << err.description.toStdString();
}

// A SqlTransaction that is destroyed without Commit() rolls back, so the braces in this test
// decide when each one ends. An inner one undoes its own work only and leaves the outer one open
// and able to commit.
TEST(SqlTransaction, NestedRollbackKeepsTheOuterWork)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    QSqlDatabase db = adoConn();
    {
        SqlTransaction outer(db);
        ASSERT_TRUE(outer.IsActive());
        EXPECT_TRUE(SqlTransaction::InTransaction(db));
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm) VALUES ('outer')")));
        {
            // Begins while the outer one is open, on the same connection. SQLite does not accept a
            // BEGIN inside a transaction, so a nested object cannot simply start another one.
            SqlTransaction inner(db);
            ASSERT_TRUE(inner.IsActive());
            ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm) VALUES ('inner')")));
        }   // rolled back
        // The inner rollback must not doom the outer transaction: its commit still succeeds.
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(SqlTransaction::InTransaction(db));
    // If the inner row had survived, the list would hold two names and not just "outer".
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT group_concat(dteNm) FROM tblDates")).toString(), QStringLiteral("outer"));
    {
        // Never committed, so the DELETE is undone at the closing brace and the count below is
        // still 1.
        SqlTransaction dropped(db);
        ASSERT_TRUE(RunStatement(db, QStringLiteral("DELETE FROM tblDates")));
    }
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 1);
}

// A failure says its kind as a value, whatever its words: the engine's failure, a refusal of our
// own (a cause of one told by the cause, not by its text), a wait the user cancelled. (A lost
// server connection is a loss: ServerConnectionLossTest, ServerSilentMemberTest.)
TEST(DbError, AFailureSaysItsKindAsAValueNotByItsWords)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Static, so the lambdas below can use it without capturing it, and it outlives every error
    // made from it.
    static const DbRefusalCause kGone{"gone"};
    // Each case makes its failure by a real call or by the factory and returns the error; the loop
    // then compares only the kind, with the text serving as a failure message.
    const struct {
        const char* road;
        std::function<DbError()> fail;
        DbFailureKind kind;
    } cases[] = {
        {"a statement the engine refuses",
         [] {
             DbError err;
             RunStatement(adoConn(), QStringLiteral("INSERT INTO NoSuchTable (a) VALUES (1)"), {}, &err);
             return err;
         },
         DbFailureKind::Other},
        {"a table name no statement may hold",
         [] {
             // The empty name is refused before the engine has its say, hence Refusal and not
             // Other.
             DbError err;
             QStringList names;
             ColumnNames(adoConn(), QString(), names, &err);
             return err;
         },
         DbFailureKind::Refusal},
        {"a wait for another program's write, cancelled",
         [&be] {
             // The other program's write and the scripted cancel must both be in place before the
             // transaction is constructed, because its constructor is what waits. The returned
             // error is a copy made before the transaction, the notice and the other write are
             // destroyed, in that order.
             const test::OtherProgramWrite other(be.Path());
             test::ScriptedWaitNotice notice;
             notice.CancelAt(1);
             SqlTransaction tx(adoConn());
             return tx.Error();
         },
         DbFailureKind::CancelledWait},
        {"a refusal in words that say a connection was lost",
         [] { return DbError::Refused(QStringLiteral("The connection to the back end 'x' was lost."), kGone); },
         DbFailureKind::Refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const DbError err = c.fail();
        EXPECT_TRUE(err.IsSet());
        EXPECT_EQ(err.Kind(), c.kind) << err.description.toStdString();
        test::EndTheCommand();
    }
    // A default error means "no failure" and has a kind of its own, so Other is not used for it.
    EXPECT_EQ(DbError().Kind(), DbFailureKind::None);
    // A refusal's cause is the value it was given, not a text like another's.
    const DbError same = DbError::Refused(QStringLiteral("gone"), kGone);
    // The three checks use the same word "gone" throughout: the cause itself matches, an error
    // with only the same text does not, and neither does a second cause object built from the same
    // text. Causes are told apart by identity.
    EXPECT_TRUE(same.Refuses(kGone));
    EXPECT_FALSE(DbError::Refused(QStringLiteral("gone")).Refuses(kGone));
    static const DbRefusalCause kAlsoGone{"gone"};
    EXPECT_FALSE(same.Refuses(kAlsoGone));
}

// A semicolon ends a statement only outside comments, string literals, quoted names and trigger
// bodies. The terminating semicolon is not part of the text, and the line is the one where the
// statement itself starts, counted from 1.
TEST(SqlScript, SplitsAtStatementEnds)
{
    // By line: 1 is a comment, 2 the table, 3 the insert behind a block comment, 4 is blank, 5 to
    // 8 are the trigger, 9 holds two empty statements and 10 a statement with no semicolon.
    const QString script = QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE a (x TEXT DEFAULT 'a;b', \"y;z\" INTEGER);\n"
        "/* block; comment */ INSERT INTO a VALUES ('it''s;', 1);\n"
        "\n"
        "CREATE TRIGGER t AFTER INSERT ON a BEGIN\n"
        "  UPDATE a SET x = CASE WHEN x = 'q' THEN 'r' ELSE x END;\n"
        "  DELETE FROM a WHERE x = 'gone';\n"
        "END;\n"
        ";;\n"
        "SELECT 1");
    const QList<SqlScriptStatement> st = SplitSqlScript(script);
    // The empty statements of ";;" are dropped, and the last statement counts although nothing
    // terminates it.
    ASSERT_EQ(st.size(), 4);
    EXPECT_EQ(st[0].line, 2);
    EXPECT_EQ(st[0].text, QStringLiteral("CREATE TABLE a (x TEXT DEFAULT 'a;b', \"y;z\" INTEGER)"));
    EXPECT_EQ(st[1].line, 3);
    // The doubled quote is an escaped one, so the semicolon after it still belongs to the literal.
    EXPECT_TRUE(st[1].text.endsWith(QStringLiteral("('it''s;', 1)")));
    EXPECT_EQ(st[2].line, 5);
    // The END that closes the CASE expression must not be taken for the trigger's own, or the
    // script would be cut after the UPDATE.
    EXPECT_TRUE(st[2].text.endsWith(QStringLiteral("END")));
    EXPECT_EQ(st[3].text, QStringLiteral("SELECT 1"));
}

TEST(SqlScript, FailureNamesTheLineAndLeavesNothing)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    DbError err;
    EXPECT_FALSE(RunSqlScript(adoConn(), QStringLiteral("CREATE TABLE fresh (x TEXT);\n\nINSERT INTO nowhere VALUES (1);\n"), &err));
    EXPECT_TRUE(err.description.startsWith(QStringLiteral("line 3: "))) << err.description.toStdString();
    EXPECT_TRUE(err.description.contains(QStringLiteral("nowhere")));
    // The table made by the first statement is gone too: the script is applied as a whole or not
    // at all.
    EXPECT_TRUE(SchemaObjectType(adoConn(), QStringLiteral("fresh")).isEmpty());

    // A file that cannot be read fails through the same error argument, and the message names the
    // file.
    EXPECT_FALSE(RunSqlScriptFile(adoConn(), be.Folder() + QStringLiteral("/none.sql"), &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("none.sql")));
}

// The schema script makes the tables with the conventions every module relies on.
TEST(SchemaScript, TablesFollowTheConventions)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    for (const char* t : {"QX_Preferences", "QX_IgnoredSettings", "QX_IgnoredAttributes", "tblDates", "Parttypes", "Decals",
                          "QX_Attributes", "QX_MG_parts_table"})
        EXPECT_EQ(SchemaObjectType(adoConn(), QString::fromLatin1(t)), QStringLiteral("table")) << t;
    // Every text column folds case.
    int texts = 0;
    for (const QString& table : SchemaObjectNames(adoConn(), QStringLiteral("table"))) {
        QStringList columns;
        ASSERT_TRUE(ColumnNames(adoConn(), table, columns));
        for (const QString& column : columns) {
            const korvane::test::ColumnFacts facts = korvane::test::ColumnFactsOf(adoConn(), table, column);
            // Text columns are those declared VARCHAR of whatever width, or exactly TEXT; numbers
            // and other types are skipped.
            if (!facts.declared.startsWith(QLatin1String("VARCHAR"), Qt::CaseInsensitive)
                && facts.declared.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) != 0)
                continue;
            ++texts;
            EXPECT_TRUE(facts.caseBlind) << table.toStdString() << "." << column.toStdString();
        }
    }
    // Guards the loop itself: if the listing came back empty or the type test matched nothing, the
    // checks inside would pass without having run.
    EXPECT_GT(texts, 100);
    // Two bare literals still compare with case, so the match found below comes from the column's
    // declaration and not from a setting of the connection.
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT CASE WHEN 'ttl' = 'TTL' THEN 1 ELSE 0 END")).toInt(), 0);
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_LogicFamily) VALUES ('ttl')")));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_LogicFamily = 'TTL'")).toInt(), 1);
}
