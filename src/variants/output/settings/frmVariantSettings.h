#pragma once
// The Variant Settings window ("Variant Settings"): the settings of every variant output on three
// tabs, each stored as soon as it changes (no Save, no Cancel), and the three editable lists:
// merged attributes, variant properties and the split lists. The window's statements are in
// VariantSettingsLists and the preferences store; it holds none.
//
// Controls are kept by name in two tables (text boxes and check boxes) with one named handler per
// event that forwards to the table's handler, so that a test walks the table and the view binds
// each widget by its name.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

struct LoadedDesign;
class IVariantPropertiesLink;

class frmVariantSettings : public Form {
    Q_OBJECT
public:
    frmVariantSettings(const Services& services, LoadedDesign& design, IVariantPropertiesLink* properties,
                       QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Variant Settings"); }

    // ---- The controls ----

    enum class StoreWhen { Change, LostFocus };
    struct TextBoxDef {
        TextBoxDef(QString c, QString k, QString l, int t, QString numeric = {}, StoreWhen w = StoreWhen::Change,
                   QString g = {})
            : control(std::move(c)), key(std::move(k)), label(std::move(l)), tab(t), numericMessage(std::move(numeric)),
              when(w), group(std::move(g))
        {
        }
        QString control;         // "txbWOutline"
        QString key;             // "VarWOutline"
        QString label;           // the label beside it
        int tab = 1;             // 1..3
        // Non-empty: only a number the variant table's field takes (or the empty text, which
        // leaves the default in force) is stored, else this message and the box shows the stored
        // text again.
        QString numericMessage;
        // Change: at every keystroke; LostFocus: when the box is left or Enter is pressed in it.
        StoreWhen when = StoreWhen::Change;
        QString group;           // "Title settings", "Cell settings", "Line  widths", "Layout"; may be empty
    };
    static const QList<TextBoxDef>& TextBoxes();

    // How the activation reads a check box's key.
    enum class CheckRead { One, PrefBool, OnTab, Registry };
    struct CheckBoxDef {
        QString control;
        QString key;             // "" for chkUseInstText (the per-user value)
        QString caption;
        int tab = 1;
        CheckRead read = CheckRead::One;
    };
    static const QList<CheckBoxDef>& CheckBoxes();

    QString Text(const QString& control) const { return m_text.value(control); }
    // The value in force while the box is empty (its key absent or empty): what the readers of the
    // key take then, shown in the empty box; "" when the key has none.
    QString DefaultInForce(const QString& control) const;
    CheckValue Check(const QString& control) const { return m_check.value(control, CheckValue::Unchecked); }

    // Option buttons, true when selected.
    bool optShowPtypeNm = false;
    bool optShowAttrs = false;
    bool optSingleTable = false;
    bool optMultipleTable = false;
    bool optRemoveNI = false;
    bool optUseRDes = false;
    bool Option1 = false;
    bool Option2 = false;
    bool Option3 = false;

    // The tab shown, 1..3; each tab's frame is visible exactly when its tab is shown.
    int TabIndex = 1;
    bool fraAttrsFieldsVisible() const { return TabIndex == 1; }
    bool fraGraphicalVisible() const { return TabIndex == 2; }
    bool fraLogicVariantVisible() const { return TabIndex == 3; }

    ListViewModel lstMergedAttrs;         // "Merged Attributes "
    ListViewModel lstVariantAttributes;   // "Property name", "Title"; ticked = visible
    ListViewModel lstVariantSplitStrings; // "Split strings"

    // Set while the window loads and while an activation fills the controls.
    bool blnLoading = false;
    // The split list shown: 1 "Variant Split strings", 2 "Install Always", 3 "Never install".
    int intShownSplitList = 1;
    QString GetSplitSettingName() const;

    // ---- Handlers ----

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdClose_Click();
    void TabStrip1_Click(int index);

    // A text box changed (every keystroke): kept, and stored at once by a box stored on change.
    void TextBox_Change(const QString& control, const QString& text);
    // The box was left, or Enter pressed in it: a box stored then (the numbers of the table, the
    // merge delimiter) stores what it holds when that differs from what is stored. A number box
    // takes the empty text (the default in force) or a number its table field holds; anything else
    // is refused with its message and the box shows the stored text again.
    void TextBox_LostFocus(const QString& control);
    void txbMergeDelimiter_LostFocus();

    // A box stored when left that holds other text than is stored (Close and the end of the run
    // store it first).
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;
    // A check box was clicked into that state.
    void CheckBox_Click(const QString& control, CheckValue value);

#define KORVANE_TEXT_HANDLER(name) \
    void name##_Change(const QString& text) { TextBox_Change(QStringLiteral(#name), text); }
    KORVANE_TEXT_HANDLER(txbFieldforVariantName)
    KORVANE_TEXT_HANDLER(txbVarAttrFieldPrefix)
    KORVANE_TEXT_HANDLER(txbAttribname)
    KORVANE_TEXT_HANDLER(txbSubstAttr)
    KORVANE_TEXT_HANDLER(txbVarAttrForOrigVis)
    KORVANE_TEXT_HANDLER(txbVarDispAttr)
    KORVANE_TEXT_HANDLER(txbVarAttrDispText)
    KORVANE_TEXT_HANDLER(txbWOutline)
    KORVANE_TEXT_HANDLER(txbWVertical)
    KORVANE_TEXT_HANDLER(txbWUnderHeader)
    KORVANE_TEXT_HANDLER(txbWHoriz)
    KORVANE_TEXT_HANDLER(txbTitleRowHeight)
    KORVANE_TEXT_HANDLER(txbTitleTextHeight)
    KORVANE_TEXT_HANDLER(txbTitleTextLineW)
    KORVANE_TEXT_HANDLER(txbTitlefont)
    KORVANE_TEXT_HANDLER(txbAvgTitleCharWidth)
    KORVANE_TEXT_HANDLER(txbCellRowHeight)
    KORVANE_TEXT_HANDLER(txbCellTextHeight)
    KORVANE_TEXT_HANDLER(txbCellTextLineW)
    KORVANE_TEXT_HANDLER(txbCellFont)
    KORVANE_TEXT_HANDLER(txbAvgCellChWidth)
    KORVANE_TEXT_HANDLER(txbCellMargin)
    KORVANE_TEXT_HANDLER(txbVarTableMarginonPage)
    KORVANE_TEXT_HANDLER(txbMergeDelimiter)
    KORVANE_TEXT_HANDLER(txbVarDispPart)
    KORVANE_TEXT_HANDLER(txbVarLogicFamily)
    KORVANE_TEXT_HANDLER(txbVarTempLib)
    KORVANE_TEXT_HANDLER(txbVariantIndicator)
    KORVANE_TEXT_HANDLER(txbNItext)
    KORVANE_TEXT_HANDLER(txbInstalledtext)
    KORVANE_TEXT_HANDLER(txbVarTblAttrNm)
    KORVANE_TEXT_HANDLER(txbVarTblAttrVal)
    KORVANE_TEXT_HANDLER(txbLayoutVarDelimiter)
    KORVANE_TEXT_HANDLER(txbAttrNmForSMDdata)
    KORVANE_TEXT_HANDLER(txbSplitNameDelimiter)
    KORVANE_TEXT_HANDLER(txbSMDString)
    KORVANE_TEXT_HANDLER(txbThroughString)
#undef KORVANE_TEXT_HANDLER

#define KORVANE_CHECK_HANDLER(name) \
    void name##_Click(CheckValue value) { CheckBox_Click(QStringLiteral(#name), value); }
    KORVANE_CHECK_HANDLER(chkUseVisibleAttrsforMerge)
    KORVANE_CHECK_HANDLER(chkHideAttrsForVariants)
    KORVANE_CHECK_HANDLER(chkUseMergedIfNoVisible)
    KORVANE_CHECK_HANDLER(chkSplitHugeTable)
    KORVANE_CHECK_HANDLER(chkUseInstText)
    KORVANE_CHECK_HANDLER(chkClrAttrs)
    KORVANE_CHECK_HANDLER(chkHideLogicDuringUpdate)
    KORVANE_CHECK_HANDLER(chkIgnoreCoordinates)
    KORVANE_CHECK_HANDLER(chkAutoCreateSMDvar)
    KORVANE_CHECK_HANDLER(chkMergeBomnumberToName)
    KORVANE_CHECK_HANDLER(chkUseIsSMD)
    KORVANE_CHECK_HANDLER(chkIsSMDbyPin1)
#undef KORVANE_CHECK_HANDLER

    // Option buttons: a click selects the button (and clears the other of its frame).
    void optShowPtypeNm_Click();
    void optShowAttrs_Click();
    void fraTableDispSel_Click();
    void optSingleTable_Click();
    void optMultipleTable_Click();
    void optRemoveNI_Click();
    void optUseRDes_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();

    void lstVariantAttributes_ItemCheck(int row, bool checked);

    // ---- The lists ----

    void RefreshMergeAttrslist();
    void RefreshSplitStringslist();
    void RefreshVarPropertieslist();

    void cmdAddMergeAttr_Click();
    void cmdRenameMergeAttr_Click();
    void cmdRemoveMergeAttr_Click();
    void cmdUpIntheList_Click() { MoveMergeAttr(true); }
    void cmdDownIntheList_Click() { MoveMergeAttr(false); }
    void cmdAddSplitString_Click();
    void cmdRenameSplitString_Click();
    void cmdRemoveSplitString_Click();
    void cmdAddVarAttr_Click();
    void cmdRenameAttr_Click();
    void cmdRemoveVarAttr_Click();
    void cmdVarAttrUp_Click() { MoveVarAttr(true); }
    void cmdVarAttrDown_Click() { MoveVarAttr(false); }

    // Whether the text is an entry of any of the three split lists; `message` names the list.
    bool IsDupParam(const QString& text, QString& message);
    // Gives the new name to every property of the loaded variants whose name equals the old one
    // ignoring case; value, order and visibility stay. Always true.
    bool RenamePropInVariants(const QString& oldName, const QString& newName);

private:
    void SetText(const QString& control, const QString& text);
    // Sets a check box; a change runs its handler, which stores the state, as a click does.
    void SetCheck(const QString& control, CheckValue value);
    void StoreCheck(const QString& control, CheckValue value);
    // False when the text was refused (its box said why) or the write failed.
    bool StoreText(const TextBoxDef& box, const QString& text);
    // The box holds what the user typed and has not been stored (its text differs from what it was
    // last set to from the store): it is stored when left.
    bool IsTyped(const TextBoxDef& box) const;
    // Stores every such box; false at the first that was not stored.
    bool StoreTypedBoxes();
    bool StorePref(const QString& key, const QString& value, const QString& operation);
    void ShowDbError(const QString& operation, const DbError& err) const;
    void StoreShowMerged(const QString& operation);
    // The option buttons of a pair set to what the store holds, storing nothing.
    void SelectShowMerged(bool attributes);
    void SelectTableMode(bool distributed);
    void SelectSplitList(int list);
    void RemoveSplitString(const QString& subject);
    void RemoveVarAttr(const QString& subject);
    void MoveMergeAttr(bool up);
    void MoveVarAttr(bool up);
    void SyncProperties();
    // The answer of an input box; nothing for Cancel.
    std::optional<QString> Ask(const QString& prompt, const QString& title, const QString& defaultText = QString()) const;
    static int SelectedRow(const ListViewModel& lv);
    static void SelectOnly(ListViewModel& lv, int row);

    Services m_services;
    LoadedDesign& m_design;
    IVariantPropertiesLink* m_properties;
    QHash<QString, QString> m_text;
    // What each box was last set to from the store, or last stored: a box stored when left holds
    // typed text while its text differs from it.
    QHash<QString, QString> m_shownStored;
    QHash<QString, CheckValue> m_check;
    bool m_inShowMerged = false;
};

} // namespace korvane
