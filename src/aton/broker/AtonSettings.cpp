/*
 * Routes each Aton setting to its store by way of one definition table. Reads and writes look the
 * key up first: per-user keys go to the per-user settings, and everything else, unknown keys
 * included, goes to the preferences. The switch functions add the on/off encoding on top of that.
 * The list operations read the rows, work out the new sequence in memory and hand only the item
 * texts to WriteAtonList, so the position in that sequence decides the new order.
 */
#include "aton/broker/AtonSettings.h"

#include "aton/broker/krvAtonsvr.h"
#include "common/RegistrySettings.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane {

namespace {

AtonSettingDef Pref(const char* key, AtonSettingKind kind = AtonSettingKind::Text, const QString& shown = QString())
{
    return {QString::fromLatin1(key), AtonSettingStore::Preference, kind, shown};
}

AtonSettingDef User(const char* key, AtonSettingKind kind = AtonSettingKind::Text)
{
    return {QString::fromLatin1(key), AtonSettingStore::PerUser, kind, QString()};
}

} // namespace

const QList<AtonSettingDef>& AtonSettingDefs()
{
    using K = AtonSettingKind;
    // Built once, on the first call, and kept until the program ends. FindAtonSetting hands out
    // pointers into this list, which stay valid because the list is const and never rebuilt.
    static const QList<AtonSettingDef> defs = {
        Pref("AtonItemCodeFldNm", K::Text, QStringLiteral("item_code")),
        Pref("AtonItemIdFldNm", K::Text, QStringLiteral("item_id")),
        Pref("AtonItemVerFldNm", K::Text, QStringLiteral("item_ver")),
        Pref("AtonDocIDFldNm", K::Text, QStringLiteral("doc_id")),
        Pref("AtonDocRevFldNm", K::Text, QStringLiteral("doc_rev")),
        Pref("AtonStatusAttrNm"),
        Pref("AtonPartItemAttr", K::Text, QStringLiteral("item_attr")),
        Pref("AtonPartItemVerAttr", K::Text, QStringLiteral("item_ver")),
        Pref("AtonItemIDAttr", K::Text, QStringLiteral("item_id")),
        Pref("AtonSaveToPtype", K::Choice),
        Pref("AtonPtypNm"),
        Pref("AtonRefDes"),
        Pref("AtonFieldsToUpdate", K::List),
        Pref("AtonLibUpdateAllFields", K::Switch),
        Pref("AtonDesFieldsToUpdate", K::List),
        Pref("AtonDesignAllFields", K::Switch),
        Pref("AtonUseNotInstalled", K::Switch),
        Pref("AtonNotInstalledAttrName"),
        Pref("AtonNotInstalledAttrContents"),
        Pref("AtonGenerateAscii", K::Switch),
        Pref("AtonGeneratePDF", K::Switch),
        Pref("AtonBomStartValue", K::Text, QStringLiteral("0")),
        Pref("AtonLibraryExportFile"),
        Pref("AtonLibStartupCheck", K::Switch),
        Pref("AtonXMLinFolder"),
        Pref("AtonBrokerIPPort", K::Text, kAtonDefaultBaseURL),
        User("DebugMode", K::Switch),
        User("padsupdatepath"),
        Pref("AtonIgnoreCase", K::Switch),
        Pref("AtonUseVer", K::Switch),
        Pref("AtonBrokerTimeout", K::Text, QString::number(kAtonBrokerTimeoutDefault)),
    };
    return defs;
}

const AtonSettingDef* FindAtonSetting(const QString& key)
{
    for (const AtonSettingDef& def : AtonSettingDefs())
        if (def.key.compare(key, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

QString AtonSetting(const QString& key)
{
    const AtonSettingDef* def = FindAtonSetting(key);
    // The per-user store is asked with the table's spelling of the key, the preferences with the
    // caller's spelling.
    if (def && def->store == AtonSettingStore::PerUser)
        return GetRegSetting(def->key);
    return GetPrefValue(key);
}

QString AtonSettingShown(const QString& key)
{
    const QString value = AtonSetting(key);
    if (!value.isEmpty())
        return value;
    // An empty AtonDocIDFldNm gives "doc_id"; AtonRefDes has no such text in the table and gives
    // "".
    const AtonSettingDef* def = FindAtonSetting(key);
    return def ? def->shownWhenEmpty : QString();
}

bool AtonSwitch(const QString& key)
{
    // DebugMode is kept as "True" or "False", so the comparison with "1" below would not recognise
    // it as on.
    if (key.compare(QStringLiteral("DebugMode"), Qt::CaseInsensitive) == 0)
        return GetDebugMode(); // "True" / "False"
    return AtonSetting(key) == QStringLiteral("1");
}

bool SetAtonSetting(const QString& key, const QString& value)
{
    const AtonSettingDef* def = FindAtonSetting(key);
    if (def && def->store == AtonSettingStore::PerUser)
        return SaveRegSetting(def->key, value);
    return SetPrefValue(key, value);
}

bool SetAtonSwitch(const QString& key, bool on)
{
    // Goes through SetDebugMode, the counterpart of the GetDebugMode that AtonSwitch reads,
    // because "1" and "0" are not the texts of this setting.
    if (key.compare(QStringLiteral("DebugMode"), Qt::CaseInsensitive) == 0)
        return SetDebugMode(on);
    return SetAtonSetting(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QList<AtonListRow> ReadAtonListRows(const QString& key)
{
    QList<AtonListRow> rows;
    QSqlQuery q(adoConn());
    // ID settles the sequence of rows that share an MOrder.
    if (!adoConn().isOpen()
        || !RunQuery(q, QStringLiteral("SELECT Value, MOrder FROM QX_Preferences WHERE Setting = :key ORDER BY MOrder, ID"),
                     {{QStringLiteral(":key"), key}}))
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt()});
    return rows;
}

bool WriteAtonList(const QString& key, const QStringList& items) { return SetPrefList(key, items); }

namespace {

QStringList Values(const QList<AtonListRow>& rows)
{
    QStringList values;
    for (const AtonListRow& row : rows)
        values << row.value;
    return values;
}

// Gives the position of the first match, or -1; of two rows that differ only in case, the earlier
// one is found.
int IndexOfNoCase(const QList<AtonListRow>& rows, const QString& item)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value.compare(item, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

AtonListAdd AddAtonListItem(const QString& key, const QString& name)
{
    if (name.isEmpty())
        return AtonListAdd::Empty;
    // The duplicate test ignores case, but a new item is stored as given: with "Value" in the
    // list, "VALUE" is refused and nothing is written.
    const QList<AtonListRow> rows = ReadAtonListRows(key);
    if (IndexOfNoCase(rows, name) >= 0)
        return AtonListAdd::Duplicate;
    QStringList items = Values(rows);
    items << name;
    return WriteAtonList(key, items) ? AtonListAdd::Added : AtonListAdd::Failed;
}

bool DeleteAtonListItems(const QString& key, const QStringList& items)
{
    QStringList kept;
    // Rows that stay keep their sequence. The list is written even when no row matched, so the
    // result tells whether the write succeeded, not whether something was deleted.
    for (const AtonListRow& row : ReadAtonListRows(key)) {
        bool drop = false;
        for (const QString& item : items)
            drop = drop || row.value.compare(item, Qt::CaseInsensitive) == 0;
        if (!drop)
            kept << row.value;
    }
    return WriteAtonList(key, kept);
}

bool MoveAtonListItem(const QString& key, const QString& item, bool up)
{
    const QList<AtonListRow> rows = ReadAtonListRows(key);
    const int at = IndexOfNoCase(rows, item);
    if (at < 0)
        return false;
    // With A, B, C at orders 1, 2, 3, moving C up gives m = 3 and wanted = 2, so B is the other
    // row. The two exchange orders, the sort gives A, C, B, and that sequence is stored.
    const int m = rows.at(at).order;
    int last = 0;
    for (const AtonListRow& row : rows)
        last = qMax(last, row.order);
    if (up ? m <= 1 : m >= last)
        return false;
    // The neighbour is found by its order number, not by its position: with orders 1 and 3, moving
    // the second row up looks for 2, finds none and returns false.
    const int wanted = up ? m - 1 : m + 1;
    int other = -1;
    for (int i = 0; i < rows.size() && other < 0; ++i)
        if (rows.at(i).order == wanted)
            other = i;
    if (other < 0)
        return false;
    QList<AtonListRow> moved = rows;
    moved[at].order = wanted;
    moved[other].order = m;
    // WriteAtonList takes the order from the position in the list, so the exchanged numbers count
    // only once the rows are sorted by them.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const AtonListRow& a, const AtonListRow& b) { return a.order < b.order; });
    return WriteAtonList(key, Values(moved));
}

} // namespace korvane
