#pragma once
// Attributes as columns of Parttypes ("main table attributes"): an attribute that most part types
// carry can have a column of its own instead of one QX_Attributes row per part type. Moving an
// attribute to the main table adds its column (a long text), copies each part type's value into
// it and deletes the attribute rows; moving it back makes rows from the column's values and drops
// the column.
//
// The moves run on the connection they are given and stop at the first failure. None of them
// shows a box: a failure comes back as a result, with the message the user is to see, and the
// caller shows it once the transaction has ended, so no box ever waits while the back end is
// locked for writing.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The columns every part type has; an attribute never becomes one of them.
const QStringList& FixedParttypesColumns();

// What making the main-table attributes `wanted` out of the present attribute columns `present`
// changes. Names are compared as the back end tells column names apart (BackEndNameKey: A to Z
// without case, every other letter as it stands).
struct MainTableChanges {
    QStringList toAdd;    // wanted, not yet a column: moved in
    QStringList toRemove; // a column, no longer wanted: moved out
    QStringList refused;  // wanted, but named like a fixed column (in any case): not moved
    bool IsEmpty() const { return toAdd.isEmpty() && toRemove.isEmpty(); }
};
MainTableChanges PlanMainTableChanges(const QStringList& wanted, const QStringList& present);

// The outcome of a change of the part-type columns. A failure carries the engine's error (or a
// refusal of ours) and, when the user is told more than that, the box to show after the
// transaction: its text and title.
struct ColumnChangeResult {
    bool ok = true;
    DbError err;
    QString message;
    QString title;
};

// How a move names and starts its columns. The part browser's move of searched attributes names
// a column with each "." of the attribute as "__" and marks every part type "---" (no value) before
// the values are copied; General Settings does neither.
struct MainTableMoveOptions {
    QString fill;                   // written into the column of every part type first; empty: nothing
    bool dotsAsUnderscores = false; // the column is the name with each "." as "__"
};

// Adds a long-text column of Parttypes per name (unless one of that name exists in any case),
// moves the name's QX_Attributes values into it by part type and deletes the rows it moved: of
// each part type the row spelt as the name, else the first in another spelling (SameAttrName); a
// second spelling of one part type ("Value" and "VALUE") stays an attribute row. A few statements
// per name, whatever the number of part types. The progress bar counts the names and ends at 0.
ColumnChangeResult MoveAttrsToMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                                        const MainTableMoveOptions& options = {});

// Makes one QX_Attributes row per part type and name from the named columns of Parttypes (a Null
// value and "---", what the loaders write for a part type without the attribute, make none; an
// empty text does), in one statement, in the order of the part types and within each in the order
// of `names`, and then drops the columns. The progress bar counts the names.
ColumnChangeResult MoveAttrsFromMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress);

// Drops the named columns of `table`, stopping at the first that cannot be dropped (the failure's
// message: "Failed to remove a column in table '<table>'.").
ColumnChangeResult RemoveFieldsFrTable(const QSqlDatabase& db, const QString& table, const QStringList& names);

// The attributes `toAdd` moved to the main table and `toRemove` moved out of it in one
// transaction: columns, copied values, deleted rows and dropped columns land together or not at
// all. When the result comes back, the transaction has ended.
ColumnChangeResult RearrangeMainTable(const QSqlDatabase& db, const QStringList& toAdd, const QStringList& toRemove,
                                      IProgress* progress);

// The number of part types; 0 when there are none or Parttypes cannot be read (`err` tells).
qint64 CountParttypes(const QSqlDatabase& db, DbError* err = nullptr);

} // namespace korvane
