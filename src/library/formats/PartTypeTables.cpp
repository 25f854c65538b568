/*
 * Finds, deletes and inserts the rows of Parttypes and the line tables hanging on them, and holds
 * the rules by which a load drops, renames or trims a record. On a file each statement runs at
 * once; on PostgreSQL deletes, new rows and lookups are gathered into lists, and memory maps stand
 * in for what has not been sent yet. There a load calls Prepare, then LookUpRecords for each
 * chunk, then FindRecord, DeleteRow and InsertRow for its records, and Send at the end. The key
 * InsertRow gives is what the line inserts store as ID_Parttype.
 */
#include "library/formats/PartTypeTables.h"

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/IgnoreLists.h"
#include "database/SqlDialect.h"

#include <QSet>
#include <QSqlError>

#include <algorithm>

namespace korvane {

namespace {

// A text bound as a text: a null QString would otherwise become Null.
QVariant Text(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

bool PrepareSql(QSqlQuery& query, const QString& sql, DbError* err)
{
    return PrepareQuery(query, sql, err);
}

bool Exec(QSqlQuery& query, DbError* err)
{
    if (!query.exec()) {
        // A server connection lost on the way is said as every statement's loss is.
        SetDbError(err, QueryFailure(query));
        return false;
    }
    return true;
}

// One row per line, in order; the key is bound once per part type: a bound value stays for the
// next run of the statement.
bool InsertLines(LineInsert& insert, qint64 qxId, const QStringList& lines, bool skipEmpty, bool stopAtEmpty,
                 DbError* err)
{
    // Set at the first line that is really written, so a list with nothing to store binds nothing.
    bool keyBound = false;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            // The stop is tested before the skip. For the lines A, empty, B: stopAtEmpty writes A;
            // skipEmpty writes A and B; with neither, three rows are written, the middle one with
            // an empty text.
            if (stopAtEmpty)
                break;
            if (skipEmpty)
                continue;
        }
        if (!keyBound) {
            insert.rows.BindInt(insert.keyPlace, qxId);
            keyBound = true;
        }
        insert.rows.BindText(insert.linePlace, line);
        if (!insert.rows.Exec(err))
            return false;
    }
    return true;
}

// The quotes belong to the SQL because the column name holds a space. InsertRow names the same
// column without them, since it hands plain column names to the batch insert.
const QString kLibColumn = QStringLiteral("\"QX_LIBRARY NAME\"");
// The keys one mark of "NotInPadsLib" names on a server.
constexpr qsizetype kMarksPerStatement = 1024;

} // namespace

// Compares what the library holds with the names of the records and renames the library of the
// rows that are left over. The comparison is exact, letter case included, so item.Name must
// already have its stored form here. Rows whose key is in `keep` stay as they are. An empty result
// means either nothing to mark or a failure; `err` tells which. The progress bar is only set up,
// not advanced.
QStringList MarkPtypesNotInLib(const QList<PtypeItemRec>& items, const QString& library, IProgress* progress,
                               DbError* err, const QSet<qint64>& keep)
{
    QSet<QString> names;
    for (const PtypeItemRec& item : items)
        names.insert(item.Name);
    if (progress) {
        progress->SetMax(static_cast<int>(items.size()));
        progress->SetValue(0);
    }

    const QSqlDatabase db = adoConn();
    QList<qint64> keys;
    QStringList marked;
    {
        // The search lives in a block of its own: the keys are collected first and the query is
        // gone before the updates change the very column it selects by.
        QSqlQuery q(db);
        if (!RunQuery(q,
                      QStringLiteral("SELECT QX_ID, QX_PTypeName FROM Parttypes WHERE ") + kLibColumn
                          + QStringLiteral(" = :lib ORDER BY QX_ID"),
                      {{QStringLiteral(":lib"), library}}, err))
            return {};
        while (q.next()) {
            const QString name = q.value(1).toString();
            if (!names.contains(name) && !keep.contains(q.value(0).toLongLong())) {
                keys.append(q.value(0).toLongLong());
                marked.append(name);
            }
        }
    }
    if (keys.isEmpty())
        return marked;
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        // One statement per list of keys: a statement per part type is a round trip each.
        RowListStatement mark(db);
        mark.SetForwardOnly(true);
        // The statement is made no longer than the list needs: 10 keys give room for 10, while
        // 3000 keys give room for 1024 at a time.
        const QVariantList values(keys.cbegin(), keys.cend());
        if (!mark.Prepare(QStringLiteral("UPDATE Parttypes SET ") + kLibColumn + QStringLiteral(" = :mark WHERE QX_ID IN (%1)"),
                          QStringLiteral("%2"), 1, std::min<qsizetype>(values.size(), kMarksPerStatement), err, true)
            || !mark.RunAll(values, {{QStringLiteral(":mark"), kNotInPadsLib}}, {}, err))
            return {};
        return marked;
    }
    QSqlQuery mark(db);
    if (!PrepareSql(mark,
                 QStringLiteral("UPDATE Parttypes SET ") + kLibColumn + QStringLiteral(" = :mark WHERE QX_ID = :id"),
                 err))
        return {};
    for (qint64 key : keys) {
        mark.bindValue(QStringLiteral(":mark"), kNotInPadsLib);
        mark.bindValue(QStringLiteral(":id"), key);
        if (!Exec(mark, err))
            return {};
    }
    return marked;
}

// Asks for one row at most, so the cost does not grow with the size of the library. `holds` is
// false after a failure too, so the return value has to be looked at first.
bool LibraryHoldsPartTypes(const QString& library, bool& holds, DbError* err)
{
    // A local error is used so that the test below also works when the caller passes no `err`.
    DbError e;
    holds = false;
    QueryScalar(adoConn(),
                QStringLiteral("SELECT 1 FROM Parttypes WHERE ") + kLibColumn + QStringLiteral(" = :lib LIMIT 1"),
                {{QStringLiteral(":lib"), library}}, &holds, &e);
    if (e.IsSet()) {
        SetDbError(err, e);
        return false;
    }
    return true;
}

// Keeps whole alternates from the front and stops at the first that does not fit; a shorter one
// behind it is not pulled forward, so the order of preference stays. With a limit of 255,
// alternates of 100, 100 and 60 characters add up to 100, 201 and 262, so the first two are kept.
// A first alternate that is too long by itself leaves an empty list.
QString TrimDecalListTo255(const QString& decalList)
{
    const QStringList alternates = decalList.split(u':');
    QStringList kept;
    qsizetype length = 0;
    for (const QString& alternate : alternates) {
        // The colon is counted from the second alternate on, so `length` is exactly the length of
        // the joined text.
        const qsizetype next = length + (kept.isEmpty() ? 0 : 1) + alternate.size();
        if (next > kMaxDecalListLength)
            break;
        kept.append(alternate);
        length = next;
    }
    return kept.join(u':');
}

// Remembers at which place the key and the line stand, because InsertLines binds by place and must
// work for both column orders.
bool LineInsert::Prepare(const QString& table, const QString& lineColumn, bool lineFirst, DbError* err)
{
    keyPlace = lineFirst ? 1 : 0;
    linePlace = lineFirst ? 0 : 1;
    const QStringList columns = lineFirst ? QStringList{lineColumn, QStringLiteral("ID_Parttype")}
                                          : QStringList{QStringLiteral("ID_Parttype"), lineColumn};
    return rows.Prepare(table, columns, err);
}

// Nothing is prepared yet: Prepare has to succeed before lines are added.
PtypeLineInserts::PtypeLineInserts(const QSqlDatabase& db, ServerPlans* plans)
    : gates(db, plans), sigPins(db, plans), unusedPins(db, plans), alphaPins(db, plans), attributes(db, plans),
      units(db, plans), attrPlaces(db, plans)
{
}

// Stops at the first statement that fails. Without `withAttributes` the insert into QX_Attributes
// stays unprepared, and AddAttrsToQX must not be called with it. The alpha pins are the one table
// here whose line column comes before the key.
bool PtypeLineInserts::Prepare(bool withAttributes, DbError* err)
{
    return gates.Prepare(QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), false, err)
           && sigPins.Prepare(QStringLiteral("QX_Parttypes_SigPins"), QStringLiteral("SigLine"), false, err)
           && unusedPins.Prepare(QStringLiteral("QX_Parttypes_Unusedpins"), QStringLiteral("UnusedPin"), false, err)
           && alphaPins.Prepare(QStringLiteral("QX_Parttypes_AlphaPins"), QStringLiteral("AlphaLine"), true, err)
           && units.Prepare(QStringLiteral("QX_Parttypes_Units"),
                            {QStringLiteral("ID_Parttype"), QStringLiteral("UnitsWord")}, err)
           && attrPlaces.Prepare(QStringLiteral("QX_Parttypes_AttrPlaces"),
                                 {QStringLiteral("ID_Parttype"), QStringLiteral("AttrPos"),
                                  QStringLiteral("AttributeName"), QStringLiteral("AttrLine")},
                                 err)
           && (!withAttributes
               || attributes.Prepare(QStringLiteral("QX_Attributes"),
                                     {QStringLiteral("ID_Parttype"), QStringLiteral("AttributeName"),
                                      QStringLiteral("AttributeValue")},
                                     err));
}

// Hands over the rows the inserts still hold; without this call the last ones of a load could stay
// behind. `attributes` is sent even if Prepare left it out, so sending an unprepared insert
// without rows has to succeed.
bool PtypeLineInserts::Send(DbError* err)
{
    return gates.rows.Send(err) && sigPins.rows.Send(err) && unusedPins.rows.Send(err) && alphaPins.rows.Send(err)
           && attributes.Send(err) && units.Send(err) && attrPlaces.Send(err);
}

// Empty gate lines are left out and the lines after them are still stored.
bool AddGateLinesToQX(LineInsert& gateInsert, qint64 qxId, const QStringList& lines, DbError* err)
{
    return InsertLines(gateInsert, qxId, lines, true, false, err);
}

// The first empty line ends the signal pins; whatever follows it is not stored.
bool AddSigPinsToQX(LineInsert& sigPinInsert, qint64 qxId, const QStringList& lines, DbError* err)
{
    return InsertLines(sigPinInsert, qxId, lines, false, true, err);
}

// Ends at the first empty line, as the signal pins do.
bool AddUnusedPinsToQX(LineInsert& unusedPinInsert, qint64 qxId, const QStringList& lines, DbError* err)
{
    return InsertLines(unusedPinInsert, qxId, lines, false, true, err);
}

// Empty lines are stored as rows like the others, so the number of rows equals the number of
// lines.
bool AddAlphaPinsToQX(LineInsert& alphaPinInsert, qint64 qxId, const QStringList& lines, DbError* err)
{
    return InsertLines(alphaPinInsert, qxId, lines, false, false, err);
}

// Stores one row per named attribute. A value that is too long is cut only in the row, not in the
// record, and the attribute's name is added to `tooLong` once for each cut, so a name can appear
// there repeatedly over a load.
bool AddAttrsToQX(BatchInsert& attrInsert, qint64 qxId, const QList<NameValueRec>& attrs, QStringList& tooLong,
                  DbError* err)
{
    for (const NameValueRec& attr : attrs) {
        if (attr.Name.isEmpty())
            continue;
        bool cut = false;
        const QString value = CutAttrValue(attr.Value, cut);
        if (cut)
            tooLong.append(attr.Name);
        attrInsert.BindInt(0, qxId);
        attrInsert.BindText(1, attr.Name);
        attrInsert.BindText(2, value);
        if (!attrInsert.Exec(err))
            return false;
    }
    return true;
}

// Stores what is needed to write the part type as its file had it: the units word, if there is
// one, and the sequence of the attributes.
bool AddFileFormToQX(PtypeLineInserts& inserts, qint64 qxId, const PtypeItemRec& item, DbError* err)
{
    if (!item.UnitsWord.isEmpty()) {
        inserts.units.BindInt(0, qxId);
        inserts.units.BindText(1, item.UnitsWord);
        if (!inserts.units.Exec(err))
            return false;
    }
    // The index goes into AttrPos, counted from 0, because table rows have no order of their own.
    // Places with an empty name are stored too, so the positions have no gaps.
    for (qsizetype pos = 0; pos < item.AttrPlaces.size(); ++pos) {
        const PtypeAttrPlace& place = item.AttrPlaces.at(pos);
        inserts.attrPlaces.BindInt(0, qxId);
        inserts.attrPlaces.BindInt(1, qint64(pos));
        inserts.attrPlaces.BindText(2, place.name);
        // An empty line is stored as Null, which keeps "no line" apart from a text.
        if (place.tabLine.isEmpty())
            inserts.attrPlaces.BindNull(3);
        else
            inserts.attrPlaces.BindText(3, place.tabLine);
        if (!inserts.attrPlaces.Exec(err))
            return false;
    }
    return true;
}

// Looks for the name in a library other than `ownLibrary`; of several rows the one with the lowest
// QX_ID answers. True with an empty `otherLibrary` means no such library was found. A row whose
// library is Null satisfies no "<>" and is passed over.
bool FindDuplicateLibrary(const QSqlDatabase& db, const QString& name, const QString& ownLibrary, QString& otherLibrary,
                          DbError* err)
{
    otherLibrary.clear();
    DbError e;
    bool found = false;
    const QVariant lib = QueryScalar(db,
                                     QStringLiteral("SELECT ") + kLibColumn
                                         + QStringLiteral(" FROM Parttypes WHERE QX_PTypeName = :name AND ") + kLibColumn
                                         + QStringLiteral(" <> :lib ORDER BY QX_ID LIMIT 1"),
                                     {{QStringLiteral(":name"), name}, {QStringLiteral(":lib"), ownLibrary}}, &found, &e);
    if (e.IsSet()) {
        SetDbError(err, e);
        return false;
    }
    if (found)
        otherLibrary = lib.toString();
    return true;
}

// A part type that is not there is no failure: the result is true and `row.found` stays false. If
// the library holds the name more than once, the row with the lowest QX_ID is taken.
bool FindLibraryRow(const QSqlDatabase& db, const QString& library, const QString& name, LibraryRow& row, DbError* err)
{
    row = LibraryRow();
    QSqlQuery q(db);
    // The unary + keeps the library name (NOCASE all the same) off its index, so that the name's
    // index serves the search: the library's index would walk every row of the library.
    if (!RunQuery(q,
                  QStringLiteral("SELECT QX_ID, QX_TimeStamp FROM Parttypes WHERE +") + kLibColumn
                      + QStringLiteral(" = :lib AND QX_PTypeName = :name ORDER BY QX_ID LIMIT 1"),
                  {{QStringLiteral(":lib"), library}, {QStringLiteral(":name"), name}}, err))
        return false;
    // next() is false both at the end of the rows and after an error, so the error has to be asked
    // for separately.
    if (q.next()) {
        row.found = true;
        row.qxId = q.value(0).toLongLong();
        row.timeStamp = DateFromDbValue(q.value(1));
    } else if (q.lastError().isValid()) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    return true;
}

bool DeleteParttypeRow(const QSqlDatabase& db, qint64 qxId, DbError* err)
{
    return RunStatement(db, QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = :id"), {{QStringLiteral(":id"), qxId}},
                        err);
}

// Builds the statement anew for each row, which suits single rows; PtypeRowStatements::InsertRow
// keeps its statement for a whole load. Values are bound, but column names cannot be, so they must
// pass QuoteIdent. `qxId` is set only on success.
bool InsertParttypeRow(const QSqlDatabase& db, const PtypeItemRec& item, const QString& library,
                       const QList<ColumnValue>& attrColumns, qint64& qxId, DbError* err)
{
    QString columns = QStringLiteral("QX_PTypeName, QX_DECAL, QX_LogicFamily, QX_ELECTFIELD, ") + kLibColumn
                      + QStringLiteral(", QX_TimeStamp, QX_Abs_value");
    QString places = QStringLiteral(":name, :decal, :family, :elect, :lib, :stamp, :abs");
    // A record without a valid time stamp gets Null there, not an empty text.
    QVariantMap values{{QStringLiteral(":name"), item.Name},
                       {QStringLiteral(":decal"), item.DecalList},
                       {QStringLiteral(":family"), item.LogicFamily},
                       {QStringLiteral(":elect"), item.HeaderRest},
                       {QStringLiteral(":lib"), library},
                       {QStringLiteral(":stamp"), item.TimeStamp.TimeStamp.isValid()
                                                      ? QVariant(DateToDbText(item.TimeStamp.TimeStamp))
                                                      : QVariant()},
                       {QStringLiteral(":abs"), item.AbsValue}};
    // Each further column gets a numbered place: two columns add ":c0, :c1" to the places and
    // their quoted names to the columns, so both lists keep the same length and order.
    for (qsizetype i = 0; i < attrColumns.size(); ++i) {
        const QString quoted = QuoteIdent(attrColumns[i].column);
        if (quoted.isEmpty()) {
            SetDbError(err, DbError::Refused(QStringLiteral("Invalid column name '%1'.").arg(attrColumns[i].column)));
            return false;
        }
        const QString place = QStringLiteral(":c%1").arg(i);
        columns += QStringLiteral(", ") + quoted;
        places += QStringLiteral(", ") + place;
        values.insert(place, attrColumns[i].value);
    }
    QSqlQuery q(db);
    // Both markers are filled by one arg call, so a "%2" inside a quoted column name is not taken
    // for a marker.
    if (!RunQuery(q, QStringLiteral("INSERT INTO Parttypes (%1) VALUES (%2)").arg(columns, places), values, err))
        return false;
    qxId = q.lastInsertId().toLongLong();
    return true;
}

// m_batched is settled here from the engine and decides in each method between one statement per
// row and gathered lists.
PtypeRowStatements::PtypeRowStatements(const QSqlDatabase& db, ServerPlans* plans)
    : m_db(db), m_find(db), m_delete(db), m_insert(db, plans),
      m_batched(EngineOf(db) == BackendEngine::PostgreSql), m_keys(db, QStringLiteral("Parttypes")), m_lookup(db),
      m_deletes(db)
{
}

// Puts the object back to the start of a load. Keys still waiting to be deleted and rows noted as
// added are forgotten, not sent, so an earlier load must have called Send before. Clearing
// m_insertPrepared makes the next InsertRow prepare its statement afresh, whatever m_insertColumns
// still holds.
bool PtypeRowStatements::Prepare(DbError* err)
{
    m_find.setForwardOnly(true);
    m_insertPrepared = false;
    m_found.clear();
    m_fold.clear();
    m_added.clear();
    m_deleted.clear();
    m_deleteKeys.clear();
    m_kept.clear();
    m_findPrepared = false;
    // On a server the lookup of a single name is rarely needed (FindOnServer) and a row's delete
    // never: each preparation costs a round trip and another to let it go.
    if (!m_batched)
        return PrepareFind(err) && PrepareSql(m_delete, QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = :id"), err);
    // The rows of a list of names, each name with its number in the list and its fold as the
    // server compares it (a name without rows on a row of its own); the places beyond the names
    // at hand are Null and answer nothing.
    m_lookup.SetForwardOnly(true);
    // The left join returns a line for a name without rows as well, since its fold is needed when
    // a row of that name is added later. Ordering by place and then QX_ID gives each name its rows
    // in the order FindByName relies on.
    return m_lookup.Prepare(QStringLiteral("SELECT w.place, lower(w.ptname), p.QX_ID, p.QX_TimeStamp, p.") + kLibColumn
                                + QStringLiteral(" FROM (VALUES %1) AS w (place, ptname) LEFT JOIN Parttypes p ON ")
                                + CaseBlindEquals(m_db, QStringLiteral("p.QX_PTypeName"), QStringLiteral("w.ptname"))
                                + QStringLiteral(" WHERE w.ptname IS NOT NULL ORDER BY w.place, p.QX_ID"),
                            QStringLiteral("(%1, %2)"), 1, kNamesPerLookup, err, true);
}

// The query does not restrict the library: a single run tells FindByName both whether another
// library holds the name and which row belongs to the library being loaded.
bool PtypeRowStatements::PrepareFind(DbError* err)
{
    m_findPrepared = PrepareSql(m_find,
                                QStringLiteral("SELECT QX_ID, QX_TimeStamp, ") + kLibColumn
                                    + QStringLiteral(" FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID"),
                                err);
    return m_findPrepared;
}

// Asks for all names of a chunk at once and fills m_found and m_fold, from which FindOnServer then
// answers. On a file it does nothing, as names are looked up there one at a time. `records` does
// not limit the lookup; it is the number of keys InsertRow may ask for in advance.
bool PtypeRowStatements::LookUp(const QStringList& names, qsizetype records, DbError* err)
{
    if (!m_batched)
        return true;
    // What was looked up before holds no more once rows of the load may have been sent since.
    m_found.clear();
    // m_added and m_deleted are left alone: changes that still wait to be sent are unknown to the
    // server, and FindOnServer has to lay them over the new answer.
    m_fold.clear();
    m_recordsAhead = std::max<qsizetype>(1, records);
    QVariantList asked;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            // A null name would be bound as Null, which the statement filters out together with
            // its unused places, and the name would then get no fold.
            asked << (name.isNull() ? QStringLiteral("") : name);
        }
    }
    return m_lookup.RunAll(asked, {},
                           [&](qsizetype from, QSqlQuery& q) {
                               while (q.next()) {
                                   // The place counts within one run of the statement and `from`
                                   // is where that run begins in the list: with `from` 100, place
                                   // 3 is asked.at(103).
                                   const QString name = asked.at(from + q.value(0).toLongLong()).toString();
                                   m_fold.insert(name, q.value(1).toString());
                                   // The entry is made before the test, so a name without rows
                                   // gets an empty list. A Null QX_ID is the join's sign that
                                   // nothing matched.
                                   QList<FoundRow>& rows = m_found[name];
                                   if (!q.value(2).isNull())
                                       rows.append({q.value(2).toLongLong(), DateFromDbValue(q.value(3)), q.value(4)});
                               }
                               if (q.lastError().isValid()) {
                                   SetDbError(err, QueryFailure(q));
                                   return false;
                               }
                               return true;
                           },
                           err);
}

// The rows of `name` as a lookup after the load's last write would find them: those the lookup of
// the chunk found, less the ones deleted since, and the ones added since that the server's
// comparison makes equal, in QX_ID order. A name the chunk did not ask for is asked alone, once
// what was kept has been sent.
bool PtypeRowStatements::FindOnServer(const QString& name, QList<FoundRow>& rows, DbError* err)
{
    rows.clear();
    const auto fold = m_fold.constFind(name);
    // The fold, not a found row, shows that the chunk asked for this name; for a name with a fold,
    // an empty list is a valid answer.
    if (fold == m_fold.cend()) {
        // The single query sees only what the server has, so the waiting changes must go first.
        // Send also empties m_fold, so the other names of the chunk take this slower way too until
        // the next LookUp.
        if (!Send(err) || (!m_findPrepared && !PrepareFind(err)))
            return false;
        m_find.bindValue(QStringLiteral(":name"), Text(name));
        if (!Exec(m_find, err))
            return false;
        while (m_find.next())
            rows.append({m_find.value(0).toLongLong(), DateFromDbValue(m_find.value(1)), m_find.value(2)});
        const bool failed = m_find.lastError().isValid();
        if (failed)
            SetDbError(err, DbError::From(m_find.lastError()));
        // Ends the result so that the same prepared statement can be run again for the next name.
        m_find.finish();
        return !failed;
    }
    for (const FoundRow& found : m_found.value(name))
        if (!m_deleted.contains(found.qxId))
            rows.append(found);
    // Rows of this load are filed under the fold, so a record "ABC" finds the "Abc" added before
    // it: both fold to "abc".
    const auto added = m_added.constFind(*fold);
    if (added != m_added.cend()) {
        rows += *added;
        // FindByName takes the first fitting row, so the merged list must be in key order again.
        std::sort(rows.begin(), rows.end(), [](const FoundRow& a, const FoundRow& b) { return a.qxId < b.qxId; });
    }
    return true;
}

// Reads all rows of the name in one pass. `otherLibrary` becomes the first library that differs
// from `ownLibrary`, `row` the first row of `library`, and `keptAs` the first kept name noted for
// such a row. With both libraries LIB1 and the rows 5 of LIB2 and 7 of LIB1, the results are LIB2
// and row 7. `row` is filled even when another library was found.
bool PtypeRowStatements::FindByName(const QString& name, const QString& ownLibrary, const QString& library,
                                    QString& otherLibrary, LibraryRow& row, DbError* err, QString* keptAs)
{
    otherLibrary.clear();
    row = LibraryRow();
    if (keptAs)
        keptAs->clear();
    // A separate flag, because a library name can be an empty text and `otherLibrary` could then
    // not show that a row was found.
    bool otherFound = false;
    // Library names compare as the back end's "=" on a file compares them.
    const QString ownKey = BackEndNameKey(ownLibrary);
    const QString libraryKey = BackEndNameKey(library);
    // The rows come in QX_ID order; a row without a library name matches neither "=" nor "<>".
    const auto take = [&](qint64 qxId, const QDateTime& timeStamp, const QVariant& lib) {
        if (lib.isNull())
            return;
        const QString libText = lib.toString();
        const QString libKey = BackEndNameKey(libText);
        if (!otherFound && libKey != ownKey) {
            otherFound = true;
            otherLibrary = libText;
        }
        if (libKey != libraryKey)
            return;
        if (!row.found) {
            row.found = true;
            row.qxId = qxId;
            row.timeStamp = timeStamp;
        }
        // A row without an entry in m_kept yields an empty text, so a later row of the library can
        // still supply the name.
        if (keptAs && keptAs->isEmpty())
            *keptAs = m_kept.value(qxId);
    };
    if (m_batched) {
        QList<FoundRow> rows;
        if (!FindOnServer(name, rows, err))
            return false;
        for (const FoundRow& found : rows)
            take(found.qxId, found.timeStamp, found.library);
        return true;
    }
    m_find.bindValue(QStringLiteral(":name"), Text(name));
    if (!Exec(m_find, err))
        return false;
    while (m_find.next())
        take(m_find.value(0).toLongLong(), DateFromDbValue(m_find.value(1)), m_find.value(2));
    const bool failed = m_find.lastError().isValid();
    if (failed)
        SetDbError(err, DbError::From(m_find.lastError()));
    m_find.finish();
    return !failed;
}

// On a server the delete is only noted: m_deleted hides the row from FindOnServer at once, and
// m_deleteKeys is the list Send works off. Success therefore does not yet mean that the row is
// gone, and an error of the delete shows up in Send.
bool PtypeRowStatements::DeleteRow(qint64 qxId, DbError* err)
{
    if (m_batched) {
        m_deleted.insert(qxId);
        m_deleteKeys.append(qxId);
        return true;
    }
    m_delete.bindValue(QStringLiteral(":id"), qxId);
    return Exec(m_delete, err);
}

// Reuses the prepared statement as long as the attribute columns stay the same. On a server `qxId`
// is known before the row has been sent, so the part type's lines can be bound to it right away.
bool PtypeRowStatements::InsertRow(const PtypeItemRec& item, const QString& library,
                                   const QList<ColumnValue>& attrColumns, qint64& qxId, DbError* err)
{
    // Order counts as well as names, because the values are bound by place.
    const auto sameColumns = [&] {
        if (attrColumns.size() != m_insertColumns.size())
            return false;
        for (qsizetype i = 0; i < attrColumns.size(); ++i) {
            if (attrColumns.at(i).column != m_insertColumns.at(i))
                return false;
        }
        return true;
    };
    const int first = m_batched ? 1 : 0;
    if (!m_insertPrepared || !sameColumns()) {
        QStringList columnNames;
        for (const ColumnValue& c : attrColumns)
            columnNames << c.column;
        QStringList columns{QStringLiteral("QX_PTypeName"), QStringLiteral("QX_DECAL"), QStringLiteral("QX_LogicFamily"),
                            QStringLiteral("QX_ELECTFIELD"), QStringLiteral("QX_LIBRARY NAME"),
                            QStringLiteral("QX_TimeStamp"), QStringLiteral("QX_Abs_value")};
        // On a server the row gives its key, taken from the table's counter before it is sent.
        if (m_batched) {
            QString keyColumn;
            if (!m_keys.CounterColumn(keyColumn, err))
                return false;
            columns.prepend(keyColumn);
        }
        for (const QString& column : columnNames) {
            // QuoteIdent serves only as a check here; the plain name is what goes into the list.
            if (QuoteIdent(column).isEmpty()) {
                SetDbError(err, DbError::Refused(QStringLiteral("Invalid column name '%1'.").arg(column)));
                return false;
            }
            columns << column;
        }
        // Cleared before the two calls that can fail, so that after a failure the next row does
        // not use a statement that does not match m_insertColumns.
        m_insertPrepared = false;
        // The rows kept for the columns before go first.
        if (!m_insert.Send(err) || !m_insert.Prepare(QStringLiteral("Parttypes"), columns, err))
            return false;
        m_insertColumns = columnNames;
        m_insertPrepared = true;
    }
    if (m_batched) {
        // The whole block of keys is asked for with m_recordsAhead, which saves a round trip per
        // row.
        if (!m_keys.Next(qxId, m_recordsAhead, err))
            return false;
        m_insert.BindInt(0, qxId);
    }
    // By place, in the order of the statement's columns.
    m_insert.BindText(first + 0, item.Name);
    m_insert.BindText(first + 1, item.DecalList);
    m_insert.BindText(first + 2, item.LogicFamily);
    m_insert.BindText(first + 3, item.HeaderRest);
    m_insert.BindText(first + 4, library);
    // A place keeps its value from the row before, so the time stamp has to be bound in both
    // cases, as Null if there is none.
    if (item.TimeStamp.TimeStamp.isValid())
        m_insert.BindText(first + 5, DateToDbText(item.TimeStamp.TimeStamp));
    else
        m_insert.BindNull(first + 5);
    m_insert.BindDouble(first + 6, item.AbsValue);
    // Seven fixed columns come first, so the first attribute column has place 7 on a file and
    // place 8 on a server, where the key takes place 0.
    for (qsizetype i = 0; i < attrColumns.size(); ++i)
        m_insert.BindValue(static_cast<int>(first + 7 + i), attrColumns[i].value);
    if (!m_insert.Exec(err))
        return false;
    if (!m_batched) {
        qxId = m_insert.LastInsertId();
        return true;
    }
    // Found by a later record of this load as the server would find it: by the server's fold of
    // the name, which the chunk's lookup asked for (the record's name as stored).
    const auto fold = m_fold.constFind(item.Name);
    // Without a fold the row cannot be filed in m_added and a later record would miss it. Sending
    // it now lets the server find it.
    if (fold == m_fold.cend())
        return Send(err);
    m_added[*fold].append({qxId, item.TimeStamp.TimeStamp, QVariant(library)});
    return true;
}

// Has to be called at the end of a load, or the last deletes and rows stay in memory. On a file
// there is nothing to send.
bool PtypeRowStatements::Send(DbError* err)
{
    if (!m_batched)
        return true;
    // The replaced rows go first (their child rows with them), then the new rows. Their statement
    // is prepared once the load replaces a part type: a first load has none to delete.
    if (!m_deleteKeys.isEmpty() && m_deletes.Rows() == 0) {
        m_deletes.SetForwardOnly(true);
        if (!m_deletes.Prepare(QStringLiteral("DELETE FROM Parttypes WHERE QX_ID IN (%1)"), QStringLiteral("%2"), 1,
                               kNamesPerLookup, err, true))
            return false;
    }
    if (!m_deleteKeys.isEmpty() && !m_deletes.RunAll(m_deleteKeys, {}, {}, err))
        return false;
    // Once the deletes are done and the rows are on their way, the earlier lookups are out of date
    // and the notes about waiting changes would count twice, so all of them go together.
    m_deleteKeys.clear();
    m_deleted.clear();
    m_added.clear();
    m_found.clear();
    m_fold.clear();
    return m_insert.Send(err);
}

// Asks for the records from `from` up to but not including `to`, each by its written name and,
// where that differs, its stored name: FindRecord searches for both, and InsertRow needs the fold
// of the stored one. For 1000 items with 200 and 300, the names of 100 records are asked and 800
// is passed on as the number of records ahead.
bool PtypeRowStatements::LookUpRecords(const QList<PtypeItemRec>& items, qsizetype from, qsizetype to, DbError* err)
{
    if (!m_batched)
        return true;
    QStringList names;
    for (qsizetype i = from; i < to; ++i) {
        names << items.at(i).Name;
        const QString stored = EncodePtypeName(items.at(i).Name);
        if (stored != items.at(i).Name)
            names << stored;
    }
    // The keys of the whole rest of the load in one block.
    return LookUp(names, items.size() - from, err);
}

// Searches by the written name first, and only if no other library holds that also by the stored
// name. The second search replaces `row` and `keptAs` of the first. Another library met under the
// stored name is not passed on to the caller.
bool PtypeRowStatements::FindRecord(const PtypeItemRec& item, const QString& library, QString& otherLibrary,
                                    LibraryRow& row, QString& keptAs, DbError* err)
{
    if (!FindByName(item.Name, item.LibraryName, library, otherLibrary, row, err, &keptAs))
        return false;
    const QString storedName = EncodePtypeName(item.Name);
    if (otherLibrary.isEmpty() && storedName != item.Name) {
        // The row the part type is stored under is found by its stored name.
        QString otherOfStored;
        if (!FindByName(storedName, item.LibraryName, library, otherOfStored, row, err, &keptAs))
            return false;
    }
    return true;
}

// The order of the tests decides: another library wins over a suppressed family, and that over a
// name already kept. `dropped` is filled for OtherLibrary and KeptAlready only and is otherwise
// left as it was.
RecordFate FateOfRecord(const PtypeItemRec& item, const QString& library, const QString& otherLibrary,
                        const QString& keptAs, const QHash<QString, QString>& kept,
                        const QStringList& suppressedFamilies, QString& dropped)
{
    if (!otherLibrary.isEmpty()) {
        dropped = otherLibrary + QStringLiteral(" and ") + item.LibraryName + QStringLiteral(": ") + item.Name;
        return RecordFate::OtherLibrary;
    }
    if (IsInStringArrayExact(suppressedFamilies, item.LogicFamily))
        return RecordFate::Suppressed;
    // `kept` is searched by the key of the stored name, so two written names that encode alike
    // meet here. If both sources know a kept name, the one from `kept` goes into the line.
    const auto first = kept.constFind(BackEndNameKey(EncodePtypeName(item.Name)));
    if (first != kept.cend() || !keptAs.isEmpty()) {
        dropped = SameStoredNameLine(item.LibraryName.isEmpty() ? library : item.LibraryName, item.Name,
                                     first != kept.cend() ? *first : keptAs);
        return RecordFate::KeptAlready;
    }
    return RecordFate::Write;
}

QString SameStoredNameLine(const QString& library, const QString& dropped, const QString& keptName)
{
    return library + QStringLiteral(": ") + dropped + QStringLiteral(" (same stored name as ") + keptName
           + QStringLiteral(", which is kept)");
}

void DropSameNameAttrs(PtypeItemRec& item, QStringList& dropped)
{
    // A part type has few attributes: each is compared with the ones before it. Only one spelling
    // twice is dropped (a written "A.B" and "A__B" are stored alike); one attribute under two
    // spellings ("Value" and "VALUE") is two lines of the part type, and both are kept.
    bool any = false;
    for (qsizetype i = 1; i < item.Attributes.size(); ++i) {
        NameValueRec& attr = item.Attributes[i];
        if (attr.Name.isEmpty())
            continue;
        // The first of several equal names stays. Entries already dropped have an empty name and
        // are passed over, so each line names the attribute that is really kept.
        for (qsizetype j = 0; j < i; ++j) {
            const NameValueRec& first = item.Attributes.at(j);
            if (first.Name.isEmpty() || !SameAttrSpelling(first.Name, attr.Name))
                continue;
            const auto written = [](const NameValueRec& a) { return a.SourceName.isEmpty() ? a.Name : a.SourceName; };
            dropped << QStringLiteral("Attribute ") + written(attr) + QStringLiteral(" in part ") + item.Name
                           + QStringLiteral(" (same stored name as ") + written(first)
                           + QStringLiteral(", which is kept)");
            // The entry is only emptied here, because removing it would shift the indexes of both
            // loops; RemoveEmptyPADSAttributes clears up afterwards.
            attr.Name.clear();
            attr.Value.clear();
            any = true;
            break;
        }
    }
    if (any)
        RemoveEmptyPADSAttributes(item.Attributes);
}

// Replaces quotes in the name, with one box per kind of quote however often it occurs. Each
// warning is added before its replacement and shows the name as it stands then: A"B'C is shown as
// such first, then as A__B'C, and ends as A__B_/_C.
void CheckPtypeName(PtypeItemRec& item, PendingBoxes& warnings)
{
    if (item.Name.contains(u'"')) {
        warnings.Add(QStringLiteral("Warning: Illegal character found in parttypename ") + item.Name
                         + QStringLiteral(". Will appear as __ in Korvane."),
                     MsgButtons::OK);
        item.Name.replace(u'"', QStringLiteral("__"));
    }
    if (item.Name.contains(u'\'')) {
        warnings.Add(QStringLiteral("Warning: Illegal character found in parttypename ") + item.Name
                         + QStringLiteral(". Will appear as _/_ in Korvane."),
                     MsgButtons::OK);
        item.Name.replace(u'\'', QStringLiteral("_/_"));
    }
}

// Works on the whole decal list, not on single alternates, so one warning can stand for several of
// them. Each replacement makes the list one character longer, so trimming to the length limit has
// to come after this.
void CheckDecalNames(PtypeItemRec& item, const QString& decalNameWords, PendingBoxes& warnings)
{
    for (const QChar c : {QChar(u'"'), QChar(u'\'')}) {
        if (item.DecalList.contains(c)) {
            warnings.Add(QStringLiteral("Warning: Illegal character found in decal reference in ") + decalNameWords
                             + QStringLiteral(" ") + item.Name + QStringLiteral(". Will appear as __ in Korvane."),
                         MsgButtons::OK);
            item.DecalList.replace(c, QStringLiteral("__"));
        }
    }
}

// A value of exactly kMaxAttrValueLength is kept whole. `cut` is set in both cases, so the caller
// need not reset it.
QString CutAttrValue(const QString& value, bool& cut)
{
    cut = value.size() > kMaxAttrValueLength;
    return cut ? value.left(kMaxAttrValueLength) : value;
}

bool IsBusyError(const DbError& error)
{
    // SQLite's extended codes carry the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) &
    // 0xff is 5 and so counts as busy.
    const int primary = error.number & 0xff;
    return primary == 5 || primary == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}

QString DashLine(int count)
{
    return QString(count, u'-');
}

// Counts of zero get no line, so a load that changed nothing reports just the library line and the
// dashes below it. The entries of `tooLong` are taken over unchanged, in their order.
QStringList LoadReportHead(const QString& library, int replaced, int added, qsizetype notInLib,
                           const QStringList& tooLong)
{
    QStringList report;
    report << QStringLiteral("Library '") + library + QStringLiteral("' processed.") << DashLine(47);
    if (replaced > 0)
        report << QString::number(replaced) + QStringLiteral(" parts updated");
    if (added > 0)
        report << QString::number(added) + QStringLiteral(" new parts added");
    if (notInLib > 0)
        report << QString::number(notInLib)
                      + QStringLiteral(" parts set to 'NotInPadsLib'. (Use Unload to remove form DB.) ");
    if (!tooLong.isEmpty()) {
        report << QStringLiteral("Following attributes were too long") << DashLine(98);
        report << tooLong;
        report << DashLine(97) << QStringLiteral("Surplus data is removed");
    }
    return report;
}

// A list within the limit passes without a box or a change. The warning names the library from the
// record itself, and `note` follows on a line of its own.
void WarnAndTrimDecalList(PtypeItemRec& item, const QString& note, PendingBoxes& warnings)
{
    if (item.DecalList.size() <= kMaxDecalListLength)
        return;
    warnings.Add(QStringLiteral("Warning: Library: '") + item.LibraryName + QStringLiteral("', Decal list in Parttype ")
                     + item.Name + QStringLiteral(" too long for Korvane.") + u'\n' + note,
                 MsgButtons::OK);
    item.DecalList = TrimDecalListTo255(item.DecalList);
}

} // namespace korvane
