/*
 * Runs statements on a PostgreSQL connection through libpq and serves the answers through Qt's
 * QSqlResult interface. prepare numbers the places of a statement and keeps its text; exec turns
 * the bound values into parameter arrays and sends both together, while reset sends a text
 * directly without values. An answer worth keeping goes through Take, which stores the PGresult
 * and marks the result active, or else turns it into the last error. Fetching only moves the row
 * position, and data and record read from that one stored PGresult. Clear has to run before a new
 * answer is stored, since the position and the cached record belong to the old one.
 */
#include "database/ServerResult.h"

#include "database/ConnectionState.h"
#include "database/NulTextRefusal.h"
#include "database/ServerRequest.h"
#include "database/ServerSqlTokens.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QTime>
#include <QtNumeric>

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// The server's type numbers (pg_type.oid) that the driver reads as other than text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28,
              kCid = 29, kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700;
constexpr int kVarHeader = 4;   // a varlena's length word, in PQfmod's figures

// The value type the driver gives a column of the server's type `type`.
QMetaType TypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType(QMetaType::Bool);
    case kInt8: return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid: return QMetaType(QMetaType::Int);
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType(QMetaType::Double);
    case kDate: return QMetaType(QMetaType::QDate);
    case kTime:
    case kTimeTz: return QMetaType(QMetaType::QTime);
    case kTimestamp:
    case kTimestampTz: return QMetaType(QMetaType::QDateTime);
    case kBytea: return QMetaType(QMetaType::QByteArray);
    // A type not listed above is handed over as the text the server wrote for it.
    default: return QMetaType(QMetaType::QString);
    }
}

// A bound value the driver sends as Null: an invalid or null variant, a null text or byte array,
// an invalid date or time.
bool IsNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // The typed checks catch what isNull does not promise to: a date, time or timestamp variant
    // that holds an invalid value has no text the server could read, so it goes as Null.
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull();
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QTime: return !value.toTime().isValid();
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    default: return false;
    }
}

// A bound value as the text the server reads for its parameter (numbers as the driver writes them).
QByteArray ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN and the infinities are spelled out as the names PostgreSQL reads; data() turns the
        // same names back into numbers.
        if (qIsNaN(number))
            return QByteArrayLiteral("NaN");
        if (qIsInf(number))
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return value.toString().toUtf8();
    }
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    default: return value.toString().toUtf8();
    }
}

} // namespace

ServerResult::ServerResult(const QSqlDriver* driver, bool checkAtPrepare)
    : QSqlResult(driver), m_checkAtPrepare(checkAtPrepare)
{
}

ServerResult::~ServerResult()
{
    PQclear(m_result);
}

QString ServerResult::NumberedPlaces(const QString& sql)
{
    QString numbered;
    numbered.reserve(sql.size() + 16);
    // The quote character that ends the current quoted stretch; a null QChar means the scan is
    // outside quotes.
    QChar closing;
    int place = 0;
    for (const QChar ch : sql) {
        if (!closing.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s ?' the second quote closes the
            // text and the third opens it again at once, so the "?" still counts as quoted.
            if (ch == closing)
                closing = QChar();
        } else if (ch == u'?') {
            // Places are numbered from 1 in the order they appear, which is the order exec passes
            // the values in: "a = '?' AND b = ? AND c = ?" becomes "a = '?' AND b = $1 AND c =
            // $2".
            numbered += QLatin1Char('$') + QString::number(++place);
            continue;
        } else if (ch == u'\'' || ch == u'"' || ch == u'`') {
            closing = ch;
        }
        numbered += ch;
    }
    return numbered;
}

// Drops the answer and what was derived from it, and puts the position before the first row, which
// data and isNull test for as a negative at(). m_statement stays, so a prepared statement can be
// run again with other values.
void ServerResult::Clear()
{
    PQclear(m_result);
    m_result = nullptr;
    m_record = QSqlRecord();
    m_recordRead = false;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    setSelect(false);
}

void ServerResult::Fail(PGresult* result)
{
    // The error is built before PQclear because it is given the result to read from. The result
    // may be null, when there was no connection or libpq could give no answer.
    setLastError(ServerResultSqlError(HandleOf(driver()), result, QStringLiteral("QPSQL: Unable to create query")));
    PQclear(result);
}

// Takes ownership of `result` either way: it is stored in m_result or freed by Fail. The stored
// pointer is overwritten without being freed, so m_result must already be null, which Clear sees
// to at the start of reset and exec.
bool ServerResult::Take(PGresult* result)
{
    switch (result ? PQresultStatus(result) : PGRES_FATAL_ERROR) {
    case PGRES_TUPLES_OK:
        m_result = result;
        setSelect(true);
        setActive(true);
        return true;
    case PGRES_COMMAND_OK:
    // An empty statement counts as a success without rows, like a command.
    case PGRES_EMPTY_QUERY:
        m_result = result;
        setSelect(false);
        setActive(true);
        return true;
    default:
        Fail(result);
        return false;
    }
}

bool ServerResult::reset(const QString& sql)
{
    Clear();
    setLastError(QSqlError());
    PGconn* conn = HandleOf(driver());
    // PQexec accepts several statements separated by semicolons in one text and returns the last
    // one's result; the parameter form used by exec takes a single statement.
    return Take(conn ? PQexec(conn, sql.toUtf8().constData()) : nullptr);
}

bool ServerResult::prepare(const QString& sql)
{
    Clear();
    setLastError(QSqlError());
    m_statement = NumberedPlaces(sql).toUtf8();
    // Without the check nothing has reached the server yet, so a faulty statement is reported by
    // exec instead.
    if (!m_checkAtPrepare)
        return true;
    // Read into the connection's unnamed statement, which only a check like this one uses: each
    // run sends its statement again with its values.
    PGconn* conn = HandleOf(driver());
    // No parameter types are given, so the server infers them from the statement.
    PGresult* read = conn ? PQprepare(conn, "", m_statement.constData(), 0, nullptr) : nullptr;
    if (!read || PQresultStatus(read) != PGRES_COMMAND_OK) {
        Fail(read);
        return false;
    }
    PQclear(read);
    return true;
}

bool ServerResult::exec()
{
    Clear();
    const QVariantList values = boundValues();
    // texts owns the bytes that pointers refers to, so it must outlive the send. Both are sized up
    // front and never grow, which keeps the addresses valid.
    std::vector<QByteArray> texts(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // The pointer stays null, which is how libpq is told that a parameter is Null; an empty
        // text has a non-null pointer and stays distinct from it.
        if (IsNullValue(value))
            continue;
        if (value.typeId() == QMetaType::QByteArray) {
            texts[i] = value.toByteArray();   // a byte array goes as its bytes
            // Format 1 sends the parameter as binary, where libpq goes by the length, so zero
            // bytes inside it survive. Text parameters keep format 0, for which libpq ignores the
            // length and stops at the first zero byte.
            formats[i] = 1;
        } else {
            texts[i] = ValueText(value);
            // A text parameter ends at its first NUL: "a\0b" would go as "a", and a write say it
            // succeeded. Refused before anything is sent, in the statement layer's words.
            if (texts[i].contains('\0')) {
                setLastError(NulTextSqlError(NulTextRefusal(QString::fromUtf8(m_statement), QVariantList{value.toString()})));
                return false;
            }
        }
        pointers[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    PGconn* conn = HandleOf(driver());
    // The exchange empties m_stamp before the run, so the look is made once: running the same
    // statement again goes straight to PQexecParams, whether or not this run succeeds.
    if (conn && !m_stamp.isNull())
        return LookAndRun(conn, std::exchange(m_stamp, QString()), int(values.size()), pointers.data(), lengths.data(),
                          formats.data());
    // The last argument, 0, asks for the answer in text form, which is the form data() parses.
    return Take(conn ? PQexecParams(conn, m_statement.constData(), int(values.size()), nullptr, pointers.data(),
                                    lengths.data(), formats.data(), 0)
                     : nullptr);
}

namespace {

// Whether the look's row (`look`, let go of here) holds `stamp`.
bool StampIs(PGresult* look, const QString& stamp)
{
    // PQgetvalue points into the result, so the comparison has to come before PQclear.
    const bool same = QString::fromUtf8(PQgetvalue(look, 0, 0)) == stamp;
    PQclear(look);
    return same;
}

} // namespace

bool ServerResult::LookAndRun(PGconn* conn, const QString& stamp, int count, const char* const* values,
                              const int* lengths, const int* formats)
{
    // Both ways of looking end here on a mismatch: the flag in the connection's state tells this
    // failure apart from an ordinary statement error.
    const auto moved = [this] {
        StateOf(driver()).stampMoved = true;
        setLastError(QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                               QStringLiteral("the names of the back end changed meanwhile"), QSqlError::StatementError));
        return false;
    };
    // What the driver left unread of a query it reads a row at a time is thrown away first, as
    // libpq does before any statement it sends and waits for. Where the connection still cannot take
    // both at once, the look goes first, on its own.
    while (PGresult* left = PQgetResult(conn))
        PQclear(left);
    // libpq refuses to enter pipeline mode while a connection still has results to deliver, which
    // is why the loop above empties it first.
    if (PQenterPipelineMode(conn) != 1) {
        PGresult* look = PQexec(conn, serversql::kSchemaStampSql);
        if (!look || PQresultStatus(look) != PGRES_TUPLES_OK || PQntuples(look) != 1) {
            Fail(look);
            return false;
        }
        if (!StampIs(look, stamp))
            return moved();
        // On this path the statement is sent only once the stamp has been found to match.
        return Take(PQexecParams(conn, m_statement.constData(), count, nullptr, values, lengths, formats, 0));
    }
    // If one call fails the later ones are skipped and the reading loop below does not start; both
    // answer lists then stay empty and the run ends in Fail.
    const bool sent = PQsendQueryParams(conn, serversql::kSchemaStampSql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
                      && PQsendQueryParams(conn, m_statement.constData(), count, nullptr, values, lengths, formats, 0) == 1
                      && PQpipelineSync(conn) == 1;
    // The look's answers, then the statement's, each ended by a null, then the end of the pipeline.
    // The look may come a row at a time (a query the driver reads so leaves the connection in
    // single-row mode for the next one): its row is the one answer that has a row.
    std::vector<PGresult*> answers[2];
    // Which list an answer belongs to, moved on by each null: 0 for the look, 1 for the statement,
    // 2 for what follows. A normal run reads the look's row, null, the statement's result, null,
    // then the sync marker.
    std::size_t part = 0;
    for (int ends = 0; sent;) {
        PGresult* answer = PQgetResult(conn);
        if (!answer) {
            // PQgetResult returns null at once when it has nothing more, so a lost connection or a
            // third null must end the loop or it could spin without end.
            if (PQstatus(conn) != CONNECTION_OK || ++ends > 2)
                break;
            part = std::size_t(ends);
            continue;
        }
        if (PQresultStatus(answer) == PGRES_PIPELINE_SYNC) {
            PQclear(answer);
            break;
        }
        if (part < 2)
            answers[part].push_back(answer);
        else
            PQclear(answer);
    }
    PQexitPipelineMode(conn);
    PGresult* look = nullptr;
    PGresult* lookFailed = nullptr;
    for (PGresult* answer : answers[0]) {
        const ExecStatusType status = PQresultStatus(answer);
        // In single-row mode the look arrives as a PGRES_SINGLE_TUPLE with its row and then a
        // PGRES_TUPLES_OK with no rows; otherwise as one PGRES_TUPLES_OK with one row. Either way
        // the one-row answer is kept and the empty one freed. The first answer of another status
        // is kept as the look's failure.
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && PQntuples(answer) == 1 && !look)
            look = answer;
        else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && !lookFailed)
            lookFailed = answer;
        else
            PQclear(answer);
    }
    PGresult* result = answers[1].empty() ? nullptr : answers[1].front();
    for (std::size_t i = 1; i < answers[1].size(); ++i)
        PQclear(answers[1][i]);
    // When the look fails the server skips the rest of the pipeline up to the sync, so the look's
    // own error is the one to report. lookFailed may be null here, as after a lost connection;
    // Fail accepts that.
    if (!look || lookFailed) {
        PQclear(result);
        PQclear(look);
        Fail(lookFailed);
        return false;
    }
    // StampIs has freed the look by now. In the pipeline the statement went out together with the
    // look, so what is dropped here is its answer; this method does not undo its effect.
    if (!StampIs(look, stamp)) {
        PQclear(result);
        return moved();
    }
    return Take(result);
}

bool ServerResult::fetch(int row)
{
    // A row out of range leaves the position where it was.
    if (!isActive() || !isSelect() || row < 0 || row >= PQntuples(m_result))
        return false;
    setAt(row);
    return true;
}

bool ServerResult::fetchFirst()
{
    return fetch(0);
}

bool ServerResult::fetchLast()
{
    // With no rows this asks for row -1, which fetch refuses.
    return m_result && fetch(PQntuples(m_result) - 1);
}

bool ServerResult::isNull(int field)
{
    return !m_result || at() < 0 || PQgetisnull(m_result, at(), field);
}

QVariant ServerResult::data(int field)
{
    if (!m_result || at() < 0 || field < 0 || field >= PQnfields(m_result))
        return QVariant();
    const Oid type = PQftype(m_result, field);
    const QMetaType meta = TypeOf(type);
    // The Null keeps the column's type, so a caller can still tell what kind of column it came
    // from.
    if (PQgetisnull(m_result, at(), field))
        return QVariant(meta, nullptr);
    const char* text = PQgetvalue(m_result, at(), field);
    switch (meta.id()) {
    case QMetaType::Bool: return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        // A value of zero or more comes back as an unsigned 64-bit variant and a negative one as
        // signed, although TypeOf names the column LongLong; code that tests the variant's type
        // has to expect both.
        if (text[0] == '-')
            return QByteArray(text).toLongLong();
        return QByteArray(text).toULongLong();
    case QMetaType::Int: return std::atoi(text);
    case QMetaType::Double: {
        // Under the high precision policy a numeric is handed over as text, keeping the digits a
        // double would round. The policies apply to numeric alone; float columns come back as
        // doubles regardless.
        if (type == kNumeric && numericalPrecisionPolicy() == QSql::HighPrecision)
            return QString::fromLatin1(text);
        bool ok = false;
        double number = QByteArray(text).toDouble(&ok);
        if (!ok) {
            if (qstricmp(text, "NaN") == 0)
                number = qQNaN();
            else if (qstricmp(text, "Infinity") == 0)
                number = qInf();
            else if (qstricmp(text, "-Infinity") == 0)
                number = -qInf();
            else
                return QVariant();
        }
        // The cast drops the fraction: 12.7 becomes 12.
        if (type == kNumeric && numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
            return QVariant(qlonglong(number));
        if (type == kNumeric && numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
            return QVariant(int(number));
        return number;
    }
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime: {
        // A zone the server writes as hours only ("+01") is read as "+01:00".
        QString stamp = QString::fromLatin1(text);
        // In "2024-05-01 12:00:00+01" the third character from the end is the sign, so ":00" is
        // added; in "...+05:30" it is the colon, and the text stays as it is.
        if (type == kTimestampTz && stamp.size() > 3 && (stamp.at(stamp.size() - 3) == u'+' || stamp.at(stamp.size() - 3) == u'-'))
            stamp += QLatin1String(":00");
        return QDateTime::fromString(stamp, Qt::ISODateWithMs);
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        // libpq allocates the decoded bytes, so they are copied into the QByteArray and then
        // released with PQfreemem. The length is passed along because the data may contain zero
        // bytes.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return value;
    }
    default: return QString::fromUtf8(text);
    }
}

int ServerResult::size()
{
    return isActive() && isSelect() ? PQntuples(m_result) : -1;
}

int ServerResult::numRowsAffected()
{
    // PQcmdTuples gives an empty text for a command that counts no rows, which atoi reads as 0; -1
    // means there is no result at all.
    return m_result ? std::atoi(PQcmdTuples(m_result)) : -1;
}

QSqlRecord ServerResult::record() const
{
    // The record is built on the first call and kept until Clear; without an active select this
    // returns the empty record Clear left.
    if (m_recordRead || !isActive() || !isSelect())
        return m_record;
    for (int i = 0; i < PQnfields(m_result); ++i) {
        const Oid type = PQftype(m_result, i);
        QSqlField field(QString::fromUtf8(PQfname(m_result, i)), TypeOf(type));
        int length = PQfsize(m_result, i);
        int precision = PQfmod(m_result, i);
        if (type == kTimestamp || type == kTimestampTz) {
            precision = 3;
        } else if (type == kNumeric) {
            if (precision != -1) {
                // PQfmod packs both figures of a numeric into one number, plus the header:
                // numeric(10,2) gives (10 << 16 | 2) + 4 = 655366, from which the shift yields
                // length 10 and the masked remainder precision 2. A numeric declared without
                // figures gives -1 and is left alone.
                length = precision >> 16;
                precision = (precision - kVarHeader) & 0xffff;
            }
        } else if (length == -1 && precision >= kVarHeader) {
            // For varchar(20) PQfmod gives 24, so the length becomes 20. A text column gives -1
            // and keeps -1 for both figures.
            length = precision - kVarHeader;
            precision = -1;
        }
        field.setLength(length);
        field.setPrecision(precision);
        field.setSqlType(int(type));
        m_record.append(field);
    }
    m_recordRead = true;
    return m_record;
}

QVariant ServerResult::lastInsertId() const
{
    // The key the counter gave last on this session, as the driver reads it.
    PGconn* conn = HandleOf(driver());
    PGresult* read = conn ? PQexec(conn, "SELECT lastval();") : nullptr;
    QVariant key;
    // lastval() is an error in a session where no sequence has given a value yet; the key is then
    // an invalid variant, and the last error is not touched.
    if (read && PQresultStatus(read) == PGRES_TUPLES_OK && PQntuples(read) == 1 && !PQgetisnull(read, 0, 0))
        key = QByteArray(PQgetvalue(read, 0, 0)).toLongLong();
    PQclear(read);
    return key;
}

void SendWithValuesInOneTrip(QSqlQuery& query, bool checkAtPrepare, const QString& stamp)
{
    const QSqlDriver* driver = query.driver();
    if (!driver)
        return;
    // On another kind of database the connection's own driver makes the result, and
    // `checkAtPrepare` and `stamp` have no effect.
    if (driver->dbmsType() != QSqlDriver::PostgreSQL) {
        query = QSqlQuery(driver->createResult());
        return;
    }
    auto* result = new ServerResult(driver, checkAtPrepare);
    result->LookAtStampFirst(stamp);
    // The query takes ownership of the result, so it is not deleted here.
    query = QSqlQuery(result);
}

QVariant ServerResult::handle() const
{
    // The pointer still belongs to this object and is freed by the next reset, prepare or exec, or
    // by the destructor.
    return QVariant::fromValue(static_cast<void*>(m_result));
}

} // namespace korvane
