#include "reports/basPartAttributes.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

// A group of one member.
PtypeGroupRec NewGroup(qint32 position, const QString& key)
{
    PtypeGroupRec group;
    group.Name = key;
    group.Members = {position};
    group.MemberCount = 1;
    return group;
}

} // namespace

void AddGroupMember(qint32 position, const QString& key, QList<PtypeGroupRec>& groups)
{
    for (PtypeGroupRec& group : groups) {
        if (group.Name == key) {
            group.Members.append(position);
            ++group.MemberCount;
            return;
        }
    }
    groups.append(NewGroup(position, key));
}

QList<PtypeGroupRec> GroupPartsByPtype(const QList<DesignPartRec>& parts)
{
    // AddGroupMember's grouping, with each part type's group found through a hash.
    QList<PtypeGroupRec> groups;
    QHash<QString, qsizetype> groupOf;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].NotInstalled)
            continue;
        const QString& key = parts[i].Parttype;
        const auto found = groupOf.constFind(key);
        if (found != groupOf.cend()) {
            PtypeGroupRec& group = groups[*found];
            group.Members.append(qint32(i));
            ++group.MemberCount;
            continue;
        }
        // A new part type: its group goes at the end (AddGroupMember would search every group first).
        groupOf.insert(key, groups.size());
        groups.append(NewGroup(qint32(i), key));
    }
    return groups;
}

namespace {

QString StoredName(QString name)
{
    return name.replace(QLatin1Char('.'), QLatin1String("__"));
}

void ShowCollectError(const DbError& e)
{
    MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" in function 'CollectAttributes', ") +
           e.description + QLatin1Char('.'));
}

} // namespace

void CollectAttributes(QList<PtypeGroupRec>& groups, const QStringList& columns, const QStringList& attributes,
                       QStringList& missing)
{
    if (groups.isEmpty())
        return;

    // Column names come from the caller: each must be a column of Parttypes (exact) before it is
    // quoted into the statement.
    QString select = QStringLiteral("SELECT QX_ID");
    if (!columns.isEmpty()) {
        QStringList ptypeColumns;
        DbError err;
        if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), ptypeColumns, &err)) {
            ShowCollectError(err);
            return;
        }
        for (const QString& column : columns) {
            const QString stored = StoredName(column);
            if (!ptypeColumns.contains(stored)) {
                ShowCollectError(DbError::Refused(QStringLiteral("Parttypes has no column '%1'").arg(stored)));
                return;
            }
            select += QLatin1Char(',') + QuoteIdent(stored);
        }
    }
    select += QStringLiteral(" FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1");

    QStringList storedAttributes;
    for (const QString& attribute : attributes)
        storedAttributes << StoredName(attribute);

    for (PtypeGroupRec& group : groups) {
        QList<NameValueRec> found;
        QSqlQuery q(adoConn());
        DbError err;
        if (!RunQuery(q, select, {{QStringLiteral(":name"), group.Name}}, &err)) {
            ShowCollectError(err);
            return;
        }
        if (!q.next()) {
            AppendToStringArray(missing, group.Name);
            group.AttrCount = 0;
            group.Attributes.clear();
            continue;
        }
        const qint64 id = q.value(0).toLongLong();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariant value = q.value(int(i) + 1);
            if (value.isNull())
                continue;
            const QString text = GetFieldText(value);
            if (text == QLatin1String("---"))
                continue;
            NameValueRec entry;
            entry.Name = columns[i];
            entry.Value = text;
            found.append(entry);
        }

        if (!attributes.isEmpty()) {
            QSqlQuery a(adoConn());
            if (!RunQuery(a,
                          QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes "
                                         "WHERE ID_Parttype = :id ORDER BY ID"),
                          {{QStringLiteral(":id"), id}}, &err)) {
                ShowCollectError(err);
                return;
            }
            QList<QPair<QString, QVariant>> rows;
            while (a.next())
                rows.append({GetFieldText(a.value(0)), a.value(1)});
            if (a.lastError().isValid()) {
                ShowCollectError(DbError::From(a.lastError()));
                return;
            }
            // Names compare whole and without regard to case, as the back end compares them;
            // "*" and "_" are plain characters here.
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                for (const auto& row : rows) {
                    if (row.first.compare(storedAttributes[i], Qt::CaseInsensitive) != 0)
                        continue;
                    if (!row.second.isNull()) {
                        NameValueRec entry;
                        entry.Name = attributes[i];
                        entry.Value = GetFieldText(row.second);
                        found.append(entry);
                    }
                    break;
                }
            }
        }
        group.Attributes = found;
        group.AttrCount = found.size();
    }
}

} // namespace korvane
