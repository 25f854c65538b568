/*
 * Reads a column's declaration and a fingerprint of the schema from the engine's own catalogue,
 * hiding the differences between SQLite and PostgreSQL. ColumnFactsOf fills one structure from
 * either engine and marks the column as existing only once its row was found; SchemaStamp gives a
 * text to compare before and after a step on the same database.
 */
#include "support/SchemaFacts.h"

#include "database/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <sqlite3.h>

namespace korvane::test {

ColumnFacts ColumnFactsOf(const QSqlDatabase& db, const QString& table, const QString& column)
{
    ColumnFacts facts;
    QSqlQuery q(db);
    const QVariantMap names{{QStringLiteral(":t"), table}, {QStringLiteral(":c"), column}};
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        // A failed query and an unknown column end alike: the untouched facts go back with
        // `exists` false. The lookup is limited to the current schema, so a table of the same name
        // elsewhere is not taken.
        if (!RunQuery(q,
                      QStringLiteral("SELECT is_nullable, column_default, udt_name FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND lower(table_name) = lower(:t) "
                                     "AND lower(column_name) = lower(:c)"),
                      names)
            || !q.next())
            return facts;
        facts.notNull = q.value(0).toString() == QLatin1String("NO");
        // The server writes a default with its type ("'none'::citext"); the declaration did not.
        static const QRegularExpression cast(QStringLiteral("::[a-z ]+$"));
        // Only a cast at the very end is cut: "'none'::citext" becomes "'none'", and the space in
        // the pattern also covers "::character varying". A default such as
        // "nextval('s'::regclass)" ends in a parenthesis and stays whole.
        facts.defaultValue = q.value(1).toString().remove(cast);
        facts.caseBlind = q.value(2).toString() == QLatin1String("citext");
    } else {
        if (!RunQuery(q,
                      QStringLiteral("SELECT \"notnull\", dflt_value FROM pragma_table_info(:t) "
                                     "WHERE name = :c COLLATE NOCASE"),
                      names)
            || !q.next())
            return facts;
        facts.notNull = q.value(0).toInt() != 0;
        facts.defaultValue = q.value(1).toString();
        const char* collation = nullptr;
        const QByteArray tableName = table.toUtf8();
        const QByteArray columnName = column.toUtf8();
        facts.caseBlind = sqlite3_table_column_metadata(SqliteHandleOf(db), nullptr, tableName.constData(),
                                                        columnName.constData(), nullptr, &collation, nullptr, nullptr,
                                                        nullptr) == SQLITE_OK
                          && collation && QByteArray(collation).compare("NOCASE", Qt::CaseInsensitive) == 0;
    }
    facts.exists = true;
    facts.declared = DeclaredColumnType(db, table, column);
    return facts;
}

QString SchemaStamp(const QSqlDatabase& db)
{
    // xmin is the transaction that wrote the catalogue row, so a rewritten row alters the hash
    // even when its name and columns look the same. The fixed ORDER BY keeps the hash steady
    // between calls, and the LEFT JOIN keeps relations that have no columns.
    if (EngineOf(db) == BackendEngine::PostgreSql)
        return QueryScalar(db,
                           QStringLiteral("SELECT md5(string_agg(concat_ws('|', t.relname, t.relkind, t.xmin::text, "
                                          "a.attname, a.atttypid::text, a.atttypmod::text, a.attnotnull::text), ',' "
                                          "ORDER BY t.relname, a.attnum)) FROM pg_class t LEFT JOIN pg_attribute a "
                                          "ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                          "WHERE t.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"))
            .toString();
    // SQLite raises this counter itself with each change of the schema.
    return QueryScalar(db, QStringLiteral("PRAGMA schema_version")).toString();
}

} // namespace korvane::test
