#pragma once
// The reader of the library XML files that Aton exports: one part record (AtonPartRec) for every
// part type of the index whose item code (and, with versions, item version) equals that of an
// "item" of the file, carrying the item's attributes to compare; then the "item_attribute"
// elements joined to those records by code and version. It also gives the libraries of the matched
// part types and a line per part type of an item code that several part types carry.
//
// Every item starts with an empty code and version, and every "item_attribute" with empty
// children, so a missing child reads as empty. Only element children are attributes. The file is
// parsed without any document type processing: a DOCTYPE is a parse error.

#include "aton/workflows/AtonPtypeIndex.h"
#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// Reads `path` and appends records to `parts` from position `count` on (count rises by one per
// record); the result is the count after reading, 0 after a parse error (box "Parser error in
// loading xml library, file "…". Error code: <line>" titled "Problem...") or a failure.
// `libraryNames` is replaced on success only; `duplicateLines` gets lines appended. The debug lines
// are written to `logPath` while the run's debug flag is set. `progress` may be null.
qint32 PickAtonLibDataFrXMLAll(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                               bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                               QStringList& duplicateLines, const QString& logPath, const QList<PtypeItemCodeRec>& index);

// The broker client's copy: the same reader on the client's own index, with its duplicate lines
// written into the list from its first element on (a list that gets none keeps its content), no
// "Not in currently loaded libraries" line, and its own debug and failure texts.
qint32 PickAtonLibDataFrXMLAllN(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                                bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                                QStringList& duplicateLines, const QString& logPath,
                                const QList<PtypeItemCodeRec>& clientIndex);

} // namespace korvane
