#include "database/SchemaCheck.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/ColumnChanges.h"
#include "database/HeldBoxes.h"
#include "database/SchemaPrimitives.h"
#include "database/SchemaVersion.h"
#include "database/SqlHelpers.h"
#include "database/TableRebuild.h"
#include "database/UpkeepTables.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

const QString kAppVerChkSetting = QStringLiteral("AppVerChk");

void DebugLine(const QString& text)
{
    const RunState& run = CurrentRun();
    if (run.blnDebug)
        AppendToLog(text, run.strDebugLogPath);
}

void ShowProblem(const QString& table, const QString& path)
{
    MsgBox(QStringLiteral("Tried to add table '") + table + QStringLiteral("' to the back end database '") +
               ShownBackendName(path) +
               QStringLiteral("' but failed. Please check that you have exclusive access to the database and retry."),
           MsgButtons::OK, QStringLiteral("Problem in updating the backend database..."));
}

void ShowFailed(const QString& text)
{
    MsgBox(text, MsgButtons::OK, QStringLiteral("Failed..."));
}

// The tables every back end of this system has held since its first version: its library and
// its settings. A file without them is somebody else's SQLite file.
const char* const kCoreTables[] = {"QX_Preferences", "Parttypes", "QX_Attributes"};

// A connection of one check: opened on the examined file, closed at every ending. One for
// reading decides what the file is without writing anything into it; the upkeep's keeps the
// file's journal mode until the file is accepted.
class CheckConnection {
public:
    CheckConnection(const QString& path, bool forReading, DbError* err)
    {
        m_db = forReading ? OpenBackendFileForReading(path, err) : OpenBackendFileForUpkeep(path, err);
    }
    ~CheckConnection() { CloseDBConn(m_db); }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;
    const QSqlDatabase& Db() const { return m_db; }
    bool IsOpen() const { return m_db.isOpen(); }

private:
    QSqlDatabase m_db;
};

// Creates the table when it is missing; on failure shows the Problem box.
bool EnsureTable(const QSqlDatabase& db, const QString& path, const QString& table,
                 bool (*create)(const QSqlDatabase&), const QString& problemName = QString())
{
    if (TableExistsInDaoDB(db, table) || create(db))
        return true;
    ShowProblem(problemName.isEmpty() ? table : problemName, path);
    return false;
}

// A table the upkeep adds when it is missing. `problemName` names it in the Problem box where
// that differs; a table that is not `needed` is told and the upkeep goes on without it.
struct TableStep {
    const char* table;
    bool (*create)(const QSqlDatabase&);
    const char* problemName = nullptr;
    bool needed = true;
};

// 2 to 8: newer tables.
const TableStep kNewerTables[] = {
    {"tblLinkedData", AddtblLinkedData},
    {"tblAttrList", AddtblAttrListSQ, nullptr, false}, // the attribute list can wait
    {"tblBrowserPrefs", AddtblBrowserPrefs},
    {"tblGroups", AddtblGroups},
    {"tblPartQtys", AddtblPartQtys},
    {"tblProjQtys", AddtblProjQtys},
    {"tblProjVarQtys", AddtblProjVarQtys},
};

// 12 on: the usage log; the time stamps of the loaded libraries, which the library change
// detection compares; the part editor's inventory; how each part type stood in its PADS file
// (9.7.64); the workbooks stored as linked-data tables; the report definitions and their Excel
// templates, which the first back ends lacked but for the stub of the templates' table.
const TableStep kLaterTables[] = {
    {"tblLogs", AddtblLogs, "tblLog"},
    {"QX_Libraries", AddQX_Libraries},
    {"QX_MG_Inventory", AddQX_MG_Inventory},
    {"QX_Parttypes_Units", AddQX_Parttypes_Units},
    {"QX_Parttypes_AttrPlaces", AddQX_Parttypes_AttrPlaces},
    {"QX_DataOfLoadedExcelfiles", AddQX_DataOfLoadedExcelfiles},
    {"QX_ReportNames", AddQX_ReportNames},
    {"QX_ReportData", AddQX_ReportData},
    {"QX_ReportFields", AddQX_ReportFields},
    {"QX_RB_Excel_Prefs_Fields", AddQX_RB_Excel_Prefs_Fields},
};

// The steps' tables in order; false at a needed one that could not be made (its box shown).
template <qsizetype N>
bool EnsureTables(const QSqlDatabase& db, const QString& path, const TableStep (&steps)[N])
{
    for (const TableStep& step : steps) {
        const QString table = QString::fromLatin1(step.table);
        if (EnsureTable(db, path, table, step.create,
                        step.problemName ? QString::fromLatin1(step.problemName) : QString()))
            continue;
        if (step.needed)
            return false;
    }
    return true;
}

const char* const kDesignPathColumns[] = {"DesignPath", "DesignFilePath", "DesignFileName"};

// The indexes the part browser's search needs (name, table, columns separated by ", "); a back end
// made before they were in the schema script gets them from the upkeep, which runs whenever one of
// them is missing. The attribute columns of the search read a part type's last row of a name
// through the third.
const char* const kSearchIndexes[][3] = {
    {"Parttypes_QX_LogicFamily", "Parttypes", "QX_LogicFamily"},
    {"Parttypes_QX_Abs_value", "Parttypes", "QX_Abs_value"},
    {"QX_Attributes_ID_Parttype_AttributeName", "QX_Attributes", "ID_Parttype, AttributeName"},
};
// Indexes a search index above serves in full (its leading columns): dropped once that one is
// there, so that a load writes no more index entries per row than before.
const char* const kServedIndexes[][2] = {
    {"QX_Attributes_ID_Parttype", "QX_Attributes_ID_Parttype_AttributeName"},
};

bool HasSearchIndexes(const QSqlDatabase& db)
{
    for (const auto& index : kSearchIndexes) {
        if (!IndexExists(db, QString::fromLatin1(index[0])))
            return false;
    }
    return true;
}

// Only the missing ones are made, and only indexes that are there are dropped: on a server only the
// table's owner may run CREATE INDEX or DROP INDEX, even for an index that is there, and a failed
// statement would end the upkeep's transaction.
bool AddSearchIndexes(const QSqlDatabase& db)
{
    for (const auto& index : kSearchIndexes) {
        const QString name = QString::fromLatin1(index[0]);
        if (IndexExists(db, name))
            continue;
        QStringList columns;
        for (const QString& column : QString::fromLatin1(index[2]).split(QStringLiteral(", ")))
            columns << QuoteIdent(column);
        if (!RunStatement(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                  .arg(QuoteIdent(name), QuoteIdent(QString::fromLatin1(index[1])),
                                       columns.join(QStringLiteral(", ")))))
            return false;
    }
    for (const auto& served : kServedIndexes) {
        const QString name = QString::fromLatin1(served[0]);
        if (IndexExists(db, QString::fromLatin1(served[1])) && IndexExists(db, name)
            && !RunStatement(db, QStringLiteral("DROP INDEX ") + QuoteIdent(name)))
            return false;
    }
    return true;
}

// The indexes of the lookups run once per row (a gate decal, a crosslink, a version's log, a
// library's decals), whole as the schema script writes them; the upkeep adds those a back end
// lacks once its tables and columns are there, with those of the upkeep tables it already holds
// (a variant's volume, an attribute's side table).
const char* const kLookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS QX_Parttypes_Gates_GateLine ON QX_Parttypes_Gates (GateLine)",
    "CREATE INDEX IF NOT EXISTS tblIdxes_idnmID ON tblIdxes (idnmID, exIDstr)",
    "CREATE INDEX IF NOT EXISTS QX_MG_Project_log_table_ProjectID ON QX_MG_Project_log_table (ProjectID)",
    "CREATE INDEX IF NOT EXISTS \"Decals_QX_LIBRARY NAME\" ON Decals (\"QX_LIBRARY NAME\")",
};
const char* const kLookupIndexedUpkeepTables[] = {"tblProjVarQtys", "tblAttrList"};

// One index statement of the upkeep: its index, its table and its text.
struct IndexStatement {
    QString name;
    QString table;
    QString sql;
};

// The name and table of "CREATE INDEX [IF NOT EXISTS] <name> ON <table> (...)", either possibly
// double-quoted.
IndexStatement ReadIndexStatement(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^CREATE INDEX (?:IF NOT EXISTS )?(\"[^\"]+\"|\\S+) ON (\"[^\"]+\"|\\S+) "));
    const QRegularExpressionMatch m = re.match(sql);
    const auto bare = [](QString name) {
        if (name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        return name;
    };
    return {bare(m.captured(1)), bare(m.captured(2)), sql};
}

// The lookup indexes whose table the back end holds (the others cannot be made).
QList<IndexStatement> LookupIndexStatements(const QSqlDatabase& db)
{
    QStringList statements;
    for (const char* sql : kLookupIndexes)
        statements << QString::fromLatin1(sql);
    const QString create = QStringLiteral("CREATE INDEX ");
    for (const char* table : kLookupIndexedUpkeepTables)
        for (const QString& sql : UpkeepTableStatements(QString::fromLatin1(table)))
            if (sql.startsWith(create))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + sql.mid(create.size());
    QList<IndexStatement> out;
    for (const QString& sql : statements) {
        const IndexStatement index = ReadIndexStatement(sql);
        if (!index.name.isEmpty() && SchemaObjectType(db, index.table) == QLatin1String("table"))
            out << index;
    }
    return out;
}

// A missing lookup index only slows its command: a failure is logged and the upkeep goes on.
// Only the missing ones are made, on tables the back end holds: a failing statement would end
// the upkeep's transaction on a server.
void AddLookupIndexes(const QSqlDatabase& db)
{
    for (const IndexStatement& index : LookupIndexStatements(db)) {
        if (IndexExists(db, index.name))
            continue;
        DbError err;
        if (!RunStatement(db, index.sql, {}, &err))
            DebugLine(QStringLiteral("adding a lookup index failed: ") + index.sql + QStringLiteral(": ") + err.description);
    }
}

// 13 to 23: newer columns, each stopping the check when it cannot be added.
struct ColumnStep {
    const char* table;
    const char* column;
    const char* type;
    int size;
    const char* message;
};
const ColumnStep kColumns[] = {
    {"QX_MG_AV_tbl", "DesID", "dbLong", 0,
     "Checking the table 'QX_MG_AV_tbl' in the backend database failed. You might not have exclusive access. "
     "Try again later.\nReports might not work properly"},
    {"QX_RB_Excel_Prefs_tbl", "VarNmInsCell", "dbText", 20,
     "Checking the table 'QX_RB_Excel_Prefs_tbl' in the backend database failed. You might not have exclusive "
     "access. Try again later.\nReports might not work properly"},
    {"QX_Preferences", "SetV", "dbText", 50,
     "Checking the table 'QX_Preferences' in backend database failed. You might not have exclusive access. "
     "Try again later.\nReports might not work properly"},
    {"QX_Preferences", "ValBln", "dbBoolean", 0,
     "Checking the table 'QX_Preferences' in backend database failed. You might not have exclusive access. "
     "Try again later.\nReports might not work properly"},
    {"QX_Preferences", "ValInt", "dbInteger", 0,
     "Checking the table 'QX_Preferences'  in backend database failed. You might not have exclusive access. "
     "Try again later.\nReports might not work properly"},
    {"tblLfamsForAttrs", "DxName", "dbText", 50,
     "Failed to check the table 'tblLfamsForAttrs' in backend database. You might not have exclusive access. "
     "Try again later."},
    {"tblVarAttrs", "Attrtype", "dbText", 50,
     "Failed to modiby table 'tblVarAttrs' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblVarAttrNms", "Attrtype", "dbText", 50,
     "Failed to modiby table 'tblVarAttrNms' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblVarAttrs", "LOrder", "dbInteger", 0,
     "Failed to modiby table 'tblVarAttrs' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblVarAttrs", "Attrname", "dbText", 50,
     "Failed to modiby table 'tblVarAttrs' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblIdxes", "TableName", "dbText", 50,
     "Failed to modiby table 'tblIdxes' in backend database. You might not have exclusive access. Try again "
     "later."},
    // The crosslink columns (9.7.62).
    {"tblIdxes", "idnmID", "dbLong", 0,
     "Failed to modiby table 'tblIdxes' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblIdxes", "exIDstr", "dbText", 255,
     "Failed to modiby table 'tblIdxes' in backend database. You might not have exclusive access. Try again "
     "later."},
    {"tblIdxes", "ptypFld", "dbText", 255,
     "Failed to modiby table 'tblIdxes' in backend database. You might not have exclusive access. Try again "
     "later."},
};
// The upkeep steps; false at a stopping step (its message shown).
bool RunUpkeepSteps(const QSqlDatabase& db, const QString& path)
{
    const auto text = [](const char* s) { return QString::fromLatin1(s); };

    // The search indexes of the part browser (a failure only slows the search: go on).
    if (!AddSearchIndexes(db))
        DebugLine(text("adding the part browser's search indexes failed"));

    // 1: attribute values hold long texts.
    AlterColumnToMemo(db, text("QX_Attributes"), text("AttributeValue"));

    if (!EnsureTables(db, path, kNewerTables))
        return false;

    // 9: users and their group.
    if (TableExistsInDaoDB(db, text("tblUsers"))) {
        if (!FieldExistsOnConn(db, text("tblUsers"), text("GroupID")) &&
            !AddFieldAdo(db, text("tblUsers"), text("GroupID"), text("LONG")))
            MsgBox(text("addin the field 'GroupID' to table 'tblUsers' failed."));
    } else if (!AddtblUsers(db)) {
        ShowProblem(text("tblUsers"), path);
        return false;
    }

    // 10: menu rights.
    DebugLine(text("about to check and add 'tblMenuGroups'"));
    if (TableExistsOnConn(db, text("tblMenuGroups"))) {
        if (!AddFieldAdo(db, text("tblMenuGroups"), text("Enabled"), text("dbBoolean"))) {
            MsgBox(text("Failed to add field 'Enabled' to backend database."));
            return false;
        }
        if (!ChangeTypeToLongAdo(db, text("tblMenuGroups"), text("GroupID")))
            MsgBox(text("Modifying table 'tblMenuGroups' (ChangeTypeToLong) in backend database failed. "));
    } else if (!AddtblMenuGroups(db)) {
        ShowProblem(text("tblMenuGroups"), path);
        return false;
    }

    // 11: variant property titles.
    DebugLine(text("about to check and add 'tblVarAttrNms', 'AttrTitleHeader'"));
    if (!CheckAndAdd1(db, text("tblVarAttrNms"), text("AttrTitleHeader"), text("dbText"), true, 50)) {
        ShowFailed(text("Checking the  table 'tblVarAttrNms' in backend database failed. You might not have exclusive "
                        "access. Try again later.\nCould not add 'AttrTitleHeader' field to table 'tblVarAttrNms'."));
        return false;
    }
    DebugLine(text("about to modify 'tblMenuGroups'"));
    DebugLine(text("about to check and add 'tblVarAttrNms', 'AttrTitleHeader'"));

    if (!EnsureTables(db, path, kLaterTables))
        return false;
    if (!CompleteQX_RB_Excel_Prefs_tbl(db)) {
        ShowProblem(text("QX_RB_Excel_Prefs_tbl"), path);
        return false;
    }

    for (const ColumnStep& s : kColumns) {
        if (!CheckAndAdd1(db, text(s.table), text(s.column), text(s.type), true, s.size)) {
            ShowFailed(text(s.message));
            return false;
        }
    }

    // 9.7.63: the indexes of the per-row lookups.
    AddLookupIndexes(db);
    return true;
}

// Widens the design paths; a failure is told and the check goes on.
void WidenDesignColumns(const QSqlDatabase& db)
{
    for (const char* column : kDesignPathColumns) {
        if (!AlterColumnSize(db, QStringLiteral("QX_MG_design_table"), QString::fromLatin1(column), 255))
            MsgBox(QStringLiteral("Failed to modify Design table field '") + QString::fromLatin1(column) +
                   QStringLiteral("'."));
    }
}

// What the upkeep steps would add or change in the back end, read from its catalogue without
// writing anything: each part as the messages name it ("table 'tblLogs'", "column
// 'tblIdxes.ptypFld'", "index '...'", "the type of 'table.column'"). Empty when the schema is
// whole, so that the upkeep runs no statement that changes it.
QStringList MissingSchemaParts(const QSqlDatabase& db)
{
    const auto text = [](const char* s) { return QString::fromLatin1(s); };
    const auto isTable = [&db](const QString& table) { return SchemaObjectType(db, table) == QLatin1String("table"); };
    QStringList missing;
    const auto needColumn = [&](const QString& table, const QString& column) {
        if (!FieldExistsOnConn(db, table, column))
            missing << QStringLiteral("column '%1.%2'").arg(table, column);
    };
    const auto needType = [&](const QString& table, const QString& column, const QString& type) {
        if (!ColumnTypeIs(db, table, column, type))
            missing << QStringLiteral("the type of '%1.%2' (%3)").arg(table, column, type);
    };
    for (const auto& index : kSearchIndexes)
        if (!IndexExists(db, text(index[0])))
            missing << QStringLiteral("index '%1'").arg(text(index[0]));
    needType(text("QX_Attributes"), text("AttributeValue"), text("TEXT"));
    const auto needTable = [&](const char* table) {
        if (!isTable(text(table)))
            missing << QStringLiteral("table '%1'").arg(text(table));
    };
    // In the order of the steps that add them.
    for (const TableStep& step : kNewerTables)
        needTable(step.table);
    needTable("tblUsers");
    needTable("tblMenuGroups");
    for (const TableStep& step : kLaterTables)
        needTable(step.table);
    if (isTable(text("tblUsers")))
        needColumn(text("tblUsers"), text("GroupID"));
    if (isTable(text("tblMenuGroups"))) {
        needColumn(text("tblMenuGroups"), text("Enabled"));
        needType(text("tblMenuGroups"), text("GroupID"), text("INTEGER"));
    }
    needColumn(text("tblVarAttrNms"), text("AttrTitleHeader"));
    missing << MissingOfQX_RB_Excel_Prefs_tbl(db);
    for (const ColumnStep& step : kColumns)
        needColumn(text(step.table), text(step.column));
    for (const IndexStatement& index : LookupIndexStatements(db))
        if (!IndexExists(db, index.name))
            missing << QStringLiteral("index '%1'").arg(index.name);
    if (isTable(text("QX_MG_design_table")))
        for (const char* column : kDesignPathColumns)
            needType(text("QX_MG_design_table"), text(column), text("VARCHAR(255)"));
    missing.removeDuplicates();
    return missing;
}

// Who may change the back end's schema: on a server the role that owns its tables (and members
// of it), given CREATE on its schema; on a file whoever may write the file. `owner` and `login`
// name the roles on a server. False with `err` when the catalogue cannot be read.
bool ReadSchemaRights(const QSqlDatabase& db, bool& allowed, QString& owner, QString& login, DbError* err)
{
    allowed = true;
    if (EngineOf(db) != BackendEngine::PostgreSql)
        return true;
    // Sent as written: the catalogue's own names, no value from outside.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT pg_get_userbyid(c.relowner), current_user, "
            "pg_has_role(c.relowner, 'USAGE') AND has_schema_privilege(current_schema(), 'CREATE') "
            "FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
            "AND lower(c.relname) = 'qx_preferences'"))) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    if (!q.next()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back end holds no table 'QX_Preferences'.")));
        return false;
    }
    owner = q.value(0).toString();
    login = q.value(1).toString();
    allowed = q.value(2).toBool();
    return true;
}

// The one box of a member who may not run a needed upgrade.
void ShowUpgradeNeedsOwner(const QString& path, const QStringList& missing, const QString& owner, const QString& login)
{
    constexpr int kNamed = 10;
    QString parts = QStringList(missing.mid(0, kNamed)).join(QStringLiteral(", "));
    if (missing.size() > kNamed)
        parts += QStringLiteral(" and %1 more").arg(missing.size() - kNamed);
    MsgBox(QStringLiteral("The back end '%1' needs an upgrade to %2 that the role '%3' may not run: it lacks %4.")
                   .arg(BackendName(path), ProgramVersionText(), login, parts) +
               QStringLiteral("\r\n\r\nThe role '%1', which owns its tables, can run it: start Korvane once as '%1' "
                              "on this back end. Nothing has been changed.")
                   .arg(owner),
           MsgButtons::OK, QStringLiteral("Korvane: back-end upgrade"));
}

bool WriteVersionMark(const QSqlDatabase& db, DbError* err)
{
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        *err = tx.Error();
        return false;
    }
    const QVariantMap values{{QStringLiteral(":setting"), kAppVerChkSetting},
                             {QStringLiteral(":value"), ProgramVersion()}};
    bool found = false;
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :setting ORDER BY ID LIMIT 1"),
                                    {{QStringLiteral(":setting"), kAppVerChkSetting}}, &found, err);
    if (err->IsSet())
        return false;
    // A mark that is the program's already is left alone: a check of a current back end writes
    // no row it does not change.
    if (found && QueryScalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE ID = :id"),
                             {{QStringLiteral(":id"), id}}, nullptr, err)
                         .toString() == ProgramVersion())
        return tx.Commit(err);
    if (err->IsSet())
        return false;
    const bool ok = found ? RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = :value WHERE ID = :id"),
                                         {{QStringLiteral(":value"), ProgramVersion()},
                                          {QStringLiteral(":id"), id}},
                                         err)
                          : RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:setting, :value)"),
                                         values, err);
    return ok && tx.Commit(err);
}

bool EnsureDefaultGroup(const QSqlDatabase& db, DbError* err)
{
    const QVariantMap group{{QStringLiteral(":name"), QStringLiteral("Default")}};
    bool found = false;
    QueryScalar(db, QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name"), group, &found, err);
    if (err->IsSet())
        return false;
    if (found)
        return true;
    return RunStatement(db, QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES (:name)"), group, err);
}

void ShowRunTimeError(const DbError& e)
{
    MsgBox(QString::number(e.number) + QLatin1Char(' ') + e.description);
}

} // namespace

bool IsBackEndOfThisSystem(const QSqlDatabase& db)
{
    for (const char* table : kCoreTables) {
        if (SchemaObjectType(db, QString::fromLatin1(table)) != QLatin1String("table"))
            return false;
    }
    return !HasLogicFamiliesQuery(db);
}

bool HasLogicFamiliesQuery(const QSqlDatabase& db)
{
    return !SchemaObjectType(db, QStringLiteral("QX_LogicFamilies")).isEmpty();
}

bool TableExistsOnConn(const QSqlDatabase& db, const QString& table)
{
    // Asked of the catalogue first: on a server a statement on a missing table would end the
    // upkeep's transaction.
    if (SchemaObjectType(db, table).isEmpty())
        return false;
    QStringList columns;
    return ColumnNames(db, table, columns) && !columns.isEmpty();
}

void FillVariantDesIDs(const QSqlDatabase& db)
{
    RunStatement(db, QStringLiteral("UPDATE QX_MG_AV_tbl SET DesID = (SELECT projID FROM QX_MG_AVnames "
                                    "WHERE QX_MG_AVnames.avID = QX_MG_AV_tbl.avnID) "
                                    "WHERE EXISTS (SELECT 1 FROM QX_MG_AVnames WHERE QX_MG_AVnames.avID = QX_MG_AV_tbl.avnID)"));
}

bool checkDB(const QString& path, bool& daoOpened, bool& upkeep, const QString& /*callerTag*/)
{
    return CheckBackEnd(path, daoOpened, upkeep) == SchemaGateVerdict::Accepted;
}

SchemaGateVerdict CheckBackEnd(const QString& path, bool& daoOpened, bool& upkeep)
{
    if (!IsServerAddress(path) && !FileExists(path))
        return SchemaGateVerdict::Refused;
    const QString noConnection =
        QStringLiteral("Could not establish adodb connection to database '") + ShownBackendName(path) + QStringLiteral("'.");
    // A server's own answer says why (the address, never a password); a file's box stays as it was.
    const auto sayNoConnection = [&](const DbError& why) {
        MsgBox(IsServerAddress(path) && why.IsSet() ? noConnection + QStringLiteral("\r\n") + why.description
                                                    : noConnection);
    };
    DbError err;
    QStringList missing;
    {
        // First decide what the file is and what it lacks, reading only: a file that is refused
        // is left byte for byte as it was, and the upkeep runs no statement for what is there.
        CheckConnection look(path, true, &err);
        if (!look.IsOpen()) {
            sayNoConnection(err);
            return IsServerAddress(path) ? SchemaGateVerdict::Unreachable : SchemaGateVerdict::Refused;
        }
        if (!IsBackEndOfThisSystem(look.Db()))
            return SchemaGateVerdict::Refused;
        bool found = false;
        const QVariant mark = QueryScalar(look.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :s ORDER BY ID LIMIT 1"),
                                          {{QStringLiteral(":s"), kAppVerChkSetting}}, &found, &err);
        if (err.IsSet()) {
            ShowRunTimeError(err);
            return SchemaGateVerdict::Refused;
        }
        // A Null mark reads as no mark: the upkeep runs.
        const bool markCurrent = found && !mark.isNull() && IsCurrentAppVersion(mark.toString());
        if (!upkeep && markCurrent && HasSearchIndexes(look.Db()))
            return SchemaGateVerdict::Accepted;
        upkeep = true;
        missing = MissingSchemaParts(look.Db());
        bool allowed = true;
        QString owner;
        QString login;
        // The catalogue must still answer: a lookup that failed would read as a missing part.
        QueryScalar(look.Db(), QStringLiteral("SELECT count(*) FROM QX_Preferences"), {}, nullptr, &err);
        if (err.IsSet() || !ReadSchemaRights(look.Db(), allowed, owner, login, &err)) {
            ShowRunTimeError(err);
            return SchemaGateVerdict::Refused;
        }
        if (!missing.isEmpty() && !allowed) {
            ShowUpgradeNeedsOwner(path, missing, owner, login);
            return SchemaGateVerdict::NeedsOwner;
        }
    }

    CheckConnection conn(path, false, &err);
    if (!conn.IsOpen()) {
        sayNoConnection(err);
        return IsServerAddress(path) ? SchemaGateVerdict::Unreachable : SchemaGateVerdict::Refused;
    }
    const QSqlDatabase& db = conn.Db();
    daoOpened = true;

    // The whole upkeep is one transaction: the file is brought up to date, or a stopping step
    // leaves it as it was. Its boxes wait until the transaction has ended. The steps that change
    // the schema run only when something is missing; the rows (code page, version mark, default
    // group, the variants' projects) are written by any user who may write the back end.
    HeldBoxes boxes;
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("bringing the back end up to date")));
    if (!tx.IsActive()) {
        boxes.Release();
        ShowRunTimeError(tx.Error());
        return SchemaGateVerdict::Refused;
    }
    if (!missing.isEmpty()) {
        if (!RunUpkeepSteps(db, path)) {
            tx.Rollback();
            return SchemaGateVerdict::Refused;
        }
        WidenDesignColumns(db);
    }
    // The code page the back end's text was decoded with (9.7.63): Windows-1252 for the text
    // stored so far.
    DbError codePageErr;
    if (!RecordTextCodePageStep(db, &codePageErr)) {
        ShowProblem(QStringLiteral("QX_Preferences"), path);
        tx.Rollback();
        return SchemaGateVerdict::Refused;
    }
    if (!WriteVersionMark(db, &err) || !EnsureDefaultGroup(db, &err)) {
        tx.Rollback();
        boxes.Release();
        ShowRunTimeError(err);
        return SchemaGateVerdict::Refused;
    }
    FillVariantDesIDs(db);
    if (!tx.Commit(&err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return SchemaGateVerdict::Refused;
    }
    // Accepted: from now on the file is shared in WAL mode (a file another program keeps in a
    // rollback journal is switched only here).
    if (!SwitchToWal(db, &err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return SchemaGateVerdict::Refused;
    }
    return SchemaGateVerdict::Accepted;
}

} // namespace korvane
