// A PADS library ASCII export as library management reads its items' time stamps
// (GetItemTimeStampsFrFile) to tell changed, new and missing items: a malformed item names the
// file, the items read have names and time stamps, the unchanged file read twice gives the same
// items, and a library compared with its own time stamps has no changes.

#include "FuzzInput.h"

#include "library/manage/ItemTimeStamps.h"

#include <QSet>

KORVANE_FUZZ_INIT

namespace {

QStringList Described(const QList<korvane::ItemTimeStampRec>& items)
{
    QStringList out;
    for (const korvane::ItemTimeStampRec& item : items)
        out << item.ItemName + QLatin1Char('|') + item.TimeStamp.toString(Qt::ISODate) + QLatin1Char('|')
                   + item.State + QLatin1Char('|') + item.DbName;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("library.pt9"));
    const ItemStampsResult result = GetItemTimeStampsFrFile(path);
    if (result.ok) {
        fuzz::Require(result.errorText.isEmpty(), "a time-stamp read that succeeds reports no error");
    } else {
        fuzz::Require(result.errorText.contains(path), "a malformed library file is named in the error");
    }
    QSet<QString> names;
    for (const ItemTimeStampRec& item : result.items) {
        fuzz::Require(!item.ItemName.isEmpty() && item.TimeStamp.isValid(), "every item read has a name and a time stamp");
        names.insert(item.ItemName);
    }
    const ItemStampsResult again = GetItemTimeStampsFrFile(path);
    fuzz::Require(again.ok == result.ok && again.errorText == result.errorText
                      && Described(again.items) == Described(result.items),
                  "an unchanged library file read twice gives the same time stamps");

    if (result.ok && names.size() == result.items.size())
        fuzz::Require(CompareItemTimeStamps(result.items, result.items).isEmpty(),
                      "a library compared with its own time stamps has no changes");
    return 0;
}
