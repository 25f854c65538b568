#pragma once
// The engine of the library update from a sheet: every loaded row (AtonPartRec, keyed by the
// sheet's index column) is matched with the part type whose library index column holds its key,
// and each of its other values is compared with the part type's main-table column of that name or
// else with its QX_Attributes row, names meeting as the back end compares them (AttrNameKey); a
// title spelt exactly as one of the part type's rows, not as the column, is that row
// (TitleGoesToColumn).
// Every difference is one report line; in update mode the sheet value is written, all of a run in
// one transaction, which in a write-back (WriteBack, library/formats/BackEndOnly.h) marks each
// changed part type as held in the back end only until its write into PADS. A row whose key
// several part types hold is left out: its values would land on every one of them. The rows go to
// the back end a chunk at a time (UpdateChunk), so a run's round trips grow with its chunks, not
// with its rows. Every statement of the update window is here or
// in the back end: the window holds none.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// A part type the engine reported a difference for: the write-back to PADS takes each once.
using ChangedPtype = PartTypeRow;

// A key of the sheet that several part types hold in the library index column.
struct SharedIndexKey {
    QString key;        // as the first of its rows gives it
    QStringList ptypes; // "<part type> (<library>)", in QX_ID order
    qsizetype rows = 0; // the sheet rows of that key (in any letter case the index compares alike)
    QList<qsizetype> places; // those rows' places in the keys asked for
};

// What the run of the engine gives back.
struct LibraryUpdateResult {
    // False when the run did not take place (a refused index attribute, no rows) or, in update
    // mode, when an error rolled every write back. A compare run that met an error keeps the
    // lines it collected and is true.
    bool ran = false;
    // A compare run that an error ended before its last row: `lines` are those of the rows
    // compared before it.
    bool stopped = false;
    // "<part type> TAB <attribute> TAB <old> TAB <new>", in row order, then match order, then
    // column order.
    QStringList lines;
    // The same lines as their four fields, so that a tab inside a value stays in its field.
    QList<QStringList> fields;
    // Every matched part type that received a line, in the order of its first line.
    QList<ChangedPtype> changed;
    // The keys whose rows were left out because several part types hold them: those the user
    // agreed to leave out, then those another user gave a second part type since, in row order.
    QList<SharedIndexKey> leftOut;
    // An update that the check before its commit refused (RunCompareUpdate's `beforeCommit`): the
    // refusal, shown by the caller; nothing was written.
    QString refusal;
};

// The keys of `keys` that several part types hold in `indexColumn`, as the back end compares them,
// in the order of their first rows; a few statements per thousand keys. False with `err` when the
// lookup failed.
bool FindSharedIndexKeys(const QSqlDatabase& db, const QString& indexColumn, const QStringList& keys,
                         QList<SharedIndexKey>& shared, DbError* err = nullptr);
// The question that names them before anything is compared or written: the first 20 keys, each
// with its first 5 part types, and how many more there are.
QString SharedIndexKeysText(const QString& indexAttr, const QList<SharedIndexKey>& shared);
// The lines that name keys in a box: "<key>: <part types>" for the first 20 keys, each with its
// first 5 part types, and how many more there are.
QStringList SharedIndexKeyLines(const QList<SharedIndexKey>& shared);

// Where the engine reports its progress text ("10 of 25 processed.").
using ProgressText = std::function<void(const QString&)>;
// Asked in update mode with every changed part type before the commit, while the run holds its
// locks: a non-empty refusal rolls the update back (the result did not run and carries it).
using BeforeCommit = std::function<QString(const QList<ChangedPtype>&)>;

// Checks the index attribute and runs the comparison. With no rows: "No data loaded. Please load
// and retry."; rows that name one attribute twice: the refusal of such titles. An index attribute
// that is no attribute column of Parttypes (letter case aside) but an attribute name of
// QX_Attributes: "Index attribute is not in the main table. Please fix and retry."; known nowhere:
// "No index attribute '<name>' found in loaded library.". Those boxes give a result that did not
// run, and so does a wait for another user's write that the user cancelled (no box of its own).
LibraryUpdateResult RunCompareUpdate(const QString& indexAttr, QList<AtonPartRec>& rows, bool update,
                                     const QString& ignoredContent, IProgress* progress, const ProgressText& label,
                                     const BeforeCommit& beforeCommit = {});

// The comparison itself on the attribute columns `columns`. First the keys that several part
// types hold are named in the OK/Cancel question SharedIndexKeysText ("Shared indexes..."): Cancel
// ends the run with nothing compared or written (false), OK leaves their rows out (`leftOut`), as
// the run does with a key another user gave a second part type since. A row the user agreed to
// leave out stays out even when its key is no longer shared by then. Sets each row's Found,
// Changed, PtypeID, PtypeName and LibraryName (its one match) and appends the match to PtypeIDs
// when it received a line. A main-table value reads as the sheet says it: "---" where the part
// type has no such attribute (the column holds "---" or Null, IsNoAttrInColumn), so a sheet's "---"
// meets it unchanged, and an empty cell is an attribute with an empty value. Attribute rows read
// Null as ""; numbers read as their text; values compare exactly. The ignored content removes only
// attribute rows spelt as the sheet's title: a part type holding the attribute under another
// spelling has none spelt so, and nothing changes. An error shows "Error <n> <description> in
// function 'CompareUpdateByMainTblN'." and ends the run; in update mode the transaction is rolled
// back and false returned; a compare keeps the lines of the rows compared before it.
bool CompareUpdateByMainTblN(const QString& indexAttr, QList<AtonPartRec>& rows, const QStringList& columns,
                             bool update, const QString& ignoredContent, LibraryUpdateResult& result,
                             IProgress* progress, const ProgressText& label, const BeforeCommit& beforeCommit = {});

// The number of rows of the table `table` of the current back end; false when no table of that name
// exists (or it cannot be read), so that the load reports a new table.
bool LinkedTableRowCount(const QString& table, qint64& count);

} // namespace korvane
