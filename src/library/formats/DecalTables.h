#pragma once
// Storing the decals of one PADS decal library in the back end: one QX_PCB_Decals row per decal,
// its attributes, its geometry row in Decals and, on request, its whole drawing in the seven
// detail tables. Everything goes through the shared connection.

#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "library/formats/DecalRecords.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The detail tables, written only when a load asks for more than the header.
const QStringList& DecalDetailTables();

// Stores the decals of `library` in one transaction. A decal is new, replaces the decal of the
// same name in this library (the old rows, geometry and details included, are deleted), or is
// dropped as a duplicate when another library holds the name (a former decal of this library,
// now "Ex_" + library, counts as another). Names in `goneNames` that this library still holds
// get "Ex_" + library. Returns the report lines; `duplicatesFound` is set when a decal was
// dropped (never cleared) and `geometryNames` gets the names whose geometry row was written.
// Any other failure shows "Error <n> <description> in function AddDecalsToDecalTable' (processing
// '<name>')." and returns an empty list with nothing of the load stored. The boxes of a refused
// geometry row, then that of the failure, come once the transaction has ended, so that no box
// waits for its answer while the load holds the back end's write lock.
QStringList AddDecalsToDecalTable(const QList<DecalItemRec>& decals, const QString& library,
                                  const QStringList& goneNames, bool headerOnly, bool& duplicatesFound,
                                  IProgress* progress, QStringList& geometryNames);

// Row writers: each adds its rows through `db` under the given key; false with `err` on failure.
bool AddDecalRow(const QSqlDatabase& db, const DecalItemRec& decal, const QString& libraryName, qint64& decalKey,
                 DbError* err = nullptr);
// Leaves out attributes whose first five characters without double quotes are "DIE.".
bool AddDecalAttributeRows(const QSqlDatabase& db, const QList<NameValueRec>& attrs, int count, qint64 decalKey,
                           DbError* err = nullptr);
bool AddDecalPieceRow(const QSqlDatabase& db, const DecalPieceRec& piece, qint64 decalKey, qint64& pieceKey,
                      DbError* err = nullptr);
bool AddPieceCoordRow(const QSqlDatabase& db, const DecalCoordRec& coord, qint64 pieceKey, DbError* err = nullptr);
bool AddDecalTerminalRows(const QSqlDatabase& db, const QList<DecalTerminalRec>& terminals, int count,
                          qint64 decalKey, DbError* err = nullptr);
bool AddDecalTextRows(const QSqlDatabase& db, const QList<DecalTextRec>& texts, qint64 decalKey,
                      DbError* err = nullptr);
bool AddDecalStackRow(const QSqlDatabase& db, const DecalStackRec& stack, qint64 decalKey, qint64& stackKey,
                      DbError* err = nullptr);
bool AddStackLayerLineRow(const QSqlDatabase& db, const DecalStackLayerRec& layer, qint64 stackKey,
                          DbError* err = nullptr);
bool AddDecalLabelRows(const QSqlDatabase& db, const QList<DecalLabelRec>& labels, int count, qint64 decalKey,
                       DbError* err = nullptr);

// The attribute name without the double quotes around it; other names unchanged.
QString StripQuotes(const QString& name);

} // namespace korvane
