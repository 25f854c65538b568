/*
 * Writes a decal's search figures as one row of the table Decals. A GeometryRowInsert is meant to
 * outlive a run of decals: the statement is prepared on the first Add that gets a transaction, and
 * later calls only bind and execute it. Each Add converts the lengths, opens its own transaction
 * on the same connection, and either commits or rolls back and reports.
 * AddGeometriesToGeometryTable takes the same path for a single row.
 */
#include "library/formats/DecalGeometryTable.h"

#include "common/PathHelpers.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QSqlError>

#include <utility>

namespace korvane {

namespace {

// Add binds by these placeholder names, so a column added here needs its pair in the values list
// there.
const QString kInsertGeometry = QStringLiteral(
    "INSERT INTO Decals (QX_DECAL, QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`, "
    "`QX_RowPitch o-o`, QX_Dx, QX_Dy, QX_Dim_X, QX_Dim_Y, QX_Height, QX_Unit, QX_Angle, Decal_ID, "
    "`QX_LIBRARY NAME`) VALUES (:decal, :pinCount, :pinPitch, :cc, :ii, :oo, :dx, :dy, :dimX, :dimY, "
    ":height, :unit, :angle, :decalId, :library)");

} // namespace

GeometryRowInsert::GeometryRowInsert(const QSqlDatabase& db) : m_db(db), m_insert(db)
{
}

bool GeometryRowInsert::Add(const DecalGeometryRec& geometry, qint64 decalKey, const QString& decalName,
                            const QString& libraryName, int unitsFlag, PendingBoxes* pending)
{
    // Any flag other than 1 is treated as mils.
    const bool metric = unitsFlag == 1;
    const auto mm = [metric](double length) { return metric ? length : MilsToMm(length); };
    // Qt binds a null QString as SQL NULL; this stores an empty text in its place.
    const auto text = [](const QString& t) { return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t); };
    const std::pair<QString, QVariant> values[] = {
        {QStringLiteral(":decal"), text(decalName)},
        {QStringLiteral(":pinCount"), geometry.PinCount},
        {QStringLiteral(":pinPitch"), mm(geometry.PinPitch)},
        {QStringLiteral(":cc"), mm(geometry.RowPitchCC)},
        {QStringLiteral(":ii"), mm(geometry.RowPitchII)},
        {QStringLiteral(":oo"), mm(geometry.RowPitchOO)},
        {QStringLiteral(":dx"), mm(geometry.Dx)},
        {QStringLiteral(":dy"), mm(geometry.Dy)},
        {QStringLiteral(":dimX"), mm(geometry.BodyX2 - geometry.BodyX1)},
        {QStringLiteral(":dimY"), mm(geometry.BodyY2 - geometry.BodyY1)},
        {QStringLiteral(":height"), text(geometry.Height)},
        {QStringLiteral(":unit"), metric ? QStringLiteral("M") : QStringLiteral("I")},
        {QStringLiteral(":angle"), geometry.Angle},
        {QStringLiteral(":decalId"), decalKey},
        {QStringLiteral(":library"), text(libraryName)},
    };

    // Inside a load this is a savepoint: a refused row leaves the rest of the load standing. It
    // writes a row of the decal library (the load holds its lock already).
    SqlTransaction tx(m_db, WriteScope::LibraryChange(LibraryKind::Decals, libraryName));
    DbError err;
    if (!tx.IsActive()) {
        err = tx.Error();
    } else {
        // The flag is set only by a successful prepare, so after a failed one the next Add tries
        // again.
        bool ready = m_prepared;
        if (!ready) {
            ready = PrepareQuery(m_insert, kInsertGeometry);
            m_prepared = ready;
        }
        if (ready) {
            // By name: Qt's binding by place formats a name for every value it binds.
            for (const auto& [place, value] : values)
                m_insert.bindValue(place, value);
        }
        if (!ready || !m_insert.exec())
            err = DbError::From(m_insert.lastError());
        else if (tx.Commit(&err))
            return true;
    }
    // The rollback comes before any box is shown, so a user slow to answer does not keep this
    // transaction open; err already holds the cause by now.
    tx.Rollback();
    PendingBoxes own;
    // With `pending` the caller's list takes the box and `own` stays empty; without it the box
    // goes into `own` and is shown below.
    PendingBoxes& boxes = pending ? *pending : own;
    boxes.Add(QStringLiteral("Error %1 %2 in function 'AddGeometriesToGeometryTable'.")
                  .arg(err.number)
                  .arg(err.description),
              MsgButtons::OK);
    own.Show();
    return false;
}

bool AddGeometriesToGeometryTable(const QSqlDatabase& db, const DecalGeometryRec& geometry, qint64 decalKey,
                                  const QString& decalName, const QString& libraryName, int unitsFlag,
                                  PendingBoxes* pending)
{
    // The prepared statement ends with this object, so a loop over many decals does better to hold
    // one GeometryRowInsert itself.
    GeometryRowInsert insert(db);
    return insert.Add(geometry, decalKey, decalName, libraryName, unitsFlag, pending);
}

} // namespace korvane
