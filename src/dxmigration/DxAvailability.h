#pragma once
// "Check decal availability, collect and find new names": the name maps filled from the source
// libraries (or from the map files of an earlier run), named and written to the map files, and the
// gate and PCB decals that part types name but no source library holds.

#include "dxmigration/DxDecalCheck.h"
#include "dxmigration/DxMigrationState.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The library list without the target libraries (exact names); false, the list unchanged, when no
// library would remain.
bool RemoveTargetLibs(QList<LibFileRec>& libraries, const QStringList& targets);

// The items of one kind of every library into the map (OldName, LibName): each library's items are
// exported to `exportFile` (deleted first, left afterwards) and a library whose export fails adds
// nothing. A library that cannot be opened adds its "... Please check 'Allow Search' ..." line to
// `messages`. False when the collection ended early.
bool CollectGatenamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                              DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status = {});
bool CollectPCBDecalnamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                                  DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status = {});
// The back end's part types of each library (by bound name, QX_ID order) into the part-type map.
bool CollectParttypenames(const QList<LibFileRec>& libraries, DxNameMap& map);

// One distinct gate decal with the first part type that uses it.
struct GateUseRec {
    QString PtypeName;
    QString LibName;
    QString GateName;
    bool IsAlternate = false;  // first met as an alternate decal of a gate
};
// Adds the part type's gate decals that the list does not hold yet.
bool CollectJustGateNamesByQX_ID(const QString& ptypeName, qint64 id, const QString& libName, QList<GateUseRec>& uses);

// The report lines of the missing gate decals and PCB decals (tab-separated); true when none is
// missing. `count` rises by one per line that names a missing decal.
bool ListMissingGateDecals(const DxNameMap& gateMap, QStringList& report, qint64& count, IProgress* progress = nullptr);
bool ListMissingPCBDecals(const DxNameMap& decalMap, QStringList& report, qint64& count);

} // namespace korvane
