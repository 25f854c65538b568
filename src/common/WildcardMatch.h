#pragma once
// The one backtracking match behind the program's two wildcard languages: the "*" and "?" of
// common/StringArrays and SQL's LIKE ("%", "_", an escape) of database/UnicodeLike. Each language
// turns its pattern into items; this walks them over the text.

#include <QtGlobal>

namespace korvane {

// True when `pattern` matches the whole `text` (both indexable, with size()). `isAny(item)` tells
// an item that stands for any run of elements, also an empty one; `matches(item, element)` tells
// whether any other item stands for that one element of the text. A mismatch after an any-item
// lets that item take one more element and tries again from there, so the time stays within the
// product of the two lengths.
template <class Text, class Pattern, class IsAny, class Matches>
bool WildcardMatch(const Text& text, const Pattern& pattern, IsAny isAny, Matches matches)
{
    qsizetype ti = 0;
    qsizetype pi = 0;
    qsizetype starP = -1; // pattern position after the last any-item seen
    qsizetype starT = 0;  // text position that any-item was last tried to end at
    while (ti < text.size()) {
        if (pi < pattern.size() && isAny(pattern[pi])) {
            starP = ++pi;
            starT = ti;
        } else if (pi < pattern.size() && matches(pattern[pi], text[ti])) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < pattern.size() && isAny(pattern[pi]))
        ++pi;
    return pi == pattern.size();
}

} // namespace korvane
