/*
 * Reads one value by key and turns it into text, a boolean or a date-time. The public functions
 * hand their names and key to the one internal Lookup, which runs a single-row SELECT on the
 * shared connection, and convert the QVariant it returns. A null QVariant stands for a missing
 * row, a Null value and a failure alike, so callers cannot tell these apart.
 */
#include "database/Lookups.h"

#include "database/Backend.h"

namespace korvane {

namespace {

// The first column of the first matching row, or a null QVariant.
QVariant Lookup(const QString& table, const QString& keyColumn, const QVariant& key, const QString& valueColumn)
{
    // Names cannot be bound as parameters, so they go into the SQL text quoted; one that comes
    // back empty ends the lookup.
    const QString t = QuoteIdent(table);
    const QString k = QuoteIdent(keyColumn);
    const QString v = QuoteIdent(valueColumn);
    QSqlDatabase db = adoConn();
    if (t.isEmpty() || k.isEmpty() || v.isEmpty() || !db.isOpen())
        return QVariant();
    // Views have no rowid; their rows come in the order the view gives them.
    const QString order = SchemaObjectType(db, table) == QLatin1String("table") ? QStringLiteral(" ORDER BY rowid") : QString();
    return QueryScalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key%4 LIMIT 1").arg(v, t, k, order),
                       {{QStringLiteral(":key"), key}});
}

QString AsText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString GetTextFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn)
{
    return AsText(Lookup(table, keyColumn, keyText, valueColumn));
}

bool GetBoolFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn)
{
    const QVariant v = Lookup(table, keyColumn, keyText, valueColumn);
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    return v.toDouble() != 0.0;
}

QDateTime GetDateFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn)
{
    return DateFromDbValue(Lookup(table, keyColumn, keyText, valueColumn));
}

QString GetTextFrTableById(const QString& table, const QString& keyColumn, qint64 key, const QString& valueColumn)
{
    return AsText(Lookup(table, keyColumn, key, valueColumn));
}

// The value column comes before the key column here, the reverse of GetTextFrTableById; a swapped
// call still compiles.
QString GetFieldValueById(qint64 key, const QString& table, const QString& valueColumn, const QString& keyColumn)
{
    return AsText(Lookup(table, keyColumn, key, valueColumn));
}

} // namespace korvane
