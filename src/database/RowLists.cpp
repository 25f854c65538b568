/*
 * Turns one SQL text with a marked place for a list into a statement of fixed size and runs it
 * over a list of any length, a chunk at a time. Prepare expands the list pattern into named places
 * and must come before RunAll, which binds each chunk to those places, runs it and hands the live
 * query to a callback. The free functions below build on that pair: they return early with success
 * on an empty list, size the statement to the list, and turn a row's place in its chunk back into
 * a place in the caller's list.
 */
#include "database/RowLists.h"

#include "database/NulTextRefusal.h"
#include "database/SqlDialect.h"
#include "database/WriteWait.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

namespace korvane {

namespace {

// The letter between the numbers keeps places apart: row 1, column 11 is ":r1c11", while row 11,
// column 1 is ":r11c1".
QString Place(qsizetype row, int column)
{
    return QStringLiteral(":r%1c%2").arg(row).arg(column);
}

// The text with each place "%<n>" of the statement's own (outside quoted names and texts) replaced
// by fill(n); a place fill gives a null text for stays as it is. A name or text may hold "%1" (a
// column "Derate%1"): it is the statement's name, never a place.
QString FillPlaces(const QString& text, const std::function<QString(int)>& fill)
{
    // One pass from left to right: what fill returns goes to the output and is not scanned again,
    // so a "%" in it is never taken for a place.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // Up to the closing quote; a doubled quote inside stands for itself.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = i + 1;
            while (end < n) {
                if (text.at(end) == close) {
                    // Brackets have no doubled form here: the first "]" ends the name. For the
                    // other quotes, 'it''s' is passed over as one text.
                    if (close != u']' && end + 1 < n && text.at(end + 1) == close) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // A quote that is never closed leaves end at n; the limit keeps the index in range,
            // and the rest of the text is copied unchanged.
            end = std::min(end + 1, n);
            out += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'%' && i + 1 < n && text.at(i + 1).isDigit()) {
            qsizetype end = i + 1;
            int number = 0;
            // The bound on number stops a long run of digits from overflowing the int; digits
            // beyond it are copied as ordinary text.
            while (end < n && text.at(end).isDigit() && number < 100000)
                number = number * 10 + text.at(end++).digitValue();
            const QString filled = fill(number);
            if (!filled.isNull()) {
                out += filled;
                i = end;
                continue;
            }
            out += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

// The String case comes first because a null QString must become an empty text; in the default
// branch it would be bound as Null.
QVariant BoundListValue(const QVariant& value)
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

RowListStatement::RowListStatement(const QSqlDatabase& db)
    : m_query(db), m_server(EngineOf(db) == BackendEngine::PostgreSql)
{
}

bool RowListStatement::Prepare(const QString& sql, const QString& item, int width, qsizetype rows, DbError* err,
                               bool wide)
{
    m_width = std::max(1, width);
    // Without `wide` the limit is 1000 rows whatever their width. With it the limit follows the
    // values: a width of 3 allows 8192 / 3 = 2730 rows, which is 8190 values.
    m_rows = std::clamp<qsizetype>(rows, 1, wide ? kValuesPerStatement / m_width : kRowsPerStatement);
    QStringList items;
    items.reserve(m_rows);
    for (qsizetype r = 0; r < m_rows; ++r) {
        // With the item "(%1, %2)", width 1 and two rows, the list becomes "(0, :r0c0), (1,
        // :r1c0)". A number above width + 1 gets a null text and so stays as written.
        items << FillPlaces(item, [&](int place) {
            if (place == 1)
                return QString::number(r);
            return place >= 2 && place < m_width + 2 ? Place(r, place - 2) : QString();
        });
    }
    const QString list = items.join(QStringLiteral(", "));
    const QString filled = FillPlaces(sql, [&](int place) { return place == 1 ? list : QString(); });
    // Emptied before the steps that can fail, so that a refused Prepare does not leave the text of
    // an earlier statement behind.
    m_sql.clear();
    if (!m_server) {
        if (!PrepareQuery(m_query, filled, err))
            return false;
        m_sql = filled;
        return true;
    }
    // A prepare would be a round trip of its own: the statement goes with each chunk's values.
    if (PreparedWriteRefused(m_query, filled, err))
        return false;
    m_sql = filled;
    return true;
}

bool RowListStatement::RunAll(const QVariantList& values, const QVariantMap& others,
                              const std::function<bool(qsizetype, QSqlQuery&)>& each, DbError* err)
{
    // A text that holds a NUL character refuses the whole list before any chunk of it is sent.
    DbError refused = NulTextRefusal(m_sql, values);
    if (!refused.IsSet())
        refused = NulTextRefusal(m_sql, others);
    if (refused.IsSet()) {
        SetDbError(err, refused);
        return false;
    }
    // Rounded up, so a last row that is short still counts: 5 values of width 2 make 3 rows, and
    // the missing sixth value is bound Null.
    const qsizetype total = (values.size() + m_width - 1) / m_width;
    if (m_server && total == 0) {
        // Nothing to send: the server still reads the statement, so that one it cannot run fails.
        const bool ready = PrepareQuery(m_query, m_sql, err);
        m_query.finish();
        return ready;
    }
    for (qsizetype first = 0; first < total; first += m_rows) {
        // Ends the previous chunk's result before its places are bound again; the callback need
        // not have read it to the end.
        m_query.finish();
        QVariantMap bound;
        // Runs over the statement's rows, not those left in the list. With 2500 single values and
        // 1000 rows a chunk, the third chunk starts at 2000 and binds rows 500 to 999 to Null. The
        // SQL must bear such rows: "IN" gains no match from a Null, but "NOT IN" with a Null in
        // its list is true for no row.
        for (qsizetype r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_width; ++c) {
                const qsizetype at = (first + r) * m_width + c;
                bound.insert(Place(r, c), at < values.size() ? BoundListValue(values.at(at)) : QVariant());
            }
        }
        // Inserted after the list's values, so a key spelled like ":r0c0" would replace one of
        // them; the names in `others` must differ from that form.
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            bound.insert(it.key(), BoundListValue(it.value()));
        if (m_server) {
            if (!RunCheckedStatement(m_query, m_sql, bound, err))
                return false;
        } else {
            // As every statement run is (RunCheckedStatement on a server): nothing goes on a
            // connection that waits for its turn.
            if (RefusedWhileWaiting(m_query.driver(), err))
                return false;
            for (auto it = bound.cbegin(); it != bound.cend(); ++it)
                m_query.bindValue(it.key(), it.value());
            if (!m_query.exec()) {
                SetDbError(err, QueryFailure(m_query));
                return false;
            }
        }
        // A false from the callback ends the run without touching `err`, so the callback has to
        // fill it when it stops because of a failure.
        if (each && !each(first, m_query))
            return false;
    }
    m_query.finish();
    return true;
}

// The item "%2" makes a plain list, ":r0c0, :r1c0". The statement lives only for this call, so
// `each` must not keep the query it is given.
bool RunOverValues(const QSqlDatabase& db, const QString& sql, const QVariantList& values, const QVariantMap& others,
                   const std::function<bool(qsizetype, QSqlQuery&)>& each, DbError* err)
{
    if (values.isEmpty())
        return true;
    RowListStatement statement(db);
    return statement.Prepare(sql, QStringLiteral("%2"), 1, std::min(values.size(), kRowsPerStatement), err)
           && statement.RunAll(values, others, each, err);
}

bool ReadRowsOfTexts(const QSqlDatabase& db, const TextRowsQuery& query, const QStringList& texts,
                     const std::function<bool(qsizetype, qsizetype, const QHash<qsizetype, QList<QVariantList>>&)>& chunk,
                     DbError* err)
{
    if (texts.isEmpty())
        return true;
    // Each text with its place in the chunk, so that a row finds its text as the back end compares
    // them.
    const QString t = QuoteIdent(query.table);
    // `columns` and `order` must not be empty: each follows a comma in the statement. The SQL is
    // joined with + and keeps its "%1" for Prepare to fill.
    RowListStatement read(db);
    if (!read.Prepare(QStringLiteral("WITH w (place, txt) AS (VALUES %1) SELECT w.place, ") + query.columns
                          + QStringLiteral(" FROM w JOIN ") + t + QStringLiteral(" ON ")
                          + CaseBlindEquals(db, t + u'.' + QuoteIdent(query.column), QStringLiteral("w.txt")) + u' '
                          + query.joins + QStringLiteral(" ORDER BY w.place, ") + query.order,
                      QStringLiteral("(%1, %2)"), 1, std::min<qsizetype>(texts.size(), kRowsPerStatement), err))
        return false;
    return read.RunAll(QVariantList(texts.cbegin(), texts.cend()), {},
                       [&](qsizetype first, QSqlQuery& q) {
                           // Collects the whole chunk before the callback sees it. Column 0 is the
                           // text's place, so the values asked for start at column 1.
                           QHash<qsizetype, QList<QVariantList>> found;
                           const int width = q.record().count();
                           while (q.next()) {
                               QVariantList values;
                               for (int c = 1; c < width; ++c)
                                   values << q.value(c);
                               found[q.value(0).toLongLong()] << values;
                           }
                           // next() returns false at the end of the rows and on a failed read
                           // alike; without this check a broken read would pass as texts that have
                           // no rows.
                           if (q.lastError().isValid()) {
                               SetDbError(err, QueryFailure(q));
                               return false;
                           }
                           // The last chunk is usually short: of 2500 texts, the one starting at
                           // 2000 reports 500. A key in `found` counts from the chunk's start, so
                           // its text is at first + key.
                           return chunk(first, std::min(read.Rows(), texts.size() - first), found);
                       },
                       err);
}

bool ReadFirstRowsOfTexts(const QSqlDatabase& db, const TextRowsQuery& query, const QStringList& texts,
                          const std::function<bool(qsizetype, qsizetype, const QHash<qsizetype, QVariantList>&)>& chunk,
                          DbError* err)
{
    // Every matching row is still read and held for the chunk before the first of each text is
    // picked, so a text with many rows costs as much as in ReadRowsOfTexts.
    return ReadRowsOfTexts(db, query, texts,
                           [&](qsizetype first, qsizetype count, const QHash<qsizetype, QList<QVariantList>>& found) {
                               QHash<qsizetype, QVariantList> firstRows;
                               // first() needs no check for an empty list, because a key exists
                               // only once a row has been added under it.
                               for (auto rows = found.cbegin(); rows != found.cend(); ++rows)
                                   firstRows.insert(rows.key(), rows->first());
                               return chunk(first, count, firstRows);
                           },
                           err);
}

bool HeldTexts(const QSqlDatabase& db, const QString& table, const QString& column, const QStringList& texts,
               QSet<qsizetype>& held, DbError* err)
{
    // Cleared even for an empty list, so no earlier result survives. After a failure it may hold
    // places found by the chunks that ran before.
    held.clear();
    if (texts.isEmpty())
        return true;
    const QString t = QuoteIdent(table);
    const QString c = QuoteIdent(column);
    RowListStatement read(db);
    // arg() puts "%1" in place of itself, which leaves the list's place for Prepare. Its three
    // texts go in together, so a "%3" inside the table's name is not replaced. EXISTS gives one
    // row per held text, however many rows match.
    return read.Prepare(QStringLiteral("WITH w (place, name) AS (VALUES %1) SELECT w.place FROM w WHERE EXISTS "
                                       "(SELECT 1 FROM %2 t WHERE %3)")
                            .arg(QStringLiteral("%1"), t,
                                 CaseBlindEquals(db, QStringLiteral("t.") + c, QStringLiteral("w.name"))),
                        QStringLiteral("(%1, %2)"), 1, std::min<qsizetype>(texts.size(), kRowsPerStatement), err)
           && read.RunAll(QVariantList(texts.cbegin(), texts.cend()), {},
                          [&](qsizetype first, QSqlQuery& q) {
                              // Place 7 of the chunk that starts at 1000 is text 1007 of the list.
                              while (q.next())
                                  held.insert(first + q.value(0).toLongLong());
                              if (!q.lastError().isValid())
                                  return true;
                              SetDbError(err, QueryFailure(q));
                              return false;
                          },
                          err);
}

} // namespace korvane
