#include "database/RowBatch.h"

#include "common/StringArrays.h"
#include "database/ConnectionLoss.h"
#include "database/ConnectionState.h"
#include "database/NulTextRefusal.h"
#include "database/ServerRequest.h"
#include "database/ServerSession.h"
#include "database/ServerSql.h"
#include "database/ServerSqlTokens.h"
#include "database/SqlDialect.h"
#include "database/WriteWait.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <algorithm>

namespace korvane {

namespace {

bool IsServer(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

// The shape of `table` as the server's catalogue names it (none off a server). The catalogue is
// read first: reading it again drops the shapes read before.
serversql::TableShape ShapeOf(const QSqlDatabase& db, const QString& table)
{
    if (!IsServer(db) || !db.driver())
        return {};
    const QString folded = serversql::Resolve(serversql::CatalogueOf(db.driver()), table).toCaseFolded();
    return serversql::TableShapesOf(db.driver()).value(folded);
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
    return DiscardSessionPlans(m_db, err);
}

// ---- ServerKeys -------------------------------------------------------------------------------

ServerKeys::ServerKeys(const QSqlDatabase& db, const QString& table) : m_db(db), m_table(table) {}

QString ServerKeys::Column() const
{
    return ShapeOf(m_db, m_table).counterKey;
}

bool ServerKeys::CounterColumn(QString& column, DbError* err) const
{
    column = Column();
    if (!column.isEmpty())
        return true;
    SetDbError(err, DbError::Refused(QStringLiteral("The table '%1' has no counter key on the server.").arg(m_table)));
    return false;
}

bool ServerKeys::Next(qint64& key, qsizetype wanted, DbError* err)
{
    if (m_used >= m_keys.size()) {
        QString column;
        if (!CounterColumn(column, err))
            return false;
        if (const DbError noRight = CounterRightsRefusal(m_db.driver(), m_table); noRight.IsSet()) {
            SetDbError(err, noRight);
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
    : m_db(db), m_one(db), m_batched(IsServer(db)), m_plans(plans)
{
    if (!m_plans) {
        m_ownPlans = std::make_unique<ServerPlans>(db);
        m_plans = m_ownPlans.get();
    }
}

BatchInsert::~BatchInsert() = default;

bool BatchInsert::Prepare(const QString& table, const QStringList& columns, DbError* err)
{
    m_data.clear();
    m_keptRows = 0;
    m_columns = static_cast<int>(columns.size());
    m_table = table;
    m_columnNames = columns;
    m_nulTexts = QStringList(m_columns);
    m_row = QVariantList(m_columns);
    const QString quotedTable = QuoteIdent(table);
    QStringList quoted;
    QStringList places;
    for (int c = 0; c < m_columns; ++c) {
        quoted << QuoteIdent(columns.at(c));
        places << QStringLiteral(":c%1").arg(c);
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
    // The rows go by COPY, which the statement layer does not read: the locks of the table are
    // checked now, with the single row's statement, as for every prepared write.
    QSqlQuery check(m_db);
    if (PreparedWriteRefused(check, oneRow, err))
        return false;
    // The COPY names the table and each column as the server spells them (it is sent as written),
    // found as a file finds a column: A to Z in any case, every other letter as it stands.
    const QStringList spelled = ShapeOf(m_db, table).columns;
    QStringList copied;
    for (const QString& column : columns) {
        QString name = column;
        if (!spelled.contains(column)) {
            for (const QString& s : spelled)
                if (BackEndNameKey(s) == BackEndNameKey(column))
                    name = s;
        }
        copied << serversql::Quote(name);
    }
    m_copySql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                    .arg(ServerQuotedName(m_db.driver(), table), copied.join(QStringLiteral(", ")))
                    .toUtf8();
    return true;
}

// The value kept for the row at `place`: every value on a server, the library's on a file.
void BatchInsert::Keep(int place, const QVariant& value)
{
    MarkNul(place, value);
    if ((m_batched || place == m_libraryPlace) && place >= 0 && place < m_columns)
        m_row[place] = BoundListValue(value);
}

void BatchInsert::MarkNul(int place, const QVariant& value)
{
    if (place >= 0 && place < m_nulTexts.size()) {
        const bool holds = value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
        m_nulTexts[place] = holds ? value.toString() : QString();
    }
}

void BatchInsert::BindInt(int place, qint64 value)
{
    Keep(place, QVariant(value));
    if (!m_batched)
        m_one.BindInt(place, value);
}

void BatchInsert::BindText(int place, const QString& text)
{
    Keep(place, QVariant(text));
    if (!m_batched)
        m_one.BindText(place, text);
}

void BatchInsert::BindNull(int place)
{
    Keep(place, QVariant());
    if (!m_batched)
        m_one.BindNull(place);
}

void BatchInsert::BindDouble(int place, double value)
{
    Keep(place, QVariant(value));
    if (!m_batched)
        m_one.BindDouble(place, value);
}

void BatchInsert::BindValue(int place, const QVariant& value)
{
    Keep(place, value);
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
        UncoveredWrite(StateOf(m_db.driver()).heldLocks, m_writes, {{m_libraryParam, m_row.at(m_libraryPlace)}}, m_db.driver());
    if (refusal.isEmpty())
        return false;
    ReportWriteRuleBreach(refusal);
    SetDbError(err, DbError::Refused(refusal));
    return true;
}

namespace {

// A text in COPY's text form: backslash, tab, line feed and carriage return escaped, the rest as
// UTF-8 (the connection's encoding).
void AppendCopyText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

} // namespace

// The row as a line of COPY's text form. Numbers go as texts, which the server reads with the
// column's own input: a real number keeps every digit.
void BatchInsert::KeepRow()
{
    for (int c = 0; c < m_columns; ++c) {
        if (c > 0)
            m_data += '\t';
        const QVariant& value = m_row.at(c);
        switch (value.typeId()) {
        case QMetaType::LongLong:
            m_data += QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
            m_data += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            break;
        case QMetaType::QString:
            AppendCopyText(m_data, value.toString());
            break;
        default:
            m_data += "\\N";
        }
    }
    m_data += '\n';
    ++m_keptRows;
}

bool BatchInsert::Exec(DbError* err)
{
    for (qsizetype place = 0; place < m_nulTexts.size(); ++place) {
        if (!m_nulTexts.at(place).isNull()) {
            SetDbError(err, NulTextRefusal(m_table, m_columnNames.value(place), m_nulTexts.at(place)));
            return false;
        }
    }
    if (RowRefused(err))
        return false;
    if (!m_batched)
        return m_one.Exec(err);
    KeepRow();
    return true;
}

// The kept rows go in one COPY: a server reads them faster than from any INSERT (no statement of
// values to parse), and they cost two round trips, whatever their number.
bool BatchInsert::Send(DbError* err)
{
    if (!m_batched || m_keptRows == 0)
        return true;
    const QByteArray data = std::move(m_data);
    const qsizetype rows = m_keptRows;
    m_data.clear();
    m_keptRows = 0;
    const QSqlDriver* driver = m_db.driver();
    if (RefusedWhileWaiting(driver, err))
        return false;
    // The server's word that it ended the session while it sat idle is read first, for its reason.
    WatchForServerEnding(driver);
    PGconn* conn = HandleOf(m_db);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        SetDbError(err, LostConnectionError(driver, DbError()));
        return false;
    }
    const QString failed = QStringLiteral("QPSQL: Unable to copy rows");
    DbError failure;
    PGresult* start = PQexec(conn, m_copySql.constData());
    if (PQresultStatus(start) != PGRES_COPY_IN) {
        failure = ServerResultError(conn, start, failed);
    } else {
        constexpr qsizetype kSlice = 1024 * 1024;
        bool sent = true;
        for (qsizetype at = 0; sent && at < data.size(); at += kSlice)
            sent = PQputCopyData(conn, data.constData() + at, static_cast<int>(std::min(kSlice, data.size() - at))) == 1;
        sent = PQputCopyEnd(conn, sent ? nullptr : "the rows could not be sent") == 1 && sent;
        // Every result is read before anything is made of a failure: a failure that ended the
        // session closes the connection, and libpq's handle goes with it.
        while (PGresult* result = PQgetResult(conn)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && !failure.IsSet())
                failure = ServerResultError(conn, status == PGRES_COPY_IN ? nullptr : result, failed);
            PQclear(result);
            // Still copying: the end of the rows did not reach the server, and no result follows.
            if (status == PGRES_COPY_IN)
                break;
        }
        if (!failure.IsSet() && !sent)
            failure = ServerResultError(conn, nullptr, failed);
    }
    PQclear(start);
    if (!failure.IsSet())
        return m_plans->RowsSent(rows, err);
    // Nothing is read through the handle from here on.
    const bool open = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_ACTIVE;
    SetDbError(err, ServerFailure(driver, failure, open));
    return false;
}

} // namespace korvane
