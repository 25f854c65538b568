#pragma once
// Sorts of name lists and the natural order of reference designators (C2 before C10, C before R).
// Four methods with their own comparison and tie behaviour: an in-place shell sort of texts, the
// same sort over an index list, a case-insensitive display sort, and a heap sort that returns an
// index order. Sorting an empty list gives an empty result.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace korvane {

// Exact (ordinal, case-sensitive) order, ascending unless `descending`. A descending sort puts equal
// texts in reverse input order.
void SortStringArray(QStringList& list, bool descending);
// Rearranges `index` so that the texts it points to are in exact order; the texts stay in place. An
// index list that is empty, or whose first and last entries are both 0, is filled 0, 1, 2 ... first,
// and so is one left from a longer list (longer than the texts, or naming a text they lack).
void SortStringArrayIndex(const QStringList& texts, QList<qint32>& index, bool descending);

// Sizes `index` to the other list and sets entry i to i.
template <class T> void FillIndexIdentity(QList<qint32>& index, const QList<T>& other)
{
    index.resize(other.size());
    for (qsizetype i = 0; i < other.size(); ++i)
        index[i] = static_cast<qint32>(i);
}

// Ascending, case-insensitive, in the order of the default locale; equal texts keep their input
// order and empty texts come last.
void SortStrArrayAsc(QStringList& list);

namespace detail {
inline void SwapIdx(QList<qint32>& idx, qsizetype a, qsizetype b) { std::swap(idx[a], idx[b]); }

template <class T, class Less>
void HeapSiftDown(const QList<T>& values, QList<qint32>& idx, qsizetype a, qsizetype m, const Less& less)
{
    while (a < m / 2) {
        qsizetype c = 2 * a + 1;
        if (2 * a + 2 < m && less(values.at(idx.at(c)), values.at(idx.at(2 * a + 2))))
            c = 2 * a + 2;
        if (!less(values.at(idx.at(a)), values.at(idx.at(c))))
            return;
        SwapIdx(idx, a, c);
        a = c;
    }
}
} // namespace detail

// The positions of the values in ascending order; the values are not moved. Numbers compare by
// value, texts in exact order, or by `less` when given. The order among equal values is the one the
// heap sort produces, fixed by the input order.
template <class T, class Less = std::less<>>
QList<qint32> HeapSortIdx(const QList<T>& values, Less less = {})
{
    QList<qint32> idx;
    FillIndexIdentity(idx, values);
    qsizetype n = values.size();
    for (qsizetype k = n / 2 - 1; k >= 0; --k)
        detail::HeapSiftDown(values, idx, k, n, less);
    while (n > 1) {
        --n;
        detail::SwapIdx(idx, 0, n);
        detail::HeapSiftDown(values, idx, 0, n, less);
    }
    return idx;
}

// Compares two digit tails by the number they write, of any length: negative, 0 or positive.
// An empty tail counts as 0.
int CompareDigitTails(QStringView a, QStringView b);
// As CompareDigitTails, and tails of one number written with different leading zeros ("1", "01")
// apart, the one with fewer first: 0 only for equal texts, so that sorting by it keeps every
// designator's records together.
int CompareDigitTailsExact(QStringView a, QStringView b);

// The positions of the designators in natural order: grouped by the text before the digit tail
// (exact order), and within a group by the tail's number; a designator without a tail comes first.
QList<qint32> SortRefDesNatural(const QStringList& refDes);
// A copy of the parts in natural order of their reference designators.
QList<DesignPartRec> SortPartsByRefDes(const QList<DesignPartRec>& parts);

// The longest tail of the text that reads as a number in the default locale (digits with an
// optional leading sign, one decimal separator and blanks around), or "-1" when none does.
QString GetTrailingNumber(const QString& text);
// The text without its trailing digits, or "-1" when it does not end in a digit.
QString StripTrailingNumber(const QString& text);
// Cuts off the trailing digits. Without any, `prefix` is the whole text and `tail` is left as it was.
void SplitTrailingNumber(const QString& text, QString& prefix, QString& tail);

} // namespace korvane
