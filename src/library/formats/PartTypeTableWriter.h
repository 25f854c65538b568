#pragma once
// Stores the part types of one PADS library into Parttypes, its attribute columns, QX_Attributes
// and the line tables (the writer used while attribute side tables are off).

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;
class PartTypeChunkReader;

// For each record: dropped when another library (or a "NotInPadsLib" row) holds its name in any
// letter case, ignored when its logic family is in the list "SuppressedLF", skipped when
// `updateOnlyChanged` is set and its time stamp is unchanged, else replaced (new QX_ID) or added.
// Part types of `library` that the records lack are marked "NotInPadsLib" (their names go to
// `notInLibNames`). Attributes matching one of `attrColumns` (ignoring case, or the column name
// in double quotes) go to that column, a column without one gets "---" (a number column of a server
// Null, and a value that is no number there refuses the load in NumberColumnValue's words, naming
// the part type); the others go to
// QX_Attributes; "PtypeName" is stored nowhere. The records are changed in place (encoded names,
// trimmed decal lists, thinned attribute lists). The warnings about the names and decal lists of
// the part types it stores are shown once the transaction has ended.
//
// The report replaces `messages`: library line, counts, too-long block, the stored part types, a
// blank line, the lines `messages` held, the suppressed block (its heading only over suppressed part
// types), the dropped duplicates (then `duplicates` is set) and a closing blank line.
//
// The whole load is one transaction. On failure (false, `err` filled) every table is as before,
// `notInLibNames` is empty and `messages` and `duplicates` are as on entry. `tableName` (always
// "parttypes") is not used.
// The part types of the library held in the back end only (BackEndOnly.h) are kept as the back end
// holds them, but for the rows `replaceBackEndOnly` the user let the load replace.
bool PtypeItemsToParttypeTable(QList<PtypeItemRec>& items, const QString& tableName, const QStringList& attrColumns,
                               bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                               QStringList& messages, bool& duplicates, IProgress* progress, DbError* err = nullptr,
                               const QSet<qint64>& replaceBackEndOnly = {});

// The same load over a library read in chunks (PartTypeChunkReader), writing each chunk as it is
// handed over. ReadWhole: nothing was stored, shown or changed (`messages` as on entry), and the
// library is to be loaded the usual way, after reading the whole text: the reading met something
// only that answers as it must (a syntax error, a name to warn about, a chunk that does not end
// where the next begins), or the library holds part types already, so the ones the file lacks
// must be known before anything is written. `read` is the number of records handed over.
enum class ChunkLoad { Loaded, Failed, ReadWhole };
ChunkLoad PtypeChunksToParttypeTable(PartTypeChunkReader& chunks, const QStringList& attrColumns,
                                     bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                                     QStringList& messages, bool& duplicates, IProgress* progress, qsizetype& read,
                                     DbError* err = nullptr);

} // namespace korvane
