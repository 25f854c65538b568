#pragma once
// Small routines the design side calls on lists and texts read from PADS, the design store and the
// variant tables: upper-bound probes for lists that may never have been filled, two membership
// tests and the removal of enclosing double quotes.

#include "common/Records.h"
#include "common/StringArrays.h" // IsStrInArrNoCase, beside IsStrInArr

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What a probe does with the caller's bound when the list has no elements.
enum class EmptyBound { MinusOne, Unchanged };

// True when the list has no elements (then `upperBound` is -1 or left as it was, as `onEmpty`
// says); false otherwise, with `upperBound` the index of the last element.
template <typename T>
bool GetUBArr(const QList<T>& list, int& upperBound, EmptyBound onEmpty)
{
    if (list.isEmpty()) {
        if (onEmpty == EmptyBound::MinusOne)
            upperBound = -1;
        return true;
    }
    upperBound = static_cast<int>(list.size() - 1);
    return false;
}

// The attribute pairs of one part's variant entry (also attribute lists of NameValueRec).
bool GetUBAttrArr(const QList<StringPairRec>& list, int& upperBound);
bool GetUBAttrArr(const QList<NameValueRec>& list, int& upperBound);
// The design's variants: the bound is left alone for an empty list.
bool GetUBVariantArr(const QList<VariantRec>& list, int& upperBound);
// The properties of one variant.
bool GetUBVarPropArr(const QList<VariantPropertyRec>& list, int& upperBound);

// The cells of one column of the variant manager's part-by-variant table, and the columns of that
// table; any element type, so that the table's own records fit when they come.
template <typename Cell>
bool GetUBVarTblCellArr(const QList<Cell>& cells, int& upperBound)
{
    return GetUBArr(cells, upperBound, EmptyBound::MinusOne);
}
template <typename Column>
bool GetUBVarTblColArr(const QList<Column>& columns, int& upperBound)
{
    return GetUBArr(columns, upperBound, EmptyBound::Unchanged);
}

// An element equals the text exactly (case-sensitive).
bool IsStrInArr(const QString& text, const QStringList& list);
// A text of two or more characters that starts and ends with a double quote loses every double
// quote it holds, inner ones too; any other text comes back unchanged.
QString StripEnclosingQuotes(const QString& text);

} // namespace korvane
