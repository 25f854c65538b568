/*
 * Stores and reads the browser's field choice per logic family and builds the list of fields to
 * choose from. CollectFieldsAllTables gathers raw column and attribute names, and
 * GetSelectableFields turns them into display form. Saving replaces a family's rows as a whole,
 * with the position in the list as the sort key that reading follows. Stored rows are checked
 * against the current Parttypes columns on reading, so the table name a caller gets can differ
 * from the stored one. The only state is in the database, apart from the run's volume flag.
 */
#include "browser/basBrowserPrefs.h"

#include "common/Folders.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "pads/ListProbes.h"

#include <QSqlQuery>

#include <array>
#include <utility>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
// The bracketed form marks entries that came from Parttypes itself; GetSelectableFields compares
// with this exact text to decide which names to translate.
const QString kParttypesText = QStringLiteral("[Parttypes]");
const QString kAttributesTable = QStringLiteral("QX_Attributes");

const QString kSelectLinkedTables = QStringLiteral("SELECT TableNm FROM tblLinkedData ORDER BY tID");
// Order is an SQL keyword and has to be quoted. pID settles the sequence of rows with equal Order
// values.
const QString kSelectFamilyRows = QStringLiteral(
    "SELECT FieldNm, TableNm FROM tblBrowserPrefs WHERE LogicFamily = :lf ORDER BY \"Order\", pID");
const QString kDeleteFamilyRows = QStringLiteral("DELETE FROM tblBrowserPrefs WHERE LogicFamily = :lf");
const QString kInsertFamilyRow = QStringLiteral(
    "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES (:lf, :t, :f, :o)");

// The fixed Parttypes columns and their display names.
const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 5> kFixedNames = {{
    {QLatin1StringView("QX_PTypeName"), QLatin1StringView("Parttype")},
    {QLatin1StringView("QX_LogicFamily"), QLatin1StringView("LogicFamily")},
    {QLatin1StringView("QX_DECAL"), QLatin1StringView("Decal")},
    {QLatin1StringView("QX_LIBRARY NAME"), QLatin1StringView("Library")},
    {QLatin1StringView("QX_TimeStamp"), QLatin1StringView("Timest")},
}};

// Exact, case-sensitive test shared by both column readers below, so the field list and the user
// column list leave out the same names.
bool IsKeyOrInternalColumn(const QString& name)
{
    static const QStringList names = {QStringLiteral("atID"), QStringLiteral("QX_ID"), QStringLiteral("QX_ELECTFIELD"),
                                      QStringLiteral("QX_Abs_value"), QStringLiteral("exID")};
    return names.contains(name, Qt::CaseSensitive);
}

// Step A: the columns of an open table, key and internal ones left out.
void AppendColumns(const QStringList& columns, const QString& tableText, FieldList& fields)
{
    for (const QString& column : columns)
        if (!IsKeyOrInternalColumn(column))
            fields.append({column, tableText, QString(), 0});
}

} // namespace

// Accepts a fixed column bare or in one pair of brackets: "QX_DECAL" and "[QX_DECAL]" both give
// "Decal".
QString GetFieldDisplayName(const QString& name)
{
    for (const auto& [column, display] : kFixedNames)
        if (name == column || name == u'[' + QString(column) + u']')
            return display;
    return name;
}

// Only display names are looked up, so a real column name passes through: "QX_DECAL" with
// bracketed gives "[QX_DECAL]". Text that already has brackets would get a second pair, so callers
// pass bare names when they ask for brackets.
QString GetFieldColumnName(const QString& name, bool bracketed)
{
    QString column = name;
    for (const auto& [fixed, display] : kFixedNames)
        if (name == display) {
            column = fixed;
            break;
        }
    return bracketed ? u'[' + column + u']' : column;
}

bool IsInternalPTColumn(const QString& name)
{
    return name == QLatin1String("QX_ELECTFIELD") || name == QLatin1String("QX_Abs_value") ||
           name == QLatin1String("[QX_ELECTFIELD]") || name == QLatin1String("[QX_Abs_value]");
}

QString StripBrackets(const QString& name)
{
    QString plain = name;
    plain.remove(u'[').remove(u']');
    return plain;
}

QStringList GetParttypesUserFieldNames()
{
    QStringList columns;
    if (!ColumnNames(adoConn(), kParttypes, columns))
        return {};
    QStringList names;
    for (const QString& column : columns)
        if (!IsKeyOrInternalColumn(column))
            names.append(column);
    return names;
}

// The order of the steps sets the order of the list: Parttypes, then attributes, then linked
// tables by tID. The linked names are read into memory first, so that query is finished before the
// schema lookups use the same connection.
bool CollectFieldsAllTables(FieldList& fields)
{
    fields.clear();
    const QSqlDatabase db = adoConn();
    QStringList linked;
    {
        QSqlQuery query(db);
        if (!RunQuery(query, kSelectLinkedTables))
            return false;
        while (query.next())
            linked.append(query.value(0).toString());
    }
    QStringList columns;
    if (!ColumnNames(db, kParttypes, columns))
        return false;
    AppendColumns(columns, kParttypesText, fields);
    {
        QSqlQuery query(db);
        if (!RunQuery(query, DistinctAttrNamesSql(db)))
            return false;
        while (query.next())
            fields.append({query.value(0).toString(), kAttributesTable, QString(), 0});
    }
    // Only names of tables the schema holds are opened (and then quoted); any other name is a
    // table that cannot be opened and adds nothing.
    for (const QString& table : linked) {
        if (table.isEmpty() || SchemaObjectType(db, table) != QLatin1String("table"))
            continue;
        // A linked table whose columns cannot be read is passed over, while a failed read of
        // Parttypes or of the attribute names ends the collection with false.
        if (ColumnNames(db, table, columns))
            AppendColumns(columns, table, fields);
    }
    return !fields.isEmpty();
}

bool GetSelectableFields(FieldList& fields)
{
    fields.clear();
    FieldList all;
    if (!CollectFieldsAllTables(all))
        return false;
    for (const ItemTripleRec& entry : all) {
        // Only Parttypes entries are renamed. Attributes and linked columns keep their names even
        // if one happens to equal a fixed column's name, because the table text decides.
        if (entry.Item2 == kParttypesText) {
            if (IsInternalPTColumn(entry.Item1))
                continue;
            fields.append({StripBrackets(GetFieldDisplayName(entry.Item1)), kParttypes, QString(), 0});
        } else {
            fields.append({entry.Item1, entry.Item2, QString(), 0});
        }
    }
    // The volume entry comes last and is the only one with Kind -1 here; the others carry 0,
    // meaning not marked.
    if (CurrentRun().blnUseVolumes)
        fields.append({QStringLiteral("Qty"), QStringLiteral("tblPartQtys"), QStringLiteral("Vol"), -1});
    return true;
}

bool GetBrowserPrefsForLF(const QString& family, FieldList& fields, DbError* err)
{
    fields.clear();
    // If Parttypes cannot be read this list is empty, no field matches it, and each row keeps its
    // stored table name.
    const QStringList columns = GetParttypesUserFieldNames();
    QSqlQuery query(adoConn());
    if (!RunQuery(query, kSelectFamilyRows, {{QStringLiteral(":lf"), family}}, err))
        return false;
    while (query.next()) {
        const QString field = query.value(0).toString();
        // A field promoted to a column reads as a column even while its row still names the
        // attribute table.
        const QString table = IsStrInArrNoCase(field.trimmed(), columns) ? kParttypes : query.value(1).toString();
        // The name goes out as stored; trimming serves only the comparison above.
        fields.append({field, table, QString(), -1});
    }
    return !fields.isEmpty();
}

// Both length checks come before the transaction, so a refused list never reaches the delete.
// Delete and inserts then share one transaction, and Commit is reached only after each of them has
// succeeded.
bool SaveBrowserPrefsForLF(const FieldList& fields, const QString& family, DbError* err)
{
    if (family.size() > kMaxFamilyLength) {
        SetDbError(err, DbError::Refused(QStringLiteral("The logic family '%1' is longer than %2 characters.")
                                             .arg(family)
                                             .arg(kMaxFamilyLength)));
        return false;
    }
    // The whole list is checked, including entries the insert loop would skip for an empty field
    // or table name. A name of 50 characters passes, one of 51 is refused.
    for (const ItemTripleRec& entry : fields)
        for (const QString& name : {entry.Item1, entry.Item2})
            if (name.size() > kMaxPrefNameLength) {
                SetDbError(err, DbError::Refused(QStringLiteral("The field or table name '%1' is longer than %2 characters.")
                                                     .arg(name)
                                                     .arg(kMaxPrefNameLength)));
                return false;
            }
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    if (!RunStatement(db, kDeleteFamilyRows, {{QStringLiteral(":lf"), family}}, err))
        return false;
    // Order is the list index, not a count of written rows: if entry 1 of three has no table, the
    // rows get Order 0 and 2. Reading sorts by Order, so the gap does no harm.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ItemTripleRec& entry = fields[i];
        if (entry.Item1.isEmpty() || entry.Item2.isEmpty())
            continue;
        if (!RunStatement(db, kInsertFamilyRow,
                          {{QStringLiteral(":lf"), family},
                           {QStringLiteral(":t"), entry.Item2},
                           {QStringLiteral(":f"), entry.Item1},
                           {QStringLiteral(":o"), static_cast<qint32>(i)}},
                          err))
            return false;
    }
    return tx.Commit(err);
}

bool DeleteBrowserPrefsForLF(const QString& family, DbError* err)
{
    // An empty family counts as success without a statement being run.
    if (family.isEmpty())
        return true;
    return RunStatement(adoConn(), kDeleteFamilyRows, {{QStringLiteral(":lf"), family}}, err);
}

bool WriteDefaultBrowserPrefs(FieldList& fields, DbError* err)
{
    // The list is filled before the save, so the caller has the four default fields even when
    // writing them fails and the result is false.
    fields = {{QStringLiteral("Parttype"), kParttypes, QString(), -1},
              {QStringLiteral("Decal"), kParttypes, QString(), -1},
              {QStringLiteral("Library"), kParttypes, QString(), -1},
              {QStringLiteral("LogicFamily"), kParttypes, QString(), -1}};
    return SaveBrowserPrefsForLF(fields, kDefaultFamily, err);
}

QString BrowserWidthsFile(const QString& family)
{
    // Single dots are allowed, so "R.1" gives "R.1.whs", while "a/b" gives an empty result that
    // callers must check before opening a file.
    if (family.isEmpty() || family.contains(u'/') || family.contains(u'\\') || family.contains(QLatin1String("..")))
        return {};
    return UserDataFile(family + QStringLiteral(".whs"));
}

} // namespace korvane
