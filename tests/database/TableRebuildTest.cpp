// Type and width changes of a column: the table is rebuilt only when the type differs, and the
// rebuild keeps everything else of the table.

#include "database/Backend.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlDialect.h"
#include "database/TableRebuild.h"

#include "support/RefusingTrigger.h"
#include "support/SchemaFacts.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;
using namespace korvane::test;

namespace {

// Taken before and after a call that should do nothing. An equal stamp shows that no rebuild ran,
// which the column's type cannot show, since a rebuild to the same type ends in the same
// declaration.
QString SchemaVersion()
{
    return SchemaStamp(adoConn());
}

// Gives the first value as text, so counts are compared with strings such as "2". No error is
// asked for: a query that fails shows up only as a mismatch in the caller's check.
QString Scalar(const QString& sql)
{
    return QueryScalar(adoConn(), sql).toString();
}


} // namespace

// Works on the CREATE TABLE text alone, with no database. It puts in the new table name and the
// new type of one column and leaves the rest as written; a column that is not there gives an empty
// string.
TEST(TableRebuild, RewriteColumnType)
{
    // The second case finds "Design Path" by "design path", replaces "varchar (50)" with its
    // blank, and is not misled by the comma in 'x,y'. A text target gains COLLATE NOCASE if the
    // column had none, while an existing one stays even for INTEGER. In the fourth case the column
    // has no type, so one is inserted. Commas inside parentheses, as in DECIMAL(10, 2), do not end
    // a column.
    struct Case { const char* sql; const char* column; const char* type; const char* expected; } cases[] = {
        {"CREATE TABLE t (a VARCHAR(50) COLLATE NOCASE, b INTEGER)", "a", "VARCHAR(255)",
         "CREATE TABLE `n` (a VARCHAR(255) COLLATE NOCASE, b INTEGER)"},
        {"CREATE TABLE \"Design table\" (\"Design Path\" varchar (50) NOT NULL DEFAULT 'x,y', c TEXT)", "design path", "TEXT",
         "CREATE TABLE `n` (\"Design Path\" TEXT COLLATE NOCASE NOT NULL DEFAULT 'x,y', c TEXT)"},
        {"CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, g VARCHAR(10) COLLATE NOCASE, CHECK (length(g) < 5))", "g",
         "INTEGER", "CREATE TABLE `n` (ID INTEGER PRIMARY KEY AUTOINCREMENT, g INTEGER COLLATE NOCASE, CHECK (length(g) < 5))"},
        {"CREATE TABLE t ([x] , y DECIMAL(10, 2))", "x", "TEXT", "CREATE TABLE `n` ([x] TEXT COLLATE NOCASE , y DECIMAL(10, 2))"},
        {"CREATE TABLE t (x TEXT)", "missing", "TEXT", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteColumnType(QString::fromLatin1(c.sql), QString::fromLatin1(c.column), QString::fromLatin1(c.type),
                                    QStringLiteral("n")),
                  QString::fromLatin1(c.expected))
            << c.sql;
}

// A width change keeps rows, rowids, keys, the other declarations, indexes, triggers, views, the
// counter of the key and the rows of tables that refer to it.
TEST(TableRebuild, AlterColumnSizeKeepsEverythingElse)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Replaces the template's table by one with a narrow path column and something of each kind
    // that a rebuild could lose. Row 3 is inserted and deleted again, which leaves the key's
    // counter at 3 while the highest key in the table is 2.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "DROP TABLE QX_MG_design_table;"
        "CREATE TABLE QX_MG_design_table (DesignID INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  DesignPath VARCHAR(50) COLLATE NOCASE, \"Design Name\" VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT 'none', Active INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX QX_MG_design_table_DesignPath ON QX_MG_design_table (DesignPath);"
        "CREATE TABLE Revisions (ID INTEGER PRIMARY KEY, DesignID INTEGER REFERENCES QX_MG_design_table (DesignID) ON DELETE CASCADE);"
        "CREATE VIEW qryDesigns AS SELECT DesignPath FROM QX_MG_design_table;"
        "INSERT INTO QX_MG_design_table (DesignPath, \"Design Name\") VALUES ('/a/b', 'A');"
        "INSERT INTO QX_MG_design_table (DesignPath, \"Design Name\") VALUES ('/c', 'C');"
        "INSERT INTO QX_MG_design_table (DesignPath, \"Design Name\") VALUES ('/gone', 'G');"
        "DELETE FROM QX_MG_design_table WHERE DesignID = 3;"
        "INSERT INTO Revisions VALUES (10, 1); INSERT INTO Revisions VALUES (11, 2);")));
    // Added after the rows are in. It refuses an insert whose DesignPath is '/refused' and lets
    // others pass, so the test can later tell a living trigger from a lost one.
    ASSERT_TRUE(AddRefusingTrigger(be.Db(), {QStringLiteral("design_refuses"), QStringLiteral("INSERT"),
                                             QStringLiteral("QX_MG_design_table"), QStringLiteral("refused"),
                                             QStringLiteral("DesignPath"), QStringLiteral("/refused")}));
    // Called before and after the change, so a difference can only come from the rebuild. Default
    // values are compared as SQL text, which is why 'none' keeps its quotes.
    const auto ExpectOtherColumnsKept = [&] {
        const ColumnFacts name = ColumnFactsOf(be.Db(), QStringLiteral("QX_MG_design_table"), QStringLiteral("Design Name"));
        EXPECT_EQ(name.declared, QStringLiteral("VARCHAR(20)"));
        EXPECT_TRUE(name.notNull);
        EXPECT_EQ(name.defaultValue, QStringLiteral("'none'"));
        const ColumnFacts active = ColumnFactsOf(be.Db(), QStringLiteral("QX_MG_design_table"), QStringLiteral("Active"));
        EXPECT_EQ(active.declared, QStringLiteral("INTEGER"));
        EXPECT_TRUE(active.notNull);
        EXPECT_EQ(active.defaultValue, QStringLiteral("0"));
    };
    ExpectOtherColumnsKept();

    EXPECT_TRUE(AlterColumnSize(QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"), 255));

    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath")), QStringLiteral("VARCHAR(255)"));
    ExpectOtherColumnsKept();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_MG_design_table WHERE DesignPath = '/A/B'")), QStringLiteral("1"))
        << "the text still compares without case";
    // One string covers keys, paths and names together, so a row that was lost, renumbered or
    // mixed up with another would show.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(DesignID || ':' || DesignPath || ':' || \"Design Name\", ' ') FROM QX_MG_design_table")),
              QStringLiteral("1:/a/b:A 2:/c:C"));
    // Dropping the old table while foreign keys are enforced would delete its rows first, and ON
    // DELETE CASCADE would empty Revisions with them.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Revisions")), QStringLiteral("2"));
    EXPECT_TRUE(IndexNamesOf(adoConn(), QStringLiteral("QX_MG_design_table")).contains(QStringLiteral("QX_MG_design_table_DesignPath")))
        << IndexNamesOf(adoConn(), QStringLiteral("QX_MG_design_table")).join(QLatin1Char(' ')).toStdString();
    // The view names the table, so it can be read only if a table of that name, with this column,
    // is back in place.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM qryDesigns")), QStringLiteral("2"));

    // The counter survives (no ID is reused) and the trigger still refuses.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_MG_design_table (DesignPath) VALUES ('/new')")));
    // The new row gets 4. Had the rebuild taken the counter from the highest key left, the deleted
    // 3 would be given out again.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT max(DesignID) FROM QX_MG_design_table")), QStringLiteral("4"));
    DbError err;
    EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_MG_design_table (DesignPath) VALUES ('/refused')"), {}, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused"))) << err.description.toStdString();
    // The two old rows and '/new'; the refused insert left nothing behind.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_MG_design_table")), QStringLiteral("3"));
    // Cascades still work after the rebuild.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_MG_design_table WHERE DesignID = 1")));
    // Revision 10 pointed to design 1 and goes with it, while revision 11 points to design 2 and
    // stays. The reference therefore still leads to the rebuilt table.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(ID) FROM Revisions")), QStringLiteral("11"));

    // A second call runs nothing.
    const QString version = SchemaVersion();
    // The column is asked for in lower case, so the lookup has to ignore case to find that the
    // width is already 255. Having nothing to do counts as success.
    EXPECT_TRUE(AlterColumnSize(QStringLiteral("QX_MG_design_table"), QStringLiteral("designpath"), 255));
    EXPECT_EQ(SchemaVersion(), version);
}

TEST(TableRebuild, MemoChangeAndItsNoOp)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // The template declares the long text already: nothing runs.
    const QString version = SchemaVersion();
    // Returns true although nothing is changed, so a caller cannot tell from the result whether a
    // rebuild took place.
    EXPECT_TRUE(AlterColumnToMemo(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeValue")));
    EXPECT_EQ(SchemaVersion(), version);

    ASSERT_TRUE(be.ExecScript(QStringLiteral("CREATE TABLE Notes (Body VARCHAR(255) COLLATE NOCASE, n INTEGER);"
                                             "INSERT INTO Notes VALUES ('abc', 1);")));
    EXPECT_TRUE(AlterColumnToMemo(QStringLiteral("Notes"), QStringLiteral("Body")));
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("Notes"), QStringLiteral("Body")), QStringLiteral("TEXT"));
    // The search in capitals finds the row, so both the value and the case-blind comparison came
    // through the change from VARCHAR to TEXT.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Body FROM Notes WHERE Body = 'ABC'")), QStringLiteral("abc"));
}

TEST(TableRebuild, IntegerTargetCastsValues)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // GroupID starts as text with one Null among the values. '12' and '9' are chosen because they
    // sort differently as texts and as numbers.
    ASSERT_TRUE(be.ExecScript(QStringLiteral("DROP TABLE tblMenuGroups;"
                                             "CREATE TABLE tblMenuGroups (GroupID VARCHAR(10), Menu TEXT);"
                                             "INSERT INTO tblMenuGroups VALUES ('12', 'a'); INSERT INTO tblMenuGroups VALUES (NULL, 'b');"
                                             "INSERT INTO tblMenuGroups VALUES ('9', 'c');")));
    bool rebuilt = false;
    // The last argument reports whether the table was really rebuilt, which the return value does
    // not say. The error argument may be null when the caller does not want the text.
    EXPECT_TRUE(ChangeColumnType(adoConn(), QStringLiteral("tblMenuGroups"), QStringLiteral("GroupID"), QStringLiteral("INTEGER"), nullptr, &rebuilt));
    EXPECT_TRUE(rebuilt);
    // Numbers sort as numbers (texts would sort "12" before "9"); Null stays Null.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(Menu) FROM (SELECT Menu FROM tblMenuGroups WHERE GroupID IS NOT NULL "
                                    "ORDER BY GroupID) AS numbered")),
              QStringLiteral("c,a"));
    // A conversion that turned Null into 0 would fail here.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID IS NULL AND Menu = 'b'")), QStringLiteral("1"));
    // Rowids of a table without an integer key survive too.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(rowid) FROM (SELECT rowid FROM tblMenuGroups ORDER BY rowid) AS r")),
              QStringLiteral("1,2,3"));
}

// Unlike ChangeColumnType, which hands its error back, these two calls show a message box
// themselves and return false. Each expected box is announced before the call that raises it.
TEST(TableRebuild, FailuresShowTheirMessages)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ScriptedMessageBox box;
    // The table exists but the column does not; the second call below names a table that does not
    // exist.
    box.Expect(MsgAnswer::OK, QStringLiteral("changing field size 'Nope'."));
    EXPECT_FALSE(AlterColumnSize(QStringLiteral("Parttypes"), QStringLiteral("Nope"), 255));
    box.Expect(MsgAnswer::OK, QStringLiteral(" when changing field 'x' type to 'Memo'."));
    EXPECT_FALSE(AlterColumnToMemo(QStringLiteral("Missing"), QStringLiteral("x")));
    // The expected piece begins in the middle of the sentence, so the start of the message is
    // checked apart. Last() holds only the second message.
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("Error ")));
}

// Inside a caller's transaction a file's referenced table cannot have its foreign keys switched
// off, so it is refused rather than losing child rows.
TEST(TableRebuild, InsideATransactionAReferencedTableIsRefusedOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // C refers to P with a cascade, so dropping P in a rebuild would take the row of C along
    // unless foreign keys are off.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "CREATE TABLE P (ID INTEGER PRIMARY KEY, Name VARCHAR(5));"
        "CREATE TABLE C (ID INTEGER PRIMARY KEY, pID INTEGER REFERENCES P (ID) ON DELETE CASCADE);"
        "INSERT INTO P VALUES (1, 'a'); INSERT INTO C VALUES (1, 1);")));
    {
        // SQLite ignores a change of its foreign key setting while a transaction is open, so the
        // setting has to be changed before one begins.
        SqlTransaction tx(adoConn());
        DbError err;
        EXPECT_FALSE(ChangeColumnType(adoConn(), QStringLiteral("P"), QStringLiteral("Name"), QStringLiteral("VARCHAR(50)"), &err));
        EXPECT_TRUE(err.IsSet());
    }
    // Checked after the transaction has ended: P keeps its old width and the child row is still
    // there.
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("P"), QStringLiteral("Name")), QStringLiteral("VARCHAR(5)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM C")), QStringLiteral("1"));
    // The same change succeeds once no transaction is open, and the child row survives the
    // rebuild, so it was the open transaction that stood in the way.
    EXPECT_TRUE(ChangeColumnType(adoConn(), QStringLiteral("P"), QStringLiteral("Name"), QStringLiteral("VARCHAR(50)")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM C")), QStringLiteral("1"));
}

// Inside a caller's transaction a change rolls back with the caller.
TEST(TableRebuild, InsideATransactionTheChangeRollsBackWithTheCaller)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // The same two tables as in the test above, but here the change is made to C. No table refers
    // to C, so its rebuild puts no child rows at risk and is allowed inside a transaction.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "CREATE TABLE P (ID INTEGER PRIMARY KEY, Name VARCHAR(5));"
        "CREATE TABLE C (ID INTEGER PRIMARY KEY, pID INTEGER REFERENCES P (ID) ON DELETE CASCADE);"
        "INSERT INTO P VALUES (1, 'a'); INSERT INTO C VALUES (1, 1);")));
    {
        // Never committed: the change succeeds inside the block and is undone at the closing
        // brace.
        SqlTransaction tx(adoConn());
        EXPECT_TRUE(ChangeColumnType(adoConn(), QStringLiteral("C"), QStringLiteral("pID"), QStringLiteral("BIGINT")));
    }
    // Back to INTEGER with its row in place, so the rebuild ran within the caller's transaction
    // and committed nothing of its own.
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("C"), QStringLiteral("pID")), QStringLiteral("INTEGER"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM C")), QStringLiteral("1"));
}
