#include "database/RowInsert.h"

#include "database/NulTextRefusal.h"
#include "database/SqlDialect.h"

#include <QSqlError>

#include <sqlite3.h>

namespace korvane {

namespace {

// The error Qt's SQLite driver makes of a failed statement, so that DbError::From reads it alike.
DbError SqliteError(sqlite3* handle, const QString& driverText, int code)
{
    return DbError::From(QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(handle)),
                                   QSqlError::StatementError, QString::number(code)));
}

} // namespace

RowInsert::RowInsert(const QSqlDatabase& db) : m_db(db), m_handle(SqliteHandleOf(db)), m_query(db) {}

RowInsert::~RowInsert()
{
    sqlite3_finalize(m_statement);
}

bool RowInsert::Prepare(const QString& sql, DbError* err)
{
    m_sql = sql;
    m_nul.clear();
    if (!m_handle) {
        return PrepareQuery(m_query, sql, err);
    }
    // The engine's own statement passes PrepareQuery by: it is held to the same rule of locks.
    if (PreparedWriteRefused(m_query, sql, err))
        return false;
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_prepare_v3(m_handle, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (code != SQLITE_OK) {
        SetDbError(err, SqliteError(m_handle, QStringLiteral("Unable to execute statement"), code));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    m_texts.resize(sqlite3_bind_parameter_count(m_statement));
    return true;
}

void RowInsert::MarkNul(int place, bool holds)
{
    if (place < 0)
        return;
    if (place >= m_nul.size()) {
        if (!holds)
            return;
        m_nul.resize(place + 1, false);
    }
    m_nul[place] = holds;
}

void RowInsert::BindInt(int place, qint64 value)
{
    MarkNul(place, false);
    if (m_statement)
        sqlite3_bind_int64(m_statement, place + 1, value);
    else
        m_query.bindValue(place, value);
}

void RowInsert::BindText(int place, const QString& text)
{
    MarkNul(place, text.contains(QChar(0)));
    if (!m_statement) {
        m_query.bindValue(place, text.isNull() ? QString(QLatin1String("")) : text);
        return;
    }
    if (place < 0 || place >= m_texts.size())
        return;
    // A text of ASCII characters (nearly every one a library holds) is copied into the place's
    // own buffer, which keeps its memory from run to run; any other is converted.
    QByteArray& utf8 = m_texts[place];
    const qsizetype size = text.size();
    const ushort* const chars = text.utf16();
    qsizetype i = 0;
    while (i < size && chars[i] < 0x80)
        ++i;
    if (i == size) {
        utf8.resize(size);
        char* const out = utf8.data();
        for (qsizetype k = 0; k < size; ++k)
            out[k] = static_cast<char>(chars[k]);
    } else {
        utf8 = text.toUtf8();
    }
    // constData() of an empty array is "", never null: an empty text, not Null.
    sqlite3_bind_text(m_statement, place + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

void RowInsert::BindNull(int place)
{
    MarkNul(place, false);
    if (m_statement)
        sqlite3_bind_null(m_statement, place + 1);
    else
        m_query.bindValue(place, QVariant());
}

void RowInsert::BindDouble(int place, double value)
{
    MarkNul(place, false);
    if (m_statement)
        sqlite3_bind_double(m_statement, place + 1, value);
    else
        m_query.bindValue(place, value);
}

void RowInsert::BindValue(int place, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        BindText(place, value.toString());
        return;
    case QMetaType::Bool:
        BindInt(place, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        BindInt(place, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        BindDouble(place, value.toDouble());
        return;
    default:
        if (!value.isValid() || value.isNull())
            BindNull(place);
        else
            BindText(place, value.toString());
    }
}

// A server makes the plan of a statement once and keeps it for the session: this insert's own, the
// lookups a load keeps prepared, and the check of the foreign key it runs for each row added to a
// child table of Parttypes (one "SELECT 1 FROM Parttypes WHERE QX_ID = $1" per row). A plan made
// while the table was small reads it from its first row, which costs nothing there; but nothing in
// one transaction makes the server plan again (only the statistics of an ANALYZE do, which a load
// cannot wait for and a member may not run), so a load of 10,000 part types into a back end whose
// statistics said the table was empty (one copied from a file) read the whole table for every
// child row and grew with the square of the library: 170,000 scans, minutes instead of seconds.
// DISCARD PLANS, which any login may run inside a transaction, drops the session's plans; each is
// made again at its next run from the tables' present size, where a lookup by key goes through
// its index. Done each time this insert's runs double, it is done a few times per load, and the
// plans follow the table the insert writes within a factor of two of its size.
bool RowInsert::PlanAgainAsTablesGrow(DbError* err)
{
    if (++m_runs < m_nextReplan)
        return true;
    m_nextReplan *= 2;
    return DiscardSessionPlans(m_db, err);
}

bool DiscardSessionPlans(const QSqlDatabase& db, DbError* err)
{
    QSqlQuery discard(db);
    if (discard.exec(QStringLiteral("DISCARD PLANS")))
        return true;
    SetDbError(err, QueryFailure(discard));
    return false;
}

qint64 RowInsert::LastInsertId() const
{
    return m_statement ? sqlite3_last_insert_rowid(m_handle) : m_query.lastInsertId().toLongLong();
}

bool RowInsert::Exec(DbError* err)
{
    if (const qsizetype place = m_nul.indexOf(true); place >= 0) {
        const QVariant text = m_statement ? QVariant(QString::fromUtf8(QByteArrayView(m_texts.value(place)))) : m_query.boundValue(int(place));
        SetDbError(err, NulTextRefusal(m_sql, QVariantList{text}));
        return false;
    }
    if (!m_statement) {
        if (m_handle) {
            SetDbError(err, DbError::Refused(QStringLiteral("The insert was not prepared.")));
            return false;
        }
        if (m_query.exec())
            return PlanAgainAsTablesGrow(err);
        // A server connection lost on the way is said as every statement's loss is.
        SetDbError(err, QueryFailure(m_query));
        return false;
    }
    if (sqlite3_step(m_statement) == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return true;
    }
    // As Qt's driver: the statement's reset gives the result code of the failed run.
    const int code = sqlite3_reset(m_statement);
    SetDbError(err, SqliteError(m_handle, QStringLiteral("Unable to fetch row"), code));
    return false;
}

} // namespace korvane
