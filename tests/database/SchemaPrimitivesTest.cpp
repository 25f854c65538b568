// Adding columns, existence tests, table lists, dropping and touching tables.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SchemaPrimitives.h"

#include "support/SchemaFacts.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;

namespace {

QString SchemaVersion(const QSqlDatabase& db = adoConn())
{
    return korvane::test::SchemaStamp(db);
}

korvane::test::ColumnFacts Column(const QString& table, const QString& column, const QSqlDatabase& db = adoConn())
{
    return korvane::test::ColumnFactsOf(db, table, column);
}

QStringList Columns(const QString& table)
{
    QStringList names;
    ColumnNames(adoConn(), table, names);
    return names;
}

} // namespace

TEST(SchemaPrimitives, AddFieldToTableAddsTheFourKinds)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(be.ExecScript(QStringLiteral("CREATE TABLE \"Order\" (ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                                             "INSERT INTO \"Order\" DEFAULT VALUES; INSERT INTO \"Order\" DEFAULT VALUES;")));
    struct Case { const char* type; int size; const char* field; const char* declared; bool notNull; const char* dflt; } cases[] = {
        {"dbText", 50, "Part Version", "VARCHAR(50)", false, ""},
        {"dbBoolean", 0, "Selected", "INTEGER", true, "0"},
        {"dbLong", 0, "Qty", "INTEGER", false, ""},
        {"dbInteger", 0, "Order", "INTEGER", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(AddFieldToTable(QStringLiteral("Order"), QString::fromLatin1(c.field), QString::fromLatin1(c.type), true, c.size));
        const auto info = Column(QStringLiteral("Order"), QString::fromLatin1(c.field));
        EXPECT_TRUE(info.exists);
        EXPECT_EQ(info.declared, QString::fromLatin1(c.declared));
        EXPECT_EQ(info.notNull, c.notNull);
        EXPECT_EQ(info.defaultValue, QString::fromLatin1(c.dflt));
    }
    // Existing rows read false in a new Yes/No column; texts fold case.
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT sum(Selected) FROM \"Order\"")).toInt(), 0);
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM \"Order\" WHERE Selected = 0")).toInt(), 2);
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM \"Order\" WHERE \"Part Version\" IS NULL")).toInt(), 2);
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE \"Order\" SET \"Part Version\" = 'Rev A'")));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM \"Order\" WHERE \"Part Version\" = 'REV a'")).toInt(), 2);
}

TEST(SchemaPrimitives, AddFieldToTableMessages)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString version = SchemaVersion();
    ScriptedMessageBox box;
    box.Expect(MsgAnswer::OK, QStringLiteral("unknown field type 'dbDouble'."));
    EXPECT_FALSE(AddFieldToTable(QStringLiteral("Parttypes"), QStringLiteral("X"), QStringLiteral("dbDouble"), true, 0));
    box.Expect(MsgAnswer::OK, QStringLiteral("unknown field type 'dbtext'."));   // type names are exact
    EXPECT_FALSE(CheckAndAdd1(QStringLiteral("Parttypes"), QStringLiteral("X"), QStringLiteral("dbtext"), true, 10));
    EXPECT_EQ(SchemaVersion(), version);

    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'AddFieldToTable' when trying to add field 'QX_DECAL' to table 'Parttypes'."));
    EXPECT_FALSE(AddFieldToTable(QStringLiteral("Parttypes"), QStringLiteral("QX_DECAL"), QStringLiteral("dbText"), true, 50));
    // "duplicate column name: QX_DECAL" on a file, "column "QX_DECAL" ... already exists" on a server.
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("Error "))) << box.Last().text.toStdString();
    EXPECT_TRUE(box.Last().text.contains(QStringLiteral("QX_DECAL"))) << box.Last().text.toStdString();
    EXPECT_EQ(box.Count(), 3);
}

TEST(SchemaPrimitives, CheckAndAdd1RunsNoAlterForAnExistingColumn)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString version = SchemaVersion();
    EXPECT_TRUE(CheckAndAdd1(QStringLiteral("Parttypes"), QStringLiteral("QX_DECAL"), QStringLiteral("dbText"), true, 50));
    EXPECT_TRUE(CheckAndAdd1(QStringLiteral("Parttypes"), QStringLiteral("qx_decal"), QStringLiteral("dbText"), true, 50));
    EXPECT_EQ(SchemaVersion(), version);
    EXPECT_TRUE(CheckAndAdd1(QStringLiteral("QX_Preferences"), QStringLiteral("Extra"), QStringLiteral("dbLong"), true, 0));
    EXPECT_TRUE(Column(QStringLiteral("QX_Preferences"), QStringLiteral("Extra")).exists);
}

TEST(SchemaPrimitives, FieldExistsIgnoresCaseAndWorksOnOtherConnections)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    EXPECT_TRUE(FieldExists(QStringLiteral("Parttypes"), QStringLiteral("qx_library name")));
    EXPECT_FALSE(FieldExists(QStringLiteral("Parttypes"), QStringLiteral("Nope")));
    EXPECT_FALSE(FieldExists(QStringLiteral("NoTable"), QStringLiteral("QX_ID")));

    const QString otherPath = be.MakeAnother(QStringLiteral("migration.mdb"));
    QSqlDatabase other = OpenBackendFile(otherPath);
    ASSERT_TRUE(RunStatement(other, QStringLiteral("CREATE TABLE DxParts (\"Part Number\" TEXT)")));
    EXPECT_TRUE(FieldExistsOnConn(other, QStringLiteral("DxParts"), QStringLiteral("PART NUMBER")));
    EXPECT_FALSE(FieldExists(QStringLiteral("DxParts"), QStringLiteral("Part Number")));   // not on the shared one
    EXPECT_FALSE(FieldExistsOnConn(other, QStringLiteral("Missing"), QStringLiteral("x")));
    CloseDBConn(other);
}

TEST(SchemaPrimitives, TablesOnlyNotViews)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(be.ExecScript(QStringLiteral("CREATE VIEW qryPtypes AS SELECT QX_PTypeName FROM Parttypes;"
                                             "CREATE TABLE Suppliers (Name TEXT);")));
    EXPECT_TRUE(TableExistsInSchema(QStringLiteral("Parttypes")));
    EXPECT_TRUE(TableExistsInSchema(QStringLiteral("PARTTYPES")));
    EXPECT_FALSE(TableExistsInSchema(QStringLiteral("qryPtypes")));
    EXPECT_FALSE(TableExistsInSchema(QStringLiteral("Missing")));
    EXPECT_TRUE(TableExistsInDaoDB(adoConn(), QStringLiteral("Suppliers")));
    EXPECT_FALSE(TableExistsInDaoDB(adoConn(), QStringLiteral("qryPtypes")));

    QStringList names{QStringLiteral("already")};
    GetTableNames(names);
    EXPECT_EQ(names.first(), QStringLiteral("already"));
    EXPECT_TRUE(names.contains(QStringLiteral("Suppliers")));
    EXPECT_TRUE(names.contains(QStringLiteral("Parttypes")));
    EXPECT_FALSE(names.contains(QStringLiteral("qryPtypes")));
    EXPECT_FALSE(names.contains(QStringLiteral("sqlite_sequence")));
    // Every user table of the script and Suppliers, after the name that was there.
    QStringList listed = names.mid(1);
    QStringList tables = SchemaObjectNames(adoConn(), QStringLiteral("table"));
    listed.sort(Qt::CaseInsensitive);
    tables.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, tables);
}

TEST(SchemaPrimitives, TableExistsInDBFile)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString other = be.MakeAnother(QStringLiteral("other.mdb"));
    const QString text = QDir(be.Folder()).filePath(QStringLiteral("text.mdb"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text, not a database\n");
    }
    DbError err;
    EXPECT_TRUE(TableExistsInDBFile(other, QStringLiteral("tblDates"), &err));
    EXPECT_FALSE(TableExistsInDBFile(other, QStringLiteral("tblNone"), &err));
    EXPECT_FALSE(err.IsSet());
    EXPECT_FALSE(TableExistsInDBFile(other, QString(), &err));
    EXPECT_FALSE(TableExistsInDBFile(text, QStringLiteral("tblDates"), &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_TRUE(err.description.contains(QStringLiteral("text.mdb")));
    // The current back end is examined on the shared connection, which stays where it is.
    EXPECT_TRUE(TableExistsInDBFile(be.Path(), QStringLiteral("Parttypes")));
    EXPECT_EQ(ConnectionFilePath(adoConn()), BackendName(be.Path()));
}

TEST(SchemaPrimitives, TouchTableDefLeavesColumns)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QStringList before = Columns(QStringLiteral("Parttypes"));
    const QString version = SchemaVersion();
    EXPECT_TRUE(TouchTableDef(adoConn(), QStringLiteral("Parttypes")));
    EXPECT_EQ(Columns(QStringLiteral("Parttypes")), before);
    EXPECT_EQ(SchemaVersion(), version);
    EXPECT_FALSE(TouchTableDef(adoConn(), QStringLiteral("Missing")));
}

// A server takes a write lock per row, never for the whole back end as a file does.
TEST(SchemaPrimitives, TouchTableDefNeedsTheWriteLockOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Another user holding the write lock: the table cannot be changed now.
    QSqlDatabase other;
    ASSERT_TRUE(SetNewDBConn(be.Path(), other));
    ASSERT_TRUE(RunStatement(other, QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("PRAGMA busy_timeout = 50")));
    EXPECT_FALSE(TouchTableDef(adoConn(), QStringLiteral("Parttypes")));
    {
        ScriptedMessageBox box;
        box.Expect(MsgAnswer::OK, QStringLiteral("Could not modify table 'Parttypes'. Please check that you have exclusive access to the db and retry."));
        EXPECT_FALSE(AddFieldToTableDef(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("X"), dbText, true, 10));
        EXPECT_EQ(box.Last().title, QStringLiteral("Modification failed"));
    }
    ASSERT_TRUE(RunStatement(other, QStringLiteral("ROLLBACK")));
    CloseDBConn(other);
    EXPECT_TRUE(TouchTableDef(adoConn(), QStringLiteral("Parttypes")));
}

TEST(SchemaPrimitives, ObjectModelRouteAddsWithDefaults)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('R1')")));
    struct Case { int type; int size; const char* field; const char* declared; const char* dflt; } cases[] = {
        {dbText, 40, "Tol__pct", "VARCHAR(40)", ""},
        {dbBoolean, 0, "Checked", "INTEGER", "0"},
        {dbLong, 0, "Count32", "INTEGER", "0"},
        {dbInteger, 0, "Count16", "INTEGER", "0"},
        {dbMemo, 0, "Notes", "TEXT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(CheckAndAddFieldDao(QStringLiteral("Parttypes"), QString::fromLatin1(c.field), c.type, true, c.size));
        const auto info = Column(QStringLiteral("Parttypes"), QString::fromLatin1(c.field));
        EXPECT_EQ(info.declared, QString::fromLatin1(c.declared));
        EXPECT_EQ(info.defaultValue, QString::fromLatin1(c.dflt));
    }
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT Count32 + Count16 + Checked FROM Parttypes")).toInt(), 0);

    // The add flag off only tests that the table can be changed.
    const QString version = SchemaVersion();
    EXPECT_TRUE(CheckAndAddFieldDao(QStringLiteral("Parttypes"), QStringLiteral("NotAdded"), dbText, false, 10));
    EXPECT_TRUE(AddFieldToTableDef(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("NotAdded"), dbText, false, 10));
    EXPECT_EQ(SchemaVersion(), version);
    // A missing table gives false without a message.
    EXPECT_FALSE(CheckAndAddFieldDao(QStringLiteral("Missing"), QStringLiteral("x"), dbText, true, 10));
}

// The exact-name test does not see a column in other letter case, and the back end refuses the
// duplicate: both boxes of the failed add are shown.
TEST(SchemaPrimitives, CheckAndAddFieldDaoWithAColumnInOtherCase)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ScriptedMessageBox box;
    box.Expect(MsgAnswer::OK, QStringLiteral("Could not modify table 'Parttypes'. Error: "))
        .Expect(MsgAnswer::OK, QStringLiteral("Tried to update field 'qx_decal' to your database but failed. \n"
                                              "Please check that you have exclusive access to  tables and retry."));
    EXPECT_FALSE(CheckAndAddFieldDao(QStringLiteral("Parttypes"), QStringLiteral("qx_decal"), dbText, true, 50));
    ASSERT_EQ(box.Count(), 2);
    EXPECT_EQ(box.Shown()[0].title, QStringLiteral("Modification failed"));
    EXPECT_TRUE(box.Shown()[0].text.endsWith(QStringLiteral("\nPlease check the error, fix and retry.")));
    EXPECT_TRUE(box.Shown()[0].text.contains(QStringLiteral("QX_DECAL"), Qt::CaseInsensitive)) << box.Shown()[0].text.toStdString();
    QStringList columns;
    ASSERT_TRUE(ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns));
    EXPECT_EQ(columns.filter(QStringLiteral("qx_decal"), Qt::CaseInsensitive).size(), 1) << "no second column in other case";
    EXPECT_EQ(box.Shown()[1].title, QStringLiteral("Tables in use?"));
    EXPECT_TRUE(CheckAndAddFieldDao(QStringLiteral("Parttypes"), QStringLiteral("QX_DECAL"), dbText, true, 50));
}

TEST(SchemaPrimitives, MemoAndPlainColumnAdds)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (RefDes) VALUES ('R1')")));
    const QString version = SchemaVersion();
    EXPECT_TRUE(AddMemoFieldToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QString()));
    EXPECT_TRUE(AddMemoFieldToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("refdes")));
    EXPECT_TRUE(AddColumnToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QString(), 10, false));
    EXPECT_EQ(SchemaVersion(), version);

    EXPECT_TRUE(AddMemoFieldToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Comment")));
    EXPECT_EQ(Column(QStringLiteral("QX_MG_parts_table"), QStringLiteral("Comment")).declared, QStringLiteral("TEXT"));
    EXPECT_TRUE(AddColumnToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped"), 0, true));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT Remapped FROM QX_MG_parts_table")).toInt(), 0);
    EXPECT_TRUE(AddColumnToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Mfr Part"), 30, false));
    EXPECT_EQ(Column(QStringLiteral("QX_MG_parts_table"), QStringLiteral("Mfr Part")).declared, QStringLiteral("VARCHAR(30)"));

    ScriptedMessageBox box;
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'AddColumnToTable'."));
    EXPECT_FALSE(AddColumnToTable(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped"), 0, true));
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'AddMemoFieldToTable'."));
    EXPECT_FALSE(AddMemoFieldToTable(adoConn(), QStringLiteral("Missing"), QStringLiteral("x")));
}

TEST(SchemaPrimitives, DeleteTableAndRelationsRefusesReferencedTables)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "CREATE TABLE Parent (ID INTEGER PRIMARY KEY);"
        "CREATE TABLE Child (ID INTEGER PRIMARY KEY, pID INTEGER REFERENCES Parent (ID) ON DELETE CASCADE);"
        "INSERT INTO Parent VALUES (1); INSERT INTO Child VALUES (1, 1);"
        "CREATE VIEW qryOne AS SELECT 1 AS One;")));
    EXPECT_FALSE(DeleteTableAndRelations(QStringLiteral("Parent"), adoConn()));
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Child")).toInt(), 1);
    EXPECT_FALSE(DeleteTableAndRelations(QStringLiteral("qryOne"), adoConn()));
    EXPECT_EQ(SchemaObjectType(adoConn(), QStringLiteral("qryOne")), QStringLiteral("view"));
    EXPECT_FALSE(DeleteTableAndRelations(QStringLiteral("Missing"), adoConn()));
    EXPECT_TRUE(DeleteTableAndRelations(QStringLiteral("Child"), adoConn()));
    EXPECT_TRUE(SchemaObjectType(adoConn(), QStringLiteral("Child")).isEmpty());
    EXPECT_TRUE(DeleteTableAndRelations(QStringLiteral("Parent"), adoConn()));
}
