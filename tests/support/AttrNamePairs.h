#pragma once
// Pairs of attribute names for the roads that meet a given name with a stored one (a column of
// Parttypes, a QX_Attributes row): the stored name, a name given for it, and whether the back end
// takes the two for one attribute. The letter case of A to Z aside, and "." as "__", they are one;
// a capital with an accent is another letter ("HÖHE" is not "Höhe"), as a back-end file tells
// names apart on either engine.

#include <QList>
#include <QString>

namespace korvane::test {

struct AttrNamePair {
    const char* what;
    QString stored;
    QString given;
    bool same;
};

inline const QList<AttrNamePair>& AttrNamePairs()
{
    static const QList<AttrNamePair> pairs = {
        {"letter case", QStringLiteral("Rating"), QStringLiteral("RATING"), true},
        {"full stop as __", QStringLiteral("Case__Size"), QStringLiteral("case.size"), true},
        {"accented capital", QStringLiteral("Höhe"), QStringLiteral("HÖHE"), false},
        {"accented small letter", QStringLiteral("GRÖßE"), QStringLiteral("größe"), false},
    };
    return pairs;
}

} // namespace korvane::test
