#include "support/TempServerDatabase.h"

#include "database/Backend.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/SqlScript.h"
#include "support/ServerPasses.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane::test {

namespace {

// A connection to the administrative database for a few statements, sent as they are written
// (CREATE/DROP DATABASE refuse a transaction and take no bound names).
class AdminSession {
public:
    AdminSession() { m_db = OpenBackendFile(TempServerDatabase::AdminAddress(), &m_err); }
    ~AdminSession() { CloseDBConn(m_db); }
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    bool IsOpen() const { return m_db.isOpen(); }
    const QString& ErrorText() const { return m_err.description; }

    // Runs `sql` with the values bound by position; the first column of its first row, if any,
    // goes to `first`.
    bool Exec(const QString& sql, const QVariantList& values = {}, QVariant* first = nullptr)
    {
        if (!m_db.isOpen())
            return false;
        QSqlQuery q(m_db);
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            m_err = DbError::From(q.lastError());
            return false;
        }
        if (first)
            *first = q.next() ? q.value(0) : QVariant();
        return true;
    }

private:
    QSqlDatabase m_db;
    DbError m_err;
};

bool Admin(const QString& sql, QString* error)
{
    AdminSession admin;
    if (admin.Exec(sql))
        return true;
    if (error)
        *error = admin.ErrorText();
    return false;
}

// The address of database `name` on the test server.
QString AddressOf(const QString& name, QString* error)
{
    ServerAddress parts;
    if (!ParseServerAddress(TempServerDatabase::AdminAddress(), parts, error))
        return QString();
    parts.database = name;
    return parts.Text();
}

// The template's name: the script's bytes and the test program's build decide it, so a changed
// script or a program that turns it into other server statements never finds a stale template.
QString TemplateName(const QString& scriptPath, QString* error)
{
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read '%1'").arg(scriptPath);
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(script.readAll());
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.lastModified().toString(Qt::ISODateWithMs).toUtf8());
    hash.addData(QByteArray::number(program.size()));
    return QStringLiteral("korvane_tpl_") + QString::fromLatin1(hash.result().toHex().left(20));
}

// Makes database `name` from the script, under a name of its own first and renamed once whole,
// so that a process stopped half way leaves no template that looks made.
bool BuildTemplate(AdminSession& admin, const QString& name, const QString& scriptPath, QString* error)
{
    const QString building = name + QStringLiteral("_build");
    if (!admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building))
        || !admin.Exec(QStringLiteral("CREATE DATABASE %1").arg(building))) {
        *error = admin.ErrorText();
        return false;
    }
    const QString address = AddressOf(building, error);
    if (address.isEmpty())
        return false;
    DbError err;
    QSqlDatabase db = CreateBackendFile(address, &err);
    const bool ok = db.isOpen() && RunSqlScriptFile(db, scriptPath, &err);
    CloseDBConn(db);
    if (!ok) {
        *error = err.description;
        return false;
    }
    if (!admin.Exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name))) {
        *error = admin.ErrorText();
        return false;
    }
    return true;
}

} // namespace

QString TempServerDatabase::AdminAddress()
{
    const QString address = qEnvironmentVariable("KORVANE_TEST_PG_ADMIN");
    if (address.isEmpty())
        ExpectAPassOnTheTestServer();
    return address;
}

QString TempServerDatabase::TemplateFor(const QString& scriptPath, QString* error)
{
    static QHash<QString, QString> made;   // script path -> template of this process
    const auto known = made.constFind(scriptPath);
    if (known != made.cend())
        return *known;
    QString why;
    const QString name = TemplateName(scriptPath, &why);
    AdminSession admin;
    QVariant found;
    // The session's advisory lock lets one process make the template while the others wait;
    // closing the session releases it.
    const bool ok = !name.isEmpty() && admin.Exec(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {name})
                    && admin.Exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}, &found)
                    && (found.isValid() || BuildTemplate(admin, name, scriptPath, &why));
    if (!ok) {
        if (error)
            *error = why.isEmpty() ? admin.ErrorText() : why;
        return QString();
    }
    made.insert(scriptPath, name);
    return name;
}

TempServerDatabase::TempServerDatabase(const QString& templateName)
{
    if (AdminAddress().isEmpty())
        return;
    static int counter = 0;
    m_name = QStringLiteral("korvane_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QString create = templateName.isEmpty()
                               ? QStringLiteral("CREATE DATABASE %1").arg(m_name)
                               : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, templateName);
    m_address = AddressOf(m_name, &m_error);
    AdminSession admin;
    if (m_address.isEmpty() || !admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name))
        || !admin.Exec(create)) {
        if (m_error.isEmpty())
            m_error = admin.ErrorText();
        m_name.clear();
        m_address.clear();
    }
}

TempServerDatabase::~TempServerDatabase()
{
    if (m_name.isEmpty())
        return;
    if (ConnectionFilePath(adoConn()) == m_address)
        ReleaseSharedConnection();
    Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
}

} // namespace korvane::test
