#pragma once
// A small helper object with four list operations, used by the path class and the migration's
// report of fixed names. It has no state, so every instance behaves alike.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class af {
public:
    // True when the list holds at least one element.
    bool IsNzStr(const QStringList& sArr) const;
    bool IsNzLng(const QList<qint32>& sArr) const;
    // True when an element equals `sCand` exactly.
    bool IsInA(const QString& sCand, const QStringList& sAr) const;
    // Works on a list the caller sized for the most elements it expects: `iUB` is the position of the
    // last used element (-1 when none). When none of the used elements equals `sNew`, stores it in the
    // next slot and advances `iUB`. A full list is refused with a box and left as it was.
    void AddStringToArrayIfNew(const QString& sNew, QStringList& sArr, qsizetype& iUB) const;
};

} // namespace korvane
