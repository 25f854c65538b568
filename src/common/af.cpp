/*
 * Tests lists for content and membership, and fills preallocated string arrays without resizing
 * them.
 */
#include "common/af.h"

#include "common/MessageBox.h"

#include <algorithm>

namespace korvane {

bool af::IsNzStr(const QStringList& sArr) const { return !sArr.isEmpty(); }

bool af::IsNzLng(const QList<qint32>& sArr) const { return !sArr.isEmpty(); }

bool af::IsInA(const QString& sCand, const QStringList& sAr) const { return sAr.contains(sCand); }

void af::AddStringToArrayIfNew(const QString& sNew, QStringList& sArr, qsizetype& iUB) const
{
    // iUB is the last used index: with iUB = 1 and five slots, only slots 0 and 1 are searched.
    const qsizetype used = std::min(iUB + 1, sArr.size());
    for (qsizetype i = 0; i < used; ++i) {
        if (sArr.at(i) == sNew)
            return;
    }
    const qsizetype next = iUB + 1;
    // With no free slot, both the array and iUB stay unchanged.
    if (next < 0 || next >= sArr.size()) {
        MsgBox(QStringLiteral("Error 9 Subscript out of range in function 'AddStringToArrayIfNew'."));
        return;
    }
    sArr[next] = sNew;
    iUB = next;
}

} // namespace korvane
