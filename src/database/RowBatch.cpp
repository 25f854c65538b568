#include "database/RowBatch.h"

#include "database/ConnectionState.h"
#include "database/ServerSql.h"
#include "database/ServerSqlTokens.h"
#include "database/SqlDialect.h"

#include <QSqlError>

#include <algorithm>

namespace korvane {

namespace {

bool IsServer(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

// A value as the statement binds it: a null text as an empty one, Yes/No as 1 or 0.
QVariant Bound(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    default:
        if (!value.isValid() || value.isNull())
            return QVariant();
        return QVariant(value.toString());
    }
}

} // namespace

// ---- ServerPlans ------------------------------------------------------------------------------

ServerPlans::ServerPlans(const QSqlDatabase& db) : m_db(db) {}

bool ServerPlans::RowsSent(qint64 rows, DbError* err)
{
    m_sent += rows;
    if (m_sent < m_nextReplan || !IsServer(m_db))
        return true;
    while (m_nextReplan <= m_sent)
        m_nextReplan *= 2;
    QSqlQuery discard(m_db);
    if (discard.exec(QStringLiteral("DISCARD PLANS")))
        return true;
    SetDbError(err, QueryFailure(discard));
    return false;
}

// ---- ServerKeys -------------------------------------------------------------------------------

ServerKeys::ServerKeys(const QSqlDatabase& db, const QString& table) : m_db(db), m_table(table) {}

QString ServerKeys::Column() const
{
    if (!IsServer(m_db) || !m_db.driver())
        return QString();
    const QString spelled = serversql::Resolve(serversql::CatalogueOf(m_db.driver()), m_table);
    return serversql::TableShapesOf(m_db.driver()).value(spelled.toCaseFolded()).counterKey;
}

bool ServerKeys::Next(qint64& key, qsizetype wanted, DbError* err)
{
    if (m_used >= m_keys.size()) {
        const QString column = Column();
        if (column.isEmpty()) {
            SetDbError(err, DbError::Refused(QStringLiteral("The table '%1' has no counter key on the server.").arg(m_table)));
            return false;
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!RunQuery(q,
                      QStringLiteral("SELECT nextval(pg_get_serial_sequence(:t, :c)) FROM generate_series(1, :n)"),
                      {{QStringLiteral(":t"), ServerQuotedName(m_db.driver(), m_table)},
                       {QStringLiteral(":c"), column},
                       {QStringLiteral(":n"), qint64(std::max<qsizetype>(1, wanted))}},
                      err))
            return false;
        m_keys.clear();
        m_used = 0;
        while (q.next())
            m_keys.append(q.value(0).toLongLong());
        if (q.lastError().isValid() || m_keys.isEmpty()) {
            SetDbError(err, QueryFailure(q));
            return false;
        }
        std::sort(m_keys.begin(), m_keys.end());
    }
    key = m_keys.at(m_used++);
    return true;
}

// ---- BatchInsert ------------------------------------------------------------------------------

BatchInsert::BatchInsert(const QSqlDatabase& db, ServerPlans* plans)
    : m_db(db), m_one(db), m_batched(IsServer(db)), m_statement(db), m_plans(plans)
{
    if (!m_plans) {
        m_ownPlans = std::make_unique<ServerPlans>(db);
        m_plans = m_ownPlans.get();
    }
}

BatchInsert::~BatchInsert() = default;

bool BatchInsert::Prepare(const QString& table, const QStringList& columns, DbError* err)
{
    m_kept.clear();
    m_statement.clear();
    m_prepared = false;
    m_boundRows = 0;
    m_columns = static_cast<int>(columns.size());
    m_row = QVariantList(m_columns);
    m_table = QuoteIdent(table);
    m_quotedColumns.clear();
    QStringList places;
    for (int c = 0; c < m_columns; ++c) {
        m_quotedColumns << QuoteIdent(columns.at(c));
        places << QStringLiteral(":c%1").arg(c);
    }
    const QString oneRow = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_table, m_quotedColumns.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")));
    m_writes = WritesOf(oneRow);
    m_libraryParam.clear();
    m_libraryPlace = static_cast<int>(places.indexOf(m_writes.libraryValue));
    if (m_writes.setsLibrary && m_libraryPlace >= 0)
        m_libraryParam = m_writes.libraryValue;
    else
        m_libraryPlace = -1;
    if (!m_batched)
        return m_one.Prepare(oneRow, err);
    // The statement of many rows is prepared at the first Send; the locks are checked now, as for
    // every prepared write.
    if (PreparedWriteRefused(m_statement, oneRow, err))
        return false;
    m_rowsPerStatement = std::max<qsizetype>(1, std::min(kMostRowsPerStatement, kValuesPerStatement / (m_columns + 1)));
    return true;
}

void BatchInsert::BindInt(int place, qint64 value)
{
    if (m_batched || place == m_libraryPlace) {
        if (place >= 0 && place < m_columns)
            m_row[place] = QVariant(value);
    }
    if (!m_batched)
        m_one.BindInt(place, value);
}

void BatchInsert::BindText(int place, const QString& text)
{
    if (m_batched || place == m_libraryPlace) {
        if (place >= 0 && place < m_columns)
            m_row[place] = text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    if (!m_batched)
        m_one.BindText(place, text);
}

void BatchInsert::BindNull(int place)
{
    if (m_batched || place == m_libraryPlace) {
        if (place >= 0 && place < m_columns)
            m_row[place] = QVariant();
    }
    if (!m_batched)
        m_one.BindNull(place);
}

void BatchInsert::BindDouble(int place, double value)
{
    if (m_batched || place == m_libraryPlace) {
        if (place >= 0 && place < m_columns)
            m_row[place] = QVariant(value);
    }
    if (!m_batched)
        m_one.BindDouble(place, value);
}

void BatchInsert::BindValue(int place, const QVariant& value)
{
    if (m_batched || place == m_libraryPlace) {
        if (place >= 0 && place < m_columns)
            m_row[place] = Bound(value);
    }
    if (!m_batched)
        m_one.BindValue(place, value);
}

// A row that goes into a library needs that library's lock (WriteScopeCheck.h): a statement
// prepared before its values are bound cannot say which library that is, so each row says it here.
bool BatchInsert::RowRefused(DbError* err)
{
    if (m_libraryPlace < 0 || !m_db.driver())
        return false;
    const QString refusal =
        UncoveredWrite(StateOf(m_db.driver()).heldLocks, m_writes, {{m_libraryParam, m_row.at(m_libraryPlace)}});
    if (refusal.isEmpty())
        return false;
    ReportWriteRuleBreach(refusal);
    SetDbError(err, DbError::Refused(refusal));
    return true;
}

bool BatchInsert::Exec(DbError* err)
{
    if (RowRefused(err))
        return false;
    if (!m_batched)
        return m_one.Exec(err);
    m_kept.append(m_row);
    return true;
}

qsizetype BatchInsert::Kept() const
{
    return m_columns > 0 ? m_kept.size() / m_columns : 0;
}

// INSERT ... SELECT over a list of values of RowsPerStatement() rows. The list's first row is of
// Nulls typed by the table's own columns, so that every bound value is read as its column's type
// (alone, a value bound into a list of values would be taken for a text); it and the rows not in
// use (their flag Null) are left out.
QString BatchInsert::ManyRowsStatement() const
{
    QStringList names;
    QStringList typed{QStringLiteral("0")};
    for (int c = 0; c < m_columns; ++c) {
        names << QStringLiteral("kept_%1").arg(c);
        typed << QStringLiteral("(SELECT %1 FROM %2 LIMIT 0)").arg(m_quotedColumns.at(c), m_table);
    }
    QStringList rows{QLatin1Char('(') + typed.join(QStringLiteral(", ")) + QLatin1Char(')')};
    int place = 0;
    for (qsizetype r = 0; r < m_rowsPerStatement; ++r) {
        QString row = QStringLiteral("(");
        for (int c = 0; c <= m_columns; ++c) {
            if (c > 0)
                row += QStringLiteral(", ");
            row += QStringLiteral(":r") + QString::number(place++);
        }
        rows << row + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS kept_rows (kept_flag, %3) WHERE kept_flag = 1")
        .arg(m_table, m_quotedColumns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
             rows.join(QStringLiteral(", ")));
}

bool BatchInsert::Send(DbError* err)
{
    if (!m_batched || m_kept.isEmpty())
        return true;
    const int width = m_columns + 1;
    if (!m_prepared) {
        if (!PrepareQuery(m_statement, ManyRowsStatement(), err)) {
            m_kept.clear();
            return false;
        }
        for (int place = 0; place < m_rowsPerStatement * width; ++place)
            m_statement.bindValue(place, QVariant());
        m_prepared = true;
        m_boundRows = 0;
    }
    const qsizetype rows = Kept();
    bool ok = true;
    for (qsizetype from = 0; ok && from < rows; from += m_rowsPerStatement) {
        const qsizetype count = std::min(m_rowsPerStatement, rows - from);
        for (qsizetype r = 0; r < count; ++r) {
            const int base = static_cast<int>(r * width);
            m_statement.bindValue(base, qint64(1));
            const qsizetype at = (from + r) * m_columns;
            for (int c = 0; c < m_columns; ++c)
                m_statement.bindValue(base + 1 + c, m_kept.at(at + c));
        }
        // The rows the statement held before and not now.
        for (qsizetype r = count; r < m_boundRows; ++r)
            for (int c = 0; c < width; ++c)
                m_statement.bindValue(static_cast<int>(r * width + c), QVariant());
        m_boundRows = count;
        if (!m_statement.exec()) {
            // A server connection lost on the way is said as every statement's loss is.
            SetDbError(err, QueryFailure(m_statement));
            ok = false;
        } else {
            ok = m_plans->RowsSent(count, err);
        }
    }
    m_kept.clear();
    return ok;
}

// ---- ListStatement ----------------------------------------------------------------------------

ListStatement::ListStatement(const QSqlDatabase& db) : m_query(db) {}

bool ListStatement::Prepare(const QString& sql, const QString& item, qsizetype size, DbError* err)
{
    m_size = std::max<qsizetype>(1, size);
    QStringList items;
    items.reserve(m_size);
    for (qsizetype i = 0; i < m_size; ++i)
        items << QString(item).replace(QStringLiteral("%2"), QStringLiteral(":l") + QString::number(i))
                     .replace(QStringLiteral("%1"), QString::number(i));
    m_query.setForwardOnly(true);
    return PrepareQuery(m_query, QString(sql).replace(QStringLiteral("%1"), items.join(QStringLiteral(", "))), err);
}

bool ListStatement::Run(const QVariantList& values, qsizetype from, const QVariantMap& others, DbError* err)
{
    m_query.finish();
    for (qsizetype i = 0; i < m_size; ++i) {
        const qsizetype at = from + i;
        m_query.bindValue(QStringLiteral(":l") + QString::number(i), at < values.size() ? Bound(values.at(at)) : QVariant());
    }
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        m_query.bindValue(it.key(), Bound(it.value()));
    if (m_query.exec())
        return true;
    SetDbError(err, QueryFailure(m_query));
    return false;
}

} // namespace korvane
