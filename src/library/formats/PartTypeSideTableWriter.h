#pragma once
// Stores the part types of one PADS library while attribute side tables are on: part types and
// their lines as the plain writer stores them, their attributes in the side tables only (no
// attribute columns, no QX_Attributes rows).

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// Decides per record as the plain writer does (dropped, ignored, skipped, replaced, added; a part
// type of a suppressed family that the library holds stays as it is) and warns as it does, before
// the transaction begins. A replaced part type loses its side-table rows with its row. The report
// replaces `messages`: library line, counts, too-long block, the dropped duplicates ("Dropped
// duplicate Ptypes:", then `duplicates` is set) and a closing blank line.
//
// The whole load is one transaction. False when it failed: every table is as before,
// `notInLibNames` is empty; a database error has been shown in a box and `messages` and
// `duplicates` are as on entry; side tables that could not be prepared add the line
// "Library '<L>': attribute tables could not be prepared. Nothing loaded." to `messages`. The
// boxes of a failure come once the transaction has ended. `err` gets what stopped the load; a
// library held in another letter case (kLibraryInOtherCase) is refused so without a box.
// `tableName` is not used.
// The part types of the library held in the back end only (BackEndOnly.h) are kept as the back end
// holds them, but for the rows `replaceBackEndOnly` the user let the load replace.
bool WritePtypeItemsToParttypeTableS(QList<PtypeItemRec>& items, const QString& tableName, bool updateOnlyChanged,
                                     const QString& library, QStringList& notInLibNames, QStringList& messages,
                                     bool& duplicates, IProgress* progress, DbError* err = nullptr,
                                     const QSet<qint64>& replaceBackEndOnly = {});

} // namespace korvane
