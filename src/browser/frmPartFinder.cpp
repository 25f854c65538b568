/*
 * Builds and runs the part browser's searches and shows their rows in the grid. Inputs and column
 * filters gathered by the event handlers pass through CollectRecords to BuildSearchStatement, and
 * the resulting statement goes to ShowStatement, which fills the grid, refreshes the column
 * positions and row count and sets the widths. The first load and a reset take ShowRecordsOnLoad
 * instead, which ends in the same ShowStatement. arrColFilters holds the filters, and lstFilters
 * is only its text display, rebuilt after a change and parsed back when an entry is clicked or
 * deleted.
 */
#include "browser/frmPartFinder.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/BackendGrid.h"
#include "library/formats/AbsValue.h"

#include <cmath>

namespace korvane {

namespace {

// Name of the registry value that ApplyCommand writes and cmdClearF_Click reads back into the
// tolerance box.
const QString kFindTolerance = QStringLiteral("FindTolerance");

} // namespace

frmPartFinder::frmPartFinder(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmPartFinder"), parent), m_services(services)
{
    blnSortAsc = true;
    lstFilters.SetColumns({{QStringLiteral("Filter"), 2400}});
    lstFilters.SetLabelEdit(1);
}

// ---- Search ----

void frmPartFinder::TakeColumns(const PartColumnSet& columns)
{
    // Kept whole because CollectRecords hands it to the next BuildSearchStatement; the three
    // fields below are copies of its parts.
    m_columns = columns;
    arrColPrefs = columns.arrColPrefs;
    blnAttrCols = columns.blnAttrCols;
    strAttrCols = columns.strAttrCols;
}

// Returns false as soon as the load fails, leaving the column positions, row count and widths of
// the previous result in place. The error pointer may be null, as on the first load, where
// failures are not reported.
bool frmPartFinder::ShowStatement(const RecordSource& source, bool onLoad, QString* error)
{
    // The row changes the rebinding causes are not the user's: the handlers leave them alone.
    m_binding = true;
    const bool loaded = LoadGridFromBackEnd(DG, adoConn(), source.sql, source.values, error);
    m_binding = false;
    if (!loaded)
        return false;
    strColNames = DG.ColumnNames();
    const qsizetype ptype = strColNames.indexOf(QStringLiteral("Parttype"));
    // A result without this column keeps the position found in an earlier one; the same goes for
    // the decal column below.
    if (ptype >= 0)
        lngPtypeColID = static_cast<qint32>(ptype);
    const qsizetype decal = strColNames.indexOf(QStringLiteral("Decal"));
    if (decal >= 0)
        lngDecalNmColID = static_cast<qint32>(decal);
    lngRecCount = DG.Rows();
    // The side panel follows the grid's rows: a part type the new result does not list is no
    // longer shown beside it.
    if (!strSelP.isEmpty() && !GridListsPartType(strSelP))
        ForgetSelectedPart();
    ApplyWidths(onLoad);
    // Has to follow ApplyWidths, which sets widths from column 0 on and would make the hidden
    // first column visible again.
    DG.SetColumnWidth(0, 0);
    emit changed();
    return true;
}

// Compares the text exactly, case included. A result that has no Parttype column counts as not
// listing the part, so ShowStatement then drops the selection.
bool frmPartFinder::GridListsPartType(const QString& partType) const
{
    const int column = static_cast<int>(DG.ColumnNames().indexOf(QStringLiteral("Parttype")));
    if (column < 0)
        return false;
    for (int row = 0; row < DG.Rows(); ++row)
        if (DG.Text(row, column) == partType)
            return true;
    return false;
}

// Does nothing unless SetColWidths has read at least one width, so the grid otherwise keeps the
// widths it has.
void frmPartFinder::ApplyWidths(bool onLoad)
{
    if (!blnColWidths || dblColWidths.isEmpty())
        return;
    if (onLoad) {
        double sum = 0;
        // The running sum is rounded at each step, not once at the end: widths 0, 4.5 and 5.4 give
        // 0, 5 and then 10, so they are left unapplied although their plain sum is 9.9. This test
        // is made on load only.
        for (double width : dblColWidths)
            sum = std::round(sum + width);
        if (sum <= 10)
            return;
    }
    // The stored list may be longer or shorter than the result; surplus widths are ignored and
    // surplus columns keep theirs.
    const int n = std::min(static_cast<int>(dblColWidths.size()), DG.Columns());
    for (int c = 0; c < n; ++c)
        DG.SetColumnWidth(c, static_cast<int>(std::lround(dblColWidths[c])));
}

void frmPartFinder::ShowRecordsOnLoad()
{
    // Every failure ends the load quietly; the grid keeps what it showed.
    const QSqlDatabase db = OwnOrSharedConnection(AdoConnection);
    QStringList families;
    if (!GetPartFamilyList(db, families))
        return;
    cboFamilyfilterList = families;
    strFamily = kDefaultFamily;
    PartColumnSet columns;
    RecordSource source;
    DbError err;
    if (!BuildLoadStatement(db, strSelectedColumn, blnSortAsc, blnUseVolumes, columns, source, &err))
        return;
    TakeColumns(columns);
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("sql on load ") + source.sql, CurrentRun().strDebugLogPath);
    ShowStatement(source, true, nullptr);
    m_activated = true;
}

// Neither parameter is read. The search is built from the current fields, and strFamily and the
// column set change only after the grid has taken the new rows, so a failed search leaves them as
// they were for the next one.
void frmPartFinder::CollectRecords(bool /*blnChkFlds*/, bool /*blnShowAll*/)
{
    const QSqlDatabase db = OwnOrSharedConnection(AdoConnection);
    PartSearchInputs inputs;
    inputs.txtSearchValue = txtSearchValue;
    inputs.txtPlusMinus = txtPlusMinus;
    inputs.cboFamilyfilter = cboFamilyfilter;
    inputs.arrColFilters = arrColFilters;
    inputs.b_OR = b_OR;
    inputs.strSelectedColumn = strSelectedColumn;
    inputs.blnSortAsc = blnSortAsc;
    inputs.blnUseVolumes = blnUseVolumes;
    QString family = strFamily;
    PartColumnSet columns;
    RecordSource source;
    SearchRefusal refusal;
    DbError err;
    if (!BuildSearchStatement(db, inputs, m_columns, family, columns, source, refusal, &err)) {
        // A refused input has its own text and title. Otherwise it is a database error, which
        // stays silent here if a box has already named it.
        if (refusal.IsSet())
            MsgBox(refusal.text, MsgButtons::OK, refusal.title);
        else if (!err.alreadySaid)
            MsgBox(err.description.isEmpty() ? QStringLiteral("The search cannot be run: the back end did not answer.")
                                             : err.description);
        return;
    }
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("sql ") + source.sql, CurrentRun().strDebugLogPath);
    QString error;
    if (!ShowStatement(source, false, &error)) {
        if (!error.isEmpty())
            MsgBox(error);
        return;
    }
    strFamily = family;
    TakeColumns(columns);
    ShowValueAttrHint();
}

void frmPartFinder::ShowValueAttrHint()
{
    // A value search reads the value each part type got from its value attribute (General
    // Settings, or a family's in Part Browser Settings). Only when none of the part types searched
    // holds a value did no attribute give them one: then the search can find nothing.
    bool missing = false;
    if (SearchValue(txtSearchValue) > 0) {
        DbError err;
        // With b_OR set the chosen family is not passed on to the check.
        const QString family = b_OR ? QString() : cboFamilyfilter;
        // A failed query does not count as missing values, so a database error never brings up the
        // hint.
        missing = !PartTypesHaveValues(OwnOrSharedConnection(AdoConnection), family, &err) && !err.IsSet();
    }
    if (missing)
        Caption = kNoValueAttrCaption;
    else if (Caption == kNoValueAttrCaption)
        Caption = QStringLiteral("Part Browser");
}

void frmPartFinder::ShowbySQL(const QString& strSQ)
{
    ShowbySQL(RecordSource{strSQ, {}});
}

// Shows rows from a ready statement without touching strFamily, the column set or the filters.
void frmPartFinder::ShowbySQL(const RecordSource& source)
{
    QString error;
    if (!ShowStatement(source, false, &error) && !error.isEmpty())
        MsgBox(error);
}

bool frmPartFinder::FldExist(const QString& strTblNm, const QString& strFldNm) const
{
    // The namespace must be written out: an unqualified name would find this member first and hide
    // the free function.
    return korvane::FldExist(OwnOrSharedConnection(AdoConnection), strTblNm, strFldNm);
}

QString frmPartFinder::GetLogicFamilyOfPtype(const QString& strPTyp) const
{
    return korvane::GetLogicFamilyOfPtype(OwnOrSharedConnection(AdoConnection), strPTyp);
}

// Falls back to the default family's file when the family has none. The old widths are cleared
// first, so a failed read cannot leave another family's widths in use; it turns blnColWidths off
// instead.
void frmPartFinder::SetColWidths(const QString& family)
{
    QString file = BrowserWidthsFile(family);
    if (file.isEmpty() || !FileExists(file))
        file = BrowserWidthsFile(kDefaultFamily);
    dblColWidths.clear();
    blnColWidths = FileExists(file) && ReadFileToDblArray(file, dblColWidths) && !dblColWidths.isEmpty();
}

// ---- Filters ----

void frmPartFinder::ApplyCommand()
{
    // The tolerance is stored only when a value is searched for, and a negative result is stored
    // as 0.
    if (!txtSearchValue.isEmpty()) {
        QString failed;
        double tolerance = GetAbsValueFrString(txtPlusMinus, failed);
        if (tolerance < 0)
            tolerance = 0;
        SaveRegDouble(kFindTolerance, tolerance);
    }
    sFindPT = txbPtypFind;
    const QString search = txbSearchString.toLower();
    if (search.contains(u'\'')) {
        MsgBox(QStringLiteral("Cannot search requested string."));
        return;
    }
    // A text for the selected column goes before a part type. If both boxes are filled, the part
    // type stays in its box and is used by the next call, once the search text is empty.
    if (!search.isEmpty() && !strSelectedColumn.isEmpty()) {
        SetFilt(search);
        txbSearchString.clear();
        lstFiltersVisible = true;
    } else if (!sFindPT.isEmpty()) {
        blnPtypFind = true;
        strSelectedColumn = QStringLiteral("Parttype");
        SetFilt(sFindPT);
        txbPtypFind.clear();
        sFindPT.clear();
        lstFiltersVisible = true;
    }
    CollectRecords(true, true);
    intApplyCol = intSelCol;
    // The count comes from ShowStatement, so this has to follow CollectRecords; a single hit is
    // opened at once.
    if (lngRecCount == 1)
        ShowSelectedPart();
    blnPtypFind = false;
    emit changed();
}

void frmPartFinder::cmdClearF_Click()
{
    cboFamilyfilterList.clear();
    cboFamilyfilter.clear();
    txtSearchValue.clear();
    txbSearchString.clear();
    txbPtypFind.clear();
    EraseColFilters();
    lstFilters.Clear();
    // Puts back the last stored tolerance instead of emptying the box.
    txtPlusMinus = QString::number(GetRegDouble(kFindTolerance));
    CloseRecordsetQuietly();
    // Also refills the family list emptied above, which stays empty if the families cannot be
    // read.
    ShowRecordsOnLoad();
    ShowValueAttrHint();
    if (arrColFilters.isEmpty())
        lstFiltersVisible = false;
    emit changed();
}

void frmPartFinder::SetFilt(const QString& strS)
{
    AddfiltToFiltArray(strSelectedColumn, strS);
    WriteListViewFilter(lstFilters, arrColFilters);
}

// Without b_OR a column holds one filter: setting Decal to so8 and then to so14 leaves only so14.
// With b_OR both are kept as separate entries.
void frmPartFinder::AddfiltToFiltArray(const QString& strColName, const QString& strfilt)
{
    if (!b_OR) {
        for (ColFilterRec& filter : arrColFilters)
            if (filter.Column == strColName) {
                filter.Text = strfilt;
                return;
            }
    }
    arrColFilters.append({strColName, strfilt});
}

void frmPartFinder::WriteListViewFilter(ListViewModel& lv, const QList<ColFilterRec>& filters)
{
    lv.Clear();
    // Decal with the text so8 becomes "Decal=*so8*". lstFilters_Click and lstFilters_KeyUp split
    // this at the first equals sign, so the format must change in all three places.
    for (const ColFilterRec& filter : filters)
        lv.Add(filter.Column + QStringLiteral("=*") + filter.Text + u'*');
    ClearListViewSelection(lv);
}

void frmPartFinder::RemoveColFilter(const QString& column)
{
    // Runs backwards because removeAt shifts the later entries down. Every filter on the column
    // goes, even if b_OR has let several gather there.
    for (qsizetype i = arrColFilters.size() - 1; i >= 0; --i)
        if (arrColFilters[i].Column == column)
            arrColFilters.removeAt(i);
}

void frmPartFinder::NoColumnBox()
{
    MsgBox(QStringLiteral("Please (re)select column for filter and retry."), MsgButtons::OK,
           QStringLiteral("No selected column"));
}

// Enter in the value box searches, as in the tolerance box beside it.
void frmPartFinder::txtSearchValue_KeyUp(int keyCode)
{
    if (keyCode == 13)
        ApplyCommand();
}

void frmPartFinder::txtPlusMinus_KeyUp(int keyCode)
{
    if (keyCode == 13)
        ApplyCommand();
}

void frmPartFinder::txbPtypFind_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        ApplyCommand();
}

// Enter here only adds the filter to the list; unlike in the other boxes, no search is run.
void frmPartFinder::txbSearchString_KeyUp(int keyCode)
{
    if (keyCode != 13)
        return;
    if (intSelCol <= 0 || strSelectedColumn.isEmpty()) {
        NoColumnBox();
        return;
    }
    SetFilt(txbSearchString.toLower());
    txbSearchString.clear();
    lstFiltersVisible = true;
    emit changed();
}

// Adds filters by the same precedence as ApplyCommand but does not search, so blnPtypFind stays
// set until ApplyCommand clears it.
void frmPartFinder::cmdStrSet_Click()
{
    sFindPT = txbPtypFind;
    const QString search = txbSearchString.toLower();
    if (!search.isEmpty() && !strSelectedColumn.isEmpty()) {
        SetFilt(search);
    } else if (!sFindPT.isEmpty()) {
        strSelectedColumn = QStringLiteral("Parttype");
        blnPtypFind = true;
        SetFilt(sFindPT);
        txbPtypFind.clear();
        sFindPT.clear();
    } else if (intApplyCol <= 0 || strSelectedColumn.isEmpty()) {
        // A filter without a column name is refused when it is added.
        NoColumnBox();
        return;
    } else {
        // Only an empty search text with a selected column gets here, so the filter is added with
        // no text and listed as "Decal=**", for instance.
        SetFilt(search);
    }
    txbSearchString.clear();
    lstFiltersVisible = true;
    emit changed();
}

void frmPartFinder::cboFamilyfilter_Click()
{
    strFamily = cboFamilyfilter;
    // Must come before the search, since ShowStatement applies the widths loaded here.
    SetColWidths(strFamily);
    CollectRecords(true, true);
}

// Loads the first selected filter back into the entry fields: "Decal=*so8*" selects the column
// Decal and puts so8 into the search box, where it can be changed and set again.
void frmPartFinder::lstFilters_Click()
{
    for (const ListViewItem& item : lstFilters.Items()) {
        if (!item.Selected)
            continue;
        const qsizetype at = item.Text.indexOf(u'=');
        const QString column = at < 0 ? item.Text : item.Text.left(at);
        if (column.isEmpty())
            return;
        strSelectedColumn = column;
        txbSearchString = at < 0 ? QString() : item.Text.mid(at + 1).remove(u'*');
        lblFilt = QStringLiteral("Type string for ") + column;
        emit changed();
        return;
    }
}

void frmPartFinder::lstFilters_KeyUp(int keyCode)
{
    // 46 is the Delete key. The grid keeps its rows until the next search.
    if (keyCode != 46)
        return;
    for (const ListViewItem& item : lstFilters.Items()) {
        if (!item.Selected)
            continue;
        const qsizetype at = item.Text.indexOf(u'=');
        RemoveColFilter(at < 0 ? item.Text : item.Text.left(at));
        WriteListViewFilter(lstFilters, arrColFilters);
        lblFilt = QStringLiteral("Select a column...");
        txbSearchString.clear();
        if (arrColFilters.isEmpty())
            lstFiltersVisible = false;
        emit changed();
        // The loop must end here, because rewriting the list has replaced the items it was walking
        // through.
        return;
    }
}

} // namespace korvane
