#include "variants/output/settings/VariantOutputSettings.h"

#include "common/RegistrySettings.h"
#include "database/Preferences.h"

#include <QRegularExpression>

#include <cmath>

namespace korvane {

namespace {

// The value, or `fallback` when the key is absent or its value empty.
QString ValueOr(const QString& key, const QString& fallback)
{
    const QString value = GetPrefValue(key);
    return value.isEmpty() ? fallback : value;
}

bool IsOne(const QString& key) { return GetPrefValue(key) == QLatin1String("1"); }

} // namespace

const QList<TableLayoutDefault>& TableLayoutDefaults()
{
    static const QList<TableLayoutDefault> defaults{
        {VarKey::VarWOutline, QStringLiteral("15")},
        {VarKey::VarWVertical, QStringLiteral("15")},
        {VarKey::VarWUnderHeader, QStringLiteral("15")},
        {VarKey::VarWHoriz, QStringLiteral("8")},
        {VarKey::VarTitleRowHeight, QStringLiteral("160")},
        {VarKey::VarTitleTextHeight, QStringLiteral("120")},
        {VarKey::VarTitleTextLineWidth, QStringLiteral("11")},
        {VarKey::VarTitlefont, QStringLiteral("regular verdana")},
        {VarKey::VarAvgTitleCharWidth, QStringLiteral("60")},
        {VarKey::VarCellRowHeight, QStringLiteral("120")},
        {VarKey::VarCellTextHeight, QStringLiteral("100")},
        {VarKey::VarCellTextLineWidth, QStringLiteral("10")},
        {VarKey::VarCellFont, QStringLiteral("regular verdana")},
        {VarKey::VarAvgCellChWidth, QStringLiteral("60")},
        {VarKey::VarCellMargin, QStringLiteral("30")},
        {VarKey::VarTableMarginonPage, QStringLiteral("500")},
        {VarKey::VarLogicFamily, QStringLiteral("HOL")},
    };
    return defaults;
}

QString TableLayoutDefaultOf(const QString& key)
{
    for (const TableLayoutDefault& d : TableLayoutDefaults())
        if (d.Key.compare(key, Qt::CaseInsensitive) == 0)
            return d.Value;
    return {};
}

bool ParseSettingNumber(const QString& text, double* value)
{
    static const QRegularExpression number(QStringLiteral("^[ \\t]*([+-]?[0-9]+(?:\\.[0-9]+)?)[ \\t]*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok); // "C" notation: "." is the decimal point
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

std::optional<long long> SettingWholeNumber(const QString& text)
{
    double v = 0;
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
bool GetVarShowMergedAttrs() { return GetPrefValue(VarKey::VarShowMergedAttrs) == QLatin1String("2"); }
bool GetUseVisibleAttrsforMerge() { return GetPrefBool(VarKey::UseVisibleAttrsforMerge); }
QStringList GetVarMergeAttr() { return GetPrefList(VarKey::VarMergeAttr); }
bool GetHideAttrsForVariants() { return GetPrefBool(VarKey::HideAttrsForVariants); }
bool GetKeepVisForSubstitutes() { return GetPrefBool(VarKey::KeepVisForSubstitutes); }
bool GetUseMergedIfNoVisible() { return IsOne(VarKey::UseMergedIfNoVisible); }

QString GetTableLayoutValue(const QString& key) { return GetPrefValue(key); }
QString GetVarDisplayParttype() { return GetPrefValue(VarKey::VarDisplayParttype); }
QString GetVarTblAttrNm() { return ValueOr(VarKey::VarTblAttrNm, QStringLiteral("CompType")); }
QString GetVarTblAttrVal() { return ValueOr(VarKey::VarTblAttrVal, QStringLiteral("TblPart")); }
QString GetVarTempLib() { return GetPrefValue(VarKey::VarTempLib); }
std::optional<long long> GetVarTblDistributed() { return SettingWholeNumber(GetPrefValue(VarKey::VarTblDistributed)); }
bool GetVarSplitHugetbl() { return IsOne(VarKey::VarSplitHugetbl); }
QString GetVariantIndicator() { return GetPrefValue(VarKey::VariantIndicator); }
QString GetVarMergeDelimiter() { return GetPrefValue(VarKey::VarMergeDelimiter); }
QString GetVariantNIDispText() { return ValueOr(VarKey::VariantNIDispText, QStringLiteral("-NI-")); }
QString GetVariantInstalledDispText() { return GetPrefValue(VarKey::VariantInstalledDispText); }
bool GetUseInstalledDispTextSetting() { return GetUseInstalledDispText(); }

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
