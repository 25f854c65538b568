#include "pads/DesignPartsLayout.h"

#include "common/PadsLineWords.h"
#include "common/VariantTexts.h"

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
    const QStringList options = SecondField(line).split(u';');
    for (DesignPartRec& part : parts) {
        if (part.RefDes != refDes)
            continue;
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
        return;
    }
}

void CollectAssemblyRow(const QStringList& lines, qsizetype& pos, qsizetype last, const QString& revDelimiter,
                        QList<DesignPartRec>& parts)
{
    last = std::min(last, lines.size() - 1);
    while (pos <= last) {
        // The next PART block.
        while (!lines.at(pos).startsWith(QLatin1String("PART "))) {
            if (lines.at(pos) == kPcbDefault || pos >= last)
                return;
            ++pos;
        }
        const QString refDes = SecondField(lines.at(pos));
        for (; pos <= last && lines.at(pos) != QLatin1String("}"); ++pos) {
            if (lines.at(pos) == kPcbDefault)
                return;
            if (lines.at(pos).startsWith(QLatin1String("ASSEMBLY_OPTIONS")))
                ParseAssemblyOptionsLine(refDes, lines.at(pos), revDelimiter, parts);
        }
    }
}

QList<DesignPartRec> ReadPartsFrAscii(const QStringList& lines, const QString& revDelimiter)
{
    QList<DesignPartRec> parts;
    const qsizetype last = lines.size() - 1;
    qsizetype pos = 1;
    while (pos <= last && !lines.at(pos).startsWith(QLatin1String("*PARTTYPE*")))
        ++pos;
    if (pos > last)
        return parts;
    bool attrSection = false;
    DesignPartRec rec;
    while (FindNextPartLine(lines, pos, last, attrSection, rec)) {
        parts.append(rec);
        rec = DesignPartRec();
        ++pos;
    }
    if (attrSection && pos + 1 < last) {
        qsizetype from = pos + 1;
        CollectAssemblyRow(lines, from, last, revDelimiter, parts);
    }
    return parts;
}

} // namespace korvane
