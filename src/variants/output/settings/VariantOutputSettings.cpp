/*
 * Turns stored preference texts into typed values for the variant output. The getters at the end
 * read their key again on each call and keep nothing, so a changed preference takes effect at the
 * next read. One table supplies both the default text of a layout key and its kind, and the kind
 * sets the range that TableSettingNumber accepts. GetTableLayoutValue returns the stored text as
 * it is, so its caller has to check it with IsUsableTableSetting and take the default from
 * SettingDefaultInForce.
 */
#include "variants/output/settings/VariantOutputSettings.h"

#include "common/RegistrySettings.h"
#include "database/Preferences.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace korvane {

namespace {

// The value, or `fallback` when the key is absent or its value empty.
QString ValueOr(const QString& key, const QString& fallback)
{
    const QString value = GetPrefValue(key);
    return value.isEmpty() ? fallback : value;
}

// The comparison is exact: "1" is true, while "01", "true" and an empty value are false.
bool IsOne(const QString& key) { return GetPrefValue(key) == QLatin1String("1"); }

} // namespace

const QList<TableLayoutDefault>& TableLayoutDefaults()
{
    using K = TableSettingKind;
    // Built on the first call and constant from then on, so the pointers LayoutKey returns into it
    // stay valid. The numbers are kept as text, the form in which a stored setting is read.
    static const QList<TableLayoutDefault> defaults{
        {VarKey::VarWOutline, QStringLiteral("15"), K::Short},
        {VarKey::VarWVertical, QStringLiteral("15"), K::Short},
        {VarKey::VarWUnderHeader, QStringLiteral("15"), K::Short},
        {VarKey::VarWHoriz, QStringLiteral("8"), K::Short},
        {VarKey::VarTitleRowHeight, QStringLiteral("160"), K::Short},
        {VarKey::VarTitleTextHeight, QStringLiteral("120"), K::Short},
        {VarKey::VarTitleTextLineWidth, QStringLiteral("11"), K::Short},
        {VarKey::VarTitlefont, QStringLiteral("regular verdana"), K::Text},
        {VarKey::VarAvgTitleCharWidth, QStringLiteral("60"), K::Short},
        {VarKey::VarCellRowHeight, QStringLiteral("120"), K::Short},
        {VarKey::VarCellTextHeight, QStringLiteral("100"), K::Short},
        {VarKey::VarCellTextLineWidth, QStringLiteral("10"), K::Short},
        {VarKey::VarCellFont, QStringLiteral("regular verdana"), K::Text},
        {VarKey::VarAvgCellChWidth, QStringLiteral("60"), K::Short},
        {VarKey::VarCellMargin, QStringLiteral("30"), K::Short},
        {VarKey::VarTableMarginonPage, QStringLiteral("500"), K::Long},
        {VarKey::VarLogicFamily, QStringLiteral("HOL"), K::Text},
    };
    return defaults;
}

namespace {

const TableLayoutDefault* LayoutKey(const QString& key)
{
    for (const TableLayoutDefault& d : TableLayoutDefaults())
        if (d.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace

// An empty result means the key is not a layout key. SettingDefaultInForce relies on this, so an
// entry added to the table needs a default that is not empty.
QString TableLayoutDefaultOf(const QString& key)
{
    const TableLayoutDefault* d = LayoutKey(key);
    return d ? d->Value : QString();
}

// An unknown key counts as Text, so IsUsableTableSetting accepts whatever is entered for it and
// TableSettingNumber gives no number.
TableSettingKind TableLayoutKindOf(const QString& key)
{
    const TableLayoutDefault* d = LayoutKey(key);
    return d ? d->Kind : TableSettingKind::Text;
}

std::optional<long long> TableSettingNumber(const QString& key, const QString& text)
{
    const TableSettingKind kind = TableLayoutKindOf(key);
    if (kind == TableSettingKind::Text)
        return std::nullopt;
    const std::optional<long long> value = SettingWholeNumber(text);
    if (!value)
        return std::nullopt;
    // Long keys get the 32-bit range and Short keys the 16-bit one, so "40000" passes for
    // VarTableMarginonPage but is refused for VarCellMargin. The test sees the value after
    // rounding, not the text as typed.
    const bool wide = kind == TableSettingKind::Long;
    const long long low = wide ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
    const long long high = wide ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
    if (*value < low || *value > high)
        return std::nullopt;
    return value;
}

bool IsUsableTableSetting(const QString& key, const QString& text)
{
    return TableLayoutKindOf(key) == TableSettingKind::Text || TableSettingNumber(key, text).has_value();
}

QString SettingDefaultInForce(const QString& key)
{
    const QString layout = TableLayoutDefaultOf(key);
    if (!layout.isEmpty())
        return layout;
    // The readers below give these when the key is absent or empty.
    if (key.compare(VarKey::VarTblAttrNm, Qt::CaseInsensitive) == 0)
        return QStringLiteral("CompType");
    if (key.compare(VarKey::VarTblAttrVal, Qt::CaseInsensitive) == 0)
        return QStringLiteral("TblPart");
    if (key.compare(VarKey::VariantNIDispText, Qt::CaseInsensitive) == 0)
        return QStringLiteral("-NI-");
    return QString();
}

bool ParseSettingNumber(const QString& text, double* value)
{
    // Accepts " 12.50 " and "+3", but refuses "1e5", ".5", "5.", "1,5" and an empty text: digits
    // must stand before the point and, if there is one, after it.
    static const QRegularExpression number(QStringLiteral("^[ \\t]*([+-]?[0-9]+(?:\\.[0-9]+)?)[ \\t]*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok); // "C" notation: "." is the decimal point
    // A run of digits can match the pattern and still be too large for a double, so the conversion
    // is checked as well.
    if (!ok || !std::isfinite(v))
        return false;
    // The pointer may be null, for a caller that just wants to know whether the text is a number.
    if (value)
        *value = v;
    return true;
}

std::optional<long long> SettingWholeNumber(const QString& text)
{
    double v = 0;
    // The limit lies just below 2^53, about 9.007e15, up to which a double holds whole numbers
    // exactly; it also keeps the result well inside the range of long long.
    if (!ParseSettingNumber(text, &v) || std::fabs(v) > 9.0e15)
        return std::nullopt;
    return RoundHalfEven(v);
}

QString GetAVAttrName() { return GetPrefValue(VarKey::AVAttrName); }
QString GetAVFieldNameForLogic() { return GetPrefValue(VarKey::AVFieldNameForLogic); }
QString GetVarAttrFieldPrefix() { return GetPrefValue(VarKey::VarAttrFieldPrefix); }
QString GetVarSubstAttr() { return GetPrefValue(VarKey::VarSubstAttr); }
QString GetVarAttrForOrigVis() { return GetPrefValue(VarKey::VarAttrForOrigVis); }
QString GetVarDispAttr() { return GetPrefValue(VarKey::VarDispAttr); }
QString GetVarDispAttrText() { return GetPrefValue(VarKey::VarDispAttrText); }
// Here "2" is the value that means true; "1" gives false, unlike in the getters built on IsOne.
bool GetVarShowMergedAttrs() { return GetPrefValue(VarKey::VarShowMergedAttrs) == QLatin1String("2"); }
bool GetUseVisibleAttrsforMerge() { return GetPrefBool(VarKey::UseVisibleAttrsforMerge); }
QStringList GetVarMergeAttr() { return GetPrefList(VarKey::VarMergeAttr); }
bool GetHideAttrsForVariants() { return GetPrefBool(VarKey::HideAttrsForVariants); }
bool GetKeepVisForSubstitutes() { return GetPrefBool(VarKey::KeepVisForSubstitutes); }
bool GetUseMergedIfNoVisible() { return IsOne(VarKey::UseMergedIfNoVisible); }

QString GetTableLayoutValue(const QString& key) { return GetPrefValue(key); }
QString GetVarDisplayParttype() { return GetPrefValue(VarKey::VarDisplayParttype); }
// The default is taken from SettingDefaultInForce, so the value used here cannot drift from the
// one that function reports. It reads no preference itself, so the two do not call each other in a
// circle.
QString GetVarTblAttrNm() { return ValueOr(VarKey::VarTblAttrNm, SettingDefaultInForce(VarKey::VarTblAttrNm)); }
QString GetVarTblAttrVal() { return ValueOr(VarKey::VarTblAttrVal, SettingDefaultInForce(VarKey::VarTblAttrVal)); }
QString GetVarTempLib() { return GetPrefValue(VarKey::VarTempLib); }
// Empty when the preference is missing or not a number; what to use then is left to the caller.
std::optional<long long> GetVarTblDistributed() { return SettingWholeNumber(GetPrefValue(VarKey::VarTblDistributed)); }
bool GetVarSplitHugetbl() { return IsOne(VarKey::VarSplitHugetbl); }
QString GetVariantIndicator() { return GetPrefValue(VarKey::VariantIndicator); }
QString GetVarMergeDelimiter() { return GetPrefValue(VarKey::VarMergeDelimiter); }
QString GetVariantNIDispText()
{
    return ValueOr(VarKey::VariantNIDispText, SettingDefaultInForce(VarKey::VariantNIDispText));
}
QString GetVariantInstalledDispText() { return GetPrefValue(VarKey::VariantInstalledDispText); }
bool GetUseInstalledDispTextSetting() { return GetUseInstalledDispText(); }

// A missing or unreadable preference gives 2. A readable number is not checked against a range, so
// "7" comes back as 7.
long long GetVarLogicMod() { return SettingWholeNumber(GetPrefValue(VarKey::VarLogicMod)).value_or(2); }
bool GetVarClearAttrs() { return GetPrefBool(VarKey::VarClearAttrs); }
bool GetHideLogicDuringUpdate() { return GetPrefBool(VarKey::HideLogicDuringUpdate); }
bool GetVarIgnoreCoords() { return GetPrefBool(VarKey::VarIgnoreCoords); }
QString GetVarRevDelimiterLayout() { return GetPrefValue(VarKey::VarRevDelimiterLayout); }
QString GetAttrNmForSMDdata() { return GetPrefValue(VarKey::AttrNmForSMDdata); }
QString GetSplitNameDelimiter() { return GetPrefValue(VarKey::SplitNameDelimiter); }
QString GetSMDString() { return GetPrefValue(VarKey::SMDString); }
QString GetThroughString() { return GetPrefValue(VarKey::ThroughString); }
QStringList GetVarSplitString() { return GetPrefList(VarKey::VarSplitString); }
QStringList GetVarSplitInstallAlways() { return GetPrefList(VarKey::VarSplitInstallAlways); }
QStringList GetVarSplitInstallNever() { return GetPrefList(VarKey::VarSplitInstallNever); }
bool GetAutoCreateSMDvar() { return GetPrefBool(VarKey::AutoCreateSMDvar); }
bool GetMergeBomnumberToName() { return GetPrefBool(VarKey::MergeBomnumberToName); }
bool GetUseIsSMD() { return GetPrefBool(VarKey::UseIsSMD); }
bool GetUse1pinSmd() { return GetPrefBool(VarKey::Use1pinSmd); }

} // namespace korvane
