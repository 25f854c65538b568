/*
 * Makes names legal and unique within one name map. Listed characters become underscores, and a
 * result that clashes with an entry nearer the start of the map is altered until it is free. One
 * function names a whole map in order, another a single position, and both write NewName and Flag
 * into the entry. Earlier entries must be named already, since only their new names are compared.
 */
#include "dxmigration/DxNames.h"

#include "common/StringArrays.h"

#include <QSet>

namespace korvane {

namespace {

// Chooses the way out of a clash and is no cap: a name under 40 characters gains an underscore, a
// longer one loses one, and a numbered name may exceed it.
constexpr qsizetype kShortNameLimit = 40;

// The name with every character of the list replaced by "_"; `replaced` tells whether any was.
QString ReplaceIllegal(const QString& name, const QStringList& illegalChars, bool& replaced)
{
    QString candidate = name;
    replaced = false;
    for (const QString& c : illegalChars) {
        if (c.isEmpty() || !candidate.contains(c))
            continue;
        // Different names can fall together here: with "/" and "*" listed, "A/B" and "A*B" both
        // become "A_B".
        candidate.replace(c, QStringLiteral("_"));
        replaced = true;
    }
    return candidate;
}

// The candidate made unique against `taken`, the folded new names of the earlier entries (the
// targets, databook keys and library items, compare names without case); `clashed` tells whether it
// had to change.
QString ResolveClash(const QString& start, const QSet<QString>& taken, bool& clashed)
{
    const auto isTaken = [&taken](const QString& name) { return taken.contains(NameKeyNoCase(name)); };
    clashed = false;
    QString candidate = start;
    if (!isTaken(candidate))
        return candidate;
    clashed = true;
    const QString firstClash = candidate;
    QSet<QString> tried{candidate};
    while (isTaken(candidate)) {
        const bool shortName = candidate.size() < kShortNameLimit;
        // A long name without an underscore has nothing to drop, so it goes on to numbering.
        if (!shortName && !candidate.contains(u'_'))
            break;
        candidate = shortName ? AddUnderscore(candidate) : DropUnderscore(candidate);
        // A taken 39-character name grows to 40, drops the underscore again and is back at its
        // start; without this test the loop would not end.
        if (tried.contains(candidate))
            break;
        tried.insert(candidate);
    }
    if (!isTaken(candidate))
        return candidate;
    // The two steps go round in a circle: number the name of the first clash instead.
    for (qint64 n = 2;; ++n) {
        candidate = firstClash + QStringLiteral("_%1").arg(n);
        if (!isTaken(candidate))
            return candidate;
    }
}

} // namespace

// "A_B" becomes "A__B", and "AB" becomes "_AB".
QString AddUnderscore(const QString& name)
{
    const qsizetype p = name.indexOf(u'_');
    if (p < 0)
        return QStringLiteral("_") + name;
    return name.left(p + 1) + QStringLiteral("_") + name.mid(p + 1);
}

QString DropUnderscore(const QString& name)
{
    const qsizetype p = name.indexOf(u'_');
    if (p < 0)
        return name;
    return name.left(p) + name.mid(p + 1);
}

QStringList FindLegalnamesForParttypes(DxNameMap& map, const QStringList& illegalChars)
{
    QStringList report;
    // Grows with the loop, so the first of two clashing entries keeps the plain name: "A/B" gives
    // "A_B" with Flag 1, then "A*B" gives "A__B" with Flag 2.
    QSet<QString> taken;
    for (qint64 k = 0; k < map.Count(); ++k) {
        RenameRec& entry = map[k];
        bool replaced = false;
        bool clashed = false;
        const QString candidate = ResolveClash(ReplaceIllegal(entry.OldName, illegalChars, replaced), taken, clashed);
        if (replaced && entry.Flag < 1)
            entry.Flag = 1;
        if (clashed)
            entry.Flag = 2;
        entry.NewName = candidate;
        taken.insert(NameKeyNoCase(candidate));
        if (entry.Flag > 0)
            report << entry.LibName + u'\t' + entry.OldName + u'\t' + entry.NewName;
    }
    return report;
}

QString FindLegalNameSingle(DxNameMap& map, qint64 index, const QString& name, const QStringList& illegalChars)
{
    if (index < 0 || index >= map.Count())
        return QString();
    // Holds only names before `index`; a later entry with the same name goes unnoticed. Opening
    // this entry for writing below leaves the kept keys intact, as it lies outside their range.
    const QSet<QString>& taken = map.NewNameKeysBefore(index);
    RenameRec& entry = map[index];
    bool replaced = false;
    bool clashed = false;
    const QString candidate = ResolveClash(ReplaceIllegal(name, illegalChars, replaced), taken, clashed);
    if (replaced && entry.Flag < 1)
        entry.Flag = 1;
    if (clashed)
        entry.Flag = 2;
    entry.NewName = candidate;
    return candidate;
}

QString FindLegalnamesForGateSingle(DxMigrationState& state, const QString& name, qint64 index)
{
    return FindLegalNameSingle(state.GateMap, index, name, state.GateChars);
}

QString FindLegalnamesForDecals(DxMigrationState& state, const QString& name, qint64 index)
{
    return FindLegalNameSingle(state.DecalMap, index, name, state.DecalChars);
}

} // namespace korvane
