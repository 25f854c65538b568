#include "variants/output/settings/frmVariantSettings.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "variants/model/LoadedDesign.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/VariantPropertiesLink.h"
#include "variants/output/settings/VariantSettingsLists.h"

namespace korvane {

namespace {

const QString kDuplicateTitle = QStringLiteral("Duplicate name...");
const QString kDuplicateAttr = QStringLiteral("Cannot add duplicate Attribute name. Please check and retry.");
const QString kDuplicateProperty = QStringLiteral("Cannot add duplicate property name. Please check and retry.");
const QString kRenameTitle = QStringLiteral("Rename...");
const QString kRemoveTitle = QStringLiteral("Remove?");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

CheckValue Tick(bool on) { return on ? CheckValue::Checked : CheckValue::Unchecked; }

// Another entry than `except` holds the text, ignoring case.
template <class List, class Text, class Id>
bool HeldByAnother(const List& entries, const QString& text, qint64 except, Text textOf, Id idOf)
{
    return std::any_of(entries.cbegin(), entries.cend(), [&](const auto& e) {
        return idOf(e) != except && textOf(e).compare(text, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

const QList<frmVariantSettings::TextBoxDef>& frmVariantSettings::TextBoxes()
{
    using K = StoreWhen;
    static const QList<TextBoxDef> boxes{
        {QStringLiteral("txbFieldforVariantName"), VarKey::AVFieldNameForLogic, QStringLiteral("Field to display Variant Name"), 1},
        {QStringLiteral("txbVarAttrFieldPrefix"), VarKey::VarAttrFieldPrefix,
         QStringLiteral("Field prefix to hold Variant Attributes (example: 'VariantAttrs_',system will add 'V in the end'"), 1},
        {QStringLiteral("txbAttribname"), VarKey::AVAttrName, QStringLiteral("Part Attribute name to keep Variant information"), 1},
        {QStringLiteral("txbSubstAttr"), VarKey::VarSubstAttr, QStringLiteral("Attribute to save/browse for substituted parts"), 1},
        {QStringLiteral("txbVarAttrForOrigVis"), VarKey::VarAttrForOrigVis, QStringLiteral("Attribute to save original Visibility"), 1},
        {QStringLiteral("txbVarDispAttr"), VarKey::VarDispAttr, QStringLiteral("Attribute name for variant indicator "), 1},
        {QStringLiteral("txbVarAttrDispText"), VarKey::VarDispAttrText, QStringLiteral("Variant indication text at part"), 1},
        {QStringLiteral("txbWOutline"), VarKey::VarWOutline, QStringLiteral("Outline"), 2,
         QStringLiteral("Please enter a valid numeric value for Outline width."), K::Change, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWVertical"), VarKey::VarWVertical, QStringLiteral("Vertical"), 2,
         QStringLiteral("Please enter a valid numeric value for vertical line width."), K::Change, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWUnderHeader"), VarKey::VarWUnderHeader, QStringLiteral("Under Header"), 2,
         QStringLiteral("Please enter a valid numeric value for under header line width."), K::Change, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWHoriz"), VarKey::VarWHoriz, QStringLiteral("Horizontal"), 2,
         QStringLiteral("Please enter a valid numeric value for horizontal line width."), K::Change, QStringLiteral("Line  widths")},
        {QStringLiteral("txbTitleRowHeight"), VarKey::VarTitleRowHeight, QStringLiteral("Row Height"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitleTextHeight"), VarKey::VarTitleTextHeight, QStringLiteral("Text Height"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitleTextLineW"), VarKey::VarTitleTextLineWidth, QStringLiteral("Text line width"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitlefont"), VarKey::VarTitlefont, QStringLiteral("Font"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbAvgTitleCharWidth"), VarKey::VarAvgTitleCharWidth, QStringLiteral("Avg char width"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbCellRowHeight"), VarKey::VarCellRowHeight, QStringLiteral("Row Height"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellTextHeight"), VarKey::VarCellTextHeight, QStringLiteral("Text Height"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellTextLineW"), VarKey::VarCellTextLineWidth, QStringLiteral("Text line width"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellFont"), VarKey::VarCellFont, QStringLiteral("Font"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbAvgCellChWidth"), VarKey::VarAvgCellChWidth, QStringLiteral("Avg char width"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellMargin"), VarKey::VarCellMargin, QStringLiteral("Cell margin"), 2},
        {QStringLiteral("txbVarTableMarginonPage"), VarKey::VarTableMarginonPage, QStringLiteral("Table margin on page"), 2,
         QStringLiteral("Please enter a valid numeric value for margin.")},
        {QStringLiteral("txbMergeDelimiter"), VarKey::VarMergeDelimiter,
         QStringLiteral("Merge delimiter (enter spaces between quotation marks)"), 2, {}, K::LostFocus},
        {QStringLiteral("txbVarDispPart"), VarKey::VarDisplayParttype, QStringLiteral("Parttypename prefix for table part"), 2},
        {QStringLiteral("txbVarLogicFamily"), VarKey::VarLogicFamily, QStringLiteral("Logic family"), 2},
        {QStringLiteral("txbVarTempLib"), VarKey::VarTempLib, QStringLiteral("Temp lib"), 2},
        {QStringLiteral("txbVariantIndicator"), VarKey::VariantIndicator, QStringLiteral("Variant marker in table"), 2},
        {QStringLiteral("txbNItext"), VarKey::VariantNIDispText, QStringLiteral("Text to indicate -NI- in table"), 2},
        {QStringLiteral("txbInstalledtext"), VarKey::VariantInstalledDispText, QStringLiteral("Text to indicate Installed in table"), 2},
        {QStringLiteral("txbVarTblAttrNm"), VarKey::VarTblAttrNm, QStringLiteral("Table part attribute"), 2},
        {QStringLiteral("txbVarTblAttrVal"), VarKey::VarTblAttrVal, QStringLiteral("Table part attribute value"), 2},
        {QStringLiteral("txbLayoutVarDelimiter"), VarKey::VarRevDelimiterLayout, QStringLiteral("Layout Variant Revision delimiter"), 3,
         {}, K::Change, QStringLiteral("Layout")},
        {QStringLiteral("txbAttrNmForSMDdata"), VarKey::AttrNmForSMDdata, QStringLiteral("Attribute name for split info"), 3,
         {}, K::Change, QStringLiteral("Layout")},
        {QStringLiteral("txbSplitNameDelimiter"), VarKey::SplitNameDelimiter, QStringLiteral("Split name delimiter"), 3,
         {}, K::Change, QStringLiteral("Layout")},
        {QStringLiteral("txbSMDString"), VarKey::SMDString, QStringLiteral("Split string for \"SMD\""), 3, {}, K::Change, QStringLiteral("Layout")},
        {QStringLiteral("txbThroughString"), VarKey::ThroughString, QStringLiteral("Split string for \"Through\""), 3, {}, K::Change,
         QStringLiteral("Layout")},
    };
    return boxes;
}

const QList<frmVariantSettings::CheckBoxDef>& frmVariantSettings::CheckBoxes()
{
    using R = CheckRead;
    static const QList<CheckBoxDef> boxes{
        {QStringLiteral("chkUseVisibleAttrsforMerge"), VarKey::UseVisibleAttrsforMerge, QStringLiteral("Use visible attributes"), 1, R::One},
        {QStringLiteral("chkHideAttrsForVariants"), VarKey::HideAttrsForVariants, QStringLiteral("Hide Attributes for parts with Variants"), 1, R::One},
        {QStringLiteral("chkUseMergedIfNoVisible"), VarKey::UseMergedIfNoVisible,
         QStringLiteral("Show Merged Attributes in table if no visible found"), 1, R::One},
        {QStringLiteral("chkSplitHugeTable"), VarKey::VarSplitHugetbl, QStringLiteral("Split huge table"), 2, R::OnTab},
        {QStringLiteral("chkUseInstText"), QString(), QStringLiteral("Use Text to indicate installed parts"), 2, R::Registry},
        {QStringLiteral("chkClrAttrs"), VarKey::VarClearAttrs, QStringLiteral("Clear Attributes "), 3, R::One},
        {QStringLiteral("chkHideLogicDuringUpdate"), VarKey::HideLogicDuringUpdate, QStringLiteral("Hide Logic during update"), 3, R::PrefBool},
        {QStringLiteral("chkIgnoreCoordinates"), VarKey::VarIgnoreCoords, QStringLiteral("Ignore Layout position data (faster check)"), 3, R::PrefBool},
        {QStringLiteral("chkAutoCreateSMDvar"), VarKey::AutoCreateSMDvar, QStringLiteral("Auto-create SMD/leaded variants (for Layout only)"), 3, R::One},
        {QStringLiteral("chkMergeBomnumberToName"), VarKey::MergeBomnumberToName,
         QStringLiteral("Merge BOM number to variant name (Layout only)"), 3, R::PrefBool},
        {QStringLiteral("chkUseIsSMD"), VarKey::UseIsSMD, QStringLiteral("Use Layout's IsSMD if no attribute"), 3, R::One},
        {QStringLiteral("chkIsSMDbyPin1"), VarKey::Use1pinSmd, QStringLiteral("Use pin 1 drill size for defining SMD"), 3, R::One},
    };
    return boxes;
}

frmVariantSettings::frmVariantSettings(const Services& services, LoadedDesign& design, IVariantPropertiesLink* properties,
                                       QObject* parent)
    : Form(QStringLiteral("frmVariantSettings"), parent), m_services(services), m_design(design), m_properties(properties)
{
    lstMergedAttrs.SetColumns({{QStringLiteral("Merged Attributes "), 2400}});
    lstVariantAttributes.SetColumns({{QStringLiteral("Property name"), 1600}, {QStringLiteral("Title"), 1600}});
    lstVariantAttributes.SetCheckboxes(true);
    lstVariantSplitStrings.SetColumns({{QStringLiteral("Split strings"), 2400}});
    for (ListViewModel* lv : {&lstMergedAttrs, &lstVariantAttributes, &lstVariantSplitStrings}) {
        lv->SetMultiSelect(false);
        lv->SetLabelEdit(1);
    }
}

QString frmVariantSettings::GetSplitSettingName() const { return SplitSettingName(intShownSplitList); }

// ---- Loading, activation, tabs, unloading ----

void frmVariantSettings::Form_Load()
{
    blnLoading = true;
    TabIndex = 1;
    intShownSplitList = 1;
    Option1 = true;
    Option2 = Option3 = false;
    emit changed();
}

void frmVariantSettings::Form_Activate()
{
    blnLoading = true;
    RefreshVarPropertieslist();
    RefreshMergeAttrslist();
    RefreshSplitStringslist();
    for (const TextBoxDef& box : TextBoxes())
        SetText(box.control, GetPrefValue(box.key));
    SetCheck(QStringLiteral("chkUseInstText"), Tick(GetUseInstalledDispText()));
    SelectShowMerged(GetPrefValue(VarKey::VarShowMergedAttrs) == QLatin1String("2"));

    // Each key is read when its box is set: a box's handler may have stored the next one's key
    // (ticking the IsSMD box clears the pin-1 flag).
    auto setFromStore = [this](const char* control) {
        const QString name = QString::fromLatin1(control);
        for (const CheckBoxDef& box : CheckBoxes()) {
            if (box.control != name)
                continue;
            const bool on = box.read == CheckRead::PrefBool ? GetPrefBool(box.key) : GetPrefValue(box.key) == QLatin1String("1");
            SetCheck(name, Tick(on));
        }
    };
    for (const char* c : {"chkClrAttrs", "chkMergeBomnumberToName", "chkHideLogicDuringUpdate", "chkIgnoreCoordinates",
                          "chkHideAttrsForVariants", "chkUseMergedIfNoVisible"})
        setFromStore(c);
    const bool removeNI = GetPrefValue(VarKey::VarLogicMod) == QLatin1String("1");
    optRemoveNI = removeNI;
    optUseRDes = !removeNI;
    for (const char* c : {"chkUseVisibleAttrsforMerge", "chkAutoCreateSMDvar", "chkUseIsSMD", "chkIsSMDbyPin1"})
        setFromStore(c);
    blnLoading = false;
    emit changed();
}

void frmVariantSettings::TabStrip1_Click(int index)
{
    if (index < 1 || index > 3)
        return;
    TabIndex = index;
    if (index == 1) {
        SetCheck(QStringLiteral("chkHideAttrsForVariants"), Tick(GetPrefValue(VarKey::HideAttrsForVariants) == QLatin1String("1")));
    } else if (index == 2) {
        SetCheck(QStringLiteral("chkSplitHugeTable"), Tick(GetPrefValue(VarKey::VarSplitHugetbl) == QLatin1String("1")));
        SelectTableMode(GetPrefValue(VarKey::VarTblDistributed) == QLatin1String("2"));
    }
    emit changed();
}

void frmVariantSettings::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        return;
    }
    // Opened with no window to go back to: the program ends.
    ReleaseSharedConnection();
    UnloadAllForms();
}

void frmVariantSettings::cmdClose_Click() { Windows().Unload(this); }

// ---- Text boxes ----

void frmVariantSettings::SetText(const QString& control, const QString& text) { TextBox_Change(control, text); }

void frmVariantSettings::TextBox_Change(const QString& control, const QString& text)
{
    m_text.insert(control, text);
    if (blnLoading)
        return;
    for (const TextBoxDef& box : TextBoxes())
        if (box.control == control && box.when == StoreWhen::Change)
            StoreText(box, text);
}

void frmVariantSettings::txbMergeDelimiter_LostFocus()
{
    for (const TextBoxDef& box : TextBoxes())
        if (box.control == QLatin1String("txbMergeDelimiter"))
            StoreText(box, Text(box.control));
}

void frmVariantSettings::StoreText(const TextBoxDef& box, const QString& text)
{
    if (!box.numericMessage.isEmpty() && !ParseSettingNumber(text)) {
        MsgBox(box.numericMessage, MsgButtons::OK, QStringLiteral("Invalid string..."));
        return;
    }
    StorePref(box.key, text, box.control + (box.when == StoreWhen::Change ? QStringLiteral("_Change") : QStringLiteral("_LostFocus")));
}

bool frmVariantSettings::StorePref(const QString& key, const QString& value, const QString& operation)
{
    DbError err;
    if (SetPrefValue(key, value, &err))
        return true;
    ShowDbError(operation, err);
    return false;
}

void frmVariantSettings::ShowDbError(const QString& operation, const DbError& err) const
{
    MsgBox(QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, operation));
}

// ---- Check boxes ----

void frmVariantSettings::CheckBox_Click(const QString& control, CheckValue value)
{
    m_check.insert(control, value);
    StoreCheck(control, value);
    emit changed();
}

void frmVariantSettings::SetCheck(const QString& control, CheckValue value)
{
    if (Check(control) == value)
        return;
    m_check.insert(control, value);
    StoreCheck(control, value);
}

void frmVariantSettings::StoreCheck(const QString& control, CheckValue value)
{
    const bool on = value == CheckValue::Checked;
    const QString operation = control + QStringLiteral("_Click");
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    if (control == QLatin1String("chkUseInstText")) {
        SetUseInstalledDispText(on);
    } else if (control == QLatin1String("chkUseIsSMD")) {
        // The two ways of telling surface-mount parts without a split value exclude each other.
        StorePref(VarKey::UseIsSMD, flag, operation);
        if (on) {
            StorePref(VarKey::Use1pinSmd, QStringLiteral("0"), operation);
            SetCheck(QStringLiteral("chkIsSMDbyPin1"), CheckValue::Unchecked);
            CurrentRun().blnUse1pinSmd = false;
        }
    } else if (control == QLatin1String("chkIsSMDbyPin1")) {
        StorePref(VarKey::Use1pinSmd, flag, operation);
        if (on) {
            StorePref(VarKey::UseIsSMD, QStringLiteral("0"), operation);
            SetCheck(QStringLiteral("chkUseIsSMD"), CheckValue::Unchecked);
            CurrentRun().blnUse1pinSmd = true;
        }
    } else {
        for (const CheckBoxDef& box : CheckBoxes())
            if (box.control == control)
                StorePref(box.key, flag, operation);
    }
}

// ---- Option buttons ----

void frmVariantSettings::SelectShowMerged(bool attributes)
{
    if (optShowAttrs == attributes && optShowPtypeNm == !attributes)
        return;
    optShowAttrs = attributes;
    optShowPtypeNm = !attributes;
    StoreShowMerged(attributes ? QStringLiteral("optShowAttrs_Click") : QStringLiteral("optShowPtypeNm_Click"));
}

void frmVariantSettings::StoreShowMerged(const QString& operation)
{
    // Selecting one button of the pair clears the other, whose handler must not store meanwhile.
    if (m_inShowMerged)
        return;
    m_inShowMerged = true;
    StorePref(VarKey::VarShowMergedAttrs, optShowPtypeNm ? QStringLiteral("1") : QStringLiteral("2"), operation);
    m_inShowMerged = false;
}

void frmVariantSettings::optShowPtypeNm_Click()
{
    optShowPtypeNm = true;
    optShowAttrs = false;
    StoreShowMerged(QStringLiteral("optShowPtypeNm_Click"));
    emit changed();
}

void frmVariantSettings::optShowAttrs_Click()
{
    optShowAttrs = true;
    optShowPtypeNm = false;
    StoreShowMerged(QStringLiteral("optShowAttrs_Click"));
    emit changed();
}

void frmVariantSettings::fraTableDispSel_Click()
{
    if (optShowPtypeNm || optShowAttrs)
        StoreShowMerged(QStringLiteral("fraTableDispSel_Click"));
}

void frmVariantSettings::SelectTableMode(bool distributed)
{
    if (optMultipleTable == distributed && optSingleTable == !distributed)
        return;
    if (distributed)
        optMultipleTable_Click();
    else
        optSingleTable_Click();
}

void frmVariantSettings::optSingleTable_Click()
{
    optSingleTable = true;
    optMultipleTable = false;
    if (!blnLoading)
        StorePref(VarKey::VarTblDistributed, QStringLiteral("1"), QStringLiteral("optSingleTable_Click"));
    emit changed();
}

void frmVariantSettings::optMultipleTable_Click()
{
    optMultipleTable = true;
    optSingleTable = false;
    if (!blnLoading)
        StorePref(VarKey::VarTblDistributed, QStringLiteral("2"), QStringLiteral("optMultipleTable_Click"));
    emit changed();
}

void frmVariantSettings::optRemoveNI_Click()
{
    optRemoveNI = true;
    optUseRDes = false;
    if (!blnLoading)
        StorePref(VarKey::VarLogicMod, QStringLiteral("1"), QStringLiteral("optRemoveNI_Click"));
    emit changed();
}

void frmVariantSettings::optUseRDes_Click()
{
    optUseRDes = true;
    optRemoveNI = false;
    if (!blnLoading)
        StorePref(VarKey::VarLogicMod, QStringLiteral("2"), QStringLiteral("optUseRDes_Click"));
    emit changed();
}

void frmVariantSettings::SelectSplitList(int list)
{
    Option1 = list == 1;
    Option2 = list == 2;
    Option3 = list == 3;
    if (!blnLoading) {
        intShownSplitList = list;
        RefreshSplitStringslist();
    }
    emit changed();
}

void frmVariantSettings::Option1_Click() { SelectSplitList(1); }
void frmVariantSettings::Option2_Click() { SelectSplitList(2); }
void frmVariantSettings::Option3_Click() { SelectSplitList(3); }

// ---- The property tick ----

void frmVariantSettings::lstVariantAttributes_ItemCheck(int row, bool checked)
{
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
    if (err.IsSet())
        MsgBox(QStringLiteral("Error %1 %2 in function'RefreshVarPropertieslist'.").arg(err.number).arg(err.description));
    ClearListViewSelection(lstVariantAttributes);
}

// ---- List helpers ----

QString frmVariantSettings::Ask(const QString& prompt, const QString& title, const QString& defaultText) const
{
    return m_services.inputBox ? m_services.inputBox->InputBox(prompt, title, defaultText) : QString();
}

int frmVariantSettings::SelectedRow(const ListViewModel& lv)
{
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Selected)
            return row;
    return -1;
}

void frmVariantSettings::SelectOnly(ListViewModel& lv, int row)
{
    ClearListViewSelection(lv);
    if (lv.IsValidRow(row))
        lv.SetSelected(row, true);
}

// ---- Merged attributes ----

void frmVariantSettings::cmdAddMergeAttr_Click()
{
    const QString answer = Ask(QStringLiteral("Please type attribute name for Merge:"), QStringLiteral("Merged attribute..."));
    if (answer.isEmpty())
        return;
    DbError err;
    int position = 0;
    bool duplicate = false;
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
    const QString answer = Ask(QStringLiteral("Enter new name for ") + Quoted(subject), kRenameTitle);
    if (answer.isEmpty())
        return;
    DbError err;
    const PrefListEntry entry = FindPrefListEntry(VarKey::VarMergeAttr, subject, &err);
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
    if (err.IsSet() || entries.size() != c || entries.at(p - 1).Value != moved || entries.at(q - 1).Value != neighbour) {
        if (err.IsSet())
            ShowDbError(up ? QStringLiteral("cmdUpIntheList_Click") : QStringLiteral("cmdDownIntheList_Click"), err);
        RefreshMergeAttrslist();
        emit changed();
        return;
    }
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
    const QString answer = Ask(prompts[intShownSplitList - 1], QStringLiteral("Split string for attribute"));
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
    const QString answer = Ask(QStringLiteral("Enter new string for ") + Quoted(subject), kRenameTitle, subject);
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
    if (err.IsSet() || (entry.ID != 0 && !SetPrefListEntryValue(entry.ID, answer, &err)))
        ShowDbError(QStringLiteral("cmdRenameSplitString_Click"), err);
    RefreshSplitStringslist();
    emit changed();
}

// ---- Variant properties ----

void frmVariantSettings::cmdAddVarAttr_Click()
{
    const QString answer = Ask(QStringLiteral("Please type Variant attribute name and Title, separated by comma (,).:"),
                               QStringLiteral("Variant attribute..."));
    if (!answer.isEmpty()) {
        QString name;
        QString title;
        ParseNameAndTitle(answer, name, title);
        DbError err;
        int position = 0;
        bool duplicate = false;
        const bool added = AddVarPropertyDefIfNew(name, title, &duplicate, &position, &err);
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
    const QString defaultText = current.Title.isEmpty() ? subject : subject + QStringLiteral(", ") + current.Title;
    const QString answer = Ask(QStringLiteral("Enter new name for ") + Quoted(subject)
                                   + QStringLiteral("\r\nType in format 'AttributeName,Title'"),
                               kRenameTitle, defaultText);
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
    const ListViewItem moved = lstVariantAttributes.Item(p - 1);
    const ListViewItem neighbour = lstVariantAttributes.Item(q - 1);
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
    for (int i = 0; i < c; ++i) {
        VariantPropertyRec entry;
        entry.Name = lstVariantAttributes.Item(i).Text;
        entry.Visible = lstVariantAttributes.Item(i).Checked;
        entry.LOrder = i + 1;
        names << entry.Name;
        order << entry;
    }
    DbError err;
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

bool frmVariantSettings::RenamePropInVariants(const QString& oldName, const QString& newName)
{
    for (VariantRec& variant : m_design.vmVariants)
        for (VariantPropertyRec& property : variant.Properties)
            if (property.Name.compare(oldName, Qt::CaseInsensitive) == 0)
                property.Name = newName;
    return true;
}

} // namespace korvane
