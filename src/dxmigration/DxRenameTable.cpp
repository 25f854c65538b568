/*
 * Loads the part types of the back end into a name map and lays a map out as four text columns for
 * display or output. Loading fills only the old name, family and library; the new names come from
 * a later naming step.
 */
#include "dxmigration/DxRenameTable.h"

#include "database/Backend.h"

#include <QSqlQuery>

namespace korvane {

bool ReadRenameTableRows(DxNameMap& map, DbError* err)
{
    QSqlQuery rows(adoConn());
    // The order matters: when names clash, the earlier entry keeps its name, and QX_ID settles the
    // order of equal names.
    if (!RunQuery(rows,
                  QStringLiteral("SELECT QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\" FROM Parttypes ORDER BY QX_PTypeName, QX_ID"),
                  {}, err))
        return false;
    // Collected apart from the map, so a failed query leaves the map's old entries in place.
    QList<RenameRec> entries;
    while (rows.next()) {
        RenameRec rec;
        rec.OldName = rows.value(0).toString();
        rec.LogicFamily = rows.value(1).toString();
        rec.LibName = rows.value(2).toString();
        entries << rec;
    }
    map.Assign(entries);
    return true;
}

QList<QStringList> RenameTableColumns(const DxNameMap& map)
{
    // Each column starts with its heading, so entry n of the map, counted from 0, stands at
    // position n + 1 in all four.
    QList<QStringList> columns{{QStringLiteral("OldNm")}, {QStringLiteral("NewNm")}, {QStringLiteral("LF")}, {QStringLiteral("Lib")}};
    for (const RenameRec& e : map.Entries()) {
        columns[0] << e.OldName;
        columns[1] << e.NewName;
        columns[2] << e.LogicFamily;
        columns[3] << e.LibName;
    }
    return columns;
}

} // namespace korvane
