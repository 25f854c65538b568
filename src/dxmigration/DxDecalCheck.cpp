/*
 * Checks the decal names held in the databook's Dx tables against the decals of one PADS Logic
 * library, and offers the misses as a report. CheckMissingPCBDecals drives it: it fills a name
 * catalog from the library, takes the table names from the back end's preferences, then has each
 * table's rows looked up in that catalog. The catalog must be filled before the rows are read,
 * since a name counts as missing when the catalog lacks it. Misses gather as text lines in the
 * caller's list, and ShowDecalReport takes such a list in a separate call.
 */
#include "dxmigration/DxDecalCheck.h"

#include "common/ExcelSheets.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/SchemaPrimitives.h"
#include "dxmigration/DxLogicLibraries.h"
#include "dxmigration/DxTableDefs.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void Show(const std::function<void(const QString&)>& status, const QString& text)
{
    // Calling an empty std::function throws, so callers without a status display may pass none.
    if (status)
        status(text);
}

// The Dx tables of the map, and a "Missing table: <t>." line for each one the databook lacks.
bool CollectDxTables(const QString& path, QStringList& tables, QStringList& messages)
{
    // The table names come from the back end, while their existence is tested in the databook at
    // `path`.
    QSqlQuery rows(adoConn());
    DbError err;
    if (!RunQuery(rows, QStringLiteral("SELECT DISTINCT Value FROM QX_Preferences WHERE Setting = 'dxdb' AND length(Value) > 0"), {}, &err)) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'CollectDxTables'").arg(err.number).arg(err.description));
        return false;
    }
    while (rows.next())
        tables << rows.value(0).toString();
    // A missing databook is reported when the check connects to it.
    if (!FileExists(path))
        return !tables.isEmpty();
    for (const QString& table : tables) {
        DbError openError;
        // A false result has two meanings: with an error set the whole collection stops, without
        // one the table is just absent. An absent table stays in `tables`, so the caller has to
        // skip it later.
        if (!TableExistsInDBFile(path, table, &openError)) {
            if (openError.IsSet()) {
                MsgBox(QStringLiteral("Error %1 %2 in function 'CollectDxTables'").arg(openError.number).arg(openError.description));
                return false;
            }
            messages << QStringLiteral("Missing table: %1.").arg(table);
        }
    }
    // With no Dx table in the preferences the result is false without a box, and the check ends
    // quietly.
    return !tables.isEmpty();
}

// The cells of one table; false when a name was missing or the check was interrupted.
bool IsDecalsFound(const QSqlDatabase& db, const QString& table, bool netlistFlow, const DxCatalog& catalog, QStringList& missing,
                   bool& interrupt)
{
    const QString keyColumn = QStringLiteral("Part Number");
    const QString cellColumn = netlistFlow ? QStringLiteral("PKG_TYPE") : QStringLiteral("Cell Name");
    const QString flow = netlistFlow ? QStringLiteral("Netlist flow") : QStringLiteral("Integrated flow");
    for (const QString& column : {keyColumn, cellColumn}) {
        if (interrupt)
            return false;
        if (FieldExistsOnConn(db, table, column))
            continue;
        if (MsgBox(QStringLiteral("%1 selected but field '%2' is missing from the target table '%3'.").arg(flow, column, table) + kCrLf
                       + QStringLiteral("Click Cancel to interrupt."),
                   MsgButtons::OKCancel)
            == MsgAnswer::Cancel) {
            // The flag outlives this call: the caller's loop sees it and leaves the remaining
            // tables unread.
            interrupt = true;
            return false;
        }
    }
    QSqlQuery rows(db);
    DbError err;
    if (!RunQuery(rows, QStringLiteral("SELECT %1, %2 FROM %3").arg(QuoteIdent(keyColumn), QuoteIdent(cellColumn), QuoteIdent(table)), {}, &err)) {
        if (MsgBox(QStringLiteral("Error %1 %2 in function 'IsDecalsFound'.").arg(err.number).arg(err.description) + kCrLf
                       + QStringLiteral("Click Ok to continue or Cancel to abort."),
                   MsgButtons::OKCancel)
            == MsgAnswer::Cancel)
            interrupt = true;
        return false;
    }
    bool all = true;
    while (rows.next()) {
        const QString part = rows.value(0).toString();
        const QString cell = rows.value(1).toString();
        // A part without a cell name, NULL included, is not a miss.
        if (cell.isEmpty())
            continue;
        // One cell can hold several names. For part P1 with "SO8:SO8N", where only SO8 is in the
        // catalog, the single line "P1: SO8N" is added.
        for (const QString& name : cell.split(u':')) {
            if (!IsInCatalog(name, catalog)) {
                missing << part + QStringLiteral(": ") + name;
                all = false;
            }
        }
    }
    return all;
}

} // namespace

void DxCatalog::Add(const CatalogEntry& entry)
{
    // The first entry of a name wins; later duplicates are dropped.
    if (names.contains(entry.ItemName))
        return;
    // The index is taken before the append, so it is the new entry's position: the third distinct
    // name gets 2. Swapping the two steps would shift every lookup by one.
    names.insert(entry.ItemName, entries.size());
    entries << entry;
}

// Null when the name is unknown. The pointer refers into `entries`, so don't hold it across a
// later Add.
const CatalogEntry* DxCatalog::Find(const QString& name) const
{
    const auto at = names.constFind(name);
    return at == names.cend() ? nullptr : &entries.at(*at);
}

bool IsInCatalog(const QString& name, const DxCatalog& catalog) { return catalog.names.contains(name); }

// Adds to what the catalog already holds, so several libraries can be collected in turn. False
// means the library gave no item list, and the catalog is then unchanged.
bool CollectItemCatalogFromLib(IPadsLibrary& library, PadsLibraryItemKind kind, const QString& kindName, DxCatalog& catalog,
                               IProgress* progress)
{
    const auto items = library.GetLibraryItems(kind, QString());
    if (!items)
        return false;
    if (progress && items->Count() > 0)
        progress->SetMax(items->Count());
    int i = 0;
    for (const auto& item : *items) {
        if (progress)
            progress->SetValue(i++);
        // Null items are skipped but still advance the progress.
        if (item)
            catalog.Add(CatalogEntry{item->Name(), library.Name(), kindName});
    }
    if (progress)
        progress->SetValue(0);
    return true;
}

QString WriteReportToExcel(const QStringList& lines, IProgress* progress)
{
    // Stored by column, then by row, the transpose of the incoming lines.
    QList<QStringList> columns;
    if (progress)
        progress->SetMax(static_cast<int>(lines.size()));
    for (int a = 0; a < lines.size(); ++a) {
        if (progress)
            progress->SetValue(a);
        // Splitting an empty string would give one empty part, so an empty line is made to give
        // none.
        const QStringList parts = lines[a].isEmpty() ? QStringList() : lines[a].split(u'\t');
        for (int i = 0; i < parts.size(); ++i) {
            while (columns.size() <= i)
                columns << QStringList();
            // Blanks fill the rows where this column had no part, keeping each cell on its own
            // line's row. For "A\tB", "C", "D\tE" the second column holds B, then gets one blank
            // at row 1 before E lands at row 2.
            while (columns[i].size() < a)
                columns[i] << QString();
            columns[i] << parts[i];
        }
    }
    if (progress)
        progress->SetValue(0);
    return ArrayToExcelSheet(columns, lines.size() - 1);
}

void ShowDecalReport(const QStringList& lines, qint64 n, const std::function<void(const QString&)>& status, IProgress* progress)
{
    // Ten lines are all shown under the plain heading; eleven switch to "first 10 are". The
    // printed count is `n`, passed separately, not the size of the list.
    const bool longReport = lines.size() > 10;
    const QString text = QString::number(n) + (longReport ? QStringLiteral(" missing decals, first 10 are:") : QStringLiteral(" missing decals:"))
                         + kCrLf + lines.mid(0, 10).join(kCrLf) + kCrLf + QStringLiteral("Click 'Yes' to see the full report.");
    if (MsgBox(text, MsgButtons::YesNo, QStringLiteral("Report:")) != MsgAnswer::Yes)
        return;
    Show(status, QStringLiteral("Writing the report to Excel..."));
    const QString written = WriteReportToExcel(lines, progress);
    if (longReport)
        Show(status, QStringLiteral("Writing the report to Excel completed"));
    // An empty result from the writer gives no confirmation box.
    if (!written.isEmpty())
        MsgBox(QStringLiteral("Report written to Excel."));
}

// Misses are appended to `missing`, which is not cleared here; the early returns leave it as it
// came in.
void CheckMissingPCBDecals(ILogicApplication& logic, const DxMigrationState& state, bool netlistFlow, QStringList& missing,
                           const std::function<void(const QString&)>& status, IProgress* progress)
{
    // The decal library is the setting, not a fixed name.
    const QString library = state.sPcbDecalLib.isEmpty() ? QStringLiteral("Decals") : state.sPcbDecalLib;
    Show(status, QStringLiteral("Collecting PCB Decal catalog from library '%1'.").arg(library));
    DxCatalog catalog;
    std::shared_ptr<IPadsLibrary> decals;
    if (!GetLogicLibrary(logic, library, decals)) {
        MsgBox(QStringLiteral("Error 91 The library '%1' is not in the running Logic in function 'CheckMissingPCBDecals'").arg(library));
        return;
    }
    CollectItemCatalogFromLib(*decals, PadsLibraryItemKind::PcbDecals, QStringLiteral("Decals"), catalog, progress);

    const QString path = GetPrefValue(QStringLiteral("DxDBFilename"));
    QStringList tables;
    QStringList messages;
    if (!CollectDxTables(path, tables, messages))
        return;
    // Stays silent when the databook file itself is absent, because no table was tested then; the
    // next check reports that case.
    if (!messages.isEmpty()
        && MsgBox(QStringLiteral("Tables missing: ") + kCrLf + messages.join(kCrLf) + kCrLf
                      + QStringLiteral("Click 'Ok' to continue or 'Cancel' to interrupt"),
                  MsgButtons::OKCancel, QStringLiteral("Dx Migration"))
               == MsgAnswer::Cancel)
        return;
    if (!FileExists(path)) {
        MsgBox(QStringLiteral("Dx database '%1' not found. Please check and retry").arg(path));
        MsgBox(QStringLiteral("Failed to connect to target DxDatabase."));
        return;
    }
    QSqlDatabase db = OpenBackendFile(path);
    if (!db.isOpen()) {
        MsgBox(QStringLiteral("Failed to connect to target DxDatabase."));
        CloseDBConn(db);
        return;
    }
    bool interrupt = false;
    // After an interrupt the lines already gathered stay in `missing`.
    for (const QString& table : tables) {
        if (interrupt)
            break;
        // Tables reported as missing are still in the list when the user chose Ok, so they are
        // passed over here, as is a name that belongs to another kind of object.
        if (SchemaObjectType(db, table) == QLatin1String("table"))
            IsDecalsFound(db, table, netlistFlow, catalog, missing, interrupt);
    }
    CloseDBConn(db);
}

} // namespace korvane
