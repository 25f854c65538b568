#pragma once
// The lines an index keeps moved by the board's edits, list by list.

#include <QtGlobal>

namespace korvane {

// Applies `move` to the items of `list` from the first that `reaches` on. The items before it are
// only read, and a list none of whose items `reaches` is never written: a list the board still
// shares with a copy of itself stays shared.
template <typename List, typename Reaches, typename Move>
void MoveItemsFrom(List& list, Reaches reaches, Move move)
{
    const List& read = list;
    qsizetype first = 0;
    while (first < read.size() && !reaches(read[first]))
        ++first;
    for (qsizetype i = first; i < read.size(); ++i)
        move(list[i]);
}

} // namespace korvane
