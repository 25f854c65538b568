#pragma once
// The order in which the design readers deliver their records.

#include "common/Records.h"

#include <QList>

namespace korvane {

// The records in natural order of their designators (the text before the digit tail in exact
// order, then the tail as a number, a designator without a tail first), stable: records of equal
// designators keep their order. One number written with more leading zeros comes after the same
// number with fewer ("U1" before "U01" before "U2"), so the records of one designator always lie
// together. Only the designator up to its first blank counts, so the records "U1 0", "U1 1" of one
// part's decals stay together in decal order and U2 comes before U10.
QList<DesignPartRec> SortPartsByRefDesStable(const QList<DesignPartRec>& parts);
// The positions of the records in that order, for a caller that takes the records over itself.
QList<qsizetype> RefDesStableOrder(const QList<DesignPartRec>& parts);

} // namespace korvane
