// The "Main table Attributes And DxDatabook" tab: which attributes are columns of Parttypes (the
// moves themselves are library/formats/PartTypeColumns), and the numeric-value fields of the
// DxDatabook migration.

#include "shell/frmGeneralSettings.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "conversions/UpdateLibIndex.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/Preferences.h"
#include "database/SchemaCheck.h"
#include "database/SchemaPrimitives.h"
#include "library/formats/PartTypeColumns.h"

namespace korvane {

namespace {

// Used both for the rights check before the moves and as the table's name, so the check and the
// change concern the same table.
const QString kParttypes = QStringLiteral("Parttypes");
const QString kAbsAttrsKey = QStringLiteral("dxAbsAttrs");

// The lists show an attribute as PADS names it ("Geometry.Height"), not in its stored form
// ("Geometry__Height"); the window's lists keep the stored names, one per row in the order shown.
void ShowNames(ListViewModel& list, const QStringList& stored)
{
    // Row n of the view always comes from entry n of `stored`. SelectedNames relies on that, so
    // nothing may be sorted or filtered here.
    QStringList shown;
    for (const QString& name : stored)
        shown << DisplayFieldName(name, true);
    FillListViewFromArray(list, shown);
}

// The stored names of the rows selected in a list shown from `stored`.
QStringList SelectedNames(const ListViewModel& list, const QStringList& stored)
{
    // Rows are mapped back by position: with rows 0 and 2 selected over {A, B, C} the result is A
    // and C. `stored` must be the list the view was last filled from, or other names come back.
    QStringList names;
    for (int row = 0; row < list.Count() && row < stored.size(); ++row)
        if (list.Item(row).Selected)
            names << stored.at(row);
    return names;
}

} // namespace

// ---- Filling and moving names ----

void frmGeneralSettings::SelectMainTableAttributesTab()
{
    TabStrip1 = 2;
    VisibleFrame = 2;
    FillAttrNameList();
    FillMainTableAttrList();
    emit changed();
}

// Reads the names afresh, so moves not yet set are dropped. A negative result means the read
// failed or gave nothing usable, and the list is then shown empty instead of half filled.
void frmGeneralSettings::FillAttrNameList()
{
    QStringList names;
    if (GetAttrNamesList(names, false) < 0)
        names.clear();
    // The window's list is replaced together with the view, because a selected row is later looked
    // up in AttrList by its number.
    AttrList = names;
    ShowNames(lstAttributes, AttrList);
    ClearListViewSelection(lstAttributes);
    emit changed();
}

void frmGeneralSettings::FillMainTableAttrList()
{
    QStringList names;
    if (!GetParttypesUserFields(names, false))
        names.clear();
    MainTableList = names;
    ShowNames(lstSearchAttributes, MainTableList);
    ClearListViewSelection(lstSearchAttributes);
    emit changed();
}

// Goes back to the stored state in either mode. Numeric mode rereads the preference, the other
// mode rereads the columns and the attribute names; choices not yet set are lost.
void frmGeneralSettings::cmdRefresh_Click()
{
    if (blnNumericMode) {
        CollectAllAttrs(AllAttrsList);
        // With false the list argument is ignored and the chosen fields come from the stored
        // preference. AllAttrsList has to be collected first, since the remaining names are worked
        // out from it.
        ShowAbsValFields(false, {});
        return;
    }
    FillMainTableAttrList();
    FillAttrNameList();
}

void frmGeneralSettings::cmdAddSearchAttribute_Click()
{
    // The same view shows RemainingList or AttrList depending on the mode, so the lookup must use
    // the list that matches it. The names are copied out before a list changes, as the row numbers
    // no longer fit afterwards.
    const QStringList selected = SelectedNames(lstAttributes, blnNumericMode ? RemainingList : AttrList);
    if (selected.isEmpty())
        return;
    if (blnNumericMode) {
        // Only the chosen list is changed here; ShowAbsValFields derives the other side from it.
        // Nothing is stored until "Set".
        ShowAbsValFields(true, ArrayAPlusArrayBIfNew(NumericList, selected));
        return;
    }
    // The move is made in the two window lists alone. The table itself changes when cmdSet_Click
    // compares MainTableList with the columns present.
    MainTableList += selected;
    RemoveItemsFrArray(selected, AttrList, false);
    ShowNames(lstAttributes, AttrList);
    ShowNames(lstSearchAttributes, MainTableList);
    emit changed();
}

void frmGeneralSettings::cmdRemoveSearchAttribute_Click()
{
    const QStringList selected = SelectedNames(lstSearchAttributes, blnNumericMode ? NumericList : MainTableList);
    if (selected.isEmpty())
        return;
    if (blnNumericMode) {
        bool anyLeft = false;
        ShowAbsValFields(true, ArrayAMinusArrayB(NumericList, selected, anyLeft));
        return;
    }
    // Returned names are appended and then sorted into place: with {A, D} on the left, taking back
    // B gives {A, D, B} and then {A, B, D}. MainTableList is not sorted and keeps the order in
    // which names were added.
    AttrList += selected;
    RemoveItemsFrArray(selected, MainTableList, false);
    SortStrArrayAsc(AttrList);
    ShowNames(lstAttributes, AttrList);
    ShowNames(lstSearchAttributes, MainTableList);
    emit changed();
}

void frmGeneralSettings::chkShowAbsValFields_Click()
{
    // The mode must be switched before cmdRefresh_Click runs, because the refresh chooses by it
    // which pair of lists to load.
    blnNumericMode = chkShowAbsValFields.Value;
    Label5 = blnNumericMode ? QStringLiteral("Fields for numerical values") : QStringLiteral("Main table attributes");
    // Setting the columns again is how the heading gets the new caption; the present width is
    // passed along so that the column does not change size.
    lstSearchAttributes.SetColumns({{Label5, lstSearchAttributes.ColumnHeaders().value(0).Width}});
    cmdRefresh_Click();
    emit changed();
}

// ---- "Set" ----

void frmGeneralSettings::cmdSet_Click()
{
    DbError err;
    // An error of the moves is only noted here and reported as the last step, after the progress
    // bar is hidden and the lists are reread.
    bool failed = false;
    // The move did not run or was rolled back: the lists show again what the back end holds.
    bool unchanged = false;
    if (Backend::strCurDBPath.isEmpty()) {
        MsgBox(QStringLiteral("Please restart the form and retry."));
    } else {
        prgbar.SetVisible(true);
        emit changed();
        if (blnNumericMode) {
            // SaveCurrentAbsAttrs reports its own failure, so only success needs a message here.
            if (SaveCurrentAbsAttrs())
                MsgBox(QStringLiteral("Saved."));
        } else {
            QStringList present;
            if (!GetParttypesUserFields(present, false))
                present.clear();
            QStringList attrNames;
            // This is a notice and does not end the command: the plan below is still made, as
            // columns may have to move out of the main table even when no attribute can move in.
            if (GetAttrNamesList(attrNames, false) < 0) {
                if (GetItemCount() < 0)
                    MsgBox(QStringLiteral("No parts loaded in the database. Please load parts first and retry."),
                           MsgButtons::OK, QStringLiteral("No parts?"));
                else
                    MsgBox(QStringLiteral("No Attributes in the attributes table. Nothing to move to main table."));
            }
            const MainTableChanges changes = PlanMainTableChanges(MainTableList, present);
            if (!changes.refused.isEmpty())
                MsgBox(QStringLiteral("These attributes have the name of a fixed column of 'Parttypes' and are not "
                                      "moved:\n") + changes.refused.join(u'\n'),
                       MsgButtons::OK, QStringLiteral("Names refused"));

            QString refusal;
            // An empty plan is settled before TouchTableDef, so the table is not touched when
            // there is nothing to change.
            if (changes.IsEmpty()) {
                MsgBox(QStringLiteral("Fields found already as defined. Nothing to modify."), MsgButtons::OK,
                       QStringLiteral("Nothing to modify..."));
            } else if (!TouchTableDef(adoConn(), kParttypes, &refusal)) {
                // A member of a team on a server may not change the table: said with its owner.
                if (!refusal.isEmpty())
                    MsgBox(refusal, MsgButtons::OK, QStringLiteral("Korvane: back-end rights"));
                else
                    MsgBox(QStringLiteral(" Could not modify 'Parttypes' table. Please check that you have exclusive "
                                          "access to your linked database and retry."));
                unchanged = true;
            } else {
                // The transaction has ended when the moves return: their message is shown now.
                const ColumnChangeResult result =
                    RearrangeMainTable(adoConn(), changes.toAdd, changes.toRemove, &prgbar);
                if (!result.message.isEmpty())
                    MsgBox(result.message, MsgButtons::OK, result.title);
                if (result.ok) {
                    MsgBox(QStringLiteral("Attributes rearranged."), MsgButtons::OK, QStringLiteral("Set completed"));
                } else {
                    failed = true;
                    unchanged = true;
                    err = result.err;
                }
            }
        }
    }

    prgbar.SetVisible(false);
    // After a refusal or a rollback the choices made in the window are given up for the state in
    // the back end. After a success the lists are left as they are.
    if (unchanged) {
        FillMainTableAttrList();
        FillAttrNameList();
    }
    emit changed();
    // Runs whatever the outcome was. The caller is checked for validity before its name is read,
    // and the cast gives null when the update window is not found or lacks the interface.
    if (IsFormValid(frmCaller) && frmCaller->Name() == QLatin1String("frmIndexSelector"))
        if (auto* updateLib = dynamic_cast<IUpdateLibIndex*>(Windows().Find(QStringLiteral("frmUpdateLib"))))
            updateLib->SetIndexFrAttrs();
    if (failed)
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
               QStringLiteral(" in function 'cmdSet_Click'."));
}

// Gives the number of parts when there are some, -1 when the count is zero or negative, and 0 when
// the database check fails. A caller testing for "below zero" therefore does not take a failed
// check for an empty table.
qint32 frmGeneralSettings::GetItemCount()
{
    bool daoOpened = false;
    bool upkeep = false;
    if (!checkDB(Backend::strCurDBPath, daoOpened, upkeep, QStringLiteral("GetItemCount, form General Settings")))
        return 0;
    const qint64 n = CountParttypes(adoConn());
    return n > 0 ? static_cast<qint32>(n) : -1;
}

// ---- Numeric-value-field mode ----

bool frmGeneralSettings::CollectAllAttrs(QStringList& list)
{
    // A failed read of the columns only leaves them out, while an error reading the attribute
    // names ends the method with a message. `list` is assigned on success alone, so after an error
    // the caller keeps its earlier names.
    QStringList columns;
    if (!GetParttypesUserFields(columns, false))
        columns.clear();
    QStringList attrs;
    DbError err;
    if (GetAttrNamesList(attrs, false, &err) < 0)
        attrs.clear();
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error in function 'CollectAllAttrs' ") + QString::number(err.number) + u' ' +
               err.description + u'.');
        return false;
    }
    list = columns + attrs;
    return true;
}

// With takeList the given list becomes the chosen one, without it the stored preference does. In
// both cases the remaining names are computed anew, so the two views cannot drift apart.
void frmGeneralSettings::ShowAbsValFields(bool takeList, const QStringList& list)
{
    DbError err;
    NumericList = takeList ? list : GetPrefList(kAbsAttrsKey, &err);
    if (err.IsSet())
        MsgBox(QStringLiteral("Error in function 'ShowAbsValFields' ") + QString::number(err.number) + u' ' +
               err.description + u'.');
    bool anyLeft = false;
    // The remainder is taken from AllAttrsList, not from what the left view showed. A stored name
    // that is no longer among all the attributes still shows as chosen, but does not reappear on
    // the left once removed.
    RemainingList = ArrayAMinusArrayB(AllAttrsList, NumericList, anyLeft);
    ShowInListBox(NumericList, lstSearchAttributes);
    ShowInListBox(RemainingList, lstAttributes);
    emit changed();
}

void frmGeneralSettings::ShowInListBox(const QStringList& list, ListViewModel& view)
{
    ShowNames(view, list);
    ClearListViewSelection(view);
}

bool frmGeneralSettings::SaveCurrentAbsAttrs()
{
    // Empty names are left out of what is stored; NumericList itself is not changed.
    QStringList items;
    for (const QString& name : std::as_const(NumericList))
        if (!name.isEmpty())
            items.append(name);
    // Stored with MOrder, so that the migration reads them back in the order chosen here.
    DbError err;
    if (!SetPrefList(kAbsAttrsKey, items, &err)) {
        MsgBox(QStringLiteral("Error in function 'SaveCurrentAbsAttrs': ") + QString::number(err.number) + u' ' +
               err.description);
        return false;
    }
    return true;
}

} // namespace korvane
