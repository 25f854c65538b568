#pragma once
// The back-end reads of the item-code request lists: the part types that qualify for a list (an
// item code that is not Null and not "---") counted, and read in QX_ID order after the last one
// written. "---" and the last QX_ID travel as bound values.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>

namespace korvane {

// The value Parttypes keeps for "no item code".
inline const QString kNoItemCode = QStringLiteral("---");

struct RequestListPtype {
    QString ItemCode; // empty for a Null code
    QString ItemVer;  // empty for a Null version
    bool ItemVerNull = true;
    qint64 QxId = 0;
};

// The number of qualifying part types; -1 with `err` when the table cannot be read.
qint32 CountRequestListPtypes(DbError* err = nullptr);

// The qualifying part types whose QX_ID is above `afterQxId`, in QX_ID order; false with `err`
// when the table (or its item_code or item_ver column) cannot be read. With `codesWanted` >= 0 the
// read stops once that many rows with a code are read and one row more (when there is one), so a
// block of a request list reads its own rows only and still sees whether any follow.
bool ReadRequestListPtypes(qint64 afterQxId, QList<RequestListPtype>& rows, DbError* err = nullptr,
                           qint32 codesWanted = -1);

} // namespace korvane
