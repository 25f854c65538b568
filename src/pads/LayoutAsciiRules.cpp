#include "pads/LayoutAsciiRules.h"

namespace korvane {

namespace {

// The index of word 4 (the family) when word 3 is the units letter, else of word 3.
int FamilyIndex(const QStringList& words)
{
    const QString third = words.value(2);
    return (third == QLatin1String("I") || third == QLatin1String("M")) && words.size() > 3 ? 3 : 2;
}

} // namespace

int LinesPerPartLabel(const QString& header)
{
    const QString version = header.section(QStringLiteral("-V"), 1).section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    const int major = version.toInt(&ok);
    return ok && major < 6 ? 2 : 3;
}

int LinesPerItemLabel(const QString& header, const std::function<bool(int linesPerLabel)>& followedWell)
{
    const int own = LinesPerPartLabel(header);
    const int other = own == 3 ? 2 : 3;
    return !followedWell(own) && followedWell(other) ? other : own;
}

QString LayoutPartTypeFamily(const QStringList& words) { return words.value(FamilyIndex(words)); }

LayoutPartTypeCounts ReadLayoutPartTypeCounts(const QStringList& words)
{
    LayoutPartTypeCounts counts;
    const int at = FamilyIndex(words) + 1;
    bool gatesOk = false, signalOk = false, namesOk = false;
    counts.gates = words.value(at).toLongLong(&gatesOk);
    counts.signalPins = words.value(at + 1).toLongLong(&signalOk);
    counts.pinNames = words.value(at + 2).toLongLong(&namesOk);
    counts.countsRead = gatesOk && signalOk && namesOk && counts.gates >= 0 && counts.signalPins >= 0
                        && counts.pinNames >= 0;
    counts.ecoRegistered = words.value(at + 4) != QLatin1String("N");
    return counts;
}

} // namespace korvane
