#pragma once
// The gate lines of the migration's part types, read from the back end a chunk of part types per
// statement. The availability check, the used-gates copy and the databook update each walk every
// part type of a family or of the back end; on a server a read per part type waited for the network
// once per part type, a read per chunk waits once per chunk.

#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// The gate lines of the part types `ids` by part type, each in stored order (a Null line reads
// empty); a part type without lines is not in `lines`. One statement per chunk of part types.
bool ReadGateLinesOf(const QList<qint64>& ids, QHash<qint64, QStringList>& lines, DbError* err = nullptr);

// Walks `ids` in order a chunk at a time: each chunk's gate lines are read with one statement,
// then `each` gets every part type's place in `ids` and its lines. A chunk whose read fails is
// told to `failed` once and its part types are passed over; the walk goes on with the next chunk.
void WalkGateLinesOf(const QList<qint64>& ids, const std::function<void(qsizetype index, const QStringList& lines)>& each,
                     const std::function<void(const DbError& err)>& failed);

// The question after a failed read of gate lines ("... Click 'Ok' to continue or 'Cancel' to
// End"): Cancel ends the program through the main window's exit.
void AskToGoOnAfterGateRead(const QString& text);

} // namespace korvane
