#include "SchemaTestFiles.h"

#include "database/SqlHelpers.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace korvane::test {

QString TemplatePath()
{
    return QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("qxdb.1"));
}

SchemaFiles::SchemaFiles() = default;

SchemaFiles::~SchemaFiles()
{
    for (const QString& name : m_connections) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QString SchemaFiles::CopyOfTemplate(const QString& name)
{
    const QString target = PathOf(name);
    QFile::remove(target);
    if (!QFile::copy(TemplatePath(), target))
        return QString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString SchemaFiles::PathOf(const QString& name) const
{
    return m_dir.filePath(name);
}

QSqlDatabase SchemaFiles::Open(const QString& path)
{
    const QString name = QStringLiteral("schema-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
    m_connections << name;
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    return db;
}

void Exec(const QSqlDatabase& db, const QString& sql)
{
    DbError err;
    EXPECT_TRUE(RunStatement(db, sql, {}, &err)) << sql.toStdString() << ": " << err.description.toStdString();
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    DbError err;
    if (!RunQuery(q, sql, {}, &err)) {
        ADD_FAILURE() << sql.toStdString() << ": " << err.description.toStdString();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

QString SchemaDump(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"));
    QString out;
    while (q.next()) {
        for (int i = 0; i < 4; ++i)
            out += q.value(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

QString TableSchema(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = :t ORDER BY type DESC, name"));
    q.bindValue(QStringLiteral(":t"), table);
    q.exec();
    QString out;
    while (q.next())
        out += q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
               q.value(2).toString().simplified() + QLatin1Char('\n');
    out.replace(QStringLiteral("( "), QStringLiteral("("));
    out.replace(QStringLiteral(" )"), QStringLiteral(")"));
    return out;
}

} // namespace korvane::test
