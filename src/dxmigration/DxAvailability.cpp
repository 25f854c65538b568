/*
 * Collects the names of CAE decals, PCB decals and part types into name maps, then reports the
 * decals that part types use but the maps lack. For decals, a loop over libraries calls a step per
 * library, which exports the items to a work file, splits it into blocks and appends each block's
 * name; part types come straight from the Parttypes table. The missing-decal checks compare
 * against the OldName of the map entries, so the maps must be filled first. The step per library
 * returns true for an interrupt, while the loops return true for success, so the result is turned
 * round between them.
 */
#include "dxmigration/DxAvailability.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "dxmigration/DxGateLines.h"
#include "dxmigration/DxLogicLibraries.h"
#include "library/formats/PtypeGateWalk.h"
#include "pads/PadsLibraryText.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

void Show(const std::function<void(const QString&)>& status, const QString& text)
{
    if (status)
        status(text);
}

// Counts here are 64-bit while the bar takes an int, so a larger count is cut to the int maximum
// and cannot wrap to a negative number. A null bar is accepted, which lets the collectors run
// without a window.
void SetMax(IProgress* progress, qint64 max)
{
    if (progress)
        progress->SetMax(int(qMin<qint64>(max, std::numeric_limits<int>::max())));
}

void SetValue(IProgress* progress, qint64 value)
{
    if (progress)
        progress->SetValue(int(qMin<qint64>(value, std::numeric_limits<int>::max())));
}

// The "..., interrupt?" question of a library that failed: true for Yes.
bool AskInterrupt(int number, const QString& description, const QString& tail)
{
    // The description and the tail go in through one two-argument arg() call, which fills %2 and
    // %3 in a single pass. A library name that itself holds text such as "%3" is therefore left as
    // it is.
    return MsgBox(QStringLiteral("Error %1 %2%3").arg(number).arg(description, tail), MsgButtons::YesNo) == MsgAnswer::Yes;
}

// The library of that name as PADS Logic returns it by name; null when it has none.
std::shared_ptr<IPadsLibrary> LookUpLibrary(ILogicApplication& logic, const QString& libName)
{
    const auto libraries = logic.Libraries();
    // A null library list gives the same null result as a name that is not in the list, so callers
    // have one case to handle.
    return libraries ? libraries->Item(libName) : nullptr;
}

// The listed items exported into the file and split into blocks; no blocks when the export failed
// (a failed export is the library adding nothing, never a read of an older file) or cannot be read.
// The export lies in the user's design folder and has served once its names are read: it goes,
// whatever the outcome, so no working file of the run stays beside the designs.
QList<ItemBlockRec> ExportBlocks(ILogicApplication& logic, const IPadsLibraryItems& items, const QString& exportFile,
                                 const QString& caller)
{
    QList<ItemBlockRec> blocks;
    if (logic.ExportLibraryItems(exportFile, items).ok)
        blocks = FindNamesFrArray(exportFile, caller);
    DeleteFileIfExists(exportFile);
    return blocks;
}

QString NotOpenedLine(const QString& what, const QString& libName)
{
    return QStringLiteral("%1 collect from '%2' failed. Could not open library. Please check 'Allow Search' in Logic Library "
                          "manager and retry.")
        .arg(what, libName);
}

void AppendNames(const QList<ItemBlockRec>& blocks, const QString& libName, DxNameMap& map, IProgress* progress)
{
    qint64 n = 0;
    for (const ItemBlockRec& block : blocks) {
        // The map entry gets the name and the library; its other texts stay empty and its number 0
        // at this stage.
        map.Append(RenameRec{block.Name, QString(), libName, QString(), 0});
        SetValue(progress, ++n);
    }
}

} // namespace

QString PickFirstWrdFrRow(const QString& line, const QString& caller)
{
    if (line.isEmpty()) {
        MsgBox(QStringLiteral("Function PickFirstWrdFrRow was called by '%1' by empty row.").arg(caller));
        return QString();
    }
    // Empty fields are not skipped, which is why a leading blank yields an empty word: "AND2 0 0"
    // gives "AND2", " AND2" gives "".
    return line.section(u' ', 0, 0);
}

QList<ItemBlockRec> FindNamesFrArray(const QString& exportFile, const QString& callerTag, bool* ok)
{
    // Set to false before the read, so the early return for a refused file needs no further step
    // to report it.
    if (ok)
        *ok = false;
    // A file without its "*END*" line was cut off while it was written: no library at all.
    const PadsResult<PadsLibraryFileText> file = ReadWholeExportText(exportFile);
    if (!file) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'FindNamesFrArray'.").arg(file.status.number).arg(file.status.description));
        return {};
    }
    // A readable export without items also comes this way: `ok` is true and the list empty. Only
    // `ok` tells that case from a refused file, since both return no blocks.
    if (ok)
        *ok = true;
    QList<ItemBlockRec> blocks;
    blocks.reserve(file.value.items.size());
    for (const PadsLibraryItemText& item : file.value.items) {
        ItemBlockRec block;
        // firstLine counts from 1 and the rows from 0. An item whose firstLine is 5 and that has 3
        // lines gets FirstRow 4 and LastRow 4 + 3 - 1 = 6.
        block.FirstRow = item.firstLine - 1;
        block.LastRow = block.FirstRow + item.lines.size() - 1;
        // value(0) gives an empty string for an item without lines, so such an item brings up the
        // empty-row box and still becomes a block, with an empty name.
        block.Name = PickFirstWrdFrRow(item.lines.value(0), callerTag);
        block.Lines = item.lines;
        blocks << block;
    }
    return blocks;
}

bool CollectGateLibItemNamesFromArray(const QList<ItemBlockRec>& blocks, const QString& libName, DxNameMap& map)
{
    AppendNames(blocks, libName, map, nullptr);
    return false;
}

bool CollectDecalLibItemNamesFromArray(const QList<ItemBlockRec>& blocks, const QString& libName, DxNameMap& map, IProgress* progress)
{
    SetMax(progress, blocks.size());
    AppendNames(blocks, libName, map, progress);
    return false;
}

bool CollectGateCatalogFromLibViaAsc(ILogicApplication& logic, const QString& libName, const QString& exportFile, DxNameMap& map,
                                     QStringList& messages, IProgress* itemProgress)
{
    std::shared_ptr<IPadsLibrary> library;
    if (!GetLogicLibrary(logic, libName, library)) {
        // False means "not interrupted" here, so the loop over the libraries goes on with the next
        // one and the collected lines are shown at its end.
        messages << NotOpenedLine(QStringLiteral("Gate"), libName);
        SetValue(itemProgress, 0);
        return false;
    }
    const auto items = library->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QStringLiteral("*"));
    // One file name serves all libraries in turn. The old file goes before the new export, so
    // names of one library cannot be booked under another.
    DeleteFileIfExists(exportFile);
    if (!items)
        return AskInterrupt(PadsStatus::Failed, QStringLiteral("The CAE decals of library '%1' cannot be listed").arg(libName),
                            QStringLiteral(" in function 'CollectGateCatalogFromLibViaAsc', interrupt?"));
    bool interrupt = false;
    // An empty library is not exported at all; it adds no names and counts as a normal outcome.
    if (items->Count() > 0) {
        SetMax(itemProgress, items->Count());
        const QList<ItemBlockRec> blocks = ExportBlocks(logic, *items, exportFile, QStringLiteral("CollectGateCatalogFromLibViaAsc"));
        // The entries carry the name the opened library reports for itself, not the text it was
        // looked up by.
        interrupt = CollectGateLibItemNamesFromArray(blocks, library->Name(), map);
        // The gate names are appended without a bar, so the whole export counts as one step here.
        // The PCB decal counterpart moves the bar once per block instead.
        if (itemProgress)
            itemProgress->SetValue(itemProgress->Value() + 1);
    }
    SetValue(itemProgress, 0);
    return interrupt;
}

bool CollectDecalCatalogFromLibViaAsc(ILogicApplication& logic, const QString& libName, const QString& exportFile, DxNameMap& map,
                                      QStringList& messages, IProgress* itemProgress)
{
    const QString tail = QStringLiteral(" in function 'CollectDecalCatalogFromLibViaAsc', processing '%1'., interrupt?").arg(libName);
    // The lookup comes before the opening to keep two cases apart: a library that is not in the
    // list asks the user whether to interrupt, while a listed one that does not open only leaves a
    // message line. For gates, CollectGatenamesFromLibs does this lookup and stops without asking.
    if (!LookUpLibrary(logic, libName))
        return AskInterrupt(PadsStatus::NotFound, QStringLiteral("Library '%1' is not in PADS Logic's library list").arg(libName), tail);
    std::shared_ptr<IPadsLibrary> library;
    if (!GetLogicLibrary(logic, libName, library)) {
        messages << NotOpenedLine(QStringLiteral("Decal"), libName);
        SetValue(itemProgress, 0);
        return false;
    }
    const auto items = library->GetLibraryItems(PadsLibraryItemKind::PcbDecals, QStringLiteral("*"));
    DeleteFileIfExists(exportFile);
    if (!items)
        return AskInterrupt(PadsStatus::Failed, QStringLiteral("The PCB decals of library '%1' cannot be listed").arg(libName), tail);
    bool interrupt = false;
    if (items->Count() > 0) {
        SetMax(itemProgress, items->Count());
        const QList<ItemBlockRec> blocks = ExportBlocks(logic, *items, exportFile, QStringLiteral("CollectDecalCatalogFromLibViaAsc"));
        interrupt = CollectDecalLibItemNamesFromArray(blocks, library->Name(), map, itemProgress);
    }
    SetValue(itemProgress, 0);
    return interrupt;
}

// Works on a copy and replaces the caller's list only at the end. With libraries A and B, the
// target B leaves A and returns true; the targets A and B return false and both stay listed. An
// empty input also returns false.
bool RemoveTargetLibs(QList<LibFileRec>& libraries, const QStringList& targets)
{
    QList<LibFileRec> kept;
    for (const LibFileRec& library : libraries) {
        if (targets.contains(library.LibName))
            continue;
        // Only the name is carried over, so whatever else the record held returns to its default
        // value.
        LibFileRec rec;
        rec.LibName = library.LibName;
        kept << rec;
    }
    if (kept.isEmpty())
        return false;
    libraries = kept;
    return true;
}

bool CollectGatenamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                              DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status,
                              IProgress* libProgress, IProgress* itemProgress)
{
    const QString tail = QStringLiteral(" in function 'CollectGatenamesFromLibs'");
    if (libraries.isEmpty()) {
        MsgBox(QStringLiteral("Error 9 The library list is empty") + tail);
        return false;
    }
    SetMax(libProgress, libraries.size());
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        const QString& libName = libraries[i].LibName;
        Show(status, QStringLiteral("Collecting Gate Decal catalog from library '%1'.").arg(libName));
        SetValue(libProgress, i);
        const auto library = LookUpLibrary(logic, libName);
        // A library absent from the list ends the whole collection. Names appended from earlier
        // libraries stay in the map, so after a false result the map may be partly filled.
        if (!library) {
            MsgBox(QStringLiteral("Error 9 Library '%1' is not in PADS Logic's library list").arg(libName) + tail);
            return false;
        }
        // A library without CAE decals is passed without an export.
        const auto items = library->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QString());
        // A listing that fails is passed over like an empty library here. The interrupt question
        // in CollectGateCatalogFromLibViaAsc is therefore reached only when the second listing,
        // made there, fails.
        if (!items || items->Count() == 0)
            continue;
        // True from the step per library is the user's wish to interrupt, which becomes false for
        // the caller of this loop.
        if (CollectGateCatalogFromLibViaAsc(logic, libName, exportFile, map, messages, itemProgress))
            return false;
    }
    // The list is not cleared on entry, so lines the caller had already put into `messages` appear
    // in this box too.
    if (!messages.isEmpty())
        MsgBox(messages.join(QStringLiteral("\r\n")));
    Show(status, QStringLiteral("Collecting Gate Decal catalog completed"));
    return true;
}

bool CollectPCBDecalnamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                                  DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status,
                                  IProgress* libProgress, IProgress* itemProgress)
{
    if (libraries.isEmpty()) {
        MsgBox(QStringLiteral("Error 9 The library list is empty in function 'CollectPCBDecalnamesFromLibs'"));
        return false;
    }
    SetMax(libProgress, libraries.size());
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        SetValue(libProgress, i);
        Show(status, QStringLiteral("Collecting PCB Decal catalog from library '%1'.").arg(libraries[i].LibName));
        // No lookup is needed in this loop, because the step per library makes its own and lets
        // the user pass over a missing library by answering No.
        if (CollectDecalCatalogFromLibViaAsc(logic, libraries[i].LibName, exportFile, map, messages, itemProgress))
            return false;
    }
    SetValue(libProgress, 0);
    Show(status, QStringLiteral("Collecting PCB Decal catalog completed"));
    if (!messages.isEmpty())
        MsgBox(messages.join(QStringLiteral("\r\n")));
    return true;
}

bool CollectParttypenames(const QList<LibFileRec>& libraries, DxNameMap& map)
{
    for (const LibFileRec& library : libraries) {
        // A new query for each library, its name passed as a bound value, so an apostrophe in the
        // name does not break the statement. A library without part types adds nothing.
        QSqlQuery rows(adoConn());
        DbError err;
        if (!RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, QX_LogicFamily FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :lib ORDER BY QX_ID"),
                      {{QStringLiteral(":lib"), library.LibName}}, &err)) {
            // Part types of the libraries read before the failure remain in the map.
            MsgBox(QStringLiteral("Error %1 %2 in function 'CollectParttypenames'.").arg(err.number).arg(err.description));
            return false;
        }
        while (rows.next())
            map.Append(RenameRec{rows.value(0).toString(), QString(), library.LibName, rows.value(1).toString(), 0});
    }
    return true;
}

namespace {

bool HoldsGate(const QList<GateUseRec>& uses, const QSet<QString>* names, const QString& gateName)
{
    // When the set is given, the list is not looked at. The two must hold the same names, so
    // whoever appends to `uses` has to insert into `names` as well. Both tests are case-sensitive.
    if (names)
        return names->contains(gateName);
    return std::any_of(uses.cbegin(), uses.cend(), [&gateName](const GateUseRec& u) { return u.GateName == gateName; });
}

} // namespace

bool AddNewGateToArrayN(const QString& gateName, const QString& libName, QList<GateUseRec>& uses, QSet<QString>* names)
{
    if (HoldsGate(uses, names, gateName))
        return false;
    // The part type's name is left empty here. The connector branch of AddJustGateNames fills it
    // in through uses.last(), which relies on the new record being appended at the end.
    uses << GateUseRec{QString(), libName, gateName, false};
    if (names)
        names->insert(gateName);
    return true;
}

namespace {

// CollectJustGateNamesByQX_ID with the part type's gate lines read.
void AddJustGateNames(const QString& ptypeName, const QStringList& lines, const QString& libName, QList<GateUseRec>& uses,
                      const DxCatalog& catalog, QSet<QString>* names)
{
    if (lines.isEmpty() || lines.first().isEmpty())
        return;
    if (lines.first().startsWith(QLatin1String("CONN "))) {
        // Connector decals count only when the catalog holds them (the check before the migration
        // hands an empty one, so connectors add nothing there).
        const qsizetype n = lines.first().section(u' ', 1, 1, QString::SectionSkipEmpty).toLongLong();
        // The header's second word is the number of decal lines, and a word that is no number
        // gives 0, so nothing is read. The list size is a second bound: "CONN 3" followed by only
        // two lines stops after j = 2.
        for (qsizetype j = 1; j <= n && j < lines.size(); ++j) {
            if (lines.at(j).isEmpty())
                continue;
            const QString word = lines.at(j).section(u' ', 0, 0, QString::SectionSkipEmpty);
            if (const CatalogEntry* entry = catalog.Find(word)) {
                if (AddNewGateToArrayN(word, entry->LibName, uses, names)) {
                    uses.last().PtypeName = ptypeName;
                    // The catalog's library is preferred; when its entry names none, the part
                    // type's own library stands in, so the record still has a place to point to.
                    if (uses.last().LibName.isEmpty())
                        uses.last().LibName = libName;
                }
            }
        }
        return;
    }
    // Text that begins with neither of the two headers adds no gates and is not treated as an
    // error.
    if (!lines.first().startsWith(QLatin1String("GATE ")))
        return;
    WalkGateDecalLines(lines, [&](qsizetype i) {
        // The decal line right after its gate header is the gate's decal; later ones are alternates.
        const bool alternate = !lines.at(i - 1).startsWith(QLatin1String("GATE "));
        // The whole line is the gate's name here, unlike the connector form, which takes the first
        // word.
        const QString& name = lines.at(i);
        // The first meeting decides the record. A decal first met as an alternate keeps its mark
        // even if a later part type has it as the main decal.
        if (HoldsGate(uses, names, name))
            return;
        uses << GateUseRec{ptypeName, libName, name, alternate};
        if (names)
            names->insert(name);
    });
}

// A part type of the gate check: its name, key and library.
struct CheckedPartType {
    QString name;
    qint64 id = 0;
    QString library;
};

// The gate decals of the part types, a chunk of part types per read of their gate lines; each read
// that fails asks whether to go on. False when a read failed.
bool AddJustGateNamesOf(const QList<CheckedPartType>& ptypes, QList<GateUseRec>& uses, const DxCatalog& catalog,
                        QSet<QString>* names, IProgress* progress = nullptr)
{
    // The keys are listed in the order of the part types, because the walk hands back an index
    // that is used directly on `ptypes`. Filtering or sorting one list alone would credit gates to
    // the wrong part type.
    QList<qint64> ids;
    ids.reserve(ptypes.size());
    for (const CheckedPartType& p : ptypes)
        ids << p.id;
    bool read = true;
    WalkGateLinesOf(
        ids,
        [&](qsizetype i, const QStringList& lines) {
            if (progress)
                progress->SetValue(int(i));
            AddJustGateNames(ptypes.at(i).name, lines, ptypes.at(i).library, uses, catalog, names);
        },
        [&](const DbError& err) {
            // Remembered even if the user chooses to go on, so a true result means that no read
            // failed.
            read = false;
            AskToGoOnAfterGateRead(QStringLiteral("Error %1 %2 in function 'CollectJustGateNamesByQX_ID'.\r\nClick 'Ok' to continue or "
                                                  "'Cancel' to End")
                                       .arg(err.number)
                                       .arg(err.description));
        });
    return read;
}

} // namespace

bool CollectJustGateNamesByQX_ID(const QString& ptypeName, qint64 id, const QString& libName, QList<GateUseRec>& uses,
                                 const DxCatalog& catalog, QSet<QString>* names)
{
    // A list of one part type takes the same path as the full check, so both apply the same rules
    // to the gate lines.
    return AddJustGateNamesOf({CheckedPartType{ptypeName, id, libName}}, uses, catalog, names);
}

bool ListMissingGateDecals(const DxNameMap& gateMap, QStringList& report, qint64& count, IProgress* progress)
{
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, QX_ID, \"QX_LIBRARY NAME\" FROM Parttypes ORDER BY QX_ID")))
        return false;
    QList<CheckedPartType> ptypes;
    while (rows.next())
        ptypes << CheckedPartType{rows.value(0).toString(), rows.value(1).toLongLong(), rows.value(2).toString()};
    // All rows are copied by now, so the result set is released and not held open during the gate
    // reads that follow.
    rows.finish();
    // One list and one set span all part types, so a missing gate gives a single report line,
    // under the first part type found using it, however many others share it.
    QList<GateUseRec> uses;
    QSet<QString> names;
    AddJustGateNamesOf(ptypes, uses, DxCatalog(), &names, progress);
    // Names compare exactly, letter case included.
    QSet<QString> known;
    for (const RenameRec& e : gateMap.Entries())
        known.insert(e.OldName);
    bool missing = false;
    for (const GateUseRec& u : uses) {
        if (known.contains(u.GateName))
            continue;
        // The heading goes in just before the first missing name, so a complete library set leaves
        // the report untouched. It is not counted.
        if (!missing)
            report << QStringLiteral("Library\tParttype\tGATE  A=alternate gate");
        missing = true;
        report << u.LibName + u'\t' + u.PtypeName + u'\t' + u.GateName + (u.IsAlternate ? QStringLiteral("   A") : QString());
        ++count;
    }
    if (progress)
        progress->SetValue(0);
    return !missing;
}

bool ListMissingPCBDecals(const DxNameMap& decalMap, QStringList& report, qint64& count)
{
    QSet<QString> known;
    for (const RenameRec& e : decalMap.Entries())
        known.insert(e.OldName);
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, QX_DECAL, \"QX_LIBRARY NAME\" FROM Parttypes ORDER BY QX_ID")))
        return true;
    bool missing = false;
    while (rows.next()) {
        const QString decals = rows.value(1).toString();
        if (decals.isEmpty())
            continue;
        // The first name is the main decal and the rest are alternates. With "SO8:SO8N" and only
        // SO8 known, one line is added, ending in "SO8N Alt", and the count rises by 1. Unlike the
        // gate report, a decal missing from several part types is listed under each of them.
        const QStringList names = decals.split(u':');
        for (int k = 0; k < names.size(); ++k) {
            if (known.contains(names[k]))
                continue;
            // The empty line sets this heading apart from whatever the report already holds, such
            // as the gate section.
            if (!missing)
                report << QString() << QStringLiteral("Library:\tParttype\tMissing PCB Decal");
            missing = true;
            report << rows.value(2).toString() + u'\t' + rows.value(0).toString() + u'\t' + names[k] + (k > 0 ? QStringLiteral(" Alt") : QString());
            ++count;
        }
    }
    return !missing;
}

} // namespace korvane
