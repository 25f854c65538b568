#include "dxmigration/DxAvailability.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "dxmigration/DxLogicLibraries.h"
#include "library/formats/PtypeGateWalk.h"

#include <QSqlQuery>

namespace korvane {

namespace {

// One library's items of one kind: exported, then their names taken.
void CollectFromLibrary(ILogicApplication& logic, const QString& libName, PadsLibraryItemKind kind, const QString& exportFile,
                        DxNameMap& map, QStringList& messages, const QString& what)
{
    std::shared_ptr<IPadsLibrary> library;
    if (!GetLogicLibrary(logic, libName, library)) {
        messages << QStringLiteral("%1 collect from '%2' failed. Could not open library. Please check 'Allow Search' in Logic Library "
                                   "manager and retry.")
                        .arg(what, libName);
        return;
    }
    const auto items = library->GetLibraryItems(kind, QStringLiteral("*"));
    DeleteFileIfExists(exportFile);
    if (!items || items->Count() == 0)
        return;
    // A failed export is the library adding nothing, never a read of an older file.
    if (!logic.ExportLibraryItems(exportFile, *items).ok)
        return;
    for (const auto& item : *items)
        if (item)
            map.Append(RenameRec{item->Name(), QString(), library->Name(), QString(), 0});
}

void Show(const std::function<void(const QString&)>& status, const QString& text)
{
    if (status)
        status(text);
}

bool CollectKind(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile, DxNameMap& map,
                 QStringList& messages, const std::function<void(const QString&)>& status, PadsLibraryItemKind kind,
                 const QString& what, const QString& label, const QString& function)
{
    if (libraries.isEmpty()) {
        MsgBox(QStringLiteral("Error 9 The library list is empty in function '%1'").arg(function));
        return false;
    }
    for (const LibFileRec& library : libraries) {
        Show(status, QStringLiteral("Collecting %1 catalog from library '%2'.").arg(label, library.LibName));
        CollectFromLibrary(logic, library.LibName, kind, exportFile, map, messages, what);
    }
    if (!messages.isEmpty())
        MsgBox(messages.join(QStringLiteral("\r\n")));
    Show(status, QStringLiteral("Collecting %1 catalog completed").arg(label));
    return true;
}

} // namespace

bool RemoveTargetLibs(QList<LibFileRec>& libraries, const QStringList& targets)
{
    QList<LibFileRec> kept;
    for (const LibFileRec& library : libraries) {
        if (targets.contains(library.LibName))
            continue;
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
                              DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status)
{
    return CollectKind(logic, libraries, exportFile, map, messages, status, PadsLibraryItemKind::CaeDecals, QStringLiteral("Gate"),
                       QStringLiteral("Gate Decal"), QStringLiteral("CollectGatenamesFromLibs"));
}

bool CollectPCBDecalnamesFromLibs(ILogicApplication& logic, const QList<LibFileRec>& libraries, const QString& exportFile,
                                  DxNameMap& map, QStringList& messages, const std::function<void(const QString&)>& status)
{
    return CollectKind(logic, libraries, exportFile, map, messages, status, PadsLibraryItemKind::PcbDecals, QStringLiteral("Decal"),
                       QStringLiteral("PCB Decal"), QStringLiteral("CollectPCBDecalnamesFromLibs"));
}

bool CollectParttypenames(const QList<LibFileRec>& libraries, DxNameMap& map)
{
    for (const LibFileRec& library : libraries) {
        QSqlQuery rows(adoConn());
        DbError err;
        if (!RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, QX_LogicFamily FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :lib ORDER BY QX_ID"),
                      {{QStringLiteral(":lib"), library.LibName}}, &err)) {
            MsgBox(QStringLiteral("Error %1 %2 in function 'CollectParttypenames'.").arg(err.number).arg(err.description));
            return false;
        }
        while (rows.next())
            map.Append(RenameRec{rows.value(0).toString(), QString(), library.LibName, rows.value(1).toString(), 0});
    }
    return true;
}

bool CollectJustGateNamesByQX_ID(const QString& ptypeName, qint64 id, const QString& libName, QList<GateUseRec>& uses)
{
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT GateLine FROM QX_Parttypes_Gates WHERE ID_Parttype = :id ORDER BY ID"),
                  {{QStringLiteral(":id"), id}}))
        return true;
    QStringList lines;
    while (rows.next())
        lines << rows.value(0).toString();
    const bool connector = IsConnectorGateForm(lines);
    WalkGateDecalLines(lines, [&](qsizetype i) {
        // The decal line right after its gate header is the gate's decal; later ones are alternates.
        const QString& previous = lines.at(i - 1);
        const bool alternate = !previous.startsWith(QLatin1String("GATE ")) && !previous.startsWith(QLatin1String("CONN "));
        const QString name = GateDecalName(lines.at(i), connector);
        for (const GateUseRec& u : uses)
            if (!u.GateName.isEmpty() && u.GateName == name)
                return;
        uses << GateUseRec{ptypeName, libName, name, alternate};
    });
    return true;
}

bool ListMissingGateDecals(const DxNameMap& gateMap, QStringList& report, qint64& count, IProgress* progress)
{
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, QX_ID, \"QX_LIBRARY NAME\" FROM Parttypes ORDER BY QX_ID")))
        return false;
    QList<GateUseRec> uses;
    int n = 0;
    while (rows.next()) {
        if (progress)
            progress->SetValue(n++);
        CollectJustGateNamesByQX_ID(rows.value(0).toString(), rows.value(1).toLongLong(), rows.value(2).toString(), uses);
    }
    // Names compare exactly, letter case included.
    QSet<QString> known;
    for (const RenameRec& e : gateMap.Entries())
        known.insert(e.OldName);
    bool missing = false;
    for (const GateUseRec& u : uses) {
        if (known.contains(u.GateName))
            continue;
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
        const QStringList names = decals.split(u':');
        for (int k = 0; k < names.size(); ++k) {
            if (known.contains(names[k]))
                continue;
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
