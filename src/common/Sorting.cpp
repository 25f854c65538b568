/*
 * Sorts text lists and orders reference designators so that the digits at their end count as a
 * number. The two exact sorts share one shell sort, run over the texts themselves or over an index
 * list. The natural order cuts each designator into prefix and digit tail, heap-sorts the
 * prefixes, then heap-sorts the tails within each run of equal prefixes. The heap sort yields
 * positions, which are mapped back to the designators or parts at the end.
 */
#include "common/Sorting.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace korvane {

namespace {

// Takes ASCII digits only. QChar::isDigit would also accept digits of other scripts, which
// CompareDigitTails could not order by their value.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Position of the first of the trailing digits; text.size() when the text does not end in one.
qsizetype DigitTailStart(const QString& text)
{
    qsizetype i = text.size();
    while (i > 0 && IsDigit(text.at(i - 1)))
        --i;
    return i;
}

// Shell sort with the gaps 1, 4, 13, 40 ... that moves slots (texts or index entries), never copies
// of the texts; `mustMove(lower, x)` says whether the element h items lower moves up past x.
template <class Slot, class Access, class Before>
void ShellSort(QList<Slot>& items, const Access& key, const Before& mustMove)
{
    const qsizetype n = items.size();
    // The gap grows past n because the loop below divides before each pass: 10 items give 13 here,
    // then passes with gaps 4 and 1. For an empty list it stays 1, drops to 0 and no item is
    // touched.
    qsizetype h = 1;
    while (h <= n)
        h = 3 * h + 1;
    do {
        h /= 3;
        for (qsizetype i = h; i < n; ++i) {
            // Taking x out leaves a hole; elements that must move slide into it in steps of h, and
            // x fills the last hole.
            Slot x = std::move(items[i]);
            qsizetype j = i;
            while (j >= h && mustMove(key(items.at(j - h)), key(x))) {
                items[j] = std::move(items[j - h]);
                j -= h;
            }
            items[j] = std::move(x);
        }
    } while (h > 1);
}

bool ShellMustMove(const QString& lower, const QString& x, bool descending)
{
    const int c = QString::compare(lower, x, Qt::CaseSensitive);
    // In a descending sort equal texts count as out of order too, so x passes them; the shift ends
    // at the front of the list at the latest.
    return descending ? c <= 0 : c > 0;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool StartsWithAt(const QString& text, qsizetype at, const QString& what)
{
    // Every text starts with an empty one, so an empty sign or separator must be refused here.
    return !what.isEmpty() && QStringView(text).mid(at).startsWith(what);
}

// Digits with an optional leading sign, at most one decimal separator and blanks around them.
bool ReadsAsLocaleNumber(const QString& text)
{
    const QLocale locale;
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && IsBlank(text.at(i)))
        ++i;
    while (end > i && IsBlank(text.at(end - 1)))
        --end;
    // At most one sign is taken. The plain "-" and "+" follow the locale's own signs because a
    // locale may write its minus as another character.
    for (const QString& sign : {locale.negativeSign(), locale.positiveSign(), QStringLiteral("-"),
                                QStringLiteral("+")}) {
        if (StartsWithAt(text, i, sign)) {
            i += sign.size();
            break;
        }
    }
    const QString separator = locale.decimalPoint();
    bool digits = false;
    bool separatorSeen = false;
    while (i < end) {
        if (IsDigit(text.at(i))) {
            digits = true;
            ++i;
        } else if (!separatorSeen && StartsWithAt(text, i, separator)) {
            separatorSeen = true;
            i += separator.size();
        } else {
            return false;
        }
    }
    // At least one digit is needed: with a point as separator "5." and ".5" pass, but "." alone
    // does not.
    return digits && i == end;
}

} // namespace

void SortStringArray(QStringList& list, bool descending)
{
    ShellSort(list, [](const QString& s) -> const QString& { return s; },
              [descending](const QString& lower, const QString& x) { return ShellMustMove(lower, x, descending); });
}

void SortStringArrayIndex(const QStringList& texts, QList<qint32>& index, bool descending)
{
    // An index left from a longer list names texts that are not there: it is filled anew.
    const bool stale = index.size() > texts.size() ||
                       std::any_of(index.begin(), index.end(), [&texts](qint32 i) { return i < 0 || i >= texts.size(); });
    // A shorter index with valid entries is kept, so a subset of the texts can be sorted: {2, 1}
    // stays two entries long. An index of just {0} counts as unfilled and grows to cover all
    // texts.
    if (index.isEmpty() || (index.first() == 0 && index.last() == 0) || stale)
        FillIndexIdentity(index, texts);
    ShellSort(index, [&texts](qint32 i) -> const QString& { return texts.at(i); },
              [descending](const QString& lower, const QString& x) { return ShellMustMove(lower, x, descending); });
}

void SortStrArrayAsc(QStringList& list)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList filled;
    // Empty texts are only counted and put back at the end, since the collator would sort them to
    // the front.
    qsizetype empties = 0;
    for (QString& s : list) {
        if (s.isEmpty())
            ++empties;
        else
            filled.append(std::move(s));
    }
    // Names that differ only in letter case can compare equal here, so the sort must be stable to
    // keep their input order.
    std::stable_sort(filled.begin(), filled.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (qsizetype i = 0; i < empties; ++i)
        filled.append(QString());
    list = std::move(filled);
}

int CompareDigitTails(QStringView a, QStringView b)
{
    auto stripZeros = [](QStringView s) {
        qsizetype i = 0;
        while (i < s.size() && s.at(i) == u'0')
            ++i;
        return s.mid(i);
    };
    const QStringView x = stripZeros(a);
    const QStringView y = stripZeros(b);
    // Without leading zeros the longer run of digits is the larger number: "007" against "12"
    // compares "7" with "12" and gives -1. Nothing is converted to an integer, so long tails
    // cannot overflow.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

int CompareDigitTailsExact(QStringView a, QStringView b)
{
    const int byNumber = CompareDigitTails(a, b);
    if (byNumber != 0)
        return byNumber;
    // The same number: the longer text carries more leading zeros.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

QList<qint32> SortRefDesNatural(const QStringList& refDes)
{
    const qsizetype n = refDes.size();
    QStringList prefixes;
    QStringList tails;
    prefixes.reserve(n);
    tails.reserve(n);
    for (const QString& d : refDes) {
        QString prefix;
        // This must be a fresh text in each round: SplitTrailingNumber leaves it alone when there
        // are no digits, and the tail of the previous designator would stick.
        QString tail;
        SplitTrailingNumber(d, prefix, tail);
        prefixes.append(prefix);
        tails.append(tail);
    }
    const QList<qint32> byPrefix = HeapSortIdx(prefixes);

    QList<qint32> result;
    result.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QString& prefix = prefixes.at(byPrefix.at(i));
        qsizetype j = i;
        // Equal prefixes lie side by side in byPrefix, so i to j - 1 is one group and each k below
        // counts from i. For C10, R1, C2 the C group has the tails 10 and 2, and the result is 2,
        // 0, 1.
        QStringList groupTails;
        while (j < n && prefixes.at(byPrefix.at(j)) == prefix) {
            groupTails.append(tails.at(byPrefix.at(j)));
            ++j;
        }
        // "C1" and "C01" compare equal here, and the heap sort need not keep their input order.
        const QList<qint32> byNumber = HeapSortIdx(
            groupTails, [](const QString& a, const QString& b) { return CompareDigitTails(a, b) < 0; });
        for (qint32 k : byNumber)
            result.append(byPrefix.at(i + k));
        i = j;
    }
    return result;
}

QList<DesignPartRec> SortPartsByRefDes(const QList<DesignPartRec>& parts)
{
    QStringList refDes;
    refDes.reserve(parts.size());
    for (const DesignPartRec& p : parts)
        refDes.append(p.RefDes);
    QList<DesignPartRec> sorted;
    sorted.reserve(parts.size());
    for (qint32 i : SortRefDesNatural(refDes))
        sorted.append(parts.at(i));
    return sorted;
}

QString GetTrailingNumber(const QString& text)
{
    // Trying the longest tail first makes a sign or blank before the digits part of the result:
    // "R-12" gives "-12" and "R 12" gives " 12".
    for (qsizetype len = text.size(); len > 0; --len) {
        const QString tail = text.right(len);
        if (ReadsAsLocaleNumber(tail))
            return tail;
    }
    return QStringLiteral("-1");
}

QString StripTrailingNumber(const QString& text)
{
    const qsizetype start = DigitTailStart(text);
    // A text of digits alone passes this test and gives an empty text, not "-1".
    if (start == text.size())
        return QStringLiteral("-1");
    return text.left(start);
}

void SplitTrailingNumber(const QString& text, QString& prefix, QString& tail)
{
    const qsizetype start = DigitTailStart(text);
    // The prefix must be a different object from the text, which is read again after this write.
    prefix = text.left(start);
    if (start < text.size())
        tail = text.mid(start);
}

} // namespace korvane
