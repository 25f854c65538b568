// Build-time tool: turns the schema script into the template back end "qxdb.1".
//
//   korvane_mktemplate <script.sql>... <output file>
//
// Each script runs in one transaction on a fresh SQLite file beside the output; the finished
// file is then renamed over the output, so a failed build never leaves a half-made template.

#include "database/SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "korvane_mktemplate: %s\n", qPrintable(message));
    return 1;
}

int Build(const QStringList& scripts, const QString& work)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("template"));
    db.setDatabaseName(work);
    if (!db.open())
        return Fail(QStringLiteral("cannot create '%1': %2").arg(work, db.lastError().text()));
    int rc = 0;
    for (const QString& script : scripts) {
        korvane::DbError err;
        if (!korvane::RunSqlScriptFile(db, script, &err)) {
            rc = Fail(err.description);
            break;
        }
    }
    if (rc == 0) {
        korvane::DbError err;
        if (!korvane::RunStatement(db, QStringLiteral("VACUUM"), {}, &err))
            rc = Fail(err.description);
    }
    db.close();
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Fail(QStringLiteral("usage: korvane_mktemplate <script.sql>... <output file>"));
    const QString output = args.last();
    const QString work = output + QStringLiteral(".building");
    QFile::remove(work);

    const int rc = Build(args.mid(0, args.size() - 1), work);
    QSqlDatabase::removeDatabase(QStringLiteral("template"));
    if (rc != 0) {
        QFile::remove(work);
        return rc;
    }
    QFile::remove(output);
    if (!QFile::rename(work, output))
        return Fail(QStringLiteral("cannot write '%1'").arg(output));
    return 0;
}
