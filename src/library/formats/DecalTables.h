#pragma once
// Storing the decals of one PADS decal library in the back end: one QX_PCB_Decals row per decal,
// its attributes, its geometry row in Decals and, on request, its whole drawing in the seven
// detail tables. Everything goes through the shared connection.

#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "library/formats/DecalRecords.h"
#include "library/formats/LibraryLoadStatus.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace korvane {

// The detail tables, written only when a load asks for more than the header.
const QStringList& DecalDetailTables();

// The statements a decal load runs once per decal or gone name, ":name" placeholders unbound: the
// search for the stored decal of the name, the deletes of a replaced decal's rows in every table
// and the marking of a gone name. Each must search an index of its table: one that read its whole
// table would make a reload grow with the square of the decals stored.
QStringList DecalLoadPerDecalStatements();

// What a decal load came to: stored (with its counts), a library without decals (stored too: its
// gone names were marked), failed (nothing of the load stored) or refused, the back end holding the
// library under a name differing only in letter case (nothing stored, the report its one line).
struct DecalLoadResult {
    LibraryLoadStatus status = LibraryLoadStatus::Failed;
    int added = 0;
    int updated = 0;
    int removed = 0;  // gone names handed in
    int dropped = 0;  // decals another library holds
    QStringList report;
    QStringList geometryNames;  // decals whose geometry row was written
    DbError error;              // what stopped a failed load

    bool Stored() const { return status == LibraryLoadStatus::Loaded || status == LibraryLoadStatus::Empty; }
};

// Stores the decals of `library` in one transaction. A decal is new, replaces the decal of the
// same name in this library (the old rows, geometry and details included, are deleted), or is
// dropped as a duplicate when another library holds the name (a former decal of this library,
// now "Ex_" + library, counts as another). Names in `goneNames` that this library still holds
// get "Ex_" + library. The result holds the report lines, the counts and the names whose geometry
// row was written; `duplicatesFound` is set when a decal was dropped (never cleared). Every
// statement is prepared once per load.
// Any failure shows "Error <n> <description> in function AddDecalsToDecalTable' (processing
// '<name>')." and gives the status Failed, an empty report and no names, with nothing of the load
// stored. A library the back end holds under a name differing only in letter case is refused in
// the load's transaction before anything is written: status Refused, the report the refusal's one
// line, no box. The boxes of a refused geometry row, then that of the failure, come once the
// transaction has ended, so that no box waits for its answer while the load holds the back end's
// write lock.
DecalLoadResult AddDecalsToDecalTable(const QList<DecalItemRec>& decals, const QString& library,
                                      const QStringList& goneNames, bool headerOnly, bool& duplicatesFound,
                                      IProgress* progress);

// The inserts of a decal load, prepared once and bound per row (the detail-table ones only for a
// load that asks for more than the header).
struct DecalRowInserts {
    explicit DecalRowInserts(const QSqlDatabase& db);
    bool Prepare(bool headerOnly, DbError* err = nullptr);

    QSqlQuery decal, attribute, piece, coord, terminal, text, stack, layerLine, label;
};

// Row writers: each adds its rows through the prepared inserts under the given key; false with
// `err` on failure.
bool AddDecalRow(DecalRowInserts& inserts, const DecalItemRec& decal, const QString& libraryName, qint64& decalKey,
                 DbError* err = nullptr);
// Leaves out attributes whose first five characters without double quotes are "DIE.".
bool AddDecalAttributeRows(DecalRowInserts& inserts, const QList<NameValueRec>& attrs, int count, qint64 decalKey,
                           DbError* err = nullptr);
bool AddDecalPieceRow(DecalRowInserts& inserts, const DecalPieceRec& piece, qint64 decalKey, qint64& pieceKey,
                      DbError* err = nullptr);
bool AddPieceCoordRow(DecalRowInserts& inserts, const DecalCoordRec& coord, qint64 pieceKey, DbError* err = nullptr);
bool AddDecalTerminalRows(DecalRowInserts& inserts, const QList<DecalTerminalRec>& terminals, int count,
                          qint64 decalKey, DbError* err = nullptr);
bool AddDecalTextRows(DecalRowInserts& inserts, const QList<DecalTextRec>& texts, qint64 decalKey,
                      DbError* err = nullptr);
bool AddDecalStackRow(DecalRowInserts& inserts, const DecalStackRec& stack, qint64 decalKey, qint64& stackKey,
                      DbError* err = nullptr);
bool AddStackLayerLineRow(DecalRowInserts& inserts, const DecalStackLayerRec& layer, qint64 stackKey,
                          DbError* err = nullptr);
bool AddDecalLabelRows(DecalRowInserts& inserts, const QList<DecalLabelRec>& labels, int count, qint64 decalKey,
                       DbError* err = nullptr);

// The attribute name without the double quotes around it; other names unchanged.
QString StripQuotes(const QString& name);

} // namespace korvane
