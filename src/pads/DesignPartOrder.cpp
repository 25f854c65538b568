/*
 * Sorts positions instead of records: each designator is split once into a key, the positions are
 * sorted by those keys, and the records are then copied in that order.
 */
#include "pads/DesignPartOrder.h"

#include "common/Sorting.h"

#include <algorithm>

namespace korvane {

QList<qsizetype> RefDesStableOrder(const QList<DesignPartRec>& parts)
{
    struct Key {
        QString prefix;
        QString tail;
    };
    QList<Key> keys;
    keys.reserve(parts.size());
    for (const DesignPartRec& p : parts) {
        Key k;
        // "R12 0" is cut at its blank to "R12", then split into "R" and "12".
        SplitTrailingNumber(p.RefDes.section(u' ', 0, 0), k.prefix, k.tail);
        keys.append(std::move(k));
    }
    QList<qsizetype> order(parts.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    // Positions start in input order, so records whose keys compare equal keep it.
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const Key& x = keys.at(a);
        const Key& y = keys.at(b);
        if (x.prefix != y.prefix)
            return x.prefix < y.prefix;
        return CompareDigitTailsExact(x.tail, y.tail) < 0;
    });
    return order;
}

QList<DesignPartRec> SortPartsByRefDesStable(const QList<DesignPartRec>& parts)
{
    QList<DesignPartRec> sorted;
    sorted.reserve(parts.size());
    for (qsizetype i : RefDesStableOrder(parts))
        sorted.append(parts.at(i));
    return sorted;
}

} // namespace korvane
