#pragma once
// "Check decal availability, collect and find new names": the name maps filled from the source
// libraries (or from the map files of an earlier run), named and written to the map files, and the
// gate and PCB decals that part types name but no source library holds.

#include "dxmigration/DxDecalCheck.h"
#include "dxmigration/DxMigrationState.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsApplications.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The library list without the target libraries (exact names); false, the list unchanged, when no
// library would remain.
bool RemoveTargetLibs(QList<LibFileRec>& libraries, const QStringList& targets);

// One item of a library export: its name (the first word of its header line), its first and last
// rows in the export file (0-based) and its lines, as the library text reader split them.
struct ItemBlockRec {
    QString Name;
    qint64 FirstRow = 0;
    qint64 LastRow = 0;
    QStringList Lines;
};

// The first word of the line ("" when it begins with a blank); an empty line gives the box
// "Function PickFirstWrdFrRow was called by '<caller>' by empty row." and "".
QString PickFirstWrdFrRow(const QString& line, const QString& caller);

// The item blocks of a PADS library export, read by the library text reader, which splits the items
// by their counts ("*END*" is never a block). A missing, cut-off or malformed export gives the box
// "Error <n> <description> in function 'FindNamesFrArray'." naming the file and line, and no blocks.
// `ok` (when given) tells a readable export from one refused.
QList<ItemBlockRec> FindNamesFrArray(const QString& exportFile, const QString& callerTag, bool* ok = nullptr);

// The item names of one library's blocks into the map (OldName, LibName). False: nothing to
// interrupt (the reader names every block, so failure questions about reading past a block cannot arise here).
bool CollectGateLibItemNamesFromArray(const QList<ItemBlockRec>& blocks, const QString& libName, DxNameMap& map);
bool CollectDecalLibItemNamesFromArray(const QList<ItemBlockRec>& blocks, const QString& libName, DxNameMap& map,
                                       IProgress* progress = nullptr);

// One library's CAE decals (or PCB decals) exported to `exportFile` (deleted first and after reading)
// and their names taken from the export. A library that cannot be opened adds its "... Please check
// 'Allow Search' ..." line to `messages`; a failed or unreadable export adds nothing. True when the
// user asked to interrupt (Yes to a "..., interrupt?" question).
bool CollectGateCatalogFromLibViaAsc(ILogicApplication& logic, const QString& libName, const QString& exportFile, DxNameMap& map,
                                     QStringList& messages, IProgress* itemProgress = nullptr);
bool CollectDecalCatalogFromLibViaAsc(ILogicApplication& logic, const QString& libName, const QString& exportFile, DxNameMap& map,
                                      QStringList& messages, IProgress* itemProgress = nullptr);

// The items of one kind of every library into the map, library by library (the two functions above);
// the lines of the libraries that could not be opened are shown after the collection. False when
// the collection failed or was interrupted.
bool CollectGatenamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                              DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status = {},
                              IProgress* libProgress = nullptr, IProgress* itemProgress = nullptr);
bool CollectPCBDecalnamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                                  DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status = {},
                                  IProgress* libProgress = nullptr, IProgress* itemProgress = nullptr);
// The back end's part types of each library (by bound name, QX_ID order) into the part-type map.
bool CollectParttypenames(const QList<LibFileRec>& libraries, DxNameMap& map);

// One distinct gate decal with the first part type that uses it.
struct GateUseRec {
    QString PtypeName;
    QString LibName;
    QString GateName;
    bool IsAlternate = false;  // first met as an alternate decal of a gate
};
// Adds the gate unless the list holds it (exact name); true when added.
// With `names` (the gate names of the list, kept beside it by the caller) the test is a set lookup.
bool AddNewGateToArrayN(const QString& gateName, const QString& libName, QList<GateUseRec>& uses,
                        QSet<QString>* names = nullptr);
// Adds the part type's gate decals that the list does not hold yet (GATE form: every decal line,
// alternates marked; CONN form: the first word of each decal line that the catalog holds, with the
// catalog's library). A failed read asks "... Click 'Ok' to continue or 'Cancel' to End": Cancel
// ends the program through the main window's exit; false.
bool CollectJustGateNamesByQX_ID(const QString& ptypeName, qint64 id, const QString& libName, QList<GateUseRec>& uses,
                                 const DxCatalog& catalog, QSet<QString>* names = nullptr);

// The report lines of the missing gate decals and PCB decals (tab-separated); true when none is
// missing. `count` rises by one per line that names a missing decal.
bool ListMissingGateDecals(const DxNameMap& gateMap, QStringList& report, qint64& count, IProgress* progress = nullptr);
bool ListMissingPCBDecals(const DxNameMap& decalMap, QStringList& report, qint64& count);

} // namespace korvane
