/*
 * Drives the remap window: it compares the part types of the open Logic schematic with those the
 * library holds for the index values of an Excel BOM, and writes the differing ones into the parts
 * as an attribute. Rows go from the workbook into arrBom, are unpacked into arrUnpacked,
 * classified against arrDesignParts, then written. bRemapsFound and strRemapsDesignFile tie the
 * found remaps to their rows and design; unpacking again, dropping the BOM rows or naming another
 * design clears them. The usual order is preview and column choice, load, unpack if packed, find,
 * write.
 */
#include "conversions/remap/frmRemap.h"

#include "browser/basBrowserPrefs.h"
#include "common/ExcelSheets.h"
#include "common/FileDialogs.h"
#include "common/PathHelpers.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "conversions/ExcelSourceWorkbook.h"
#include "conversions/remap/RemapQueries.h"
#include "database/Preferences.h"
#include "library/formats/PtypeRecords.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsFields.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"

#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

const QString kNoExcel = QStringLiteral("You need an Excel session with a BOM file loaded.");
const QString kNoExcelTitle = QStringLiteral("No Excel session?");
const QString kNoLogic = QStringLiteral("No Logic session detected. Please open a schematic for remap parts and retry.");

// A stored row or column number: 0 and an empty box when the setting is no whole number.
qint16 ReadNumberSetting(const char* key, QString& box)
{
    bool ok = false;
    const int value = GetPrefValue(QString::fromLatin1(key)).trimmed().toInt(&ok);
    // Checked against the qint16 range before the cast, which would otherwise change the number.
    // "12" gives 12 and a filled box; "40000" or "B" gives 0, which the rest of the window takes
    // for not defined.
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        box.clear();
        return 0;
    }
    box = QString::number(value);
    return static_cast<qint16>(value);
}

} // namespace

frmRemap::frmRemap(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmRemap"), parent), m_services(services)
{
    prg.SetVisible(false);
}

// Restores the window from the stored preferences and copies the two attribute names to the run
// state. The m_loadDone flag keeps later activations from repeating it.
void frmRemap::Form_Load()
{
    m_loadDone = true;
    lblStatus.clear();
    lblClip.clear();
    strIdxAttr = GetPrefValue(QStringLiteral("RemapIdxAttribute"));
    CurrentRun().strRemapIdxAttribute = strIdxAttr;
    txbCurrentIndex = strIdxAttr;
    chkUpdateIndexAtttributeCaption = QStringLiteral("Update '") + strIdxAttr + QStringLiteral("' in schematic");
    ReadRemapAttribute();
    intIdxCol = ReadNumberSetting("RemapExcIdx", txbCodeColumn);
    intRefDesCol = ReadNumberSetting("RemapRefDesCol", txbRefdes);
    intTitlesRow = ReadNumberSetting("RemapTitlesRow", txbTitlesRow);
    emit changed();
}

// Loads the window on the first activation, and on later ones rereads just the remap attribute.
// bLoaddata asks for one automatic load: it is honoured only when all three numbers are set, and
// is cleared either way, so a later activation does not load again.
void frmRemap::Form_Activate()
{
    if (!m_loadDone)
        Form_Load();
    else
        ReadRemapAttribute();
    if (bLoaddata && intIdxCol > 0 && intRefDesCol > 0 && intTitlesRow > 0) {
        LoadLogicParts(true);
        // Runs whatever LoadLogicParts returned: BOM rows can be read without a schematic.
        AutoLoadBomRows();
    }
    bLoaddata = false;
    emit changed();
}

// Goes back to frmCaller when that window is still valid; without one, all forms are unloaded.
void frmRemap::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        return;
    }
    UnloadAllForms();
}

// Opens the run's source workbook into `book` and reports each failure itself. True guarantees an
// active sheet, which is why the callers use activeSheet() without a null test.
bool frmRemap::OpenWorkbook(workbook::Workbook& book, const QString& operation)
{
    const QString path = CurrentRun().strExcelSourceWorkbook;
    QString error;
    if (!book.open(path, error)) {
        ShowFailure(error, operation);
        return false;
    }
    txbExc = book.fullPath().isEmpty() ? path : book.fullPath();
    if (!book.activeSheet()) {
        ShowFailure(QStringLiteral("No worksheet in '%1'").arg(path), operation);
        return false;
    }
    return true;
}

void frmRemap::ReadRemapAttribute()
{
    // Set in General Settings while this window may stay open: the box shows what each read finds.
    strRemapAttr = GetPrefValue(QStringLiteral("RemapAttribute"));
    CurrentRun().strRemapAttribute = strRemapAttr;
    txbRemapAttr = strRemapAttr;
}

void frmRemap::ShowFailure(const QString& description, const QString& operation)
{
    MsgBox(QStringLiteral("Error: ") + description + QStringLiteral(" in '") + operation + QStringLiteral("'."));
}

// ---------------------------------------------------------------- preview and settings

void frmRemap::DropBomRows()
{
    // Called when the workbook, titles row or a column changes, and before a preview: rows read
    // under the old choice must not be matched or written.
    cmdWriteToLogicEnabled = cmdFindRemapsEnabled = cmdUnpackRdesEnabled = false;
    fraShowVisible = false;
    const bool listed = !arrBom.isEmpty() || !arrUnpacked.isEmpty();
    arrBom.clear();
    arrUnpacked.clear();
    strRemapsDesignFile.clear();
    bRemapsFound = false;
    bAllFound = false;
    // The grid listed those rows: it goes with them. (Otherwise it holds the preview that the
    // columns are picked from.)
    if (listed) {
        txbExcrows.clear();
        lblStat.clear();
        SetStatusLine(QString(), 0, false);
        BuildRemapList({}, 2, optShow, false);
    }
}

void frmRemap::cmdPreview_Click()
{
    DropBomRows();
    emit changed();
    if (CurrentRun().strExcelSourceWorkbook.isEmpty()) {
        MsgBox(kNoExcel, MsgButtons::OK, kNoExcelTitle);
        return;
    }
    workbook::Workbook book;
    if (!OpenWorkbook(book, QStringLiteral("Preview Excel")))
        return;
    const workbook::Worksheet* sheet = book.activeSheet();
    QList<QStringList> table = sheet->texts(1, 1, 11, 21);
    // Finds the rightmost column with text in any row, at least 1, and cuts all rows to it. With
    // the furthest text in the fifth cell, `last` is 5, cells 0 to 4 stay and last - 1 = 4 is
    // passed to the grid.
    int last = 1;
    for (const QStringList& row : table)
        for (int c = 0; c < row.size(); ++c)
            if (!row.at(c).isEmpty())
                last = std::max(last, c + 1);
    for (QStringList& row : table)
        row = row.mid(0, last);
    ShowArrayInGrid(table, last - 1, kPreviewWidth, false, false);
    emit changed();
}

void frmRemap::cmdPickWorkbook_Click()
{
    const QString path = PickExcelSourceWorkbook(m_services);
    if (path.isEmpty())
        return;
    txbExc = path;
    DropBomRows();
    emit changed();
}

void frmRemap::cmdSetRefdesCol_Click()
{
    const GridCellRec cell = GetSelectedGridCell(vbG);
    // Compared before the members are overwritten. Picking the same cell again keeps the loaded
    // rows; another row or column makes them obsolete.
    if (cell.Row != intTitlesRow || cell.Col != intRefDesCol)
        DropBomRows();
    // The titles row comes from the same cell and is shared with the index column, so the later of
    // the two picks decides it.
    intTitlesRow = cell.Row;
    intRefDesCol = cell.Col;
    txbTitlesRow = QString::number(intTitlesRow);
    txbRefdes = QString::number(intRefDesCol);
    SetPrefValue(QStringLiteral("RemapRefDesCol"), QString::number(intRefDesCol));
    SetPrefValue(QStringLiteral("RemapTitlesRow"), QString::number(intTitlesRow));
    emit changed();
}

void frmRemap::cmdSetIdxCol_Click()
{
    const GridCellRec cell = GetSelectedGridCell(vbG);
    if (cell.Row != intTitlesRow || cell.Col != intIdxCol)
        DropBomRows();
    intTitlesRow = cell.Row;
    intIdxCol = cell.Col;
    txbTitlesRow = QString::number(intTitlesRow);
    txbCodeColumn = QString::number(intIdxCol);
    SetPrefValue(QStringLiteral("RemapExcIdx"), QString::number(intIdxCol));
    SetPrefValue(QStringLiteral("RemapTitlesRow"), QString::number(intTitlesRow));
    emit changed();
}

void frmRemap::cmdSetIndexFrAttrs_Click()
{
    Form* selector = LoadWindow(QStringLiteral("frmIndexSelector"));
    auto* api = dynamic_cast<frmIndexSelectorApi*>(selector);
    // The window must also offer frmIndexSelectorApi, through which the field names are handed
    // over; otherwise nothing is shown.
    if (!selector || !api)
        return;
    selector->frmCaller = this;
    api->ShowList(GetParttypesUserFieldNames());
    selector->Show();
    // The picker comes up in front of this window, not behind it.
    selector->SetFocus();
}

void frmRemap::RetVal(const QStringList& names)
{
    // No choice leaves the attribute as it is. Of several names the first counts.
    if (names.isEmpty())
        return;
    strIdxAttr = names.first();
    // The name is kept in the member, the run state and the stored preference. FindRemapPtypes and
    // cmdUnpackRdes_Click read the preference again, so a change that is not stored there would be
    // lost.
    CurrentRun().strRemapIdxAttribute = strIdxAttr;
    SetPrefValue(QStringLiteral("RemapIdxAttribute"), strIdxAttr);
    txbCurrentIndex = strIdxAttr;
    chkUpdateIndexAtttributeCaption = QStringLiteral("Update '") + strIdxAttr + QStringLiteral("'");
    emit changed();
}

// ---------------------------------------------------------------- design parts

bool frmRemap::RunDesignLoad()
{
    prg.SetVisible(true);
    bool fromApp = false;
    bool variantFields = false;
    QList<DesignPartRec> parts;
    // Nothing of a design read before may stay beside this read's parts.
    designHeader = ProjectHeaderRec();
    designVariants.clear();
    designProperties.clear();
    CallLoadDataGeneral(QStringLiteral("Logic"), parts, designHeader, designVariants, designProperties, fromApp, strDesignFile,
                        variantFields, false, false, &prg);
    prg.SetVisible(false);
    // The part list is replaced even when the load gives none, and an empty list is the only sign
    // of failure passed on to the caller.
    arrDesignParts = parts;
    return !arrDesignParts.isEmpty();
}

// Reads the parts of the active Logic document into arrDesignParts. False when Logic is not
// running, no document is open or it has no parts. For a document without components, `activation`
// replaces the message box with a count of 0 in the window.
bool frmRemap::LoadLogicParts(bool activation)
{
    if (!IsLogicRunning()) {
        MsgBox(kNoLogic, MsgButtons::OK, QStringLiteral("No Logic?"));
        return false;
    }
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app) || !app)
        return false;
    const std::shared_ptr<ILogicDocument> document = app->ActiveDocument();
    if (!document) {
        ShowFailure(QStringLiteral("No active document"), QStringLiteral("Load Logic"));
        return false;
    }
    txbLogic = document->Name();
    // Another design named: its predecessor's parts and the remaps found against them go.
    if (!IsSameDesignFile(document->FullName(), designHeader.FullFileName)) {
        arrDesignParts.clear();
        designHeader = ProjectHeaderRec();
    }
    // The same file read again keeps the remaps already found; another one drops them before its
    // parts are loaded.
    if (!IsSameDesignFile(document->FullName(), strRemapsDesignFile))
        DropFoundRemaps();
    const std::shared_ptr<ILogicComponents> components = document->Components();
    // The component count is tested first, so an empty schematic does not start the full load.
    if (!components || components->Count() == 0) {
        if (activation)
            txbLogicPartcount = QStringLiteral("0");
        else
            MsgBox(QStringLiteral("No parts found in current Logic file. Please open a schematic for remap parts and retry."),
                   MsgButtons::OK, QStringLiteral("No Parts?"));
        emit changed();
        return false;
    }
    if (!RunDesignLoad()) {
        txbLogicPartcount = QStringLiteral("0");
        MsgBox(QStringLiteral("No parts in current Logic session. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No parts?"));
        emit changed();
        return false;
    }
    txbLogicPartcount = QString::number(arrDesignParts.size());
    emit changed();
    return true;
}

// ---------------------------------------------------------------- BOM rows

bool frmRemap::CheckBomDefinitions()
{
    const QString title = QStringLiteral("Missing definition");
    // 0 stands for not defined, as ReadNumberSetting returns it. The first missing number is
    // reported and ends the check.
    if (intTitlesRow == 0) {
        MsgBox(QStringLiteral("Titles row number not defined. Please check and retry."), MsgButtons::OK, title);
        return false;
    }
    if (intRefDesCol == 0) {
        MsgBox(QStringLiteral("RefDes column number not defined. Please check and retry."), MsgButtons::OK, title);
        return false;
    }
    if (intIdxCol == 0) {
        MsgBox(QStringLiteral("Index column number not defined. Please check and retry."), MsgButtons::OK, title);
        return false;
    }
    return true;
}

// Reads the RefDes and index value of each row below the titles row. `rows` is emptied first, so a
// false return leaves it empty. `quiet` silences the messages for a missing workbook and for no
// data; the other failures still speak. The progress bar may be left visible, and the callers hide
// it.
bool frmRemap::ReadBomRows(QList<RemapRec>& rows, bool quiet)
{
    rows.clear();
    // The workbook first: without one, the rows and columns to read are no question yet.
    if (CurrentRun().strExcelSourceWorkbook.isEmpty()) {
        if (!quiet)
            MsgBox(kNoExcel, MsgButtons::OK, kNoExcelTitle);
        return false;
    }
    if (!CheckBomDefinitions())
        return false;
    workbook::Workbook book;
    if (!OpenWorkbook(book, QStringLiteral("Load Excel")))
        return false;
    prg.SetVisible(true);
    const int lastRow = GetExcelLastRow(&book);
    // At least one row must lie below the titles. Titles in row 1 and a last row of 5 give rows 2
    // to 5, four in all.
    if (intTitlesRow >= lastRow) {
        if (!quiet)
            MsgBox(QStringLiteral("Nothing to load. Please check and retry."), MsgButtons::OK, QStringLiteral("No data detected?"));
        return false;
    }
    const workbook::Worksheet* sheet = book.activeSheet();
    prg.SetMax(lastRow);
    for (int r = intTitlesRow + 1; r <= lastRow; ++r) {
        RemapRec row;
        row.RefDes = sheet->text(r, intRefDesCol);
        row.IndexValue = sheet->text(r, intIdxCol);
        rows << row;
        prg.SetValue(r);
    }
    txbExcrows = QString::number(rows.size());
    return true;
}

void frmRemap::RebuildUnpacked()
{
    // A load without packed cells still expands lone ranges, so Find Remaps works at once.
    QStringList longCells;
    // Built from arrBom, whose rows FindRemapPtypes does not mark, so earlier results vanish from
    // the list; the two members below must be reset with them.
    arrUnpacked = UnpackAllRows(arrBom, &longCells);
    strRemapsDesignFile.clear();
    bRemapsFound = false;
    if (!longCells.isEmpty())
        SetStatusLine(QStringLiteral("Range too long, kept as text: ") + longCells.join(QStringLiteral(", ")), kRed, true);
}

void frmRemap::cmdLoad_Click()
{
    cmdWriteToLogicEnabled = cmdUnpackRdesEnabled = false;
    cmdShowCaption = QStringLiteral("Show unpacked list");
    bUnpackedShown = false;
    fraShowVisible = false;
    lblStat = QStringLiteral("Reading the entire Excel file...");
    emit changed();
    // Reads straight into arrBom, so a failed load leaves it empty, which the next test takes for
    // nothing loaded.
    ReadBomRows(arrBom);
    if (arrBom.isEmpty()) {
        cmdFindRemapsEnabled = cmdUnpackRdesEnabled = false;
        lblStat = QStringLiteral("Nothing was loaded from Excel.");
    } else {
        // Packed cells have to be unpacked before the lookup, so only one of the two buttons is
        // enabled. Without packed cells the unpacked list is built at once.
        bPacked = AnyRefDesPacked(arrBom);
        cmdFindRemapsEnabled = !bPacked;
        cmdUnpackRdesEnabled = bPacked;
        if (!bPacked)
            RebuildUnpacked();
        lblStat = QString::number(arrBom.size()) + QStringLiteral(" rows loaded from Excel.");
    }
    BuildRemapList(arrBom, 2, optShow, false);
    prg.SetVisible(false);
    emit changed();
}

void frmRemap::AutoLoadBomRows()
{
    // A separate list: if the read fails, the rows already loaded stay in use.
    QList<RemapRec> rows;
    if (!ReadBomRows(rows, true)) {
        prg.SetVisible(false);
        return;
    }
    arrBom = rows;
    bPacked = AnyRefDesPacked(arrBom);
    cmdFindRemapsEnabled = !bPacked && !arrBom.isEmpty();
    cmdUnpackRdesEnabled = bPacked;
    if (!bPacked)
        RebuildUnpacked();
    BuildRemapList(arrBom, 2, optShow, false);
    prg.SetVisible(false);
    emit changed();
}

void frmRemap::cmdUnpackRdes_Click()
{
    // The setting may have changed since it was last read, so it is taken afresh and checked
    // against Parttypes before the unpacking.
    strIdxAttr = GetPrefValue(QStringLiteral("RemapIdxAttribute"));
    CurrentRun().strRemapIdxAttribute = strIdxAttr;
    if (!IsRemapIndexColumn(strIdxAttr)) {
        MsgBox(QStringLiteral("The index attribute '") + strIdxAttr
               + QStringLiteral("' was not found in the main table. Go to settings, reorganize and retry."));
        return;
    }
    if (arrBom.isEmpty()) {
        MsgBox(QStringLiteral("No loaded data. Please load and retry."), MsgButtons::OK, QStringLiteral("No data?"));
        return;
    }
    // Cleared before RebuildUnpacked, which may put its warning about a long range on this line.
    lblStatus.clear();
    lblStatusColor = 0;
    lblStatusBold = false;
    RebuildUnpacked();
    txbExcrows = QString::number(arrUnpacked.size());
    Label9 = QStringLiteral("Unpacked rows");
    cmdFindRemapsEnabled = true;
    BuildRemapList(arrUnpacked, 4, optShow, true);
    cmdShowVisible = true;
    cmdShowCaption = QStringLiteral("Show packed list");
    bUnpackedShown = true;
    // Enabled before any lookup; cmdWriteToLogic_Click itself refuses until bRemapsFound is set.
    cmdWriteToLogicEnabled = true;
    emit changed();
}

// ---------------------------------------------------------------- matching

const DesignPartRec* frmRemap::MatchDesignPart(const QString& refDes) const
{
    // Exact, case-sensitive match; the first of equal designators wins. The pointer leads into
    // arrDesignParts and is good only until that list is replaced or cleared.
    for (const DesignPartRec& part : arrDesignParts)
        if (part.RefDes == refDes)
            return &part;
    return nullptr;
}

void frmRemap::SetStatusLine(const QString& text, int color, bool bold)
{
    lblStatus = text;
    lblStatusColor = color;
    lblStatusBold = bold;
    emit changed();
}

// Sets Status, SchematicPtype and NeedsRemap of each unpacked row. Every precondition is checked
// with its own message before the rows change: loaded rows, loaded parts, both attribute names, an
// existing index column.
void frmRemap::FindRemapPtypes()
{
    const QString noData = QStringLiteral("No data?");
    const QString noName = QStringLiteral("No Remap attribute name?");
    if (arrUnpacked.isEmpty()) {
        MsgBox(QStringLiteral("Nothing loaded. Please load and retry."), MsgButtons::OK, noData);
        return;
    }
    if (arrDesignParts.isEmpty()) {
        MsgBox(QStringLiteral("Logic parts not loaded. Please load and retry."), MsgButtons::OK, noData);
        return;
    }
    ReadRemapAttribute();
    strIdxAttr = GetPrefValue(QStringLiteral("RemapIdxAttribute"));
    CurrentRun().strRemapIdxAttribute = strIdxAttr;
    if (strRemapAttr.isEmpty()) {
        // The window shows the attribute but cannot take it: it is set in General Settings.
        MsgBox(QStringLiteral("No Remap attribute name defined. Please set it in Settings > General Settings, "
                              "\"Remap Attribute\", and retry."),
               MsgButtons::OK, noName);
        return;
    }
    if (strIdxAttr.isEmpty()) {
        MsgBox(QStringLiteral("No Remap Index attribute name defined. Please check and retry."), MsgButtons::OK, noName);
        return;
    }
    if (!IsRemapIndexColumn(strIdxAttr)) {
        MsgBox(QStringLiteral("The index attribute '") + strIdxAttr
               + QStringLiteral("' was not found in the main table. Go to settings, reorganize and retry."));
        return;
    }
    // Classified on a copy, so that a failing lookup leaves the rows as they were.
    QList<RemapRec> rows = arrUnpacked;
    // The index values are looked up together, a chunk per statement.
    QStringList values;
    // One value per row, short and repeated ones included, so that a place in `values` is also the
    // row number in the maps that come back.
    for (const RemapRec& row : std::as_const(rows))
        values << row.IndexValue;
    QHash<qsizetype, QString> libPtypes;
    QHash<qsizetype, QStringList> several;
    if (DbError err; !FindPtypesByIndexValues(strIdxAttr, values, libPtypes, &err, &several)) {
        ShowFailure(err.description, QStringLiteral("FindRemapPtypes"));
        return;
    }
    qsizetype toRemap = 0;
    qsizetype notFound = 0;
    prg.SetMax(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        RemapRec& row = rows[i];
        row.Status.clear();
        row.SchematicPtype.clear();
        row.NeedsRemap = false;
        prg.SetValue(i);
        // An index value under three characters is not matched: "AB" is marked too short, "AB1"
        // goes on. Such rows are not counted in notFound and so do not raise the warning.
        if (row.IndexValue.size() < 3) {
            row.Status = kRemapTooShort;
            continue;
        }
        const QString libPtype = libPtypes.value(i);
        const DesignPartRec* part = MatchDesignPart(row.RefDes);
        // Tested by place, not by an empty name. The schematic's part type is still filled in for
        // a part that exists there.
        if (!libPtypes.contains(i)) {
            row.Status = kRemapNotFound;
            if (part)
                row.SchematicPtype = part->Parttype;
            ++notFound;
            continue;
        }
        // A row whose designator is not in the schematic keeps NeedsRemap false and so is not
        // written.
        if (part) {
            row.SchematicPtype = part->Parttype;
            row.NeedsRemap = libPtype != part->Parttype;
        }
        // Status doubles as the value to write. With the library at "RES-A" and the schematic at
        // "RES-B", Status becomes "RES-A"; equal names leave it empty and the row needs no remap.
        if (row.NeedsRemap) {
            row.Status = libPtype;
            ++toRemap;
        }
    }
    prg.SetValue(0);
    // From here the results count: the rows, the design they were matched against and the flag
    // change together, after the last point where the method can give up.
    arrUnpacked = rows;
    strRemapsDesignFile = designHeader.FullFileName;
    bRemapsFound = true;
    bAllFound = notFound == 0;
    // The status line told of what came before (the load, a write refused for want of remaps):
    // it now tells what the lookup found, short enough to stay clear of the warning beside it.
    lblStat = QStringLiteral("%1 remap(s) found, %2 not found in lib.")
                  .arg(toRemap)
                  .arg(notFound);
    fraShowVisible = true;
    BuildRemapList(arrUnpacked, 5, optShow, true);
    if (bAllFound) {
        cmdWriteToLogicEnabled = true;
        SetStatusLine(QString(), 0, false);
    } else {
        SetStatusLine(QStringLiteral("Warning! One or more remaps were not found. "), kRed, true);
    }
    cmdUnpackRdesEnabled = bPacked;
    emit changed();
    // Comes last because it may open a message box: the window already shows the results by then.
    SaySeveralPtypes(rows, several);
}

void frmRemap::SaySeveralPtypes(const QList<RemapRec>& rows, const QHash<qsizetype, QStringList>& several)
{
    // Each value once, in row order; a value too short to look up took no part type.
    QStringList lines;
    QSet<QString> said;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& value = rows.at(i).IndexValue;
        // Compared in lower case, so "ab12" and "AB12" are told once.
        if (!several.contains(i) || value.size() < 3 || said.contains(value.toLower()))
            continue;
        said.insert(value.toLower());
        // Holds at least two names, the taken one first: P1, P2 and P3 under value X100 read
        // "X100: P1 (also P2, P3)".
        const QStringList names = several.value(i);
        lines << value + QStringLiteral(": ") + names.first() + QStringLiteral(" (also ") +
                     names.mid(1).join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (lines.isEmpty())
        return;
    MsgBox(QStringLiteral("Several part types hold the same index value; the one stored first was taken:\r\n") +
               lines.join(QStringLiteral("\r\n")),
           MsgButtons::OK, QStringLiteral("Several part types"));
}

// ---------------------------------------------------------------- writing

void frmRemap::cmdWriteToLogic_Click()
{
    if (arrUnpacked.isEmpty()) {
        MsgBox(QStringLiteral("Please load data and retry."), MsgButtons::OK, QStringLiteral("No data..."));
        return;
    }
    ReadRemapAttribute();
    // Unpacked rows carry no remap until Find Remaps has looked them up.
    if (!bRemapsFound) {
        lblStat = QStringLiteral("Nothing written: no remaps found yet.");
        emit changed();
        MsgBox(QStringLiteral("No remaps found yet, so nothing was written. Please find remaps and retry."),
               MsgButtons::OK, QStringLiteral("No remaps?"));
        return;
    }
    WriteRemapsToLogic(strRemapAttr, chkUpdateIndexAtttribute);
}

namespace {

// Adds the remap, held in Status, and on request the index value to the part named by the row.
// True needs every requested add to succeed; a part that is missing or not valid, missing
// attributes or an empty attribute name gives false, which the caller lists as failed.
bool AddRemapAttrs(ILogicDocument& document, const RemapRec& row, const QString& remapAttr, const QString& indexAttr,
                   bool writeIndex)
{
    const std::shared_ptr<ILogicComponents> components = document.Components();
    const std::shared_ptr<ILogicComponent> component = components ? components->Item(row.RefDes) : nullptr;
    if (!component || !component->IsValid())
        return false;
    const std::shared_ptr<IPadsAttributes> attributes = component->Attributes();
    if (!attributes || remapAttr.isEmpty() || !attributes->Add(remapAttr, row.Status).ok)
        return false;
    if (writeIndex && (indexAttr.isEmpty() || !attributes->Add(indexAttr, row.IndexValue).ok))
        return false;
    return true;
}

} // namespace

void frmRemap::DropFoundRemaps()
{
    // The design name, read before it is cleared, tells whether there are marks to wipe; with
    // none, the grid and buttons stay as they are.
    const bool found = !strRemapsDesignFile.isEmpty();
    strRemapsDesignFile.clear();
    bRemapsFound = false;
    if (!found)
        return;
    for (RemapRec& row : arrUnpacked) {
        row.Status.clear();
        row.SchematicPtype.clear();
        row.NeedsRemap = false;
    }
    bAllFound = false;
    cmdWriteToLogicEnabled = false;
    fraShowVisible = false;
    SetStatusLine(QString(), 0, false);
    BuildRemapList(arrUnpacked, 4, 0, true);
}

// Writes the marked rows of arrUnpacked into the Logic design. The checks come first: Logic
// running, two distinct attribute names if the index is written too, an open document, the right
// design. Each of them ends the method before a part is touched.
void frmRemap::WriteRemapsToLogic(const QString& remapAttr, bool writeIndex)
{
    if (!IsLogicRunning()) {
        MsgBox(kNoLogic, MsgButtons::OK, QStringLiteral("No Logic?"));
        prg.SetVisible(false);
        return;
    }
    // The remap and the index value go into two attributes of each part: two names that PADS takes
    // for one would leave the index value in place of the remap.
    if (writeIndex && PadsTakesForOneAttr(remapAttr, strIdxAttr)) {
        lblStat = QStringLiteral("Nothing written.");
        emit changed();
        MsgBox(PadsTakesForOneText(remapAttr, strIdxAttr) +
                   QStringLiteral(" Nothing was written. Please set another Remap attribute and retry."),
               MsgButtons::OK, QStringLiteral("One attribute in PADS"));
        prg.SetVisible(false);
        return;
    }
    std::shared_ptr<ILogicApplication> app;
    std::shared_ptr<ILogicDocument> document;
    if (GetLogicApp(app) && app)
        document = app->ActiveDocument();
    if (!document) {
        ShowFailure(QStringLiteral("No active document"), QStringLiteral("WriteRemapsToLogic"));
        return;
    }
    txbLogic = document->Name();
    // The remaps were found against one design's parts: they go into that design alone.
    const bool anyRemap =
        std::any_of(arrUnpacked.cbegin(), arrUnpacked.cend(), [](const RemapRec& row) { return row.NeedsRemap; });
    // With remaps to write, the target must be the design they were found for; with none, the open
    // design will do, since the loop then writes nothing.
    const DesignWrites writes =
        anyRemap && !strRemapsDesignFile.isEmpty()
            ? WriteIntoDesign(PadsDesignApp::Logic, strRemapsDesignFile, QStringLiteral("The remaps were found for"),
                              QStringLiteral("Please load Logic, find the remaps again and retry."))
            : WriteIntoOpenDesign(PadsDesignApp::Logic);
    if (!writes) {
        emit changed();
        return;
    }
    prg.SetVisible(true);
    lblStat = QStringLiteral("Writing attributes...") + QString::number(arrUnpacked.size()) + QStringLiteral(" to go...");
    prg.SetMax(static_cast<int>(arrUnpacked.size()));
    emit changed();
    QStringList failed;
    int written = 0;
    for (int i = 0; i < arrUnpacked.size(); ++i) {
        const RemapRec& row = arrUnpacked.at(i);
        // NeedsRemap decides, not Status, since Status also holds the "Too short" and "Not found
        // in lib" texts.
        if (!row.RefDes.isEmpty() && row.NeedsRemap) {
            // A failing part does not stop the run; its designator is kept for the message at the
            // end.
            if (AddRemapAttrs(*document, row, remapAttr, strIdxAttr, writeIndex))
                ++written;
            else
                failed << row.RefDes;
        }
        prg.SetValue(i);
    }
    // "Completed" only when parts were written and none failed; otherwise the status says what
    // happened.
    if (!failed.isEmpty())
        lblStat = QStringLiteral("Failed: %1 part(s) without remap.").arg(failed.size());
    else if (written == 0)
        lblStat = QStringLiteral("Nothing written: no part needs a remap.");
    else
        lblStat = QStringLiteral("Completed");
    emit changed();
    if (!failed.isEmpty())
        MsgBox(QStringLiteral("Unable to add remap to some parts: \r\n") + failed.join(QStringLiteral(", ")), MsgButtons::OK,
               QStringLiteral("Failed:"));
    prg.SetVisible(false);
    emit changed();
}

} // namespace korvane
