// Moves a team onto a server: copies a back-end file into an empty database of a PostgreSQL
// server, table by table in one transaction, and checks every table's row count and content hash.
//
//   korvane_copy_backend <file> <address>
//
// The address is postgresql://[user@]host[:port]/database; the password comes from ~/.pgpass, a
// service file or PGPASSWORD. Exit status 0 when every table arrived equal, else 1 (the server's
// database is then left as it was).

#include "database/ServerBackend.h"
#include "database/ServerSql.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: korvane_copy_backend <file> <postgresql://[user@]host[:port]/database>\n");
        return 2;
    }
    // The address is read before anything is opened; no message repeats it as typed, so a
    // password written into it is never printed.
    korvane::ServerAddress address;
    QString why;
    if (!korvane::ParseServerAddress(args.at(2), address, &why)) {
        std::fprintf(stderr, "korvane_copy_backend: %s\n", qPrintable(why));
        return 2;
    }
    QList<korvane::CopiedTable> tables;
    korvane::DbError err;
    const bool ok = korvane::CopyBackEndToServer(
        args.at(1), address.Text(),
        [](int done, int total, const QString& table) {
            if (!table.isEmpty())
                std::fprintf(stderr, "[%d/%d] %s\n", done + 1, total, qPrintable(table));
        },
        &tables, &err);
    for (const korvane::CopiedTable& t : tables)
        std::printf("%-40s %10lld rows  %s\n", qPrintable(t.name), static_cast<long long>(t.serverRows),
                    t.Equal() ? "equal" : "DIFFERENT");
    if (!ok) {
        std::fprintf(stderr, "korvane_copy_backend: %s\n", qPrintable(err.description));
        return 1;
    }
    std::printf("%lld tables copied, row counts and content hashes equal.\n", static_cast<long long>(tables.size()));
    return 0;
}
