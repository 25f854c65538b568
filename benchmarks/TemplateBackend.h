#pragma once
// The benchmarks' back end: a copy of the template the build puts beside the programs, made the
// run's current back end; SizedBackend makes and fills one per benchmark and size, once a run.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>

namespace korvane::bench {

// Copies the template to `target` (a file and its log of an earlier copy removed first) and
// connects to it. False when the copy or the connection fails.
inline bool OpenTemplateCopy(const QString& target)
{
    ReleaseSharedConnection();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target + suffix);
    if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qxdb.1")), target))
        return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    if (!SetDBConnACE12(target))
        return false;
    Backend::strCurDBPath = target;
    return true;
}

// Makes `path` the current back end again (a run that keeps back ends of several sizes); true
// when it already is or the connection succeeds.
inline bool UseBackend(const QString& path)
{
    if (Backend::strCurDBPath == path)
        return true;
    ReleaseSharedConnection();
    if (!SetDBConnACE12(path))
        return false;
    Backend::strCurDBPath = path;
    return true;
}

// Where the back end named `name` of `n` rows lies: in the run's temporary folder, gone when the
// program ends.
inline QString SizedBackendPath(const QString& name, int n)
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("%1%2.mdb").arg(name).arg(n));
}

// The back end of a benchmark at one size: made on the first call as a copy of the template,
// filled by `fill` in one transaction (outside any timed region) that holds the lock of every
// library, as any write of rows of every library does, and made the current back end again on
// every later call. False when the copy, the fill or the commit failed, then on every
// call.
inline bool SizedBackend(const QString& name, int n, const std::function<bool(const QSqlDatabase&)>& fill)
{
    static QHash<QString, bool> made;
    const QString path = SizedBackendPath(name, n);
    if (const auto it = made.constFind(path); it != made.cend())
        return *it && UseBackend(path);
    made.insert(path, false);
    if (!OpenTemplateCopy(path))
        return false;
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
    if (!tx.IsActive() || !fill(db) || !tx.Commit())
        return false;
    made.insert(path, true);
    return true;
}

// A statement a back end's fill runs once per row, prepared once in the engine's form; each Write
// binds its values in order of the statement's placeholders.
class RowWriter {
public:
    RowWriter(const QSqlDatabase& db, const QString& sql) : m_query(db) { m_prepared = PrepareQuery(m_query, sql); }
    bool Write(std::initializer_list<QVariant> values)
    {
        if (!m_prepared)
            return false;
        for (const QVariant& value : values)
            m_query.addBindValue(value);
        return m_query.exec();
    }

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

// A benchmark's control: every row of the statement read once, forward only, the text sizes of
// `columns` added up so the reads cannot be left out.
inline qsizetype ReadRowsOnce(const QSqlDatabase& db, const QString& sql, std::initializer_list<int> columns)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    qsizetype total = 0;
    while (q.next())
        for (int c : columns)
            total += q.value(c).toString().size();
    return total;
}

// The main of a benchmark program that works on a back end: the application, the benchmarks, and
// the shared connection let go before the application ends.
inline int RunBackendBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseSharedConnection();
    return 0;
}

} // namespace korvane::bench
