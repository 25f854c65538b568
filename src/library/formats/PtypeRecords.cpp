#include "library/formats/PtypeRecords.h"

#include "common/StringArrays.h"
#include "library/formats/AbsValue.h"

namespace korvane {

QString EncodeAttrName(const QString& padsName)
{
    QString stored = padsName;
    return stored.replace(u'.', QStringLiteral("__"));
}

QString DecodeAttrName(const QString& storedName)
{
    QString pads = storedName;
    return pads.replace(QStringLiteral("__"), QStringLiteral("."));
}

QString AttrNameKey(const QString& name) { return NameKeyNoCase(EncodeAttrName(name)); }

qsizetype IndexOfAttrName(const QStringList& names, const QString& name)
{
    const QString key = AttrNameKey(name);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (AttrNameKey(names.at(i)) == key)
            return i;
    return -1;
}

QString EncodePtypeName(const QString& padsName)
{
    QString stored = padsName;
    stored.replace(u'"', QStringLiteral("__"));
    stored.replace(u'\'', QStringLiteral("_/_"));
    return stored;
}

bool IsPtypeItemArrayEmpty(const QList<PtypeItemRec>& items)
{
    return items.isEmpty();
}

bool IsInStringArrayExact(const QStringList& list, const QString& text)
{
    return !text.isEmpty() && list.contains(text, Qt::CaseSensitive);
}

bool TextToBool(const QString& text)
{
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    double number = 0.0;
    return ReadPadsNumber(text, number) && number != 0.0;
}

NameValueRec FindAttrByName(const QList<NameValueRec>& attrs, const QString& name)
{
    const QString quoted = u'"' + name + u'"';
    for (const NameValueRec& attr : attrs) {
        if (attr.Name.compare(name, Qt::CaseInsensitive) == 0 || attr.Name.compare(quoted, Qt::CaseInsensitive) == 0)
            return attr;
    }
    return NameValueRec();
}

void AddToAttrArray(const NameValueRec& attr, QList<NameValueRec>& attrs)
{
    attrs.append(attr);
}

void RemoveAttrsByName(QList<NameValueRec>& attrs, const QStringList& names)
{
    for (const QString& name : names) {
        for (NameValueRec& attr : attrs) {
            if (attr.Name.compare(name, Qt::CaseInsensitive) == 0) {
                attr.Name.clear();
                attr.Value.clear();
            }
        }
    }
    RemoveEmptyPADSAttributes(attrs);
}

void RemoveEmptyPADSAttributes(QList<NameValueRec>& attrs)
{
    attrs.removeIf([](const NameValueRec& attr) { return attr.Name.isEmpty(); });
}

void OrderAttrsByPlaces(QList<NameValueRec>& attrs, const QList<PtypeAttrPlace>& places)
{
    if (places.isEmpty() || attrs.isEmpty())
        return;
    // taken[i]: the place that took attribute i, -1 while none did; byPlace the other way round.
    QList<qsizetype> taken(attrs.size(), -1);
    QList<qsizetype> byPlace(places.size(), -1);
    // Exact names first, then names in another spelling, then names that only agree as stored: a
    // file's "A__B" comes back from the back end as "A.B".
    enum class Match { Exact, CaseBlind, Stored };
    const auto matches = [](const QString& attr, const QString& place, Match how) {
        switch (how) {
        case Match::Exact: return attr.compare(place, Qt::CaseSensitive) == 0;
        case Match::CaseBlind: return attr.compare(place, Qt::CaseInsensitive) == 0;
        case Match::Stored: return EncodeAttrName(attr).compare(EncodeAttrName(place), Qt::CaseInsensitive) == 0;
        }
        return false;
    };
    for (const Match how : {Match::Exact, Match::CaseBlind, Match::Stored}) {
        for (qsizetype p = 0; p < places.size(); ++p) {
            if (byPlace.at(p) >= 0)
                continue;
            for (qsizetype i = 0; i < attrs.size(); ++i) {
                if (taken.at(i) < 0 && matches(attrs.at(i).Name, places.at(p).name, how)) {
                    taken[i] = p;
                    byPlace[p] = i;
                    break;
                }
            }
        }
    }
    QList<NameValueRec> ordered;
    ordered.reserve(attrs.size());
    for (qsizetype p = 0; p < places.size(); ++p) {
        if (byPlace.at(p) < 0)
            continue;
        NameValueRec attr = attrs.at(byPlace.at(p));
        attr.Name = places.at(p).name;
        attr.SourceName = places.at(p).name;
        ordered.append(attr);
    }
    for (qsizetype i = 0; i < attrs.size(); ++i) {
        if (taken.at(i) < 0)
            ordered.append(attrs.at(i));
    }
    attrs = ordered;
}

} // namespace korvane
