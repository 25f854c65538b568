#pragma once
// The settings that steer every variant output (Save to Layout, Save to Logic with its variant
// table, Create Logic Variants, Restore attribute visibility): their keys, and one getter per key
// that applies the key's value form and what a reader does when the key is absent or empty.
//
// All but one are rows of QX_Preferences, shared by every user of the back end; keys match
// without regard to letter case. UseInstalledDispText is a per-user value. Every getter reads the
// store anew, so a change made in the Variant Settings window holds at the next command.
//
// Flags are stored "1" and "0". Two ways of reading them are in use, per key: through GetPrefBool
// ("1" or "-1" is true) and by comparing with "1" (only "1" is true); each getter below says
// which.

#include "common/PathHelpers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

namespace VarKey {
// Tab "Attributes and Fields"
inline const QString AVAttrName = QStringLiteral("AVAttrName");
inline const QString AVFieldNameForLogic = QStringLiteral("AVFieldNameForLogic");
inline const QString VarAttrFieldPrefix = QStringLiteral("VarAttrFieldPrefix");
inline const QString VarSubstAttr = QStringLiteral("VarSubstAttr");
inline const QString VarAttrForOrigVis = QStringLiteral("VarAttrForOrigVis");
inline const QString VarDispAttr = QStringLiteral("VarDispAttr");
inline const QString VarDispAttrText = QStringLiteral("VarDispAttrText");
inline const QString VarShowMergedAttrs = QStringLiteral("VarShowMergedAttrs");
inline const QString UseVisibleAttrsforMerge = QStringLiteral("UseVisibleAttrsforMerge");
inline const QString VarMergeAttr = QStringLiteral("VarMergeAttr");
inline const QString HideAttrsForVariants = QStringLiteral("HideAttrsForVariants");
inline const QString KeepVisForSubstitutes = QStringLiteral("KeepVisForSubstitutes");
inline const QString UseMergedIfNoVisible = QStringLiteral("UseMergedIfNoVisible");
// Tab "Graphical parameters for table": the seventeen layout keys of the table
inline const QString VarWOutline = QStringLiteral("VarWOutline");
inline const QString VarWVertical = QStringLiteral("VarWVertical");
inline const QString VarWUnderHeader = QStringLiteral("VarWUnderHeader");
inline const QString VarWHoriz = QStringLiteral("VarWHoriz");
inline const QString VarTitleRowHeight = QStringLiteral("VarTitleRowHeight");
inline const QString VarTitleTextHeight = QStringLiteral("VarTitleTextHeight");
inline const QString VarTitleTextLineWidth = QStringLiteral("VarTitleTextLineWidth");
inline const QString VarTitlefont = QStringLiteral("VarTitlefont");
inline const QString VarAvgTitleCharWidth = QStringLiteral("VarAvgTitleCharWidth");
inline const QString VarCellRowHeight = QStringLiteral("VarCellRowHeight");
inline const QString VarCellTextHeight = QStringLiteral("VarCellTextHeight");
inline const QString VarCellTextLineWidth = QStringLiteral("VarCellTextLineWidth");
inline const QString VarCellFont = QStringLiteral("VarCellFont");
inline const QString VarAvgCellChWidth = QStringLiteral("VarAvgCellChWidth");
inline const QString VarCellMargin = QStringLiteral("VarCellMargin");
inline const QString VarTableMarginonPage = QStringLiteral("VarTableMarginonPage");
inline const QString VarLogicFamily = QStringLiteral("VarLogicFamily");
// Tab "Graphical parameters for table": the others
inline const QString VarDisplayParttype = QStringLiteral("VarDisplayParttype");
inline const QString VarTblAttrNm = QStringLiteral("VarTblAttrNm");
inline const QString VarTblAttrVal = QStringLiteral("VarTblAttrVal");
inline const QString VarTempLib = QStringLiteral("VarTempLib");
inline const QString VarTblDistributed = QStringLiteral("VarTblDistributed");
inline const QString VarSplitHugetbl = QStringLiteral("VarSplitHugetbl");
inline const QString VariantIndicator = QStringLiteral("VariantIndicator");
inline const QString VarMergeDelimiter = QStringLiteral("VarMergeDelimiter");
inline const QString VariantNIDispText = QStringLiteral("VariantNIDispText");
inline const QString VariantInstalledDispText = QStringLiteral("VariantInstalledDispText");
inline const QString UseInstalledDispText = QStringLiteral("UseInstalledDispText"); // per-user value
// Tab "Misc Logic/Layout "
inline const QString VarLogicMod = QStringLiteral("VarLogicMod");
inline const QString VarClearAttrs = QStringLiteral("VarClearAttrs");
inline const QString HideLogicDuringUpdate = QStringLiteral("HideLogicDuringUpdate");
inline const QString VarIgnoreCoords = QStringLiteral("VarIgnoreCoords");
inline const QString VarRevDelimiterLayout = QStringLiteral("VarRevDelimiterLayout");
inline const QString AttrNmForSMDdata = QStringLiteral("AttrNmForSMDdata");
inline const QString SplitNameDelimiter = QStringLiteral("SplitNameDelimiter");
inline const QString SMDString = QStringLiteral("SMDString");
inline const QString ThroughString = QStringLiteral("ThroughString");
inline const QString VarSplitString = QStringLiteral("VarSplitString");
inline const QString VarSplitInstallAlways = QStringLiteral("VarSplitInstallAlways");
inline const QString VarSplitInstallNever = QStringLiteral("VarSplitInstallNever");
inline const QString AutoCreateSMDvar = QStringLiteral("AutoCreateSMDvar");
inline const QString MergeBomnumberToName = QStringLiteral("MergeBomnumberToName");
inline const QString UseIsSMD = QStringLiteral("UseIsSMD");
inline const QString Use1pinSmd = QStringLiteral("Use1pinSmd");
// The Variant Manager's own list separator, a near name of VarRevDelimiterLayout: no output reads it.
inline const QString VarRevDelimiter = QStringLiteral("VarRevDelimiter");
} // namespace VarKey

// What a layout key of the variant table holds: a text (a font, the logic family) or a whole number
// of one of the table's fields, 16-bit (32-bit for VarTableMarginonPage).
enum class TableSettingKind { Text, Short, Long };

// One layout key of the variant table, the value the table run stores when it finds the key
// absent or empty, and what the key holds.
struct TableLayoutDefault {
    QString Key;
    QString Value;
    TableSettingKind Kind = TableSettingKind::Text;
};
// The seventeen layout keys in the order of the window's graphical tab.
const QList<TableLayoutDefault>& TableLayoutDefaults();
// The default of a layout key (ignoring case); "" for any other key.
QString TableLayoutDefaultOf(const QString& key);
// The kind of a layout key (ignoring case); Text for any other key.
TableSettingKind TableLayoutKindOf(const QString& key);
// The whole number the table takes for a number key's text: the number by the rule below, the
// nearest whole one (a half to the even neighbour), within the key's field. Nothing for a text
// that is no such number, and for a key that holds no number.
std::optional<long long> TableSettingNumber(const QString& key, const QString& text);
// True when the table can take `text` for the layout key: any text for a text key, a number
// TableSettingNumber takes for a number key. The empty text is no number.
bool IsUsableTableSetting(const QString& key, const QString& text);
// The value in force while the key is absent or empty, as a reader applies it: the table layout
// default, "CompType", "TblPart" or "-NI-"; "" for a key without one.
QString SettingDefaultInForce(const QString& key);

// ---- Numbers in setting texts ----

// The one rule for numbers typed into a setting: optional blanks around, an optional sign, digits
// with an optional "." and digits after it. Nothing else: no thousands separator, no exponent, no
// empty text. False (and *value untouched) for any other text.
bool ParseSettingNumber(const QString& text, double* value = nullptr);
// The text as a whole number by the rule above; nothing when it is not a number.
std::optional<long long> SettingWholeNumber(const QString& text);

// ---- Attributes and fields ----

QString GetAVAttrName();
QString GetAVFieldNameForLogic();
QString GetVarAttrFieldPrefix();
QString GetVarSubstAttr();
QString GetVarAttrForOrigVis();
QString GetVarDispAttr();
QString GetVarDispAttrText();
// True only for the choice "2" (merged attributes); anything else shows the part type name.
bool GetVarShowMergedAttrs();
bool GetUseVisibleAttrsforMerge();      // GetPrefBool
QStringList GetVarMergeAttr();          // in MOrder order
bool GetHideAttrsForVariants();         // GetPrefBool
bool GetKeepVisForSubstitutes();        // GetPrefBool
bool GetUseMergedIfNoVisible();         // compared with "1"

// ---- Variant table and display texts ----

// The stored text of a layout key as it is ("" when absent); the table run applies the defaults.
QString GetTableLayoutValue(const QString& key);
QString GetVarDisplayParttype();
QString GetVarTblAttrNm();              // "CompType" when absent or empty
QString GetVarTblAttrVal();             // "TblPart" when absent or empty
QString GetVarTempLib();
// The table mode read once as a whole number: 2 the distributed table, any other number the
// single table; nothing when the text is not a number (absent and empty included), which the
// command that needs the mode reports.
std::optional<long long> GetVarTblDistributed();
inline bool IsDistributedTable(long long mode) { return mode == 2; }
bool GetVarSplitHugetbl();              // compared with "1"
QString GetVariantIndicator();
// As stored, double quotes included (spaces are typed between them); readers strip one pair.
QString GetVarMergeDelimiter();
// The text of a part that is not installed in a variant: "-NI-" when absent or empty.
QString GetVariantNIDispText();
QString GetVariantInstalledDispText();
bool GetUseInstalledDispTextSetting();  // the per-user value, "True"/"False"

// ---- Logic variants and Layout variants ----

// 1 remove parts not installed, 2 give them "(RefDes)"; 2 when absent or not a number; any other
// number as it is.
long long GetVarLogicMod();
bool GetVarClearAttrs();                // GetPrefBool
bool GetHideLogicDuringUpdate();        // GetPrefBool
bool GetVarIgnoreCoords();              // GetPrefBool
// Between a variant's name and its non-empty revision in Layout labels; "" joins them directly.
QString GetVarRevDelimiterLayout();
QString GetAttrNmForSMDdata();
QString GetSplitNameDelimiter();
QString GetSMDString();
QString GetThroughString();
QStringList GetVarSplitString();        // in MOrder order
QStringList GetVarSplitInstallAlways();
QStringList GetVarSplitInstallNever();
bool GetAutoCreateSMDvar();             // GetPrefBool
bool GetMergeBomnumberToName();         // GetPrefBool
bool GetUseIsSMD();                     // GetPrefBool
bool GetUse1pinSmd();                   // GetPrefBool

} // namespace korvane
