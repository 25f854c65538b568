/*
 * Reads and edits two kinds of ordered rows in the back end: the multi-row list settings of
 * QX_Preferences and the variant property definitions of tblVarAttrNms. Places run from 1 and are
 * kept in MOrder and LOrder: an add takes the row count plus one, and a remove renumbers the rows
 * that stay. Edits that touch several rows run inside one SqlTransaction, so a failure part way
 * returns before Commit. The IfNew variants wrap a lookup and the plain add in an outer
 * transaction. Lookups signal "not there" with an ID of 0, which a failed query gives too, so
 * callers must also look at the DbError.
 */
#include "variants/output/settings/VariantSettingsLists.h"

#include "database/Backend.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kKey = QStringLiteral(":key");
const QString kText = QStringLiteral(":text");
const QString kId = QStringLiteral(":id");
const QString kOrder = QStringLiteral(":ord");

// Runs a counting query for the add functions. The count alone can't show a failure, since an
// invalid result also converts to 0; callers must test *ok before using the number.
int CountRows(const QString& sql, const QVariantMap& values, DbError* err, bool* ok)
{
    bool found = false;
    DbError e;
    const QVariant v = QueryScalar(adoConn(), sql, values, &found, &e);
    *ok = !e.IsSet();
    SetDbError(err, e);
    return v.toInt();
}

// Passes a local error on to the caller's err and returns false, so that a failing step can be
// left with a single return.
bool Fail(const DbError& e, DbError* err)
{
    SetDbError(err, e);
    return false;
}

// Looks for the entry and, unless it is there, adds it, in one transaction: `isThere` fills its
// DbError on failure, `add` runs its own (nested) transaction. `duplicate` true, nothing written,
// when the entry is there.
template<typename IsThere, typename Add>
bool AddIfNew(bool* duplicate, DbError* err, IsThere isThere, Add add)
{
    *duplicate = false;
    // Opened before the lookup so that the check and the insert belong to the same transaction.
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    // The lookup's error is kept apart from err because its false result means both "not there"
    // and "query failed"; without the test below, a failed lookup would lead on to the insert.
    DbError e;
    *duplicate = isThere(&e);
    if (e.IsSet())
        return Fail(e, err);
    // A duplicate counts as success: callers must read *duplicate as well as the return value to
    // know whether a row was written.
    if (*duplicate)
        return true;
    return add() && tx.Commit(err);
}

} // namespace

// ID breaks ties between rows with the same MOrder, so the order is the same at each read. A
// failed query gives an empty list, just as a key without rows does; only err tells them apart.
QList<PrefListEntry> ReadPrefListEntries(const QString& key, DbError* err)
{
    QList<PrefListEntry> entries;
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT ID, Value, MOrder FROM QX_Preferences WHERE Setting = :key ORDER BY MOrder, ID"),
                  {{kKey, key}}, err))
        return entries;
    while (q.next())
        entries << PrefListEntry{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()};
    return entries;
}

// When several rows hold the text, the one with the lowest ID is returned. An entry with ID 0
// means no match or a failed query.
PrefListEntry FindPrefListEntry(const QString& key, const QString& text, DbError* err)
{
    QSqlQuery q(adoConn());
    if (RunQuery(q, QStringLiteral("SELECT ID, Value, MOrder FROM QX_Preferences WHERE Setting = :key AND Value = :text "
                                   "ORDER BY ID LIMIT 1"),
                 {{kKey, key}, {kText, text}}, err)
        && q.next())
        return PrefListEntry{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()};
    return {};
}

// Appends at the end of the key's list: with three rows present, the new one gets MOrder 4. This
// relies on places running from 1 without gaps, which RemovePrefListEntry restores. *position is
// written only after this function's own commit has succeeded.
bool AddPrefListEntry(const QString& key, const QString& text, int* position, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    bool ok = false;
    const int n = CountRows(QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = :key"), {{kKey, key}}, err, &ok);
    if (!ok)
        return false;
    if (!RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:key, :text, :ord)"),
                      {{kKey, key}, {kText, text}, {kOrder, n + 1}}, err))
        return false;
    if (!tx.Commit(err))
        return false;
    if (position)
        *position = n + 1;
    return true;
}

bool AddPrefListEntryIfNew(const QString& key, const QString& text, bool* duplicate, int* position, DbError* err)
{
    return AddIfNew(
        duplicate, err, [&](DbError* e) { return FindPrefListEntry(key, text, e).ID != 0; },
        [&] { return AddPrefListEntry(key, text, position, err); });
}

// Changes the text alone; MOrder stays, so the entry keeps its place in the list. No duplicate
// check is made here.
bool SetPrefListEntryValue(qint64 id, const QString& text, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("UPDATE QX_Preferences SET Value = :text WHERE ID = :id"),
                        {{kText, text}, {kId, id}}, err);
}

// Deletes each row of the key whose text equals `text` exactly, letter case included, and closes
// the gap. Removing B from A 1, B 2, C 3 writes A 1 and C 2. If nothing matches, the rows are only
// renumbered and the result is still true.
bool RemovePrefListEntry(const QString& key, const QString& text, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    DbError readErr;
    const QList<PrefListEntry> entries = ReadPrefListEntries(key, &readErr);
    if (readErr.IsSet())
        return Fail(readErr, err);
    int position = 0;
    // `position` advances only in the update branch, so a deleted row uses up no place.
    for (const PrefListEntry& e : entries) {
        const bool ok = e.Value == text
                            ? RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Preferences WHERE ID = :id"), {{kId, e.ID}}, err)
                            : RunStatement(adoConn(), QStringLiteral("UPDATE QX_Preferences SET MOrder = :ord WHERE ID = :id"),
                                           {{kOrder, ++position}, {kId, e.ID}}, err);
        if (!ok)
            return false;
    }
    return tx.Commit(err);
}

// The caller supplies both places, and they aren't checked against the stored ones. To move an
// entry from place 3 up to 2, pass to = 2 and from = 3; the neighbour then takes 3. One
// transaction keeps the two rows from ending up with the same place if the second update fails.
bool SwapPrefListEntries(qint64 moved, int to, qint64 neighbour, int from, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    const QString sql = QStringLiteral("UPDATE QX_Preferences SET MOrder = :ord WHERE ID = :id");
    if (!RunStatement(adoConn(), sql, {{kOrder, to}, {kId, moved}}, err)
        || !RunStatement(adoConn(), sql, {{kOrder, from}, {kId, neighbour}}, err))
        return false;
    return tx.Commit(err);
}

// Maps the list number, 1 to 3, to its settings key. Any other number gives an empty key.
QString SplitSettingName(int shownList)
{
    switch (shownList) {
    case 1: return VarKey::VarSplitString;
    case 2: return VarKey::VarSplitInstallAlways;
    case 3: return VarKey::VarSplitInstallNever;
    default: return {};
    }
}

// A text may stand in only one of the three split lists, so all of them are searched, whichever
// list it is meant for. The hit with the lowest ID is named in `message`, which is left untouched
// when the result is false. False also covers a failed query, so err must be checked.
bool IsDupParam(const QString& text, QString& message, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT Setting, Value FROM QX_Preferences WHERE Setting IN (:s1, :s2, :s3) "
                                   "AND Value = :text ORDER BY ID"),
                  {{QStringLiteral(":s1"), VarKey::VarSplitString}, {QStringLiteral(":s2"), VarKey::VarSplitInstallAlways},
                   {QStringLiteral(":s3"), VarKey::VarSplitInstallNever}, {kText, text}},
                  err)
        || !q.next())
        return false;
    // Compared without regard to case because the stored key may be spelled in another letter case
    // than the constant.
    const QString setting = q.value(0).toString();
    QString list;
    if (setting.compare(VarKey::VarSplitString, Qt::CaseInsensitive) == 0)
        list = QStringLiteral("Variant split strings");
    else if (setting.compare(VarKey::VarSplitInstallAlways, Qt::CaseInsensitive) == 0)
        list = QStringLiteral("Install Always");
    else
        list = QStringLiteral("Install Never");
    message = QStringLiteral("Item '%1' exists in %2").arg(q.value(1).toString(), list);
    return true;
}

// Differs from AddPrefListEntryIfNew in the lookup: a hit in any of the three split lists blocks
// the add, not just one under `key`.
bool AddSplitStringIfNew(const QString& key, const QString& text, bool* duplicate, QString& message, int* position,
                         DbError* err)
{
    return AddIfNew(
        duplicate, err, [&](DbError* e) { return IsDupParam(text, message, e); },
        [&] { return AddPrefListEntry(key, text, position, err); });
}

// Not a pure read: rows without a name are deleted and that delete committed before the select. If
// the clean-up fails, the list comes back empty with err set. Only an Attrtype of exactly "Y"
// reads as true.
QList<VarPropertyDef> ReadVarPropertyDefs(DbError* err)
{
    QList<VarPropertyDef> defs;
    {
        // A name emptied by a Rename or an Add disappears here.
        SqlTransaction tx(adoConn());
        if (!tx.IsActive()) {
            Fail(tx.Error(), err);
            return defs;
        }
        if (!RunStatement(adoConn(), QStringLiteral("DELETE FROM tblVarAttrNms WHERE AttrName IS NULL OR AttrName = ''"), {}, err)
            || !tx.Commit(err))
            return defs;
    }
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT nmID, AttrName, Attrtype, LOrder, AttrTitleHeader FROM tblVarAttrNms "
                                   "ORDER BY LOrder, nmID"),
                  {}, err))
        return defs;
    while (q.next())
        defs << VarPropertyDef{q.value(0).toLongLong(), q.value(1).toString(),
                               q.value(2).toString() == QLatin1String("Y"), q.value(3).toInt(), q.value(4).toString()};
    return defs;
}

VarPropertyDef FindVarPropertyDef(const QString& name, DbError* err)
{
    QSqlQuery q(adoConn());
    if (RunQuery(q, QStringLiteral("SELECT nmID, AttrName, Attrtype, LOrder, AttrTitleHeader FROM tblVarAttrNms "
                                   "WHERE AttrName = :text ORDER BY nmID LIMIT 1"),
                 {{kText, name}}, err)
        && q.next())
        return VarPropertyDef{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString() == QLatin1String("Y"),
                              q.value(3).toInt(), q.value(4).toString()};
    return {};
}

// Appends the definition after the existing ones, with LOrder set to the row count plus one, and
// marks it visible through Attrtype 'Y'.
bool AddVarPropertyDef(const QString& name, const QString& title, int* position, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    bool ok = false;
    const int n = CountRows(QStringLiteral("SELECT COUNT(*) FROM tblVarAttrNms"), {}, err, &ok);
    if (!ok)
        return false;
    if (!RunStatement(adoConn(), QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) "
                                                "VALUES (:text, 'Y', :ord, :title)"),
                      {{kText, name}, {kOrder, n + 1}, {QStringLiteral(":title"), title}}, err))
        return false;
    if (!tx.Commit(err))
        return false;
    if (position)
        *position = n + 1;
    return true;
}

bool AddVarPropertyDefIfNew(const QString& name, const QString& title, bool* duplicate, int* position, DbError* err)
{
    return AddIfNew(
        duplicate, err, [&](DbError* e) { return FindVarPropertyDef(name, e).nmID != 0; },
        [&] { return AddVarPropertyDef(name, title, position, err); });
}

bool SetVarPropertyNameTitle(qint64 nmID, const QString& name, const QString& title, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblVarAttrNms SET AttrName = :text, AttrTitleHeader = :title WHERE nmID = :id"),
                        {{kText, name}, {QStringLiteral(":title"), title}, {kId, nmID}}, err);
}

// An unknown name is not an error: the result is true, nothing is written and *found is false.
// *found is also false when the lookup fails, in which case the function returns false.
bool SetVarPropertyVisible(const QString& name, bool visible, bool* found, DbError* err)
{
    DbError e;
    const VarPropertyDef def = FindVarPropertyDef(name, &e);
    if (found)
        *found = def.nmID != 0;
    if (e.IsSet())
        return Fail(e, err);
    if (def.nmID == 0)
        return true;
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblVarAttrNms SET Attrtype = :type WHERE nmID = :id"),
                        {{QStringLiteral(":type"), visible ? QStringLiteral("Y") : QStringLiteral("N")}, {kId, def.nmID}}, err);
}

// Works like RemovePrefListEntry, over the whole table: rows whose name matches exactly are
// deleted, the others renumbered from 1 in their present order.
bool RemoveVarPropertyDef(const QString& name, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT nmID, AttrName FROM tblVarAttrNms ORDER BY LOrder, nmID"), {}, err))
        return false;
    QList<QPair<qint64, QString>> rows;
    while (q.next())
        rows << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    // The rows have been copied out, so the select is released before the same table is written
    // to.
    q.finish();
    int position = 0;
    for (const auto& [id, rowName] : rows) {
        const bool ok = rowName == name
                            ? RunStatement(adoConn(), QStringLiteral("DELETE FROM tblVarAttrNms WHERE nmID = :id"), {{kId, id}}, err)
                            : RunStatement(adoConn(), QStringLiteral("UPDATE tblVarAttrNms SET LOrder = :ord WHERE nmID = :id"),
                                           {{kOrder, ++position}, {kId, id}}, err);
        if (!ok)
            return false;
    }
    return tx.Commit(err);
}

// Gives each definition the place its name has in `names`. An unknown name is skipped but still
// uses up its place: with A, X, C and no X in the table, A gets 1 and C gets 3. Definitions not
// named keep their LOrder.
bool SetVarPropertyOrders(const QStringList& names, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(tx.Error(), err);
    for (qsizetype i = 0; i < names.size(); ++i) {
        DbError e;
        const VarPropertyDef def = FindVarPropertyDef(names.at(i), &e);
        if (e.IsSet())
            return Fail(e, err);
        if (def.nmID != 0
            && !RunStatement(adoConn(), QStringLiteral("UPDATE tblVarAttrNms SET LOrder = :ord WHERE nmID = :id"),
                             {{kOrder, static_cast<int>(i + 1)}, {kId, def.nmID}}, err))
            return false;
    }
    return tx.Commit(err);
}

// Splits at commas and trims the pieces: "Cost, Unit price, x" gives the name "Cost" and the title
// "Unit price", and the third piece is dropped. Without a comma the title is empty; an empty
// answer leaves both empty.
void ParseNameAndTitle(const QString& answer, QString& name, QString& title)
{
    const QStringList pieces = answer.split(QLatin1Char(','));
    name = pieces.value(0).trimmed();
    title = pieces.size() > 1 ? pieces.at(1).trimmed() : QString();
}

} // namespace korvane
