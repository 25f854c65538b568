#pragma once
// The benchmarks' databases on a PostgreSQL server: KORVANE_BENCH_PG names a database of a server
// from which the benchmark may create databases of its own (postgresql://[user@]host[:port]/database;
// the password from ~/.pgpass, a service file or PGPASSWORD); the cases on a server report a skip
// without it. Each program makes one database of its own, named after its process.

#include "database/Backend.h"
#include "database/ServerAddress.h"
#include "database/SqlHelpers.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace korvane::bench {

inline QString AdminAddress() { return qEnvironmentVariable("KORVANE_BENCH_PG"); }

inline QString BenchDatabaseName() { return QStringLiteral("korvane_bench_%1").arg(QCoreApplication::applicationPid()); }

// Runs one statement on the administrative database (CREATE/DROP DATABASE take no transaction).
inline bool Admin(const QString& sql, QString* error)
{
    DbError err;
    QSqlDatabase db = OpenBackendFile(AdminAddress(), &err);
    bool ok = db.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok)
            err = DbError::From(q.lastError());
    }
    CloseDBConn(db);
    if (!ok && error)
        *error = err.description;
    return ok;
}

// A new empty database of the benchmark's own (the shared connection let go first); its address,
// or "" with `error`.
inline QString NewServerDatabase(QString* error)
{
    ServerAddress parts;
    if (!ParseServerAddress(AdminAddress(), parts, error))
        return QString();
    ReleaseSharedConnection();
    const QString name = BenchDatabaseName();
    if (!Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), error)
        || !Admin(QStringLiteral("CREATE DATABASE %1").arg(name), error))
        return QString();
    parts.database = name;
    return parts.Text();
}

inline void DropServerDatabase()
{
    ReleaseSharedConnection();
    Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(BenchDatabaseName()), nullptr);
}

} // namespace korvane::bench
