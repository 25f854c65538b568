/*
 * Moves the variant table's layout values between the preferences and the layout record, driven by
 * one list that pairs each key with the record field it fills. CheckTableSettings comes first and
 * only reads, so a refused value leaves the preferences as they were. ReadTableSettings then walks
 * the same list and fetches each value through GetTablePref, which may store a default. The
 * `added` flag carries that fact back to the caller, who can then show ShowTableSettingsAdded.
 */
#include "variants/output/table/VarTableSettings.h"

#include "common/MessageBox.h"
#include "database/Preferences.h"
#include "variants/output/settings/VariantOutputSettings.h"

namespace korvane {

namespace {

// The table run's order, with the field each key fills; what a key holds is the settings'
// catalogue's (TableLayoutKindOf).
struct TableSetting {
    const QString* key;
    // Null for the text keys and for VarTableMarginonPage, which ReadTableSettings writes by name.
    // Which pointer is set must agree with TableLayoutKindOf, or a null member pointer would be
    // followed.
    int VarTblLayoutRec::*number;
    QString VarTblLayoutRec::*text;
};

const QList<TableSetting>& Settings()
{
    // The order matters when a value fails: the defaults of the rows before it are already stored
    // by then.
    static const QList<TableSetting> settings{
        {&VarKey::VarAvgCellChWidth, &VarTblLayoutRec::AvgCellChWidth, nullptr},
        {&VarKey::VarAvgTitleCharWidth, &VarTblLayoutRec::AvgTitleCharWidth, nullptr},
        {&VarKey::VarCellFont, nullptr, &VarTblLayoutRec::CellFont},
        {&VarKey::VarCellMargin, &VarTblLayoutRec::CellMargin, nullptr},
        {&VarKey::VarCellRowHeight, &VarTblLayoutRec::CellRowHeight, nullptr},
        {&VarKey::VarCellTextHeight, &VarTblLayoutRec::CellTextHeight, nullptr},
        {&VarKey::VarCellTextLineWidth, &VarTblLayoutRec::CellTextLineWidth, nullptr},
        {&VarKey::VarLogicFamily, nullptr, &VarTblLayoutRec::LogicFamily},
        {&VarKey::VarTitlefont, nullptr, &VarTblLayoutRec::TitleFont},
        {&VarKey::VarTitleRowHeight, &VarTblLayoutRec::TitleRowHeight, nullptr},
        {&VarKey::VarTitleTextHeight, &VarTblLayoutRec::TitleTextHeight, nullptr},
        {&VarKey::VarTitleTextLineWidth, &VarTblLayoutRec::TitleTextLineWidth, nullptr},
        {&VarKey::VarWHoriz, &VarTblLayoutRec::WHoriz, nullptr},
        {&VarKey::VarWOutline, &VarTblLayoutRec::WOutline, nullptr},
        {&VarKey::VarWUnderHeader, &VarTblLayoutRec::WUnderHeader, nullptr},
        {&VarKey::VarWVertical, &VarTblLayoutRec::WVertical, nullptr},
        {&VarKey::VarTableMarginonPage, nullptr, nullptr},
    };
    return settings;
}

} // namespace

// `added` is raised but never cleared here, so one flag can gather the outcome of many calls; the
// caller must start it at false.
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
        // Read directly and not through GetTablePref, which would store defaults during a mere
        // check.
        const QString value = GetPrefValue(*s.key);
        if (!value.isEmpty() && !IsUsableTableSetting(*s.key, value))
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

// On false the rows before the failing one are already in `layout`, so the record is only partly
// filled.
bool ReadTableSettings(VarTblLayoutRec& layout, bool& added)
{
    for (const TableSetting& s : Settings()) {
        const QString value = GetTablePref(*s.key, TableLayoutDefaultOf(*s.key), added);
        const TableSettingKind kind = TableLayoutKindOf(*s.key);
        if (kind == TableSettingKind::Text) {
            layout.*(s.text) = value;
            continue;
        }
        const std::optional<long long> number = TableSettingNumber(*s.key, value);
        if (!number)
            return false;
        // The casts do not check the range themselves; the number must already fit its field.
        if (kind == TableSettingKind::Long)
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
