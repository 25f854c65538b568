// Statements, field conversions, lookups by key, counts and table tests on the shared connection.

#include "database/DbFixture.h"
#include "database/Lookups.h"
#include "database/RecordsetHelpers.h"
#include "database/SqlDialect.h"

#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Exercises the helpers that run statements, convert field values, look up values by key and test
// tables, all against a back end loaded with the fixture's parts. The helpers reach the database
// through the shared connection, which is why releasing it makes the counts and open tests fail.
// Most of them answer a failure with an empty text, 0 or false, just as they answer missing data,
// so the tests check both kinds of input side by side. Where a helper also takes an error, that is
// what separates the two. DbExec instead reports to the user in a message box.
class RecordsetHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before the fixture is loaded, so a back end that did not open is reported with
        // its own error text.
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(LoadDbFixture(be));
    }
    TempBackend be;
};

} // namespace

TEST_F(RecordsetHelpers, DbExecRunsAndReports)
{
    // Both values are bound by name. The read that follows goes through another helper, to show
    // that the row really changed.
    EXPECT_TRUE(DbExec(adoConn(), QStringLiteral("UPDATE Parttypes SET Tol__pct = :t WHERE QX_PTypeName = :n"), QStringLiteral("X"),
                       {{QStringLiteral(":t"), QStringLiteral("1")}, {QStringLiteral(":n"), QStringLiteral("U1")}}));
    EXPECT_EQ(GetTextFrTable(QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), QStringLiteral("U1"), QStringLiteral("Tol__pct")),
              QStringLiteral("1"));
    ScriptedMessageBox box;
    // Scripts the answer to the box that the failing statement below brings up. The caller passes
    // "LoadLib" and the text shows "dxdbLoadLib", so DbExec adds the prefix itself.
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'DbExec', processing dxdbLoadLib"));
    EXPECT_FALSE(DbExec(adoConn(), QStringLiteral("DELETE FROM Nope"), QStringLiteral("LoadLib")));
    EXPECT_EQ(box.Count(), 1);
    // "error 1 no such table: Nope" on a file, "error 1 relation "Nope" does not exist" on a server.
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("error 1 "))) << box.Last().text.toStdString();
    EXPECT_TRUE(box.Last().text.contains(QStringLiteral("Nope"))) << box.Last().text.toStdString();
    // On a server, Qt's driver sends a PREPARE command of its own, and that text must not reach
    // the user's message.
    EXPECT_FALSE(box.Last().text.contains(QStringLiteral("PREPARE"))) << box.Last().text.toStdString();
}

// Booleans follow the type of the stored value.
TEST_F(RecordsetHelpers, GetFieldBoolByValueType)
{
    // Text is true only as Yes or Y in any case, without trimming, so 'yes ', '1' and 'true' are
    // false. Integers are true unless 0, and the real number 2.5 is false although it is not zero.
    struct Case { const char* literal; bool expected; } cases[] = {
        {"'Yes'", true}, {"'Y'", true}, {"'yEs'", true}, {"'yes '", false}, {"'1'", false}, {"'true'", false}, {"''", false},
        {"5", true}, {"-1", true}, {"0", false}, {"NULL", false}, {"2.5", false},
    };
    for (const Case& c : cases) {
        // Selecting the bare literal gives the value the type the driver assigns to it, and that
        // type decides which rule applies.
        const QVariant v = QueryScalar(adoConn(), QStringLiteral("SELECT %1").arg(QString::fromLatin1(c.literal)));
        EXPECT_EQ(GetFieldBool(v), c.expected) << c.literal;
    }
    EXPECT_TRUE(GetFieldBool(QVariant(true)));
    EXPECT_FALSE(GetFieldBool(QVariant()));
    EXPECT_EQ(GetFieldText(QueryScalar(adoConn(), QStringLiteral("SELECT NULL"))), QString());
    EXPECT_EQ(GetFieldText(QueryScalar(adoConn(), QStringLiteral("SELECT 42"))), QStringLiteral("42"));
}

TEST_F(RecordsetHelpers, FieldTextOfAResultRow)
{
    // The part with ID 2 has a name and a Null Tol__pct, which gives one row with both a filled
    // and a Null column.
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_PTypeName, Tol__pct FROM Parttypes WHERE QX_ID = 2")));
    QString text = QStringLiteral("old");
    EXPECT_FALSE(GetRsFieldText(q, QStringLiteral("QX_PTypeName"), text));   // not on a row yet
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(GetRsFieldText(q, QStringLiteral("QX_PTypeName"), text));
    EXPECT_EQ(text, QStringLiteral("C10N"));
    EXPECT_FALSE(GetRsFieldText(q, QStringLiteral("Tol__pct"), text));       // Null
    EXPECT_TRUE(text.isEmpty());
    // Set again because the Null read emptied it; otherwise the check for the missing column would
    // pass without the call clearing anything.
    text = QStringLiteral("old");
    EXPECT_FALSE(GetRsFieldText(q, QStringLiteral("Missing"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(TryGetFieldText(q.value(0), text));
    EXPECT_EQ(text, QStringLiteral("C10N"));
    EXPECT_FALSE(TryGetFieldText(q.value(1), text));

    // Closing must work on an open query, on one already closed and on one that never ran, so
    // callers need not track its state.
    CloseRsSafe(q);
    EXPECT_FALSE(q.isActive());
    CloseRsSafe(q);   // already closed
    QSqlQuery never;
    CloseRsSafe(never);
}

TEST_F(RecordsetHelpers, LookupsByKey)
{
    // The table and one column bear an SQL keyword as their name and the key column has a space,
    // so every lookup must quote its identifiers. The key column ignores case, which makes 'dup'
    // and 'DUP' two rows for one key.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "CREATE TABLE \"Order\" (\"Key Col\" VARCHAR(50) COLLATE NOCASE, \"Order\" VARCHAR(50), Flag INTEGER, Stamp DATETIME);"
        "INSERT INTO \"Order\" VALUES ('it''s \"x\" 100%_', 'odd', 1, '2021-02-03T04:05:06');"
        "INSERT INTO \"Order\" VALUES ('its \"x\" 100%a', 'like-only', 0, NULL);"
        "INSERT INTO \"Order\" VALUES ('dup', 'first', 0, NULL);"
        "INSERT INTO \"Order\" VALUES ('DUP', 'second', 1, NULL);"
        "INSERT INTO \"Order\" VALUES ('null', NULL, NULL, NULL);"
        "INSERT INTO \"Order\" VALUES ('text', 'True', NULL, 45000.25);")));
    const QString t = QStringLiteral("Order");
    const QString k = QStringLiteral("Key Col");
    // Both spellings of dup must give the row stored first. A row holding Null and a key without a
    // row give the same empty text and false.
    struct Case { const char* key; const char* text; bool flag; } cases[] = {
        {"it's \"x\" 100%_", "odd", true},
        {"dup", "first", false},
        {"Dup", "first", false},
        {"null", "", false},
        {"missing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(GetTextFrTable(t, k, key, QStringLiteral("Order")), QString::fromUtf8(c.text));
        EXPECT_EQ(GetBoolFrTable(t, k, key, QStringLiteral("Flag")), c.flag);
    }
    // Here the text 'True' counts as true, while GetFieldBool answers false for the text 'true'.
    // The two do not share one rule for text, so one cannot simply replace the other.
    EXPECT_TRUE(GetBoolFrTable(t, k, QStringLiteral("text"), QStringLiteral("Order")));
    EXPECT_EQ(GetDateFrTable(t, k, QStringLiteral("it's \"x\" 100%_"), QStringLiteral("Stamp")), QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6)));
    // A number in a date column is read as days since 30 December 1899: 45000 is 15 March 2023,
    // and .25 of a day is 06:00.
    EXPECT_EQ(GetDateFrTable(t, k, QStringLiteral("text"), QStringLiteral("Stamp")), QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
    EXPECT_FALSE(GetDateFrTable(t, k, QStringLiteral("missing"), QStringLiteral("Stamp")).isValid());
    EXPECT_FALSE(GetDateFrTable(t, k, QStringLiteral("null"), QStringLiteral("Stamp")).isValid());
    // Missing tables and columns give the empty result.
    EXPECT_EQ(GetTextFrTable(QStringLiteral("Nope"), k, QStringLiteral("dup"), QStringLiteral("Order")), QString());
    EXPECT_EQ(GetTextFrTable(t, k, QStringLiteral("dup"), QStringLiteral("Nope")), QString());

    EXPECT_EQ(GetTextFrTableById(QStringLiteral("Parttypes"), QStringLiteral("QX_ID"), 4, QStringLiteral("QX_LIBRARY NAME")),
              QStringLiteral("LibB"));
    // The argument order differs from the call above: the ID comes first and the key column last.
    // All the names are strings, so swapping them still compiles.
    EXPECT_EQ(GetFieldValueById(3, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), QStringLiteral("QX_ID")),
              QStringLiteral("it's_100%"));
    EXPECT_EQ(GetFieldValueById(99, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), QStringLiteral("QX_ID")), QString());
    // The row exists but its value is Null, which reads the same as the missing ID 99 before it.
    EXPECT_EQ(GetFieldValueById(2, QStringLiteral("Parttypes"), QStringLiteral("Tol__pct"), QStringLiteral("QX_ID")), QString());
}

TEST_F(RecordsetHelpers, CountsAndOpenTests)
{
    EXPECT_EQ(CountParttypes(), 4);
    EXPECT_EQ(CountDecals(), 2);
    ASSERT_TRUE(be.ExecScript(QStringLiteral("CREATE VIEW qryPtypes AS SELECT QX_PTypeName FROM Parttypes;")));
    // A view that cannot be read: on a file one whose table is gone; a server keeps no such view,
    // so there one whose value overflows as the server plans it.
    ASSERT_TRUE(be.ExecScript(EngineOf(be.Db()) == BackendEngine::PostgreSql
                                  ? QStringLiteral("CREATE VIEW qryBroken AS SELECT abs(-9223372036854775807 - 1) AS x;")
                                  : QStringLiteral("CREATE TABLE Gone (x TEXT); CREATE VIEW qryBroken AS SELECT x FROM Gone; "
                                                   "DROP TABLE Gone;")));
    // The text may be a table, a view or a whole statement; select and WITH are recognised in any
    // case and after leading blanks. qryBroken exists in the schema, so false there shows that the
    // view is really opened and not just looked up.
    struct Case { const char* text; bool opens; } cases[] = {
        {"Parttypes", true}, {"qryPtypes", true}, {"QX_Preferences", true},
        {"select QX_ID from Parttypes where QX_ID > 2", true}, {"  WITH a AS (SELECT 1) SELECT * FROM a", true},
        {"qryBroken", false}, {"qryMissing", false}, {"select * from Nope", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestOpenSql(QString::fromLatin1(c.text)), c.opens) << c.text;

    // Once the table is gone its count is 0, so a caller cannot tell a missing table from an empty
    // one by the count.
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("DROP TABLE Decals")));
    EXPECT_EQ(CountDecals(), 0);
    // Has to come last, since everything above needs the connection. Without it the count is 0 and
    // even an existing table does not open.
    ReleaseSharedConnection();
    EXPECT_EQ(CountParttypes(), 0);
    EXPECT_FALSE(TestOpenSql(QStringLiteral("Parttypes")));
}

TEST_F(RecordsetHelpers, ColumnAndRowTests)
{
    EXPECT_TRUE(IsFieldInTable(QStringLiteral("Parttypes"), QStringLiteral("QX_DECAL")));
    // IsFieldInTable compares case exactly, and only the NoCase variant finds "qx_decal". Both
    // need the whole name: "QX_DECALS" is not found although it begins with a real column's name.
    EXPECT_FALSE(IsFieldInTable(QStringLiteral("Parttypes"), QStringLiteral("qx_decal")));
    EXPECT_TRUE(IsFieldInTableNoCase(QStringLiteral("Parttypes"), QStringLiteral("qx_decal")));
    EXPECT_TRUE(IsFieldInTableNoCase(QStringLiteral("Parttypes"), QStringLiteral("qx_library name")));
    EXPECT_FALSE(IsFieldInTableNoCase(QStringLiteral("Parttypes"), QStringLiteral("QX_DECALS")));
    DbError err;
    // False alone could mean that the column is absent; the error shows that the table could not
    // be read.
    EXPECT_FALSE(IsFieldInTable(QStringLiteral("Nope"), QStringLiteral("x"), &err));
    EXPECT_TRUE(err.IsSet());

    EXPECT_TRUE(TableHasRecords(QStringLiteral("Parttypes")));
    EXPECT_FALSE(TableHasRecords(QStringLiteral("QX_Preferences")));
    // Cleared so that the error left by the column test does not make the next check pass.
    err = DbError();
    EXPECT_FALSE(TableHasRecords(QStringLiteral("Nope"), &err));
    EXPECT_TRUE(err.IsSet());
}

TEST(CloseRsQuiet, OnAnyQuery)
{
    korvane::test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    QSqlQuery neverRan(backend.Db());
    CloseRsQuiet(neverRan);
    QSqlQuery open(backend.Db());
    // Two rows but only one next(), so the query still has a row waiting when it is closed.
    ASSERT_TRUE(open.exec(QStringLiteral("SELECT 1 UNION SELECT 2")));
    ASSERT_TRUE(open.next());
    CloseRsQuiet(open);
    EXPECT_FALSE(open.isActive());
    // A second close must be harmless and leave the query inactive.
    CloseRsQuiet(open);
    EXPECT_FALSE(open.isActive());
}
