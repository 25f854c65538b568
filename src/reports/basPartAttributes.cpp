/*
 * Groups a design's parts by part type and fills each group with library values read from
 * Parttypes and QX_Attributes. GroupPartsByPtype builds the groups in one pass. CollectAttributes
 * then checks the requested columns against the schema and passes the groups to
 * ReadGroupsFirstRows, which reads the part types in chunks and calls back with the rows found.
 * The callback writes into the same list by position, so the list must keep its order and size
 * while a collection runs. Errors in a collection end in a message box, not in a return value.
 */
#include "reports/basPartAttributes.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// A group of one member.
PtypeGroupRec NewGroup(qint32 position, const QString& key)
{
    // Fields not set here keep their defaults: PtypeID is 0 and Attributes is empty until
    // something fills them.
    PtypeGroupRec group;
    group.Name = key;
    group.Members = {position};
    group.MemberCount = 1;
    return group;
}

} // namespace

void AddGroupMember(qint32 position, const QString& key, QList<PtypeGroupRec>& groups)
{
    // Positions are appended without sorting, so Members stays ascending only if the caller passes
    // them in ascending order.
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
    // Holds indexes and not pointers, because appending to groups can move its elements. Part
    // types R1, C1, R1 give group R1 with members 0 and 2, then group C1 with member 1.
    QHash<QString, qsizetype> groupOf;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A skipped part still uses up its position, so Members keeps indexing the full parts
        // list.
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
        // The size stored in the hash just before is the index this append takes, so the two steps
        // can't change places.
        groups.append(NewGroup(qint32(i), key));
    }
    return groups;
}

namespace {

// Turns a caller's name into its stored form: "Maker.Code" becomes "Maker__Code". The parameter is
// a copy because replace edits in place.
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

bool ReadGroupsFirstRows(const QList<PtypeGroupRec>& groups, const GroupRowsQuery& query,
                         const std::function<bool(qsizetype, qsizetype, const QHash<qsizetype, QVariantList>&)>& chunk,
                         DbError* err)
{
    // names[i] belongs to groups[i], so the numbers that reach the callback index groups directly.
    QStringList names;
    for (const PtypeGroupRec& group : groups)
        names << group.Name;
    return ReadFirstRowsOfTexts(adoConn(),
                                {QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), query.columns, query.joins,
                                 QStringLiteral("Parttypes.QX_ID") + query.order},
                                names, chunk, err);
}

void CollectAttributes(QList<PtypeGroupRec>& groups, const QStringList& columns, const QStringList& attributes,
                       QStringList& missing)
{
    if (groups.isEmpty())
        return;
    const QSqlDatabase db = adoConn();

    // Column names come from the caller: each must be a column of Parttypes (exact) before it is
    // quoted into the statement.
    GroupRowsQuery query{QStringLiteral("Parttypes.QX_ID"), QString(), QString()};
    // All columns are checked before the first group is read, so a refused name leaves groups and
    // missing as they were.
    if (!columns.isEmpty()) {
        QStringList ptypeColumns;
        DbError err;
        if (!ColumnNames(db, QStringLiteral("Parttypes"), ptypeColumns, &err)) {
            ShowCollectError(err);
            return;
        }
        for (const QString& column : columns) {
            const QString stored = StoredName(column);
            if (!ptypeColumns.contains(stored)) {
                ShowCollectError(DbError::Refused(QStringLiteral("Parttypes has no column '%1'").arg(stored)));
                return;
            }
            query.columns += QStringLiteral(", Parttypes.") + QuoteIdent(stored);
        }
    }
    QStringList storedAttributes;
    for (const QString& attribute : attributes)
        storedAttributes << StoredName(attribute);

    // The part types of a chunk of groups in one statement and their attribute rows in another: a
    // statement per group is a round trip each on a server.
    DbError err;
    const auto collectChunk = [&](qsizetype first, qsizetype count, const QHash<qsizetype, QVariantList>& found) {
        // The first value of a found row is QX_ID, because query.columns starts with it.
        QVariantList ids;
        for (const QVariantList& row : found)
            ids << row.first().toLongLong();
        QHash<qint64, QList<QPair<QString, QVariant>>> attrRows;
        if (!attributes.isEmpty()
            && !RunOverValues(db,
                              QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes "
                                             "WHERE ID_Parttype IN (%1) ORDER BY ID"),
                              ids, {},
                              [&](qsizetype, QSqlQuery& a) {
                                  // The loop ends the same way after the last row and on a failed
                                  // fetch; only lastError tells them apart.
                                  while (a.next())
                                      attrRows[a.value(0).toLongLong()].append({GetFieldText(a.value(1)), a.value(2)});
                                  if (!a.lastError().isValid())
                                      return true;
                                  err = DbError::From(a.lastError());
                                  return false;
                              },
                              &err))
            return false;
        // Walks the places and not the hash, so that a group without a row is also visited,
        // cleared and reported.
        for (qsizetype place = 0; place < count; ++place) {
            PtypeGroupRec& group = groups[first + place];
            const auto row = found.constFind(place);
            if (row == found.cend()) {
                AppendToStringArray(missing, group.Name);
                group.AttrCount = 0;
                group.Attributes.clear();
                continue;
            }
            QList<NameValueRec> values;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                // Index 0 holds QX_ID, so columns[0] is at index 1.
                const QVariant value = row->at(i + 1);
                if (value.isNull())
                    continue;
                const QString text = GetFieldText(value);
                if (text == QLatin1String("---"))
                    continue;
                NameValueRec entry;
                entry.Name = columns[i];
                entry.Value = text;
                values.append(entry);
            }
            // Names compare whole, as the back end tells them apart (A to Z without case, every
            // other letter as it stands); "*" and "_" are plain characters here.
            const QList<QPair<QString, QVariant>> rows = attrRows.value(row->first().toLongLong());
            // The outer loop runs over the requested attributes, which gives the entries the
            // caller's order and not the table's.
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                for (const auto& attr : rows) {
                    if (BackEndNameKey(attr.first) != BackEndNameKey(storedAttributes[i]))
                        continue;
                    if (!attr.second.isNull()) {
                        NameValueRec entry;
                        entry.Name = attributes[i];
                        entry.Value = GetFieldText(attr.second);
                        values.append(entry);
                    }
                    // The first row with the name decides, even when its value is Null: a later
                    // row of the same name is not consulted. The rows were read in ID order, so
                    // that is the one with the lowest ID.
                    break;
                }
            }
            group.Attributes = values;
            group.AttrCount = values.size();
        }
        return true;
    };
    if (!ReadGroupsFirstRows(groups, query, collectChunk, &err))
        ShowCollectError(err);
}

} // namespace korvane
