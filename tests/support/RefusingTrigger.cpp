/*
 * Builds the SQL of a trigger that refuses a change of rows, and the SQL that removes it, in the
 * dialect of the connected engine. SQLite holds the refusal in the trigger's body; PostgreSQL
 * needs a separate function, named after the trigger with "_refuses" added, so adding and dropping
 * must be given the same refusal name and table. Each statement goes through Exec, which turns a
 * refusal by the back end into a test failure and false.
 */
#include "support/RefusingTrigger.h"

#include "database/ServerSql.h"
#include "database/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

// Trigger definitions take no bound parameters, so the value is written into the SQL. Only a
// QString is quoted, with its quotes doubled: it's becomes 'it''s', while the number 5 stays 5.
QString Literal(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return value.toString();
}

// ADD_FAILURE lets the test run on, so callers pass the false along.
bool Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    ADD_FAILURE() << "trigger refused: " << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return false;
}

} // namespace

bool AddRefusingTrigger(const QSqlDatabase& db, const Refusal& refusal)
{
    QString message = refusal.message;
    message.replace(QLatin1Char('\''), QLatin1String("''"));
    // A deleted row exists only as OLD and an inserted one only as NEW; an update has both, and
    // its new values are tested.
    const QString row = refusal.event.startsWith(QLatin1String("DELETE")) ? QStringLiteral("OLD") : QStringLiteral("NEW");
    QString event = refusal.event;
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        const QString function = QStringLiteral("%1_refuses").arg(refusal.name);
        // "UPDATE OF " is 10 characters long, so mid(10) leaves the column's name, which is then
        // quoted for the server.
        if (event.startsWith(QLatin1String("UPDATE OF ")))
            event = QStringLiteral("UPDATE OF ") + ServerQuotedName(db.driver(), event.mid(10).trimmed());
        // PostgreSQL demands the parentheses around a WHEN condition. Without a column there is no
        // condition and every row is refused.
        const QString when = refusal.column.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" WHEN (%1.%2 = %3)")
                                       .arg(row, ServerQuotedName(db.driver(), refusal.column), Literal(refusal.value));
        QStringList with;
        if (!refusal.serverState.isEmpty())
            with << QStringLiteral("ERRCODE = '%1'").arg(refusal.serverState);
        if (!refusal.serverHint.isEmpty())
            with << QStringLiteral("HINT = '%1'").arg(QString(refusal.serverHint).replace(QLatin1Char('\''), QLatin1String("''")));
        // Both options set give " USING ERRCODE = '53200', HINT = '...'"; with neither, the server
        // uses its default state for a raised exception.
        const QString using_ = with.isEmpty() ? QString() : QStringLiteral(" USING ") + with.join(QStringLiteral(", "));
        // The function has to exist before the trigger can name it, and && leaves the trigger out
        // when the function fails. The body needs no RETURN because it always ends by raising.
        return Exec(db,
                    QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                   "RAISE EXCEPTION '%2'%3; END $body$")
                        .arg(function, message, using_))
               && Exec(db,
                       QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %5()")
                           .arg(refusal.name, event, ServerQuotedName(db.driver(), refusal.table), when, function));
    }
    if (event.startsWith(QLatin1String("UPDATE OF ")))
        event = QStringLiteral("UPDATE OF `%1`").arg(event.mid(10).trimmed());
    // For an insert with column Qty and value 5 this gives " WHEN NEW.`Qty` = 5".
    const QString when = refusal.column.isEmpty()
                             ? QString()
                             : QStringLiteral(" WHEN %1.`%2` = %3").arg(row, refusal.column, Literal(refusal.value));
    return Exec(db,
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON `%3`%4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                    .arg(refusal.name, event, refusal.table, when, message));
}

bool DropRefusingTrigger(const QSqlDatabase& db, const Refusal& refusal)
{
    // The trigger goes first, since PostgreSQL refuses to drop a function that a trigger still
    // depends on.
    if (EngineOf(db) == BackendEngine::PostgreSql)
        return Exec(db, QStringLiteral("DROP TRIGGER %1 ON %2").arg(refusal.name, ServerQuotedName(db.driver(), refusal.table)))
               && Exec(db, QStringLiteral("DROP FUNCTION %1_refuses()").arg(refusal.name));
    return Exec(db, QStringLiteral("DROP TRIGGER %1").arg(refusal.name));
}

int RefusalErrorNumber(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql ? 1 : 1811;
}

} // namespace korvane::test
