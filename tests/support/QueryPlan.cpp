/*
 * Asks SQLite how it would run a statement, without running it, and picks out the steps that read
 * a whole table. TableScans filters what QueryPlan returns, so a statement that fails to plan also
 * gives an empty list: only `error` tells the two apart.
 */
#include "support/QueryPlan.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace korvane::test {

QStringList QueryPlan(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
        if (error)
            *error = q.lastError().text();
        return {};
    }
    // The lookbehind skips a doubled colon and one inside a word: "a = :id" yields ":id",
    // "x::text" yields nothing.
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w]):[A-Za-z_]\\w*"));
    QStringList bound;
    for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(0);
        if (!bound.contains(name)) {
            q.bindValue(name, QVariant());
            bound << name;
        }
    }
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return {};
    }
    QStringList lines;
    // Column 3 is the detail text, after id, parent and an unused column.
    while (q.next())
        lines << q.value(3).toString();
    return lines;
}

QStringList TableScans(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QStringList scans;
    // A subquery's result shows as "SCAN (subquery-1)" or "SCAN SUBQUERY 1", depending on SQLite's
    // release.
    for (const QString& line : QueryPlan(db, sql, error))
        if (line.startsWith(QLatin1String("SCAN ")) && !line.startsWith(QLatin1String("SCAN CONSTANT ROW"))
            && !line.startsWith(QLatin1String("SCAN (")) && !line.startsWith(QLatin1String("SCAN SUBQUERY")))
            scans << line;
    return scans;
}

} // namespace korvane::test
