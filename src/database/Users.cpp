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
const QString kGroupIDOfUser = QStringLiteral(
    "SELECT tblGroups.gID FROM tblUsers INNER JOIN tblGroups ON tblUsers.GroupID = tblGroups.gID "
    "WHERE tblUsers.UserName = :name ORDER BY tblUsers.pID LIMIT 1");
const QString kAliasOfUser = QStringLiteral("SELECT Alias FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1");

QString DefaultGroupName() { return QString::fromLatin1(kDefaultGroup); }

} // namespace

void UserState::Reset()
{
    strCurUser.clear();
    strCurGroup.clear();
    strCurAlias.clear();
    lngCurUserID = 0;
}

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

QString GetUserGroupName(const QString& userName, DbError* err)
{
    bool found = false;
    const QVariant group = QueryScalar(adoConn(), kGroupOfUser, {{kName, userName}}, &found, err);
    return found ? group.toString() : DefaultGroupName();
}

qint32 GetCurrentUserID(DbError* err)
{
    const QVariant id = QueryScalar(adoConn(), QStringLiteral("SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1"),
                                    {{kName, UserState::strCurUser}}, nullptr, err);
    return id.isNull() ? 0 : id.toInt();
}

QString GetCurrentUserGroup(DbError* err)
{
    // Nobody can work under an empty name, so it is never written into tblUsers.
    if (UserState::strCurUser.isEmpty()) {
        UserState::strCurGroup = DefaultGroupName();
        return DefaultGroupName();
    }
    bool found = false;
    DbError readErr;
    const QVariant group = QueryScalar(adoConn(), kGroupOfUser, {{kName, UserState::strCurUser}}, &found, &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return DefaultGroupName();
    }
    if (found)
        return group.toString();
    AddNewUser(UserState::strCurUser, QString());
    UserState::strCurGroup = DefaultGroupName();
    return DefaultGroupName();
}

qint32 GetCurrentGroupID(DbError* err)
{
    const QVariant own = QueryScalar(adoConn(), kGroupIDOfUser, {{kName, UserState::strCurUser}}, nullptr, err);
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
    bool found = false;
    const QVariant groupID = QueryScalar(adoConn(), QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name ORDER BY gID LIMIT 1"),
                                         {{kName, DefaultGroupName()}}, &found, &err);
    if (err.IsSet())
        return fail(err);
    if (!found) {
        MsgBox(QStringLiteral("Problem in finding ID for Group name \"Default\"."), MsgButtons::OK, QStringLiteral("Problem:"));
        return false;
    }

    const QVariantMap values{{kName, userName},
                             {QStringLiteral(":alias"), alias.isEmpty() ? userName : alias},
                             {QStringLiteral(":gid"), groupID}};
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return fail(tx.Error());
    QSqlQuery q(adoConn());
    // The first row of the name is rewritten; a name not stored yet gets a row.
    if (!RunQuery(q, QStringLiteral("UPDATE tblUsers SET UserName = :name, Alias = :alias, GroupID = :gid WHERE pID = "
                                    "(SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1)"),
                  values, &err))
        return fail(err);
    if (q.numRowsAffected() == 0
        && !RunStatement(adoConn(), QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES (:name, :alias, :gid)"),
                         values, &err))
        return fail(err);
    if (!tx.Commit(&err))
        return fail(err);
    return true;
}

bool WriteLogEntry(const QString& action, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("INSERT INTO tblLogs (idUID, Action, lDate) VALUES (:uid, :action, :date)"),
                        {{QStringLiteral(":uid"), UserState::lngCurUserID},
                         {QStringLiteral(":action"), action.left(kLogActionLength)},
                         {QStringLiteral(":date"), DateToDbText(Now())}},
                        err);
}

} // namespace korvane
