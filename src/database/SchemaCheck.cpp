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
    MsgBox(QStringLiteral("Tried to add table '") + table + QStringLiteral("' to the back end database '") + path +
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

// The indexes the part browser's search needs; a back end made before they were in the schema
// script gets them from the upkeep, which runs whenever one of them is missing.
const char* const kSearchIndexes[][3] = {
    {"Parttypes_QX_LogicFamily", "Parttypes", "QX_LogicFamily"},
    {"Parttypes_QX_Abs_value", "Parttypes", "QX_Abs_value"},
};

bool HasSearchIndexes(const QSqlDatabase& db)
{
    for (const auto& index : kSearchIndexes) {
        if (!IndexExists(db, QString::fromLatin1(index[0])))
            return false;
    }
    return true;
}

bool AddSearchIndexes(const QSqlDatabase& db)
{
    for (const auto& index : kSearchIndexes)
        if (!RunStatement(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                  .arg(QuoteIdent(QString::fromLatin1(index[0])), QuoteIdent(QString::fromLatin1(index[1])),
                                       QuoteIdent(QString::fromLatin1(index[2])))))
            return false;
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

// A missing lookup index only slows its command: a failure is logged and the upkeep goes on.
void AddLookupIndexes(const QSqlDatabase& db)
{
    QStringList statements;
    for (const char* sql : kLookupIndexes)
        statements << QString::fromLatin1(sql);
    const QString create = QStringLiteral("CREATE INDEX ");
    for (const char* table : kLookupIndexedUpkeepTables)
        for (const QString& sql : UpkeepTableStatements(QString::fromLatin1(table)))
            if (sql.startsWith(create))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + sql.mid(create.size());
    for (const QString& sql : statements) {
        DbError err;
        if (!RunStatement(db, sql, {}, &err))
            DebugLine(QStringLiteral("adding a lookup index failed: ") + sql + QStringLiteral(": ") + err.description);
    }
}

// The upkeep steps; false at a stopping step (its message shown).
bool RunUpkeepSteps(const QSqlDatabase& db, const QString& path)
{
    const auto text = [](const char* s) { return QString::fromLatin1(s); };

    // The search indexes of the part browser (a failure only slows the search: go on).
    if (!AddSearchIndexes(db))
        DebugLine(text("adding the part browser's search indexes failed"));

    // 1: attribute values hold long texts.
    AlterColumnToMemo(db, text("QX_Attributes"), text("AttributeValue"));

    // 2 to 8: newer tables.
    if (!EnsureTable(db, path, text("tblLinkedData"), AddtblLinkedData))
        return false;
    if (!TableExistsInDaoDB(db, text("tblAttrList")) && !AddtblAttrListSQ(db))
        ShowProblem(text("tblAttrList"), path); // the attribute list can wait: go on
    if (!EnsureTable(db, path, text("tblBrowserPrefs"), AddtblBrowserPrefs))
        return false;
    if (!EnsureTable(db, path, text("tblGroups"), AddtblGroups))
        return false;
    if (!EnsureTable(db, path, text("tblPartQtys"), AddtblPartQtys))
        return false;
    if (!EnsureTable(db, path, text("tblProjQtys"), AddtblProjQtys))
        return false;
    if (!EnsureTable(db, path, text("tblProjVarQtys"), AddtblProjVarQtys))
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

    // 12: the usage log.
    if (!EnsureTable(db, path, text("tblLogs"), AddtblLogs, text("tblLog")))
        return false;

    // The time stamps of the loaded libraries, which the library change detection compares.
    if (!EnsureTable(db, path, text("QX_Libraries"), AddQX_Libraries))
        return false;
    // The part editor's inventory.
    if (!EnsureTable(db, path, text("QX_MG_Inventory"), AddQX_MG_Inventory))
        return false;
    // How each part type stood in its PADS file (9.7.64).
    if (!EnsureTable(db, path, text("QX_Parttypes_Units"), AddQX_Parttypes_Units) ||
        !EnsureTable(db, path, text("QX_Parttypes_AttrPlaces"), AddQX_Parttypes_AttrPlaces))
        return false;
    // The workbooks stored as linked-data tables.
    if (!EnsureTable(db, path, text("QX_DataOfLoadedExcelfiles"), AddQX_DataOfLoadedExcelfiles))
        return false;

    // The report definitions and their Excel templates, which the first back ends lacked but for
    // the stub of the templates' table.
    if (!EnsureTable(db, path, text("QX_ReportNames"), AddQX_ReportNames) ||
        !EnsureTable(db, path, text("QX_ReportData"), AddQX_ReportData) ||
        !EnsureTable(db, path, text("QX_ReportFields"), AddQX_ReportFields) ||
        !EnsureTable(db, path, text("QX_RB_Excel_Prefs_Fields"), AddQX_RB_Excel_Prefs_Fields))
        return false;
    if (!CompleteQX_RB_Excel_Prefs_tbl(db)) {
        ShowProblem(text("QX_RB_Excel_Prefs_tbl"), path);
        return false;
    }

    // The code page the back end's text was decoded with (9.7.63): Windows-1252 for the text
    // stored so far.
    DbError codePageErr;
    if (!RecordTextCodePageStep(db, &codePageErr)) {
        ShowProblem(text("QX_Preferences"), path);
        return false;
    }

    // 13 to 23: newer columns, each stopping the check when it cannot be added.
    struct ColumnStep {
        const char* table;
        const char* column;
        const char* type;
        int size;
        const char* message;
    };
    static const ColumnStep kColumns[] = {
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
    for (const char* column : {"DesignPath", "DesignFilePath", "DesignFileName"}) {
        if (!AlterColumnSize(db, QStringLiteral("QX_MG_design_table"), QString::fromLatin1(column), 255))
            MsgBox(QStringLiteral("Failed to modify Design table field '") + QString::fromLatin1(column) +
                   QStringLiteral("'."));
    }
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
    if (!IsServerAddress(path) && !FileExists(path))
        return false;
    const QString noConnection =
        QStringLiteral("Could not establish adodb connection to database '") + path + QStringLiteral("'.");
    DbError err;
    {
        // First decide what the file is, reading only: a file that is refused is left byte for
        // byte as it was.
        CheckConnection look(path, true, &err);
        if (!look.IsOpen()) {
            MsgBox(noConnection);
            return false;
        }
        if (!IsBackEndOfThisSystem(look.Db()))
            return false;
        if (!upkeep) {
            bool found = false;
            const QVariant mark = QueryScalar(look.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :s ORDER BY ID LIMIT 1"),
                                              {{QStringLiteral(":s"), kAppVerChkSetting}}, &found, &err);
            if (err.IsSet()) {
                ShowRunTimeError(err);
                return false;
            }
            // A Null mark reads as no mark: the upkeep runs.
            if (found && !mark.isNull() && IsCurrentAppVersion(mark.toString()) && HasSearchIndexes(look.Db()))
                return true;
            upkeep = true;
        }
    }

    CheckConnection conn(path, false, &err);
    if (!conn.IsOpen()) {
        MsgBox(noConnection);
        return false;
    }
    const QSqlDatabase& db = conn.Db();
    daoOpened = true;

    // The whole upkeep is one transaction: the file is brought up to date, or a stopping step
    // leaves it as it was. Its boxes wait until the transaction has ended.
    HeldBoxes boxes;
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        boxes.Release();
        ShowRunTimeError(tx.Error());
        return false;
    }
    if (!RunUpkeepSteps(db, path)) {
        tx.Rollback();
        return false;
    }
    WidenDesignColumns(db);
    if (!WriteVersionMark(db, &err) || !EnsureDefaultGroup(db, &err)) {
        tx.Rollback();
        boxes.Release();
        ShowRunTimeError(err);
        return false;
    }
    FillVariantDesIDs(db);
    if (!tx.Commit(&err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return false;
    }
    // Accepted: from now on the file is shared in WAL mode (a file another program keeps in a
    // rollback journal is switched only here).
    if (!SwitchToWal(db, &err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return false;
    }
    return true;
}

} // namespace korvane
