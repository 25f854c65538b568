#include "database/SchemaUpkeep.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/ColumnChanges.h"
#include "database/SchemaPrimitives.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/TableRebuild.h"
#include "database/UpkeepTables.h"

#include <QRegularExpression>

namespace korvane {

namespace {

QString Text(const char* s)
{
    return QString::fromLatin1(s);
}

void DebugLine(const QString& text)
{
    const RunState& run = CurrentRun();
    if (run.blnDebug)
        AppendToLog(text, run.strDebugLogPath);
}

void ShowFailed(const QString& text)
{
    MsgBox(text, MsgButtons::OK, QStringLiteral("Failed..."));
}

bool IsTable(const QSqlDatabase& db, const QString& table)
{
    return SchemaObjectType(db, table) == QLatin1String("table");
}

QString ColumnPart(const QString& table, const QString& column)
{
    return QStringLiteral("column '%1.%2'").arg(table, column);
}

QString TypePart(const QString& table, const QString& column, const QString& type)
{
    return QStringLiteral("the type of '%1.%2' (%3)").arg(table, column, type);
}

QString IndexPart(const QString& index)
{
    return QStringLiteral("index '%1'").arg(index);
}

// A table the upkeep adds when it is missing. `problemName` names it in the Problem box where that
// differs; a table that is not `needed` is told and the upkeep goes on without it.
struct TableStep {
    const char* table;
    bool (*create)(const QSqlDatabase&);
    const char* problemName = nullptr;
    bool needed = true;
};

// Newer tables.
const TableStep kNewerTables[] = {
    {"tblLinkedData", AddtblLinkedData},
    {"tblAttrList", AddtblAttrListSQ, nullptr, false}, // the attribute list can wait
    {"tblBrowserPrefs", AddtblBrowserPrefs},
    {"tblGroups", AddtblGroups},
    {"tblPartQtys", AddtblPartQtys},
    {"tblProjQtys", AddtblProjQtys},
    {"tblProjVarQtys", AddtblProjVarQtys},
};

// The usage log; the time stamps of the loaded libraries, which the library change detection
// compares; the part editor's inventory; how each part type stood in its PADS file (9.7.64); the part types a
// write-back left in the back end only (9.7.65); the
// workbooks stored as linked-data tables; the report definitions and their Excel templates, which
// the first back ends lacked but for the stub of the templates' table.
const TableStep kLaterTables[] = {
    {"tblLogs", AddtblLogs, "tblLog"},
    {"QX_Libraries", AddQX_Libraries},
    {"QX_MG_Inventory", AddQX_MG_Inventory},
    {"QX_Parttypes_Units", AddQX_Parttypes_Units},
    {"QX_Parttypes_AttrPlaces", AddQX_Parttypes_AttrPlaces},
    {"QX_Parttypes_BackEndOnly", AddQX_Parttypes_BackEndOnly},
    {"QX_DataOfLoadedExcelfiles", AddQX_DataOfLoadedExcelfiles},
    {"QX_ReportNames", AddQX_ReportNames},
    {"QX_ReportData", AddQX_ReportData},
    {"QX_ReportFields", AddQX_ReportFields},
    {"QX_RB_Excel_Prefs_Fields", AddQX_RB_Excel_Prefs_Fields},
};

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
// Indexes a search index above serves in full (its leading columns): dropped, so that a load writes
// no more index entries per row than before.
const char* const kServedIndexes[] = {"QX_Attributes_ID_Parttype"};

QStringList MissingSearchIndexes(const QSqlDatabase& db)
{
    QStringList missing;
    for (const auto& index : kSearchIndexes) {
        if (!IndexExists(db, Text(index[0])))
            missing << IndexPart(Text(index[0]));
    }
    for (const char* served : kServedIndexes) {
        if (IndexExists(db, Text(served)))
            missing << QStringLiteral("the removal of index '%1'").arg(Text(served));
    }
    return missing;
}

// Only the missing ones are made, and only indexes that are there are dropped: on a server only the
// table's owner may run CREATE INDEX or DROP INDEX, even for an index that is there.
bool AddSearchIndexes(const QSqlDatabase& db)
{
    for (const auto& index : kSearchIndexes) {
        const QString name = Text(index[0]);
        if (IndexExists(db, name))
            continue;
        QStringList columns;
        for (const QString& column : Text(index[2]).split(QStringLiteral(", ")))
            columns << QuoteIdent(column);
        if (!RunStatement(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                  .arg(QuoteIdent(name), QuoteIdent(Text(index[1])), columns.join(QStringLiteral(", ")))))
            return false;
    }
    for (const char* served : kServedIndexes) {
        const QString name = Text(served);
        if (IndexExists(db, name) && !RunStatement(db, QStringLiteral("DROP INDEX ") + QuoteIdent(name)))
            return false;
    }
    return true;
}

// The indexes of the lookups run once per row (a gate decal, a crosslink, a version's log, a
// library's decals), whole as the schema script writes them, and those of the upkeep tables (a
// variant's volume, an attribute's side table).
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

QList<IndexStatement> LookupIndexStatements()
{
    QStringList statements;
    for (const char* sql : kLookupIndexes)
        statements << Text(sql);
    const QString create = QStringLiteral("CREATE INDEX ");
    for (const char* table : kLookupIndexedUpkeepTables)
        for (const QString& sql : UpkeepTableStatements(Text(table)))
            if (sql.startsWith(create))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + sql.mid(create.size());
    QList<IndexStatement> out;
    for (const QString& sql : statements) {
        const IndexStatement index = ReadIndexStatement(sql);
        if (!index.name.isEmpty())
            out << index;
    }
    return out;
}

// Newer columns, each stopping the upkeep when it cannot be added.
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

// --- the steps -------------------------------------------------------------------------------

UpkeepStep TableStepOf(const TableStep& t)
{
    const QString table = Text(t.table);
    const QString problemName = t.problemName ? Text(t.problemName) : table;
    UpkeepStep step;
    step.name = QStringLiteral("table '%1'").arg(table);
    step.tables = {table};
    step.missing = [table](const QSqlDatabase& db) {
        return IsTable(db, table) ? QStringList() : QStringList{QStringLiteral("table '%1'").arg(table)};
    };
    step.apply = [create = t.create, problemName](const QSqlDatabase& db, const QString& path) {
        if (create(db))
            return true;
        ShowUpkeepProblem(problemName, path);
        return false;
    };
    step.stops = t.needed;
    return step;
}

// A column added to a table that is there; a missing table is another step's.
std::function<QStringList(const QSqlDatabase&)> ColumnOfTableThatIsThere(const QString& table, const QString& column)
{
    return [table, column](const QSqlDatabase& db) {
        return IsTable(db, table) && !FieldExistsOnConn(db, table, column) ? QStringList{ColumnPart(table, column)}
                                                                           : QStringList();
    };
}

// A column added whether or not its table is there (the step then fails).
std::function<QStringList(const QSqlDatabase&)> ColumnOf(const QString& table, const QString& column)
{
    return [table, column](const QSqlDatabase& db) {
        return FieldExistsOnConn(db, table, column) ? QStringList() : QStringList{ColumnPart(table, column)};
    };
}

std::function<QStringList(const QSqlDatabase&)> TypeOf(const QString& table, const QString& column, const QString& type,
                                                       bool onlyWhenThere)
{
    return [=](const QSqlDatabase& db) {
        if (onlyWhenThere && !IsTable(db, table))
            return QStringList();
        return ColumnTypeIs(db, table, column, type) ? QStringList() : QStringList{TypePart(table, column, type)};
    };
}

QList<UpkeepStep> MakeSteps()
{
    QList<UpkeepStep> steps;

    // The search indexes of the part browser (a failure only slows the search: go on).
    UpkeepStep search;
    search.name = QStringLiteral("search indexes");
    for (const auto& index : kSearchIndexes)
        if (!search.tables.contains(Text(index[1])))
            search.tables << Text(index[1]);
    search.missing = MissingSearchIndexes;
    search.apply = [](const QSqlDatabase& db, const QString&) {
        if (AddSearchIndexes(db))
            return true;
        DebugLine(QStringLiteral("adding the part browser's search indexes failed"));
        return false;
    };
    search.stops = false;
    steps << search;

    // Attribute values hold long texts; a failure shows its own box and the upkeep goes on.
    UpkeepStep memo;
    memo.name = TypePart(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeValue"), QStringLiteral("TEXT"));
    memo.tables = {QStringLiteral("QX_Attributes")};
    memo.missing = TypeOf(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeValue"), QStringLiteral("TEXT"), false);
    memo.apply = [](const QSqlDatabase& db, const QString&) {
        return AlterColumnToMemo(db, QStringLiteral("QX_Attributes"), QStringLiteral("AttributeValue"));
    };
    memo.stops = false;
    steps << memo;

    for (const TableStep& t : kNewerTables)
        steps << TableStepOf(t);

    // Users and their group.
    const QString users = QStringLiteral("tblUsers");
    steps << TableStepOf({"tblUsers", AddtblUsers});
    UpkeepStep userGroup;
    userGroup.name = ColumnPart(users, QStringLiteral("GroupID"));
    userGroup.tables = {users};
    userGroup.missing = ColumnOfTableThatIsThere(users, QStringLiteral("GroupID"));
    userGroup.apply = [users](const QSqlDatabase& db, const QString&) {
        if (AddFieldAdo(db, users, QStringLiteral("GroupID"), QStringLiteral("LONG")))
            return true;
        MsgBox(QStringLiteral("addin the field 'GroupID' to table 'tblUsers' failed."));
        return false;
    };
    userGroup.stops = false;
    steps << userGroup;

    // Menu rights.
    const QString menus = QStringLiteral("tblMenuGroups");
    UpkeepStep menuTable = TableStepOf({"tblMenuGroups", AddtblMenuGroups});
    menuTable.logBefore = {QStringLiteral("about to check and add 'tblMenuGroups'")};
    steps << menuTable;
    UpkeepStep enabled;
    enabled.name = ColumnPart(menus, QStringLiteral("Enabled"));
    enabled.tables = {menus};
    enabled.missing = ColumnOfTableThatIsThere(menus, QStringLiteral("Enabled"));
    enabled.apply = [menus](const QSqlDatabase& db, const QString&) {
        if (AddFieldAdo(db, menus, QStringLiteral("Enabled"), QStringLiteral("dbBoolean")))
            return true;
        MsgBox(QStringLiteral("Failed to add field 'Enabled' to backend database."));
        return false;
    };
    steps << enabled;
    UpkeepStep menuGroup;
    menuGroup.name = TypePart(menus, QStringLiteral("GroupID"), QStringLiteral("INTEGER"));
    menuGroup.tables = {menus};
    menuGroup.missing = TypeOf(menus, QStringLiteral("GroupID"), QStringLiteral("INTEGER"), true);
    menuGroup.apply = [menus](const QSqlDatabase& db, const QString&) {
        if (ChangeTypeToLongAdo(db, menus, QStringLiteral("GroupID")))
            return true;
        MsgBox(QStringLiteral("Modifying table 'tblMenuGroups' (ChangeTypeToLong) in backend database failed. "));
        return false;
    };
    menuGroup.stops = false;
    steps << menuGroup;

    // Variant property titles.
    const QString varNames = QStringLiteral("tblVarAttrNms");
    UpkeepStep titles;
    titles.name = ColumnPart(varNames, QStringLiteral("AttrTitleHeader"));
    titles.tables = {varNames};
    titles.missing = ColumnOf(varNames, QStringLiteral("AttrTitleHeader"));
    titles.apply = [varNames](const QSqlDatabase& db, const QString&) {
        if (CheckAndAdd1(db, varNames, QStringLiteral("AttrTitleHeader"), QStringLiteral("dbText"), true, 50))
            return true;
        ShowFailed(QStringLiteral("Checking the  table 'tblVarAttrNms' in backend database failed. You might not have "
                                  "exclusive access. Try again later.\nCould not add 'AttrTitleHeader' field to table "
                                  "'tblVarAttrNms'."));
        return false;
    };
    titles.logBefore = {QStringLiteral("about to check and add 'tblVarAttrNms', 'AttrTitleHeader'")};
    titles.logAfter = {QStringLiteral("about to modify 'tblMenuGroups'"),
                       QStringLiteral("about to check and add 'tblVarAttrNms', 'AttrTitleHeader'")};
    steps << titles;

    for (const TableStep& t : kLaterTables)
        steps << TableStepOf(t);

    // The report templates' table, which the first back ends held with two columns.
    UpkeepStep excelPrefs;
    excelPrefs.name = QStringLiteral("table 'QX_RB_Excel_Prefs_tbl' completed");
    excelPrefs.tables = {QStringLiteral("QX_RB_Excel_Prefs_tbl")};
    excelPrefs.missing = [](const QSqlDatabase& db) { return MissingOfQX_RB_Excel_Prefs_tbl(db); };
    excelPrefs.apply = [](const QSqlDatabase& db, const QString& path) {
        if (CompleteQX_RB_Excel_Prefs_tbl(db))
            return true;
        ShowUpkeepProblem(QStringLiteral("QX_RB_Excel_Prefs_tbl"), path);
        return false;
    };
    steps << excelPrefs;

    for (const ColumnStep& c : kColumns) {
        UpkeepStep column;
        const QString table = Text(c.table);
        column.name = ColumnPart(table, Text(c.column));
        column.tables = {table};
        column.missing = ColumnOf(table, Text(c.column));
        column.apply = [c](const QSqlDatabase& db, const QString&) {
            if (CheckAndAdd1(db, Text(c.table), Text(c.column), Text(c.type), true, c.size))
                return true;
            ShowFailed(Text(c.message));
            return false;
        };
        steps << column;
    }

    // 9.7.63: the indexes of the per-row lookups, on the tables the back end holds (the others
    // cannot be made). A missing one only slows its command: a failure is logged and the upkeep
    // goes on.
    for (const IndexStatement& index : LookupIndexStatements()) {
        UpkeepStep lookup;
        lookup.name = IndexPart(index.name);
        lookup.tables = {index.table};
        lookup.missing = [index](const QSqlDatabase& db) {
            return IsTable(db, index.table) && !IndexExists(db, index.name) ? QStringList{IndexPart(index.name)}
                                                                            : QStringList();
        };
        lookup.apply = [index](const QSqlDatabase& db, const QString&) {
            DbError err;
            if (RunStatement(db, index.sql, {}, &err))
                return true;
            DebugLine(QStringLiteral("adding a lookup index failed: ") + index.sql + QStringLiteral(": ") + err.description);
            return false;
        };
        lookup.stops = false;
        steps << lookup;
    }

    // The design paths are widened; a failure is told and the upkeep goes on.
    const QString designs = QStringLiteral("QX_MG_design_table");
    for (const char* c : kDesignPathColumns) {
        const QString column = Text(c);
        UpkeepStep widen;
        widen.name = TypePart(designs, column, QStringLiteral("VARCHAR(255)"));
        widen.tables = {designs};
        widen.missing = TypeOf(designs, column, QStringLiteral("VARCHAR(255)"), true);
        widen.apply = [designs, column](const QSqlDatabase& db, const QString&) {
            if (AlterColumnSize(db, designs, column, 255))
                return true;
            MsgBox(QStringLiteral("Failed to modify Design table field '") + column + QStringLiteral("'."));
            return false;
        };
        widen.stops = false;
        steps << widen;
    }
    return steps;
}

} // namespace

void ShowUpkeepProblem(const QString& table, const QString& path)
{
    MsgBox(QStringLiteral("Tried to add table '") + table + QStringLiteral("' to the back end database '") +
               ShownBackendName(path) +
               QStringLiteral("' but failed. Please check that you have exclusive access to the database and retry."),
           MsgButtons::OK, QStringLiteral("Problem in updating the backend database..."));
}

const QList<UpkeepStep>& SchemaUpkeepSteps()
{
    static const QList<UpkeepStep> steps = MakeSteps();
    return steps;
}

QStringList MissingSchemaParts(const QSqlDatabase& db)
{
    QStringList missing;
    for (const UpkeepStep& step : SchemaUpkeepSteps())
        missing << step.missing(db);
    missing.removeDuplicates();
    return missing;
}

QStringList TablesTheUpkeepChanges(const QSqlDatabase& db)
{
    QStringList tables;
    for (const UpkeepStep& step : SchemaUpkeepSteps()) {
        if (step.missing(db).isEmpty())
            continue;
        for (const QString& table : step.tables)
            if (!tables.contains(table, Qt::CaseInsensitive))
                tables << table;
    }
    return tables;
}

bool RunUpkeepSteps(const QSqlDatabase& db, const QString& path)
{
    for (const UpkeepStep& step : SchemaUpkeepSteps()) {
        for (const QString& line : step.logBefore)
            DebugLine(line);
        if (!step.missing(db).isEmpty()) {
            SqlTransaction savepoint(db);
            DbError err = savepoint.Error();
            bool ok = false;
            if (savepoint.IsActive()) {
                // A step that fails has said so itself; a savepoint that cannot be released is said
                // with the engine's error.
                if (step.apply(db, path))
                    ok = savepoint.Commit(&err);
                else
                    savepoint.Rollback();
            }
            if (!ok) {
                // A server forgets what the step made; so must the names this connection knows.
                if (EngineOf(db) == BackendEngine::PostgreSql)
                    ForgetServerCatalogue(db.driver());
                if (err.IsSet())
                    MsgBox(QString::number(err.number) + QLatin1Char(' ') + err.description);
                if (step.stops)
                    return false;
            }
        }
        for (const QString& line : step.logAfter)
            DebugLine(line);
    }
    return true;
}

bool HasSearchIndexes(const QSqlDatabase& db)
{
    return MissingSearchIndexes(db).isEmpty();
}

} // namespace korvane
