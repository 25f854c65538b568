#pragma once
// Stores the part types of one PADS library into Parttypes, its attribute columns, QX_Attributes
// and the line tables (the writer used while attribute side tables are off).

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// For each record: dropped when another library (or a "NotInPadsLib" row) holds its name in any
// letter case, ignored when its logic family is in the list "SuppressedLF", skipped when
// `updateOnlyChanged` is set and its time stamp is unchanged, else replaced (new QX_ID) or added.
// Part types of `library` that the records lack are marked "NotInPadsLib" (their names go to
// `notInLibNames`). Attributes matching one of `attrColumns` (ignoring case, or the column name
// in double quotes) go to that column, a column without one gets "---"; the others go to
// QX_Attributes; "PtypeName" is stored nowhere. The records are changed in place (encoded names,
// trimmed decal lists, thinned attribute lists). The warnings about the names and decal lists of
// the part types it stores are shown once the transaction has ended.
//
// The report replaces `messages`: library line, counts, too-long block, the stored part types, a
// blank line, the lines `messages` held, the suppressed block, the dropped duplicates (then
// `duplicates` is set) and a closing blank line.
//
// The whole load is one transaction. On failure (false, `err` filled) every table is as before,
// `notInLibNames` is empty and `messages` and `duplicates` are as on entry. `tableName` (always
// "parttypes") is not used.
bool PtypeItemsToParttypeTable(QList<PtypeItemRec>& items, const QString& tableName, const QStringList& attrColumns,
                               bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                               QStringList& messages, bool& duplicates, IProgress* progress, DbError* err = nullptr);

} // namespace korvane
