#pragma once
// The geometry row of a stored PCB decal in the table Decals: what the decal browser searches and
// lists. Lengths are stored in millimetres whatever the decal's units; QX_Unit keeps the units.

#include "library/formats/DecalRecords.h"
#include "library/formats/PendingBoxes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace korvane {

// Adds one row to Decals for the decal whose QX_PCB_Decals key is `decalKey`. A mils decal's
// lengths go through MilsToMm (body sizes are formed in mils first); a metric decal's lengths,
// the height text and the angle are stored unchanged. On failure shows "Error <n> <description>
// in function 'AddGeometriesToGeometryTable'." and returns false, leaving no part of the row. A
// decal load passes `pending`: the box then waits there until the load's transaction has ended.
bool AddGeometriesToGeometryTable(const QSqlDatabase& db, const DecalGeometryRec& geometry, qint64 decalKey,
                                  const QString& decalName, const QString& libraryName, int unitsFlag,
                                  PendingBoxes* pending = nullptr);

// The same insert prepared once for a whole decal load and bound per decal.
class GeometryRowInsert {
public:
    explicit GeometryRowInsert(const QSqlDatabase& db);
    // As AddGeometriesToGeometryTable.
    bool Add(const DecalGeometryRec& geometry, qint64 decalKey, const QString& decalName, const QString& libraryName,
             int unitsFlag, PendingBoxes* pending = nullptr);

private:
    QSqlDatabase m_db;
    QSqlQuery m_insert;
    bool m_prepared = false;
};

} // namespace korvane
