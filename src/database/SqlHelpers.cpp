#include "database/SqlHelpers.h"

#include "database/Backend.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace korvane {

DbError DbError::From(const QSqlError& error)
{
    DbError e;
    bool ok = false;
    e.number = error.nativeErrorCode().toInt(&ok);
    if (!ok || e.number == 0)
        e.number = 1;   // SQLITE_ERROR: a failure the driver reported without a code
    e.description = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return e;
}

DbError DbError::Refused(const QString& description)
{
    DbError e;
    e.description = description;
    return e;
}

void SetDbError(DbError* out, const DbError& error)
{
    if (out)
        *out = error;
}

QString QuoteIdent(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(u'\0')))
        return QString();
    // Backticks, not double quotes: SQLite reads a double-quoted name that matches no column as
    // a string literal, so a misspelt or dropped column would silently give its own name as the
    // value. A backticked name that matches nothing is an error.
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

bool RunQuery(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        SetDbError(err, DbError::From(query.lastError()));
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A null QString is an empty text here (as the texts callers read back are); Null is
        // bound only for an invalid QVariant.
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            query.bindValue(it.key(), QString(QLatin1String("")));
        else
            query.bindValue(it.key(), v);
    }
    if (!query.exec()) {
        SetDbError(err, DbError::From(query.lastError()));
        return false;
    }
    return true;
}

bool RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QSqlQuery q(db);
    return RunQuery(q, sql, values, err);
}

QVariant QueryScalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, bool* found,
                     DbError* err)
{
    if (found)
        *found = false;
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return QVariant();
    }
    QSqlQuery q(db);
    if (!RunQuery(q, sql, values, err))
        return QVariant();
    if (!q.next()) {
        if (q.lastError().isValid())
            SetDbError(err, DbError::From(q.lastError()));
        return QVariant();
    }
    if (found)
        *found = true;
    return q.value(0);
}

QString SchemaObjectType(const QSqlDatabase& db, const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QVariant type = QueryScalar(
        db,
        QStringLiteral("SELECT type FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name = :name COLLATE NOCASE"),
        {{QStringLiteral(":name"), name}});
    return type.toString();
}

bool ColumnNames(const QSqlDatabase& db, const QString& table, QStringList& names, DbError* err)
{
    names.clear();
    const QString quoted = QuoteIdent(table);
    if (quoted.isEmpty()) {
        SetDbError(err, DbError::Refused(QStringLiteral("Invalid table name '%1'.").arg(table)));
        return false;
    }
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QSqlQuery q(db);
    if (!RunQuery(q, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted), {}, err))
        return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return true;
}

QString DeclaredColumnType(const QSqlDatabase& db, const QString& table, const QString& column, bool* found)
{
    if (found)
        *found = false;
    QSqlQuery q(db);
    if (!RunQuery(q, QStringLiteral("SELECT type FROM pragma_table_info(:table) WHERE name = :column COLLATE NOCASE"),
                  {{QStringLiteral(":table"), table}, {QStringLiteral(":column"), column}}))
        return QString();
    if (!q.next())
        return QString();
    if (found)
        *found = true;
    return q.value(0).toString();
}

bool IsReferencedByForeignKey(const QSqlDatabase& db, const QString& table)
{
    bool found = false;
    QueryScalar(db,
                QStringLiteral("SELECT 1 FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                               "WHERE m.type = 'table' AND m.name <> :table COLLATE NOCASE "
                               "AND f.\"table\" = :table COLLATE NOCASE LIMIT 1"),
                {{QStringLiteral(":table"), table}}, &found);
    return found;
}

void CheckpointAfterLargeWrite(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return;
    // The back end's connections are opened as file: URIs; a plain name is a path.
    const QString name = db.databaseName();
    const QString file = name.startsWith(QLatin1String("file:")) ? QUrl(name).toLocalFile() : name;
    if (file.isEmpty() || QFileInfo(file + QStringLiteral("-wal")).size() <= Backend::kWalCheckpointBytes)
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(Backend::kCheckpointWaitMs));
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(Backend::kBusyTimeoutMs));
}

// ---------------------------------------------------------------------------------------------

namespace {
// Open SqlTransaction levels per connection name; one user-interface thread uses them.
QHash<QString, int>& Depths()
{
    static QHash<QString, int> depths;
    return depths;
}

bool ExecControl(const QSqlDatabase& db, const QString& sql, DbError* err)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    SetDbError(err, DbError::From(q.lastError()));
    return false;
}
} // namespace

SqlTransaction::SqlTransaction(const QSqlDatabase& db)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = DbError::Refused(QStringLiteral("The back-end connection is not open."));
        return;
    }
    int& depth = Depths()[m_db.connectionName()];
    if (depth == 0) {
        if (!ExecControl(m_db, QStringLiteral("BEGIN IMMEDIATE"), &m_error)) {
            // Someone began a transaction without us: nest inside it.
            if (!m_error.description.contains(QLatin1String("within a transaction")))
                return;
            m_error = DbError();
            m_savepoint = QStringLiteral("korvane_sp_outer");
        }
    } else {
        m_savepoint = QStringLiteral("korvane_sp_%1").arg(depth);
    }
    if (!m_savepoint.isEmpty() && !ExecControl(m_db, QStringLiteral("SAVEPOINT ") + m_savepoint, &m_error))
        return;
    ++depth;
    m_active = true;
}

SqlTransaction::~SqlTransaction()
{
    if (m_active)
        Rollback();
}

bool SqlTransaction::Commit(DbError* err)
{
    if (!m_active) {
        SetDbError(err, m_error.IsSet() ? m_error : DbError::Refused(QStringLiteral("No transaction is open.")));
        return false;
    }
    const QString sql = m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint;
    if (!ExecControl(m_db, sql, &m_error)) {
        SetDbError(err, m_error);
        const DbError kept = m_error;
        Rollback();
        m_error = kept;
        return false;
    }
    m_active = false;
    --Depths()[m_db.connectionName()];
    // A large write grows the write-ahead log; while readers keep using it SQLite cannot start
    // it afresh, so it is emptied here, after the write, and not left to grow.
    if (m_savepoint.isEmpty())
        CheckpointAfterLargeWrite(m_db);
    return true;
}

void SqlTransaction::Rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        ExecControl(m_db, QStringLiteral("ROLLBACK"), nullptr);
    } else {
        ExecControl(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint, nullptr);
        ExecControl(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint, nullptr);
    }
    m_active = false;
    --Depths()[m_db.connectionName()];
}

bool SqlTransaction::InTransaction(const QSqlDatabase& db)
{
    return Depths().value(db.connectionName()) > 0;
}

} // namespace korvane
