#pragma once
// The copies of the library organization into the decal library: the gates (CAE decals) and the PCB
// decals of every source library under their new names, each item once (the first library wins),
// and the line items. Every copy runs through PADS library text: the source library's items are
// exported, read back with the library text reader (items split by their counts), renamed and
// written to a transfer file that PADS Logic imports. A failed or unreadable export skips its
// library; nothing of an earlier library is ever read again.

#include "dxmigration/DxAvailability.h"
#include "dxmigration/DxMigrationState.h"
#include "dxmigration/DxOrganize.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsApplications.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The items of one kind of the library (filter "" or "*" for all); false, without a message, when
// there is none or the listing fails.
bool GetLibItemsOfType(IPadsLibrary& library, PadsLibraryItemKind kind, std::shared_ptr<IPadsLibraryItems>& items,
                       const QString& filter);

// Appends the block under its new name ("pcbdecal": DecalMap, "gatedecal": GateMap, "ptype":
// PtypeMap; the old name when the map lacks it), its other lines unchanged, then one empty line.
// Another library type shows "Unknown library type '<type>'." and copies nothing.
bool AddDecalToArray(const ItemBlockRec& block, QStringList& output, DxMigrationState& state, const QString& libType);

// Appends "*END*", writes the lines to `path` and imports the file into the decal library.
// False after "Could not write pcbdecals to tempfile." when the file cannot be written; a failed
// import shows "Failed to import Decal data to Logic library." and still gives true.
bool ImportDecalLibToLogic(ILogicApplication& logic, const QString& path, QStringList& lines, const QString& decalLib);

// What one copy run needs.
struct DxCopyRun {
    ILogicApplication& logic;
    DxMigrationState& state;
    QList<LibFileRec> libraries;
    QString mapFolder;     // "<project folder>/<subfolder>/"
    QStringList reportFiles; // the duplicate reports written
    DxStatus status;       // lblStatus
    DxStatus status2;      // lblStat2
    IProgress* prg = nullptr;
    IProgress* prg2 = nullptr;
};

// The gate names of one part type: CONN form the first word of each decal line, GATE form the whole
// decal lines, alternates included. A failed read asks OK/Cancel; Cancel ends the program; false.
bool CollectGateNamesByQX_ID(qint64 id, QStringList& names);
// The gate names used by the family's part types (the family condition, QX_ID order), each once.
// True when the list holds any name afterwards.
bool CollectUsedGates(const QString& family, QStringList& names);
// The decals of the family's part types found in the catalog (exact names; the catalog entry's
// library), each once, appended to `inUse`; `added` is the number appended. True when any was.
bool CollectDecalsinUse(const QString& family, const DxCatalog& catalog, QList<CatalogEntry>& inUse, qint64& added);
void AddDecalNamesNN(const QString& decalList, const DxCatalog& catalog, QList<CatalogEntry>& inUse, qint64& added);

// The gates of each source library into the decal library through "$$$dxgate.c" (per library).
// Libraries that cannot be opened or exported are listed in an OK box after the loop. False when
// there is no source library or an import write failed.
// With `onlyUsed` the gates that the mapped families use are copied one by one instead (each
// exported alone, renamed on its third line and imported); one that cannot be exported stands in the
// "Gates not found:" question (title "Missing?"), whose Cancel gives false.
bool CollectAndCopyLogicDecalsViaAscii(DxCopyRun& run, const QList<RenameRec>& families = {}, bool onlyUsed = false);
// The PCB decals of each source library through "$$$dxdecal.d" (export) and "$$$dx.d" (transfer);
// `DecalCount` is set. False after a Cancel to "Export and add to array failed. ...".
// With `onlyUsed` only the decals that the mapped families' part types name (found in DecalMap)
// are copied, with the same transfer file, renaming, duplicate rule and report.
bool CollectAndCopyPCBDecals(DxCopyRun& run, const QList<RenameRec>& families = {}, bool onlyUsed = false);
// `used` (when given): the "<library>\t<name>" keys of the decals to copy.
bool ExportAndAddToArrayAllPCBDecalsByLibrary(DxCopyRun& run, qint64& decalCount, const QSet<QString>* used = nullptr);
// The line items of every source library (exported to "$$$dxlines.l", deleted before each export)
// into `lines`: the header, every line of every item, "*END*". `lineItems` gains the number of items.
// False after a Cancel to "Failed to load data from <L>.".
bool CollectAndCopyLines(DxCopyRun& run, QStringList& lines, qint64& lineItems);

} // namespace korvane
