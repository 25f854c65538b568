#include "support/TempBackend.h"

#include "database/SqlScript.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <gtest/gtest.h>

namespace korvane::test {

bool CreateBackendFromScript(const QString& path, const QString& scriptPath, QString* error)
{
    // The back-end code never creates a file; tests make theirs with a plain connection.
    static int counter = 0;
    const QString name = QStringLiteral("korvane-test-create-%1").arg(++counter);
    bool ok = false;
    {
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
    m_path = m_dir.filePath(fileName);
    if (!CreateBackendFromScript(m_path, m_scriptPath, &m_error))
        return;
    if (connect) {
        if (!SetDBConnACE12(m_path, QStringLiteral("TempBackend"))) {
            m_error = QStringLiteral("cannot connect to '%1'").arg(m_path);
            return;
        }
        Backend::strCurDBPath = m_path;
    }
    m_valid = true;
}

TempBackend::~TempBackend()
{
    if (ConnectionFilePath(adoConn()) == QFileInfo(m_path).absoluteFilePath())
        ReleaseSharedConnection();
    if (Backend::strCurDBPath == m_path)
        Backend::strCurDBPath.clear();
}

bool TempBackend::Exec(const QString& sql, const QVariantMap& values) const
{
    DbError err;
    if (RunStatement(adoConn(), sql, values, &err))
        return true;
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
    const QString path = m_dir.filePath(fileName);
    QString error;
    if (!CreateBackendFromScript(path, m_scriptPath, &error))
        ADD_FAILURE() << "cannot make '" << path.toStdString() << "': " << error.toStdString();
    return path;
}

} // namespace korvane::test
