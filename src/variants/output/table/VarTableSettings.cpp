#include "variants/output/table/VarTableSettings.h"

#include "common/MessageBox.h"
#include "database/Preferences.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <limits>

namespace korvane {

namespace {

// The table run's order, with the field each key fills.
struct TableSetting {
    const QString* key;
    enum Kind { Short, Long, Text } kind;
    int VarTblLayoutRec::*number;
    QString VarTblLayoutRec::*text;
};

const QList<TableSetting>& Settings()
{
    static const QList<TableSetting> settings{
        {&VarKey::VarAvgCellChWidth, TableSetting::Short, &VarTblLayoutRec::AvgCellChWidth, nullptr},
        {&VarKey::VarAvgTitleCharWidth, TableSetting::Short, &VarTblLayoutRec::AvgTitleCharWidth, nullptr},
        {&VarKey::VarCellFont, TableSetting::Text, nullptr, &VarTblLayoutRec::CellFont},
        {&VarKey::VarCellMargin, TableSetting::Short, &VarTblLayoutRec::CellMargin, nullptr},
        {&VarKey::VarCellRowHeight, TableSetting::Short, &VarTblLayoutRec::CellRowHeight, nullptr},
        {&VarKey::VarCellTextHeight, TableSetting::Short, &VarTblLayoutRec::CellTextHeight, nullptr},
        {&VarKey::VarCellTextLineWidth, TableSetting::Short, &VarTblLayoutRec::CellTextLineWidth, nullptr},
        {&VarKey::VarLogicFamily, TableSetting::Text, nullptr, &VarTblLayoutRec::LogicFamily},
        {&VarKey::VarTitlefont, TableSetting::Text, nullptr, &VarTblLayoutRec::TitleFont},
        {&VarKey::VarTitleRowHeight, TableSetting::Short, &VarTblLayoutRec::TitleRowHeight, nullptr},
        {&VarKey::VarTitleTextHeight, TableSetting::Short, &VarTblLayoutRec::TitleTextHeight, nullptr},
        {&VarKey::VarTitleTextLineWidth, TableSetting::Short, &VarTblLayoutRec::TitleTextLineWidth, nullptr},
        {&VarKey::VarWHoriz, TableSetting::Short, &VarTblLayoutRec::WHoriz, nullptr},
        {&VarKey::VarWOutline, TableSetting::Short, &VarTblLayoutRec::WOutline, nullptr},
        {&VarKey::VarWUnderHeader, TableSetting::Short, &VarTblLayoutRec::WUnderHeader, nullptr},
        {&VarKey::VarWVertical, TableSetting::Short, &VarTblLayoutRec::WVertical, nullptr},
        {&VarKey::VarTableMarginonPage, TableSetting::Long, nullptr, nullptr},
    };
    return settings;
}

std::optional<long long> InRange(const QString& text, TableSetting::Kind kind)
{
    const std::optional<long long> value = SettingWholeNumber(text);
    if (!value)
        return std::nullopt;
    const long long low = kind == TableSetting::Long ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
    const long long high = kind == TableSetting::Long ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
    if (*value < low || *value > high)
        return std::nullopt;
    return value;
}

} // namespace

QString GetTablePref(const QString& key, const QString& defaultValue, bool& added)
{
    const QString stored = GetPrefValue(key);
    if (!stored.isEmpty())
        return stored;
    SetPrefValue(key, defaultValue);
    added = true;
    return defaultValue;
}

QStringList InvalidTableSettings()
{
    QStringList lines;
    for (const TableSetting& s : Settings()) {
        if (s.kind == TableSetting::Text)
            continue;
        const QString value = GetPrefValue(*s.key);
        if (!value.isEmpty() && !InRange(value, s.kind))
            lines << *s.key + QStringLiteral(" = '") + value + QLatin1Char('\'');
    }
    return lines;
}

bool CheckTableSettings()
{
    const QStringList lines = InvalidTableSettings();
    if (lines.isEmpty())
        return true;
    MsgBox(QStringLiteral("These variant table settings are not numbers the table can use:\r\n") +
               lines.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\nPlease correct them in 'Variant Settings' and retry."),
           MsgButtons::OK, QStringLiteral("Invalid table setting..."));
    return false;
}

bool ReadTableSettings(VarTblLayoutRec& layout, bool& added)
{
    for (const TableSetting& s : Settings()) {
        const QString value = GetTablePref(*s.key, TableLayoutDefaultOf(*s.key), added);
        if (s.kind == TableSetting::Text) {
            layout.*(s.text) = value;
            continue;
        }
        const std::optional<long long> number = InRange(value, s.kind);
        if (!number)
            return false;
        if (s.kind == TableSetting::Long)
            layout.TableMarginOnPage = static_cast<qint32>(*number);
        else
            layout.*(s.number) = static_cast<int>(*number);
    }
    return true;
}

void ShowTableSettingsAdded()
{
    MsgBox(QStringLiteral("Some table parameters were added to your database. You can adjust those in 'Variant Settings'."),
           MsgButtons::OK, QStringLiteral("Parameters added."));
}

} // namespace korvane
