/*
 * Works out which columns each databook table needs and brings that table in line with them.
 * Records built from the 'dxdb' preference rows name the families; the families give the resident
 * columns and side attributes, which SourceFieldList joins into one source list.
 * CheckandFixDxTableNN turns that list into column names, then alters the table or creates it. The
 * preferences and part types are read through adoConn(), while the databook is reached only
 * through the connection passed in. The last functions collect a part type's decal names from its
 * gate lines.
 */
#include "dxmigration/DxTableDefs.h"

#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/TableRebuild.h"
#include "dxmigration/DxGateLines.h"
#include "dxmigration/DxMapRows.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeGateWalk.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// Columns of Parttypes that are never offered as attributes; the match is by exact spelling.
const QStringList kFixedColumns{QStringLiteral("QX_PTypeName"),    QStringLiteral("QX_DECAL"),     QStringLiteral("QX_LogicFamily"),
                                QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("QX_Abs_value"), QStringLiteral("QX_TimeStamp"),
                                QStringLiteral("qxObsolete")};
// Heads every resident list, yet is never created as a databook column: both the add loop and the
// CREATE TABLE pass over it.
const QString kIdParttype = QStringLiteral("ID_Parttype");

// The part types of any of the families, by the family condition, with bound placeholders.
QString FamiliesCondition(const QStringList& families, const QString& column, QVariantMap& values)
{
    // Each family gets its own placeholder prefix, because all of them share one value map: two
    // families give "(... :f0 ...) OR (... :f1 ...)". With one shared prefix the second family
    // would overwrite the first one's value.
    QStringList parts;
    for (int i = 0; i < families.size(); ++i)
        parts << QStringLiteral("(") + LogicFamilyCondition(families[i], column, QStringLiteral(":f%1").arg(i), values)
                     + QStringLiteral(")");
    // Without families the condition is the constant 0, so the statement stays valid and matches
    // no row.
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" OR "));
}

bool InListNoCase(const QString& name, const QStringList& list)
{
    return std::any_of(list.cbegin(), list.cend(), [&name](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
}

QString ColumnDefinition(const QString& name, bool numeric)
{
    // NOCASE makes comparisons on the text columns ignore ASCII case by default.
    return QuoteIdent(name) + (numeric ? QStringLiteral(" DOUBLE") : QStringLiteral(" varchar(255) COLLATE NOCASE"));
}

} // namespace

bool IsTabledefinitionsFound(QList<DxTableDefRec>& defs, QStringList& messages, DbError* err)
{
    defs.clear();
    QSqlQuery tables(adoConn());
    if (!RunQuery(tables, QStringLiteral("SELECT DISTINCT Value FROM QX_Preferences WHERE Setting = 'dxdb' AND length(Value) > 0"), {}, err))
        return false;
    while (tables.next())
        defs << DxTableDefRec{tables.value(0).toString(), {}, false, {}};
    bool outcome = false;
    for (DxTableDefRec& def : defs) {
        QSqlQuery rows(adoConn());
        // One row with a non-zero ValBln sets AbsValue for the whole table, whichever family the
        // row belongs to.
        if (!RunQuery(rows, QStringLiteral("SELECT SetV, ValBln FROM QX_Preferences WHERE Setting = 'dxdb' AND Value = :t ORDER BY SetV, ID"),
                      {{QStringLiteral(":t"), def.DxTable}}, err))
            return false;
        outcome = false;
        while (rows.next()) {
            def.LogicFamilies << rows.value(0).toString();
            if (rows.value(1).toLongLong() != 0)
                def.AbsValue = true;
            outcome = true;
        }
        if (!outcome)
            messages << QStringLiteral("No table definitions found. Please check and retry.");
    }
    return outcome;
}

bool IsResident(const QString& family, const QString& column, DbError* err)
{
    QVariantMap values;
    const QString condition = LogicFamilyCondition(family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":f"), values);
    bool found = false;
    // In SQL a Null compared with '---' is neither true nor false, so the row drops out without a
    // separate Null test. An empty text does count as a value.
    QueryScalar(adoConn(),
                QStringLiteral("SELECT QX_ID FROM Parttypes WHERE %1 AND %2 <> '---'").arg(condition, QuoteIdent(column)), values,
                &found, err);
    return found;
}

QStringList CollectMainTblResidentAttributes(const QStringList& families, DbError* err)
{
    // The early returns below hand back this one name, so the result is never an empty list.
    QStringList resident{kIdParttype};
    QStringList columns;
    if (!GetParttypesFieldNames(columns))
        return resident;
    QStringList candidates;
    for (const QString& column : columns)
        if (!kFixedColumns.contains(column))
            candidates << column;
    if (candidates.isEmpty() || families.isEmpty())
        return resident;
    // One statement for every column: which of them any part type of the families holds a value in
    // (IsResident for each column and family).
    QStringList held;
    // A Null value falls to ELSE 0 like '---' does: the values '---', Null and '10k' give 0, 0 and
    // 1, and MAX makes the column resident. When no part type matches, the aggregate still returns
    // one row, whose Nulls read as 0.
    for (const QString& column : candidates)
        held << QStringLiteral("MAX(CASE WHEN %1 <> '---' THEN 1 ELSE 0 END)").arg(QuoteIdent(column));
    QVariantMap values;
    const QString condition = FamiliesCondition(families, QStringLiteral("QX_LogicFamily"), values);
    QSqlQuery row(adoConn());
    if (!RunQuery(row, QStringLiteral("SELECT ") + held.join(QStringLiteral(", ")) + QStringLiteral(" FROM Parttypes WHERE ") + condition,
                  values, err)
        || !row.next())
        return resident;
    // The result columns stand in the order of `candidates`, so one index serves both.
    for (qsizetype c = 0; c < candidates.size(); ++c)
        if (row.value(int(c)).toLongLong() != 0 && !resident.contains(candidates.at(c)))
            resident << candidates.at(c);
    return resident;
}

QStringList CollectSideTblAttributes(const QStringList& families, const QStringList& resident, DbError* err)
{
    QVariantMap values;
    // The condition is used inside the subquery, where Parttypes has the alias p; the column name
    // must carry it.
    const QString condition = FamiliesCondition(families, QStringLiteral("p.QX_LogicFamily"), values);
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows,
                  DistinctAttrNamesSql(adoConn(), QStringLiteral("ID_Parttype IN (SELECT p.QX_ID FROM Parttypes p WHERE %1)")
                                                      .arg(condition)),
                  values, err))
        return {};
    QStringList names;
    while (rows.next()) {
        const QString name = rows.value(0).toString();
        const QString lower = name.toLower();
        // Resident names are dropped ignoring case because SQLite column names ignore case too,
        // and the table could not hold both. PKG_TYPE is left out here since SourceFieldList adds
        // it itself.
        if (name.isEmpty() || InListNoCase(name, resident) || lower.left(7) == QLatin1String("rules__")
            || lower == QLatin1String("pkg_type"))
            continue;
        // Only this exact spelling is renamed here; another letter case passes through and is
        // renamed by MapFieldsToDxNames.
        names << (name == QLatin1String("Geometry__Height") ? QStringLiteral("Height") : name);
    }
    return names;
}

QStringList SourceFieldList(const QStringList& resident, const QStringList& sideAttrs)
{
    return resident + sideAttrs + QStringList{QStringLiteral("Symbol"), QStringLiteral("QX_PTypeName"), QStringLiteral("PKG_TYPE")};
}

bool MapFieldsToDxNames(const QStringList& source, QStringList& names, bool netlistFlow)
{
    // The result has one name per source name, in the same order. Different source names can end
    // up equal, so repeats are removed afterwards. There is no failing path; the result is always
    // true.
    names.clear();
    for (const QString& s : source) {
        if (s.compare(QLatin1String("QX_PTypeName"), Qt::CaseInsensitive) == 0)
            names << QStringLiteral("Part Number");
        else if (s.compare(QLatin1String("Geometry__Height"), Qt::CaseInsensitive) == 0)
            names << QStringLiteral("Height");
        else if (s.compare(QLatin1String("PKG_TYPE"), Qt::CaseInsensitive) == 0)
            names << (netlistFlow ? QStringLiteral("PKG_TYPE") : QStringLiteral("Cell Name"));
        else
            names << s;
    }
    return true;
}

void RemoveRulesAndDupFields(QStringList& names)
{
    QStringList kept;
    for (const QString& n : names)
        if (!n.isEmpty() && !n.startsWith(QLatin1String("Rules__")) && !kept.contains(n))
            kept << n;
    names = kept;
}

// Both moves are swaps, not shifts, so other columns can change place. For example ID_Parttype,
// Value, Height, Symbol, Part Number, Cell Name first becomes Cell Name, Value, Height, Symbol,
// Part Number, ID_Parttype, and then Part Number, Value, Height, Symbol, Cell Name, ID_Parttype.
void OrderFieldsForCreate(QStringList& names)
{
    if (names.isEmpty())
        return;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(kIdParttype, Qt::CaseInsensitive) == 0) {
            names[i] = names.last();
            names.last() = kIdParttype;
            break;
        }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(QLatin1String("part number"), Qt::CaseInsensitive) == 0) {
            names[i] = names.first();
            names.first() = QStringLiteral("Part Number");
            break;
        }
    }
}

bool CollectfieldsFrTbl(const QSqlDatabase& db, const QString& table, QStringList& doubles, QStringList& all, DbError* err)
{
    doubles.clear();
    all.clear();
    // A missing table returns false with `err` left alone, while a failed column read can fill it;
    // CheckandFixDxTableNN tells the two apart by that. A view of the same name also counts as no
    // table.
    if (SchemaObjectType(db, table) != QLatin1String("table"))
        return false;
    if (!ColumnNames(db, table, all, err))
        return false;
    for (const QString& column : all)
        if (DeclaredColumnType(db, table, column).trimmed().toUpper() == QLatin1String("DOUBLE"))
            doubles << column;
    return true;
}

bool AlterFieldtypetoDBL(const QSqlDatabase& db, const QString& table, const QString& column, DbError* err)
{
    // The column's values go with the dropped column and are not copied back. A return before
    // Commit leaves the savepoint to undo the drop.
    SqlTransaction savepoint(db);
    if (!savepoint.IsActive()) {
        SetDbError(err, savepoint.Error());
        return false;
    }
    if (!RunStatement(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteIdent(table), QuoteIdent(column)), {}, err)
        || !RunStatement(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteIdent(table), ColumnDefinition(column, true)), {}, err))
        return false;
    return savepoint.Commit(err);
}

bool AlterFieldTypetoText(const QSqlDatabase& db, const QString& table, const QString& column, DbError* err)
{
    if (column.compare(kIdParttype, Qt::CaseInsensitive) == 0)
        return true;
    // The databook column is called Height, so the attribute's source name has to be translated
    // before the table is asked.
    const QString name = column.compare(QLatin1String("geometry__height"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Height") : column;
    if (DeclaredColumnType(db, table, name).trimmed().toUpper() != QLatin1String("DOUBLE"))
        return true;
    SqlTransaction savepoint(db);
    if (!savepoint.IsActive()) {
        SetDbError(err, savepoint.Error());
        return false;
    }
    // Numbers keep their shortest form as text (10000, not 10000.0): the rebuild would write a
    // stored double with its ".0", so the texts are taken first and written back afterwards.
    QList<QPair<qint64, QString>> numbers;
    {
        // The inner block ends the query before the table is rebuilt; SQLite can refuse to change
        // a table that a statement is still reading.
        QSqlQuery rows(db);
        // Fifteen significant digits drop the noise of binary fractions: 10000.0 gives 10000, and
        // 0.1 + 0.2 gives 0.3. Texts and Nulls are not selected and stay as the rebuild leaves
        // them. The "%." of the format is no place marker to arg, so only %1 and %2 are replaced.
        if (!RunQuery(rows, QStringLiteral("SELECT rowid, printf('%.15g', %2) FROM %1 WHERE typeof(%2) IN ('real', 'integer')")
                                .arg(QuoteIdent(table), QuoteIdent(name)),
                      {}, err))
            return false;
        while (rows.next())
            numbers << qMakePair(rows.value(0).toLongLong(), rows.value(1).toString());
    }
    // The write-back below finds its rows by rowid, so the rebuild must keep the rowids. In tables
    // created here `aID` is an INTEGER PRIMARY KEY and therefore is the rowid.
    if (!ChangeColumnType(db, table, name, QStringLiteral("varchar(255)"), err))
        return false;
    for (const auto& [rowid, text] : numbers)
        if (!RunStatement(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE rowid = :r").arg(QuoteIdent(table), QuoteIdent(name)),
                          {{QStringLiteral(":v"), text}, {QStringLiteral(":r"), rowid}}, err))
            return false;
    return savepoint.Commit(err);
}

namespace {

// Every row statement of the databook update finds its row by part number.
bool AddPartNumberIndex(const QSqlDatabase& db, const QString& table, DbError* err)
{
    // Index names are shared by the whole SQLite database, so the table name goes in front: table
    // "Res" gets "Res_Part Number". IF NOT EXISTS lets this run on each update.
    return RunStatement(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (`Part Number`)")
                                .arg(QuoteIdent(table + QStringLiteral("_Part Number")), QuoteIdent(table)),
                        {}, err);
}

} // namespace

// Columns already present get their type corrected first; then the missing ones are added, or the
// whole table is created. No transaction spans these steps here, so after a refusal the earlier
// changes stand unless the caller holds one.
bool CheckandFixDxTableNN(const QSqlDatabase& db, const QStringList& source, const DxTableDefRec& def,
                          const QStringList& absList, bool netlistFlow, QString& message)
{
    const auto refused = [&message](const DbError& err) {
        message = QStringLiteral("%1 %2 in function  'CheckandFixDxTableNN'.").arg(err.number).arg(err.description);
        return false;
    };
    QStringList doubles;
    QStringList existing;
    DbError err;
    const bool exists = CollectfieldsFrTbl(db, def.DxTable, doubles, existing, &err);
    // `exists` is false both for a missing table and for a failed read. The error must be tested
    // first, or a failed read would lead to CREATE TABLE.
    if (err.IsSet()) {
        // Description and table name go in through one arg call, so a "%3" inside the description
        // is not taken for a marker.
        message = QStringLiteral("Error %1 %2 in function 'CollectfieldsFrTbl', processing table: '%3'.")
                      .arg(err.number)
                      .arg(err.description, def.DxTable);
        return false;
    }
    QStringList names;
    if (!MapFieldsToDxNames(source, names, netlistFlow)) {
        message = QStringLiteral("failed to map attributes in function 'CheckandFixDxTableNN'.");
        return false;
    }
    // This has to follow the mapping, because repeats arise there: the sources Height and
    // Geometry__Height both become Height.
    RemoveRulesAndDupFields(names);
    // A column is DOUBLE only when the table's flag is set and the name is in `absList`; either
    // one alone leaves it text.
    const auto numeric = [&](const QString& name) { return def.AbsValue && InListNoCase(name, absList); };
    QStringList missing;
    for (const QString& name : names) {
        // For a table that does not exist `existing` is empty, so every name goes to `missing` and
        // no type change is tried.
        if (!InListNoCase(name, existing)) {
            missing << name;
            continue;
        }
        bool ok = true;
        if (numeric(name)) {
            if (!InListNoCase(name, doubles)) {
                ok = AlterFieldtypetoDBL(db, def.DxTable, name, &err);
                if (!ok)
                    message = QStringLiteral("AlterFieldtypetoDBL: %1 %2").arg(err.number).arg(err.description);
            }
        } else if (name != kIdParttype && InListNoCase(name, doubles)) {
            ok = AlterFieldTypetoText(db, def.DxTable, name, &err);
            if (!ok)
                message = QStringLiteral("AlterFieldTypetoText: %1 %2").arg(err.number).arg(err.description);
        }
        if (!ok)
            return false;
    }
    if (exists) {
        for (const QString& name : missing) {
            // An existing table normally lacks this name, so it would be added on each run without
            // this test.
            if (name == kIdParttype)
                continue;
            if (!RunStatement(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteIdent(def.DxTable), ColumnDefinition(name, numeric(name))),
                              {}, &err))
                return refused(err);
        }
        if (!AddPartNumberIndex(db, def.DxTable, &err))
            return refused(err);
        return true;
    }
    // This puts ID_Parttype last, which is why the loop below stops one short and the last name is
    // tested by itself. names.last() needs a non-empty list; the three fixed fields of
    // SourceFieldList ensure that.
    OrderFieldsForCreate(names);
    QStringList definitions{QStringLiteral("`aID` INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        definitions << ColumnDefinition(names[i], numeric(names[i]));
    if (names.last() != kIdParttype)
        definitions << ColumnDefinition(names.last(), numeric(names.last()));
    if (!RunStatement(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdent(def.DxTable), definitions.join(QStringLiteral(", "))), {}, &err)
        || !AddPartNumberIndex(db, def.DxTable, &err))
        return refused(err);
    return true;
}

QStringList UniqueGateDecalNames(const QStringList& names)
{
    QStringList unique;
    // Names compare by exact letter case and the first one keeps its place: A, B, A gives A, B.
    for (const QString& n : names)
        if (!unique.contains(n))
            unique << n;
    return unique;
}

QString GateReadFailureText(qint64 id, const DbError& err)
{
    // The id fills both %1 markers: id 42 with error 5 reads "processing 42: 5 ... Processing 42."
    // The description goes in last, so no later arg can replace a marker inside it.
    return QStringLiteral("Error in function 'GetGateForPartbyID', processing %1: %2 %3 Processing %1.")
        .arg(id)
        .arg(err.number)
        .arg(err.description);
}

QStringList GateDecalNamesOf(qint64 id, const QStringList& lines, bool& found, QString& message)
{
    found = false;
    const bool connector = IsConnectorGateForm(lines);
    QStringList names;
    // The connector form is settled once from all the lines, since it decides how each decal line
    // yields its name. When the walk fails, the names gathered so far are dropped and `found`
    // stays false.
    if (!WalkGateDecalLines(lines, [&](qsizetype i) { names << GateDecalName(lines.at(i), connector); })) {
        message = QStringLiteral("Error in function 'GetGateForPartbyID', processing %1: 9 Subscript out of range Processing %1.").arg(id);
        return {};
    }
    found = !names.isEmpty();
    return UniqueGateDecalNames(names);
}

QStringList GetGateForPartbyID(qint64 id, bool& found, QString& message)
{
    found = false;
    QHash<qint64, QStringList> lines;
    DbError err;
    if (!ReadGateLinesOf({id}, lines, &err)) {
        message = GateReadFailureText(id, err);
        return {};
    }
    // An id without an entry in the hash gives an empty line list here, not an error.
    return GateDecalNamesOf(id, lines.value(id), found, message);
}

} // namespace korvane
