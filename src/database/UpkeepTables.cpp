/*
 * Creates the back-end tables that the schema upkeep expects, from a static list of CREATE
 * statements. The one-line creators pass a table name to CreateUpkeepTable, which leaves an
 * existing table alone and otherwise runs that table's statements in one transaction.
 * QX_RB_Excel_Prefs_tbl takes a path of its own, because it can exist with only some of its
 * columns and is then widened one column at a time. tblAttrList keeps its statements in the header
 * and is added to the name list and the statement lookup by hand. A failure inside a transaction
 * is shown only after that transaction has ended.
 */
#include "database/UpkeepTables.h"

#include "common/MessageBox.h"
#include "database/HeldBoxes.h"
#include "database/SavedQueries.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"


namespace korvane {

namespace {

// What is needed to build one table. The pointers refer to string literals, so an entry owns
// nothing and its address stays valid for the whole run.
struct TableDdl {
    // FindTable compares this in full and with case, so a creator must pass exactly this spelling.
    const char* name;
    // Has no IF NOT EXISTS, so it fails on a table that is already there; CreateUpkeepTable looks
    // first. Column names that are SQL keywords, such as "Order", "Group" and "By", must stay in
    // double quotes.
    const char* create;
    // Run after the table's own statement. An unused slot is nullptr and is skipped; a third index
    // would need a larger array.
    const char* indexes[2];
};

// Keys are numbered by the database and never reused; the non-unique indexes are named
// "<table>_<column>" because SQLite index names are per database.
const TableDdl kTables[] = {
    {"tblLinkedData",
     "CREATE TABLE tblLinkedData (tID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "TableNm VARCHAR(50) COLLATE NOCASE, IdxFld VARCHAR(50) COLLATE NOCASE, "
     "IdxFldPads VARCHAR(50) COLLATE NOCASE, bCL INTEGER NOT NULL DEFAULT 0, "
     "bPB INTEGER NOT NULL DEFAULT 0, bUpd INTEGER NOT NULL DEFAULT 0, UpdDate DATETIME)",
     {nullptr, nullptr}},
    // The workbooks stored as linked-data tables.
    {"QX_DataOfLoadedExcelfiles",
     "CREATE TABLE QX_DataOfLoadedExcelfiles (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "TableName VARCHAR(255) COLLATE NOCASE, FileName VARCHAR(255) COLLATE NOCASE, FullFileName TEXT COLLATE NOCASE, "
     "lnkMyLink VARCHAR(255) COLLATE NOCASE, lnkInPtyp VARCHAR(255) COLLATE NOCASE, \"By\" VARCHAR(255) COLLATE NOCASE, "
     "FileDate DATETIME, LoadDate DATETIME, Expiration INTEGER)",
     {nullptr, nullptr}},
    {"tblBrowserPrefs",
     "CREATE TABLE tblBrowserPrefs (pID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "LogicFamily VARCHAR(10) COLLATE NOCASE, TableNm VARCHAR(50) COLLATE NOCASE, "
     "FieldNm VARCHAR(50) COLLATE NOCASE, \"Order\" INTEGER)",
     {nullptr, nullptr}},
    {"tblGroups",
     "CREATE TABLE tblGroups (gID INTEGER PRIMARY KEY AUTOINCREMENT, GroupName VARCHAR(50) COLLATE NOCASE)",
     {nullptr, nullptr}},
    {"tblPartQtys",
     "CREATE TABLE tblPartQtys (pqtyID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "pTyp VARCHAR(255) COLLATE NOCASE, Qty INTEGER DEFAULT 0)",
     {"CREATE INDEX tblPartQtys_pTyp ON tblPartQtys (pTyp)", nullptr}},
    {"tblProjQtys",
     "CREATE TABLE tblProjQtys (qtyID INTEGER PRIMARY KEY AUTOINCREMENT, projID INTEGER, Qty INTEGER DEFAULT 1)",
     {"CREATE INDEX tblProjQtys_projID ON tblProjQtys (projID)", nullptr}},
    {"tblProjVarQtys",
     "CREATE TABLE tblProjVarQtys (qtyvID INTEGER PRIMARY KEY AUTOINCREMENT, projID INTEGER, avID INTEGER, "
     "vQty INTEGER DEFAULT 1)",
     {"CREATE INDEX tblProjVarQtys_avID ON tblProjVarQtys (avID)", nullptr}},
    {"tblUsers",
     "CREATE TABLE tblUsers (pID INTEGER PRIMARY KEY AUTOINCREMENT, UserName VARCHAR(50) COLLATE NOCASE, "
     "Alias VARCHAR(50) COLLATE NOCASE, \"Group\" VARCHAR(50) COLLATE NOCASE, GroupID INTEGER)",
     {nullptr, nullptr}},
    {"tblMenuGroups",
     "CREATE TABLE tblMenuGroups (pID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER, "
     "MenuItem VARCHAR(50) COLLATE NOCASE, Enabled INTEGER NOT NULL DEFAULT 0)",
     {"CREATE INDEX tblMenuGroups_GroupID ON tblMenuGroups (GroupID)", nullptr}},
    {"tblLogs",
     "CREATE TABLE tblLogs (lID INTEGER PRIMARY KEY AUTOINCREMENT, idUID INTEGER, "
     "Action VARCHAR(50) COLLATE NOCASE, lDate DATETIME)",
     {nullptr, nullptr}},
    {"QX_Libraries",
     "CREATE TABLE QX_Libraries (ID INTEGER PRIMARY KEY AUTOINCREMENT, LibraryName VARCHAR(255) COLLATE NOCASE, "
     "TimeStamp DATETIME, Type INTEGER)",
     {"CREATE UNIQUE INDEX QX_Libraries_LibraryName_Type ON QX_Libraries (LibraryName, Type)", nullptr}},
    // The report definitions and the field list of their Excel templates.
    {"QX_ReportNames",
     "CREATE TABLE QX_ReportNames (ID_SettingName VARCHAR(255) COLLATE NOCASE NOT NULL UNIQUE, "
     "Description VARCHAR(255) COLLATE NOCASE, OutputFilename VARCHAR(255) COLLATE NOCASE, "
     "DirectToExcel INTEGER NOT NULL DEFAULT 0, Delimiter VARCHAR(50) COLLATE NOCASE, "
     "Tabbed INTEGER NOT NULL DEFAULT 0, JobFileName INTEGER NOT NULL DEFAULT 0, \"Date\" INTEGER NOT NULL DEFAULT 0, "
     "AttributeHeaders INTEGER NOT NULL DEFAULT 0, InclFields INTEGER NOT NULL DEFAULT 0, "
     "InclRev INTEGER NOT NULL DEFAULT 0, IncludeNI INTEGER NOT NULL DEFAULT 0, "
     "CollectByPartCode INTEGER NOT NULL DEFAULT 0, LinkID INTEGER, source_table1 VARCHAR(255) COLLATE NOCASE, "
     "source_table2 VARCHAR(255) COLLATE NOCASE, idx1 VARCHAR(255) COLLATE NOCASE, idx2 VARCHAR(255) COLLATE NOCASE, "
     "ProjectName1 VARCHAR(255) COLLATE NOCASE)",
     {nullptr, nullptr}},
    {"QX_ReportData",
     "CREATE TABLE QX_ReportData (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_SettingName VARCHAR(255) COLLATE NOCASE, "
     "Attribute VARCHAR(255) COLLATE NOCASE NOT NULL, SourceTable VARCHAR(255) COLLATE NOCASE, "
     "Header VARCHAR(255) COLLATE NOCASE NOT NULL, \"Order\" INTEGER)",
     {"CREATE INDEX QX_ReportData_ID_SettingName ON QX_ReportData (ID_SettingName)", nullptr}},
    {"QX_ReportFields",
     "CREATE TABLE QX_ReportFields (ReportName VARCHAR(255) COLLATE NOCASE, PassField VARCHAR(255) COLLATE NOCASE, "
     "Title VARCHAR(255) COLLATE NOCASE, \"Order\" INTEGER, BeforeBOM INTEGER NOT NULL DEFAULT 0)",
     {"CREATE INDEX QX_ReportFields_ReportName ON QX_ReportFields (ReportName)", nullptr}},
    {"QX_RB_Excel_Prefs_Fields",
     "CREATE TABLE QX_RB_Excel_Prefs_Fields (ID_Excel INTEGER, Field VARCHAR(255) COLLATE NOCASE)",
     {"CREATE INDEX QX_RB_Excel_Prefs_Fields_ID_Excel ON QX_RB_Excel_Prefs_Fields (ID_Excel)", nullptr}},
    // How each part type stood in the PADS file it was loaded from (9.7.64).
    {"QX_Parttypes_Units",
     "CREATE TABLE QX_Parttypes_Units (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE, UnitsWord VARCHAR(50) COLLATE NOCASE)",
     {"CREATE INDEX QX_Parttypes_Units_ID_Parttype ON QX_Parttypes_Units (ID_Parttype)", nullptr}},
    {"QX_Parttypes_AttrPlaces",
     "CREATE TABLE QX_Parttypes_AttrPlaces (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE, AttrPos INTEGER, "
     "AttributeName VARCHAR(255) COLLATE NOCASE, AttrLine TEXT COLLATE NOCASE)",
     {"CREATE INDEX QX_Parttypes_AttrPlaces_ID_Parttype ON QX_Parttypes_AttrPlaces (ID_Parttype)", nullptr}},
    // The part types a write-back left in the back end only (9.7.65).
    {"QX_Parttypes_BackEndOnly",
     "CREATE TABLE QX_Parttypes_BackEndOnly (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "ID_Parttype INTEGER NOT NULL REFERENCES Parttypes (QX_ID) ON DELETE CASCADE)",
     {"CREATE UNIQUE INDEX QX_Parttypes_BackEndOnly_ID_Parttype ON QX_Parttypes_BackEndOnly (ID_Parttype)", nullptr}},
    {"QX_MG_Inventory",
     "CREATE TABLE QX_MG_Inventory (Part_Code VARCHAR(255) COLLATE NOCASE, Qty INTEGER, Unit_Price REAL)",
     {"CREATE INDEX QX_MG_Inventory_Part_Code ON QX_MG_Inventory (Part_Code)", nullptr}},
};

// The columns of the report templates' table after its key, in the template's order. The first
// back ends held only the key and VarNmInsCell; the upkeep adds the others at the end, so an
// upgraded table reads like the template's.
const char* const kExcelPrefsColumns[][2] = {
    {"VarNmInsCell", "VARCHAR(20) COLLATE NOCASE"},
    {"ID_Report", "VARCHAR(255) COLLATE NOCASE"},
    {"TemplateFile", "VARCHAR(255) COLLATE NOCASE DEFAULT ''"},
    {"usetemplate", "INTEGER NOT NULL DEFAULT 0"},
    {"StartRow", "INTEGER DEFAULT 0"},
    {"PrintEnd", "INTEGER NOT NULL DEFAULT 0"},
    {"AutoFormat", "INTEGER NOT NULL DEFAULT 0"},
    {"HeaderRow", "INTEGER DEFAULT 0"},
    {"InsertRows", "INTEGER NOT NULL DEFAULT 0"},
    {"FieldInsertionRow", "INTEGER DEFAULT 0"},
    {"ColTitlesInsertionRow", "INTEGER DEFAULT 0"},
    {"PartInsertionRow", "INTEGER DEFAULT 0"},
    {"DateInsCell", "VARCHAR(20) COLLATE NOCASE"},
    {"RevInsCell", "VARCHAR(20) COLLATE NOCASE"},
    {"ProjNmInsCell", "VARCHAR(20) COLLATE NOCASE"},
    {"AddlRows", "INTEGER DEFAULT 0"},
    {"VarRevInsCell", "VARCHAR(20) COLLATE NOCASE"},
};
// Must stay the same name as in the statement below: IndexExists looks for this one while the
// statement creates the other, so a difference would make the index look missing on each check.
const char* const kExcelPrefsIndexName = "QX_RB_Excel_Prefs_tbl_ID_Report";
// Can run only once ID_Report exists, which is why the missing columns are added before it.
const char* const kExcelPrefsIndex =
    "CREATE INDEX IF NOT EXISTS QX_RB_Excel_Prefs_tbl_ID_Report ON QX_RB_Excel_Prefs_tbl (ID_Report)";

// Answers nullptr for a name that is not in kTables, tblAttrList among them, so the result must be
// tested before use.
const TableDdl* FindTable(const QString& table)
{
    for (const TableDdl& t : kTables) {
        if (table == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

// For table tblUsers and an error with number 5 and description "locked" the text reads: Problem
// in adding table 'tblUsers', error 5, locked. The box waits for the user, so it is called with no
// transaction of this file open.
void ShowProblem(const QString& table, const DbError& e)
{
    MsgBox(QStringLiteral("Problem in adding table '") + table + QStringLiteral("', error ") +
               QString::number(e.number) + QStringLiteral(", ") + e.description,
           MsgButtons::OK, QStringLiteral("Error..."));
}

// The table, its indexes and (for tblPartQtys) its views land whole or not at all. What went wrong
// is said once the transaction has ended, the views' own boxes too.
bool CreateUpkeepTable(const QSqlDatabase& db, const QString& table)
{
    // Only the presence of the table is tested. Its columns, its indexes and the views of
    // tblPartQtys are not compared, so a later change to an entry of kTables does not reach a back
    // end that already has the table.
    if (SchemaObjectType(db, table) == QLatin1String("table"))
        return true;
    // Carries the first failure out of the block below, where it can be shown without holding up
    // the back end.
    DbError err;
    bool ok = false;
    // Starts as true so that the tables without views pass the commit test.
    bool views = true;
    {
        // Declared before the transaction and therefore destroyed after it, since C++ destroys
        // locals in reverse order. Swapping the two would let the held boxes appear while the
        // transaction is still open.
        const HeldBoxes held;
        // A table of the libraries among them: the upkeep's scope, every library's with the general lock.
        SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("bringing the back end up to date")));
        // If the transaction could not start, its error is the one to show, and a false ok keeps
        // the loop from running statements outside a transaction.
        err = tx.Error();
        ok = tx.IsActive();
        // The table's statement comes first in the list and its index statements follow, since an
        // index needs its table. The first failure ends the loop, so err keeps the cause and is
        // not overwritten by a later statement.
        for (const QString& sql : UpkeepTableStatements(table)) {
            if (!ok)
                break;
            ok = RunStatement(db, sql, {}, &err);
        }
        // The views are made inside the same transaction, so a failure there also takes back the
        // table created just before.
        if (ok && table == QLatin1String("tblPartQtys"))
            views = AddQtyQueries(db);
        // Skipped after any failure; the block then ends without a commit and nothing of the table
        // is kept. A failing commit itself also turns ok to false and fills err.
        if (ok && views)
            ok = tx.Commit(&err);
    }
    // At this point ok is still true although nothing was committed, so this return is what
    // reports the failure. It also avoids a second box for the same problem.
    if (!views)
        return false; // its own message has been shown
    if (!ok)
        ShowProblem(table, err);
    return ok;
}

} // namespace

// Takes the name as spelt in UpkeepTableNames. A name it does not know gives an empty list, not an
// error. tblProjQtys, for instance, gives two statements, its CREATE TABLE and one CREATE INDEX,
// while tblGroups gives one.
QStringList UpkeepTableStatements(const QString& table)
{
    QStringList out;
    // Answered before the search because this table has no entry in kTables.
    if (table == QLatin1String("tblAttrList"))
        return {QString::fromLatin1(kCreateTblAttrList), QString::fromLatin1(kCreateTblAttrListIndex)};
    const TableDdl* t = FindTable(table);
    if (!t)
        return out;
    out << QString::fromLatin1(t->create);
    // Both slots are visited, so an index in the second slot would be found even if the first were
    // empty.
    for (const char* idx : t->indexes) {
        if (idx)
            out << QString::fromLatin1(idx);
    }
    return out;
}

// Follows the order of kTables, so moving an entry there also moves the table in this list.
QStringList UpkeepTableNames()
{
    QStringList out;
    for (const TableDdl& t : kTables)
        out << QString::fromLatin1(t.name);
    // Puts tblAttrList second: tblLinkedData keeps position 0 and QX_DataOfLoadedExcelfiles moves
    // from 1 to 2.
    out.insert(1, QStringLiteral("tblAttrList"));
    return out;
}

// The creators of this form differ only in the name they pass, so a new table needs an entry in
// kTables and a creator with the same spelling.
bool AddtblLinkedData(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblLinkedData")); }
bool AddtblBrowserPrefs(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblBrowserPrefs")); }
bool AddtblGroups(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblGroups")); }
// The one name for which CreateUpkeepTable also makes views.
bool AddtblPartQtys(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblPartQtys")); }
bool AddtblProjQtys(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblProjQtys")); }
bool AddtblProjVarQtys(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblProjVarQtys")); }
bool AddtblUsers(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblUsers")); }
bool AddtblMenuGroups(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblMenuGroups")); }
bool AddtblLogs(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("tblLogs")); }
// The unique index covers the name and Type together, and the name column folds case: "Main" with
// Type 1 excludes "MAIN" with Type 1, but not "Main" with Type 2.
bool AddQX_Libraries(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_Libraries")); }
bool AddQX_ReportNames(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_ReportNames")); }
bool AddQX_ReportData(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_ReportData")); }
bool AddQX_ReportFields(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_ReportFields")); }
bool AddQX_RB_Excel_Prefs_Fields(const QSqlDatabase& db)
{
    return CreateUpkeepTable(db, QStringLiteral("QX_RB_Excel_Prefs_Fields"));
}

bool CompleteQX_RB_Excel_Prefs_tbl(const QSqlDatabase& db)
{
    const QString table = QStringLiteral("QX_RB_Excel_Prefs_tbl");
    QStringList present;
    // Decides between the two ways below: one CREATE TABLE with the full column list, or one ALTER
    // TABLE for each missing column.
    const bool exists = SchemaObjectType(db, table) == QLatin1String("table");
    DbError err;
    // Without the list of present columns, each of them would count as missing and the ALTER
    // statements would collide with existing ones, so the work stops before a transaction is
    // opened.
    if (exists && !ColumnNames(db, table, present, &err)) {
        ShowProblem(table, err);
        return false;
    }
    bool ok = false;
    {
        SqlTransaction tx(db);
        err = tx.Error();
        ok = tx.IsActive();
        if (ok && !exists) {
            // The key is listed here and not in kExcelPrefsColumns, because SQLite cannot add a
            // primary key column to an existing table.
            QStringList columns{QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")};
            for (const auto& c : kExcelPrefsColumns)
                columns << QString::fromLatin1(c[0]) + QLatin1Char(' ') + QString::fromLatin1(c[1]);
            ok = RunStatement(db, QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                                      columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
                              {}, &err);
        }
        // A table holding only the key and VarNmInsCell gets 16 of the 17 listed columns here. A
        // table created just above gets none, since exists still tells how things stood at the
        // start.
        for (const auto& c : kExcelPrefsColumns) {
            const QString column = QString::fromLatin1(c[0]);
            // Names are compared without case because SQLite treats StartRow and startrow as the
            // same column and would refuse to add it again.
            if (!ok || !exists || present.contains(column, Qt::CaseInsensitive))
                continue;
            // Rows already stored take the column's default. SQLite refuses to add a NOT NULL
            // column without a non-null default, so a new entry with NOT NULL in
            // kExcelPrefsColumns needs one.
            ok = RunStatement(db, QStringLiteral("ALTER TABLE ") + QuoteIdent(table) + QStringLiteral(" ADD COLUMN ") +
                                      QuoteIdent(column) + QLatin1Char(' ') + QString::fromLatin1(c[1]),
                              {}, &err);
        }
        // The index is made only when missing: on a server only the table's owner may run the
        // statement, even when it would change nothing.
        if (ok && !IndexExists(db, QString::fromLatin1(kExcelPrefsIndexName)))
            ok = RunStatement(db, QString::fromLatin1(kExcelPrefsIndex), {}, &err);
        // Also reached when nothing had to be added; the transaction is then committed empty and
        // the result is true.
        if (ok)
            ok = tx.Commit(&err);
    }
    // Said once the transaction has ended.
    if (!ok)
        ShowProblem(table, err);
    return ok;
}
// Applies the same tests as CompleteQX_RB_Excel_Prefs_tbl, so a change to one of the two belongs
// in the other as well.
QStringList MissingOfQX_RB_Excel_Prefs_tbl(const QSqlDatabase& db, DbError* err)
{
    const QString table = QStringLiteral("QX_RB_Excel_Prefs_tbl");
    // A missing table is reported alone, since creating it brings the columns and the index too.
    if (SchemaObjectType(db, table) != QLatin1String("table"))
        return {QStringLiteral("table '%1'").arg(table)};
    QStringList present;
    // An empty list here looks just like that of a whole table; a caller that needs the difference
    // must pass err and look at it.
    if (!ColumnNames(db, table, present, err))
        return {};
    QStringList missing;
    // The key column is not in the list and so is not checked. A table with only the key and
    // VarNmInsCell and no index gives 17 entries: 16 columns and the index.
    for (const auto& c : kExcelPrefsColumns) {
        const QString column = QString::fromLatin1(c[0]);
        if (!present.contains(column, Qt::CaseInsensitive))
            missing << QStringLiteral("column '%1.%2'").arg(table, column);
    }
    if (!IndexExists(db, QString::fromLatin1(kExcelPrefsIndexName)))
        missing << QStringLiteral("index '%1'").arg(QString::fromLatin1(kExcelPrefsIndexName));
    return missing;
}

// Has no key and its index is not unique, so the table itself accepts several rows for one
// Part_Code.
bool AddQX_MG_Inventory(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_MG_Inventory")); }
// The rows hang on Parttypes by a cascading foreign key. SQLite applies the cascade only on a
// connection where foreign keys are switched on.
bool AddQX_Parttypes_Units(const QSqlDatabase& db) { return CreateUpkeepTable(db, QStringLiteral("QX_Parttypes_Units")); }
bool AddQX_Parttypes_AttrPlaces(const QSqlDatabase& db)
{
    return CreateUpkeepTable(db, QStringLiteral("QX_Parttypes_AttrPlaces"));
}
// Its unique index on a NOT NULL column allows one row for each part type; a second insert of the
// same ID_Parttype is refused.
bool AddQX_Parttypes_BackEndOnly(const QSqlDatabase& db)
{
    return CreateUpkeepTable(db, QStringLiteral("QX_Parttypes_BackEndOnly"));
}

bool AddQX_DataOfLoadedExcelfiles(const QSqlDatabase& db)
{
    return CreateUpkeepTable(db, QStringLiteral("QX_DataOfLoadedExcelfiles"));
}

// Uses neither CreateUpkeepTable nor its check, so calling it when the table exists ends in the
// error box.
bool AddtblAttrListSQ(const QSqlDatabase& db)
{
    DbError err;
    // The index statement runs only if the table statement succeeded, so err describes whichever
    // of the two failed first.
    if (RunStatement(db, QString::fromLatin1(kCreateTblAttrList), {}, &err)
        && RunStatement(db, QString::fromLatin1(kCreateTblAttrListIndex), {}, &err))
        return true;
    MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QStringLiteral(", ") + err.description +
           QStringLiteral(" in Function 'AddtblAttrListSQ'."));
    return false;
}

} // namespace korvane
