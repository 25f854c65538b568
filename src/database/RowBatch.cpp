#include "database/RowBatch.h"

#include "database/ConnectionState.h"
#include "database/ServerSql.h"
#include "database/ServerSqlTokens.h"
#include "database/SqlDialect.h"

#include <QLocale>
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
    // The catalogue first: reading it again drops the shapes read before.
    const QString folded = serversql::Resolve(serversql::CatalogueOf(m_db.driver()), m_table).toCaseFolded();
    return serversql::TableShapesOf(m_db.driver()).value(folded).counterKey;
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
    m_pieces.clear();
    m_pieceRows.clear();
    m_keptRows = 0;
    m_statement.clear();
    m_prepared = false;
    m_columns = static_cast<int>(columns.size());
    m_row = QVariantList(m_columns);
    const QString quotedTable = QuoteIdent(table);
    QStringList quoted;
    QStringList places;
    QStringList selected;
    for (int c = 0; c < m_columns; ++c) {
        quoted << QuoteIdent(columns.at(c));
        places << QStringLiteral(":c%1").arg(c);
        selected << QStringLiteral("kept.") + quoted.last();
    }
    const QString oneRow = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedTable, quoted.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")));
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
    // A row's object names each column as the server spells it: the row type's fields are matched
    // by name exactly.
    QStringList spelled;
    if (m_db.driver()) {
        // The catalogue first: reading it again drops the shapes read before.
        const QString folded = serversql::Resolve(serversql::CatalogueOf(m_db.driver()), table).toCaseFolded();
        spelled = serversql::TableShapesOf(m_db.driver()).value(folded).columns;
    }
    m_keys.clear();
    for (const QString& column : columns) {
        QString name = column;
        for (const QString& s : spelled)
            if (s.compare(column, Qt::CaseInsensitive) == 0)
                name = s;
        QByteArray key = "\"";
        for (const char ch : name.toUtf8()) {
            if (ch == '"' || ch == '\\')
                key += '\\';
            key += ch;
        }
        m_keys << key + "\":";
    }
    m_statementSql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM json_populate_recordset(CAST(NULL AS %1), :rows) AS kept")
                         .arg(quotedTable, quoted.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")));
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

namespace {

// A text as a JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
void AppendJsonText(QByteArray& out, const QString& text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

} // namespace

// The row as a JSON object, added to the last piece (a new one when that is full). Numbers go as
// texts, which the server reads with the column's own input: a real number keeps every digit.
void BatchInsert::KeepRow()
{
    if (m_pieces.isEmpty() || m_pieceRows.last() >= kMostRowsPerStatement
        || m_pieces.last().size() >= kMostBytesPerStatement) {
        m_pieces.append(QByteArray("["));
        m_pieceRows.append(0);
    }
    QByteArray& out = m_pieces.last();
    out += m_pieceRows.last() == 0 ? "{" : ",{";
    for (int c = 0; c < m_columns; ++c) {
        if (c > 0)
            out += ',';
        out += m_keys.at(c);
        const QVariant& value = m_row.at(c);
        switch (value.typeId()) {
        case QMetaType::LongLong:
            out += '"' + QByteArray::number(value.toLongLong()) + '"';
            break;
        case QMetaType::Double:
            out += '"' + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1() + '"';
            break;
        case QMetaType::QString:
            AppendJsonText(out, value.toString());
            break;
        default:
            out += "null";
        }
    }
    out += '}';
    ++m_pieceRows.last();
    ++m_keptRows;
}

bool BatchInsert::Exec(DbError* err)
{
    if (RowRefused(err))
        return false;
    if (!m_batched)
        return m_one.Exec(err);
    KeepRow();
    return true;
}

bool BatchInsert::Send(DbError* err)
{
    if (!m_batched || m_keptRows == 0)
        return true;
    if (!m_prepared) {
        if (!PrepareQuery(m_statement, m_statementSql, err)) {
            m_pieces.clear();
            m_pieceRows.clear();
            m_keptRows = 0;
            return false;
        }
        m_prepared = true;
    }
    bool ok = true;
    for (qsizetype i = 0; ok && i < m_pieces.size(); ++i) {
        QByteArray& piece = m_pieces[i];
        piece += ']';
        m_statement.bindValue(0, QString::fromUtf8(piece));
        piece.clear();
        if (!m_statement.exec()) {
            // A server connection lost on the way is said as every statement's loss is.
            SetDbError(err, QueryFailure(m_statement));
            ok = false;
        } else {
            ok = m_plans->RowsSent(m_pieceRows.at(i), err);
        }
    }
    m_statement.bindValue(0, QVariant());
    m_pieces.clear();
    m_pieceRows.clear();
    m_keptRows = 0;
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
