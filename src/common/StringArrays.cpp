/*
 * Adds, finds, merges and removes entries in lists of texts, numbers, attributes, pairs and
 * variants. Inserts at a position share one rule for where they land, and the two list differences
 * share one loop that differs only in folding letter case. The add-if-new functions search the
 * list from the front before they append, so their cost grows with its length. Several functions
 * change the caller's list and also return a copy of it, while the combining ones leave their
 * inputs alone.
 */
#include "common/StringArrays.h"

#include "common/MessageBox.h"
#include "common/WildcardMatch.h"

namespace korvane {

namespace {

// Where an insert lands in a list of `size` elements.
qsizetype InsertPosition(qsizetype position, qsizetype size)
{
    // The test for -1 must come before the one for negative positions, which would send it to the
    // start. With 3 elements, -1 and 9 give 3, and -5 gives 0.
    if (position == -1 || position > size)
        return size;
    return position < 0 ? 0 : position;
}

QStringList Difference(const QStringList& a, const QStringList& b, bool& anyLeft, bool lowerCase)
{
    QStringList result;
    // Set before the early returns, so the caller's old value never survives.
    anyLeft = false;
    if (a.isEmpty())
        return result;
    if (b.isEmpty()) {
        anyLeft = true;
        return a;
    }
    // The keys of b are folded once, up front. Items of a are folded only for the test, so the
    // result keeps their spelling.
    QStringList keys = b;
    if (lowerCase) {
        for (QString& k : keys)
            k = NameKeyNoCase(k);
    }
    for (const QString& item : a) {
        if (!keys.contains(lowerCase ? NameKeyNoCase(item) : item))
            result.append(item);
    }
    anyLeft = !result.isEmpty();
    return result;
}

} // namespace

QStringList SplitText(const QString& text, const QString& separator)
{
    // QString::split would return one empty piece for an empty text, and callers would see a list
    // of size 1.
    if (text.isEmpty())
        return {};
    // With an empty separator QString::split would cut between all characters and add an empty
    // piece at each end.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QString EscapeLikePattern(const QString& pattern)
{
    QString out = pattern;
    // Brackets go first, because the second step adds brackets of its own that this one would
    // escape again. "A[1]#" becomes "A[[]1]#" and then "A[[]1][#]".
    out.replace(QStringLiteral("["), QStringLiteral("[[]"));
    out.replace(QStringLiteral("#"), QStringLiteral("[#]"));
    return out;
}

bool IsLikeEscaped(const QString& t, const QString& p)
{
    // Once the pattern is escaped only "*" and "?" are wildcards, so every other character of it,
    // "[" and "#" included, is compared as it stands.
    return WildcardMatch(
        t, p, [](QChar c) { return c == u'*'; }, [](QChar item, QChar c) { return item == u'?' || item == c; });
}

bool IsLikeIgnoreCase(const QString& text, const QString& pattern)
{
    return IsLikeEscaped(text.toLower(), pattern.toLower());
}

void AddToStringArray(QStringList& list, const QString& text, qsizetype position)
{
    list.insert(InsertPosition(position, list.size()), text);
}

void AppendToStringArray(QStringList& list, const QString& text) { list.append(text); }

void PrependToStringArray(QStringList& list, const QString& text, bool skip)
{
    if (!skip)
        list.prepend(text);
}

void AddArrayToStringArray(QStringList& source, QStringList& target, qsizetype position)
{
    if (source.isEmpty())
        return;
    if (target.isEmpty()) {
        target = source;
        return;
    }
    const qsizetype at = InsertPosition(position, target.size());
    QStringList merged;
    merged.reserve(target.size() + source.size());
    // The position refers to the target before the merge: x, y put into a, b at position 1 gives
    // a, x, y, b.
    merged << target.mid(0, at) << source << target.mid(at);
    target = std::move(merged);
    source.clear();
}

void AppendArrayToArray(const QStringList& source, QStringList& target) { target.append(source); }

void AddToLongArray(QList<qint32>& list, qint32 value, qsizetype position)
{
    list.insert(InsertPosition(position, list.size()), value);
}

bool AddToArrayIfNew(const QString& text, QStringList& list)
{
    if (list.contains(text))
        return false;
    list.append(text);
    return true;
}

bool AddStrIfNew(const QString& text, QStringList& list) { return AddToArrayIfNew(text, list); }

// Changes the caller's list and returns a copy of it, whether or not the text was new.
QStringList ArrayPlusItemIfNew(const QString& text, QStringList& list)
{
    AddToArrayIfNew(text, list);
    return list;
}

QStringList AddToArrayIfNewByFewChars(const QString& text, QStringList& list, qsizetype n)
{
    if (n < 0) {
        MsgBox(QStringLiteral("Error 5 Invalid procedure call or argument in function  'AddToArrayIfNewByFewChars'."));
        return list;
    }
    // With n = 3, "ABCD" is not added when "ABCX" is there. A text shorter than n is compared
    // whole, and with n = 0 every item matches, so only an empty list takes the text.
    const QString key = text.left(n);
    for (const QString& item : list) {
        if (item.left(n) == key)
            return list;
    }
    list.append(text);
    return list;
}

void AddToLongArrayIfNew(qint32 value, QList<qint32>& list)
{
    if (!list.contains(value))
        list.append(value);
}

void AddAttrIfNew(const NameValueRec& attr, QList<NameValueRec>& list)
{
    // The check for a missing name applies to an empty list only; a filled one takes a single
    // nameless record. An attribute that is already there keeps its value.
    if (list.isEmpty()) {
        if (!attr.Name.isEmpty())
            list.append(attr);
        return;
    }
    for (const NameValueRec& r : list) {
        if (r.Name == attr.Name)
            return;
    }
    list.append(attr);
}

PairTable AddPairIfNew(const QString& name, const QString& value, const PairTable& table)
{
    for (const StringPairRec& p : table) {
        // Both texts must match, so one name can stand in several rows with different values.
        if (p.Name == name && p.Content == value)
            return table;
    }
    PairTable result = table;
    result.append(StringPairRec{name, value});
    return result;
}

bool SameNameNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString NameKeyNoCase(const QString& name) { return name.toCaseFolded(); }

QString BackEndNameKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        // Only the 26 ASCII letters are folded: "ÄB" gives "Äb" here, while NameKeyNoCase gives
        // "äb".
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return key;
}

bool IsStrInArrNoCase(const QString& text, const QStringList& list)
{
    for (const QString& element : list) {
        if (SameNameNoCase(element, text))
            return true;
    }
    return false;
}

qsizetype IndexInStringArray(const QStringList& list, const QString& text) { return list.indexOf(text); }

bool IsInStringArray(const QStringList& list, const QString& text) { return list.contains(text); }

bool isStringFoundInStringArr(const QStringList& list, const QString& text)
{
    // Upper case can lengthen a text: "ß" becomes "SS", so "Maß" matches "MASS".
    const QString key = text.toUpper();
    for (const QString& item : list) {
        if (item.toUpper() == key)
            return true;
    }
    return false;
}

bool isStringFoundInStringArrWild(const QStringList& entries, const QString& text)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(u'*')) {
            // The comparison is case-sensitive, and an entry of "*" alone leaves an empty
            // beginning that matches every text.
            if (text.startsWith(QStringView(entry).chopped(1)))
                return true;
        } else if (entry == text) {
            return true;
        }
    }
    return false;
}

bool IsInArrayByCount(const QStringList& list, qsizetype lastPosition, const QString& text)
{
    // An empty list is refused even for position 0. A negative last position passes this test,
    // looks at nothing and gives false without a box.
    if (lastPosition >= list.size()) {
        MsgBox(QStringLiteral("Error 9 Subscript out of range in function'IsInArrayByCount', checking '%1'.").arg(text));
        return false;
    }
    for (qsizetype i = 0; i <= lastPosition; ++i) {
        if (list.at(i) == text)
            return true;
    }
    return false;
}

// An empty text splits into no pieces and is not a single word; neither is "R1 ", whose trailing
// blank yields a second, empty piece.
bool IsSingleWord(const QString& text) { return SplitText(text, QStringLiteral(" ")).size() == 1; }

QStringList ArrayAPlusArrayB(const QStringList& a, const QStringList& b) { return a + b; }

QString JoinedInWords(const QStringList& items)
{
    // Calling value(0) gives an empty text for an empty list, where first() would need an element.
    if (items.size() < 2)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QStringList ArrayAPlusArrayBIfNew(const QStringList& a, const QStringList& b)
{
    QStringList result = a;
    for (const QString& item : b) {
        // The test runs against the growing result, so repeats within b are dropped while those
        // within a stay: a, a and b, b give a, a, b.
        if (!result.contains(item))
            result.append(item);
    }
    return result;
}

QStringList ArrayAMinusArrayB(const QStringList& a, const QStringList& b, bool& anyLeft)
{
    return Difference(a, b, anyLeft, false);
}

QStringList ArrayAMinusArrayBNoCase(const QStringList& a, const QStringList& b, bool& anyLeft)
{
    return Difference(a, b, anyLeft, true);
}

void RemoveFromStringArray(QStringList& list, qsizetype position)
{
    // A list of one element is emptied whatever the position says, and an empty list is left
    // empty.
    if (list.size() <= 1) {
        list.clear();
        return;
    }
    const qsizetype last = list.size() - 1;
    // With 3 elements, position 7 removes the third and -4 the first.
    if (position == -1 || position > last)
        position = last;
    else if (position < 0)
        position = 0;
    list.removeAt(position);
}

void RemoveItemFrArray(const QString& item, QStringList& target, bool wildcard)
{
    // The item must not be a reference to an element of the target, because removeIf moves
    // elements while the test still reads the item.
    target.removeIf([&](const QString& element) {
        return wildcard ? IsLikeIgnoreCase(element, item) : element == item;
    });
}

QStringList RemoveItemsFrArray(const QStringList& items, QStringList& target, bool wildcard)
{
    // The two lists must be different objects, since the target shrinks while the items are
    // walked.
    for (const QString& item : items)
        RemoveItemFrArray(item, target, wildcard);
    return target;
}

void RemoveVarPropAt(qsizetype position, QList<VariantRec>& variants)
{
    if (position < 0 || position >= variants.size())
        return;
    variants.removeAt(position);
    // Order is rewritten for the whole list, so it equals position plus 1 throughout: removing the
    // second of 1, 2, 3 leaves 1, 2.
    for (qsizetype i = 0; i < variants.size(); ++i)
        variants[i].Order = static_cast<int>(i + 1);
}

} // namespace korvane
