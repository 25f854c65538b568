/*
 * Stores and looks up which part attribute supplies the numeric value for a logic family, as rows
 * of QX_Preferences. A family's own row comes first, then a row starting with "default", then a
 * general preference. One function writes or removes a family's row, one resolves the attribute
 * for a single family, and one reads all rows at once for callers that need the whole table.
 * Family rows keep the family in SetV and the attribute in Value, while the default row packs both
 * into Value with a colon.
 */
#include "library/formats/AbsValueSettings.h"

#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace korvane {

namespace {

const QString kSetting = QStringLiteral("PrefAttrForAbsValue");

// SetV and Value fold case in the back end, so "=" finds a family whatever its letter case, and a
// family holding "_" or "%" is taken as it stands.
const QString kFamilyRowSql = QStringLiteral(
    "SELECT ID FROM QX_Preferences WHERE Setting = :setting AND SetV = :family ORDER BY ID LIMIT 1");
const QString kFamilyAttrSql = QStringLiteral(
    "SELECT Value FROM QX_Preferences WHERE Setting = :setting AND SetV = :family ORDER BY ID LIMIT 1");
// The first seven characters equal "default", ignoring case.
QString DefaultRowSql(const QSqlDatabase& db)
{
    return QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :setting AND %1 ORDER BY ID LIMIT 1")
        .arg(CaseBlindEquals(db, QStringLiteral("substr(Value, 1, 7)"), QStringLiteral("'default'")));
}
const QString kGeneralSetting = QStringLiteral("AbsValAttributeNm");
const QString kAllRowsSql =
    QStringLiteral("SELECT Value, SetV, Setting FROM QX_Preferences WHERE Setting IN (:setting, :general) ORDER BY ID");

} // namespace

// Inserts, updates or deletes the family's row, depending on attrName and on whether a row exists.
// An empty attrName means remove; with no row to remove, nothing is changed and the call still
// succeeds. Lookup and change share one transaction.
bool SetAbsValAttrForLF(const QString& attrName, const QString& logicFamily, DbError* err)
{
    QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    QSqlQuery row(db);
    if (!RunQuery(row, kFamilyRowSql, {{QStringLiteral(":setting"), kSetting}, {QStringLiteral(":family"), logicFamily}},
                  err))
        return false;
    const bool exists = row.next();
    // The ID is copied out before finish() releases the result, since the query's values cannot be
    // read afterwards.
    const QVariant id = exists ? row.value(0) : QVariant();
    row.finish();

    bool ok = true;
    if (!attrName.isEmpty() && exists) {
        // SetV is written again as well, so the row takes on the letter case of the family just
        // given.
        ok = RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET SetV = :family, Value = :value WHERE ID = :id"),
                          {{QStringLiteral(":family"), logicFamily}, {QStringLiteral(":value"), attrName},
                           {QStringLiteral(":id"), id}},
                          err);
    } else if (!attrName.isEmpty()) {
        ok = RunStatement(db,
                          QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV) VALUES (:setting, :value, "
                                         ":family)"),
                          {{QStringLiteral(":setting"), kSetting}, {QStringLiteral(":value"), attrName},
                           {QStringLiteral(":family"), logicFamily}},
                          err);
    } else if (exists) {
        ok = RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE ID = :id"), {{QStringLiteral(":id"), id}},
                          err);
    }
    // The commit is tried only after the statement has succeeded.
    return ok && tx.Commit(err);
}

// Tries the family's row, the default row and the general preference in turn and stops at the
// first that exists. A database error gives an empty string with found false, the same as no
// setting at all.
QString GetAbsValAttrForLF(const QString& logicFamily, bool& found)
{
    found = false;
    const QSqlDatabase db = adoConn();
    DbError err;
    bool hasRow = false;
    const QVariant familyAttr =
        QueryScalar(db, kFamilyAttrSql, {{QStringLiteral(":setting"), kSetting}, {QStringLiteral(":family"), logicFamily}}, &hasRow, &err);
    if (err.IsSet())
        return QString();
    // The row's existence decides, not its content: a family row without a value still ends the
    // search, with found true and an empty name.
    if (hasRow) {
        found = true;
        return familyAttr.toString();
    }

    const QVariant defaultRow = QueryScalar(db, DefaultRowSql(db), {{QStringLiteral(":setting"), kSetting}}, &hasRow, &err);
    if (err.IsSet())
        return QString();
    if (hasRow) {
        // "default:<attribute>"; a row without the colon names nothing and ends the search.
        const QStringList parts = defaultRow.toString().split(u':');
        if (parts.size() < 2)
            return QString();
        found = true;
        // Only the part between the first and second colon counts: "default:Value" gives "Value".
        return parts.at(1);
    }

    const QString general = GetPrefValue(QStringLiteral("AbsValAttributeNm"), &err);
    if (err.IsSet() || general.isEmpty())
        return QString();
    found = true;
    return general;
}

// Reads the rows into pairs of family and attribute. The result is true only if at least one row
// had a value; false without an error set means that none did. The outputs are reset first, so
// defaultAttr is "Value" unless a row names another.
bool GetAbsValAttrPairs(PairTable& pairs, QString& defaultAttr, DbError* err, QString* generalAttr)
{
    pairs.clear();
    defaultAttr = QStringLiteral("Value");
    if (generalAttr)
        generalAttr->clear();
    const QSqlDatabase db = adoConn();
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QSqlQuery rows(db);
    // The general setting comes with the pairs: one statement, one round trip on a server.
    if (!RunQuery(rows, kAllRowsSql, {{QStringLiteral(":setting"), kSetting}, {QStringLiteral(":general"), kGeneralSetting}},
                  err))
        return false;

    qsizetype rowCount = 0;
    QString namedDefault;
    bool generalRead = false;
    while (rows.next()) {
        if (rows.value(2).toString().compare(kGeneralSetting, Qt::CaseInsensitive) == 0) {
            // Only the first general row by ID counts; if its value is null, generalAttr stays
            // empty even when a later row has one.
            if (generalAttr && !generalRead && !rows.value(0).isNull())
                *generalAttr = rows.value(0).toString();
            generalRead = true;
            continue;
        }
        // Counted before the null test, so that rows without a value are included in the padding
        // below.
        ++rowCount;
        const QVariant value = rows.value(0);
        if (value.isNull())
            continue;
        const QString text = value.toString();
        const QStringList parts = text.split(u':');
        // Exactly one colon splits the text itself: "default:Value" becomes the pair default and
        // Value. Text with no colon, or with several, is kept whole and paired with the row's
        // SetV.
        if (parts.size() == 2)
            pairs.append({parts.at(0), parts.at(1)});
        else
            pairs.append({rows.value(1).toString(), text});
        // With several such rows the one with the highest ID wins, as each replaces the name
        // before it.
        if (parts.size() >= 2 && parts.at(0) == QStringLiteral("default"))
            namedDefault = parts.at(1);
    }
    // next() returns false both at the end and on a failed fetch, so the error must be checked
    // here; a partly read list is thrown away.
    if (rows.lastError().isValid()) {
        SetDbError(err, DbError::From(rows.lastError()));
        pairs.clear();
        return false;
    }
    // Taken before the padding, which would make the list look filled: three rows with one null
    // give two real pairs and one empty pair, while three nulls give three empty pairs and the
    // result false.
    const bool stored = !pairs.isEmpty();
    // Rows without a value keep their places as empty pairs at the end.
    while (pairs.size() < rowCount)
        pairs.append(StringPairRec());
    if (!namedDefault.isEmpty())
        defaultAttr = namedDefault;
    return stored;
}

} // namespace korvane
