/*
 * Resolves who is working from tblUsers and tblGroups, and reads and edits users, groups, menu
 * rights and the usage log. The functions run fixed SQL with bound values on the shared connection
 * adoConn(), mostly through a few small helpers that read one value, read one column, or update a
 * row and insert it if absent. The identity in UserState is shared by the whole run: strCurUser
 * must be set before the lookups for the current user, and lngCurUserID before a log entry is
 * written. GetCurrentUserGroup is the lookup that can also write, since it registers a user for
 * whom it finds no group.
 */
#include "database/Users.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "common/RegistrySettings.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kName = QStringLiteral(":name");

// The group of a user through the join, so that a row whose group was removed has none. The
// first row (lowest pID) counts when a name was stored twice.
const QString kGroupOfUser = QStringLiteral(
    "SELECT tblGroups.GroupName FROM tblUsers INNER JOIN tblGroups ON tblUsers.GroupID = tblGroups.gID "
    "WHERE tblUsers.UserName = :name ORDER BY tblUsers.pID LIMIT 1");
// Must keep the same join and order as kGroupOfUser, so that the name and the ID come from the
// same row.
const QString kGroupIDOfUser = QStringLiteral(
    "SELECT tblGroups.gID FROM tblUsers INNER JOIN tblGroups ON tblUsers.GroupID = tblGroups.gID "
    "WHERE tblUsers.UserName = :name ORDER BY tblUsers.pID LIMIT 1");
const QString kAliasOfUser = QStringLiteral("SELECT Alias FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1");
// Only the first row of the name counts: a group that row lost is no group, whatever later rows say.
const QString kGroupOfFirstUserRow = QStringLiteral(
    "SELECT GroupName FROM tblGroups WHERE gID <> 0 AND gID = "
    "(SELECT GroupID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1) ORDER BY gID LIMIT 1");
const QString kGroupIDOfName = QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name ORDER BY gID LIMIT 1");
const QString kGroupNameOfID = QStringLiteral("SELECT GroupName FROM tblGroups WHERE gID = :gid");
const QString kUserList = QStringLiteral("SELECT UserName, Alias FROM tblUsers ORDER BY pID");
// The name must stay the first column, because FirstColumn reads only that one.
const QString kGroupNames = QStringLiteral("SELECT GroupName, gID FROM tblGroups ORDER BY GroupName");
const QString kGroupMembers = QStringLiteral("SELECT UserName FROM tblUsers WHERE GroupID = :gid ORDER BY UserName");
const QString kUpdateFirstUserRow = QStringLiteral(
    "UPDATE tblUsers SET UserName = :name, Alias = :alias, GroupID = :gid WHERE pID = "
    "(SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1)");
const QString kInsertUser = QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES (:name, :alias, :gid)");
const QString kDeleteFirstUserRow = QStringLiteral(
    "DELETE FROM tblUsers WHERE pID = (SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1)");
const QString kInsertGroup = QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES (:name)");
const QString kDeleteGroup = QStringLiteral("DELETE FROM tblGroups WHERE gID = :gid");
const QString kGroupRights =
    QStringLiteral("SELECT MenuItem, Enabled FROM tblMenuGroups WHERE GroupID = :gid ORDER BY pID");
const QString kUpdateFirstRightRow = QStringLiteral(
    "UPDATE tblMenuGroups SET Enabled = :enabled WHERE pID = "
    "(SELECT pID FROM tblMenuGroups WHERE GroupID = :gid AND MenuItem = :item ORDER BY pID LIMIT 1)");
const QString kInsertRight =
    QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (:gid, :item, :enabled)");
const QString kGid = QStringLiteral(":gid");

QString DefaultGroupName() { return QString::fromLatin1(kDefaultGroup); }

// Writes text only when a row was found, so a caller's earlier value survives a miss.
bool FindText(const QString& sql, const QVariantMap& values, QString& text, DbError* err)
{
    bool found = false;
    const QVariant value = QueryScalar(adoConn(), sql, values, &found, err);
    if (found)
        text = value.toString();
    return found;
}

// A failed query and a query without rows both give an empty list; only err tells them apart.
QStringList FirstColumn(const QString& sql, const QVariantMap& values, DbError* err)
{
    QStringList texts;
    QSqlQuery q(adoConn());
    if (RunQuery(q, sql, values, err))
        while (q.next())
            texts << q.value(0).toString();
    return texts;
}

// The first row found by `update` is rewritten; without one, `insert` adds a row. One transaction.
bool UpdateFirstRowOrInsert(const QString& update, const QString& insert, const QVariantMap& values, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    QSqlQuery q(adoConn());
    // This return and the next leave without a commit, so the transaction is dropped and nothing
    // is stored.
    if (!RunQuery(q, update, values, err))
        return false;
    // SQLite counts a matched row as affected even when its values stay the same, so saving an
    // unchanged user does not add a second row.
    if (q.numRowsAffected() == 0 && !RunStatement(adoConn(), insert, values, err))
        return false;
    return tx.Commit(err);
}

} // namespace

void UserState::Reset()
{
    strCurUser.clear();
    strCurGroup.clear();
    strCurAlias.clear();
    lngCurUserID = 0;
}

// Number 5 with description "locked" gives "Error 5 locked", with no comma between them.
QString DbErrorText(const DbError& error)
{
    return QStringLiteral("Error ") + QString::number(error.number) + QLatin1Char(' ') + error.description;
}

QString GetWindowsUserName()
{
    return GetEnvUserName();
}

QString GetMyAlias(DbError* err)
{
    const QVariant alias = QueryScalar(adoConn(), kAliasOfUser, {{kName, GetWindowsUserName()}}, nullptr, err);
    return alias.isNull() ? QString() : alias.toString();
}

QString GetUserAlias(const QString& userName, DbError* err)
{
    const QVariant alias = QueryScalar(adoConn(), kAliasOfUser, {{kName, userName}}, nullptr, err);
    return alias.isNull() ? userName : alias.toString();
}

// A failed read also ends in "Default", so a caller that must know the difference has to pass err.
QString GetUserGroupName(const QString& userName, DbError* err)
{
    QString group;
    return FindUserGroupName(userName, group, err) ? group : DefaultGroupName();
}

// Only answers the ID; UserState::lngCurUserID is left for the caller to set.
qint32 GetCurrentUserID(DbError* err)
{
    const QVariant id = QueryScalar(adoConn(), QStringLiteral("SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1"),
                                    {{kName, UserState::strCurUser}}, nullptr, err);
    return id.isNull() ? 0 : id.toInt();
}

// Sets strCurGroup only where it falls back to "Default" without a read error; a group that was
// found is just returned, and the caller stores it if needed.
QString GetCurrentUserGroup(DbError* err)
{
    // Nobody can work under an empty name, so it is never written into tblUsers.
    if (UserState::strCurUser.isEmpty()) {
        UserState::strCurGroup = DefaultGroupName();
        return DefaultGroupName();
    }
    bool found = false;
    // A local error is used because err may be null, and the decision below depends on knowing
    // whether the read failed.
    DbError readErr;
    const QVariant group = QueryScalar(adoConn(), kGroupOfUser, {{kName, UserState::strCurUser}}, &found, &readErr);
    // A failed read does not prove that the user has no group. Going on to AddNewUser would move
    // an existing user into "Default" and replace the alias.
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return DefaultGroupName();
    }
    if (found)
        return group.toString();
    // Also handles a user whose group was removed. If the row of "user1" has GroupID 7 and group 7
    // is gone, the join finds nothing and that row is rewritten with the ID of "Default" and the
    // alias "user1". AddNewUser shows its own boxes, and "Default" is answered whatever its
    // result.
    AddNewUser(UserState::strCurUser, QString());
    UserState::strCurGroup = DefaultGroupName();
    return DefaultGroupName();
}

qint32 GetCurrentGroupID(DbError* err)
{
    const QVariant own = QueryScalar(adoConn(), kGroupIDOfUser, {{kName, UserState::strCurUser}}, nullptr, err);
    // An ID of 0 or below counts as no group, like a missing row.
    if (!own.isNull() && own.toInt() > 0)
        return own.toInt();
    // A login without a group gets the rights of the group of the user named "Default".
    const QVariant fallback = QueryScalar(adoConn(), kGroupIDOfUser, {{kName, DefaultGroupName()}}, nullptr, err);
    return fallback.isNull() ? 0 : fallback.toInt();
}

bool AddNewUser(const QString& userName, const QString& alias)
{
    if (userName.isEmpty())
        return false;
    const auto fail = [](const DbError& e) {
        MsgBox(DbErrorText(e) + QStringLiteral(" in function 'AddNewUser'."));
        return false;
    };

    DbError err;
    qint32 groupID = 0;
    const bool found = FindGroupID(DefaultGroupName(), groupID, &err);
    // Tested before found, because a failed read also leaves found false and would otherwise be
    // reported as a missing group.
    if (err.IsSet())
        return fail(err);
    if (!found) {
        MsgBox(QStringLiteral("Problem in finding ID for Group name \"Default\"."), MsgButtons::OK, QStringLiteral("Problem:"));
        return false;
    }
    // SaveUser's transaction has ended when it returns, so its failure is shown with the back end free.
    if (!SaveUser(userName, alias.isEmpty() ? userName : alias, groupID, &err))
        return fail(err);
    return true;
}

QList<UserListRow> GetUserList(DbError* err)
{
    QList<UserListRow> users;
    QSqlQuery q(adoConn());
    if (RunQuery(q, kUserList, {}, err))
        while (q.next())
            users.append({q.value(0).toString(), q.value(1).toString()});
    return users;
}

QStringList GetGroupNames(DbError* err) { return FirstColumn(kGroupNames, {}, err); }

// Skips rows whose group is gone. With a first row pointing to a removed group and a second to an
// existing one, this answers the second row's group, while FindGroupOfFirstUserRow answers false.
bool FindUserGroupName(const QString& userName, QString& groupName, DbError* err)
{
    return FindText(kGroupOfUser, {{kName, userName}}, groupName, err);
}

bool FindGroupOfFirstUserRow(const QString& userName, QString& groupName, DbError* err)
{
    return FindText(kGroupOfFirstUserRow, {{kName, userName}}, groupName, err);
}

// Leaves groupID untouched when nothing is found, so the result must be tested before it is used.
bool FindGroupID(const QString& groupName, qint32& groupID, DbError* err)
{
    bool found = false;
    const QVariant id = QueryScalar(adoConn(), kGroupIDOfName, {{kName, groupName}}, &found, err);
    if (found)
        groupID = id.toInt();
    return found;
}

bool FindGroupName(qint32 groupID, QString& groupName, DbError* err)
{
    return FindText(kGroupNameOfID, {{kGid, groupID}}, groupName, err);
}

QStringList GetGroupMembers(qint32 groupID, DbError* err) { return FirstColumn(kGroupMembers, {{kGid, groupID}}, err); }

bool SaveUser(const QString& userName, const QString& alias, qint32 groupID, DbError* err)
{
    return UpdateFirstRowOrInsert(kUpdateFirstUserRow, kInsertUser,
                                  {{kName, userName}, {QStringLiteral(":alias"), alias}, {kGid, groupID}}, err);
}

// If the name was stored twice, the next row becomes the first and counts from then on.
bool DeleteUser(const QString& userName, DbError* err)
{
    return RunStatement(adoConn(), kDeleteFirstUserRow, {{kName, userName}}, err);
}

// The column has no unique constraint, so a repeated name would be stored as a second group and
// FindGroupID would go on answering the older one.
bool AddGroup(const QString& groupName, DbError* err)
{
    return RunStatement(adoConn(), kInsertGroup, {{kName, groupName}}, err);
}

// Users keep the old GroupID, which the joins then treat as no group. As gID values are never
// reused, a group added later cannot take these users over.
bool DeleteGroup(qint32 groupID, DbError* err) { return RunStatement(adoConn(), kDeleteGroup, {{kGid, groupID}}, err); }

QList<GroupRight> GetGroupRights(qint32 groupID, DbError* err)
{
    QList<GroupRight> rights;
    QSqlQuery q(adoConn());
    if (RunQuery(q, kGroupRights, {{kGid, groupID}}, err))
        while (q.next())
            rights.append({q.value(0).toString(), q.value(1).toInt() != 0});
    return rights;
}

bool SetGroupRight(qint32 groupID, const QString& item, bool enabled, DbError* err)
{
    return UpdateFirstRowOrInsert(kUpdateFirstRightRow, kInsertRight,
                                  {{kGid, groupID}, {QStringLiteral(":item"), item}, {QStringLiteral(":enabled"), enabled ? 1 : 0}},
                                  err);
}

// An action of 70 characters is stored as its first 50. The row carries whatever lngCurUserID
// holds, which is 0 until it has been set.
bool WriteLogEntry(const QString& action, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("INSERT INTO tblLogs (idUID, Action, lDate) VALUES (:uid, :action, :date)"),
                        {{QStringLiteral(":uid"), UserState::lngCurUserID},
                         {QStringLiteral(":action"), action.left(kLogActionLength)},
                         {QStringLiteral(":date"), DateToDbText(Now())}},
                        err);
}

} // namespace korvane
