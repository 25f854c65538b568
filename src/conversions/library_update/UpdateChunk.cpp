/*
 * Carries a run of part type updates through memory, a chunk of keys at a time. LookUp replaces
 * the held part types, MatchesOf hands out pointers to them, ReadAttrs adds their attribute rows,
 * and Write compares held with stored state and sends the difference. The calls go in that order
 * for each chunk, because the next LookUp discards whatever was not written. Statements are
 * prepared at first need and reused by later chunks, so their SQL depends on the columns and never
 * on the keys.
 */
#include "conversions/library_update/UpdateChunk.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// A Null and an empty text both come back as an empty text, so the compares on held texts cannot
// tell them apart.
QString TextOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// A pair's key: a server reads a place in a list of values as text unless told otherwise.
QString PairItem(const QString& value) { return QStringLiteral("(CAST(%2 AS BIGINT), ") + value + QLatin1Char(')'); }

} // namespace

UpdateChunk::UpdateChunk(const QSqlDatabase& db, const QString& indexColumn, const QStringList& columns,
                         const QList<StrictNumbers>& numbers)
    : m_db(db), m_indexColumn(indexColumn), m_columns(columns), m_numbers(numbers), m_lookup(db), m_readAttrs(db),
      m_deleteAttrs(db)
{
    // One empty slot per attribute column; a column that no chunk changes never gets a statement.
    m_updateColumns.resize(size_t(columns.size()));
}

bool UpdateChunk::LookUp(const QStringList& keys, qsizetype from, DbError* err)
{
    // Pointers from an earlier MatchesOf end here, together with any change not yet written.
    m_held.clear();
    m_found.clear();
    m_attrsRead = false;
    if (m_lookup.Rows() == 0) {
        QStringList select{QStringLiteral("w.place"), QStringLiteral("p.QX_ID"), QStringLiteral("p.QX_PTypeName"),
                           QStringLiteral("p.") + QuoteIdent(QStringLiteral("QX_LIBRARY NAME"))};
        // The attribute columns follow the four fixed ones, so column c is read back below as
        // field 4 + c.
        for (const QString& column : m_columns)
            select << QStringLiteral("p.") + QuoteIdent(column);
        // Each key with its place in the chunk; the places beyond the keys at hand are Null and
        // find nothing.
        const QString sql = QStringLiteral("WITH w (place, k) AS (VALUES %1) SELECT ") + select.join(QStringLiteral(", "))
                          + QStringLiteral(" FROM w JOIN Parttypes p ON ")
                          + CaseBlindEquals(m_db, QStringLiteral("p.") + QuoteIdent(m_indexColumn), QStringLiteral("w.k"))
                          + QStringLiteral(" ORDER BY w.place, p.QX_ID");
        m_lookup.SetForwardOnly(true);
        // In the item, %1 is the key's place and %2 the key, in the order of w's columns (place,
        // k).
        if (!m_lookup.Prepare(sql, QStringLiteral("(%1, %2)"), 1, kKeysPerChunk, err))
            return false;
    }
    // With 2500 keys the chunks start at 0, 1000 and 2000, and the last one takes the 500 that
    // remain.
    const qsizetype count = std::min<qsizetype>(kKeysPerChunk, keys.size() - from);
    m_found.resize(std::max<qsizetype>(0, count));
    QVariantList asked;
    asked.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        asked << keys.at(from + i);
    return m_lookup.RunAll(asked, {},
                           [&](qsizetype, QSqlQuery& q) {
                               while (q.next()) {
                                   const qsizetype place = q.value(0).toLongLong();
                                   const qint64 id = q.value(1).toLongLong();
                                   // The place indexes m_found, so one outside the chunk must be
                                   // passed over first.
                                   if (place < 0 || place >= count)
                                       continue;
                                   // Noted before the test for a held part type: if places 3 and 7
                                   // hold "ab1" and "AB1", both list the same id but share one
                                   // held entry, so a change made through one is seen through the
                                   // other.
                                   m_found[place] << id;
                                   if (m_held.contains(id))
                                       continue;
                                   HeldPtype& held = m_held[id];
                                   held.id = id;
                                   held.name = TextOf(q.value(2));
                                   held.library = TextOf(q.value(3));
                                   for (int c = 0; c < m_columns.size(); ++c)
                                       held.values << q.value(4 + c);
                                   held.changed.fill(false, m_columns.size());
                               }
                               // next() also returns false on an error, so a broken read would
                               // otherwise pass for the end of the rows.
                               if (q.lastError().isValid()) {
                                   SetDbError(err, QueryFailure(q));
                                   return false;
                               }
                               return true;
                           },
                           err);
}

// The pointers lead into m_held and last until the next LookUp. Every id in m_found has its entry
// there, so the lookup adds none. A place outside the chunk gives an empty list.
QList<HeldPtype*> UpdateChunk::MatchesOf(qsizetype place)
{
    QList<HeldPtype*> matches;
    for (const qint64 id : m_found.value(place))
        matches << &m_held[id];
    return matches;
}

bool UpdateChunk::ReadAttrs(DbError* err)
{
    if (m_attrsRead)
        return true;
    QVariantList ids;
    for (const QList<qint64>& found : std::as_const(m_found)) {
        // A key that finds several part types asks for no attribute rows. The flag keeps an id
        // from being asked for twice when two keys find the same part type, which would append its
        // rows twice.
        if (found.size() == 1 && !m_held[found.first()].attrsRead) {
            m_held[found.first()].attrsRead = true;
            ids << found.first();
        }
    }
    if (m_readAttrs.Rows() == 0) {
        m_readAttrs.SetForwardOnly(true);
        if (!m_readAttrs.Prepare(QStringLiteral("SELECT ID_Parttype, ID, AttributeName, AttributeValue FROM QX_Attributes"
                                                " WHERE ID_Parttype IN (%1) ORDER BY ID"),
                                 QStringLiteral("%2"), 1, kKeysPerChunk, err))
            return false;
    }
    if (!m_readAttrs.RunAll(ids, {},
                            [&](qsizetype, QSqlQuery& q) {
                                while (q.next()) {
                                    // find() rather than [], which would create an empty part type
                                    // for an unknown id.
                                    const auto held = m_held.find(q.value(0).toLongLong());
                                    if (held == m_held.end())
                                        continue;
                                    const QString value = TextOf(q.value(3));
                                    // Value and stored value start out equal; Write takes a later
                                    // difference between them as the change.
                                    held->attrs.append(
                                        HeldAttr{q.value(1).toLongLong(), TextOf(q.value(2)), value, value, false});
                                }
                                if (q.lastError().isValid()) {
                                    SetDbError(err, QueryFailure(q));
                                    return false;
                                }
                                return true;
                            },
                            err))
        return false;
    m_attrsRead = true;
    return true;
}

// The SQL and the item count only at the first call with values; later calls reuse the prepared
// statement, so one statement object must always be given the same text.
bool UpdateChunk::RunList(RowListStatement& statement, const QString& sql, const QString& item, int width,
                          const QVariantList& values, DbError* err)
{
    if (values.isEmpty())
        return true;
    if (statement.Rows() == 0) {
        statement.SetForwardOnly(true);
        if (!statement.Prepare(sql, item, width, kKeysPerChunk, err))
            return false;
    }
    return statement.RunAll(values, {}, {}, err);
}

bool UpdateChunk::RunPairs(std::unique_ptr<RowListStatement>& statement, const QString& sql, const QString& item,
                           const QVariantList& pairs, DbError* err)
{
    if (pairs.isEmpty())
        return true;
    if (!statement)
        statement = std::make_unique<RowListStatement>(m_db);
    return RunList(*statement, sql, item, 2, pairs, err);
}

// Opens no transaction: what was sent before a failing statement stays unless the caller rolls
// back. Added rows keep id 0 afterwards, so a second call for the same chunk would insert them
// again.
bool UpdateChunk::Write(DbError* err)
{
    QList<QVariantList> columnPairs(m_columns.size());
    QVariantList gone;
    QVariantList changedAttrs;
    QList<std::pair<qint64, const HeldAttr*>> added;
    // In key order: the rows a part type gains are stored in the order the run added them.
    QList<qint64> ids = m_held.keys();
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : std::as_const(ids)) {
        const HeldPtype& held = m_held[id];
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            // The flag decides, not a compare: a column set back to its first value is still sent.
            if (held.changed.value(c))
                columnPairs[c] << id << held.values.at(c);
        }
        for (const HeldAttr& attr : held.attrs) {
            // A row both added and deleted by the run was never stored, so nothing is sent for it.
            if (attr.id == 0) {
                if (!attr.gone)
                    added.append({id, &attr});
            } else if (attr.gone) {
                // A value changed from "A" to "B" and back to "A" equals the stored one and costs
                // no write.
                gone << attr.id;
            } else if (attr.value != attr.storedValue) {
                changedAttrs << attr.id << attr.value;
            }
        }
    }
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const QString sql = QStringLiteral("WITH w (id, v) AS (VALUES %1) UPDATE Parttypes SET ") + QuoteIdent(m_columns[c])
                          + QStringLiteral(" = w.v FROM w WHERE Parttypes.QX_ID = w.id");
        // In the item, %2 is the id and %3 the value. A column without an entry in m_numbers
        // counts as StrictNumbers::No.
        if (!RunPairs(m_updateColumns[size_t(c)], sql, PairItem(NumberPlace(m_numbers.value(c, StrictNumbers::No), QStringLiteral("%3"))),
                      columnPairs[c], err))
            return false;
    }
    if (!RunList(m_deleteAttrs, QStringLiteral("DELETE FROM QX_Attributes WHERE ID IN (%1)"), QStringLiteral("%2"), 1, gone,
                 err)
        || !RunPairs(m_updateAttrs,
                     QStringLiteral("WITH w (id, v) AS (VALUES %1) UPDATE QX_Attributes SET AttributeValue = w.v"
                                    " FROM w WHERE QX_Attributes.ID = w.id"),
                     PairItem(QStringLiteral("%3")), changedAttrs, err))
        return false;
    if (added.isEmpty())
        return true;
    if (!m_addAttrs) {
        m_addAttrs = std::make_unique<BatchInsert>(m_db);
        if (!m_addAttrs->Prepare(QStringLiteral("QX_Attributes"),
                                 {QStringLiteral("ID_Parttype"), QStringLiteral("AttributeName"), QStringLiteral("AttributeValue")},
                                 err)) {
            // Dropped so that a later Write prepares it anew instead of using a half-made one.
            m_addAttrs.reset();
            return false;
        }
    }
    for (const auto& [id, attr] : std::as_const(added)) {
        m_addAttrs->BindInt(0, id);
        m_addAttrs->BindText(1, attr->name);
        m_addAttrs->BindText(2, attr->value);
        if (!m_addAttrs->Exec(err))
            return false;
    }
    return m_addAttrs->Send(err);
}

} // namespace korvane
