/*
 * Wraps the shared connection and Qt's query results in small calls that mostly answer with a
 * plain value or false. The counting and testing functions fetch the connection through adoConn()
 * on each call, while DbExec takes its connection from the caller. The field readers work on
 * values already fetched and differ in how they report Null.
 */
#include "database/RecordsetHelpers.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"

#include <QSqlRecord>

namespace korvane {

namespace {

// A failed query and an empty table both give 0; callers cannot tell them apart.
int CountRows(const QString& table)
{
    bool found = false;
    const QVariant n = QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM ") + QuoteIdent(table), {}, &found);
    return found ? n.toInt() : 0;
}

// Compares the whole leading run of letters, so "select* from x" is a statement and "Selections"
// is a name.
bool IsStatement(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    while (end < t.size() && t.at(end).isLetter())
        ++end;
    const QString first = t.left(end).toUpper();
    return first == QLatin1String("SELECT") || first == QLatin1String("WITH") || first == QLatin1String("VALUES");
}

// False means either no such column or an unreadable table; only `err` separates the two. The
// caseless branch compares BackEndNameKey values instead of using Qt's folding, which would also
// match letters outside A to Z.
bool FieldInTable(const QString& table, const QString& column, Qt::CaseSensitivity cs, DbError* err)
{
    QStringList names;
    if (!ColumnNames(adoConn(), table, names, err))
        return false;
    for (const QString& n : names) {
        if (cs == Qt::CaseSensitive ? n == column : BackEndNameKey(n) == BackEndNameKey(column))
            return true;
    }
    return false;
}

} // namespace

// Collects the error locally because the caller gets only the message box and false.
bool DbExec(const QSqlDatabase& conn, const QString& statement, const QString& caller, const QVariantMap& values)
{
    DbError err;
    if (RunStatement(conn, statement, values, &err))
        return true;
    MsgBox(QStringLiteral("error ") + QString::number(err.number) + QLatin1Char(' ') + err.description
           + QStringLiteral(" in function 'DbExec', processing dxdb") + caller);
    return false;
}

QString GetFieldText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The stored type decides: integer -1 is true, but the text "1" and a floating-point 1.0 are
// false.
bool GetFieldBool(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toLongLong() != 0;
    case QMetaType::QString: {
        const QString t = value.toString().toLower();
        return t == QLatin1String("y") || t == QLatin1String("yes");
    }
    default: return false;
    }
}

bool GetRsFieldText(const QSqlQuery& result, const QString& column, QString& text)
{
    text.clear();
    if (!result.isActive() || !result.isValid())
        return false;
    // QSqlRecord matches field names without regard to case.
    const int index = result.record().indexOf(column);
    if (index < 0)
        return false;
    return TryGetFieldText(result.value(index), text);
}

// An empty text that is not Null answers true with "", a difference GetFieldText does not show.
bool TryGetFieldText(const QVariant& value, QString& text)
{
    text.clear();
    if (!value.isValid() || value.isNull())
        return false;
    text = value.toString();
    return true;
}

int CountParttypes()
{
    return CountRows(QStringLiteral("Parttypes"));
}

int CountDecals()
{
    return CountRows(QStringLiteral("Decals"));
}

bool TestOpenSql(const QString& sqlOrName)
{
    QSqlDatabase db = adoConn();
    if (!db.isOpen() || sqlOrName.trimmed().isEmpty())
        return false;
    // LIMIT 0 makes the engine resolve the name and its columns without fetching rows.
    const QString sql = IsStatement(sqlOrName) ? sqlOrName
                                               : QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QuoteIdent(sqlOrName.trimmed()));
    QSqlQuery q(db);
    return RunQuery(q, sql);
}

void CloseRsSafe(QSqlQuery& result)
{
    // finish() ends the result but keeps the prepared statement; clear() drops that too, so the
    // query must be prepared again before reuse.
    result.finish();
    result.clear();
}

bool IsFieldInTable(const QString& table, const QString& column, DbError* err)
{
    return FieldInTable(table, column, Qt::CaseSensitive, err);
}

bool IsFieldInTableNoCase(const QString& table, const QString& column, DbError* err)
{
    return FieldInTable(table, column, Qt::CaseInsensitive, err);
}

bool TableHasRecords(const QString& table, DbError* err)
{
    // Set by the presence of a row; the selected value is ignored.
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QuoteIdent(table)), {}, &found, err);
    return found;
}

void CloseRsQuiet(QSqlQuery& query) { CloseRsSafe(query); }

} // namespace korvane
