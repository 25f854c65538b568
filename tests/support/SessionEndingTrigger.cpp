/*
 * Installs and removes a row trigger whose function terminates the very session that runs the
 * insert. Both operations send two statements through Exec, and the second is sent only if the
 * first succeeded.
 */
#include "support/SessionEndingTrigger.h"

#include "database/ServerSql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

bool Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    ADD_FAILURE() << "session-ending trigger refused: " << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return false;
}

} // namespace

bool AddSessionEndingTrigger(const QSqlDatabase& db, const SessionEnding& ending)
{
    QString value = ending.value;
    // The value lands inside a quoted SQL literal, so O'Neil has to become O''Neil.
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    // The function comes first because the trigger names it. ending.name goes in unquoted, so it
    // must be a plain identifier.
    return Exec(db, QStringLiteral("CREATE FUNCTION %1_ends() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                   "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $body$")
                        .arg(ending.name))
           && Exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN (NEW.%3 = '%4') "
                                      "EXECUTE FUNCTION %1_ends()")
                           .arg(ending.name, ServerQuotedName(db.driver(), ending.table),
                                ServerQuotedName(db.driver(), ending.column), value));
}

bool DropSessionEndingTrigger(const QSqlDatabase& db, const SessionEnding& ending)
{
    // Reverse order: PostgreSQL refuses to drop a function that a trigger still depends on.
    return Exec(db, QStringLiteral("DROP TRIGGER %1 ON %2").arg(ending.name, ServerQuotedName(db.driver(), ending.table)))
           && Exec(db, QStringLiteral("DROP FUNCTION %1_ends()").arg(ending.name));
}

} // namespace korvane::test
