#include "verify/engine/AttrCompare.h"

#include "common/StringArrays.h"

#include <QHash>
#include <QSet>

namespace korvane {

namespace {

// The pieces of a decal list; an empty value is no decal at all, while empty pieces of a
// non-empty value count as pieces.
QStringList DecalPieces(const QString& value)
{
    return value.isEmpty() ? QStringList() : value.split(u':');
}

int CompareDecalLists(const QString& firstValue, const QString& secondValue)
{
    const QStringList first = DecalPieces(firstValue);
    const QStringList second = DecalPieces(secondValue);
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() && second.isEmpty() ? kPairEqual : kPairDiffers;
    // Every decal the design names must be one the library allows: a design decal the library
    // lacks shows as a difference instead of hiding behind one that matches.
    for (const QString& decal : first) {
        if (!second.contains(decal, Qt::CaseSensitive))
            return kPairDiffers;
    }
    return kPairEqual;
}

// The marker of the decal-list entry; no attribute read from a design or a library carries it.
const QString kDecalListMarker = QStringLiteral("decal list");

// Attribute names meet as the back end tells them apart (BackEndNameKey: A to Z without case,
// every other letter as it stands), so a design's "HÖHE" is not the library's "Höhe"; the
// decal-list entry has a key of its own that no attribute name can take.
QString NameKey(const NameValueRec& entry)
{
    return IsDecalListEntry(entry) ? QStringLiteral("d:") : QStringLiteral("a:") + BackEndNameKey(entry.Name);
}

} // namespace

NameValueRec DecalListEntry(const QString& decals)
{
    NameValueRec entry;
    entry.Name = QStringLiteral("Decal");
    entry.Value = decals;
    entry.Spare = kDecalListMarker;
    return entry;
}

bool IsDecalListEntry(const NameValueRec& entry) { return entry.Spare == kDecalListMarker; }

AttrPairRec CompareAttrValues(const NameValueRec& first, const NameValueRec& second)
{
    AttrPairRec pair;
    pair.First = first;
    pair.Second = second;
    pair.FirstState = 0;
    if (IsDecalListEntry(first) && IsDecalListEntry(second))
        pair.State = CompareDecalLists(first.Value, second.Value);
    else
        pair.State = first.Value == second.Value ? kPairEqual : kPairDiffers;
    return pair;
}

CompareResultRec CompareAttrArrays(const QList<NameValueRec>& first, const QList<NameValueRec>& second,
                                   bool onlyDifferences, bool regardMissingAsEmpty)
{
    CompareResultRec result;

    // The first second entry of each name.
    QHash<QString, qsizetype> secondByName;
    for (qsizetype i = second.size() - 1; i >= 0; --i)
        secondByName.insert(NameKey(second.at(i)), i);

    QSet<QString> firstNames;
    for (const NameValueRec& f : first) {
        const QString key = NameKey(f);
        firstNames.insert(key);
        const auto found = secondByName.constFind(key);
        if (found != secondByName.constEnd()) {
            const AttrPairRec pair = CompareAttrValues(f, second.at(found.value()));
            if (pair.State != kPairEqual)
                result.AnyDifference = true;
            if (!(onlyDifferences && pair.State == kPairEqual))
                result.Pairs.append(pair);
        } else if (!regardMissingAsEmpty) {
            AttrPairRec pair;
            pair.First = f;
            pair.State = kPairFirstOnly;
            result.Pairs.append(pair);
            result.AnyDifference = true;
        }
    }

    for (const NameValueRec& s : second) {
        if (firstNames.contains(NameKey(s)))
            continue;
        if (s.Name.isEmpty() || (regardMissingAsEmpty && s.Value.isEmpty()))
            continue;
        AttrPairRec pair;
        pair.Second = s;
        pair.State = kPairSecondOnly;
        result.Pairs.append(pair);
        result.AnyDifference = true;
    }

    result.PairCount = result.Pairs.size();
    return result;
}

CompareResultRec CompareItems(const CompareRec& first, const CompareRec& second, bool onlyDifferences,
                              bool regardMissingAsEmpty)
{
    CompareResultRec result = CompareAttrArrays(first.Attributes, second.Attributes, onlyDifferences, regardMissingAsEmpty);
    result.FirstKey = first.Key;
    result.SecondKey = second.Key;
    result.FirstName = first.ItemName;
    result.SecondName = second.ItemName;
    result.FirstSource = first.Source;
    result.SecondSource = second.Source;
    result.Extra = first.Extra2;
    result.FirstState = 0;
    result.SecondState = 0;
    // Only the counted key pairs of each item travel.
    for (const CompareRec* item : {&first, &second}) {
        const qsizetype n = qBound(qsizetype(0), item->KeyPairCount, item->KeyPairs.size());
        result.KeyPairs.append(item->KeyPairs.mid(0, n));
    }
    result.KeyPairCount = result.KeyPairs.size();
    return result;
}

CompareResultSet CompareItemLists(const QList<CompareRec>& first, const QList<CompareRec>& second,
                                  const QString& firstWord, const QString& secondWord, bool onlyDifferences,
                                  bool regardMissingAsEmpty, bool matchByName)
{
    CompareResultSet set;
    set.FirstWord = firstWord;
    set.SecondWord = secondWord;
    if (first.isEmpty())
        return set;

    auto keyOf = [matchByName](const CompareRec& item) -> const QString& {
        return matchByName ? item.ItemName : item.Key;
    };
    // The first second item of each key.
    QHash<QString, qsizetype> partnerByKey;
    for (qsizetype i = second.size() - 1; i >= 0; --i) {
        if (!keyOf(second.at(i)).isEmpty())
            partnerByKey.insert(keyOf(second.at(i)), i);
    }

    set.Results.reserve(first.size());
    for (const CompareRec& item : first) {
        const QString& key = keyOf(item);
        const auto partner = key.isEmpty() ? partnerByKey.constEnd() : partnerByKey.constFind(key);
        if (partner == partnerByKey.constEnd()) {
            // Not in the second list: reported whatever the flags say.
            CompareResultRec missing;
            missing.FirstKey = item.Key;
            missing.FirstName = item.ItemName;
            missing.FirstState = 0;
            missing.SecondState = kSecondMissing;
            missing.KeyPairs = item.KeyPairs;
            missing.KeyPairCount = item.KeyPairCount;
            missing.Extra = item.Extra2;
            set.Results.append(missing);
            continue;
        }
        CompareResultRec result = CompareItems(item, second.at(partner.value()), onlyDifferences, regardMissingAsEmpty);
        if (!onlyDifferences || result.AnyDifference)
            set.Results.append(std::move(result));
    }
    set.Count = set.Results.size();
    return set;
}

void MergeResultSets(const CompareResultSet& source, CompareResultSet& target)
{
    for (qsizetype i = 0; i < source.Count && i < source.Results.size(); ++i) {
        const CompareResultRec& fresh = source.Results.at(i);
        bool replaced = false;
        for (qsizetype j = 0; j < target.Count; ++j) {
            if (target.Results.at(j).FirstName == fresh.FirstName) {
                target.Results[j] = fresh;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            target.Results.append(fresh);
            target.Count = target.Results.size();
        }
    }
    target.FirstWord = source.FirstWord;
    target.SecondWord = source.SecondWord;
}

CompareResultRec FindResultByName(const CompareResultSet& set, const QString& name)
{
    for (qsizetype i = 0; i < set.Count && i < set.Results.size(); ++i) {
        const CompareResultRec& result = set.Results.at(i);
        if (result.FirstName == name || result.SecondName == name)
            return result;
    }
    return CompareResultRec();
}

QStringList GetResultPartNames(const CompareResultSet& set)
{
    QStringList names;
    if (set.Count <= 0)
        return names;
    for (qsizetype i = 0; i < set.Count && i < set.Results.size(); ++i) {
        const CompareResultRec& result = set.Results.at(i);
        const QString& name = result.FirstName.isEmpty() ? result.SecondName : result.FirstName;
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty())
        names.append(QString());
    return names;
}

} // namespace korvane
