#pragma once
// The engine of the library update from a sheet: every loaded row (AtonPartRec, keyed by the
// sheet's index column) is matched with the part types whose library index column holds its key,
// and each of its other values is compared with the part type's main-table column of that name or
// else with its QX_Attributes row, names meeting as the back end compares them (AttrNameKey). Every difference is one report line; in update mode the
// sheet value is written, all of a run in one transaction. Every statement of the update window
// is here or in the back end: the window holds none.

#include "common/Records.h"
#include "common/UiServices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// A part type the engine reported a difference for: the write-back to PADS takes each once.
struct ChangedPtype {
    qint64 id = 0;
    QString name;
    QString library;
    friend bool operator==(const ChangedPtype&, const ChangedPtype&) = default;
};

// What the run of the engine gives back.
struct LibraryUpdateResult {
    // False when the run did not take place (a refused index attribute, no rows) or, in update
    // mode, when an error rolled every write back. A compare run that met an error keeps the
    // lines it collected and is true.
    bool ran = false;
    // "<part type> TAB <attribute> TAB <old> TAB <new>", in row order, then match order, then
    // column order.
    QStringList lines;
    // The same lines as their four fields, so that a tab inside a value stays in its field.
    QList<QStringList> fields;
    // Every matched part type that received a line, in the order of its first line.
    QList<ChangedPtype> changed;
};

// Where the engine reports its progress text ("10 of 25 processed.").
using ProgressText = std::function<void(const QString&)>;

// Checks the index attribute and runs the comparison. With no rows: "No data loaded. Please load
// and retry."; rows that name one attribute twice: the refusal of such titles. An index attribute
// that is no attribute column of Parttypes (letter case aside) but an attribute name of
// QX_Attributes: "Index attribute is not in the main table. Please fix and retry."; known nowhere:
// "No index attribute '<name>' found in loaded library.". Those boxes give a result that did not
// run, and so does a wait for another user's write that the user cancelled (no box of its own).
LibraryUpdateResult RunCompareUpdate(const QString& indexAttr, QList<AtonPartRec>& rows, bool update,
                                     const QString& ignoredContent, IProgress* progress, const ProgressText& label);

// The comparison itself on the attribute columns `columns`. Sets each row's Found, Changed,
// PtypeID, PtypeName and LibraryName (the last match) and appends to PtypeIDs every matched part
// type that received a line. Null database values read as "", numbers as their text; values
// compare exactly. The ignored content removes only attribute rows spelt as the sheet's title: a
// part type holding the attribute under another spelling has none spelt so, and nothing changes. An error shows "Error <n> <description> in function 'CompareUpdateByMainTblN'."
// and ends the run; in update mode the transaction is rolled back and false returned.
bool CompareUpdateByMainTblN(const QString& indexAttr, QList<AtonPartRec>& rows, const QStringList& columns,
                             bool update, const QString& ignoredContent, LibraryUpdateResult& result,
                             IProgress* progress, const ProgressText& label);

// The number of rows of the table `table` of the current back end; false when no table of that name
// exists (or it cannot be read), so that the load reports a new table.
bool LinkedTableRowCount(const QString& table, qint64& count);

} // namespace korvane
