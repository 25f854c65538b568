#pragma once
// The decal checks of the migration: the catalog of an item kind of a PADS Logic library, the
// report box shared by the availability check and the after-migration check (with its workbook),
// and the after-migration check, which reads every decal cell of the databook's Dx tables and
// lists the decals that the decal library lacks.

#include "dxmigration/DxMigrationState.h"
#include "pads/PadsApplications.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// One item of a library catalog.
struct CatalogEntry {
    QString ItemName;
    QString LibName;
    QString Kind;
};

// A growing catalog with the position of each name in it for the look-ups.
struct DxCatalog {
    QList<CatalogEntry> entries;
    QHash<QString, qsizetype> names;
    // Adds the item unless its name is there already.
    void Add(const CatalogEntry& entry);
    // The entry of that name (exact comparison), or null.
    const CatalogEntry* Find(const QString& name) const;
};

// True when the catalog holds the name (exact comparison).
bool IsInCatalog(const QString& name, const DxCatalog& catalog);
// The names of the library's items of one kind (an empty filter lists them all), each once.
bool CollectItemCatalogFromLib(IPadsLibrary& library, PadsLibraryItemKind kind, const QString& kindName, DxCatalog& catalog,
                               IProgress* progress = nullptr);

// The report box: up to ten lines whole, more as the first ten, titled "Report:", Yes and No; Yes
// writes the whole list to a workbook. `status` shows the step texts.
void ShowDecalReport(const QStringList& lines, qint64 n, const std::function<void(const QString&)>& status = {},
                     IProgress* progress = nullptr);
// The lines into a new workbook, each split at tabs into the columns of its row (empty lines as
// empty rows), saved and opened; the saved file, empty when none was written.
QString WriteReportToExcel(const QStringList& lines, IProgress* progress = nullptr);

// The after-migration check on the databook named by DxDBFilename: the missing cells as
// "<part number>: <decal>". `netlistFlow` reads Part Number and PKG_TYPE instead of Cell Name.
void CheckMissingPCBDecals(ILogicApplication& logic, const DxMigrationState& state, bool netlistFlow, QStringList& missing,
                           const std::function<void(const QString&)>& status = {}, IProgress* progress = nullptr);

} // namespace korvane
