// The Variant Settings window's lists: the property tick, the reloads of the three lists from the
// back end, and adding, renaming, removing and moving merged attributes, split strings and variant
// properties. The window's other handlers are in frmVariantSettings.cpp.

#include "variants/output/settings/frmVariantSettings.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "variants/model/LoadedDesign.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/VariantPropertiesLink.h"
#include "variants/output/settings/VariantSettingsLists.h"

#include <algorithm>

namespace korvane {

namespace {

// A command takes the selected row or a typed answer, has a database call check and store the
// change, brings the list model in line by a reload or by rewriting the touched rows, and emits
// changed so that the view can redraw. A change to the variant properties is also passed on
// through m_properties, and a rename is written into the variants held in m_design. Rows count
// from 0 but stored positions from 1, so position - 1 is the row of an entry. A reload leaves
// nothing selected, so a handler that wants a row selected calls SelectOnly after it.
const QString kDuplicateTitle = QStringLiteral("Duplicate name...");
const QString kDuplicateAttr = QStringLiteral("Cannot add duplicate Attribute name. Please check and retry.");
const QString kDuplicateProperty = QStringLiteral("Cannot add duplicate property name. Please check and retry.");
const QString kRenameTitle = QStringLiteral("Rename...");
const QString kRemoveTitle = QStringLiteral("Remove?");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Another entry than `except` holds the text, ignoring case.
template <class List, class Text, class Id>
bool HeldByAnother(const List& entries, const QString& text, qint64 except, Text textOf, Id idOf)
{
    // Skipping the entry whose ID is except lets an entry be renamed to itself in another letter
    // case: entry 5 going from Finish to FINISH passes, while an entry 7 already called finish
    // makes the result true. An empty list gives false, so callers must test the read error
    // separately before they store.
    return std::any_of(entries.cbegin(), entries.cend(), [&](const auto& e) {
        return idOf(e) != except && textOf(e).compare(text, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// ---- The property tick ----

void frmVariantSettings::lstVariantAttributes_ItemCheck(int row, bool checked)
{
    // The view can send a row the model does not hold, such as -1 for an item it cannot find, and
    // that must not reach Item.
    if (!lstVariantAttributes.IsValidRow(row))
        return;
    lstVariantAttributes.SetChecked(row, checked);
    DbError err;
    if (!SetVarPropertyVisible(lstVariantAttributes.Item(row).Text, checked, nullptr, &err))
        MsgBox(QStringLiteral("Error'%1 %2 in function 'lstVariantAttributes_ItemCheck'.").arg(err.number).arg(err.description));
    SyncProperties();
    if (m_properties && m_properties->IsShown() && m_properties->lngSelVID() >= 0) {
        m_properties->DisplayVariantProperties(m_properties->lngSelVID());
        m_properties->ClearPropertySelection();
    }
    emit changed();
}

void frmVariantSettings::SyncProperties()
{
    if (m_properties)
        m_properties->SyncProperties();
}

// ---- Reloads ----

void frmVariantSettings::RefreshMergeAttrslist()
{
    lstMergedAttrs.Clear();
    DbError err;
    for (const PrefListEntry& e : ReadPrefListEntries(VarKey::VarMergeAttr, &err)) {
        const int row = lstMergedAttrs.Add(e.Value);
        lstMergedAttrs.SetSubItem(row, 1, QString::number(e.MOrder));
    }
    if (err.IsSet())
        ShowDbError(QStringLiteral("RefreshMergeAttrslist"), err);
    ClearListViewSelection(lstMergedAttrs);
}

void frmVariantSettings::RefreshSplitStringslist()
{
    lstVariantSplitStrings.Clear();
    DbError err;
    // One list view serves whichever key GetSplitSettingName returns at this moment, so this must
    // run again after the choice of list changes.
    for (const PrefListEntry& e : ReadPrefListEntries(GetSplitSettingName(), &err)) {
        const int row = lstVariantSplitStrings.Add(e.Value);
        lstVariantSplitStrings.SetSubItem(row, 1, QString::number(e.MOrder));
    }
    if (err.IsSet())
        ShowDbError(QStringLiteral("RefreshSplitStringslist"), err);
    ClearListViewSelection(lstVariantSplitStrings);
}

void frmVariantSettings::RefreshVarPropertieslist()
{
    lstVariantAttributes.Clear();
    lstVariantAttributes.SetColumnWidth(0, 1600);
    lstVariantAttributes.SetColumnWidth(1, 1600);
    DbError err;
    for (const VarPropertyDef& def : ReadVarPropertyDefs(&err)) {
        const int row = lstVariantAttributes.Add(def.AttrName);
        lstVariantAttributes.SetChecked(row, def.Visible);
        lstVariantAttributes.SetSubItem(row, 1, def.Title);
    }
    // The error is reported after the loop, so the definitions that were returned are listed even
    // when the read ended in an error.
    if (err.IsSet())
        MsgBox(QStringLiteral("Error %1 %2 in function'RefreshVarPropertieslist'.").arg(err.number).arg(err.description));
    ClearListViewSelection(lstVariantAttributes);
}

// ---- List helpers ----

std::optional<QString> frmVariantSettings::Ask(const QString& prompt, const QString& title,
                                               const QString& defaultText) const
{
    // Cancel ends the command with nothing changed and no further box; a blank answer confirmed
    // with OK keeps the meaning each command gives it.
    if (!m_services.inputBox)
        return std::nullopt;
    // value_or(QString()) in a caller folds Cancel into a blank answer, while the renames of split
    // strings and properties test for nullopt first, since there a blank answer offers removal.
    return m_services.inputBox->InputBoxOrCancel(prompt, title, defaultText);
}

int frmVariantSettings::SelectedRow(const ListViewModel& lv)
{
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Selected)
            return row;
    return -1;
}

// The old selection is cleared first, so a row out of range, such as the -1 that comes from
// position 0, leaves the list with nothing selected.
void frmVariantSettings::SelectOnly(ListViewModel& lv, int row)
{
    ClearListViewSelection(lv);
    if (lv.IsValidRow(row))
        lv.SetSelected(row, true);
}

// ---- Merged attributes ----

void frmVariantSettings::cmdAddMergeAttr_Click()
{
    const QString answer =
        Ask(QStringLiteral("Please type attribute name for Merge:"), QStringLiteral("Merged attribute...")).value_or(QString());
    if (answer.isEmpty())
        return;
    DbError err;
    int position = 0;
    bool duplicate = false;
    // The check and the insert are one call, made without consulting the list on screen. A false
    // return is a failure, while a duplicate comes back as success with its flag set.
    if (!AddPrefListEntryIfNew(VarKey::VarMergeAttr, answer, &duplicate, &position, &err)) {
        ShowDbError(QStringLiteral("cmdAddMergeAttr_Click"), err);
        return;
    }
    if (duplicate) {
        MsgBox(kDuplicateAttr, MsgButtons::OK, kDuplicateTitle);
        return;
    }
    RefreshMergeAttrslist();
    SelectOnly(lstMergedAttrs, position - 1);
    emit changed();
}

void frmVariantSettings::cmdRenameMergeAttr_Click()
{
    const int row = SelectedRow(lstMergedAttrs);
    if (row < 0 || lstMergedAttrs.Item(row).Text.isEmpty())
        return;
    const QString subject = lstMergedAttrs.Item(row).Text;
    const QString answer = Ask(QStringLiteral("Enter new name for ") + Quoted(subject), kRenameTitle).value_or(QString());
    if (answer.isEmpty())
        return;
    DbError err;
    const PrefListEntry entry = FindPrefListEntry(VarKey::VarMergeAttr, subject, &err);
    // ID 0 stands for no entry. That can be a failed lookup, which is reported, or a row whose
    // entry has gone from the store, which ends the command quietly.
    if (entry.ID == 0) {
        if (err.IsSet())
            ShowDbError(QStringLiteral("cmdRenameMergeAttr_Click"), err);
        return;
    }
    // Two rows of one name would let Up, Down and Remove change the wrong one.
    const QList<PrefListEntry> entries = ReadPrefListEntries(VarKey::VarMergeAttr, &err);
    if (HeldByAnother(entries, answer, entry.ID, [](const PrefListEntry& e) { return e.Value; },
                      [](const PrefListEntry& e) { return e.ID; })) {
        MsgBox(kDuplicateAttr, MsgButtons::OK, kDuplicateTitle);
        return;
    }
    // err may already be set by the read of the entries, in which case the duplicate test proved
    // nothing; the || then keeps SetPrefListEntryValue from being called.
    if (err.IsSet() || !SetPrefListEntryValue(entry.ID, answer, &err)) {
        ShowDbError(QStringLiteral("cmdRenameMergeAttr_Click"), err);
        return;
    }
    lstMergedAttrs.SetText(row, answer);
    emit changed();
}

void frmVariantSettings::cmdRemoveMergeAttr_Click()
{
    QStringList selected;
    // first() needs a list that is not empty, so it is evaluated only after GetSelFrListViewPlain
    // has returned true.
    if (!GetSelFrListViewPlain(lstMergedAttrs, selected) || selected.first().isEmpty())
        return;
    DbError err;
    if (!RemovePrefListEntry(VarKey::VarMergeAttr, selected.first(), &err))
        ShowDbError(QStringLiteral("cmdRemoveMergeAttr_Click"), err);
    RefreshMergeAttrslist();
    emit changed();
}

void frmVariantSettings::MoveMergeAttr(bool up)
{
    const int row = SelectedRow(lstMergedAttrs);
    if (row < 0)
        return;
    // p counts from 1 like the stored positions, so 1 is the top and c the bottom, and a move past
    // either end is ignored. With row 2 of four selected, p is 3 and moving up gives q = 2, so the
    // entries at indexes 2 and 1 trade places.
    const int p = row + 1;
    const int c = lstMergedAttrs.Count();
    if (up ? p <= 1 : p >= c)
        return;
    const int q = up ? p - 1 : p + 1;
    const QString moved = lstMergedAttrs.Item(p - 1).Text;
    const QString neighbour = lstMergedAttrs.Item(q - 1).Text;
    // The rows are the ones at those places of the list: a text alone could name two rows that
    // differ only in letter case.
    DbError err;
    const QList<PrefListEntry> entries = ReadPrefListEntries(VarKey::VarMergeAttr, &err);
    // The size test comes before at(), which needs an index within the list. If the count or
    // either text differs, the list on screen is stale; it is reloaded and nothing is moved,
    // because swapping by place would then hit other entries.
    if (err.IsSet() || entries.size() != c || entries.at(p - 1).Value != moved || entries.at(q - 1).Value != neighbour) {
        if (err.IsSet())
            ShowDbError(up ? QStringLiteral("cmdUpIntheList_Click") : QStringLiteral("cmdDownIntheList_Click"), err);
        RefreshMergeAttrslist();
        emit changed();
        return;
    }
    // Each entry is given the other's place in one call, by ID. The rows are rewritten only after
    // it succeeds, so a failed swap leaves the list as it was.
    if (!SwapPrefListEntries(entries.at(p - 1).ID, q, entries.at(q - 1).ID, p, &err)) {
        ShowDbError(up ? QStringLiteral("cmdUpIntheList_Click") : QStringLiteral("cmdDownIntheList_Click"), err);
        return;
    }
    lstMergedAttrs.SetText(q - 1, moved);
    lstMergedAttrs.SetSubItem(q - 1, 1, QString::number(q));
    lstMergedAttrs.SetText(p - 1, neighbour);
    lstMergedAttrs.SetSubItem(p - 1, 1, QString::number(p));
    SelectOnly(lstMergedAttrs, q - 1);
    emit changed();
}

// ---- Split strings ----

bool frmVariantSettings::IsDupParam(const QString& text, QString& message)
{
    DbError err;
    // The qualification is needed: inside the class the plain name finds this member first and
    // hides the free function with its third parameter.
    const bool dup = korvane::IsDupParam(text, message, &err);
    if (err.IsSet())
        MsgBox(QStringLiteral("Error in function 'IsDupParam', %1 %2").arg(err.number).arg(err.description));
    return dup;
}

void frmVariantSettings::cmdAddSplitString_Click()
{
    const QString key = GetSplitSettingName();
    static const QString prompts[] = {QStringLiteral("Please type split string:"),
                                      QStringLiteral("Please type 'Install Always' string:"),
                                      QStringLiteral("Please type 'Instal Never' string:")};
    if (key.isEmpty())
        return;
    // intShownSplitList must be 1 to 3 here: 2 picks prompts[1], the one for 'Install Always'.
    const QString answer = Ask(prompts[intShownSplitList - 1], QStringLiteral("Split string for attribute")).value_or(QString());
    if (answer.isEmpty())
        return;
    QString message;
    int position = 0;
    bool duplicate = false;
    DbError err;
    if (!AddSplitStringIfNew(key, answer, &duplicate, message, &position, &err)) {
        ShowDbError(QStringLiteral("cmdAddSplitString_Click"), err);
        return;
    }
    if (duplicate) {
        MsgBox(message + QStringLiteral(". Please try again."));
        return;
    }
    RefreshSplitStringslist();
    SelectOnly(lstVariantSplitStrings, position - 1);
    emit changed();
}

void frmVariantSettings::RemoveSplitString(const QString& subject)
{
    DbError err;
    // A failed removal is reported but does not end the method: the reload follows either way, so
    // the list shows what is stored.
    if (!RemovePrefListEntry(GetSplitSettingName(), subject, &err))
        ShowDbError(QStringLiteral("cmdRemoveSplitString_Click"), err);
    RefreshSplitStringslist();
    emit changed();
}

void frmVariantSettings::cmdRemoveSplitString_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstVariantSplitStrings, selected) || selected.first().isEmpty())
        return;
    RemoveSplitString(selected.first());
}

void frmVariantSettings::cmdRenameSplitString_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstVariantSplitStrings, selected) || selected.first().isEmpty())
        return;
    const QString subject = selected.first();
    const std::optional<QString> asked = Ask(QStringLiteral("Enter new string for ") + Quoted(subject), kRenameTitle, subject);
    if (!asked)
        return;
    const QString answer = *asked;
    // The box opens with the old string in it, so an empty answer means the user deleted the text;
    // that is taken as a wish to remove, but only after a Yes.
    if (answer.isEmpty()) {
        if (MsgBox(QStringLiteral("Remove string '%1'?").arg(subject), MsgButtons::YesNo, kRemoveTitle) == MsgAnswer::Yes)
            RemoveSplitString(subject);
        return;
    }
    const QString key = GetSplitSettingName();
    DbError err;
    if (FindPrefListEntry(key, answer, &err).ID != 0) {
        MsgBox(QStringLiteral("Duplicate name, please try another name."), MsgButtons::OK, kDuplicateTitle);
        return;
    }
    const PrefListEntry entry = FindPrefListEntry(key, subject, &err);
    // If the old string is no longer stored, entry.ID is 0 and nothing is written; the reload then
    // takes the stale row away.
    if (err.IsSet() || (entry.ID != 0 && !SetPrefListEntryValue(entry.ID, answer, &err)))
        ShowDbError(QStringLiteral("cmdRenameSplitString_Click"), err);
    RefreshSplitStringslist();
    emit changed();
}

// ---- Variant properties ----

void frmVariantSettings::cmdAddVarAttr_Click()
{
    const std::optional<QString> asked = Ask(
        QStringLiteral("Please type Variant attribute name and Title, separated by comma (,).:"),
        QStringLiteral("Variant attribute..."));
    if (!asked)
        return;
    const QString answer = *asked;
    if (!answer.isEmpty()) {
        QString name;
        QString title;
        ParseNameAndTitle(answer, name, title);
        DbError err;
        int position = 0;
        bool duplicate = false;
        const bool added = AddVarPropertyDefIfNew(name, title, &duplicate, &position, &err);
        // For a duplicate nothing was added, so the list needs no reload. After a failure position
        // can still be 0, and as row -1 is not valid, no row is selected.
        if (added && duplicate) {
            MsgBox(kDuplicateProperty, MsgButtons::OK, kDuplicateTitle);
        } else {
            if (!added)
                ShowDbError(QStringLiteral("cmdAddVarAttr_Click"), err);
            RefreshVarPropertieslist();
            // A nameless entry is gone with the reload: nothing to select.
            if (lstVariantAttributes.IsValidRow(position - 1) && lstVariantAttributes.Item(position - 1).Text == name)
                SelectOnly(lstVariantAttributes, position - 1);
        }
    }
    SyncProperties();
    emit changed();
}

void frmVariantSettings::RemoveVarAttr(const QString& subject)
{
    DbError err;
    if (!RemoveVarPropertyDef(subject, &err))
        ShowDbError(QStringLiteral("cmdRemoveVarAttr_Click"), err);
    RefreshVarPropertieslist();
    ClearListViewSelection(lstVariantAttributes);
    SyncProperties();
    emit changed();
}

void frmVariantSettings::cmdRemoveVarAttr_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstVariantAttributes, selected) || selected.first().isEmpty())
        return;
    RemoveVarAttr(selected.first());
}

void frmVariantSettings::cmdRenameAttr_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstVariantAttributes, selected) || selected.first().isEmpty())
        return;
    const QString subject = selected.first();
    DbError err;
    const VarPropertyDef current = FindVarPropertyDef(subject, &err);
    // The default text follows the format the prompt asks for: name Finish with title Coating
    // gives "Finish, Coating", so the title is not lost when only the name is edited.
    const QString defaultText = current.Title.isEmpty() ? subject : subject + QStringLiteral(", ") + current.Title;
    const std::optional<QString> asked = Ask(QStringLiteral("Enter new name for ") + Quoted(subject)
                                                 + QStringLiteral("\r\nType in format 'AttributeName,Title'"),
                                             kRenameTitle, defaultText);
    if (!asked)
        return;
    const QString answer = *asked;
    if (answer.isEmpty()) {
        if (MsgBox(QStringLiteral("Remove attribute '%1'?").arg(subject), MsgButtons::YesNo, kRemoveTitle) == MsgAnswer::Yes)
            RemoveVarAttr(subject);
        return;
    }
    QString name;
    QString title;
    ParseNameAndTitle(answer, name, title);
    if (current.nmID != 0) {
        // Another definition of the same name would make the tick, Up, Down and Remove ambiguous;
        // a new title or another letter case of the same row passes.
        const QList<VarPropertyDef> defs = ReadVarPropertyDefs(&err);
        if (HeldByAnother(defs, name, current.nmID, [](const VarPropertyDef& d) { return d.AttrName; },
                          [](const VarPropertyDef& d) { return d.nmID; })) {
            MsgBox(kDuplicateProperty, MsgButtons::OK, kDuplicateTitle);
            return;
        }
        if (err.IsSet() || !SetVarPropertyNameTitle(current.nmID, name, title, &err))
            ShowDbError(QStringLiteral("cmdRenameAttr_Click"), err);
    }
    RefreshVarPropertieslist();
    // The loaded variants hold their properties by name, so they must take the new name too;
    // SyncProperties comes after both the list and the variants.
    RenamePropInVariants(subject, name);
    SyncProperties();
    emit changed();
}

void frmVariantSettings::MoveVarAttr(bool up)
{
    const int row = SelectedRow(lstVariantAttributes);
    if (row < 0)
        return;
    const int p = row + 1;
    const int c = lstVariantAttributes.Count();
    if (up ? p <= 1 : p >= c)
        return;
    const int q = up ? p - 1 : p + 1;
    // Copies, not references: the first put overwrites a row whose old content the second one
    // still has to write elsewhere.
    const ListViewItem moved = lstVariantAttributes.Item(p - 1);
    const ListViewItem neighbour = lstVariantAttributes.Item(q - 1);
    // A row moves as a whole, with its tick and title. The title is sub item 1 but stands at index
    // 0 of ListSubItems, and value(0) gives an empty text where there is none.
    auto put = [this](int at, const ListViewItem& item) {
        lstVariantAttributes.SetText(at, item.Text);
        lstVariantAttributes.SetChecked(at, item.Checked);
        lstVariantAttributes.SetSubItem(at, 1, item.ListSubItems.value(0));
    };
    put(q - 1, moved);
    put(p - 1, neighbour);
    SelectOnly(lstVariantAttributes, q - 1);

    QStringList names;
    QList<VariantPropertyRec> order;
    // The new order is read back from the rewritten list: rows A, B, C with C moved up become A,
    // C, B, numbered 1, 2, 3 in LOrder.
    for (int i = 0; i < c; ++i) {
        VariantPropertyRec entry;
        entry.Name = lstVariantAttributes.Item(i).Text;
        entry.Visible = lstVariantAttributes.Item(i).Checked;
        entry.LOrder = i + 1;
        names << entry.Name;
        order << entry;
    }
    DbError err;
    // The whole order is stored by name, not just the two rows. If that fails, the reload undoes
    // the exchange already made in the list, and m_properties is not given the new order.
    if (!SetVarPropertyOrders(names, &err)) {
        ShowDbError(up ? QStringLiteral("cmdVarAttrUp_Click") : QStringLiteral("cmdVarAttrDown_Click"), err);
        RefreshVarPropertieslist();
        emit changed();
        return;
    }
    if (m_properties)
        m_properties->UpdatevmVariants(order);
    RefreshVarPropertieslist();
    SelectOnly(lstVariantAttributes, q - 1);
    SyncProperties();
    emit changed();
}

// Works on the variants in memory and makes no database call. Names match without regard to letter
// case, so a property spelled finish is renamed along with Finish. The loops take references, as a
// copy would lose the new name; the result is true in every case.
bool frmVariantSettings::RenamePropInVariants(const QString& oldName, const QString& newName)
{
    for (VariantRec& variant : m_design.vmVariants)
        for (VariantPropertyRec& property : variant.Properties)
            if (property.Name.compare(oldName, Qt::CaseInsensitive) == 0)
                property.Name = newName;
    return true;
}

} // namespace korvane
