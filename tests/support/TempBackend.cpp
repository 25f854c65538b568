/*
 * Makes a back end from a schema script, either as an SQLite file in a temporary folder or as a
 * database copied on the test server, and can open the shared connection on it. The constructor
 * picks the kind; from then on m_path holds a file path or a server address, and the other methods
 * work through the shared connection. Destruction undoes this in order: connection first, then the
 * database or folder.
 */
#include "support/TempBackend.h"

#include "database/ServerBackend.h"
#include "database/SqlDialect.h"
#include "database/SqlScript.h"
#include "support/TempServerDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace korvane::test {

namespace {

// With KORVANE_TEST_SERVER_BACKENDS=1 (and a test server), the back ends of TempBackend are
// databases on the test server, made from the same script: the suites then run on a server.
bool BackendsOnServer()
{
    // The flag is tested first, so without it AdminAddress() is not called, which would report a
    // missing test server through ExpectAPassOnTheTestServer().
    return qEnvironmentVariable("KORVANE_TEST_SERVER_BACKENDS") == QLatin1String("1")
           && !TempServerDatabase::AdminAddress().isEmpty();
}

// Owns the server databases, keyed by the TempBackend each belongs to. Erasing an entry destroys
// its TempServerDatabase, which drops the database.
std::map<const TempBackend*, std::unique_ptr<TempServerDatabase>>& ServerDatabases()
{
    static std::map<const TempBackend*, std::unique_ptr<TempServerDatabase>> databases;
    return databases;
}

// Makes the back end of `owner` on the test server, a copy of the script's template database;
// its address, or "" with `error`.
QString MakeServerBackend(const TempBackend* owner, const QString& scriptPath, QString* error)
{
    const QString templateName = TempServerDatabase::TemplateFor(scriptPath, error);
    if (templateName.isEmpty())
        return QString();
    auto server = std::make_unique<TempServerDatabase>(templateName);
    if (server->Address().isEmpty()) {
        *error = server->ErrorText();
        return QString();
    }
    // Copied before the move below, which leaves `server` null.
    const QString address = server->Address();
    ServerDatabases()[owner] = std::move(server);
    return address;
}

} // namespace

bool CreateBackendFromScript(const QString& path, const QString& scriptPath, QString* error)
{
    // The back-end code never creates a file; tests make theirs with a plain connection.
    static int counter = 0;
    const QString name = QStringLiteral("korvane-test-create-%1").arg(++counter);
    bool ok = false;
    {
        // The inner scope ends the life of `db` before removeDatabase(), since Qt warns of a
        // connection still in use while a handle to it exists. The counter gives each call a
        // connection name of its own.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            DbError err;
            ok = RunSqlScriptFile(db, scriptPath, &err);
            if (!ok && error)
                *error = err.description;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

TempBackend::TempBackend(const QString& scriptPath, const QString& fileName, bool connect)
    : m_dir(QDir::tempPath() + QStringLiteral("/korvane-backend-XXXXXX"))
    , m_scriptPath(scriptPath)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // On the server `fileName` plays no part, but the temporary folder exists all the same, so
    // Folder() and MakeAnother() have a place to work in.
    if (BackendsOnServer()) {
        m_path = MakeServerBackend(this, m_scriptPath, &m_error);
        if (m_path.isEmpty())
            return;
    } else {
        m_path = m_dir.filePath(fileName);
        if (!CreateBackendFromScript(m_path, m_scriptPath, &m_error))
            return;
    }
    if (connect) {
        if (!SetDBConnACE12(m_path, QStringLiteral("TempBackend"))) {
            m_error = QStringLiteral("cannot connect to '%1'").arg(m_path);
            return;
        }
        Backend::strCurDBPath = m_path;
    }
    // Reached only when every step worked; each early return above leaves m_valid false and the
    // object still destructible.
    m_valid = true;
}

TempBackend::~TempBackend()
{
    // The shared connection and strCurDBPath are let go only if they still point at this back end,
    // so one made with `connect` false leaves another's alone. This comes before the erase, which
    // drops the server database, and before m_dir, destroyed after this body, removes the file.
    if (ConnectionFilePath(adoConn()) == BackendName(m_path))
        ReleaseSharedConnection();
    if (Backend::strCurDBPath == m_path)
        Backend::strCurDBPath.clear();
    ServerDatabases().erase(this);
}

bool TempBackend::Exec(const QString& sql, const QVariantMap& values) const
{
    DbError err;
    if (RunStatement(adoConn(), sql, values, &err))
        return true;
    // ADD_FAILURE() marks the test failed without leaving it, so the caller must check the answer
    // to stop early.
    ADD_FAILURE() << "fixture statement failed: " << sql.toStdString() << ": " << err.description.toStdString();
    return false;
}

bool TempBackend::ExecScript(const QString& script) const
{
    DbError err;
    if (RunSqlScript(adoConn(), script, &err))
        return true;
    ADD_FAILURE() << "fixture script failed: " << err.description.toStdString();
    return false;
}

QString TempBackend::MakeAnother(const QString& fileName) const
{
    // Makes an SQLite file even when this back end is on the server, and answers the path even
    // after a failure.
    const QString path = m_dir.filePath(fileName);
    QString error;
    if (!CreateBackendFromScript(path, m_scriptPath, &error))
        ADD_FAILURE() << "cannot make '" << path.toStdString() << "': " << error.toStdString();
    return path;
}

} // namespace korvane::test
