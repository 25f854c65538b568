#include "dxmigration/DxLibraryCopy.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "dxmigration/DxLogicLibraries.h"
#include "dxmigration/DxNameFix.h"

#include <QSet>

namespace korvane {

namespace {

const QString crlf = QStringLiteral("\r\n");

void Show(const DxStatus& status, const QString& text)
{
    if (status)
        status(text);
}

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
    QString libType;         // for AddDecalToArray
    QString exportFile;      // the export of one library
    QString transferFile;    // what is imported
    QString caller;          // for FindNamesFrArray
    int emptyLinesAfter;     // after each block of the transfer file
};

// One library's items exported and read back; false when the export failed or cannot be read.
bool ExportLibraryBlocks(ILogicApplication& logic, const IPadsLibraryItems& items, const QString& exportFile,
                         const QString& caller, QList<ItemBlockRec>& blocks)
{
    blocks.clear();
    if (!DeleteFileIfExists(exportFile))
        return false;
    if (!logic.ExportLibraryItems(exportFile, items).ok)
        return false;
    bool ok = false;
    blocks = FindNamesFrArray(exportFile, caller, &ok);
    return ok;
}

} // namespace

bool GetLibItemsOfType(IPadsLibrary& library, PadsLibraryItemKind kind, std::shared_ptr<IPadsLibraryItems>& items,
                       const QString& filter)
{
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
    if (!map) {
        MsgBox(QStringLiteral("Unknown library type '%1'.").arg(libType));
        return false;
    }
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
// could not be opened or exported; `drop` is told each duplicate (names as exported, exact).
bool CopyPerLibrary(DxCopyRun& run, const CopyKind& kind, QStringList& access, qint64& copied,
                    const std::function<void(const QString& name, const QString& lib)>& drop,
                    const std::function<QString(const QString& lib)>& accessLine, const std::function<bool(const QString& lib)>& unreadable)
{
    const QString& decalLib = run.state.sPcbDecalLib;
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
        if (!GetLibItemsOfType(*library, kind.kind, items, QStringLiteral("*")))
            continue;
        SetMax(run.prg2, items->Count() + 1);
        QList<ItemBlockRec> blocks;
        // Each library starts with an empty input: a failed export skips it.
        if (!ExportLibraryBlocks(run.logic, *items, kind.exportFile, kind.caller, blocks)) {
            if (!unreadable(libName))
                return false;
            continue;
        }
        QStringList output{kind.header, QString()};
        const qint64 before = copiedNames.size();
        for (qsizetype k = 0; k < blocks.size(); ++k) {
            SetValue(run.prg2, k + 1);
            const ItemBlockRec& block = blocks[k];
            if (copiedNames.contains(block.Name)) {
                drop(block.Name, libName);
                continue;
            }
            if (!AddDecalToArray(block, output, run.state, kind.libType))
                continue;
            for (int e = 1; e < kind.emptyLinesAfter; ++e)
                output << QString();
            copiedNames.insert(block.Name);
            ++copied;
        }
        Show(run.status, QStringLiteral("Loading %1 PCB Decals from '%2' to '%3'.").arg(blocks.size()).arg(libName, decalLib));
        if (copiedNames.size() > before && !ImportDecalLibToLogic(run.logic, kind.transferFile, output, decalLib))
            return false;
        Show(run.status, QString());
    }
    return true;
}

} // namespace

bool CollectAndCopyLogicDecalsViaAscii(DxCopyRun& run)
{
    if (run.libraries.isEmpty())
        return false;
    const QString transfer = run.mapFolder + QStringLiteral("$$$dxgate.c");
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
            if (dropped.isEmpty())
                dropped << QStringLiteral("Dropped Logic decals by function 'CollectAndCopyLogicDecalsViaAscii'");
            dropped << QStringLiteral("%1, Library: %2 by function 'CollectAndCopyLogicDecalsViaAscii'").arg(name, lib);
        },
        accessLine,
        [&](const QString& lib) {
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

bool ExportAndAddToArrayAllPCBDecalsByLibrary(DxCopyRun& run, qint64& decalCount)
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
        });
    if (!done)
        return false;
    if (!access.isEmpty())
        MsgBox(access.join(crlf));
    if (!dropped.isEmpty()) {
        QString path = kind.transferFile;
        path.replace(QStringLiteral("dx.d"), QStringLiteral("duplicatespcbdecal.txt"));
        if (WriteLinesToFile(dropped, path))
            run.reportFiles << path;
        else
            MsgBox(QStringLiteral("Failed to use file '%1'.").arg(path));
    }
    return true;
}

bool CollectAndCopyPCBDecals(DxCopyRun& run)
{
    SetMax(run.prg, run.state.DecalMapCount());
    SetValue(run.prg, 0);
    qint64 count = 0;
    if (ExportAndAddToArrayAllPCBDecalsByLibrary(run, count)) {
        run.state.CopyStats.DecalCount = count;
        return true;
    }
    return MsgBox(QStringLiteral("Export and add to array failed. Click 'Ok' to continue or 'Cancel' to End."), MsgButtons::OKCancel) !=
           MsgAnswer::Cancel;
}

bool CollectAndCopyLines(DxCopyRun& run, QStringList& lines, qint64& lineItems)
{
    SetValue(run.prg, 0);
    SetMax(run.prg, run.libraries.size());
    const QString exportFile = run.mapFolder + QStringLiteral("$$$dxlines.l");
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
            if (MsgBox(QStringLiteral("Failed to load data from %1.").arg(libName), MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return false;
            continue;
        }
        for (const ItemBlockRec& block : blocks)
            lines << block.Lines;
        lineItems += n;
    }
    SetValue(run.prg, 0);
    SetValue(run.prg2, 0);
    lines << QStringLiteral("*END*");
    if (!access.isEmpty())
        MsgBox(access.join(crlf) + crlf, MsgButtons::OK, QStringLiteral("Collecting Lines..."));
    return true;
}

} // namespace korvane
