/*
 * Drives a form that looks for item names occurring more than once across the libraries of a
 * running PADS Logic session and writes the findings to a report. A check collects pairs of
 * library and item name for each ticked kind, passes them to FindDupItems, and joins the findings
 * in results. That list links the check to the report: writing is enabled only when it has
 * entries, and changing a tick box empties it. Methods set the display fields first and then emit
 * changed() so that the view can follow.
 */
#include "library/manage/frmDupCheck.h"

#include "common/Clock.h"
#include "common/ExcelApplication.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"

#include <algorithm>

namespace korvane {

namespace {

// The position in the table is the index of the tick box, and the same index selects the captions
// and the found list. Reordering one of them means reordering all.
struct KindInfo {
    PadsLibraryItemKind code;
    const char* word;
};

// In the order of the boxes: part types, gates, decals, lines.
const KindInfo kKindInfo[frmDupCheck::kKinds] = {
    {PadsLibraryItemKind::PartTypes, "Parttype"},
    {PadsLibraryItemKind::CaeDecals, "Gate"},
    {PadsLibraryItemKind::PcbDecals, "Decal"},
    {PadsLibraryItemKind::Lines, "Lines"},
};

// The results list part types, then decals, then gates, then lines.
const int kResultOrder[frmDupCheck::kKinds] = {0, 2, 1, 3};

} // namespace

const char* const frmDupCheck::kCaptions[kKinds] = {"Parttypes", "Gates", "Decals", "Lines"};
const char* const frmDupCheck::kRunningCaptions[kKinds] = {"Parttypes In process...", "Gates in process...",
                                                           "Decals in process..", "Lines in process..."};

frmDupCheck::frmDupCheck() : Form(QStringLiteral("frmDupCheck"))
{
    for (int i = 0; i < kKinds; ++i)
        chkItmsCaption[i] = QLatin1String(kCaptions[i]);
    lstVHeaders = {QStringLiteral("Item"), QStringLiteral("Value")};
}

void frmDupCheck::Form_Load()
{
    // Text is the preselected report format, and writing stays disabled until a check has found
    // something.
    optTxt = true;
    cmdWriteEnabled = false;
    ShowLibraryNames();
    emit changed();
}

// The list is cleared before Logic is asked for, so without a session it ends up empty. Emitting
// changed() is left to the caller.
void frmDupCheck::ShowLibraryNames()
{
    lstV.clear();
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicAppObject(logic))
        return;
    const auto libraries = logic->Libraries();
    if (!libraries)
        return;
    for (const auto& lib : *libraries)
        if (lib)
            lstV << QStringList{lib->Name()};
}

void frmDupCheck::chkItms_Click(int index)
{
    Q_UNUSED(index);
    // Results belong to the selection they were made with, so a changed box discards them and a
    // new check is needed before a report can be written.
    results.clear();
    cmdWriteEnabled = false;
    emit changed();
}

void frmDupCheck::cmdCheck_Click()
{
    // Tested before anything is cleared, so a click without a selection leaves the shown list and
    // earlier results as they were.
    if (std::none_of(std::begin(chkItms), std::end(chkItms), [](bool on) { return on; })) {
        MsgBox(QStringLiteral("No data type selected. Please select one and retry."), MsgButtons::OK,
               QStringLiteral("No selection?"));
        return;
    }
    lstV.clear();
    cmdWriteEnabled = false;
    prgbarVisible = true;
    Label1 = QStringLiteral("Loading item names...");
    Label1Visible = true;
    emit changed();
    std::shared_ptr<ILogicApplication> logic;
    // The running test comes first and short-circuits: no application object is requested when
    // Logic is not running.
    if (!IsLogicRunning() || !GetLogicAppObject(logic)) {
        results.clear();
        MsgBox(QStringLiteral("No application detected. Please launch Logic or Layout and retry."), MsgButtons::OK,
               QStringLiteral("No PADS session?"));
        return;
    }
    lstVHeaders = {QStringLiteral("Item"), QStringLiteral("Value")};
    ShowLibraryNames();
    emit changed();
    // One list per kind, kept apart because the boxes are processed in one order and the results
    // are listed in another.
    QList<DupItemRec> found[kKinds];
    const auto libraries = logic->Libraries();
    for (int i = 0; i < kKinds; ++i) {
        if (!chkItms[i])
            continue;
        chkItmsCaption[i] = QLatin1String(kRunningCaptions[i]);
        // A new table for each kind, so a decal and a part type that share a name are never
        // compared with each other.
        DupNameTable table;
        for (int row = 0; libraries && row < libraries->Count(); ++row) {
            // List rows count from 0 and PADS collections from 1, so row 0 belongs to Item(1).
            const auto lib = libraries->Item(row + 1);
            if (!lib)
                continue;
            const auto items = lib->GetLibraryItems(kKindInfo[i].code, QString());
            const int count = items ? items->Count() : 0;
            // The maximum lies two above the item count, so the bar does not reach its end while
            // names are collected: 5 items give a maximum of 7 and stop at 5.
            prgbar.SetMax(count + 2);
            prgbar.SetValue(0);
            lstVBoldRow = row;
            Label1 = QStringLiteral("Collecting names from ") + lib->Name() + QStringLiteral(".");
            emit changed();
            if (items)
                for (const auto& item : *items) {
                    table << qMakePair(lib->Name(), item ? item->Name() : QString());
                    prgbar.SetValue(prgbar.Value() + 1);
                }
            lstVBoldRow = -1;
        }
        Label1 = QStringLiteral("Names collected.");
        if (!table.isEmpty()) {
            Label1 = QStringLiteral("Checking names...");
            emit changed();
            found[i] = FindDupItems(table, QLatin1String(kKindInfo[i].word));
            Label1 = QStringLiteral("Checking completed.");
        }
        chkItmsCaption[i] = QLatin1String(kCaptions[i]);
    }
    results.clear();
    // Kinds that were not ticked contribute empty lists. With gates and decals ticked, decals
    // (index 2) come out before gates (index 1).
    for (int i : kResultOrder)
        results << found[i];
    prgbar.SetValue(0);
    lstV.clear();
    // Without findings the list stays empty under the Item and Value headers and writing stays
    // disabled.
    if (!results.isEmpty()) {
        lstVHeaders = {QStringLiteral("Item"), QStringLiteral("Libraries")};
        // The libraries of one finding share a cell, so an item R100 of kind Decal in libraries A
        // and B reads "Decal R100" and "A, B".
        for (const DupItemRec& rec : results)
            lstV << QStringList{rec.Kind + QLatin1Char(' ') + rec.ItemName, rec.LibNames.join(QStringLiteral(", "))};
        cmdWriteEnabled = true;
    }
    prgbarVisible = false;
    emit changed();
}

void frmDupCheck::cmdWrite_Click()
{
    if (results.isEmpty()) {
        MsgBox(QStringLiteral("Nothing to report."));
        return;
    }
    const QDate today = Now().date();
    bool written = false;
    if (optTxt) {
        std::shared_ptr<ILogicApplication> logic;
        // The text report goes to Logic's default file path when a session can be reached and to
        // the user data folder otherwise, so it does not depend on Logic still running.
        const QString folder = GetLogicAppObject(logic) ? logic->DefaultFilePath() : UserDataFolder();
        written = WriteDupTextReport(results, folder, today);
    } else {
        std::shared_ptr<ExcelApplication> excel;
        // Excel is obtained before writing starts, so a missing Excel gets its own message instead
        // of the general one about saving.
        if (!GetOrStartExcel(excel)) {
            MsgBox(QStringLiteral("Could not access Excel."), MsgButtons::OK, QStringLiteral("Problem:"));
            return;
        }
        written = WriteDupExcelReport(results, today);
    }
    if (!written)
        MsgBox(QStringLiteral("Saving report failed."), MsgButtons::OK, QStringLiteral("Problem:"));
}

void frmDupCheck::cmdClose_Click()
{
    // The cast yields null when the main window is absent or is not a Form; this form is then
    // still unloaded. Unloading comes last, and nothing touches the form after it.
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    Windows().Unload(this);
}

void frmDupCheck::Form_Resize(int width, int height)
{
    // Both sizes are raised to the minimum before the list height is derived, so a very small
    // window cannot shrink the list below kMinSize - kListMargin.
    formWidth = std::max(width, kMinSize);
    formHeight = std::max(height, kMinSize);
    lstVHeight = formHeight - kListMargin;
    emit changed();
}

} // namespace korvane
