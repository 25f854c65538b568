/*
 * Tests the check that a back end file passes before it is used: checkDB refuses files that are no
 * back end, decides from the version mark and the missing schema parts whether the upkeep runs,
 * and brings an older file to the full schema. Tests start from copies of the template, remove or
 * narrow parts of it, run the check and compare the schema text, rows and mark with an untouched
 * copy or with a snapshot taken before. A temporary back end stays open as the current one, and
 * many tests confirm that the check left it alone. Others walk the upkeep's steps singly.
 */
#include "database/SchemaCheck.h"

#include "SchemaTestFiles.h"
#include "common/DebugLog.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SavedQueries.h"
#include "database/SchemaUpkeep.h"
#include "database/TableRebuild.h"
#include "database/UpkeepTables.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"
#include "support/WriteLockProbe.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using test::Exec;
using test::Scalar;
using test::TableSchema;

// Turns a copy of the template into a back end of an older version: without the twelve upkeep tables
// and the columns the upkeep adds, with narrower or older column types, mark "9.7.40", and a few
// variant rows (one whose variant is unknown).
void MakeOldBackEnd(const QSqlDatabase& db)
{
    // The crosstab reads QX_Attributes, whose table the upkeep rebuilds.
    Exec(db, QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (1, 'R1K')"));
    Exec(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Tol', '5%')"));
    // Made while the old column types are still in place, so the later rebuilds of QX_Attributes
    // happen with a view that reads the table.
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    for (const char* view : {"qryQtyVsubst", "qryQtyProj"})
        Exec(db, QStringLiteral("DROP VIEW ") + QLatin1String(view));
    // tblUsers and tblMenuGroups are kept and only lose a column below, so the upkeep has to
    // extend existing tables as well as make new ones.
    for (const QString& table : UpkeepTableNames()) {
        if (table != QLatin1String("tblUsers") && table != QLatin1String("tblMenuGroups"))
            Exec(db, QStringLiteral("DROP TABLE ") + table);
    }
    // Pairs of a table and a column to remove from it. Tables named here must still exist at this
    // point, so none of them may be among the ones dropped above.
    const char* dropped[][2] = {
        {"tblUsers", "GroupID"},          {"tblMenuGroups", "Enabled"},     {"tblVarAttrNms", "AttrTitleHeader"},
        {"tblVarAttrNms", "Attrtype"},    {"tblVarAttrs", "Attrtype"},      {"tblVarAttrs", "LOrder"},
        {"tblVarAttrs", "Attrname"},      {"tblLfamsForAttrs", "DxName"},   {"tblIdxes", "TableName"},
        {"QX_RB_Excel_Prefs_tbl", "VarNmInsCell"}, {"QX_Preferences", "SetV"}, {"QX_Preferences", "ValBln"},
        {"QX_Preferences", "ValInt"},     {"QX_MG_AV_tbl", "DesID"},    {"tblIdxes", "idnmID"},
        {"tblIdxes", "exIDstr"},          {"tblIdxes", "ptypFld"},
    };
    Exec(db, QStringLiteral("DROP INDEX QX_MG_AV_tbl_DesID")); // an indexed column cannot be dropped
    Exec(db, QStringLiteral("DROP INDEX tblIdxes_idnmID"));
    for (const auto& d : dropped)
        Exec(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(d[0]), QLatin1String(d[1])));
    // These three calls give columns an earlier type than the template has; the upkeep must turn
    // them back into TEXT, VARCHAR(255) and INTEGER.
    ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("QX_Attributes"), QStringLiteral("AttributeValue"),
                                 QStringLiteral("VARCHAR(255)")));
    ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"),
                                 QStringLiteral("VARCHAR(50)")));
    ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("tblMenuGroups"), QStringLiteral("GroupID"),
                                 QStringLiteral("SMALLINT")));
    Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.40')"));
    // Two rows that exist before the Enabled column does, to show what the upkeep fills in for
    // rows already stored.
    Exec(db, QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem) VALUES (1, 'mnuLibLoad'), (2, 'mnuReports')"));
    // Variant 1 belongs to project 10 and variant 2 to project 20. The row with avnID 99 below
    // finds no variant, so its DesID has nothing to be filled from.
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AVnames (avID, projID) VALUES (1, 10), (2, 20)"));
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AV_tbl (avnID, Substitute, Installed) VALUES "
                            "(1, 'SUB1', 1), (2, 'SUB2', 0), (99, 'SUB3', 1)"));
}

// A back end that lacks something of a share of the upkeep's steps: `old` the one of MakeOldBackEnd
// without a search index, with the index a search index replaces, without the lookup indexes and with
// every design path narrow; else the template without the users' and menu groups' tables and the
// upkeep tables' lookup indexes. Between them they lack something of every step.
void MakeBackEndLackingSteps(const QSqlDatabase& db, bool old)
{
    if (old) {
        MakeOldBackEnd(db);
        Exec(db, QStringLiteral("DROP INDEX Parttypes_QX_LogicFamily"));
        Exec(db, QStringLiteral("CREATE INDEX QX_Attributes_ID_Parttype ON QX_Attributes (ID_Parttype)"));
        // The names are quoted because one of them contains a space.
        for (const char* index : {"QX_Parttypes_Gates_GateLine", "QX_MG_Project_log_table_ProjectID",
                                  "Decals_QX_LIBRARY NAME"})
            Exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(QLatin1String(index)));
        for (const char* column : {"DesignFilePath", "DesignFileName"})
            ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("QX_MG_design_table"), QLatin1String(column),
                                         QStringLiteral("VARCHAR(50)")));
    } else {
        // This branch sets no version mark and keeps the rest of the template, so the steps that
        // make these two tables whole find work here, while the old back end only lacks a column
        // in each.
        Exec(db, QStringLiteral("DROP TABLE tblUsers"));
        Exec(db, QStringLiteral("DROP TABLE tblMenuGroups"));
        Exec(db, QStringLiteral("DROP INDEX tblProjVarQtys_avID"));
        Exec(db, QStringLiteral("DROP INDEX tblAttrList_AttrNm"));
    }
}

// What the schema holds for each table (the table, its indexes and triggers), by the table's name
// in lower case.
QMap<QString, QString> SchemaByTable(const QSqlDatabase& db)
{
    // Each table's entry is one line of type, name and SQL for every object that belongs to it.
    // The sorted query makes the text comparable between two calls, and the lower-case key lets
    // names match without regard to case. Views are left out, and so are SQLite's own objects.
    QMap<QString, QString> tables;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT tbl_name, type, name, sql FROM sqlite_schema WHERE type <> 'view' "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY tbl_name, type, name")));
    while (q.next())
        tables[q.value(0).toString().toLower()] +=
            q.value(1).toString() + u'|' + q.value(2).toString() + u'|' + q.value(3).toString() + u'\n';
    return tables;
}

// Returns the type as the column was declared, or an empty string when the table or the column is
// missing, which the tests use to show that a column was not added.
QString DeclaredType(const QSqlDatabase& db, const QString& table, const QString& column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT type FROM pragma_table_info(:t) WHERE name = :c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

// The version mark is an ordinary settings row. Without that row the value is invalid, which
// differs from a row whose Value is Null.
QVariant Mark(const QSqlDatabase& db)
{
    return Scalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'AppVerChk'"));
}

// Holds two things apart: the back end the run is working on, which the check must not disturb,
// and the files being checked, which are opened on connections of their own.
class SchemaCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(current.IsValid()) << current.ErrorText().toStdString();
    }

    // The check leaves the current back end and the shared connection where they were.
    void ExpectCurrentBackEndKept()
    {
        EXPECT_EQ(Backend::strCurDBPath, current.Path());
        EXPECT_TRUE(adoConn().isOpen());
        // Looks at the file the connection really has open, as an open connection alone could have
        // been pointed at the checked file.
        EXPECT_EQ(ConnectionFilePath(adoConn()), BackendName(current.Path()));
    }

    QString Template(const QString& name = QStringLiteral("be.mdb"))
    {
        const QString path = files.CopyOfTemplate(name);
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that
        // returns void. The caller gets the empty path in that case.
        EXPECT_FALSE(path.isEmpty()) << "template back end missing";
        return path;
    }

    // Walks the upkeep's steps one by one on the two back ends of MakeBackEndLackingSteps, which
    // between them lack something of every step: `walk` runs for each step that finds parts
    // missing and applies it there. Every step is walked (one whose parts an earlier step of its
    // table makes as well, a column of the table the report templates' step completes, counts when
    // the gate listed it before the walk), each walk ends with a whole schema, and no step shows a box.
    void WalkEveryUpkeepStep(const std::function<void(const UpkeepStep&, const QSqlDatabase&, const QString&)>& walk)
    {
        test::ScriptedMessageBox boxes;
        // Shared by both rounds, as a step may find work on only one of the two back ends.
        QSet<QString> covered;
        for (const bool old : {true, false}) {
            SCOPED_TRACE(old ? "old" : "without the users' tables");
            const QString path = Template(old ? QStringLiteral("old.mdb") : QStringLiteral("no-users.mdb"));
            QSqlDatabase db = files.Open(path);
            MakeBackEndLackingSteps(db, old);
            // A fatal assertion inside the helper only leaves the helper. Without this test the
            // walk would go on with a half-prepared back end.
            if (HasFatalFailure())
                return;
            // Taken before anything is applied, because an earlier step can also make what a later
            // one lists; the later step would then be passed over below and seem never to have had
            // work.
            for (const UpkeepStep& step : SchemaUpkeepSteps())
                if (!step.missing(db).isEmpty())
                    covered.insert(step.name);
            for (const UpkeepStep& step : SchemaUpkeepSteps()) {
                SCOPED_TRACE(step.name.toStdString());
                // Asked again right before the step, since the steps applied so far may already
                // have made its parts.
                if (step.missing(db).isEmpty())
                    continue;
                covered.insert(step.name);
                walk(step, db, path);
            }
            // Checked for each back end by itself: whatever the single steps made must add up to a
            // schema in which the gate finds nothing missing.
            EXPECT_EQ(MissingSchemaParts(db), QStringList());
        }
        // A new step for which neither back end lacks anything fails here; MakeBackEndLackingSteps
        // then has to remove something that the step makes.
        for (const UpkeepStep& step : SchemaUpkeepSteps())
            EXPECT_TRUE(covered.contains(step.name)) << step.name.toStdString() << " was never walked";
        EXPECT_EQ(boxes.Count(), 0);
    }

    test::TempBackend current; // the back end the run works on
    test::SchemaFiles files;
};

TEST_F(SchemaCheckTest, CopyOfTheTemplatePassesAndASecondRunChangesNothing)
{
    const QString path = Template();
    bool daoOpened = false;
    bool upkeep = true;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep, QStringLiteral("test")));
    EXPECT_TRUE(daoOpened);
    EXPECT_TRUE(upkeep);
    ExpectCurrentBackEndKept();

    QSqlDatabase db = files.Open(path);
    // The template carries no mark, so the mark read here was written by the check.
    EXPECT_EQ(Mark(db).toString(), ProgramVersion());
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM tblGroups WHERE GroupName = 'Default'")).toInt(), 1);
    const QString schema = test::SchemaDump(db);
    // Joins id and name of each group, so a second run that deleted and re-added the default group
    // under a new id would be noticed too.
    const QString groups = Scalar(db, QStringLiteral("SELECT group_concat(gID || GroupName) FROM tblGroups")).toString();

    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_EQ(test::SchemaDump(db).toStdString(), schema.toStdString());
    // The second run must find the row of the mark again instead of adding another one beside it.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'AppVerChk'")).toInt(), 1);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT group_concat(gID || GroupName) FROM tblGroups")).toString(), groups);
}

const char* const kReportTables[] = {"QX_ReportNames", "QX_ReportData", "QX_ReportFields", "QX_RB_Excel_Prefs_tbl",
                                     "QX_RB_Excel_Prefs_Fields"};

// Every column of a table with its type, Null rule, default and key position.
QString ColumnLayout(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    // One column reads as name, type, Null rule, default and key position: "usetemplate INTEGER 1
    // 0 0" is a column that refuses Null, defaults to 0 and is not in the key. A missing default
    // shows as "-". The word notnull is quoted because it is a keyword in SQLite.
    q.prepare(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') || ' ' || pk "
                             "FROM pragma_table_info(:t) ORDER BY cid"));
    q.bindValue(QStringLiteral(":t"), table);
    q.exec();
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    return columns.join(QStringLiteral(", "));
}

TEST_F(SchemaCheckTest, TheReportTablesOfTheTemplateAndOfAnEarlierBackEnd)
{
    const QString path = Template();
    QSqlDatabase db = files.Open(path);
    EXPECT_EQ(ColumnLayout(db, QStringLiteral("QX_RB_Excel_Prefs_tbl")),
              QStringLiteral("ID INTEGER 0 - 1, VarNmInsCell VARCHAR(20) 0 - 0, ID_Report VARCHAR(255) 0 - 0, "
                             "TemplateFile VARCHAR(255) 0 '' 0, usetemplate INTEGER 1 0 0, StartRow INTEGER 0 0 0, "
                             "PrintEnd INTEGER 1 0 0, AutoFormat INTEGER 1 0 0, HeaderRow INTEGER 0 0 0, "
                             "InsertRows INTEGER 1 0 0, FieldInsertionRow INTEGER 0 0 0, "
                             "ColTitlesInsertionRow INTEGER 0 0 0, PartInsertionRow INTEGER 0 0 0, "
                             "DateInsCell VARCHAR(20) 0 - 0, RevInsCell VARCHAR(20) 0 - 0, "
                             "ProjNmInsCell VARCHAR(20) 0 - 0, AddlRows INTEGER 0 0 0, VarRevInsCell VARCHAR(20) 0 - 0"));
    EXPECT_EQ(ColumnLayout(db, QStringLiteral("QX_ReportData")),
              QStringLiteral("ID INTEGER 0 - 1, ID_SettingName VARCHAR(255) 0 - 0, Attribute VARCHAR(255) 1 - 0, "
                             "SourceTable VARCHAR(255) 0 - 0, Header VARCHAR(255) 1 - 0, Order INTEGER 0 - 0"));
    // Report names are unique without regard to case.
    Exec(db, QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName) VALUES ('BOM')"));
    // Differs from the stored name only in case and must be refused. It is run on a plain query
    // whose failure is the expected answer.
    EXPECT_FALSE(QSqlQuery(db).exec(QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName) VALUES ('bom')")));
    EXPECT_FALSE(QSqlQuery(db).exec(QStringLiteral("INSERT INTO QX_ReportNames (Description) VALUES ('no name')")));
    Exec(db, QStringLiteral("DELETE FROM QX_ReportNames"));

    // Taken after the trial row is deleted and before the check, so the comparison covers the
    // check alone.
    QStringList before;
    for (const char* table : kReportTables)
        before << TableSchema(db, QLatin1String(table));
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    QStringList after;
    for (const char* table : kReportTables)
        after << TableSchema(db, QLatin1String(table));
    EXPECT_EQ(after, before) << "the first check of a new back end changes no report table";

    // A back end made from the earlier script, already marked by the previous version.
    const QString old = Template(QStringLiteral("old.mdb"));
    QSqlDatabase odb = files.Open(old);
    // All five go, and only the preferences table comes back, with two of its columns. The upkeep
    // therefore has to make four tables and complete the fifth without losing its row.
    for (const char* table : kReportTables)
        Exec(odb, QStringLiteral("DROP TABLE ") + QLatin1String(table));
    Exec(odb, QStringLiteral("CREATE TABLE QX_RB_Excel_Prefs_tbl (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "VarNmInsCell VARCHAR(20) COLLATE NOCASE)"));
    Exec(odb, QStringLiteral("INSERT INTO QX_RB_Excel_Prefs_tbl (ID, VarNmInsCell) VALUES (7, '3:4')"));
    Exec(odb, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.60')"));
    ASSERT_TRUE(checkDB(old, daoOpened, upkeep));
    EXPECT_TRUE(upkeep);
    // Compares the columns by their properties, which also works for the table that was extended:
    // its columns must have the same order, types, defaults and keys as the template's.
    for (const char* table : kReportTables)
        EXPECT_EQ(ColumnLayout(odb, QLatin1String(table)).toStdString(), ColumnLayout(db, QLatin1String(table)).toStdString())
            << table;
    // The four tables that were made whole must match down to the text of their SQL. The
    // preferences table is not in this list, as it grew from a shorter declaration.
    for (const char* table : {"QX_ReportNames", "QX_ReportData", "QX_ReportFields", "QX_RB_Excel_Prefs_Fields"})
        EXPECT_EQ(TableSchema(odb, QLatin1String(table)).toStdString(), TableSchema(db, QLatin1String(table)).toStdString())
            << table;
    // The pieces are ID 7, cell "3:4", usetemplate 0 and StartRow 0, joined to "73:400". The
    // stored row kept its key and text, and the added columns took their defaults.
    EXPECT_EQ(Scalar(odb, QStringLiteral("SELECT ID || VarNmInsCell || usetemplate || StartRow FROM QX_RB_Excel_Prefs_tbl"))
                  .toString(),
              QStringLiteral("73:400"));
    EXPECT_EQ(Scalar(odb, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'QX_RB_Excel_Prefs_tbl_ID_Report'"))
                  .toInt(),
              1);
    EXPECT_EQ(Mark(odb).toString(), ProgramVersion());
}

TEST_F(SchemaCheckTest, ABackEndMarkedBeforeTheLookupIndexesGetsThemAsTheTemplateHasThem)
{
    const QString reference = Template(QStringLiteral("reference.mdb"));
    const QString path = Template();
    // Pairs of an index and the table it belongs to; the table's whole schema text is compared
    // further down.
    const char* indexes[][2] = {
        {"QX_Parttypes_Gates_GateLine", "QX_Parttypes_Gates"},
        {"tblIdxes_idnmID", "tblIdxes"},
        {"QX_MG_Project_log_table_ProjectID", "QX_MG_Project_log_table"},
        {"tblProjVarQtys_avID", "tblProjVarQtys"},
        {"Decals_QX_LIBRARY NAME", "Decals"},
        {"tblAttrList_AttrNm", "tblAttrList"},
    };
    {
        QSqlDatabase db = files.Open(path);
        Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.62')"));
        // A row in one of the tables concerned, to show that adding the index leaves the data in
        // place.
        Exec(db, QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) VALUES (1, 7, 3)"));
        for (const auto& index : indexes)
            Exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(QLatin1String(index[0])));
    }
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(upkeep);
    QSqlDatabase db = files.Open(path);
    QSqlDatabase ref = files.Open(reference);
    for (const auto& index : indexes) {
        const QString table = QLatin1String(index[1]);
        // Asked first, because the comparison after it would also hold if the index were missing
        // from both back ends.
        EXPECT_TRUE(TableSchema(db, table).contains(QLatin1String(index[0]))) << index[0];
        EXPECT_EQ(TableSchema(db, table).toStdString(), TableSchema(ref, table).toStdString()) << index[0];
    }
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT vQty FROM tblProjVarQtys WHERE avID = 7")).toInt(), 3);
    EXPECT_EQ(Mark(db).toString(), ProgramVersion());
}

TEST_F(SchemaCheckTest, ABackEndWithTheCurrentMarkButWithoutTheSearchIndexesGetsThem)
{
    const QString path = Template();
    {
        QSqlDatabase db = files.Open(path);
        Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.59')"));
        Exec(db, QStringLiteral("DROP INDEX Parttypes_QX_LogicFamily"));
        Exec(db, QStringLiteral("DROP INDEX Parttypes_QX_Abs_value"));
    }
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(upkeep) << "a missing search index runs the upkeep";
    QSqlDatabase db = files.Open(path);
    // Counts both names in one query, so 2 means that neither index was left out.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name IN "
                                        "('Parttypes_QX_LogicFamily', 'Parttypes_QX_Abs_value')"))
                  .toInt(),
              2);
    // Reset before the second call, so that a true afterwards could only come from the check
    // itself.
    upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_FALSE(upkeep) << "with the indexes and the current mark nothing runs";
}

TEST_F(SchemaCheckTest, OldBackEndIsBroughtToTheFullSchema)
{
    // This copy is never passed to the check, so it shows the schema as the template defines it.
    const QString reference = Template(QStringLiteral("reference.mdb"));
    const QString path = Template();
    // The connection stays open across the check; the queries below see the changes that the
    // check's own connection made.
    QSqlDatabase db = files.Open(path);
    MakeOldBackEnd(db);

    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(upkeep) << "an old mark runs the upkeep";
    ExpectCurrentBackEndKept();

    QSqlDatabase ref = files.Open(reference);
    for (const QString& table : UpkeepTableNames()) {
        if (table == QLatin1String("tblUsers") || table == QLatin1String("tblMenuGroups"))
            continue; // extended in place, so their declarations read differently
        EXPECT_EQ(TableSchema(db, table).toStdString(), TableSchema(ref, table).toStdString()) << table.toStdString();
    }
    for (const char* view : {"qryQtyVsubst", "qryQtyProj"})
        EXPECT_EQ(TableSchema(db, QLatin1String(view)).toStdString(), TableSchema(ref, QLatin1String(view)).toStdString());

    struct Column {
        const char* table;
        const char* column;
        const char* type;
    };
    // The type each added or changed column must be declared with afterwards. The entries for
    // GroupID, AttributeValue and DesignPath are columns that existed all along and had to change
    // type.
    const Column added[] = {
        {"tblUsers", "GroupID", "INTEGER"},           {"tblMenuGroups", "Enabled", "INTEGER"},
        {"tblMenuGroups", "GroupID", "INTEGER"},      {"tblVarAttrNms", "AttrTitleHeader", "VARCHAR(50)"},
        {"tblVarAttrNms", "Attrtype", "VARCHAR(50)"}, {"tblVarAttrs", "Attrtype", "VARCHAR(50)"},
        {"tblVarAttrs", "LOrder", "INTEGER"},         {"tblVarAttrs", "Attrname", "VARCHAR(50)"},
        {"tblLfamsForAttrs", "DxName", "VARCHAR(50)"}, {"tblIdxes", "TableName", "VARCHAR(50)"},
        {"QX_RB_Excel_Prefs_tbl", "VarNmInsCell", "VARCHAR(20)"}, {"QX_Preferences", "SetV", "VARCHAR(50)"},
        {"QX_Preferences", "ValBln", "INTEGER"},      {"QX_Preferences", "ValInt", "INTEGER"},
        {"QX_MG_AV_tbl", "DesID", "INTEGER"},         {"QX_Attributes", "AttributeValue", "TEXT"},
        {"QX_MG_design_table", "DesignPath", "VARCHAR(255)"},
        {"tblIdxes", "idnmID", "INTEGER"},            {"tblIdxes", "exIDstr", "VARCHAR(255)"},
        {"tblIdxes", "ptypFld", "VARCHAR(255)"},
    };
    for (const Column& c : added)
        EXPECT_EQ(DeclaredType(db, QLatin1String(c.table), QLatin1String(c.column)), QLatin1String(c.type))
            << c.table << "." << c.column;

    // Both menu rows existed before the column, and both must hold 0 rather than Null.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE Enabled = 0")).toInt(), 2);
    // Followed through the variant names: avnID 1 is avID 1, whose projID is 10; avnID 2 leads to
    // 20 in the same way.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT DesID FROM QX_MG_AV_tbl WHERE avnID = 1")).toInt(), 10);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT DesID FROM QX_MG_AV_tbl WHERE avnID = 2")).toInt(), 20);
    EXPECT_TRUE(Scalar(db, QStringLiteral("SELECT DesID FROM QX_MG_AV_tbl WHERE avnID = 99")).isNull());
    EXPECT_EQ(Mark(db).toString(), ProgramVersion());
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM tblGroups WHERE GroupName = 'Default'")).toInt(), 1);
    // The crosstab still answers after the table it reads was rebuilt for the wider
    // AttributeValue.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT Tol FROM qryAttrsCrosstab WHERE ID_Parttype = 1")).toString(),
              QStringLiteral("5%"));

    // The new tables keep their defaults.
    Exec(db, QStringLiteral("INSERT INTO tblProjQtys (projID) VALUES (1)"));
    Exec(db, QStringLiteral("INSERT INTO tblPartQtys (pTyp) VALUES ('R')"));
    Exec(db, QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID) VALUES (1, 1)"));
    // The inserts above leave these columns out, so the values are the declared defaults: 1 for
    // both project quantities, 0 for the part quantity.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT Qty FROM tblProjQtys")).toInt(), 1);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT Qty FROM tblPartQtys")).toInt(), 0);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT vQty FROM tblProjVarQtys")).toInt(), 1);
}

TEST_F(SchemaCheckTest, VersionMarksDecideWhetherTheUpkeepRuns)
{
    struct Case {
        const char* mark; // nullptr: no row
        // Set for a row that exists but holds Null, which is a different case from having no row.
        // It is looked at before the mark, whose "x" then only labels a failure.
        bool nullValue;
        bool upkeepRuns;
    };
    // The line runs between 9.7.64 and 9.7.65: from 9.7.65 on nothing runs. Marks compare number
    // by number, not as text, where "9.7.100" and "10.0.0" would sort before "9.7.65" and wrongly
    // run the upkeep. An empty, unreadable, Null or absent mark counts as old.
    const Case cases[] = {
        {"9.7.59", false, true},  {"9.7.60", false, true},  {"9.7.61", false, true},  {"9.7.62", false, true},  {"9.7.63", false, true},
        {"9.7.64", false, true},  {"9.7.65", false, false},
        {"9.7.100", false, false},
        {"9.8.0", false, false},
        {"10.0.0", false, false}, {"9.7.40", false, true},  {"", false, true},         {"abc", false, true},
        {nullptr, false, true},   {"x", true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own for each case, so a mark written for one case cannot decide the next.
        const QString path = Template(QStringLiteral("mark%1.mdb").arg(++n));
        QSqlDatabase db = files.Open(path);
        if (c.nullValue)
            Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', NULL)"));
        else if (c.mark)
            Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '%1')")
                         .arg(QLatin1String(c.mark)));
        // Schema and mark in one string, so a single comparison shows whether either changed.
        const QString before = test::SchemaDump(db) + Mark(db).toString();

        bool daoOpened = false;
        bool upkeep = false;
        EXPECT_TRUE(checkDB(path, daoOpened, upkeep)) << c.mark;
        EXPECT_EQ(upkeep, c.upkeepRuns) << c.mark;
        EXPECT_EQ(daoOpened, c.upkeepRuns) << c.mark;
        // The template's group table is empty and the upkeep adds one default group, so this count
        // tells whether the upkeep touched the file, apart from the mark.
        const int defaults = Scalar(db, QStringLiteral("SELECT count(*) FROM tblGroups")).toInt();
        if (c.upkeepRuns) {
            EXPECT_EQ(Mark(db).toString(), ProgramVersion()) << c.mark;
            EXPECT_EQ(defaults, 1) << c.mark;
        } else {
            EXPECT_EQ(test::SchemaDump(db) + Mark(db).toString(), before) << c.mark;
            EXPECT_EQ(defaults, 0) << c.mark << ": the file is not touched";
        }
        ExpectCurrentBackEndKept();
    }
}

TEST_F(SchemaCheckTest, FilesThatAreNoBackEndAreRefused)
{
    // A file of the other system, known by its logic-family query (view or table, any case).
    for (const char* refusal : {"CREATE VIEW QX_LogicFamilies AS SELECT 1 AS x", "CREATE TABLE qx_logicfamilies (x)"}) {
        const QString path = Template(QStringLiteral("other.mdb"));
        QSqlDatabase db = files.Open(path);
        // Everything else in the file is a valid back end, so this one object is the only reason
        // for the refusal.
        Exec(db, QLatin1String(refusal));
        const QString before = test::SchemaDump(db);
        bool daoOpened = false;
        // Passed in as true, to show that asking for the upkeep does not get a refused file past
        // the check.
        bool upkeep = true;
        EXPECT_FALSE(checkDB(path, daoOpened, upkeep)) << refusal; // no box: the strict service would fail
        EXPECT_FALSE(daoOpened);
        EXPECT_EQ(test::SchemaDump(db), before);
        // Invalid means that no row was written: a refused file must not be marked.
        EXPECT_FALSE(Mark(db).isValid());
        ExpectCurrentBackEndKept();
        db.close();
    }

    bool daoOpened = false;
    bool upkeep = true;
    EXPECT_FALSE(checkDB(files.PathOf(QStringLiteral("missing.mdb")), daoOpened, upkeep));
    // SQLite normally creates a file that it is asked to open, so the check must not leave an
    // empty database at a mistyped path.
    EXPECT_FALSE(QFile::exists(files.PathOf(QStringLiteral("missing.mdb"))));

    const QString text = files.PathOf(QStringLiteral("notes.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under a back end's file name. Unlike the refusals above, a file that cannot be
    // opened as a database is reported, with exactly one box.
    f.write("just some text\r\n");
    f.close();
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK);
    EXPECT_FALSE(checkDB(text, daoOpened, upkeep));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not establish adodb connection to database '") + text +
                                     QStringLiteral("'."));
    ExpectCurrentBackEndKept();
}

TEST_F(SchemaCheckTest, StoppingStepLeavesTheFileAsItWasAndShowsItsBoxesOnceTheBackEndIsFree)
{
    const QString path = Template();
    QSqlDatabase db = files.Open(path);
    MakeOldBackEnd(db);
    // The step that adds AttrTitleHeader to this table now has nothing to alter and stops the
    // check, after earlier steps have already made their changes.
    Exec(db, QStringLiteral("DROP TABLE tblVarAttrNms"));
    const QString before = test::SchemaDump(db);
    // The schema dump does not show rows, so the menu rows are kept separately for the comparison
    // after the failure.
    const QString rows = Scalar(db, QStringLiteral("SELECT group_concat(GroupID || MenuItem) FROM tblMenuGroups")).toString();

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    test::WriteLockProbeBox probe(path);
    bool daoOpened = false;
    bool upkeep = true;
    EXPECT_FALSE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(daoOpened);
    ASSERT_GE(boxes.Count(), 1);
    // Both counts must agree, so no box was shown that the probe on this file did not meet.
    EXPECT_EQ(probe.Boxes(), boxes.Count());
    const test::ShownBox& last = boxes.Last();
    EXPECT_EQ(last.title, QStringLiteral("Failed..."));
    EXPECT_EQ(last.text, QStringLiteral("Checking the  table 'tblVarAttrNms' in backend database failed. You might not "
                                        "have exclusive access. Try again later.\nCould not add 'AttrTitleHeader' field "
                                        "to table 'tblVarAttrNms'."));
    // The earlier steps went with the stopping one.
    EXPECT_EQ(test::SchemaDump(db).toStdString(), before.toStdString());
    // Tables that the old back end lacks and that steps before the stopping one make. Finding none
    // of them shows that the steps are undone together, not one by one.
    for (const char* table : {"tblLinkedData", "tblAttrList", "tblBrowserPrefs", "tblGroups", "tblPartQtys"})
        EXPECT_TRUE(TableSchema(db, QLatin1String(table)).isEmpty()) << table;
    EXPECT_TRUE(DeclaredType(db, QStringLiteral("tblMenuGroups"), QStringLiteral("Enabled")).isEmpty());
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT group_concat(GroupID || MenuItem) FROM tblMenuGroups")).toString(), rows);
    // The old mark has to stay: with a current one, a later check could take the unfinished file
    // for an up-to-date one.
    EXPECT_EQ(Mark(db).toString(), QStringLiteral("9.7.40"));
    ExpectCurrentBackEndKept();
}

TEST_F(SchemaCheckTest, FilesOfOtherProgramsAreRefusedByteForByte)
{
    // Another program's SQLite file, in the rollback journal it was made with, and a file that
    // holds the library tables but not the settings.
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"foreign.mdb", "CREATE TABLE Customers (id INTEGER PRIMARY KEY, name TEXT);"
                        "INSERT INTO Customers (name) VALUES ('Acme');"},
        {"partial.mdb", "CREATE TABLE Parttypes (QX_ID INTEGER PRIMARY KEY);"
                        "CREATE TABLE QX_Attributes (ID_Parttype INTEGER);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.PathOf(QLatin1String(c.name));
        {
            // Made through a plain connection with nothing set on it, so the file is in SQLite's
            // default rollback journal.
            QSqlDatabase made = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made"));
            made.setDatabaseName(path);
            ASSERT_TRUE(made.open());
            // The scripts are cut at every semicolon, so no text value in them may contain one.
            for (const QString& sql : QString::fromLatin1(c.script).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                Exec(made, sql);
            made.close();
        }
        // Qt wants a connection removed only when no handle to it is left; the block above ends
        // the handle's life first. The name is then free for the next case.
        QSqlDatabase::removeDatabase(QStringLiteral("made"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The refusal must not depend on what the caller passes in for the upkeep.
        for (bool upkeepIn : {true, false}) {
            bool daoOpened = false;
            bool upkeep = upkeepIn;
            EXPECT_FALSE(checkDB(path, daoOpened, upkeep)); // no box: the strict service would fail
            EXPECT_FALSE(daoOpened);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE so that a failure prints the message and not the
            // contents of two whole files.
            EXPECT_TRUE(f.readAll() == bytes) << "the refused file was changed";
            f.close();
            // Switching the file to WAL, or writing to it in that mode, would put this file beside
            // it.
            EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        }
        ExpectCurrentBackEndKept();
    }
}

// A back end kept in a rollback journal, as another program leaves it, whose upkeep stops at its
// last step (a trigger refuses the version mark): the file keeps its journal mode and every byte,
// with nothing left beside it. Accepted, it is switched to WAL.
TEST_F(SchemaCheckTest, AStoppedUpkeepLeavesAFileInARollbackJournalByteForByte)
{
    const QString path = Template(QStringLiteral("journal.mdb"));
    // The template has no mark yet, so the upkeep inserts it and the trigger aborts exactly that
    // insert. Every earlier step has succeeded by then, which gives the failure the most to undo.
    const QString trigger = QStringLiteral("CREATE TRIGGER refuse_mark BEFORE INSERT ON QX_Preferences "
                                           "WHEN NEW.Setting = 'AppVerChk' BEGIN SELECT RAISE(ABORT, 'mark refused'); END");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // Sets the journal mode stored in the file itself. The trigger is added and the connection
        // closed before the bytes are read, so the snapshot is the complete file.
        Exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        Exec(db, trigger);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journal"));
    const QByteArray before = test::ReadBytes(path);
    // Bytes 18 and 19 of an SQLite header are the write and read versions: 1 stands for a rollback
    // journal and 2 for WAL. This confirms the starting state, without which the later comparison
    // would prove little.
    ASSERT_EQ(before.mid(18, 2), QByteArray("\x01\x01", 2)); // rollback journal

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    bool daoOpened = false;
    bool upkeep = false;
    EXPECT_FALSE(checkDB(path, daoOpened, upkeep));
    ASSERT_EQ(boxes.Count(), 1);
    // The text raised by the trigger must reach the box, which also shows that the upkeep stopped
    // at the mark and not at some earlier step.
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("mark refused"))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(test::ReadBytes(path) == before) << "the refused file was changed";
    // A leftover of any of these would mean that the file was opened in WAL mode or that a
    // transaction was not finished.
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(path + QLatin1String(side))) << side;
    ExpectCurrentBackEndKept();

    // Without the trigger the file is accepted, and only then shared in WAL mode.
    {
        QSqlDatabase db = files.Open(path);
        Exec(db, QStringLiteral("DROP TRIGGER refuse_mark"));
        // Sets the rollback journal again after the work on this connection, so the WAL mode found
        // below was set by the check.
        Exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.close();
    }
    upkeep = false;
    EXPECT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_EQ(test::ReadBytes(path).mid(18, 2), QByteArray("\x02\x02", 2));
}

TEST_F(SchemaCheckTest, FailingAttributeListStepLetsTheCheckGoOn)
{
    const QString path = Template();
    QSqlDatabase db = files.Open(path);
    // A view takes the table's name, so the step can neither find a usable table nor make one.
    Exec(db, QStringLiteral("DROP TABLE tblAttrList"));
    Exec(db, QStringLiteral("CREATE VIEW tblAttrList AS SELECT 1 AS aID"));

    test::ScriptedMessageBox boxes;
    // Two boxes in this order: the first from the function that adds the table, the second from
    // the check, which names the file and then carries on.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in Function 'AddtblAttrListSQ'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tried to add table 'tblAttrList' to the back end database '") + path +
                                    QStringLiteral("' but failed. Please check that you have exclusive access to the "
                                                   "database and retry."));
    bool daoOpened = false;
    bool upkeep = true;
    EXPECT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem in updating the backend database..."));
    // Unlike the steps that stop the check, a failure here does not keep the mark from moving to
    // the current version.
    EXPECT_EQ(Mark(db).toString(), ProgramVersion());
}

TEST_F(SchemaCheckTest, BusyBackEndStopsTheCheckBeforeAnyStep)
{
    const QString path = Template();
    QSqlDatabase db = files.Open(path);
    // Together with the old mark this gives the upkeep certain work, so an unchanged file means
    // that it was stopped and not that it had nothing to do.
    Exec(db, QStringLiteral("DROP TABLE tblLinkedData"));
    Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.40')"));
    // Another user holds the write lock for longer than the check waits.
    QSqlDatabase other = files.Open(path);
    QSqlQuery lock(other);
    // Takes SQLite's write lock at once instead of at the first write, and holds it until the
    // ROLLBACK below. Readers are still let in.
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

    test::ScriptedMessageBox boxes;
    // The leading 5 is SQLite's result code for a busy database.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("5 database is locked"));
    bool daoOpened = false;
    bool upkeep = true;
    EXPECT_FALSE(checkDB(path, daoOpened, upkeep));
    EXPECT_EQ(boxes.Count(), 1);
    lock.exec(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(TableSchema(db, QStringLiteral("tblLinkedData")).isEmpty());
    EXPECT_EQ(Mark(db).toString(), QStringLiteral("9.7.40"));
    ExpectCurrentBackEndKept();
}

TEST_F(SchemaCheckTest, FillVariantDesIDsKeepsRowsWithoutAVariant)
{
    QSqlDatabase db = files.Open(Template());
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AVnames (avID, projID) VALUES (1, 10)"));
    // The first row has a variant and must change from 0 to its project, 10. The second has none;
    // its 33 must stay, where a plain update from a lookup without a match would write Null over
    // it.
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AV_tbl (avnID, Substitute, Installed, DesID) VALUES "
                            "(1, 'A', 1, 0), (7, 'B', 1, 33)"));
    FillVariantDesIDs(db);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT DesID FROM QX_MG_AV_tbl WHERE avnID = 1")).toInt(), 10);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT DesID FROM QX_MG_AV_tbl WHERE avnID = 7")).toInt(), 33);
}

TEST_F(SchemaCheckTest, TableExistsOnConnSeesTablesAndViews)
{
    QSqlDatabase db = files.Open(Template());
    EXPECT_TRUE(TableExistsOnConn(db, QStringLiteral("tblMenuGroups")));
    // Names are matched without regard to case, as SQLite itself treats them.
    EXPECT_TRUE(TableExistsOnConn(db, QStringLiteral("TBLMENUGROUPS")));
    EXPECT_TRUE(TableExistsOnConn(db, QStringLiteral("qryQtyProj")));
    EXPECT_FALSE(TableExistsOnConn(db, QStringLiteral("tblNothing")));
    // The template must not contain the query that marks a file of the other system, or every new
    // back end would be refused.
    EXPECT_FALSE(HasLogicFamiliesQuery(db));
}

TEST_F(SchemaCheckTest, DebugModeLogsTheMenuAndVariantSteps)
{
    const QString log = files.PathOf(QStringLiteral("debug.txt"));
    // Debug mode and the log path belong to the shared state of the run, not to the check's
    // arguments, so both are set before the call.
    CurrentRun().blnDebug = true;
    CurrentRun().strDebugLogPath = log;
    bool daoOpened = false;
    bool upkeep = true;
    // The steps run (and log) when the back end lacks a part of the schema: here a lookup index.
    const QString path = Template();
    {
        QSqlDatabase db = files.Open(path);
        Exec(db, QStringLiteral("DROP INDEX tblIdxes_idnmID"));
    }
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole log is compared, so this fixes the order of the four lines, their CRLF endings and
    // the absence of others. A log line added to one of the steps must be added here too.
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              QStringLiteral("about to check and add 'tblMenuGroups'\r\n"
                             "about to check and add 'tblVarAttrNms', 'AttrTitleHeader'\r\n"
                             "about to modify 'tblMenuGroups'\r\n"
                             "about to check and add 'tblVarAttrNms', 'AttrTitleHeader'\r\n"));
}


TEST_F(SchemaCheckTest, BackEndsMarkedBeforeTheInventoryGetIt)
{
    for (const char* mark : {"9.7.59", "9.7.60"}) {
        const QString path = Template(QStringLiteral("inv-%1.mdb").arg(QLatin1String(mark)));
        QSqlDatabase db = files.Open(path);
        // Dropping a table also drops its indexes, so the upkeep has to make both the table and
        // its index on Part_Code.
        Exec(db, QStringLiteral("DROP TABLE QX_MG_Inventory"));
        Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '%1')").arg(QLatin1String(mark)));
        bool daoOpened = false;
        bool upkeep = false;
        ASSERT_TRUE(checkDB(path, daoOpened, upkeep)) << mark;
        EXPECT_TRUE(upkeep) << mark;
        // Written out in full instead of being compared with the template, so a change of this
        // table's definition in the template shows up here as well. Each object reads as type,
        // name and SQL, the table before its index.
        EXPECT_EQ(TableSchema(db, QStringLiteral("QX_MG_Inventory")).toStdString(),
                  "table|QX_MG_Inventory|CREATE TABLE QX_MG_Inventory (Part_Code VARCHAR(255) COLLATE NOCASE, Qty INTEGER, "
                  "Unit_Price REAL)\nindex|QX_MG_Inventory_Part_Code|CREATE INDEX QX_MG_Inventory_Part_Code ON "
                  "QX_MG_Inventory (Part_Code)\n")
            << mark;
        EXPECT_EQ(Mark(db).toString(), ProgramVersion()) << mark;
        ExpectCurrentBackEndKept();
    }
}

TEST_F(SchemaCheckTest, TheAttributeSearchIndexIsAddedOverBothColumnsAndReplacesThePartTypeIndex)
{
    const QString path = Template();
    {
        QSqlDatabase db = files.Open(path);
        // The mark is the current version, so it gives no reason to run the upkeep; only the
        // indexes changed below do.
        Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '%1')").arg(ProgramVersion()));
        // As a back end made before: its part-type index on ID_Parttype alone.
        Exec(db, QStringLiteral("DROP INDEX QX_Attributes_ID_Parttype_AttributeName"));
        Exec(db, QStringLiteral("CREATE INDEX QX_Attributes_ID_Parttype ON QX_Attributes (ID_Parttype)"));
    }
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(upkeep) << "with the current mark, the missing index alone runs the upkeep";
    QSqlDatabase db = files.Open(path);
    // The column order is part of the check: with ID_Parttype first, the index also serves
    // searches by part type alone, which is why the older index is no longer needed.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT group_concat(name, ', ') FROM (SELECT name FROM "
                                        "pragma_index_info('QX_Attributes_ID_Parttype_AttributeName') ORDER BY seqno)"))
                  .toString()
                  .toStdString(),
              "ID_Parttype, AttributeName");
    // Lists every index of the table that includes ID_Parttype. A single name in the result shows
    // both that the new index is there and that the old one is gone.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT group_concat(i.name) FROM pragma_index_list('QX_Attributes') i "
                                        "JOIN pragma_index_info(i.name) c WHERE c.name = 'ID_Parttype'"))
                  .toString()
                  .toStdString(),
              "QX_Attributes_ID_Parttype_AttributeName")
        << "the index it serves in full is dropped";
    // The removal has to last: if the gate still listed either index, the upkeep would run again
    // at every check.
    upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_FALSE(upkeep) << "with the index nothing runs again";
}
// The gate and the upkeep read one table of steps. Walked step by step on two back ends that
// between them lack something of every step, each step that finds parts missing makes exactly
// those: afterwards they are neither missing for it nor in the gate's list, and nothing the gate
// did not list before has gone missing. The walk ends with a whole schema, so every part the gate
// listed was made.
TEST_F(SchemaCheckTest, EveryUpkeepStepMakesWhatTheGateListsForItAndNothingGoesMissing)
{
    WalkEveryUpkeepStep([](const UpkeepStep& step, const QSqlDatabase& db, const QString& path) {
        // Both lists are taken before the step is applied: its own parts, which must be gone
        // afterwards, and the gate's whole list, against which any new gap is recognised.
        const QStringList own = step.missing(db);
        const QStringList before = MissingSchemaParts(db);
        EXPECT_TRUE(step.apply(db, path));
        // The step must be satisfied by its own measure; the loop below then asks the gate, which
        // could disagree if the two did not read the same parts.
        EXPECT_EQ(step.missing(db), QStringList());
        const QStringList after = MissingSchemaParts(db);
        for (const QString& part : after) {
            // Parts of later steps may still be listed. A part that is new in the list was lost
            // through this step, for example an index not made again after its table was rebuilt.
            EXPECT_TRUE(before.contains(part)) << part.toStdString() << " went missing";
            EXPECT_FALSE(own.contains(part)) << part.toStdString() << " is still missing";
        }
    });
}

// The gate decides who may run the upkeep from the tables its missing steps name: a step that
// changed a table it does not name would pass for a login who does not own that table, and the mark
// would move on without the change. Walked step by step as above, each step that runs changes
// (makes, alters, indexes) only tables it names, and names a table.
TEST_F(SchemaCheckTest, EachUpkeepStepChangesOnlyTheTablesItNames)
{
    WalkEveryUpkeepStep([](const UpkeepStep& step, const QSqlDatabase& db, const QString& path) {
        EXPECT_FALSE(step.tables.isEmpty()) << "names no table";
        QSet<QString> named;
        // In lower case like the keys of SchemaByTable, so a difference in spelling does not count
        // as a table that is not named.
        for (const QString& table : step.tables)
            named.insert(table.toLower());
        const QMap<QString, QString> before = SchemaByTable(db);
        EXPECT_TRUE(step.apply(db, path));
        const QMap<QString, QString> after = SchemaByTable(db);
        // The union of both sides, so a table that the step made or dropped is compared too. The
        // side without it gives an empty text, which differs from any real entry.
        QSet<QString> tables(before.keyBegin(), before.keyEnd());
        tables.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
        for (const QString& table : tables) {
            // Compares the table's own SQL along with its indexes and triggers, so an added index
            // counts as a change to its table.
            if (before.value(table) != after.value(table)) {
                EXPECT_TRUE(named.contains(table)) << "changed the table '" << table.toStdString()
                                                   << "', which it does not name";
            }
        }
    });
}

// An index a search index replaces is dropped whenever it is there, also beside the search index on
// a back end whose mark is current: the gate lists its removal and the upkeep runs for it.
TEST_F(SchemaCheckTest, AnIndexTheSearchIndexReplacesIsDroppedAlsoBesideTheSearchIndex)
{
    const QString path = Template();
    {
        QSqlDatabase db = files.Open(path);
        Exec(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '%1')").arg(ProgramVersion()));
        // The older index is put beside the search index, which the template already has, so
        // nothing is missing and the only work left is a removal.
        Exec(db, QStringLiteral("CREATE INDEX QX_Attributes_ID_Parttype ON QX_Attributes (ID_Parttype)"));
        // The exact list matters: the removal is its only entry, so the upkeep that runs below
        // with a current mark can only have been started by it.
        EXPECT_EQ(MissingSchemaParts(db), QStringList{QStringLiteral("the removal of index 'QX_Attributes_ID_Parttype'")});
    }
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    EXPECT_TRUE(upkeep);
    QSqlDatabase db = files.Open(path);
    EXPECT_FALSE(IndexExists(db, QStringLiteral("QX_Attributes_ID_Parttype")));
    EXPECT_TRUE(IndexExists(db, QStringLiteral("QX_Attributes_ID_Parttype_AttributeName")));
    // Empty again, so the removal was carried out and the next check has no reason to run the
    // upkeep.
    EXPECT_EQ(MissingSchemaParts(db), QStringList());
}

} // namespace
} // namespace korvane
