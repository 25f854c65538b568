/*
 * Converts between the numbers written in a PADS Layout ASCII file and positions in the design's
 * units, and settles how lines are read where their form depends on the version or on an optional
 * word. LayoutUnits::Read fixes two factors, database units per file number and per design unit,
 * which Position and FileWords apply in opposite directions. A file factor of 0 means no
 * conversion; a default-made object has it too, so its design factor of 0 is never a divisor. The
 * part-type functions both find their words through FamilyIndex, so family and counts shift
 * together.
 */
#include "pads/LayoutAsciiRules.h"

#include <cmath>
#include <optional>

namespace korvane {

namespace {

// Database units ("BASIC") of one mil, millimetre and inch: PADS keeps every length as a whole
// number of them.
double DatabaseUnitsPer(LayoutDesignUnits units)
{
    switch (units) {
    case LayoutDesignUnits::Metric:
        return 1500000;
    case LayoutDesignUnits::Inches:
        return 38100000;
    case LayoutDesignUnits::Mils:
        break;
    }
    return 38100;
}

std::optional<LayoutDesignUnits> UnitsOfWord(const QString& word)
{
    if (word.compare(QLatin1String("MILS"), Qt::CaseInsensitive) == 0)
        return LayoutDesignUnits::Mils;
    if (word.compare(QLatin1String("METRIC"), Qt::CaseInsensitive) == 0)
        return LayoutDesignUnits::Metric;
    if (word.compare(QLatin1String("INCHES"), Qt::CaseInsensitive) == 0)
        return LayoutDesignUnits::Inches;
    return std::nullopt;
}

// The index of word 4 (the family) when word 3 is the units letter, else of word 3.
int FamilyIndex(const QStringList& words)
{
    // With only three words, an "I" or "M" in third place is taken as the family itself, since no
    // word follows it.
    const QString third = words.value(2);
    return (third == QLatin1String("I") || third == QLatin1String("M")) && words.size() > 3 ? 3 : 2;
}

} // namespace

int LinesPerPartLabel(const QString& header)
{
    // "!PADS-POWERPCB-V9.0-MILS!" gives "9.0-MILS!" and then "9". A version without a point keeps
    // the text after it, fails toInt and so counts as three lines.
    const QString version = header.section(QStringLiteral("-V"), 1).section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    const int major = version.toInt(&ok);
    return ok && major < 6 ? 2 : 3;
}

int LinesPerItemLabel(const QString& header, const std::function<bool(int linesPerLabel)>& followedWell)
{
    const int own = LinesPerPartLabel(header);
    const int other = own == 3 ? 2 : 3;
    // When both forms fit, or neither does, the version's own form stands.
    return !followedWell(own) && followedWell(other) ? other : own;
}

LayoutUnits LayoutUnits::Read(const QString& header, const QString& unitsWord)
{
    // "PADS-POWERPCB-V10.0-BASIC-250L" between the first two "!": the units are one of its words.
    std::optional<LayoutDesignUnits> written;
    bool basic = false;
    for (const QString& word : header.section(QLatin1Char('!'), 1, 1).split(QLatin1Char('-'))) {
        if (word.compare(QLatin1String("BASIC"), Qt::CaseInsensitive) == 0)
            basic = true;
        else if (!written)
            written = UnitsOfWord(word);
    }
    LayoutUnits units;
    if (unitsWord == QLatin1String("0"))
        units.m_design = LayoutDesignUnits::Mils;
    else if (unitsWord == QLatin1String("1"))
        units.m_design = LayoutDesignUnits::Metric;
    else if (unitsWord == QLatin1String("2"))
        units.m_design = LayoutDesignUnits::Inches;
    else if (written && !basic)
        units.m_design = *written;
    units.m_perDesignUnit = DatabaseUnitsPer(units.m_design);
    // The factor stays 0 when file and design units agree. A METRIC file with units word "0" gets
    // 1500000 here against 38100 per mil, so 2.54 in the file becomes 100 mils.
    if (basic)
        units.m_filePerNumber = 1;
    else if (written && *written != units.m_design)
        units.m_filePerNumber = DatabaseUnitsPer(*written);
    return units;
}

double LayoutUnits::ToDesign(double fileNumber) const
{
    // Database units are whole numbers: a position of a database-units file divides exactly.
    return m_filePerNumber == 0 ? fileNumber : fileNumber * m_filePerNumber / m_perDesignUnit;
}

QString LayoutUnits::FileNumber(double designNumber) const
{
    double number = designNumber;
    // Rounding removes the floating-point remainder of ToDesign's division, as database units must
    // be written whole.
    if (m_filePerNumber == 1)
        number = std::round(designNumber * m_perDesignUnit);
    else if (m_filePerNumber != 0)
        number = designNumber * m_perDesignUnit / m_filePerNumber;
    // Never "-0".
    return QString::number(number + 0.0, 'g', 15);
}

LayoutPosition LayoutUnits::Position(const QString& xWord, const QString& yWord) const
{
    return LayoutPosition(ToDesign(xWord.toDouble()), ToDesign(yWord.toDouble()));
}

QString LayoutUnits::FileWords(const LayoutPosition& position) const
{
    return FileNumber(position.X()) + QLatin1Char(' ') + FileNumber(position.Y());
}

QString LayoutPartTypeFamily(const QStringList& words) { return words.value(FamilyIndex(words)); }

LayoutPartTypeCounts ReadLayoutPartTypeCounts(const QStringList& words)
{
    LayoutPartTypeCounts counts;
    // In "name decals I TTL 4 0 2 0 Y" the family is at index 3, so the counts start at 4 and the
    // ECO word is at 8.
    const int at = FamilyIndex(words) + 1;
    bool gatesOk = false, signalOk = false, namesOk = false;
    counts.gates = words.value(at).toLongLong(&gatesOk);
    counts.signalPins = words.value(at + 1).toLongLong(&signalOk);
    counts.pinNames = words.value(at + 2).toLongLong(&namesOk);
    // A missing word fails its conversion, so a short header leaves countsRead false.
    counts.countsRead = gatesOk && signalOk && namesOk && counts.gates >= 0 && counts.signalPins >= 0
                        && counts.pinNames >= 0;
    counts.ecoRegistered = words.value(at + 4) != QLatin1String("N");
    return counts;
}

} // namespace korvane
