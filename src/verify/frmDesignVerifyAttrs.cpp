/*
 * Runs the attribute comparison between an open PADS design and the library, and shows, probes and
 * reports what differs. A whole run and a check of one part both go through Run, and the code here
 * reads the outcome from the shared result set in VerifyRun(). The grid has two uses: a list of
 * differing attribute names, where a click narrows the parts list, and the value pairs of one
 * part, filled by a click on that part. Both are built as tables whose first row is the header.
 * The options must be copied into Run.Options before a run starts, since the run does not read the
 * check boxes itself.
 */
#include "verify/frmDesignVerifyAttrs.h"

#include "browser/frmPartEditor.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeRecords.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"
#include "verify/VerifyLookups.h"
#include "verify/VerifyNavigation.h"
#include "verify/engine/AttrCompare.h"
#include "verify/engine/VerifyRunState.h"
#include "verify/frmSelectDialog.h"
#include "verify/frmShowLongAttribute.h"

#include <QLocale>

#include <cmath>

namespace korvane {

namespace {

// Title of the box that ends a run, and of the one that tells of an early end when a single part
// is checked.
const QString kFinalTitle = QStringLiteral("Compare job file to library...");
const QString kMissingOrEmpty = QStringLiteral("Missing or empty");

// Halves to even, as the window's layout rounds.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace

frmDesignVerifyAttrs::frmDesignVerifyAttrs(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmDesignVerifyAttrs"), parent), m_services(services)
{
    // Both lists hold designators; the headers say which parts each one lists.
    lstNL.SetColumns({{QStringLiteral("Not in library"), 1440}});
    lstParts.SetColumns({{QStringLiteral("Differing parts"), 1440}});
    lstNL.SetLabelEdit(1);
    lstParts.SetLabelEdit(1);
    lstNL.SetMultiSelect(false);
    lstParts.SetMultiSelect(false);
    // The run moves this form's own bar through the pointer, so the bar has to live as long as Run
    // may use it.
    Run.Progress = &prgbar;
}

// ---- lifecycle

void frmDesignVerifyAttrs::Form_Load()
{
    // While this is set, chkIgnoreEmptyAttrs_Click does not write to the registry, so filling in
    // the stored options cannot save them back.
    blnLoading = true;
    lstNL.Clear();
    lstParts.Clear();
    txtLastSelected.clear();
    lblStat.clear();
    chkCrossProbe = GetRegBool(QStringLiteral("DesignVerifyACB"));
    chkPantoSel = GetRegBool(QStringLiteral("DesignVerifyAPan"));
    chkUseAbsV = GetRegBool(QStringLiteral("DesignVerifyAMetric"));
    chkIgnoreEmptyAttrs = GetRegBool(QStringLiteral("IgnoreEmptyAttrs"));
    RunState& run = CurrentRun();
    // The remapping choice goes into the run state shared by the application, not into this form.
    // The attribute name is read only when remapping is on; otherwise the earlier name stays there
    // unused by this method.
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    if (run.blnUseRemapping)
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    strDecimalSep = QLocale().decimalPoint();
    chkDecal = false;
    blnLoading = false;
    // The window starts in Logic mode.
    optLogic_Click();
    ArrangeVerifyControls();
}

void frmDesignVerifyAttrs::Form_Resize(int width, int height)
{
    // The size is stored as given and may be too small; ArrangeVerifyControls raises it to the
    // minimum before it places anything.
    Width = width;
    Height = height;
    ArrangeVerifyControls();
}

void frmDesignVerifyAttrs::Form_Unload()
{
    // The options are saved first because the branches below each leave the method on their own.
    SaveRegBool(QStringLiteral("DesignVerifyACB"), chkCrossProbe);
    SaveRegBool(QStringLiteral("DesignVerifyAPan"), chkPantoSel);
    SaveRegBool(QStringLiteral("DesignVerifyADecals"), chkDecal);
    SaveRegBool(QStringLiteral("DesignVerifyAMetric"), chkUseAbsV);
    SaveRegBool(QStringLiteral("DesignVerifyAMis"), chkIgnoreEmptyAttrs);
    MainWindowApi* main = MainWindow();
    const bool fromCommandLine = main && main->blnFrCmdline;
    // Three ways out, tried in order: back to a caller that is still valid, the end of all forms
    // for a command-line run, or else the main window. The caller counts only when the main window
    // does not flag a command-line start.
    if (!fromCommandLine && IsFormValid(frmCaller)) {
        Hide();
        frmCaller->Show();
        // The link is dropped once the caller is shown, so a later unload does not go back to it
        // again.
        frmCaller = nullptr;
        return;
    }
    // A window opened without a caller ends only a command-line run.
    if (fromCommandLine || CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    if (main)
        main->blnFrApp = true;
    ReturnToMainWindow();
}

// ---- options

void frmDesignVerifyAttrs::ApplyVerifyApplication()
{
    // The designators listed belong to the application chosen before, so they go when the choice
    // changes. The result set in VerifyRun() is left as it is.
    lstNL.Clear();
    lstParts.Clear();
    txtLastSelected.clear();
    if (optLogic) {
        fraDecalCheckEnabled = false;
        chkDecalEnabled = false;
        // Updating selected attributes is offered in Logic mode only; the Layout branch turns it
        // off.
        cmdUpdateSelectedEnabled = true;
    } else {
        if (chkDecal)
            fraDecalCheckEnabled = true;
        chkDecalEnabled = true;
        cmdUpdateSelectedEnabled = false;
    }
    emit changed();
}

void frmDesignVerifyAttrs::optLogic_Click()
{
    // The two flags are plain members that do not exclude each other by themselves. Set both here:
    // some code tests optLogic alone, while ShowPartDifferences also tests optLayout.
    optLogic = true;
    optLayout = false;
    ApplyVerifyApplication();
}

void frmDesignVerifyAttrs::optLayout_Click()
{
    optLogic = false;
    optLayout = true;
    ApplyVerifyApplication();
}

void frmDesignVerifyAttrs::chkIgnoreEmptyAttrs_Click()
{
    if (!blnLoading)
        SaveRegBool(QStringLiteral("IgnoreEmptyAttrs"), chkIgnoreEmptyAttrs);
}

// ---- the run

void frmDesignVerifyAttrs::ClearGridRows()
{
    // Drops the rows but keeps the columns. Selection 0, 0 means no cell, because the selection
    // handlers and CellText count rows and columns from 1.
    vbG.SetSize(0, vbG.Columns());
    vbGSelRow = 0;
    vbGSelCol = 0;
}

void frmDesignVerifyAttrs::ClearPartsAndGridRows(bool fullRun)
{
    // The parts list is kept unless the run covers the whole design; the grid rows go in both
    // cases.
    if (fullRun)
        lstParts.Clear();
    ClearGridRows();
    emit changed();
}

void frmDesignVerifyAttrs::FillNotInLibrary(const QStringList& refDeses)
{
    FillListViewFromArray(lstNL, refDeses);
    emit changed();
}

void frmDesignVerifyAttrs::cmdRun_Click()
{
    // Everything shown from the run before is cleared ahead of the checks below, so an early
    // return leaves empty lists rather than old designators.
    lstNL.Clear();
    lstParts.Clear();
    txbParttype.clear();
    txbDecal.clear();
    txtLastSelected.clear();
    cmdPartEditorEnabled = false;
    strDecimalSep = QLocale().decimalPoint();
    Run.NotInLibraryRefs.clear();
    emit changed();

    DbError err;
    // A database error and an empty library are told apart: err is tested first, because the
    // returned flag means nothing after a failed read.
    const bool libraries = LibraryHasParttypes(&err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description +
               QStringLiteral(" in function 'cmdRun'."));
        return;
    }
    if (!libraries) {
        MsgBox(QStringLiteral("No Libraries loaded. Please load and retry."), MsgButtons::OK,
               QStringLiteral("No libraries..."));
        return;
    }
    prgbarVisible = true;
    prgbar.SetValue(0);
    // The run sees these copies only. cmdCheckSelected_Click sets the same four, so a new option
    // has to be added in both places.
    Run.Options.Logic = optLogic;
    Run.Options.Decals = chkDecal;
    Run.Options.Metric = chkUseAbsV;
    Run.Options.MissingAsEmpty = chkIgnoreEmptyAttrs;
    bool stillDiffers = false;
    // The file is asked for before the run starts, and an empty string stands for no answer. It is
    // recorded below only if the run succeeds.
    const QString verifiedFile =
        OpenDesignFile(optLogic ? PadsDesignApp::Logic : PadsDesignApp::Layout).value_or(QString());
    // The first argument false asks for the whole design, which is why part name and part type are
    // empty. Verified tells that the comparison was carried out, Failed that an error stopped it;
    // only Verified without Failed counts as success here.
    const AttrVerifyResult result = Run.RunAttributeVerification(false, stillDiffers, QString(), QString());
    if (result.Verified && !result.Failed) {
        // Application and file are recorded together, so they describe the same successful run. A
        // failed run leaves the former pair in place.
        VerifiedApp = optLogic ? QStringLiteral("Logic") : QStringLiteral("Layout");
        VerifiedFile = verifiedFile;
    }
    // The bar is gone before any box: a box over a bar at 0 % reads as a run that did nothing.
    prgbarVisible = false;
    if (!result.Verified || result.Failed) {
        // The lists were emptied for this run: differences kept from the run before would be
        // shown, reported and updated as this design's.
        VerifyRun().VerifyResults = CompareResultSet();
        lblStat.clear();
    }
    emit changed();
    if (result.Failed) {
        MsgBox(QStringLiteral("Error ") + QString::number(result.Number) + QLatin1Char(' ') + result.Description +
               QStringLiteral(" in function 'cmdRun'."));
        return;
    }
    if (result.Verified) {
        // Set before ShowDifferingAttributes, which may open a box, so the status text is already
        // in place behind it.
        lblStat = RunStatusText();
        ShowDifferingAttributes();
    }
    ClearListViewSelection(lstNL);
    ClearListViewSelection(lstParts);
    // The attribute list is what the grid shows after a run, so the button that returns to it has
    // nothing to do until a grid cell is clicked.
    cmdShowAttributelistEnabled = false;
    ArrangeVerifyControls();
    if (CurrentRun().blnUseLog)
        WriteLogEntry(QStringLiteral("VerifyAttributes"));
    emit changed();
    MsgBox(result.Message, MsgButtons::OK, kFinalTitle);
}

QString frmDesignVerifyAttrs::NotFoundText() const
{
    // The empty string means that nothing was left out; ShowDifferingAttributes relies on it to
    // drop the second sentence of its message.
    if (Run.NotInLibraryRefs.isEmpty())
        return QString();
    // The decal run leaves out the parts whose decal the library lacks, the others those whose
    // part type it lacks.
    const bool decals = !optLogic && chkDecal;
    // With three designators in Logic mode this gives "3 parts not found from library"; in Layout
    // mode with the decal check on, "3 parts with a decal not found from library".
    return QString::number(Run.NotInLibraryRefs.size()) +
           (decals ? QStringLiteral(" parts with a decal not found from library")
                   : QStringLiteral(" parts not found from library"));
}

QString frmDesignVerifyAttrs::RunStatusText() const
{
    // Joining a list puts the separator only between two texts: "Remapped parts detected. 3 parts
    // not found from library" when both apply, one text without a full stop when one does, and an
    // empty status when neither does.
    QStringList parts;
    if (Run.RemappedFound)
        parts << QStringLiteral("Remapped parts detected");
    if (!Run.NotInLibraryRefs.isEmpty())
        parts << NotFoundText();
    return parts.join(QStringLiteral(". "));
}

void frmDesignVerifyAttrs::cmdCheckSelected_Click()
{
    // The part type box tells whether there is a part to check: a click on a designator missing
    // from the library empties it, so such a part stops here.
    if (txbParttype.isEmpty()) {
        MsgBox(QStringLiteral("Please select a Part with differences and retry."), MsgButtons::OK,
               QStringLiteral("No part selected..."));
        return;
    }
    // With no designator there is nothing to read again. The call with an empty name only clears
    // the grid rows.
    if (txtLastSelected.isEmpty()) {
        if (VerifyRun().VerifyResults.Count > 0)
            ShowPartDifferences(QString(), false);
        return;
    }
    prgbarVisible = true;
    emit changed();
    // A copy, so the name used for the check, the grid and the final message stays the same if
    // txtLastSelected changes in between.
    const QString name = txtLastSelected;
    // One part read again from another design would be merged into the differences of this one.
    if (!OpenDesignIsVerified(optLogic)) {
        prgbarVisible = false;
        emit changed();
        return;
    }
    Run.Options.Logic = optLogic;
    Run.Options.Decals = chkDecal;
    Run.Options.Metric = chkUseAbsV;
    Run.Options.MissingAsEmpty = chkIgnoreEmptyAttrs;
    bool stillDiffers = false;
    // The first argument true limits the run to this designator and part type, and its outcome is
    // merged into the existing result set. stillDiffers then decides between showing the part
    // again and reporting it as matching.
    const AttrVerifyResult result = Run.RunAttributeVerification(true, stillDiffers, name, txbParttype);
    // As after a whole run: the bar is gone before the box that says how the check ended.
    prgbarVisible = false;
    emit changed();
    // Unlike a whole run, a failure here does not empty the result set: the differences of the
    // other parts still belong to the verified design.
    if (result.Failed) {
        MsgBox(QStringLiteral("Error '") + QString::number(result.Number) + QLatin1Char(' ') + result.Description +
                   QStringLiteral("' in checking part."),
               MsgButtons::OK, QStringLiteral("Error..."));
        return;
    }
    // An early end (PADS not running, an empty design) is no clean part.
    if (!result.Verified) {
        MsgBox(result.Message, MsgButtons::OK, kFinalTitle);
        return;
    }
    if (stillDiffers) {
        ShowPartDifferences(name, false);
        return;
    }
    // The part now matches, so the list is built again from the merged results instead of keeping
    // the old entries.
    lstParts.Clear();
    ShowPartsWithDifferences();
    MsgBox(QStringLiteral("No differences found in part ") + name, MsgButtons::OK, QStringLiteral("Part OK"));
}

// ---- lists and grid

void frmDesignVerifyAttrs::ShowPartsWithDifferences()
{
    FillListViewFromArray(lstParts, GetResultPartNames(VerifyRun().VerifyResults));
    emit changed();
}

void frmDesignVerifyAttrs::ShowPartDifferences(const QString& partName, bool show)
{
    // With show false in Logic mode only the grid is refreshed and the part type and decal boxes
    // stay as they are. In Layout mode show has no effect and the boxes are filled each time.
    const CompareResultSet& set = VerifyRun().VerifyResults;
    const CompareResultRec result = FindResultByName(set, partName);
    ClearGridRows();
    if (partName.isEmpty()) {
        txtLastSelected.clear();
        emit changed();
        return;
    }
    if (optLogic) {
        if (show) {
            txbParttype = result.FirstKey;
            cmdPartEditorEnabled = true;
            // A colon marks a substitute result, named "<RefDes>:<variant>". It carries no key
            // pairs, so the decal box is emptied instead of keeping the decal of the part shown
            // before.
            if (partName.contains(QLatin1Char(':')))
                txbDecal.clear();
            else if (result.KeyPairCount > 0 && !result.KeyPairs.isEmpty())
                txbDecal = result.KeyPairs.last().Value;
        }
    } else if (optLayout && !optDecalAttrs) {
        // The decal check keeps the decal in Extra; the attribute check has it among the key pairs
        // under "decal".
        txbDecal = chkDecal ? result.Extra : FindAttrByName(result.KeyPairs, QStringLiteral("decal")).Value;
        txbParttype = result.FirstKey;
        cmdPartEditorEnabled = true;
    } else if (optLayout) {
        // The result's Extra is the design record's decal; FirstKey is always the part type.
        txbDecal = result.Extra;
    } else {
        txbParttype = FindAttrByName(result.KeyPairs, QStringLiteral("parttype")).Value;
        cmdPartEditorEnabled = true;
    }
    ResultToGridRows(result, set.FirstWord, set.SecondWord, optDecalAttrs);
    emit changed();
}

void frmDesignVerifyAttrs::ResultToGridRows(const CompareResultRec& result, const QString& designWord,
                                            const QString& libraryWord, bool decalAttrs)
{
    const QString status = decalAttrs ? QStringLiteral("Decal not found in library")
                                      : QStringLiteral("Parttype wrong or missing");
    // Without a library side there are no values to set against each other, so a single status row
    // replaces the pairs. This is tested before PairCount, as such a result may have no pairs at
    // all.
    if (result.SecondState == kSecondMissing) {
        FillVerifyGrid({{QStringLiteral("Status"), QString(), libraryWord}, {QString(), QString(), status}});
        return;
    }
    // Nothing is drawn for a result without pairs; the caller has already cleared the old rows.
    if (result.PairCount <= 0)
        return;
    QList<QStringList> table{{QStringLiteral("Attribute"), designWord, libraryWord}};
    // A pair present on one side takes its name from that side and gets "Missing or empty" on the
    // other. For example, a design-only Tolerance of 5% becomes the row Tolerance, 5%, Missing or
    // empty.
    for (const AttrPairRec& pair : result.Pairs) {
        if (pair.State == kPairFirstOnly)
            table.append({pair.First.Name, pair.First.Value, kMissingOrEmpty});
        else if (pair.State == kPairSecondOnly)
            table.append({pair.Second.Name, kMissingOrEmpty, pair.Second.Value});
        else
            table.append({pair.First.Name, pair.First.Value, pair.Second.Value});
    }
    FillVerifyGrid(table);
}

void frmDesignVerifyAttrs::ShowDifferingAttributes()
{
    const CompareResultSet& set = VerifyRun().VerifyResults;
    // With no results the method returns after the box, leaving the grid and ShowingAttrList
    // untouched.
    if (set.Count <= 0) {
        // Parts left out for want of a library entry were not compared: "no differences" is
        // said of the others only.
        const QString notFound = NotFoundText();
        MsgBox(QStringLiteral("No differences in attributes to show.") +
                   (notFound.isEmpty() ? QString()
                                       : QStringLiteral("\r\n") + notFound +
                                             QStringLiteral(" (listed under \"Not in library\"): they were not compared.")),
               MsgButtons::OK, QStringLiteral("No diff..."));
        return;
    }
    QStringList names;
    // Count and the list are kept separately, so the loop stops at the shorter of the two and
    // cannot index past the end.
    for (qsizetype i = 0; i < set.Count && i < set.Results.size(); ++i) {
        for (const AttrPairRec& pair : set.Results[i].Pairs) {
            // Both sides are looked at because a one-sided pair may have its name on either. A
            // name on both sides, or in several parts, is listed once.
            if (!pair.First.Name.isEmpty())
                AddToArrayIfNew(pair.First.Name, names);
            if (!pair.Second.Name.isEmpty())
                AddToArrayIfNew(pair.Second.Name, names);
        }
    }
    // Results may exist without any named pair, as when part types are missing from the library.
    // The table then stays empty and FillVerifyGrid adds no rows.
    QList<QStringList> table;
    if (!names.isEmpty()) {
        table.append({QStringLiteral("Differing attributes"), QString(), QString()});
        for (const QString& name : names)
            table.append({name, QString(), QString()});
    }
    txbParttype.clear();
    txtLastSelected.clear();
    txbDecal.clear();
    ClearGridRows();
    FillVerifyGrid(table);
    // From here on the grid handlers take a click on a cell as a request for the parts that differ
    // in that attribute.
    ShowingAttrList = true;
    emit changed();
}

void frmDesignVerifyAttrs::FillVerifyGrid(const QList<QStringList>& table)
{
    // Widths are worked out even for an empty table, before the early return.
    GetGridColumnWidths(vbGWidths);
    if (table.isEmpty())
        return;
    // Going through an empty grid rules out cells left over from the former table.
    vbG.SetSize(0, 0);
    // The first table row becomes the column headers, so a table of four rows gives three grid
    // rows and table row r lands in grid row r - 1. A row shorter than three columns is filled up
    // with empty strings by value().
    vbG.SetSize(static_cast<int>(table.size() - 1), 3);
    for (int k = 0; k < 3; ++k)
        vbG.SetColumnHeader(k, table.first().value(k));
    for (int r = 1; r < table.size(); ++r)
        for (int k = 0; k < 3; ++k)
            vbG.SetCellText(r - 1, k, table[r].value(k));
    emit changed();
}

void frmDesignVerifyAttrs::GetGridColumnWidths(int widths[3])
{
    // Also sets GridWidth, not just the array. With Width 9650 the grid is 6000 wide, b is 5950 /
    // 12 rounded to 496, and the columns come to 99, 149 and 149.
    GridWidth = static_cast<int>(std::lround(static_cast<double>(Width - 3650)));
    const int b = RoundEven((GridWidth - 50) / 12.0);
    widths[0] = RoundEven(20.0 / 100.0 * b);
    widths[1] = RoundEven(b * 30.0 / 100.0);
    widths[2] = widths[1];
}

void frmDesignVerifyAttrs::ArrangeVerifyControls()
{
    // The raised size is written back to the members first, since the positions below are all
    // derived from them. A final Width of 9650 puts the run buttons at 6300 and the others at
    // 7950, with a bar 9100 wide.
    Height = qMax(Height, kMinHeight);
    Width = qMax(Width, kMinWidth);
    const int x = Width - 1700;
    RunButtonsLeft = x - 1650;
    OtherButtonsLeft = x;
    GridWidth = Width - 3650;
    ListHeight = Height - 3400;
    prgbarTop = Height - 900;
    prgbarWidth = Width - 550;
    // Column widths matter only once the grid has its columns; before the first fill this is
    // skipped.
    if (vbG.Columns() > 1)
        GetGridColumnWidths(vbGWidths);
    emit changed();
}

QString frmDesignVerifyAttrs::CellText(int row, int column) const
{
    // Callers count from 1 and the grid from 0, so cell 1, 1 is read from 0, 0. A row or column
    // outside the grid, including the header as row 0, gives an empty string.
    if (row < 1 || column < 1 || row > vbG.Rows() || column > vbG.Columns())
        return QString();
    return vbG.CellText(row - 1, column - 1);
}

namespace {

// A row of the substitute check: "<RefDes>:<variant>" against the substitute part type.
bool IsSubstituteResult(const CompareResultRec& result)
{
    // Depends on the names AppendVerifyDiffsToResults writes; a change to "Parttype" or to the
    // colon there must be made here too. Both tests are needed, since ShowPartDifferences takes
    // the colon alone as the sign.
    return result.SecondName == QLatin1String("Parttype") && result.FirstName.contains(QLatin1Char(':'));
}

} // namespace

void frmDesignVerifyAttrs::CollectAttrParts(const QString& attrName, bool forUpdate)
{
    // Fills two lists in step: entry i of iAttrPartRows is the index in Results of the part named
    // in entry i of strAttrParts, and iAttrPartCount is their common length.
    strAttrParts.clear();
    iAttrPartRows.clear();
    iAttrPartCount = 0;
    const CompareResultSet& set = VerifyRun().VerifyResults;
    for (qsizetype row = 0; row < set.Count && row < set.Results.size(); ++row) {
        const CompareResultRec& result = set.Results[row];
        // Substitute rows stay visible when parts are listed, but are left out when the caller
        // collects parts to update.
        if (forUpdate && IsSubstituteResult(result))
            continue;
        for (const AttrPairRec& pair : result.Pairs) {
            // A pair is passed over only if its state is equal and its FirstState is 0; an equal
            // pair with another FirstState is still collected.
            if (pair.FirstState == 0 && pair.State == kPairEqual)
                continue;
            // Either side may carry the name, as in one-sided pairs. The part is added once for
            // each matching pair, so a part with two matches appears twice.
            if (attrName == pair.First.Name || attrName == pair.Second.Name) {
                strAttrParts.append(result.FirstName);
                iAttrPartRows.append(row);
                ++iAttrPartCount;
            }
        }
    }
}

void frmDesignVerifyAttrs::ListPartsWithAttrDiff(const QString& attrName)
{
    lstParts.Clear();
    CollectAttrParts(attrName);
    FillListViewFromArray(lstParts, strAttrParts);
    emit changed();
}

void frmDesignVerifyAttrs::vbG_SelectionChange(int row, int column)
{
    // The selection is stored before the test, so it is kept even when the cell is outside the
    // grid or no attribute list has been shown.
    vbGSelRow = row;
    vbGSelCol = column;
    if (!ShowingAttrList || row < 1 || column < 1 || row > vbG.Rows() || column > vbG.Columns())
        return;
    ListPartsWithAttrDiff(CellText(row, column));
}

void frmDesignVerifyAttrs::vbG_CellClick(int row, int column)
{
    vbGSelRow = row;
    vbGSelCol = column;
    if (!ShowingAttrList || row < 1 || column < 1 || row > vbG.Rows() || column > vbG.Columns())
        return;
    const QString text = CellText(row, column);
    txbSelAttribute = text;
    const QString design = CellText(row, 2);
    const QString library = CellText(row, 3);
    // In the attribute list columns 2 and 3 are blank, so the viewer opens only for rows with
    // values. One text of 31 characters is enough; 30 still counts as short.
    if (design.size() > 30 || library.size() > 30)
        ShowLongValues(design, library);
    ListPartsWithAttrDiff(text);
    // The parts list is now narrowed to one attribute, so the way back to the full lists is
    // opened.
    cmdShowAttributelistEnabled = true;
    emit changed();
}

void frmDesignVerifyAttrs::ShowLongValues(const QString& design, const QString& library)
{
    // A viewer that is already loaded is used again; a new one is made only when none is found.
    Form* form = LoadWindow(QStringLiteral("frmShowLongAttribute"));
    if (!form)
        form = Windows().Load(new frmShowLongAttribute);
    auto* viewer = qobject_cast<frmShowLongAttribute*>(form);
    if (!viewer)
        return;
    viewer->Show();
    viewer->ShowValues(design, library);
}

void frmDesignVerifyAttrs::CrossProbe(const QString& refDes)
{
    // Probing is optional and goes to the application the window is set to, with chkPantoSel
    // deciding whether the view moves to the part.
    if (chkCrossProbe)
        SelectRefdesInPADS(optLogic ? SelectInLogic : SelectInLayout, refDes, chkPantoSel);
}

void frmDesignVerifyAttrs::lstNL_Click()
{
    txbDecal.clear();
    // These parts have no library entry to show or edit. The empty part type box also makes
    // cmdCheckSelected_Click and cmdPartEditor_Click stop with their message.
    txbParttype.clear();
    cmdPartEditorEnabled = false;
    ClearListViewSelection(lstParts);
    QString text;
    for (const ListViewItem& item : lstNL.Items())
        if (item.Selected) {
            text = item.Text;
            break;
        }
    txtLastSelected = text;
    emit changed();
    if (!text.isEmpty())
        CrossProbe(text);
}

void frmDesignVerifyAttrs::lstParts_Click()
{
    QString text;
    for (const ListViewItem& item : lstParts.Items())
        if (item.Selected) {
            text = item.Text;
            break;
        }
    // Without a selected entry the boxes and the grid keep what they show.
    if (lstParts.Count() == 0 || text.isEmpty())
        return;
    // Outside the decal check only the text before the first blank is the name, so "U7 SO8" gives
    // "U7". With the decal check on the whole entry is the name to look up.
    strSelPart = chkDecal ? text : text.section(QLatin1Char(' '), 0, 0);
    ClearListViewSelection(lstNL);
    txtLastSelected = strSelPart;
    ShowPartDifferences(strSelPart, true);
    CrossProbe(strSelPart);
}

void frmDesignVerifyAttrs::cmdShowAttributelist_Click()
{
    // After the attribute list, the parts list is rebuilt with the parts of all results, undoing
    // the narrowing made by a click on an attribute.
    ShowDifferingAttributes();
    lstParts.Clear();
    ShowPartsWithDifferences();
}

void frmDesignVerifyAttrs::cmdPartEditor_Click()
{
    if (txbParttype.isEmpty()) {
        MsgBox(QStringLiteral("Please select a Part with differences and retry."), MsgButtons::OK,
               QStringLiteral("No part selected..."));
        return;
    }
    // The library keeps names in an encoded form, so the stored name is used for the lookup and
    // the editor, while the message shows the name as the user sees it.
    const QString stored = EncodePtypeName(txbParttype);
    if (!PtypeExists(stored)) {
        MsgBox(QStringLiteral("Part '") + txbParttype + QStringLiteral("' not loaded in database"), MsgButtons::OK,
               QStringLiteral("kRV "), MsgIcon::Information);
        return;
    }
    // The cast gives null both when no window came back and when it is of another type, so one
    // test covers the two.
    auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    if (!editor) {
        VerifyDebugLog(Name() + QStringLiteral(": window 'frmPartEditor' is not available in this build."));
        return;
    }
    editor->Show();
    editor->ShowAttrs(stored, false, QString());
}

// ---- report

void frmDesignVerifyAttrs::ReportDifferencesToExcel(workbook::Worksheet& sheet) const
{
    const double factors[] = {1, 2, 2, 4, 4};
    // Each factor multiplies the width the sheet already has, so calling this twice on one sheet
    // would widen it twice. Columns count from 1, the array from 0.
    for (int c = 1; c <= 5; ++c)
        sheet.setColumnWidth(c, sheet.columnWidth(c) * factors[c - 1]);
    const struct {
        int column;
        const char* text;
    } headers[] = {{1, "RefDes"}, {2, "Parttype"}, {4, "Local"}, {5, "Library"}, {3, "Attribute name"}};
    for (const auto& h : headers) {
        sheet.setText(1, h.column, QString::fromLatin1(h.text));
        sheet.setFontColor(1, h.column, 3);
        sheet.setBold(1, h.column);
    }
    const CompareResultSet& set = VerifyRun().VerifyResults;
    // Headers are in row 1 and the data starts in row 3, leaving row 2 blank.
    int line = 3;
    for (qsizetype i = 0; i < set.Count && i < set.Results.size(); ++i) {
        const CompareResultRec& result = set.Results[i];
        // A result blanked by "Verify Selected" has no name and no pairs: nothing to report.
        if (result.Pairs.isEmpty() && result.FirstName.isEmpty())
            continue;
        sheet.setText(line, 1, result.FirstName);
        sheet.setText(line, 2, result.FirstKey);
        // A part without pairs (its part type missing from the library) keeps its own line.
        if (result.Pairs.isEmpty()) {
            ++line;
            continue;
        }
        for (const AttrPairRec& pair : result.Pairs) {
            // A pair found only in the library has no name on the design side, so the library's
            // name is used.
            sheet.setText(line, 3, pair.First.Name.isEmpty() ? pair.Second.Name : pair.First.Name);
            sheet.setText(line, 4, pair.First.Value);
            sheet.setText(line, 5, pair.Second.Value);
            ++line;
        }
    }
}

void frmDesignVerifyAttrs::cmdReportToExcel_Click()
{
    if (VerifyRun().VerifyResults.Count <= 0) {
        MsgBox(QStringLiteral("No differences to report."), MsgButtons::OK, QStringLiteral("No diff..."));
        return;
    }
    workbook::Workbook book;
    ReportDifferencesToExcel(*book.activeSheet());
    QString saved;
    QString error;
    // The error box appears only when the workbook could not be shown and no file was saved
    // either.
    if (!workbook::ShowWorkbookToUser(book, QString(), saved, error) && saved.isEmpty())
        MsgBox(error);
}

// ---- navigation

void frmDesignVerifyAttrs::cmdClose_Click()
{
    // Form_Unload reads this flag to choose its way out, so it is cleared before the unload.
    if (MainWindowApi* api = MainWindow())
        api->blnFrCmdline = false;
    ReturnToMainWindow();
    // Kept as the last step, so that no member is used once the window has been unloaded.
    Windows().Unload(this);
}

void frmDesignVerifyAttrs::mnuMain_Click()
{
    // The window is only hidden, not unloaded, so its lists and options are not saved or cleared
    // here.
    Hide();
    ReturnToMainWindow();
}

void frmDesignVerifyAttrs::mnuExit_Click()
{
    if (MainWindowApi* api = MainWindow())
        api->cmdExit_Click();
}

void frmDesignVerifyAttrs::mnuNewParts_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyNew"), *this);
}

void frmDesignVerifyAttrs::mnuLocalAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyLocalAttrs"), *this);
}

void frmDesignVerifyAttrs::mnuUpdateSelectedAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmVerifyUpdateSelAttrs"), *this);
}

} // namespace korvane
