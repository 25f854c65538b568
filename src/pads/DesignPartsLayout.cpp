#include "pads/DesignPartsLayout.h"

#include "common/PadsLineWords.h"
#include "common/VariantTexts.h"
#include "pads/LayoutDesignScan.h"

#include <QHash>

#include <algorithm>

namespace korvane {

namespace {

const QLatin1String kPcbDefault("PCB DEFAULT");

// The text between the line's first blank and the next one (or the end of the line).
QString SecondField(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return QString();
    const qsizetype next = line.indexOf(u' ', blank + 1);
    return next < 0 ? line.mid(blank + 1) : line.mid(blank + 1, next - blank - 1);
}

// An attribute's value: the text after the line's first blank to the end of the line, as PADS
// Layout writes every attribute value (an option name may hold blanks: "V 1__A,I"). Blanks at the
// end are no part of it: an option ends with its state letter or its substitute part type.
QString AttributeValue(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return QString();
    qsizetype end = line.size();
    while (end > blank + 1 && line.at(end - 1).isSpace())
        --end;
    return line.mid(blank + 1, end - blank - 1);
}

// The assembly options of one "ASSEMBLY_OPTIONS" line into the part.
void SetAssemblyOptions(DesignPartRec& part, const QString& line, const QString& revDelimiter)
{
    const QStringList options = AttributeValue(line).split(u';');
    part.Variants = QList<PartVariantEntry>(options.size());
    part.VariantCount = options.size();
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QStringList fields = options.at(i).split(u',');
        if (fields.size() < 2)
            return; // the entries after it stay empty
        PartVariantEntry& entry = part.Variants[i];
        VariantRec label;
        ParseAssyOptionLabel(fields.at(0), label, revDelimiter);
        entry.VariantName = label.Name;
        entry.VariantRev = label.Rev;
        const QString& state = fields.at(1);
        if (state == QLatin1String("I")) {
            entry.Installed = true;
        } else if (state == QLatin1String("S")) {
            entry.Installed = true;
            entry.HasSubstitute = true;
            entry.Substitute = fields.value(2);
        }
    }
}

} // namespace

qsizetype SplitToWordsCount(const QString& text, QStringList& words)
{
    words = SplitToWords(text);
    return words.size();
}

void ReadPartLine(const QString& line, DesignPartRec& rec, bool& found)
{
    found = false;
    QStringList words;
    if (SplitToWordsCount(line, words) != 12)
        return;
    bool ok = false;
    const int alternate = words.at(7).toInt(&ok, 10);
    if (!ok)
        return;
    rec.RefDes = words.at(0);
    rec.Parttype = words.at(1);
    rec.SourceKind = 1;
    rec.Layer = words.at(6) == QLatin1String("N") ? 1 : 2;
    rec.AltDecalIndex = alternate;
    found = true;
}

bool FindNextPartLine(const QStringList& lines, qsizetype& pos, qsizetype last, bool& attrSection,
                      DesignPartRec& rec)
{
    for (; pos <= last && pos < lines.size(); ++pos) {
        const QString& line = lines.at(pos);
        if (line.startsWith(u'*') || line.size() <= 10)
            continue;
        if (line.startsWith(QLatin1String("ATTRIBUTE VALUES"))) {
            attrSection = true;
            return false;
        }
        bool found = false;
        ReadPartLine(line, rec, found);
        if (found)
            return true;
    }
    return false;
}

void ParseAssemblyOptionsLine(const QString& refDes, const QString& line, const QString& revDelimiter,
                              QList<DesignPartRec>& parts)
{
    for (DesignPartRec& part : parts) {
        if (part.RefDes == refDes) {
            SetAssemblyOptions(part, line, revDelimiter);
            return;
        }
    }
}

void CollectAssemblyRow(const QStringList& lines, qsizetype& pos, qsizetype last, const QString& revDelimiter,
                        QList<DesignPartRec>& parts)
{
    // The first part of each designator, found once for every block.
    QHash<QString, qsizetype> firstOf;
    firstOf.reserve(parts.size());
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        firstOf.insert(parts.at(i).RefDes, i);
    last = std::min(last, lines.size() - 1);
    while (pos <= last) {
        // The next PART block.
        while (!lines.at(pos).startsWith(QLatin1String("PART "))) {
            if (lines.at(pos) == kPcbDefault || pos >= last)
                return;
            ++pos;
        }
        const auto part = firstOf.constFind(SecondField(lines.at(pos)));
        for (; pos <= last && lines.at(pos) != QLatin1String("}"); ++pos) {
            if (lines.at(pos) == kPcbDefault)
                return;
            if (part != firstOf.constEnd() && lines.at(pos).startsWith(QLatin1String("ASSEMBLY_OPTIONS")))
                SetAssemblyOptions(parts[*part], lines.at(pos), revDelimiter);
        }
    }
}

namespace {

// The parts of a scanned export with the assembly options of their PART blocks up to the board's
// own block.
QList<DesignPartRec> PartsOfScan(const QStringList& lines, const LayoutDesignScan& scan, const QString& revDelimiter)
{
    QList<DesignPartRec> parts;
    // An export without the part-type heading holds no parts.
    if (scan.partTypesHeader < 0)
        return parts;
    parts.reserve(scan.parts.size());
    for (const LayoutScanPart& scanned : scan.parts) {
        DesignPartRec rec;
        bool found = false;
        ReadPartLine(lines.at(scanned.line), rec, found);
        if (found)
            parts.append(std::move(rec));
    }
    // The first part of each designator, found once for every block.
    QHash<QString, qsizetype> firstOf;
    firstOf.reserve(parts.size());
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        firstOf.insert(parts.at(i).RefDes, i);
    for (const LayoutScanBlock& block : scan.blocks) {
        if (block.owner == LayoutAttrOwner::PcbDefault)
            break;
        if (block.owner != LayoutAttrOwner::Part)
            continue;
        const auto part = firstOf.constFind(block.name);
        if (part == firstOf.constEnd())
            continue;
        for (const qsizetype line : block.lines)
            if (lines.at(line).startsWith(QLatin1String("ASSEMBLY_OPTIONS")))
                SetAssemblyOptions(parts[*part], lines.at(line), revDelimiter);
    }
    return parts;
}

} // namespace

QList<DesignPartRec> ReadPartsFrAsciiExport(const QStringList& lines, const QString& revDelimiter,
                                            std::optional<DesignExportFault>& fault)
{
    fault.reset();
    const LayoutDesignScan scan = ScanLayoutDesign(lines);
    if (scan.fault) {
        fault = DesignExportFault{scan.fault->line, scan.fault->description};
        return {};
    }
    // A board of footprints alone holds no parts; part lines without a part-type section are a
    // damaged export.
    if (scan.partTypesHeader < 0 && !scan.parts.isEmpty()) {
        fault = DesignExportFault{scan.parts.first().line, kExportWithoutPartTypes};
        return {};
    }
    return PartsOfScan(lines, scan, revDelimiter);
}

} // namespace korvane
