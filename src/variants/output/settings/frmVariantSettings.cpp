/*
 * Keeps the settings window's controls as plain values and moves them between the preference store
 * and the view. Two tables tie each text box and check box to its key, and the handlers look a
 * control up there by name to learn what to store and when. Form_Load sets blnLoading and
 * Form_Activate fills the controls from the store and clears it, so handlers that test the flag
 * store nothing until the fill is done. A text box stored when left is compared with
 * m_shownStored, the text last read or written for it, to tell typed text from stored text.
 * Closing stores such text first, and unloading then either shows the calling window again or ends
 * the run.
 */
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

CheckValue Tick(bool on) { return on ? CheckValue::Checked : CheckValue::Unchecked; }

} // namespace

// The rows drive filling, storing, the unsaved-edits text and the default look-up, so a box added
// here takes part in all of them without further code in those methods. The list is built at the
// first call and shared by all later ones; its order is also the order in which StoreTypedBoxes
// stores.
const QList<frmVariantSettings::TextBoxDef>& frmVariantSettings::TextBoxes()
{
    using K = StoreWhen;
    // A row that leaves out its last fields gets the constructor's defaults: no number check,
    // stored at each change, no group. Each row with a numeric message is stored on LostFocus,
    // because a half-typed number such as a lone "-" would be refused if it were checked at every
    // keystroke. The merge delimiter also waits for LostFocus but has no message, so any text is
    // accepted for it.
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
         QStringLiteral("Please enter a valid numeric value for Outline width."), K::LostFocus, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWVertical"), VarKey::VarWVertical, QStringLiteral("Vertical"), 2,
         QStringLiteral("Please enter a valid numeric value for vertical line width."), K::LostFocus, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWUnderHeader"), VarKey::VarWUnderHeader, QStringLiteral("Under Header"), 2,
         QStringLiteral("Please enter a valid numeric value for under header line width."), K::LostFocus, QStringLiteral("Line  widths")},
        {QStringLiteral("txbWHoriz"), VarKey::VarWHoriz, QStringLiteral("Horizontal"), 2,
         QStringLiteral("Please enter a valid numeric value for horizontal line width."), K::LostFocus, QStringLiteral("Line  widths")},
        {QStringLiteral("txbTitleRowHeight"), VarKey::VarTitleRowHeight, QStringLiteral("Row Height"), 2, 
         QStringLiteral("Please enter a valid numeric value for title row height."), K::LostFocus, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitleTextHeight"), VarKey::VarTitleTextHeight, QStringLiteral("Text Height"), 2, 
         QStringLiteral("Please enter a valid numeric value for title text height."), K::LostFocus, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitleTextLineW"), VarKey::VarTitleTextLineWidth, QStringLiteral("Text line width"), 2, 
         QStringLiteral("Please enter a valid numeric value for title text line width."), K::LostFocus, QStringLiteral("Title settings")},
        {QStringLiteral("txbTitlefont"), VarKey::VarTitlefont, QStringLiteral("Font"), 2, {}, K::Change, QStringLiteral("Title settings")},
        {QStringLiteral("txbAvgTitleCharWidth"), VarKey::VarAvgTitleCharWidth, QStringLiteral("Avg char width"), 2, 
         QStringLiteral("Please enter a valid numeric value for average title character width."), K::LostFocus, QStringLiteral("Title settings")},
        {QStringLiteral("txbCellRowHeight"), VarKey::VarCellRowHeight, QStringLiteral("Row Height"), 2, 
         QStringLiteral("Please enter a valid numeric value for cell row height."), K::LostFocus, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellTextHeight"), VarKey::VarCellTextHeight, QStringLiteral("Text Height"), 2, 
         QStringLiteral("Please enter a valid numeric value for cell text height."), K::LostFocus, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellTextLineW"), VarKey::VarCellTextLineWidth, QStringLiteral("Text line width"), 2, 
         QStringLiteral("Please enter a valid numeric value for cell text line width."), K::LostFocus, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellFont"), VarKey::VarCellFont, QStringLiteral("Font"), 2, {}, K::Change, QStringLiteral("Cell settings")},
        {QStringLiteral("txbAvgCellChWidth"), VarKey::VarAvgCellChWidth, QStringLiteral("Avg char width"), 2, 
         QStringLiteral("Please enter a valid numeric value for average cell character width."), K::LostFocus, QStringLiteral("Cell settings")},
        {QStringLiteral("txbCellMargin"), VarKey::VarCellMargin, QStringLiteral("Cell margin"), 2,
         QStringLiteral("Please enter a valid numeric value for cell margin."), K::LostFocus},
        {QStringLiteral("txbVarTableMarginonPage"), VarKey::VarTableMarginonPage, QStringLiteral("Table margin on page"), 2,
         QStringLiteral("Please enter a valid numeric value for margin."), K::LostFocus},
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

// The read column tells how a box gets its state: One ticks it only for the exact text "1",
// PrefBool goes through GetPrefBool, OnTab waits until tab 2 is clicked, and Registry marks the
// box without a preference key, which Form_Activate and StoreCheck treat by name.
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

// Nothing is read from the store here; that waits for Form_Activate. The design is kept by
// reference and the properties link as a plain pointer that this class does not delete, so both
// must outlive the window.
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
    // Stays set after this method returns, until Form_Activate has filled the controls. Meanwhile
    // no box counts as typed, so the first activation fills every text box.
    blnLoading = true;
    TabIndex = 1;
    intShownSplitList = 1;
    Option1 = true;
    Option2 = Option3 = false;
    emit changed();
}

void frmVariantSettings::Form_Activate()
{
    // A box typed into and not yet left keeps what the user typed (the window shown again after
    // the end of the run was cancelled for it).
    QStringList typed;
    // This must run before blnLoading is set below, since IsTyped answers false while the window
    // loads and the typed text would then be overwritten by the stored one.
    for (const TextBoxDef& box : TextBoxes())
        if (IsTyped(box))
            typed << box.control;
    // Holds back the text boxes, which would otherwise write each filled-in text straight back.
    // Check boxes do not test this flag: SetCheck stores whenever the state it sets differs from
    // the one shown.
    blnLoading = true;
    RefreshVarPropertieslist();
    RefreshMergeAttrslist();
    RefreshSplitStringslist();
    for (const TextBoxDef& box : TextBoxes()) {
        if (typed.contains(box.control))
            continue;
        // Both copies get the same text, so the box counts as not typed afterwards. A box skipped
        // above keeps its old entry in m_shownStored, and so still differs from it and is stored
        // when left.
        const QString stored = GetPrefValue(box.key);
        m_shownStored.insert(box.control, stored);
        SetText(box.control, stored);
    }
    SetCheck(QStringLiteral("chkUseInstText"), Tick(GetUseInstalledDispText()));
    // Only the exact text "2" selects the attributes button; "1", an empty value or anything else
    // selects the other one, so one of the pair is selected after every activation.
    SelectShowMerged(GetPrefValue(VarKey::VarShowMergedAttrs) == QLatin1String("2"));

    // Each key is read when its box is set: a box's handler may have stored the next one's key
    // (ticking the IsSMD box clears the pin-1 flag).
    auto setFromStore = [this](const char* control) {
        const QString name = QString::fromLatin1(control);
        for (const CheckBoxDef& box : CheckBoxes()) {
            if (box.control != name)
                continue;
            // With CheckRead::One an absent or empty value leaves the box unticked, as does any
            // text other than "1".
            const bool on = box.read == CheckRead::PrefBool ? GetPrefBool(box.key) : GetPrefValue(box.key) == QLatin1String("1");
            SetCheck(name, Tick(on));
        }
    };
    for (const char* c : {"chkClrAttrs", "chkMergeBomnumberToName", "chkHideLogicDuringUpdate", "chkIgnoreCoordinates",
                          "chkHideAttrsForVariants", "chkUseMergedIfNoVisible"})
        setFromStore(c);
    // Any value but "1" selects optUseRDes. The flags are set directly and not through the click
    // handlers, as showing the stored choice is no choice of the user.
    const bool removeNI = GetPrefValue(VarKey::VarLogicMod) == QLatin1String("1");
    optRemoveNI = removeNI;
    optUseRDes = !removeNI;
    // The order decides when both surface-mount keys hold "1" and both boxes are still unticked:
    // ticking chkUseIsSMD writes "0" to the pin-1 key, chkIsSMDbyPin1 then reads that "0" and
    // stays unticked.
    for (const char* c : {"chkUseVisibleAttrsforMerge", "chkAutoCreateSMDvar", "chkUseIsSMD", "chkIsSMDbyPin1"})
        setFromStore(c);
    // Comes last, because from here on a changed box is stored and a box stored when left can
    // count as typed.
    blnLoading = false;
    emit changed();
}

// Reads again some of the settings of the tab being opened; an index outside 1 to 3 changes
// nothing. Tab 3 has nothing read here, its boxes being filled by Form_Activate.
void frmVariantSettings::TabStrip1_Click(int index)
{
    if (index < 1 || index > 3)
        return;
    TabIndex = index;
    if (index == 1) {
        SetCheck(QStringLiteral("chkHideAttrsForVariants"), Tick(GetPrefValue(VarKey::HideAttrsForVariants) == QLatin1String("1")));
    } else if (index == 2) {
        // The activation skips this box and the table-mode pair, so they show the store only after
        // this tab was clicked. Until then the box is unticked and neither button of the pair is
        // selected.
        SetCheck(QStringLiteral("chkSplitHugeTable"), Tick(GetPrefValue(VarKey::VarSplitHugetbl) == QLatin1String("1")));
        SelectTableMode(GetPrefValue(VarKey::VarTblDistributed) == QLatin1String("2"));
    }
    emit changed();
}

void frmVariantSettings::Form_Unload()
{
    // The pointer is checked before use, as the caller may have gone meanwhile, and cleared after
    // use so that a later unload does not show that window again. With a caller the run goes on
    // and the connection is kept.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        return;
    }
    // Opened with no window to go back to: the program ends, unless the user keeps it open for
    // another window's unsaved edits (the back end then stays connected).
    if (!Windows().MayEndRun())
        return;
    ReleaseSharedConnection();
    UnloadAllForms(true);
}

void frmVariantSettings::cmdClose_Click()
{
    // Closing leaves the box being typed in: what it holds is stored first, and a number the table
    // cannot take keeps the window open, its box said why.
    if (!StoreTypedBoxes())
        return;
    Windows().Unload(this);
}

// ---- Text boxes ----

QString frmVariantSettings::DefaultInForce(const QString& control) const
{
    // A control name that is not in the table gives the empty text, the same answer as a key
    // without a default.
    for (const TextBoxDef& box : TextBoxes())
        if (box.control == control)
            return SettingDefaultInForce(box.key);
    return QString();
}

// Takes the same way as a keystroke, so outside of loading it would also store a box that is
// stored on change. Form_Activate calls it with blnLoading set, where it only keeps the text.
void frmVariantSettings::SetText(const QString& control, const QString& text) { TextBox_Change(control, text); }

// The text is kept first, even while loading, so that Text() gives what the box shows. A box
// stored when left stops there; its text reaches the store through TextBox_LostFocus or
// StoreTypedBoxes.
void frmVariantSettings::TextBox_Change(const QString& control, const QString& text)
{
    m_text.insert(control, text);
    if (blnLoading)
        return;
    for (const TextBoxDef& box : TextBoxes())
        if (box.control == control && box.when == StoreWhen::Change)
            StoreText(box, text);
}

// Leaving a box that was not altered writes nothing. With "12" stored and "15" typed, the first
// leave stores "15" and records it as shown, so a second leave finds no difference.
void frmVariantSettings::TextBox_LostFocus(const QString& control)
{
    if (blnLoading)
        return;
    for (const TextBoxDef& box : TextBoxes())
        if (box.control == control && box.when == StoreWhen::LostFocus && IsTyped(box))
            StoreText(box, Text(box.control));
}

void frmVariantSettings::txbMergeDelimiter_LostFocus() { TextBox_LostFocus(QStringLiteral("txbMergeDelimiter")); }

// Compares with the text last read or written by this window, not with the store itself, so a
// value changed there by another user does not make an untouched box look typed. A box with no
// entry in either hash gives two null strings, which are equal, and is not typed.
bool frmVariantSettings::IsTyped(const TextBoxDef& box) const
{
    // While the window loads, its boxes do not yet show the store.
    return !blnLoading && box.when == StoreWhen::LostFocus && Text(box.control) != m_shownStored.value(box.control);
}

// Stops at the first failure: boxes earlier in the table are stored by then, later ones still
// count as typed. A refused number is replaced by the stored text, so the next attempt passes that
// box, while a box whose write failed is tried again.
bool frmVariantSettings::StoreTypedBoxes()
{
    for (const TextBoxDef& box : TextBoxes())
        if (IsTyped(box) && !StoreText(box, Text(box.control)))
            return false;
    return true;
}

// An empty result means that nothing waits to be stored. Boxes stored on change are never listed,
// since IsTyped leaves them out.
QString frmVariantSettings::UnsavedEdits() const
{
    QStringList typed;
    // Label and text go into one arg call, which fills both places in a single pass, so typed text
    // that itself contains "%1" or "%2" stays as typed. An Outline box holding abc is listed as
    // Outline "abc".
    for (const TextBoxDef& box : TextBoxes())
        if (IsTyped(box))
            typed << QStringLiteral("%1 \"%2\"").arg(box.label.trimmed(), Text(box.control));
    if (typed.isEmpty())
        return {};
    return QStringLiteral("The Variant Settings window holds what was typed into a box and is not stored: ") +
           typed.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool frmVariantSettings::SaveUnsavedEdits() { return StoreTypedBoxes(); }

// Checks, stores and then records the text as shown. False means either that the number was
// refused and the box reset, or that the write failed and the box keeps its text; StoreTypedBoxes
// stops in both cases.
bool frmVariantSettings::StoreText(const TextBoxDef& box, const QString& text)
{
    // An empty number box leaves the table's default in force; anything else must be a number the
    // table's field can hold.
    if (!box.numericMessage.isEmpty() && !text.isEmpty() && !IsUsableTableSetting(box.key, text)) {
        // A number the table's field cannot hold is refused here too, not when a table is made.
        QString message = box.numericMessage;
        // The range is added only when the text parses as a number. For a field that is not of the
        // Long kind, 40000 gets the sentence ending in 32767, while text that is no number gets
        // the box's own message alone.
        if (ParseSettingNumber(text))
            message += TableLayoutKindOf(box.key) == TableSettingKind::Long
                           ? QStringLiteral("\r\nThe table takes whole numbers from -2147483648 to 2147483647.")
                           : QStringLiteral("\r\nThe table takes whole numbers from -32768 to 32767.");
        // The box shows again what is stored: what it showed was not stored.
        const QString stored = GetPrefValue(box.key);
        // Written straight into the hashes, because going through TextBox_Change is meant for new
        // text. With both equal the box no longer counts as typed, so a LostFocus that arrives
        // while the message is open does not refuse the same text twice.
        m_text.insert(box.control, stored);
        m_shownStored.insert(box.control, stored);
        // Sent before the message, so that the view can show the stored text while the user reads
        // why the other was refused.
        emit changed();
        MsgBox(message, MsgButtons::OK, QStringLiteral("Invalid string..."));
        return false;
    }
    if (!StorePref(box.key, text,
                   box.control + (box.when == StoreWhen::Change ? QStringLiteral("_Change") : QStringLiteral("_LostFocus"))))
        return false;
    // Reached only after a successful write. Recording the text earlier would make a box whose
    // write failed look stored, and closing would then drop what was typed.
    m_shownStored.insert(box.control, text);
    return true;
}

// The user is told of a failure here, so callers need not do it and use the result only to decide
// whether to go on. The operation, such as "txbWOutline_LostFocus", serves only the message.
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
    // The number fills %1 first; description and operation then go in together, so a percent sign
    // followed by a digit in the back end's description is not taken for a place to fill.
    MsgBox(QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, operation));
}

// ---- Check boxes ----

void frmVariantSettings::CheckBox_Click(const QString& control, CheckValue value)
{
    // The state is recorded before it is stored, because StoreCheck may set the other
    // surface-mount box and that one's handling must find this box already in its new state.
    // Unlike SetCheck, a click is stored even when the state is the same.
    m_check.insert(control, value);
    StoreCheck(control, value);
    emit changed();
}

void frmVariantSettings::SetCheck(const QString& control, CheckValue value)
{
    // Leaving early on an unchanged state saves a write at each activation and tab change, and
    // keeps the two surface-mount boxes from calling each other without end. The changed signal is
    // left to the callers.
    if (Check(control) == value)
        return;
    m_check.insert(control, value);
    StoreCheck(control, value);
}

// Any state other than Checked is stored as "0". The boxes with side effects or without a key are
// handled by name first; the rest find their key in the table.
void frmVariantSettings::StoreCheck(const QString& control, CheckValue value)
{
    const bool on = value == CheckValue::Checked;
    const QString operation = control + QStringLiteral("_Click");
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    // Must be caught before the table look-up at the end, as this box's row has an empty key.
    if (control == QLatin1String("chkUseInstText")) {
        SetUseInstalledDispText(on);
    } else if (control == QLatin1String("chkUseIsSMD")) {
        // The two ways of telling surface-mount parts without a split value exclude each other.
        StorePref(VarKey::UseIsSMD, flag, operation);
        if (on) {
            StorePref(VarKey::Use1pinSmd, QStringLiteral("0"), operation);
            // Unticks the other box if it was ticked, which comes back into StoreCheck with
            // Unchecked. That pass stores "0" and goes no further, since only ticking touches the
            // partner, so the recursion ends after one step.
            SetCheck(QStringLiteral("chkIsSMDbyPin1"), CheckValue::Unchecked);
            // The current run holds its own copy of this flag besides the preference, so it is set
            // here as well.
            CurrentRun().blnUse1pinSmd = false;
        }
    } else if (control == QLatin1String("chkIsSMDbyPin1")) {
        StorePref(VarKey::Use1pinSmd, flag, operation);
        if (on) {
            // The mirror case: with chkUseIsSMD ticked, a click on this box stores "1" for the
            // pin-1 key and "0" for the other, then unticks chkUseIsSMD.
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
    // Shows what is stored: only the user's click stores.
    optShowAttrs = attributes;
    optShowPtypeNm = !attributes;
}

void frmVariantSettings::StoreShowMerged(const QString& operation)
{
    // Selecting one button of the pair clears the other, whose handler must not store meanwhile.
    if (m_inShowMerged)
        return;
    m_inShowMerged = true;
    // The value comes from the button flags, so callers set both before the call. A click on
    // optShowAttrs leaves optShowPtypeNm false and stores "2", which Form_Activate reads back as
    // the attributes choice.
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
    // Before the first activation neither button is selected, and without this test "2" would be
    // stored though nobody chose it.
    if (optShowPtypeNm || optShowAttrs)
        StoreShowMerged(QStringLiteral("fraTableDispSel_Click"));
}

void frmVariantSettings::SelectTableMode(bool distributed)
{
    // Shows what is stored: only the user's click stores.
    optMultipleTable = distributed;
    optSingleTable = !distributed;
}

void frmVariantSettings::optSingleTable_Click()
{
    optSingleTable = true;
    optMultipleTable = false;
    // The buttons follow the click even while loading, but only a click outside of it is stored.
    // The "1" written here is read back on tab 2 as not "2", which selects the single table again.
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
    // Stores "1", the one value that Form_Activate shows as this button; the partner stores "2".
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

// Shared by the three option buttons, with list from 1 to 3. While loading only the buttons
// change, as Form_Activate reads the list again anyway.
void frmVariantSettings::SelectSplitList(int list)
{
    Option1 = list == 1;
    Option2 = list == 2;
    Option3 = list == 3;
    if (!blnLoading) {
        // The number changes before the list is read again, because GetSplitSettingName derives
        // the key from it: with 2 the key becomes VarSplitInstallAlways.
        intShownSplitList = list;
        RefreshSplitStringslist();
    }
    emit changed();
}

void frmVariantSettings::Option1_Click() { SelectSplitList(1); }
void frmVariantSettings::Option2_Click() { SelectSplitList(2); }
void frmVariantSettings::Option3_Click() { SelectSplitList(3); }

} // namespace korvane
