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

bool GetFrINiBool(const QString& iniPath, const QString& section, const QString& menuItem, qint32 groupID)
{
    Q_UNUSED(iniPath);
    Q_UNUSED(section);
    DbError err;
    bool found = false;
    const QVariant enabled = QueryScalar(
        adoConn(),
        QStringLiteral("SELECT Enabled FROM tblMenuGroups WHERE MenuItem = :item AND GroupID = :gid ORDER BY pID LIMIT 1"),
        {{QStringLiteral(":item"), menuItem}, {QStringLiteral(":gid"), groupID}}, &found, &err);
    if (err.IsSet()) {
        MsgBox(DbErrorText(err) + QStringLiteral(" in function 'GetFrINiBool'."));
        return false;
    }
    return !found || enabled.toInt() != 0;
}

bool SeedMenuRights(DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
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
        for (const QString& item : MenuRightItems()) {
            if (present.contains(item.toLower()))
                continue;
            if (!RunStatement(db, QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (:gid, :item, 1)"),
                              {{QStringLiteral(":gid"), gid}, {QStringLiteral(":item"), item}}, err))
                return false;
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
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return 0;
    }
    return id;
}

QHash<QString, bool> ResolveMenuRights(const QStringList& items)
{
    const qint32 groupID = ResolveRightsGroupID();
    QHash<QString, bool> rights;
    for (const QString& item : items)
        rights.insert(item, GetFrINiBool(QString(), QString(), item, groupID));
    return rights;
}

} // namespace korvane
