#pragma once
// A temporary back end for tests: an SQLite file made from the back-end schema script in a
// private folder, with the shared connection open on it and strCurDBPath pointing at it. The
// folder, the file and the connection go when the object goes.

#include "database/Backend.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace korvane::test {

// Makes a new SQLite file at `path` and runs the script file on it. False with `error` filled on
// failure (the file may then exist, half made).
bool CreateBackendFromScript(const QString& path, const QString& scriptPath, QString* error = nullptr);

class TempBackend {
public:
#ifdef KORVANE_SOURCE_DIR
    // The schema script of the source tree.
    static QString SchemaScriptPath()
    {
        return QStringLiteral(KORVANE_SOURCE_DIR) + QStringLiteral("/src/database/schema/qxdb.sql");
    }
    TempBackend()
        : TempBackend(SchemaScriptPath())
    {
    }
#endif
    // A back end named `fileName` made from `scriptPath`. `connect` false leaves the shared
    // connection alone.
    explicit TempBackend(const QString& scriptPath, const QString& fileName = QStringLiteral("backend.mdb"),
                         bool connect = true);
    ~TempBackend();
    TempBackend(const TempBackend&) = delete;
    TempBackend& operator=(const TempBackend&) = delete;

    // False when the file could not be made or connected; the reason is in ErrorText().
    bool IsValid() const { return m_valid; }
    const QString& ErrorText() const { return m_error; }
    const QString& Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }
    // The shared connection.
    QSqlDatabase Db() const { return adoConn(); }

    // Runs one fixture statement with bound values on the shared connection; a failure fails the
    // current test and answers false.
    bool Exec(const QString& sql, const QVariantMap& values = {}) const;
    // Runs several fixture statements (a script) in one transaction; a failure fails the test.
    bool ExecScript(const QString& script) const;
    // Another back end made from the same script in the same folder, not connected; its path.
    QString MakeAnother(const QString& fileName) const;

private:
    QTemporaryDir m_dir;
    QString m_scriptPath;
    QString m_path;
    QString m_error;
    bool m_valid = false;
};

} // namespace korvane::test
