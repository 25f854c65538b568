/*
 * Typed wrappers that fix, for each kind of list, what an empty one does to the caller's bound,
 * with an exact membership test and quote removal beside them.
 */
#include "pads/ListProbes.h"

#include "common/StringArrays.h"

namespace korvane {

bool GetUBAttrArr(const QList<StringPairRec>& list, int& upperBound)
{
    return GetUBArr(list, upperBound, EmptyBound::MinusOne);
}

bool GetUBAttrArr(const QList<NameValueRec>& list, int& upperBound)
{
    return GetUBArr(list, upperBound, EmptyBound::MinusOne);
}

bool GetUBVariantArr(const QList<VariantRec>& list, int& upperBound)
{
    // Three variants give false and bound 2; none gives true and the old bound, so test the result
    // first.
    return GetUBArr(list, upperBound, EmptyBound::Unchanged);
}

bool GetUBVarPropArr(const QList<VariantPropertyRec>& list, int& upperBound)
{
    return GetUBArr(list, upperBound, EmptyBound::MinusOne);
}

bool IsStrInArr(const QString& text, const QStringList& list)
{
    return IsInStringArray(list, text);
}

QString StripEnclosingQuotes(const QString& text)
{
    if (text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"')) {
        QString stripped = text;
        stripped.remove(u'"');
        return stripped;
    }
    return text;
}

} // namespace korvane
