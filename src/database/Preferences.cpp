/*
 * Keeps settings as text rows in QX_Preferences, where a Setting has one row for a single value or
 * several for a list. Single values are read from and written to the row with the lowest ID, while
 * lists are ordered by MOrder and then ID. The PadsField list is the exception: it is stored
 * without MOrder and read back sorted by value. Writers work inside a transaction, and the list
 * writers replace a key's rows by deleting them all and inserting anew.
 */
#include "database/Preferences.h"
#include "common/PathHelpers.h"

#include "database/Backend.h"

namespace korvane {

namespace {

const QString kKey = QStringLiteral(":key");

DbError TooLong(const QString& key)
{
    // SQLITE_TOOBIG: the original engine refused a value wider than the column.
    return DbError{18, QStringLiteral("The value for '%1' is longer than %2 characters.").arg(key).arg(kPrefValueMaxLength)};
}

} // namespace

// A missing row, a Null value and a failure all give an empty string; only `err` marks the
// failure.
QString GetPrefValue(const QString& key, DbError* err)
{
    const QVariant v = QueryScalar(adoConn(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY ID LIMIT 1"),
                                   {{kKey, key}}, nullptr, err);
    return v.isNull() ? QString() : v.toString();
}

bool GetPrefBool(const QString& key, DbError* err)
{
    bool found = false;
    const QVariant v = QueryScalar(adoConn(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY ID LIMIT 1"),
                                   {{kKey, key}}, &found, err);
    if (!found || v.isNull())
        return false;
    const QString text = v.toString();
    // The match is exact: "True", "2" or " 1" read as false, which is stricter than
    // GetBoolFrTable.
    return text == QLatin1String("1") || text == QLatin1String("-1");
}

// Null and empty values are skipped, so the result can be shorter than the number of rows. A
// closed connection gives an empty list and leaves `err` as it was.
QStringList GetPrefList(const QString& key, DbError* err)
{
    QStringList items;
    QSqlQuery q(adoConn());
    if (!adoConn().isOpen() || !RunQuery(q, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY MOrder, ID"),
                                         {{kKey, key}}, err))
        return items;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull() && !v.toString().isEmpty())
            items << v.toString();
    }
    return items;
}

// All or nothing, unlike GetPrefList: the rows "A", Null, "B" give false and an empty `items`
// here, but "A" and "B" there. Empty texts are kept, and a key without rows also gives false.
bool GetPrefValueListOrdered(const QString& key, QStringList& items)
{
    items.clear();
    QSqlQuery q(adoConn());
    if (!adoConn().isOpen()
        || !RunQuery(q, QStringLiteral("SELECT Value, MOrder FROM QX_Preferences WHERE Setting = :key ORDER BY MOrder, ID"), {{kKey, key}}))
        return false;
    // Gathered apart from `items`, so that a Null met halfway leaves no partial list with the
    // caller.
    QStringList read;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            return false;   // a Null item cannot be read as text
        read << v.toString();
    }
    items = read;
    return !items.isEmpty();
}

bool SetPrefValue(const QString& key, const QString& value, DbError* err)
{
    // Checked before the transaction opens, so a refused value touches nothing. A value of exactly
    // kPrefValueMaxLength passes; size() counts UTF-16 units, so a character outside the basic
    // plane counts as two.
    if (value.size() > kPrefValueMaxLength) {
        SetDbError(err, TooLong(key));
        return false;
    }
    QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    // Picks the same row GetPrefValue reads, so an update shows up in the next read. Further rows
    // with this key keep their values.
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :key ORDER BY ID LIMIT 1"),
                                    {{kKey, key}}, &found, err);
    bool ok;
    if (found)
        ok = RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = :value WHERE ID = :id"),
                          {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), id}}, err);
    else
        ok = RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:key, :value)"),
                          {{kKey, key}, {QStringLiteral(":value"), value}}, err);
    return ok && tx.Commit(err);
}

bool SetPrefBool(const QString& key, bool value, DbError* err)
{
    // These are texts GetPrefBool understands: "1" reads back as true and "0" as false.
    return SetPrefValue(key, value ? QStringLiteral("1") : QStringLiteral("0"), err);
}

bool SetPrefList(const QString& key, const QStringList& items, DbError* err)
{
    // Every item is measured before anything is deleted, so one overlong item leaves the old list
    // whole.
    for (const QString& item : items) {
        if (item.size() > kPrefValueMaxLength) {
            SetDbError(err, TooLong(key));
            return false;
        }
    }
    QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // Delete and inserts share the transaction, and a failed insert returns before Commit. An
    // empty `items` just clears the key.
    if (!RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :key"), {{kKey, key}}, err))
        return false;
    for (int i = 0; i < items.size(); ++i) {
        // MOrder counts from 1, so three items get 1, 2 and 3 and the readers return them in the
        // order given.
        if (!RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:key, :value, :order)"),
                          {{kKey, key}, {QStringLiteral(":value"), items.at(i)}, {QStringLiteral(":order"), i + 1}}, err))
            return false;
    }
    return tx.Commit(err);
}

bool SetPrefFromControl(const QVariant& controlValue, const QString& key)
{
    // A control without a text value, or a text the store refuses, leaves the stored value as it
    // was: wiping it would lose a good setting for a failed edit.
    if (controlValue.isNull() || !controlValue.canConvert<QString>())
        return false;
    // Trimming comes before SetPrefValue measures the length, so what it removes does not count
    // toward the limit. A text left empty is stored as empty.
    return SetPrefValue(key, TrimBlanks(controlValue.toString()));
}

namespace {
const QString kPadsField = QStringLiteral("PadsField");
// Sorting by Value means the order given to SavePadsFields is not kept: "Value", "Part" comes back
// as "Part", "Value".
const QString kSelectPadsFields = QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY Value");
const QString kDeletePadsFields = QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :key");
const QString kInsertPadsField = QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:key, :value)");
} // namespace

QStringList ReadPadsFields(DbError* err)
{
    QStringList fields;
    QSqlQuery q(adoConn());
    if (RunQuery(q, kSelectPadsFields, {{kKey, kPadsField}}, err))
        while (q.next())
            if (const QString field = q.value(0).toString(); !field.isEmpty())
                fields.append(field);
    return fields;
}

bool SavePadsFields(const QStringList& list, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // The old fields go first, so `list` becomes the whole new content; an empty one leaves no
    // fields.
    if (!RunStatement(db, kDeletePadsFields, {{kKey, kPadsField}}, err))
        return false;
    for (const QString& field : list)
        if (!RunStatement(db, kInsertPadsField, {{kKey, kPadsField}, {QStringLiteral(":value"), field}}, err))
            return false;
    return tx.Commit(err);
}

} // namespace korvane
