#include "browser/PartSearchQuery.h"

#include "database/SqlDialect.h"
#include "library/formats/AbsValue.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kAttributes = QStringLiteral("QX_Attributes");
const QString kPartQtys = QStringLiteral("tblPartQtys");
const QString kVol = QStringLiteral("Vol");
const QString kNoColumnText = QStringLiteral("Please (re)select column for filter and retry.");
const QString kNoColumnTitle = QStringLiteral("No selected column");

const QString kSelectFamilyRows = QStringLiteral(
    "SELECT FieldNm, TableNm FROM tblBrowserPrefs WHERE LogicFamily = :lf ORDER BY \"Order\", pID");
const QString kFamilyOfPtype =
    QStringLiteral("SELECT QX_LogicFamily FROM Parttypes WHERE QX_PTypeName = :p ORDER BY QX_ID LIMIT 1");
// A part type without a value holds -1 or Null; both read through the value's index.
const QString kAnyValue = QStringLiteral("SELECT 1 FROM Parttypes WHERE QX_Abs_value >= 0 LIMIT 1");
const QString kAnyValueOfFamily =
    QStringLiteral("SELECT 1 FROM Parttypes WHERE QX_Abs_value >= 0 AND QX_LogicFamily = :family LIMIT 1");

struct PrefRow {
    QString field;
    QString table;
};

bool ReadFamilyRows(const QSqlDatabase& db, const QString& family, QList<PrefRow>& rows, DbError* err)
{
    rows.clear();
    QSqlQuery query(db);
    if (!RunQuery(query, kSelectFamilyRows, {{QStringLiteral(":lf"), family}}, err))
        return false;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return true;
}

// The column of Parttypes as the schema spells it, found ignoring case; empty when there is none.
QString ParttypesColumn(const QSqlDatabase& db, const QString& name)
{
    QStringList columns;
    if (name.isEmpty() || !ColumnNames(db, kParttypes, columns))
        return {};
    for (const QString& column : columns)
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return {};
}

void AddCrosstabName(PartColumnSet& set, const QString& name)
{
    for (const QString& known : set.crosstabNames)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return;
    set.crosstabNames.append(name);
}

// The crosstab at the head of the statement; the names are bound, the aliases quoted. Each column
// is the value of the part type's last row of that name (highest rowid; names meet by
// SameNameKeyEquals, which keeps a server on the whole index), one seek per part type and column in the QX_Attributes index on (ID_Parttype,
// AttributeName), whose entries of one name are in rowid order, and one read of that row. The
// engine folds this expression into the outer statement, so the values are read for the part types
// the conditions keep and never for the whole library.
QString CrosstabHead(const QSqlDatabase& db, const QStringList& names, QVariantMap& values)
{
    QStringList columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString key = QStringLiteral(":c%1").arg(i);
        values.insert(key, names[i]);
        columns << QStringLiteral("(SELECT AttributeValue FROM QX_Attributes WHERE QX_Attributes.ID_Parttype = "
                                  "xp.QX_ID AND %1 ORDER BY QX_Attributes.rowid DESC LIMIT 1) AS %2")
                       .arg(SameNameKeyEquals(db, QStringLiteral("QX_Attributes.AttributeName"), key), QuoteIdent(names[i]));
    }
    return QStringLiteral("WITH qryAttrsCrosstab AS (SELECT xp.QX_ID AS ID_Parttype, ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM Parttypes AS xp) ");
}

double ParseValue(const QString& text)
{
    QString failed;
    return GetAbsValueFrString(text, failed);
}

} // namespace

double RoundTo15Digits(double value)
{
    return QString::number(value, 'g', 15).toDouble();
}

bool GetPartFamilyList(const QSqlDatabase& db, QStringList& families, DbError* err)
{
    families.clear();
    QSqlQuery query(db);
    if (!RunQuery(query, QStringLiteral("SELECT DISTINCT QX_LogicFamily FROM Parttypes WHERE QX_LogicFamily IS NOT NULL "
                                        "ORDER BY QX_LogicFamily"),
                  {}, err))
        return false;
    while (query.next())
        families << query.value(0).toString();
    return true;
}

bool BuildLoadStatement(const QSqlDatabase& db, const QString& selectedColumn, bool sortAscending, bool useVolumes,
                        PartColumnSet& columns, RecordSource& source, DbError* err)
{
    PartSearchInputs inputs;
    inputs.strSelectedColumn = selectedColumn;
    inputs.blnSortAsc = sortAscending;
    inputs.blnUseVolumes = useVolumes;
    QString family = kDefaultFamily;
    SearchRefusal refusal;
    return BuildSearchStatement(db, inputs, {}, family, columns, source, refusal, err);
}

bool FldExist(const QSqlDatabase& db, const QString& table, const QString& field)
{
    const QString name = StripBrackets(field);
    const QString plainTable = StripBrackets(table);
    if (name.isEmpty())
        return false;
    if (plainTable.compare(kCrosstabName, Qt::CaseInsensitive) == 0) {
        bool found = false;
        DbError err;
        // Searched over every part type: the name is the key of the lookup.
        QueryScalar(db,
                    QStringLiteral("SELECT 1 FROM QX_Attributes WHERE %1 LIMIT 1")
                        .arg(SameNameKeyEquals(db, QStringLiteral("AttributeName"), QStringLiteral(":a"))),
                    {{QStringLiteral(":a"), name}}, &found, &err);
        return found && !err.IsSet();
    }
    if (SchemaObjectType(db, plainTable).isEmpty())
        return false;
    QStringList columns;
    if (!ColumnNames(db, plainTable, columns))
        return false;
    for (const QString& column : columns)
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString GetLogicFamilyOfPtype(const QSqlDatabase& db, const QString& ptype)
{
    DbError err;
    const QVariant family = QueryScalar(db, kFamilyOfPtype, {{QStringLiteral(":p"), ptype}}, nullptr, &err);
    return err.IsSet() ? QString() : family.toString();
}

double SearchValue(const QString& text)
{
    return text.isEmpty() ? -1 : ParseValue(text);
}

bool PartTypesHaveValues(const QSqlDatabase& db, const QString& family, DbError* err)
{
    bool found = false;
    if (family.isEmpty())
        QueryScalar(db, kAnyValue, {}, &found, err);
    else
        QueryScalar(db, kAnyValueOfFamily, {{QStringLiteral(":family"), family}}, &found, err);
    return found;
}

PartColumnSet BuildPartColumns(const QSqlDatabase& db, const QString& family, bool useVolumes, DbError* err)
{
    PartColumnSet set;
    QList<PrefRow> rows;
    bool own = true;
    if (!ReadFamilyRows(db, family, rows, err))
        return set;
    if (rows.isEmpty()) {
        own = false;
        if (!ReadFamilyRows(db, kDefaultFamily, rows, err))
            return set;
    }
    const auto add = [&set](const QString& expression, const ItemTripleRec& pref, const QString& attr) {
        set.columns << expression;
        set.arrColPrefs << pref;
        set.strAttrCols << attr;
    };
    add(QStringLiteral("Parttypes.QX_ID"), {}, {});
    if (!rows.isEmpty()) {
        for (const PrefRow& row : rows) {
            if (row.table.compare(kParttypes, Qt::CaseInsensitive) == 0) {
                const QString bracketed = GetFieldColumnName(row.field, true).replace(QStringLiteral("[["), QStringLiteral("["))
                                              .replace(QStringLiteral("]]"), QStringLiteral("]"));
                const QString column = ParttypesColumn(db, StripBrackets(bracketed));
                if (column.isEmpty())
                    continue;
                const QString alias = StripBrackets(GetFieldDisplayName(bracketed));
                add(QStringLiteral("Parttypes.") + QuoteIdent(column) + QStringLiteral(" AS ") + QuoteIdent(alias),
                    own ? ItemTripleRec{row.field, row.table, QString(), 0} : ItemTripleRec{}, {});
            } else if (row.table.compare(kAttributes, Qt::CaseInsensitive) == 0 && own) {
                set.blnAttrCols = true;
                const QString attr = StripBrackets(row.field);
                if (!FldExist(db, kCrosstabName, attr))
                    continue;
                AddCrosstabName(set, attr);
                QString crosstabColumn = attr;
                for (const QString& known : set.crosstabNames)
                    if (known.compare(attr, Qt::CaseInsensitive) == 0)
                        crosstabColumn = known;
                add(QStringLiteral("qryAttrsCrosstab.") + QuoteIdent(crosstabColumn) + QStringLiteral(" AS ") +
                        QuoteIdent(attr),
                    {row.field, kAttributes, QString(), 0}, attr);
            }
        }
    } else {
        add(QStringLiteral("Parttypes.QX_PTypeName AS Parttype"), {}, {});
        add(QStringLiteral("Parttypes.QX_DECAL AS Decal"), {}, {});
        add(QStringLiteral("Parttypes.QX_LogicFamily AS LogicFamily"), {}, {});
        add(QStringLiteral("Parttypes.`QX_LIBRARY NAME` AS Library"), {}, {});
    }
    if (useVolumes) {
        set.columns << QStringLiteral("tblPartQtys.Qty AS Vol");
        set.arrColPrefs << ItemTripleRec{};
        set.strAttrCols << QString();
    }
    return set;
}

QString GetFilterTable(const QString& column, const FieldList& arrColPrefs)
{
    for (const ItemTripleRec& pref : arrColPrefs)
        if (!pref.Item1.isEmpty() && pref.Item1 == column)
            return pref.Item2 == kAttributes ? kCrosstabName : pref.Item2;
    return {};
}

bool BuildSearchStatement(const QSqlDatabase& db, const PartSearchInputs& inputs, const PartColumnSet& previous,
                          QString& family, PartColumnSet& columns, RecordSource& source, SearchRefusal& refusal,
                          DbError* err)
{
    refusal = {};
    QStringList conditions;
    QVariantMap values;

    // The value with its tolerance, bound as numbers of 15 significant digits.
    const double v = SearchValue(inputs.txtSearchValue);
    double t = -1;
    if (!inputs.txtPlusMinus.isEmpty()) {
        const double parsed = ParseValue(inputs.txtPlusMinus);
        t = parsed == -1 ? 0 : parsed / 100;
    }
    if (v > 0 && t > 0) {
        conditions << QStringLiteral("Parttypes.QX_Abs_value BETWEEN :vlo AND :vhi");
        values.insert(QStringLiteral(":vlo"), RoundTo15Digits(v - v * t));
        values.insert(QStringLiteral(":vhi"), RoundTo15Digits(v + v * t));
    } else if (v > 0) {
        conditions << QStringLiteral("Parttypes.QX_Abs_value = :veq");
        values.insert(QStringLiteral(":veq"), RoundTo15Digits(v));
    }

    // The family: it also chooses the columns.
    if (!inputs.cboFamilyfilter.isEmpty()) {
        family = inputs.cboFamilyfilter;
        conditions << QStringLiteral("Parttypes.QX_LogicFamily = :family");
        values.insert(QStringLiteral(":family"), family);
    }

    columns = BuildPartColumns(db, family, inputs.blnUseVolumes, err);
    if (err && err->IsSet())
        return false;

    // The column filters, each from the table the column set shown last took the column from.
    for (qsizetype i = 0; i < inputs.arrColFilters.size(); ++i) {
        const ColFilterRec& filter = inputs.arrColFilters[i];
        const QString table = GetFilterTable(filter.Column, previous.arrColPrefs);
        const QString field = StripBrackets(GetFieldColumnName(filter.Column, false));
        const QString key = QStringLiteral(":f%1").arg(i);
        const auto noColumn = [&] {
            // A column list that cannot be read (a lost connection) is no missing column: the
            // failed read is what the caller says.
            QStringList readable;
            DbError readError;
            if (!ColumnNames(db, kParttypes, readable, &readError)) {
                SetDbError(err, readError);
                return false;
            }
            refusal = {kNoColumnText, kNoColumnTitle};
            return false;
        };
        if (table == kCrosstabName) {
            if (!columns.blnAttrCols || !FldExist(db, kCrosstabName, field))
                return noColumn();
            AddCrosstabName(columns, field);
            conditions << QStringLiteral("qryAttrsCrosstab.") + QuoteIdent(field) + QStringLiteral(" LIKE ") + key;
            values.insert(key, u'%' + filter.Text + u'%');
        } else if (table.isEmpty() && inputs.blnUseVolumes && filter.Column == kVol) {
            bool whole = false;
            const qlonglong qty = filter.Text.trimmed().toLongLong(&whole);
            if (!whole) {
                refusal = {QStringLiteral("Cannot search requested string."), QString()};
                return false;
            }
            conditions << QStringLiteral("tblPartQtys.Qty = ") + key;
            values.insert(key, qty);
        } else {
            if (!table.isEmpty() && table.compare(kParttypes, Qt::CaseInsensitive) != 0)
                return noColumn();
            const QString column = ParttypesColumn(db, field);
            if (column.isEmpty())
                return noColumn();
            conditions << QStringLiteral("Parttypes.") + QuoteIdent(column) + QStringLiteral(" LIKE ") + key;
            values.insert(key, u'%' + filter.Text + u'%');
        }
    }

    // The sort; a column the new statement lacks falls back to the part type. With a condition or
    // attribute columns the unary + keeps the sort (NOCASE all the same) off the column's index:
    // read in that index's order, a search that keeps a large share of the part types visits
    // every part type of the library and reaches each one's row and attribute rows in no order at
    // all, where the condition's own index or the table's order reaches them in order and the rows
    // found are sorted at little cost. The plain list of every part type is read in index order.
    const bool crosstab = !columns.crosstabNames.isEmpty();
    const QString byColumn = conditions.isEmpty() && !crosstab ? QStringLiteral(" ORDER BY Parttypes.")
                                                               : QStringLiteral(" ORDER BY +Parttypes.");
    const QString direction = inputs.blnSortAsc ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString sort = byColumn + QStringLiteral("QX_PTypeName") + direction;
    const QString& selected = inputs.strSelectedColumn;
    if (!selected.isEmpty()) {
        const QString plain = StripBrackets(GetFieldColumnName(selected, false));
        if (columns.strAttrCols.contains(selected, Qt::CaseSensitive)) {
            sort = QStringLiteral(" ORDER BY qryAttrsCrosstab.") + QuoteIdent(plain) + direction;
        } else if (inputs.blnUseVolumes && selected == kVol) {
            sort = QStringLiteral(" ORDER BY tblPartQtys.Qty") + direction;
        } else {
            const QString column = ParttypesColumn(db, plain);
            if (!column.isEmpty())
                sort = byColumn + QuoteIdent(column) + direction;
        }
    }

    QString sql;
    if (crosstab)
        sql = CrosstabHead(db, columns.crosstabNames, values);
    sql += QStringLiteral("SELECT ") + columns.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM Parttypes");
    if (crosstab)
        sql += QStringLiteral(" LEFT JOIN qryAttrsCrosstab ON Parttypes.QX_ID = qryAttrsCrosstab.ID_Parttype");
    if (inputs.blnUseVolumes)
        sql += QStringLiteral(" LEFT JOIN tblPartQtys ON Parttypes.QX_PTypeName = tblPartQtys.pTyp");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE (") + conditions.join(inputs.b_OR ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) +
               u')';
    sql += sort;
    source = {sql, values};
    return true;
}

} // namespace korvane
