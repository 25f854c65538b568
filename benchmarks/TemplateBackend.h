#pragma once
// The benchmarks' back end: a copy of the template the build puts beside the programs, made the
// run's current back end.

#include "database/Backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QString>

#include <benchmark/benchmark.h>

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
