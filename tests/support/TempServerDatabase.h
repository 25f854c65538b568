#pragma once
// An empty database of its own on the test server, for the tests that run on a server back end.
// The server is named by the environment variable KORVANE_TEST_PG_ADMIN, the address of a
// database the test user may connect to and create databases from (the README's test command
// starts a throwaway cluster and sets it). Without it, ServerAddress() is empty and the tests
// that need a server skip. The database is dropped when the object goes.

#include "support/TempBackend.h"

#include <QString>

#include <memory>

namespace korvane::test {

class TempServerDatabase {
public:
    // An empty database, or, with `templateName`, a copy of that database of the server (see
    // TemplateFor).
    explicit TempServerDatabase(const QString& templateName = QString());
    ~TempServerDatabase();
    TempServerDatabase(const TempServerDatabase&) = delete;
    TempServerDatabase& operator=(const TempServerDatabase&) = delete;

    // The administrative address from the environment; empty when no test server is set.
    static QString AdminAddress();

    // The name of a database on the test server that holds the back end the schema script at
    // `scriptPath` makes, for copying with CREATE DATABASE ... TEMPLATE: a back end costs a
    // copy of files on the server instead of a run of the script. It is made once per script
    // and test program; test processes running at the same time wait for one another under an
    // advisory lock, so one makes it and the others use it. Empty with `error` on failure.
    static QString TemplateFor(const QString& scriptPath, QString* error = nullptr);
#ifdef KORVANE_SOURCE_DIR
    // A database holding the back end of the program's own schema script, copied from its
    // template; null with `error` when the template cannot be made.
    static std::unique_ptr<TempServerDatabase> OfTheSchema(QString* error = nullptr)
    {
        const QString templateName = TemplateFor(TempBackend::SchemaScriptPath(), error);
        return templateName.isEmpty() ? nullptr : std::make_unique<TempServerDatabase>(templateName);
    }
#endif

    // The address of the new database; empty when there is no test server or it failed.
    const QString& Address() const { return m_address; }
    const QString& ErrorText() const { return m_error; }

private:
    QString m_name;
    QString m_address;
    QString m_error;
};

} // namespace korvane::test
