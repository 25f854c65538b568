#pragma once
// The two ways the write-back hands its part types to PADS (WriteBackFiles), run by its entry
// (PartTypeWriteBack.h) once every part type sent is marked; for the write-back's own files.

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"
#include "library/manage/PartTypeWriteBack.h"

#include <optional>

namespace korvane::writeback {

// PartTypeFiles: the request's part types into their libraries of `request.app`; `result.results`
// holds a NotWritten result a part type when called, and gets each one's.
void WritePartTypeFiles(const WriteBackRequest& request, WriteBackResult& result);
// AtonLibraryFiles: the same, one file a library of `request.libraries`; the failures, the part
// types not exported and whether any library imported go into `result`.
void WriteAtonLibraryFiles(const WriteBackRequest& request, WriteBackResult& result);

// The records of the part types `ptypes` (name, library) as the back end holds them with the
// attribute columns (GetPtypeItemsFromQX, a chunk of part types per statement), the row read of
// each (0 for none) and the mark read with its values. False with `err` when a read failed.
bool ReadPartTypesToSend(const QList<std::pair<QString, QString>>& ptypes, QList<std::optional<PtypeItemRec>>& items,
                         QList<qint64>& rowIds, QList<qint64>& marks, DbError* err);
// "Error <n> <text> in function 'SavePtypeToPadsLib'.": a refusal of PADS or of the back end.
void ShowRunError(int number, const QString& description);
// The run's library version word, as Library sync names the part-type files.
QString LibraryVersionWordOfRun();

} // namespace korvane::writeback
