/*
 * Stores per-user options as text and converts them on the way in and out. The getters end in
 * GetRegSetting and the savers in SaveRegSetting; those two pick the settings store registered in
 * AppServices() when there is one, else QSettings, and nothing is cached in between. Reading is
 * lenient: the parsers in the unnamed namespace accept several spellings, and the typed getters
 * turn what they cannot read into false or 0. The user name lookup stands apart and uses the
 * environment and the user database.
 */
#include "common/RegistrySettings.h"

#include "common/Services.h"
#include "common/SettingsStore.h"

#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

#include <pwd.h>
#include <unistd.h>

namespace korvane {

namespace {

// Names ignore case: every key is stored in lower case.
QString StoreKey(const QString& key)
{
    // Both back ends get the key in this form, so "DebugMode" is kept as "Korvane/debugmode".
    // Changing the prefix or the lower-casing would leave values already stored unreachable.
    return QStringLiteral("Korvane/") + key.toLower();
}

// Declares a local QSettings. The two names decide where the values are kept, so reader and saver
// must share them.
#define KORVANE_SETTINGS(var) QSettings var(QStringLiteral("Varnholt"), QStringLiteral("Korvane"))

// A number in the user's format, or in the C form that older values and other programs write.
bool ParseNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The user's format is tried first and wins when both formats could read the text: under a
    // German locale "1,5" gives 1.5, and "1.500" gives 1500 without reaching the C form.
    value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    // QLocale also converts "inf" and "nan", which are refused here. `value` may have been
    // overwritten even when the answer is false, so callers must go by the result.
    return ok && std::isfinite(value);
}

bool TextToBool(const QString& text, bool& ok)
{
    ok = true;
    // Empty text is a valid false, so a key never written is not reported as unreadable.
    if (text.isEmpty())
        return false;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double number = 0;
    // Any number other than zero is true: "-1" and "0.5" give true, "0" gives false.
    if (ParseNumber(text, number))
        return number != 0;
    ok = false;
    return false;
}

// A whole number as a conversion to an integer of the given range does it: rounded half to even,
// failing outside the range.
bool TextToWhole(const QString& text, qint64 min, qint64 max, qint64& value)
{
    double number = 0;
    if (!ParseNumber(text, number))
        return false;
    // Rounding comes before the range check: for a 16-bit target 32767.4 becomes 32767 and passes,
    // while 32767.5 becomes 32768 and fails. The check in turn must precede the cast, which is
    // undefined for a double outside the integer's range.
    const double rounded = std::nearbyint(number);
    if (rounded < static_cast<double>(min) || rounded > static_cast<double>(max))
        return false;
    value = static_cast<qint64>(rounded);
    return true;
}

// A result of 0 can mean a stored 0, a missing key, unreadable text or a number outside 32 bits;
// callers cannot tell these apart.
qint32 GetLong(const QString& key)
{
    qint64 value = 0;
    if (!TextToWhole(GetRegSetting(key), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                     value))
        return 0;
    return static_cast<qint32>(value);
}

bool GetBoolOrFalse(const QString& key)
{
    bool ok = false;
    const bool value = GetRegBool(key, &ok);
    return ok && value;
}

} // namespace

bool SaveRegSetting(const QString& key, const QString& value)
{
    // A registered store replaces QSettings completely: its answer is returned and nothing is
    // written to both.
    if (ISettingsStore* store = AppServices().settings)
        return store->SetValue(StoreKey(key), value);
    KORVANE_SETTINGS(settings);
    settings.setValue(StoreKey(key), value);
    // setValue only changes the copy in memory. Without the sync, the status below would be read
    // before the write was tried and could miss a failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString GetRegSetting(const QString& key)
{
    if (ISettingsStore* store = AppServices().settings)
        return store->Value(StoreKey(key));
    KORVANE_SETTINGS(settings);
    // A missing key gives an invalid QVariant, whose text is empty, so it looks the same as a
    // saved empty text.
    return settings.value(StoreKey(key)).toString();
}

bool SaveRegBool(const QString& key, bool value)
{
    return SaveRegSetting(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool GetRegBool(const QString& key, bool* ok)
{
    bool converted = true;
    const bool value = TextToBool(GetRegSetting(key), converted);
    if (ok)
        *ok = converted;
    return value;
}

void SaveRegDouble(const QString& key, double value)
{
    QLocale locale;
    // Without group separators 1234.5 is written as "1234,5" under a German locale. The shortest
    // form still holds enough digits for ParseNumber to get the same double back under that
    // locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    SaveRegSetting(key, locale.toString(value, 'g', QLocale::FloatingPointShortest));
}

double GetRegDouble(const QString& key)
{
    double value = 0;
    // The result is tested because a refused "inf" would otherwise remain in `value`.
    return ParseNumber(GetRegSetting(key), value) ? value : 0.0;
}

void SetCheckFromRegBool(CheckValue& box, const QString& key, bool* ok)
{
    SetCheckFromBool(box, GetRegBool(key, ok));
}

void SetCheckFromBool(CheckValue& box, bool value)
{
    box = value ? CheckValue::Checked : CheckValue::Unchecked;
}

QString GetEnvUserName()
{
    for (const char* name : {"USERNAME", "USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable that is set but empty counts as missing, and the next name is tried.
        if (!value.isEmpty())
            return value;
    }
    // getpwuid answers null when the effective user has no entry, and its record may be
    // overwritten by a later call, so the name is copied into a QString at once.
    if (const passwd* account = getpwuid(geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString();
}

bool GetUseVarTable() { return GetBoolOrFalse(QStringLiteral("UseVarTable")); }
bool SetUseVarTable(bool value) { return SaveRegBool(QStringLiteral("UseVarTable"), value); }
bool GetUseInstalledDispText() { return GetBoolOrFalse(QStringLiteral("UseInstalledDispText")); }
bool SetUseInstalledDispText(bool value) { return SaveRegBool(QStringLiteral("UseInstalledDispText"), value); }
bool GetShowCandParts() { return GetBoolOrFalse(QStringLiteral("ShowCandParts")); }
bool SetShowCandParts(bool value) { return SaveRegBool(QStringLiteral("ShowCandParts"), value); }
bool GetManualBomUpload() { return GetBoolOrFalse(QStringLiteral("ManualBomUpload")); }
bool SetManualBomUpload(bool value) { return SaveRegBool(QStringLiteral("ManualBomUpload"), value); }
bool GetDebugMode() { return GetBoolOrFalse(QStringLiteral("DebugMode")); }
bool SetDebugMode(bool value) { return SaveRegBool(QStringLiteral("DebugMode"), value); }
bool GetMinimizeOnAdd() { return GetBoolOrFalse(QStringLiteral("MinimizeOnAdd")); }
bool GetShowProjects() { return GetBoolOrFalse(QStringLiteral("ShowProjects")); }
bool SetShowProjects(bool value) { return SaveRegBool(QStringLiteral("ShowProjects"), value); }
bool GetUpdVisibility() { return GetBoolOrFalse(QStringLiteral("UpdVisibility")); }
bool SetUpdVisibility(bool value) { return SaveRegBool(QStringLiteral("UpdVisibility"), value); }
bool GetCreateTable() { return GetBoolOrFalse(QStringLiteral("CreateTable")); }
bool SetCreateTable(bool value) { return SaveRegBool(QStringLiteral("CreateTable"), value); }
bool GetDFIgnoreLocal() { return GetBoolOrFalse(QStringLiteral("DF_IgnoreLocal")); }

bool GetUpdateOnlyChanged()
{
    // Empty text must be caught first, since GetBoolOrFalse would read it as false. Unreadable
    // text still gives false, not the default.
    if (GetRegSetting(QStringLiteral("Update_Only_Changed")).isEmpty())
        return true;
    return GetBoolOrFalse(QStringLiteral("Update_Only_Changed"));
}

QString GetExportDirPath() { return GetRegSetting(QStringLiteral("ExportDirPath")); }

qint32 GetVariantMgW() { return GetLong(QStringLiteral("VariantMgW")); }
// QString::number writes plain digits in any locale, which GetLong can read back.
bool SetVariantMgW(qint32 twips) { return SaveRegSetting(QStringLiteral("VariantMgW"), QString::number(twips)); }
qint32 GetVariantMgH() { return GetLong(QStringLiteral("VariantMgH")); }
bool SetVariantMgH(qint32 twips) { return SaveRegSetting(QStringLiteral("VariantMgH"), QString::number(twips)); }
qint32 GetVbGRatio() { return GetLong(QStringLiteral("vbGRatio")); }
bool SetVbGRatio(qint32 value) { return SaveRegSetting(QStringLiteral("vbGRatio"), QString::number(value)); }
qint32 GetCandsLeftW() { return GetLong(QStringLiteral("CandsLeftW")); }
bool SetCandsLeftW(qint32 value) { return SaveRegSetting(QStringLiteral("CandsLeftW"), QString::number(value)); }
qint32 GetVariantvBGWidth() { return GetLong(QStringLiteral("VariantvBGWidth")); }
bool SetVariantvBGWidth(qint32 value)
{
    return SaveRegSetting(QStringLiteral("VariantvBGWidth"), QString::number(value));
}

qint16 GetCandidateDGWidth()
{
    qint64 value = 0;
    // The 16-bit limits make a stored 40000 read as 0; a bare cast would turn it into -25536.
    if (!TextToWhole(GetRegSetting(QStringLiteral("CandidateDGWidth")), std::numeric_limits<qint16>::min(),
                     std::numeric_limits<qint16>::max(), value))
        return 0;
    return static_cast<qint16>(value);
}

bool SetCandidateDGWidth(qint32 value)
{
    return SaveRegSetting(QStringLiteral("CandidateDGWidth"), QString::number(value));
}

bool SetCandidateDGSplit(qint16 value)
{
    return SaveRegSetting(QStringLiteral("CandidateDGSplit"), QString::number(value));
}

} // namespace korvane
