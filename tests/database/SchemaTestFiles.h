#pragma once
// Back-end files for the schema gate's tests: copies of the built template in a private folder,
// and a connection of the test's own to look into them.

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace korvane::test {

// The template back end built beside the programs.
QString TemplatePath();

// A private folder holding back-end files for one test.
class SchemaFiles {
public:
    SchemaFiles();
    ~SchemaFiles();

    // A fresh copy of the template named `name`; empty when the template is missing.
    QString CopyOfTemplate(const QString& name = QStringLiteral("be.mdb"));
    QString PathOf(const QString& name) const;
    // A connection of the test's own to `path`, closed when the folder goes.
    QSqlDatabase Open(const QString& path);

private:
    QTemporaryDir m_dir;
    QStringList m_connections;
};

// Runs one statement on the connection and fails the test when it does not run.
void Exec(const QSqlDatabase& db, const QString& sql);
// The first column of the first row, or an invalid value when there is none.
QVariant Scalar(const QSqlDatabase& db, const QString& sql);
// The schema as stored, for comparing one state with another.
QString SchemaDump(const QSqlDatabase& db);
// Everything the schema holds for one table (the table, its indexes), with the layout of the
// statements' text evened out.
QString TableSchema(const QSqlDatabase& db, const QString& table);

} // namespace korvane::test
