#pragma once
// Grouping the parts of a design by part type, so that the library is asked once per part type and
// not once per part, and collecting the library values of chosen Parttypes columns and
// QX_Attributes attributes for each group. The report rows and the design verification both use
// these.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace korvane {

// One group: the parts (or, for report columns, the columns) that share one key.
struct PtypeGroupRec {
    QString Name;               // the key: a part-type name (or a column source)
    qsizetype MemberCount = 0;
    qint32 PtypeID = 0;         // QX_ID of the part type; 0 until looked up and when it is absent
    QList<qint32> Members;      // positions in the array the members come from, ascending
    qsizetype AttrCount = 0;
    QList<NameValueRec> Attributes;  // library values collected by CollectAttributes
};

// Adds `position` to the group whose Name equals `key` exactly, or appends a new group.
void AddGroupMember(qint32 position, const QString& key, QList<PtypeGroupRec>& groups);

// One group per distinct Parttype (exact comparison) of the parts that are installed, in the
// order each part type first occurs. Not-installed parts belong to no group.
QList<PtypeGroupRec> GroupPartsByPtype(const QList<DesignPartRec>& parts);

// A read of the first Parttypes row (by QX_ID) of each group's part type, as the back end compares
// names: "SELECT <columns> FROM Parttypes <joins> ORDER BY Parttypes.QX_ID<order>" for one name.
// Every name that goes into the text is one the caller checked against the schema and quoted.
struct GroupRowsQuery {
    QString columns;  // the values read, e.g. "Parttypes.QX_ID, Parttypes.`Value`"
    QString joins;    // tables joined to Parttypes ("LEFT JOIN ..."), or ""
    QString order;    // more of the ORDER BY after Parttypes.QX_ID (", tblIdxes.ID"), or ""
};

// Runs `query` over the names of `groups` a chunk of groups per statement (kRowsPerStatement), not
// a statement per group: after each chunk `chunk` gets the number of its first group, its number
// of groups and the values of the first row of each group found, by the group's place in the
// chunk (a group without a row is not in it); false from `chunk` stops the run. False with `err`
// when a statement failed.
bool ReadGroupsFirstRows(const QList<PtypeGroupRec>& groups, const GroupRowsQuery& query,
                         const std::function<bool(qsizetype first, qsizetype count,
                                                  const QHash<qsizetype, QVariantList>& found)>& chunk,
                         DbError* err = nullptr);

// Fills AttrCount and Attributes of each group: first the Parttypes columns, then the attributes,
// each in the caller's order. Names may hold "." where the column or attribute holds "__"; the
// entries carry the caller's names. A Parttypes value "---" or Null gives no entry, nor does an
// attribute the part type lacks or holds as Null. Part types that Parttypes lacks are appended
// to `missing` once each. The groups are looked up a chunk at a time (kRowsPerStatement), a few
// statements per chunk whatever the number of groups. A column that Parttypes lacks or a failing
// query shows "Error <n> in function 'CollectAttributes', <description>." and ends the collection:
// the chunks of groups handled before keep their attributes.
void CollectAttributes(QList<PtypeGroupRec>& groups, const QStringList& columns, const QStringList& attributes,
                       QStringList& missing);

} // namespace korvane
