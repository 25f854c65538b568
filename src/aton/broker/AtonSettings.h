#pragma once
// The Aton settings: every key of the PADS-Aton settings window with its store (a back-end
// preference or a per-user setting), its kind and the text the window shows when the stored value
// is empty, and the reads and writes of the two ordered list settings. Everything goes through
// the preferences store (database/Preferences.h) and the per-user settings, so no Aton window
// holds SQL text. Readers that have a default of their own ("Status", "YATON") keep it: a text
// shown when empty is the window's, not a default of the store.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

enum class AtonSettingStore { Preference, PerUser };
enum class AtonSettingKind { Text, Switch, List, Choice };

struct AtonSettingDef {
    QString key;
    AtonSettingStore store = AtonSettingStore::Preference;
    AtonSettingKind kind = AtonSettingKind::Text;
    QString shownWhenEmpty; // the text the settings window shows for an empty value; "" for none
};

// Every Aton setting, in the order of the settings window's pages, then the ones it does not show.
const QList<AtonSettingDef>& AtonSettingDefs();
// The definition of `key` (compared without regard to case); nullptr for a key that is no Aton
// setting.
const AtonSettingDef* FindAtonSetting(const QString& key);

// The broker's time-out in seconds (no control in the settings window).
inline const QString kAtonBrokerTimeoutKey = QStringLiteral("AtonBrokerTimeout");
inline constexpr int kAtonBrokerTimeoutDefault = 300;

// The two list settings.
inline const QString kAtonFieldsToUpdateKey = QStringLiteral("AtonFieldsToUpdate");
inline const QString kAtonDesFieldsToUpdateKey = QStringLiteral("AtonDesFieldsToUpdate");

// The stored text of a setting ("" when there is none); a per-user setting from the per-user
// store.
QString AtonSetting(const QString& key);
// The stored text, or the window's text shown when empty.
QString AtonSettingShown(const QString& key);
// True when the stored text is exactly "1" (DebugMode: "True").
bool AtonSwitch(const QString& key);
bool SetAtonSetting(const QString& key, const QString& value);
bool SetAtonSwitch(const QString& key, bool on);

// One row of a list setting: its item and its MOrder.
struct AtonListRow {
    QString value;
    int order = 0;
};
// The rows of a list setting in MOrder order (empty items included).
QList<AtonListRow> ReadAtonListRows(const QString& key);
// Stores the list whole (MOrder 1..n), in one transaction.
bool WriteAtonList(const QString& key, const QStringList& items);

// The list operations of the settings window; each computes the new list and stores it whole.
// True when the list was stored (so the caller refills).
enum class AtonListAdd { Added, Empty, Duplicate, Failed };
// Adds `name` at the end unless an item equals it without regard to case.
AtonListAdd AddAtonListItem(const QString& key, const QString& name);
// Deletes every row of each item (compared without regard to case) and renumbers 1..n.
bool DeleteAtonListItems(const QString& key, const QStringList& items);
// Swaps the item with the row of MOrder m - 1 (Up) or m + 1 (Down) when that row exists (Down
// only while m is below the last MOrder); false when nothing moved.
bool MoveAtonListItem(const QString& key, const QString& item, bool up);

} // namespace korvane
