/*
 * Reads and seeds the rows of tblMenuGroups that say which commands a group may use. Questions
 * about a right end in ReadRight, either for a group the caller names or, in ResolveMenuRights,
 * for the group ResolveRightsGroupID finds for the login. A missing row allows while a failed read
 * denies, so the code keeps these two cases apart throughout by looking at the DbError before the
 * answer.
 */
#include "database/MenuRights.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/Users.h"

#include <QSet>
#include <QSqlQuery>

namespace korvane {

const QStringList& MenuRightItems()
{
    static const QStringList items{
        QStringLiteral("Select Database"),
        QStringLiteral("Library Functions"),
        QStringLiteral("General Settings"),
        QStringLiteral("Field  Settings"),
        QStringLiteral("Part Editor-Save"),
        QStringLiteral("Part Editor-Delete"),
        QStringLiteral("Part Editor-Copy"),
        QStringLiteral("Part Editor-Save To Pads"),
        QStringLiteral("User Settings"),
        QStringLiteral("PADS-Aton Settings"),
        QStringLiteral("Create New Part (Aton)"),
        QStringLiteral("Update Library (Aton)"),
        QStringLiteral("Clone Current (Aton)"),
        QStringLiteral("Debug Mode (Aton)"),
    };
    return items;
}

namespace {

// Whether group `groupID` holds the right; no row allows it, kNoRightsGroupID allows nothing.
// False with `err` filled when the row cannot be read.
bool ReadRight(const QString& menuItem, qint32 groupID, DbError* err)
{
    // This has to come before the query: no row is expected for this ID, and a missing row counts
    // as allowed.
    if (groupID == kNoRightsGroupID)
        return false;
    bool found = false;
    // If a group has several rows for one item, the one with the lowest pID decides.
    const QVariant enabled = QueryScalar(
        adoConn(),
        QStringLiteral("SELECT Enabled FROM tblMenuGroups WHERE MenuItem = :item AND GroupID = :gid ORDER BY pID LIMIT 1"),
        {{QStringLiteral(":item"), menuItem}, {QStringLiteral(":gid"), groupID}}, &found, err);
    // `found` starts out false, so without this test a failed read could pass for a missing row
    // and be allowed. The test needs a non-null `err`, which both callers give.
    if (err && err->IsSet())
        return false;
    // Any non-zero Enabled allows, 1 and -1 alike; a Null converts to 0 and denies.
    return !found || enabled.toInt() != 0;
}

} // namespace

bool GetFrINiBool(const QString& iniPath, const QString& section, const QString& menuItem, qint32 groupID)
{
    Q_UNUSED(iniPath);
    Q_UNUSED(section);
    DbError err;
    // A false from ReadRight may be a denial or a failure; only `err` tells which, and only a
    // failure shows the box.
    const bool allowed = ReadRight(menuItem, groupID, &err);
    if (err.IsSet()) {
        MsgBox(DbErrorText(err) + QStringLiteral(" in function 'GetFrINiBool'."));
        return false;
    }
    return allowed;
}

bool SeedMenuRights(DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // The group IDs are collected first, in a block of their own, so that this query is gone
    // before the inserts begin. A failure at any step returns without reaching Commit.
    QList<qint64> groups;
    {
        QSqlQuery q(db);
        if (!RunQuery(q, QStringLiteral("SELECT gID FROM tblGroups ORDER BY gID"), {}, err))
            return false;
        while (q.next())
            groups << q.value(0).toLongLong();
    }
    for (qint64 gid : groups) {
        // The items the group has, folded as the back end compares them.
        QSet<QString> present;
        QSqlQuery q(db);
        if (!RunQuery(q, QStringLiteral("SELECT MenuItem FROM tblMenuGroups WHERE GroupID = :gid"),
                      {{QStringLiteral(":gid"), gid}}, err))
            return false;
        while (q.next())
            present.insert(q.value(0).toString().toLower());
        // Comparing in lower case means a group whose only row is "general settings" already has
        // "General Settings" and gets the other 13 of the 14 items.
        for (const QString& item : MenuRightItems()) {
            if (present.contains(item.toLower()))
                continue;
            if (!RunStatement(db, QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (:gid, :item, 1)"),
                              {{QStringLiteral(":gid"), gid}, {QStringLiteral(":item"), item}}, err))
                return false;
            // Recorded at once, so an item listed twice, or twice with different case, would still
            // get one row.
            present.insert(item.toLower());
        }
    }
    return tx.Commit(err);
}

qint32 ResolveRightsGroupID(DbError* err)
{
    if (UserState::strCurUser.isEmpty())
        UserState::strCurUser = GetWindowsUserName();
    DbError readErr;
    const qint32 id = GetCurrentGroupID(&readErr);
    if (!readErr.IsSet())
        return id;
    // The error stays set even when the fallback below succeeds. Callers must therefore go by the
    // returned ID: a positive one together with an error means the rights of "Default" apply.
    SetDbError(err, readErr);
    // The login's group is unknown: it gets what every unknown user gets, the group "Default".
    qint32 defaultID = 0;
    DbError defaultErr;
    if (FindGroupID(QString::fromLatin1(kDefaultGroup), defaultID, &defaultErr) && defaultID > 0)
        return defaultID;
    return kNoRightsGroupID;
}

QHash<QString, bool> ResolveMenuRights(const QStringList& items)
{
    DbError err;
    qint32 groupID = ResolveRightsGroupID(&err);
    QHash<QString, bool> rights;
    for (const QString& item : items) {
        DbError itemErr;
        bool allowed = ReadRight(item, groupID, &itemErr);
        // One unreadable right withdraws them all. If the second of three items fails, the first
        // is set back to false, the second is false, and the third is denied by ReadRight without
        // a query because groupID is now kNoRightsGroupID. The first error is the one kept for the
        // box.
        if (itemErr.IsSet()) {
            // The rights rows cannot be read: nothing is allowed, whatever the group.
            if (!err.IsSet())
                err = itemErr;
            groupID = kNoRightsGroupID;
            allowed = false;
            for (auto it = rights.begin(); it != rights.end(); ++it)
                it.value() = false;
        }
        rights.insert(item, allowed);
    }
    // Without a connected back end there are no rights to read, and why it is not connected has
    // been said where the connect or the lost server was told.
    if (err.IsSet() && !err.alreadySaid && adoConn().isOpen()) {
        // groupID tells the two outcomes apart: still a real group, the login's group was unknown
        // and "Default" stood in; kNoRightsGroupID, nothing could be read.
        MsgBox(DbErrorText(err) + QStringLiteral(" in function 'ResolveMenuRights'. ") +
                   (groupID == kNoRightsGroupID
                        ? QStringLiteral("The rights could not be read: every entry that needs a right is disabled.")
                        : QStringLiteral("The rights of '") + UserState::strCurUser +
                              QStringLiteral("' could not be read: only what the group 'Default' may use is enabled.")),
               MsgButtons::OK, QStringLiteral("Korvane: rights"));
    }
    return rights;
}

} // namespace korvane
