#pragma once
// Grouping the parts of a design by part type, so that the library is asked once per part type and
// not once per part, and collecting the library values of chosen Parttypes columns and
// QX_Attributes attributes for each group. The report rows and the design verification both use
// these.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// Fills AttrCount and Attributes of each group: first the Parttypes columns, then the attributes,
// each in the caller's order. Names may hold "." where the column or attribute holds "__"; the
// entries carry the caller's names. A Parttypes value "---" or Null gives no entry, nor does an
// attribute the part type lacks or holds as Null. Part types that Parttypes lacks are appended
// to `missing` once each. A column that Parttypes lacks or a failing query shows
// "Error <n> in function 'CollectAttributes', <description>." and ends the collection: the groups
// handled before keep their attributes.
void CollectAttributes(QList<PtypeGroupRec>& groups, const QStringList& columns, const QStringList& attributes,
                       QStringList& missing);

} // namespace korvane
