/*
 * Compares, finds, removes and reorders part-type attributes by name, at several strengths of
 * match. Comparison by spelling and by attribute both start from the encoded form, where "." is
 * "__"; the PADS comparison works on the names as given. The list lookups build on these tests and
 * prefer an exact spelling where one attribute may stand under several. Reordering applies the
 * tests from strictest to loosest.
 */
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
    // Not a true inverse of the encoding: a name written with "__" also comes back with a full
    // stop, which is why WrittenAttrName consults SourceName.
    return pads.replace(QStringLiteral("__"), QStringLiteral("."));
}

QString AttrNameKey(const QString& name) { return BackEndNameKey(EncodeAttrName(name)); }

bool SameAttrName(const QString& a, const QString& b)
{
    return AttrNameKey(a) == AttrNameKey(b);
}

bool PadsTakesForOneAttr(const QString& a, const QString& b) { return a != b && SameNameNoCase(a, b); }

bool FindAttrsPadsTakesForOne(const QStringList& names, QString& first, QString& second)
{
    // The earliest first name decides, not the closest pair: for "A", "B", "b", "a" the result is
    // "A" and "a". Without a clash both outputs stay untouched.
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            if (PadsTakesForOneAttr(names.at(i), names.at(j))) {
                first = names.at(i);
                second = names.at(j);
                return true;
            }
    return false;
}

QString HeldAttrPadsTakesFor(const QStringList& held, const QString& name)
{
    for (const QString& h : held)
        if (SameNameNoCase(h, name) && !SameAttrName(h, name))
            return h;
    return QString();
}

QString PadsTakesForOneText(const QString& first, const QString& second)
{
    // Both names go in through one arg call, so a "%2" inside the first name is not replaced by
    // the second.
    return QStringLiteral("PADS takes the attribute names \"%1\" and \"%2\" for one attribute (it does not tell "
                          "letter case apart).")
        .arg(first, second);
}

bool SameAttrSpelling(const QString& a, const QString& b)
{
    return a == b || EncodeAttrName(a) == EncodeAttrName(b);
}

qsizetype FindAttrSpelling(const QStringList& names, const QString& name, bool* exact)
{
    qsizetype same = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (SameAttrSpelling(names.at(i), name)) {
            if (exact)
                *exact = true;
            return i;
        }
        // Only the first looser match is remembered and the search goes on, since a later exact
        // spelling wins. With "Value", "VALUE" held, "VALUE" gives 1 with exact true, while
        // "value" gives 0 with exact false.
        if (same < 0 && SameAttrName(names.at(i), name))
            same = i;
    }
    if (exact)
        *exact = false;
    return same;
}

qsizetype FindAttrSpelling(const QList<NameValueRec>& attrs, const QString& name, bool* exact)
{
    QStringList names;
    names.reserve(attrs.size());
    for (const NameValueRec& attr : attrs)
        names << attr.Name;
    return FindAttrSpelling(names, name, exact);
}

QString WrittenAttrName(const NameValueRec& attr)
{
    const QString decoded = DecodeAttrName(attr.Name);
    // SourceName counts only while it still encodes to the current name. Name "A__B" with source
    // "A__B" is written "A__B"; if Name has since become "C", the old source is passed over and
    // "C" is written.
    if (!attr.SourceName.isEmpty() && EncodeAttrName(attr.SourceName) == EncodeAttrName(decoded))
        return attr.SourceName;
    return decoded;
}

qsizetype IndexOfAttrName(const QStringList& names, const QString& name)
{
    const QString key = AttrNameKey(name);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (AttrNameKey(names.at(i)) == key)
            return i;
    return -1;
}

bool TitleGoesToColumn(const QString& title, const QString& column, const QStringList& rowNames)
{
    // The column is tested before the rows, so a row spelt like the column cannot draw the title
    // away from it. The caller must already know that the title names this column's attribute: an
    // unrelated title would also end in true.
    if (SameAttrSpelling(title, column))
        return true;
    for (const QString& row : rowNames)
        if (SameAttrSpelling(row, title))
            return false;
    return true;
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

qsizetype IndexOfAttrByName(const QList<NameValueRec>& attrs, const QString& name)
{
    // A name between double quotes is the name within them, on either side.
    const auto unquoted = [](const QString& text) {
        // The length test keeps a lone quote character as it is, since it both starts and ends the
        // text.
        return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"') ? text.mid(1, text.size() - 2) : text;
    };
    QStringList names;
    names.reserve(attrs.size());
    for (const NameValueRec& attr : attrs)
        names << unquoted(attr.Name);
    // Each attribute gives one entry, nameless ones included, so the place found in names is also
    // the place in attrs.
    return FindAttrSpelling(names, unquoted(name));
}

NameValueRec FindAttrByName(const QList<NameValueRec>& attrs, const QString& name)
{
    const qsizetype at = IndexOfAttrByName(attrs, name);
    return at >= 0 ? attrs.at(at) : NameValueRec();
}

void AddToAttrArray(const NameValueRec& attr, QList<NameValueRec>& attrs)
{
    attrs.append(attr);
}

void RemoveAttrsByName(QList<NameValueRec>& attrs, const QStringList& names)
{
    for (const QString& name : names) {
        for (NameValueRec& attr : attrs) {
            // Skipping cleared names keeps an empty entry in names from matching them. Removal
            // waits for the single pass at the end, which also drops attributes that came in
            // without a name.
            if (!attr.Name.isEmpty() && SameAttrName(attr.Name, name)) {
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
    // Last, for a back end an earlier version loaded, which put a file's attribute into the column of
    // its name with every letter's case aside ("HÖHE" into "Höhe"): only what nothing else took.
    enum class Match { Exact, Spelling, Attribute, EarlierColumn };
    const auto matches = [](const QString& attr, const QString& place, Match how) {
        switch (how) {
        case Match::Exact: return attr == place;
        case Match::Spelling: return SameAttrSpelling(attr, place);
        case Match::Attribute: return SameAttrName(attr, place);
        case Match::EarlierColumn:
            return EncodeAttrName(attr).compare(EncodeAttrName(place), Qt::CaseInsensitive) == 0;
        }
        return false;
    };
    // Each rule runs over every place before a looser one starts. With places "VALUE", "Value" and
    // the one attribute "Value", the exact pass gives it to the second place; trying all rules
    // place by place would let the first take it.
    for (const Match how : {Match::Exact, Match::Spelling, Match::Attribute, Match::EarlierColumn}) {
        for (qsizetype p = 0; p < places.size(); ++p) {
            if (byPlace.at(p) >= 0)
                continue;
            for (qsizetype i = 0; i < attrs.size(); ++i) {
                // Both lists are set together, so an attribute fills at most one place. Two
                // attributes "X" and two places "X" pair up in list order.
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
        // Works on a copy: attrs is read by its old indexes until the final assignment, so it must
        // not change before then.
        NameValueRec attr = attrs.at(byPlace.at(p));
        attr.Name = places.at(p).name;
        attr.SourceName = places.at(p).name;
        ordered.append(attr);
    }
    // Leftover attributes keep their own Name and SourceName, so the list ends with as many
    // entries as it began with.
    for (qsizetype i = 0; i < attrs.size(); ++i) {
        if (taken.at(i) < 0)
            ordered.append(attrs.at(i));
    }
    attrs = ordered;
}

} // namespace korvane
