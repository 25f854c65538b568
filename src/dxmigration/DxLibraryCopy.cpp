/*
 * Copies gates and PCB decals into the decal library by way of text files, and gathers line items
 * as text for the caller. CopyPerLibrary is the loop that both decal kinds share: it exports a
 * library, renames each block, drops names already taken and imports one file per library. Used
 * gates go one at a time through CopyUsedGates instead, while used PCB decals take the shared loop
 * with a filter. The rename maps in the run's state must be filled beforehand: they give the new
 * names and, for used items, the source library.
 */
#include "dxmigration/DxLibraryCopy.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "dxmigration/DxGateLines.h"
#include "dxmigration/DxLogicLibraries.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNameFix.h"
#include "database/Backend.h"
#include "library/formats/PtypeGateWalk.h"
#include "pads/PadsLibraryText.h"

#include <QSet>
#include <QSqlQuery>

namespace korvane {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The callback may be unset; testing it here spares the copies a check at each message.
void Show(const DxStatus& status, const QString& text)
{
    if (status)
        status(text);
}

// The bars of a run default to null, so a copy also works without them. Counts are 64-bit here and
// are narrowed to int for the bar.
void SetMax(IProgress* progress, qint64 max)
{
    if (progress)
        progress->SetMax(int(max));
}

void SetValue(IProgress* progress, qint64 value)
{
    if (progress)
        progress->SetValue(int(value));
}

// The kind of a per-library copy.
struct CopyKind {
    PadsLibraryItemKind kind;
    QString header;          // of the transfer file
    // Selects the rename map; a value that AddDecalToArray does not know would make it refuse
    // every block.
    QString libType;         // for AddDecalToArray
    // May be the same path as transferFile, as it is for the gates: the blocks are in memory
    // before the transfer file is written over the export.
    QString exportFile;      // the export of one library
    QString transferFile;    // what is imported
    QString caller;          // for FindNamesFrArray
    // Counts the empty line that AddDecalToArray adds itself, so 2 means one more line and 1 means
    // none.
    int emptyLinesAfter;     // after each block of the transfer file
};

// One library's items exported and read back; false when the export failed or cannot be read.
bool ExportLibraryBlocks(ILogicApplication& logic, const IPadsLibraryItems& items, const QString& exportFile,
                         const QString& caller, QList<ItemBlockRec>& blocks)
{
    blocks.clear();
    // The old export goes first, so a path reused from library to library cannot hand the previous
    // library's items to the reader.
    if (!DeleteFileIfExists(exportFile))
        return false;
    if (!logic.ExportLibraryItems(exportFile, items).ok)
        return false;
    bool ok = false;
    // The flag tells an unreadable file from a readable one without items; the list alone could be
    // empty in both cases.
    blocks = FindNamesFrArray(exportFile, caller, &ok);
    return ok;
}

} // namespace

bool GetLibItemsOfType(IPadsLibrary& library, PadsLibraryItemKind kind, std::shared_ptr<IPadsLibraryItems>& items,
                       const QString& filter)
{
    // The list is assigned even when the result is false, so it may then be null or empty.
    items = library.GetLibraryItems(kind, filter);
    return items && items->Count() > 0;
}

bool AddDecalToArray(const ItemBlockRec& block, QStringList& output, DxMigrationState& state, const QString& libType)
{
    DxNameMap* map = nullptr;
    if (libType == QLatin1String("pcbdecal"))
        map = &state.DecalMap;
    else if (libType == QLatin1String("gatedecal"))
        map = &state.GateMap;
    else if (libType == QLatin1String("ptype"))
        map = &state.PtypeMap;
    // Checked before anything is appended, so a refused block leaves the output as it was.
    if (!map) {
        MsgBox(QStringLiteral("Unknown library type '%1'.").arg(libType));
        return false;
    }
    // The name is the text before the first blank of the block's first line, and the rest of that
    // line is kept with its blank. With "R0805" mapped to "RES0805", "R0805 I 10" becomes "RES0805
    // I 10". A line without a blank is taken whole as the name.
    const QString first = block.Lines.value(0);
    const qsizetype blank = first.indexOf(u' ');
    const QString name = blank < 0 ? first : first.left(blank);
    QStringList ignored;
    const QString newName = FindNewName(name, *map, state, ignored, QStringLiteral("AddDecalToArray"));
    output << (newName.isEmpty() ? name : newName) + (blank < 0 ? QString() : first.mid(blank));
    output << block.Lines.mid(1);
    output << QString();
    return true;
}

bool ImportDecalLibToLogic(ILogicApplication& logic, const QString& path, QStringList& lines, const QString& decalLib)
{
    // The end mark goes into the caller's own list, so a list handed in twice would carry it
    // twice. The write takes the index of the last line, hence size minus one.
    lines << QStringLiteral("*END*");
    if (!WriteLinesUpToIndex(lines, path, lines.size() - 1)) {
        MsgBox(QStringLiteral("Could not write pcbdecals to tempfile."));
        return false;
    }
    if (!ImportLibToLogic(logic, decalLib, path))
        MsgBox(QStringLiteral("Failed to import Decal data to Logic library."));
    return true;
}

namespace {

// The per-library copy shared by the gates and the PCB decals. `access` gathers the libraries that
// could not be opened or exported; `drop` is told each duplicate (names as exported).
bool CopyPerLibrary(DxCopyRun& run, const CopyKind& kind, QStringList& access, qint64& copied,
                    const std::function<void(const QString& name, const QString& lib)>& drop,
                    const std::function<QString(const QString& lib)>& accessLine, const std::function<bool(const QString& lib)>& unreadable,
                    const QSet<QString>* used = nullptr)
{
    const QString& decalLib = run.state.sPcbDecalLib;
    // Lives across all libraries, which makes the order of run.libraries decide who keeps a name:
    // the earlier library wins.
    QSet<QString> copiedNames;
    SetMax(run.prg, run.libraries.size());
    for (qsizetype v = 0; v < run.libraries.size(); ++v) {
        const QString& libName = run.libraries[v].LibName;
        SetValue(run.prg, v);
        SetValue(run.prg2, 0);
        std::shared_ptr<IPadsLibrary> library;
        if (!GetLogicLibrary(run.logic, libName, library)) {
            access << accessLine(libName);
            continue;
        }
        std::shared_ptr<IPadsLibraryItems> items;
        // A library without items of this kind is normal and is passed over without a message.
        if (!GetLibItemsOfType(*library, kind.kind, items, QStringLiteral("*")))
            continue;
        SetMax(run.prg2, items->Count() + 1);
        QList<ItemBlockRec> blocks;
        // Each library starts with an empty input: a failed export skips it.
        if (!ExportLibraryBlocks(run.logic, *items, kind.exportFile, kind.caller, blocks)) {
            // The callback decides what an unreadable export means: true goes on with the next
            // library, false ends the whole copy.
            if (!unreadable(libName))
                return false;
            continue;
        }
        // Built anew for each library, so every import carries the blocks of one library alone.
        QStringList output{kind.header, QString()};
        const qint64 before = copiedNames.size();
        for (qsizetype k = 0; k < blocks.size(); ++k) {
            SetValue(run.prg2, k + 1);
            const ItemBlockRec& block = blocks[k];
            // The key uses the library and the name as exported, before any renaming, for example
            // "LIB1", a tab and "R0805". A null filter lets every block through, while an empty
            // one lets none through.
            if (used && !used->contains(libName + u'\t' + block.Name))
                continue;
            // The target library replaces an item by name without regard to case: an item whose name,
            // as written, meets an earlier one is dropped and reported, never written over it.
            const qsizetype start = output.size();
            // The new name is known only after the block has been appended, so it is appended
            // first and taken back if it turns out to be a duplicate.
            if (!AddDecalToArray(block, output, run.state, kind.libType))
                continue;
            // Compared after renaming: "SO8" in one library and "so8" in a later one collide if
            // both keep their names, but both are copied if the map gives the second one a
            // different name.
            const QString written = NameKeyNoCase(output.at(start).section(u' ', 0, 0));
            if (copiedNames.contains(written)) {
                // Cuts off the whole block with its trailing empty line. The report gets the
                // exported name, which is the one to look for in the source library.
                output.resize(start);
                drop(block.Name, libName);
                continue;
            }
            // Starts at 1 because AddDecalToArray has already written the first empty line.
            for (int e = 1; e < kind.emptyLinesAfter; ++e)
                output << QString();
            copiedNames.insert(written);
            ++copied;
        }
        Show(run.status, QStringLiteral("Loading %1 PCB Decals from '%2' to '%3'.").arg(blocks.size()).arg(libName, decalLib));
        // A library whose blocks were all filtered out or dropped adds no name, so no file holding
        // just the header is written and imported.
        if (copiedNames.size() > before && !ImportDecalLibToLogic(run.logic, kind.transferFile, output, decalLib))
            return false;
        Show(run.status, QString());
    }
    return true;
}

} // namespace

namespace {

// The used-gates copy: each used gate of the gate map exported alone, renamed and imported.
bool CopyUsedGates(DxCopyRun& run, const QList<RenameRec>& families, const QString& transfer, qint64& copied, QStringList& missing)
{
    QStringList used;
    // The list is shared by the families; CollectUsedGates starts from the names already in it, so
    // a gate used by several families appears once.
    for (const RenameRec& family : families)
        CollectUsedGates(family.LibName, used);
    const QSet<QString> usedSet(used.begin(), used.end());
    const qint64 total = run.state.GateMapCount();
    SetMax(run.prg, total);
    // Walks the gate map rather than the used names because the map entry tells which library
    // holds the gate. The used names serve as an exact-match filter on the old name.
    for (qint64 i = 0; i < total; ++i) {
        const RenameRec entry = run.state.GateMap.At(i);
        SetValue(run.prg, i);
        Show(run.status, QStringLiteral("Copying %1 of %2 gates.").arg(i).arg(total));
        if (!usedSet.contains(entry.OldName))
            continue;
        std::shared_ptr<IPadsLibrary> library;
        // Unlike the per-library copy, which lists such a library and goes on, this ends the run;
        // the gates copied so far still reach the caller through `copied`.
        if (!GetLogicLibrary(run.logic, entry.LibName, library)) {
            MsgBox(QStringLiteral("Error 9 Library '%1' is not in PADS Logic's library list in function "
                                  "'CollectAndCopyLogicDecalsViaAscii'. Processing %2  iExpCounter: 0 'Err when collectusedgates'.")
                       .arg(entry.LibName, run.libraries.value(0).LibName));
            return false;
        }
        Show(run.status2, QStringLiteral("From %1...").arg(entry.LibName));
        // The old gate name is the listing filter here, so the export should hold that gate
        // instead of the whole library.
        std::shared_ptr<IPadsLibraryItems> items;
        // A gate no longer in its library is passed without a word.
        if (!GetLibItemsOfType(*library, PadsLibraryItemKind::CaeDecals, items, entry.OldName))
            continue;
        QList<ItemBlockRec> blocks;
        // A readable export without a block also counts as failed, which makes taking the first
        // block below valid.
        if (!ExportLibraryBlocks(run.logic, *items, transfer, QStringLiteral("CollectandcopyLogicDecals"), blocks) || blocks.isEmpty()) {
            missing << QStringLiteral("Failed to process '%1' in library '%2 'Err when collectusedgates'.").arg(entry.OldName, entry.LibName);
            continue;
        }
        QStringList lines = LibraryFileLines(QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V9*"), {blocks.first().Lines});
        // Works on the complete file lines, so it has to follow the header being put in front and
        // precede the write.
        FixGateNameInAscArray(lines, run.state);
        if (!WriteLibraryFileLines(transfer, lines).ok) {
            missing << QStringLiteral("Failed to process '%1' in library '%2 'Err when collectusedgates'.").arg(entry.OldName, entry.LibName);
            continue;
        }
        ImportLibToLogic(run.logic, run.state.sPcbDecalLib, transfer);
        ++copied;
    }
    return true;
}

} // namespace

bool CollectAndCopyLogicDecalsViaAscii(DxCopyRun& run, const QList<RenameRec>& families, bool onlyUsed)
{
    // Guards both ways of copying, the used gates included.
    if (run.libraries.isEmpty())
        return false;
    const QString transfer = run.mapFolder + QStringLiteral("$$$dxgate.c");
    if (onlyUsed) {
        qint64 copied = 0;
        QStringList missing;
        const bool done = CopyUsedGates(run, families, transfer, copied, missing);
        // Added before the result is tested, so gates copied ahead of an abort are still counted.
        run.state.CopyStats.GateCount += copied;
        if (!done)
            return false;
        Show(run.status2, QString());
        Show(run.status, QStringLiteral("%1 copied of %2 gates.\"").arg(copied).arg(run.state.GateMapCount()));
        if (!missing.isEmpty()) {
            QString text = QStringLiteral("Gates not found:\n");
            for (const QString& m : missing)
                text += m + QStringLiteral(", \n");
            text += QStringLiteral("Click Cancel to abort.");
            if (MsgBox(text, MsgButtons::OKCancel, QStringLiteral("Missing?")) == MsgAnswer::Cancel)
                return false;
        }
        return true;
    }
    // Export and transfer share one path here.
    const CopyKind kind{PadsLibraryItemKind::CaeDecals, QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V9*"), QStringLiteral("gatedecal"),
                        transfer, transfer, QStringLiteral("CollectAndCopyLogicDecalsViaAscii"), 2};
    QStringList access;
    QStringList dropped;
    qint64 copied = 0;
    const auto accessLine = [](const QString& lib) {
        return QStringLiteral("Collecting cae decals, could not access library '%1'. Please check 'Allow access' in Logic library "
                              "manager.")
            .arg(lib);
    };
    const bool done = CopyPerLibrary(
        run, kind, access, copied,
        [&](const QString& name, const QString& lib) {
            // The title goes in with the first duplicate; a run without duplicates therefore
            // leaves the list empty and writes no report.
            if (dropped.isEmpty())
                dropped << QStringLiteral("Dropped Logic decals by function 'CollectAndCopyLogicDecalsViaAscii'");
            dropped << QStringLiteral("%1, Library: %2 by function 'CollectAndCopyLogicDecalsViaAscii'").arg(name, lib);
        },
        accessLine,
        [&](const QString& lib) {
            // The library joins the ones that could not be opened, in the single box shown after
            // the loop, and the copy goes on.
            access << accessLine(lib);
            return true;
        });
    run.state.CopyStats.GateCount += copied;
    if (!done)
        return false;
    Show(run.status2, QString());
    Show(run.status, QStringLiteral("%1 copied of %2 gates.\"").arg(copied).arg(run.state.GateMapCount()));
    if (!access.isEmpty())
        MsgBox(access.join(crlf));
    if (!dropped.isEmpty()) {
        const QString path = run.mapFolder + QStringLiteral("duplicateslogicdecal.txt");
        if (WriteLinesToFile(dropped, path))
            run.reportFiles << path;
        else
            MsgBox(QStringLiteral("Failed to use file '%1'.").arg(path));
    }
    return true;
}

bool ExportAndAddToArrayAllPCBDecalsByLibrary(DxCopyRun& run, qint64& decalCount, const QSet<QString>* used)
{
    const CopyKind kind{PadsLibraryItemKind::PcbDecals,
                        QStringLiteral("*PADS-LIBRARY-PCB-DECALS-V9*"),
                        QStringLiteral("pcbdecal"),
                        run.mapFolder + QStringLiteral("$$$dxdecal.d"),
                        run.mapFolder + QStringLiteral("$$$dx.d"),
                        QStringLiteral("ExportAndAddToArrayAllPCBDecalsByLibrary"),
                        1};
    QStringList access;
    QStringList dropped;
    // Reset here because the shared loop only adds to the counter it is given.
    decalCount = 0;
    const bool done = CopyPerLibrary(
        run, kind, access, decalCount,
        [&](const QString& name, const QString&) {
            if (dropped.isEmpty())
                dropped << QStringLiteral(" Dropped PCB decals by function 'ExportAndAddToArrayAllPCBDecalsByLibrary'");
            dropped << name;
        },
        [](const QString& lib) { return QStringLiteral("Could not access library '%1'. Check if access allowed in Logic.").arg(lib); },
        [](const QString&) {
            MsgBox(QStringLiteral("Failed to read..."));
            return true;
        },
        used);
    if (!done)
        return false;
    if (!access.isEmpty())
        MsgBox(access.join(crlf));
    if (!dropped.isEmpty()) {
        // The report lies next to the transfer file and keeps its prefix: "$$$dx.d" gives
        // "$$$duplicatespcbdecal.txt".
        QString path = kind.transferFile;
        path.replace(QStringLiteral("dx.d"), QStringLiteral("duplicatespcbdecal.txt"));
        if (WriteLinesToFile(dropped, path))
            run.reportFiles << path;
        else
            MsgBox(QStringLiteral("Failed to use file '%1'.").arg(path));
    }
    return true;
}

bool CollectAndCopyPCBDecals(DxCopyRun& run, const QList<RenameRec>& families, bool onlyUsed)
{
    SetMax(run.prg, run.state.DecalMapCount());
    SetValue(run.prg, 0);
    QSet<QString> used;
    if (onlyUsed) {
        // The catalog of available decals is the decal map: its old names with their libraries.
        DxCatalog catalog;
        // Add keeps the first entry of a name, so a decal that stands in the map for two libraries
        // is looked up in the first one alone, and the filter then names that library.
        for (const RenameRec& e : run.state.DecalMap.Entries())
            catalog.Add(CatalogEntry{e.OldName, e.LibName, QStringLiteral("Decals")});
        // Grows across the families. A decal found for an earlier family is not added again, so
        // `added` tells just the new ones of the current family.
        QList<CatalogEntry> inUse;
        for (const RenameRec& family : families) {
            Show(run.status, QStringLiteral("Collecting Decals in use for ") + family.LibName);
            qint64 added = 0;
            if (CollectDecalsinUse(family.LibName, catalog, inUse, added))
                Show(run.status, QStringLiteral("Reading %1  Decals for %2").arg(added).arg(family.NewName));
        }
        // Must have the same form as the key that CopyPerLibrary builds, or no decal would pass
        // the filter.
        for (const CatalogEntry& e : inUse)
            used.insert(e.LibName + u'\t' + e.ItemName);
    }
    qint64 count = 0;
    // With `onlyUsed` and nothing in use the set is passed empty, not as null: nothing is copied
    // instead of everything.
    if (ExportAndAddToArrayAllPCBDecalsByLibrary(run, count, onlyUsed ? &used : nullptr)) {
        run.state.CopyStats.DecalCount = count;
        return true;
    }
    // Ok counts as success for the caller, though DecalCount then keeps its former value.
    return MsgBox(QStringLiteral("Export and add to array failed. Click 'Ok' to continue or 'Cancel' to End."), MsgButtons::OKCancel) !=
           MsgAnswer::Cancel;
}

bool CollectAndCopyLines(DxCopyRun& run, QStringList& lines, qint64& lineItems)
{
    SetValue(run.prg, 0);
    SetMax(run.prg, run.libraries.size());
    const QString exportFile = run.mapFolder + QStringLiteral("$$$dxlines.l");
    // The list starts afresh, whereas `lineItems` is added to, so the caller sets its starting
    // value.
    lines = QStringList{QStringLiteral("*PADS-LIBRARY-LINE-ITEMS-V9*")};
    QStringList access;
    for (qsizetype i = 0; i < run.libraries.size(); ++i) {
        const QString& libName = run.libraries[i].LibName;
        SetValue(run.prg, i);
        Show(run.status, QStringLiteral("Collecting Lines for ") + libName);
        std::shared_ptr<IPadsLibrary> library;
        if (!GetLogicLibrary(run.logic, libName, library)) {
            access << QStringLiteral("No access to Logic library '%1'. Check 'Allow access' in Logic library manager and retry.").arg(libName);
            continue;
        }
        std::shared_ptr<IPadsLibraryItems> items;
        if (!GetLibItemsOfType(*library, PadsLibraryItemKind::Lines, items, QString()))
            continue;
        const qint64 n = items->Count();
        QList<ItemBlockRec> blocks;
        if (!ExportLibraryBlocks(run.logic, *items, exportFile, QStringLiteral("CollectAndCopyLines"), blocks)) {
            // Ok leaves this library out; Cancel returns at once, with `lines` lacking its end
            // mark.
            if (MsgBox(QStringLiteral("Failed to load data from %1.").arg(libName), MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return false;
            continue;
        }
        for (const ItemBlockRec& block : blocks)
            lines << block.Lines;
        // Counted from the library's listing, not from the blocks read back, and only after a
        // readable export.
        lineItems += n;
    }
    SetValue(run.prg, 0);
    SetValue(run.prg2, 0);
    // Written even when no library gave an item; the list is then just the header and the end
    // mark.
    lines << QStringLiteral("*END*");
    if (!access.isEmpty())
        MsgBox(access.join(crlf) + crlf, MsgButtons::OK, QStringLiteral("Collecting Lines..."));
    return true;
}

namespace {

// The gate names of one part type's gate lines added to `names` unless `seen` (the names it holds)
// has them.
void AddGateNames(const QStringList& lines, QStringList& names, QSet<QString>& seen)
{
    // The first line must have at least two words; otherwise the part type contributes no names.
    // The empty test stands first because first() needs an element.
    if (lines.isEmpty() || lines.first().isEmpty() || lines.first().split(u' ', Qt::SkipEmptyParts).size() < 2)
        return;
    // The form is settled once from all lines of the part type, as it decides how a name is cut
    // from each decal line.
    const bool connector = IsConnectorGateForm(lines);
    WalkGateDecalLines(lines, [&](qsizetype i) {
        if (lines.at(i).isEmpty())
            return;
        const QString name = GateDecalName(lines.at(i), connector);
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    });
}

// The gate names of the part types `ids`, a chunk of part types per read. Each read that fails
// asks whether to go on.
bool CollectGateNames(const QList<qint64>& ids, QStringList& names, QSet<QString>& seen)
{
    // One failed chunk makes the result false for good, yet the names from the other chunks stay
    // in the list.
    bool read = true;
    WalkGateLinesOf(
        ids, [&](qsizetype, const QStringList& lines) { AddGateNames(lines, names, seen); },
        [&](const DbError& err) {
            read = false;
            AskToGoOnAfterGateRead(QStringLiteral("Error %1 %2 in function 'CollectGateNamesByQX_ID'.").arg(err.number).arg(err.description)
                                   + u'\n' + QStringLiteral("Click 'Ok' to continue or 'Cancel' to End."));
        });
    return read;
}

} // namespace

bool CollectGateNamesByQX_ID(qint64 id, QStringList& names)
{
    // Filled from the caller's list, so repeated calls on one list keep its names unique.
    QSet<QString> seen(names.cbegin(), names.cend());
    return CollectGateNames({id}, names, seen);
}

bool CollectUsedGates(const QString& family, QStringList& names)
{
    QVariantMap values;
    // Also fills `values` for the placeholder, so it has to run before the query that binds them.
    const QString condition = LogicFamilyCondition(family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":family"), values);
    QSqlQuery rows(adoConn());
    DbError err;
    if (!RunQuery(rows, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE ") + condition + QStringLiteral(" ORDER BY QX_ID"), values,
                  &err)) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'CollectUsedGates'.").arg(err.number).arg(err.description));
        return false;
    }
    // All ids are collected before the first gate read, since the walk slices a complete list into
    // chunks.
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    // One set of the names so far for the whole family: a family's part types share most gates.
    QSet<QString> seen(names.cbegin(), names.cend());
    // The result is not needed: after a failed chunk the user has been asked already, and the
    // names that could be read still count.
    CollectGateNames(ids, names, seen);
    return !names.isEmpty();
}

namespace {

// AddDecalNamesNN with the names `inUse` holds kept in `held`.
void AddDecalNames(const QString& decalList, const DxCatalog& catalog, QList<CatalogEntry>& inUse, QSet<QString>& held,
                   qint64& added)
{
    if (decalList.isEmpty())
        return;
    // The alternates are separated by colons. If the catalog has R0805 but not R1206,
    // "R0805:R1206:R0805" adds one entry: the second name is not found and the third is already
    // held.
    for (const QString& name : decalList.split(u':')) {
        if (held.contains(name))
            continue;
        if (const CatalogEntry* e = catalog.Find(name)) {
            // The library comes from the catalog, as the part type's list gives names alone.
            inUse << CatalogEntry{name, e->LibName, e->Kind};
            held.insert(name);
            ++added;
        }
    }
}

QSet<QString> NamesInUse(const QList<CatalogEntry>& inUse)
{
    QSet<QString> held;
    for (const CatalogEntry& e : inUse)
        held.insert(e.ItemName);
    return held;
}

} // namespace

void AddDecalNamesNN(const QString& decalList, const DxCatalog& catalog, QList<CatalogEntry>& inUse, qint64& added)
{
    // Builds the set from the whole list on each call, so a loop over many part types should keep
    // one set, as CollectDecalsinUse does. `added` is raised here, not reset.
    QSet<QString> held = NamesInUse(inUse);
    AddDecalNames(decalList, catalog, inUse, held, added);
}

bool CollectDecalsinUse(const QString& family, const DxCatalog& catalog, QList<CatalogEntry>& inUse, qint64& added)
{
    // Reset for each family, so the result tells whether this call added something, not whether
    // `inUse` holds entries.
    added = 0;
    QVariantMap values;
    const QString condition = LogicFamilyCondition(family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":family"), values);
    QSqlQuery rows(adoConn());
    DbError err;
    if (!RunQuery(rows, QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE ") + condition + QStringLiteral(" ORDER BY QX_ID"), values,
                  &err)) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'CollectDecalsinUse'.").arg(err.number).arg(err.description));
        return false;
    }
    QSet<QString> held = NamesInUse(inUse);
    // A Null decal field reads as an empty string and is passed over.
    while (rows.next())
        AddDecalNames(rows.value(0).toString(), catalog, inUse, held, added);
    return added > 0;
}

} // namespace korvane
