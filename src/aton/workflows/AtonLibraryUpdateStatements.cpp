// The statements of a chunk of the library comparison: the lookups of its records' part types, the
// read of their attribute rows, and its writes (every main column in one statement, the attribute
// rows in two), or a main-table value written on its own.

#include "aton/workflows/AtonLibraryUpdateShared.h"

#include "database/Backend.h"
#include "database/RowLists.h"
#include "library/formats/PtypeExport.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane::aton_library_update {

namespace {

QString Dotted(const QString& name) { return QString(name).replace(QStringLiteral("__"), QStringLiteral(".")); }

} // namespace

// What the writes of a chunk of records take: each record's part type's locks and, when a record
// moves its part type into another library (a value for the library column), that library's as
// well, as the Part Editor's move does, so that the move waits for a load of that library as a save
// of one of its part types does.
WriteScope ChunkScope(const QList<std::pair<qint64, QString>>& records)
{
    QList<qint64> ids;
    QSet<QString> into;
    for (const auto& [ptypeId, intoLibrary] : records)
        ids << ptypeId;
    WriteScope scope = WriteScope::PartTypeEdits(ids);
    for (const auto& [ptypeId, intoLibrary] : records) {
        if (intoLibrary.isEmpty() || into.contains(intoLibrary))
            continue;
        into.insert(intoLibrary);
        scope.Plus(WriteLock::Library(LibraryKind::PartTypes, intoLibrary, true));
    }
    return scope;
}

// The value a main-table column takes for a record's text: a number column of a server takes Null
// for a blank text and refuses a text that is no number (Type mismatch, 13); any other column the
// text, a null text as Null.
bool MainColumnValue(const QString& column, StrictNumbers numberColumn, const QString& value, QVariant& bound,
                     Failure& failure)
{
    bound = value;
    DbError refused;
    if (numberColumn != StrictNumbers::No
        && !NumberColumnValue(QStringLiteral("Parttypes"), column, numberColumn, value, &bound, &refused)) {
        failure = {13, refused.description};
        return false;
    }
    return true;
}

// An attribute row's value as a statement over a list binds it as the row's own write does: a null
// text as Null, not as the empty text (a main-table value goes as the empty text, as its own write
// sends it).
QVariant ListText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant() : value;
}

// Writes one main-table value in a savepoint of its own, so that a failure leaves what the
// record's transaction wrote before it. The value is a named parameter, so that the write rules see
// the library a value of the library column moves the part type into.
bool WriteMainValue(const QString& column, StrictNumbers numberColumn, const QString& value, qint64 ptypeId,
                    const WriteScope& scope, Failure& failure)
{
    QVariant bound;
    if (!MainColumnValue(column, numberColumn, value, bound, failure))
        return false;
    SqlTransaction write(adoConn(), scope);
    if (!write.IsActive()) {
        failure = FromDb(write.Error());
        return false;
    }
    DbError stepErr;
    if (!RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET ") + QuoteIdent(column) + QStringLiteral(" = :v WHERE QX_ID = :id"),
                      {{QStringLiteral(":v"), bound}, {QStringLiteral(":id"), ptypeId}}, &stepErr)) {
        failure = FromDb(stepErr);
        return false;
    }
    DbError e;
    if (!write.Commit(&e)) {
        failure = FromDb(e);
        return false;
    }
    return true;
}

bool AtonPartsComparison::LookUp(const QList<AtonPartRec>& parts, const QList<qsizetype>& places,
                                 QHash<qsizetype, FoundPtype>& found, DbError* err)
{
    // A record that names its part type (as the library reader fills it) is that part type, found
    // by key and name (and library); a record without a name takes the first row of the key.
    QVariantList named;
    QVariantList unnamed;
    QList<qsizetype> namedAt;
    QList<qsizetype> unnamedAt;
    for (qsizetype k = 0; k < places.size(); ++k) {
        const AtonPartRec& part = parts.at(places.at(k));
        if (part.PtypeName.isEmpty()) {
            unnamed << part.ItemCode;
            unnamedAt << k;
        } else {
            named << part.ItemCode << part.PtypeName << part.LibraryName;
            namedAt << k;
        }
    }
    QString select = QStringLiteral("SELECT w.place, p.QX_ID, p.QX_PTypeName, p.") + QuoteIdent(kLibraryColumn);
    for (const QString& column : mainColumns)
        select += QStringLiteral(", p.") + QuoteIdent(column);
    const QString key = CaseBlindEquals(db, QStringLiteral("p.") + QuoteIdent(keyColumn), QStringLiteral("w.k"));
    // On a file the unary + keeps SQLite on the name index.
    const QString library = CaseBlindEquals(
        db, (EngineOf(db) == BackendEngine::PostgreSql ? QStringLiteral("p.") : QStringLiteral("+p.")) + QuoteIdent(kLibraryColumn),
        QStringLiteral("w.l"));
    const auto run = [&](const QString& sql, const QString& item, int width, const QVariantList& values,
                         const QList<qsizetype>& at) {
        if (values.isEmpty())
            return true;
        RowListStatement read(db);
        read.SetForwardOnly(true);
        return read.Prepare(sql, item, width, at.size(), err)
               && read.RunAll(values, {},
                              [&](qsizetype first, QSqlQuery& q) {
                                  while (q.next()) {
                                      const qsizetype k = at.value(first + q.value(0).toLongLong(), -1);
                                      if (k < 0 || found.contains(k))
                                          continue;
                                      FoundPtype& row = found[k];
                                      row.id = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
                                      row.name = q.value(2);
                                      row.library = q.value(3);
                                      for (int c = 0; c < mainColumns.size(); ++c)
                                          row.mainValues.append(q.value(c + 4));
                                  }
                                  if (q.lastError().isValid()) {
                                      SetDbError(err, QueryFailure(q));
                                      return false;
                                  }
                                  return true;
                              },
                              err);
    };
    return run(QStringLiteral("WITH w (place, k, n, l) AS (VALUES %1) ") + select
                   + QStringLiteral(" FROM w JOIN Parttypes p ON ")
                   + CaseBlindEquals(db, QStringLiteral("p.QX_PTypeName"), QStringLiteral("w.n")) + QStringLiteral(" AND ")
                   + key + QStringLiteral(" AND (w.l = '' OR ") + library
                   + QStringLiteral(") ORDER BY w.place, p.QX_ID"),
               QStringLiteral("(%1, %2, %3, %4)"), 3, named, namedAt)
           && run(QStringLiteral("WITH w (place, k) AS (VALUES %1) ") + select + QStringLiteral(" FROM w JOIN Parttypes p ON ")
                      + key + QStringLiteral(" ORDER BY w.place, p.QX_ID"),
                  QStringLiteral("(%1, %2)"), 1, unnamed, unnamedAt);
}

bool AtonPartsComparison::ReadAttrs(const QList<qint64>& ids, QHash<qint64, StoredAttrs>& attrs, DbError* err)
{
    QHash<qint64, QList<QVariantList>> rows;
    if (!ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"), QStringLiteral("ID"),
                       QVariantList(ids.cbegin(), ids.cend()), rows, err))
        return false;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        StoredAttrs& held = attrs[it.key()];
        held.anyRow = true;
        for (const QVariantList& row : it.value())
            if (!row.value(0).isNull())
                held.rows.append({Dotted(row.value(0).toString()), row.value(1).isNull() ? QString() : row.value(1).toString()});
    }
    return true;
}

bool AtonPartsComparison::Send(const Writes& writes, DbError* err)
{
    if (!writes.any)
        return true;
    if (!writes.mainRows.isEmpty()) {
        // Every main column a record of the chunk writes goes in one statement: each part type's row
        // tells per column whether it is written and the value; a column it does not write keeps
        // its value.
        QStringList names{QStringLiteral("id")};
        QStringList sets;
        QString item = QStringLiteral("(CAST(%2 AS BIGINT)");
        QList<int> used;
        for (int c = 0; c < mainColumns.size(); ++c) {
            if (!writes.mainUsed.at(c))
                continue;
            const QString n = QString::number(used.size());
            const int place = 3 + 2 * int(used.size());
            names << QStringLiteral("s") + n << QStringLiteral("v") + n;
            item += QStringLiteral(", CAST(%") + QString::number(place) + QStringLiteral(" AS INTEGER), ")
                    + NumberPlace(numberColumns.at(c), QStringLiteral("%") + QString::number(place + 1));
            const QString column = QuoteIdent(mainColumns.at(c));
            sets << column + QStringLiteral(" = CASE WHEN w.s") + n + QStringLiteral(" = 1 THEN w.v") + n
                        + QStringLiteral(" ELSE Parttypes.") + column + QStringLiteral(" END");
            used << c;
        }
        item += QLatin1Char(')');
        QVariantList values;
        for (const MainRow& row : writes.mainRows) {
            values << row.id;
            for (const int c : std::as_const(used))
                values << qint64(row.set.at(c) ? 1 : 0) << (row.set.at(c) ? row.values.at(c) : QVariant());
        }
        RowListStatement update(db);
        if (!update.Prepare(QStringLiteral("WITH w (") + names.join(QStringLiteral(", "))
                                + QStringLiteral(") AS (VALUES %1) UPDATE Parttypes SET ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" FROM w WHERE Parttypes.QX_ID = w.id"),
                            item, 1 + 2 * int(used.size()), writes.mainRows.size(), err, true)
            || !update.RunAll(values, {}, {}, err))
            return false;
    }
    if (writes.attrs.isEmpty())
        return true;
    // A record gives a row for each of its attributes, so the rows go as many per statement as a
    // statement takes values (a few thousand rows). The row that the comparison read takes the
    // value: the first spelt as the attribute's stored name, else the first of that attribute in
    // another spelling (names meeting as AttrNameKey has them, on a server too); a part type without
    // one gains a row, in the order of the records and their attributes.
    const QString sameName = SameNameEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral("w.n"));
    const QString spelt = CaseExactEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral("w.n"));
    RowListStatement update(db);
    RowListStatement add(db);
    const qsizetype rows = writes.attrs.size() / 3;
    return update.Prepare(QStringLiteral("WITH w (id, n, v) AS (VALUES %1), t (hit, v) AS (SELECT COALESCE((SELECT MIN(a.ID) "
                                         "FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + spelt
                              + QStringLiteral("), (SELECT MIN(a.ID) FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + sameName
                              + QStringLiteral(")), w.v FROM w) UPDATE QX_Attributes SET AttributeValue = t.v FROM t "
                                               "WHERE QX_Attributes.ID = t.hit"),
                          QStringLiteral("(CAST(%2 AS BIGINT), %3, %4)"), 3, rows, err, true)
           && update.RunAll(writes.attrs, {}, {}, err)
           && add.Prepare(QStringLiteral("WITH w (place, id, n, v) AS (VALUES %1) INSERT INTO QX_Attributes (ID_Parttype, "
                                         "AttributeName, AttributeValue) SELECT w.id, w.n, w.v FROM w WHERE w.id IS NOT NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + sameName + QStringLiteral(") ORDER BY w.place"),
                          QStringLiteral("(%1, CAST(%2 AS BIGINT), %3, %4)"), 3, rows, err, true)
           && add.RunAll(writes.attrs, {}, {}, err);
}

} // namespace korvane::aton_library_update
