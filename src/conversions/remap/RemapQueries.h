#pragma once
// The back-end lookups of the remap window: whether a name is a column of Parttypes, and the part
// type that holds an index value in that column.

#include "database/SqlHelpers.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

// True when Parttypes has a column of exactly that name.
bool IsRemapIndexColumn(const QString& name);
// The part type (the lowest QX_ID) whose index column holds the value; `found` false when none
// does. False with `err` when the column is not one of Parttypes or the lookup fails.
bool FindPtypeByIndexValue(const QString& indexColumn, const QString& value, QString& parttype, bool& found,
                           DbError* err = nullptr);
// The same for a list of values, a chunk per statement: the part type of each value found, by its
// place in `values`. `several`, when given, gets for each value that more than one part type
// holds all of them, the one taken first (QX_ID order).
bool FindPtypesByIndexValues(const QString& indexColumn, const QStringList& values, QHash<qsizetype, QString>& parttypes,
                             DbError* err = nullptr, QHash<qsizetype, QStringList>* several = nullptr);

} // namespace korvane
