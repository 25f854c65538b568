/*
 * Edits the stored field list of one logic family at a time, together with the attribute its
 * numeric values come from. strCurrentLF names the family, arrWorkingFields holds its fields, and
 * arrAvailableFields is derived as the selectable fields that are not in the working list.
 * Activation loads the default family; choosing another replaces the working list, and each edit
 * changes the array, redraws the lists and stores the result under strCurrentLF. Selections are
 * mapped back to entries by row number, so a list view and its array must be refilled together and
 * in the same order. strCurrentLF must be right before a save, because it alone decides whose rows
 * are written.
 */
#include "browser/frmPartBrowserSettings.h"

#include "browser/PartBrowserOpen.h"
#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "browser/basPromoteAttrs.h"
#include "database/ColumnLists.h"
#include "database/Preferences.h"
#include "library/formats/AbsValueSettings.h"
#include "library/formats/RecalcAbsValues.h"

#include <cmath>

namespace korvane {

namespace {

const QString kAbsValAttributeNm = QStringLiteral("AbsValAttributeNm");

// Item1 is the field and Item2 the table. Kind is left out of the comparison, so a selected copy
// with Kind 0 still matches its stored entry marked -1. The comparison is case-sensitive and uses
// the names as stored, brackets included.
bool SameField(const ItemTripleRec& a, const ItemTripleRec& b)
{
    return a.Item1 == b.Item1 && a.Item2 == b.Item2;
}

QString FirstSelectedText(const ListViewModel& lv)
{
    for (const ListViewItem& item : lv.Items())
        if (item.Selected)
            return item.Text;
    return {};
}

// Tells "nothing selected" apart from a selected row whose text is empty, which FirstSelectedText
// cannot do.
bool AnySelected(const ListViewModel& lv)
{
    for (const ListViewItem& item : lv.Items())
        if (item.Selected)
            return true;
    return false;
}

void ShowError(const DbError& err, const char* function)
{
    MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
           QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

bool IsDefaultFamily(const QString& family)
{
    return family.compare(kDefaultFamily, Qt::CaseInsensitive) == 0;
}

} // namespace

frmPartBrowserSettings::frmPartBrowserSettings(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmPartBrowserSettings"), parent), m_services(services)
{
    // Held as a replaceable function so that cmdRecalc_Click can be run without the real
    // recalculation.
    Recalc = [](bool all, const QString& attr, const QString& family, IProgress* progress, QStringList& messages,
                DbError* err) { return RecalcAbsValues(all, attr, family, progress, messages, err); };
    const QList<ListViewColumn> twoColumns = {{QStringLiteral("Table"), 1440}, {QStringLiteral("Field"), 1440}};
    for (ListViewModel* lv : {&lstLFs, &lstLFSs, &lstSelectedFields}) {
        lv->SetColumns(twoColumns);
        lv->SetLabelEdit(1);
    }
    // The available fields carry no "Search" tick: what it stored (a searched-field row per family)
    // is read by no part of the program, so the tick did nothing a user could see or use.
    lstFields.SetColumns(twoColumns);
    lstFields.SetLabelEdit(1);
    Prg.SetVisible(false);
    // Gives the layout and the column widths valid values before the first real resize arrives.
    Form_Resize(kMinWidth, kMinHeight);
}

// ---- Opening and activation ----

void frmPartBrowserSettings::Form_Load()
{
    lstLFs.Clear();
    lstLFSs.Clear();
    arrLFsWithSettings.clear();
    mnuUpdateDxEnabled = GetPrefBool(QStringLiteral("DxActive"));
    emit changed();
}

// Preferences and lists are read anew on each activation, so a family chosen earlier gives way to
// the default one.
void frmPartBrowserSettings::Form_Activate()
{
    CurrentRun().blnUseVolumes = GetPrefBool(QStringLiteral("UseVolumes"));
    chkShowProjects = GetShowProjects() ? CheckValue::Checked : CheckValue::Unchecked;
    LoadDefaultFields();
}

void frmPartBrowserSettings::LoadDefaultFields()
{
    RefreshLFLists();
    DbError err;
    // A false result without an error means that the default family has no rows yet, and a
    // standard set is then written into arrDefaultFields and stored. A false result with an error
    // must not take this path, since a failed read says nothing about what is stored.
    if (!GetBrowserPrefsForLF(kDefaultFamily, arrDefaultFields, &err) && !err.IsSet()) {
        if (!WriteDefaultBrowserPrefs(arrDefaultFields, &err))
            ShowError(err, "LoadDefaultFields");
    } else if (err.IsSet()) {
        ShowError(err, "LoadDefaultFields");
    }
    strCurrentLF = kDefaultFamily;
    // The working list is a copy: edits to it leave arrDefaultFields as read here, and
    // ShowLFFields falls back on that array for families without rows.
    arrWorkingFields = arrDefaultFields;
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, -1);
    GetSelectableFields(arrSelectableFields);
    arrAvailableFields = GetFieldsNotIn(arrSelectableFields, arrWorkingFields);
    FillFieldListView(lstFields, arrAvailableFields);
    lblFields = QStringLiteral("Available fields: default");
    lblSelflds = QStringLiteral("Default fields");
    lblA.clear();
    txbSearch = DefaultAbsValAttr();
    lblSelectedAttr = QStringLiteral("default:");
    CurrentRun().blnUseVolumes = GetPrefBool(QStringLiteral("UseVolumes"));
    emit changed();
}

// The families with settings are read first because the other list is computed as the rest. Both
// selections are lost here, so a caller that needs the selected family must read it beforehand.
void frmPartBrowserSettings::RefreshLFLists()
{
    arrLFsWithSettings.clear();
    GetBrowserPrefLogicFamilies(arrLFsWithSettings);
    FillListViewFromArray(lstLFSs, arrLFsWithSettings);
    FillListViewFromArray(lstLFs, GetLogicFamiliesNotIn(arrLFsWithSettings));
    ClearListViewSelection(lstLFSs);
    ClearListViewSelection(lstLFs);
    emit changed();
}

// ---- Choosing the family ----

void frmPartBrowserSettings::ShowLFFields()
{
    if (strCurrentLF.isEmpty())
        strCurrentLF = QStringLiteral("Defaults");
    lblA = strCurrentLF;
    FieldList rows;
    DbError err;
    if (GetBrowserPrefsForLF(strCurrentLF, rows, &err)) {
        arrWorkingFields = rows;
        lblSelflds = strCurrentLF + QStringLiteral(" fields:");
    } else if (err.IsSet()) {
        // After a failed read the working and available arrays and both field lists stay as they
        // were.
        emit changed();
        return;
    } else {
        // A family without rows starts from the default fields. Nothing is stored yet; the first
        // edit saves the whole list, defaults included, as the family's own.
        arrWorkingFields = arrDefaultFields;
        lblSelflds = QStringLiteral("Default fields:");
    }
    arrAvailableFields = GetFieldsNotIn(arrSelectableFields, arrWorkingFields);
    FillFieldListView(lstSelectedFields, arrWorkingFields);
    FillFieldListView(lstFields, arrAvailableFields);
    lblFields = QStringLiteral("Available fields: ") + strCurrentLF;
    lblSelectedAttr = strCurrentLF + u':';
    bool found = false;
    const QString attr = GetAbsValAttrForLF(strCurrentLF, found);
    // An empty attribute means that the family has none of its own, so the general one is shown.
    txbSearch = attr.isEmpty() ? DefaultAbsValAttr() : attr;
    emit changed();
}

void frmPartBrowserSettings::lstLFSs_Click()
{
    const QString family = FirstSelectedText(lstLFSs);
    if (family.isEmpty())
        return;
    strCurrentLF = family;
    ShowLFFields();
}

void frmPartBrowserSettings::lstLFSs_KeyUp()
{
    if (!AnySelected(lstLFSs))
        return;
    strCurrentLF = FirstSelectedText(lstLFSs);
    ShowLFFields();
}

void frmPartBrowserSettings::lstLFs_KeyUp()
{
    const QString family = FirstSelectedText(lstLFs);
    if (family.isEmpty())
        return;
    strCurrentLF = family;
    ShowLFFields();
}

void frmPartBrowserSettings::lstLFs_Click()
{
    // The family clicked here is the one ">" and "Refresh" take; the fields shown stay those of
    // the current family.
    ShowLFFields();
}

void frmPartBrowserSettings::cmdUnselect_Click()
{
    ShowDefaultView();
    // ShowDefaultView has filled this list with brackets stripped and marked entries ticked; this
    // second fill shows the stored table names instead, with no row selected.
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, -1);
    emit changed();
}

// Returns both the screen and strCurrentLF to the default family, so that later edits are saved
// there. The labels are set after the reload and match those of LoadDefaultFields.
void frmPartBrowserSettings::ShowDefaultView()
{
    strCurrentLF = kDefaultFamily;
    ReloadLFFields(kDefaultFamily);
    ClearListViewSelection(lstLFs);
    ClearListViewSelection(lstLFSs);
    lblFields = QStringLiteral("Available fields: default");
    lblSelflds = QStringLiteral("Default fields");
    lblA.clear();
    txbSearch = DefaultAbsValAttr();
    lblSelectedAttr = QStringLiteral("default:");
}

void frmPartBrowserSettings::cmdRefresh_Click()
{
    // Only the list of families without settings is consulted; with nothing selected there, the
    // default family is reloaded.
    const QString family = FirstSelectedText(lstLFs);
    strCurrentLF = family.isEmpty() ? kDefaultFamily : family;
    ReloadLFFields(strCurrentLF);
    ClearListViewSelection(lstLFs);
    emit changed();
}

// Reads the fields from the database again instead of using the arrays in memory, so unsaved
// changes to the working list are dropped. The available fields are computed from the full
// selectable list, which is how a removed field returns to them.
void frmPartBrowserSettings::ReloadLFFields(const QString& family)
{
    GetSelectableFields(arrSelectableFields);
    GetBrowserPrefsForLF(family, arrWorkingFields);
    arrAvailableFields = GetFieldsNotIn(arrSelectableFields, arrWorkingFields);
    FillFieldListView(lstFields, arrAvailableFields);
    FillFieldListView(lstSelectedFields, arrWorkingFields);
    ClearListViewSelection(lstFields);
    emit changed();
}

// ---- Family settings ----

void frmPartBrowserSettings::cmdAddLF_Click()
{
    // The name is taken now because RefreshLFLists rebuilds the lists and clears their selection.
    const QString family = FirstSelectedText(lstLFs);
    if (!AnySelected(lstLFs))
        return;
    strCurrentLF = family;
    AddSelectedFields();
    RefreshLFLists();
    // The family moves to the other list once it has stored rows, so it is looked up there by
    // name. If no field was selected, AddSelectedFields stored nothing and the family may match no
    // row here.
    for (int row = 0; row < lstLFSs.Count(); ++row)
        lstLFSs.SetSelected(row, lstLFSs.Item(row).Text == family);
    ShowLFFields();
}

void frmPartBrowserSettings::cmdRemoveLFs_Click()
{
    if (!AnySelected(lstLFSs))
        return;
    // DeleteLFSettings leaves the list views alone, so the loop can run over the items; the lists
    // are rebuilt only after it ends.
    for (const ListViewItem& item : lstLFSs.Items())
        if (item.Selected)
            DeleteLFSettings(item.Text);
    // Back to the default view, so that a following change never writes the removed family's
    // rows again.
    ShowDefaultView();
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, 0);
    RefreshLFLists();
}

void frmPartBrowserSettings::cmdDefaults_Click()
{
    // The deletion has to come first, because ShowDefaultView overwrites strCurrentLF with the
    // default family.
    DeleteLFSettings(strCurrentLF);
    ShowDefaultView();
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, 0);
    RefreshLFLists();
}

void frmPartBrowserSettings::DeleteLFSettings(const QString& family)
{
    if (family.isEmpty())
        return;
    // The widths file goes only after the rows are deleted; if that is refused or fails, the
    // family keeps both.
    if (!DeleteBrowserPrefsForLF(family))
        return;
    // A family that holds a path separator or ".." names no file of the data folder.
    const QString file = BrowserWidthsFile(family);
    if (!file.isEmpty())
        DeleteFileIfExists(file);
}

// ---- Field lists ----

void frmPartBrowserSettings::cmdAdd_Click()
{
    AddSelectedFields();
    // Storing the first rows of a family moves it from one family list to the other, so both are
    // rebuilt.
    RefreshLFLists();
}

void frmPartBrowserSettings::AddSelectedFields()
{
    // The entries are copied out before either list is redrawn, since the rows match
    // arrAvailableFields only until then.
    const FieldList selected = GetSelFieldsFrListView(lstFields, arrAvailableFields);
    if (selected.isEmpty())
        return;
    for (const ItemTripleRec& entry : selected)
        AddFieldEntryIfNew(entry, arrWorkingFields);
    // Taking the new working fields away from the present available ones is enough here, because
    // adding can only shorten that list.
    arrAvailableFields = GetFieldsNotIn(arrAvailableFields, arrWorkingFields);
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, -1);
    ShowFieldEntries(lstFields, arrAvailableFields, -1);
    SaveWorkingList("AddSelectedFields");
    emit changed();
}

void frmPartBrowserSettings::cmdRemove_Click()
{
    // The selection is a separate list of copies, so removing entries from arrWorkingFields does
    // not disturb the loop.
    for (const ItemTripleRec& entry : GetSelFieldsFrListView(lstSelectedFields, arrWorkingFields))
        RemoveFieldEntry(entry, arrWorkingFields);
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, -1);
    // The save must precede the reload: ReloadLFFields reads the stored rows and would otherwise
    // bring the removed fields back.
    SaveWorkingList("cmdRemove_Click");
    ReloadLFFields(strCurrentLF);
}

void frmPartBrowserSettings::MoveSelectedField(bool up)
{
    const FieldList selected = GetSelFieldsFrListView(lstSelectedFields, arrWorkingFields);
    if (selected.isEmpty())
        return;
    if (selected.size() > 1) {
        MsgBox(QStringLiteral("Please select just one item and retry."), MsgButtons::OK,
               QStringLiteral("Too many selected..."));
        return;
    }
    // The position counts from 1, which leaves 0 free to mean that the field did not move; in that
    // case nothing is redrawn or saved.
    const int position = SwapFieldWithNeighbour(selected.first(), arrWorkingFields, up);
    if (position == 0)
        return;
    // Selecting the field in its new row lets repeated clicks on Up or Down carry it further.
    ShowFieldEntries(lstSelectedFields, arrWorkingFields, position - 1);
    SaveWorkingList("MoveSelectedField");
    emit changed();
}

// Offers the selected field as the value attribute. It only fills the text box; storing it takes
// cmdSetSearchValue_Click.
void frmPartBrowserSettings::lstSelectedFields_Click()
{
    const FieldList selected = GetSelFieldsFrListView(lstSelectedFields, arrWorkingFields);
    if (selected.size() == 1) {
        txbSearch = StripBrackets(selected.first().Item1);
        emit changed();
    }
}

// Passes the whole working list in its present order, not just the change. The function name
// serves only the error message, so that it tells which action failed.
void frmPartBrowserSettings::SaveWorkingList(const char* function)
{
    DbError err;
    if (!SaveBrowserPrefsForLF(arrWorkingFields, strCurrentLF, &err))
        ShowError(err, function);
}

// ---- Numeric-value attribute ----

QString frmPartBrowserSettings::DefaultAbsValAttr() const
{
    return GetPrefValue(kAbsValAttributeNm);
}

void frmPartBrowserSettings::cmdSetSearchValue_Click()
{
    const QString attr = txbSearch;
    if (attr.isEmpty()) {
        MsgBox(QStringLiteral("Select a PADS attribute containing value and retry."), MsgButtons::OK,
               QStringLiteral("No field selected..."));
        return;
    }
    DbError err;
    const QString general = GetPrefValue(kAbsValAttributeNm, &err);
    if (err.IsSet())
        return;
    if (attr.compare(general, Qt::CaseInsensitive) == 0) {
        // An empty attribute is stored for the family, which makes ShowLFFields fall back on the
        // general one. The family therefore follows later changes of the general attribute instead
        // of keeping a copy.
        if (!SetAbsValAttrForLF(QString(), strCurrentLF, &err))
            return;
        MsgBox(QStringLiteral("The selected attribute is the same as general default. No need to define by Logic Family."),
               MsgButtons::OK, QStringLiteral("General value attribute selected..."));
        txbSearch.clear();
        emit changed();
        return;
    }
    SetAbsValAttrForLF(attr, strCurrentLF, &err);
}

// Recalculates all families when the current one is empty or the default, otherwise just the
// current one. The first argument is therefore true for the default family and false for a named
// one, and formB picks the matching wording of the report.
void frmPartBrowserSettings::cmdRecalc_Click()
{
    const QString attr = txbSearch;
    QStringList messages;
    DbError err;
    int count = 0;
    bool formB = false;
    if (strCurrentLF.isEmpty()) {
        count = Recalc(true, attr, strCurrentLF, &Prg, messages, &err);
    } else {
        Prg.SetVisible(true);
        // Announces the visible progress bar before the run starts, as the next signal comes only
        // after Recalc has returned.
        emit changed();
        formB = !IsDefaultFamily(strCurrentLF);
        count = Recalc(!formB, attr, strCurrentLF, &Prg, messages, &err);
        Prg.SetVisible(false);
        emit changed();
    }
    if (err.IsSet())
        return;
    QString report = formB ? QStringLiteral("Values extracted for logic family '") + strCurrentLF +
                                 QStringLiteral("', using attribute '") + attr + QStringLiteral("'. ")
                           : QStringLiteral("Values extracted for 'default', using attribute '") + attr +
                                 QStringLiteral("'. ");
    report += QString::number(count) + QStringLiteral("  parts processed.");
    if (!messages.isEmpty())
        report += QStringLiteral("\r\n") + messages.join(QStringLiteral("\r\n"));
    MsgBox(report, MsgButtons::OK, QStringLiteral("Report:"));
}

// ---- Other controls ----

void frmPartBrowserSettings::chkShowProjects_Click(CheckValue value)
{
    chkShowProjects = value;
    // Any state other than Checked is stored as off.
    SetShowProjects(value == CheckValue::Checked);
    emit changed();
}

void frmPartBrowserSettings::cmdCheck_Click()
{
    if (CheckSearchedFields(&Prg))
        ReloadLFFields(strCurrentLF);
}

void frmPartBrowserSettings::cmdClose_Click()
{
    if (IsFormValid(frmCaller)) {
        Form* caller = frmCaller;
        // The part browser gets ShowRecordsOnLoad before it is shown again, because the field
        // lists may have changed in this window.
        if (caller->Name() == QLatin1String("frmPartFinder"))
            if (auto* browser = dynamic_cast<frmPartFinderApi*>(caller))
                browser->ShowRecordsOnLoad();
        caller->Show();
    }
    frmCaller = nullptr;
    Windows().Unload(this);
}

void frmPartBrowserSettings::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        // The flag is set before Show, so it is already in place when the main window appears.
        if (MainWindow())
            MainWindow()->blnFrApp = true;
        main->Show();
    }
}

void frmPartBrowserSettings::mnuMain_Click()
{
    // The window is hidden, not unloaded, so its state is kept for the next time it is shown.
    Hide();
    if (MainWindow())
        MainWindow()->blnSkip = true;
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmPartBrowserSettings::mnuPartBrowser_Click()
{
    if (Form* browser = LoadWindow(QStringLiteral("frmPartFinder"))) {
        browser->Show();
        if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
            api->LoadForm();
    }
    Hide();
}

// Computes positions from the window size, never below the minimum. At 12800 by 4800 each field
// list is (12800 - 6500) / 2 = 3150 wide and 3000 high, its columns are 1140 and 1770, and the
// selected fields start at 7700. They end at 10850, which leaves 200 twips before the frame at
// 11050.
void frmPartBrowserSettings::Form_Resize(int width, int height)
{
    Arrangement a;
    a.width = std::max(width, kMinWidth);
    a.height = std::max(height, kMinHeight);
    const int w = static_cast<int>(std::lround((a.width - 6500) / 2.0));
    const int h = a.height - 1800;
    a.listWidth = w;
    a.listHeight = h;
    a.fieldColumnWidths[0] = static_cast<int>(std::lround(0.4 * w - 120));
    a.fieldColumnWidths[1] = static_cast<int>(std::lround(0.6 * w - 120));
    a.selectedFieldsLeft = w + 4550;
    a.fieldButtonsLeft = w + 3550;
    a.rightButtonsLeft = a.width - 1600;
    a.closeTop = a.height - 1600;
    a.frameLeft = a.width - 1750;
    m_layout = a;
    for (ListViewModel* lv : {&lstFields, &lstSelectedFields}) {
        lv->SetColumnWidth(0, a.fieldColumnWidths[0]);
        lv->SetColumnWidth(1, a.fieldColumnWidths[1]);
    }
    emit changed();
}

// ---- List helpers ----

void frmPartBrowserSettings::FillFieldListView(ListViewModel& lv, const FieldList& fields)
{
    lv.Clear();
    // Rows are added in array order, without skipping an entry, because GetSelFieldsFrListView
    // finds entries by row number.
    for (const ItemTripleRec& entry : fields) {
        const int row = lv.Add(StripBrackets(entry.Item2));
        lv.SetSubItem(row, 1, DisplayFieldName(StripBrackets(entry.Item1), true));
        lv.SetChecked(row, entry.Kind == -1);
    }
}

void frmPartBrowserSettings::ShowFieldEntries(ListViewModel& lv, const FieldList& fields, int index)
{
    lv.Clear();
    for (const ItemTripleRec& entry : fields) {
        const int row = lv.Add(entry.Item2);
        lv.SetSubItem(row, 1, DisplayFieldName(entry.Item1, true));
    }
    // Callers pass -1 to leave the list without a selection; an index of 0 on an empty list
    // selects nothing either.
    if (lv.IsValidRow(index))
        lv.SetSelected(index, true);
}

FieldList frmPartBrowserSettings::GetSelFieldsFrListView(const ListViewModel& lv, const FieldList& shown)
{
    // The list shows a field as PADS names it: the names the window stores are those of the entry
    // the row was filled from.
    FieldList fields;
    // Stops at the shorter of the two, so a view that holds more rows than the array never reads
    // past its end.
    for (int row = 0; row < lv.Count() && row < shown.size(); ++row)
        if (lv.Item(row).Selected)
            fields.append({shown.at(row).Item1, shown.at(row).Item2, QString(), 0});
    return fields;
}

// Keeps the order of a. With b empty the result equals a, and with a empty it is empty.
FieldList frmPartBrowserSettings::GetFieldsNotIn(const FieldList& a, const FieldList& b)
{
    FieldList rest;
    for (const ItemTripleRec& entry : a) {
        bool listed = false;
        for (const ItemTripleRec& other : b)
            if (SameField(entry, other)) {
                listed = true;
                break;
            }
        if (!listed)
            rest.append(entry);
    }
    return rest;
}

void frmPartBrowserSettings::AddFieldEntryIfNew(const ItemTripleRec& entry, FieldList& fields)
{
    // Adding two fields to an empty list leaves the first with its Kind of 0 and gives the second
    // Kind -1, which FillFieldListView shows as a tick.
    if (fields.isEmpty()) {
        fields.append(entry);
        return;
    }
    for (const ItemTripleRec& other : fields)
        if (SameField(entry, other))
            return;
    ItemTripleRec marked = entry;
    marked.Kind = -1;
    fields.append(marked);
}

void frmPartBrowserSettings::RemoveFieldEntry(const ItemTripleRec& entry, FieldList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (SameField(entry, fields[i])) {
            fields.removeAt(i);
            // Returning at once matters because the removal shifts the later entries down by one.
            // An entry that is not listed leaves the list unchanged.
            return;
        }
}

// With the entry at index 2 of four, moving up puts it at index 1 and returns 2, while moving down
// puts it at index 3 and returns 4. The first entry moved up, the last moved down and an entry not
// in the list all return 0.
int frmPartBrowserSettings::SwapFieldWithNeighbour(const ItemTripleRec& entry, FieldList& fields, bool up)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!SameField(entry, fields[i]))
            continue;
        if (up && i > 0) {
            fields.swapItemsAt(i, i - 1);
            return static_cast<int>(i);
        }
        if (!up && i + 1 < fields.size()) {
            fields.swapItemsAt(i, i + 1);
            return static_cast<int>(i) + 2;
        }
        return 0;
    }
    return 0;
}

} // namespace korvane
