#include "pads/LayoutDesignScan.h"

#include "common/PadsDecalLineCursor.h"
#include "common/PadsLineWords.h"
#include "common/PadsPcbDecalText.h"
#include "pads/DesignExportChecks.h"
#include "pads/LayoutAsciiRules.h"

#include <algorithm>

namespace korvane {

namespace {

bool IsEmpty(const QString& line) { return line.trimmed().isEmpty(); }

// What a board file's first line says the file is: the words after its "!PADS-...!" mark ("DESIGN
// DATABASE ASCII FILE 1.0" for a design, "NETLIST FILE FROM PADS LOGIC V9.5" for the netlist PADS
// Logic writes for PADS Layout); empty when there are none or the line has no such mark.
QString LayoutFileKindText(const QString& firstLine)
{
    if (!firstLine.startsWith(QLatin1String("!PADS-")))
        return QString();
    const qsizetype close = firstLine.indexOf(u'!', 1);
    return close < 0 ? QString() : firstLine.mid(close + 1).trimmed();
}

// A first line that names its file something other than a design; one that names nothing is a
// design's, as other programs write them.
bool NamesOtherThanDesign(const QString& firstLine)
{
    const QString kind = LayoutFileKindText(firstLine);
    return !kind.isEmpty() && !kind.startsWith(QLatin1String("DESIGN DATABASE"), Qt::CaseInsensitive);
}

class Scanner {
public:
    // The walk ends at the file's "*END*" line: what follows it is no content.
    explicit Scanner(const QStringList& lines) : m_lines(lines), m_n(PadsContentEnd(lines)) {}

    LayoutDesignScan Run(LayoutScanEnd end)
    {
        m_scan.units = LayoutUnits::Read(m_lines.value(0), UnitsWord());
        // PADS opens designs only: a netlist written for it is imported into a board, never read as
        // one (its part lines, a designator and "PARTTYPE@DECAL", would be passed over as no parts).
        if (const QString refusal = LayoutFirstLineRefusal(m_lines.value(0)); !refusal.isEmpty()) {
            m_scan.fault = LayoutScanFault{0, refusal};
            return std::move(m_scan);
        }
        if (end == LayoutScanEnd::Required) {
            if (const qsizetype cut = PadsCutOffLine(m_lines); cut >= 0) {
                m_scan.fault = LayoutScanFault{cut, CutOffExportText(), true};
                return std::move(m_scan);
            }
        }
        m_scan.decalsHeader = SectionStart(QStringLiteral("*PARTDECAL*"));
        m_scan.partTypesHeader = SectionStart(QStringLiteral("*PARTTYPE*"));
        m_scan.partsHeader = SectionStart(QStringLiteral("*PART*"));
        Decals();
        if (m_scan.fault)
            return std::move(m_scan);
        m_scan.partTypes = PartTypeEntries(m_scan.partTypesHeader);
        Parts();
        // Later boards write several "*MISC*" sections (layer data, rules, then the attributes,
        // the part values in the last): every one is read.
        for (qsizetype misc = SectionStart(QStringLiteral("*MISC*")); misc >= 0 && !m_scan.fault;
             misc = NextSection(misc, QStringLiteral("*MISC*")))
            Misc(misc);
        return std::move(m_scan);
    }

private:
    void Fail(qsizetype line, const QString& description)
    {
        if (!m_scan.fault)
            m_scan.fault = LayoutScanFault{line, description};
    }

    const QString& Trimmed(qsizetype i)
    {
        m_trimmed = m_lines.at(i).trimmed();
        return m_trimmed;
    }

    qsizetype NextSection(qsizetype after, const QString& name) const
    {
        for (qsizetype i = after + 1; i < m_n; ++i)
            if (IsLayoutSectionHeader(m_lines.at(i)) && LayoutSectionName(m_lines.at(i)) == name)
                return i;
        return -1;
    }

    // The first header of that name after the file's first line; -1 when there is none.
    qsizetype SectionStart(const QString& name) const { return NextSection(0, name); }

    qsizetype SectionEnd(qsizetype start) const
    {
        for (qsizetype i = start + 1; i < m_n; ++i)
            if (IsLayoutSectionHeader(m_lines.at(i)))
                return i;
        return m_n;
    }

    // The word after "UNITS" in the "*PCB*" section ("UNITS        1     2=Inches 1=Metric 0=Mils");
    // "" when there is none.
    QString UnitsWord() const
    {
        const qsizetype pcb = SectionStart(QStringLiteral("*PCB*"));
        if (pcb < 0)
            return QString();
        const qsizetype end = SectionEnd(pcb);
        for (qsizetype i = pcb + 1; i < end; ++i) {
            const QStringList w = SplitToWords(m_lines.at(i));
            if (w.value(0) == QLatin1String("UNITS"))
                return w.value(1);
        }
        return QString();
    }

    // The part-type entries, each from its header line as far as its counts take it (the remark
    // lines before them passed over): one program writes no empty line between two entries.
    QList<LayoutScanEntry> PartTypeEntries(qsizetype start) const
    {
        QList<LayoutScanEntry> entries;
        if (start < 0)
            return entries;
        const qsizetype end = SectionEnd(start);
        qsizetype i = start + 1;
        while (i < end) {
            if (IsEmpty(m_lines.at(i)) || m_lines.at(i).startsWith(u'*')) {
                ++i;
                continue;
            }
            const qsizetype last = LayoutPartTypeEntryLast(m_lines, i, end);
            entries.append({i, last, SplitToWords(m_lines.at(i))});
            i = last + 1;
        }
        return entries;
    }

    // The decal entries, each counted from its header line.
    void Decals()
    {
        const qsizetype start = m_scan.decalsHeader;
        if (start < 0)
            return;
        const qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end;) {
            if (IsEmpty(m_lines.at(i)) || m_lines.at(i).startsWith(u'*')) {
                ++i;
                continue;
            }
            LayoutDecalCount decal;
            if (const auto fault = CountLayoutDecal(m_lines, i, end, m_lines.at(0), decal))
                return Fail(fault->line, fault->description);
            m_scan.decals.append({i, decal.end - 1, SplitToWords(m_lines.at(i))});
            i = decal.end;
        }
    }

    // A part line has exactly 12 words; its label lines follow it. A label count no number, or
    // more than the lines left can hold, is refused before the part is taken; labels that run
    // past the part section are refused with the part taken.
    void Parts()
    {
        const qsizetype start = m_scan.partsHeader;
        if (start < 0)
            return;
        const qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end; ++i) {
            const QStringList w = SplitToWords(m_lines.at(i));
            if (w.size() != 12 || m_lines.at(i).startsWith(u'*'))
                continue;
            bool ok = false;
            const qsizetype labels = w.at(11).toInt(&ok, 10);
            if (!ok || labels < 0)
                return Fail(i, QStringLiteral("The label count is not a number"));
            // Each label takes two lines at least.
            const QString past = QStringLiteral("The part's labels run past its section");
            if (labels > (m_n - 1 - i) / 2)
                return Fail(i, past);
            LayoutScanPart part;
            part.line = i;
            part.words = w;
            part.position = m_scan.units.Position(w.at(2), w.at(3));
            part.labels = labels;
            part.labelLines = LayoutPartLabelLines(m_lines, i, labels, end);
            m_scan.parts.append(part);
            if (i + part.labelLines >= end)
                return Fail(i, past);
            i += part.labelLines;
        }
    }

    bool OpensAt(qsizetype at, qsizetype end) { return at < end && Trimmed(at) == QLatin1String("{"); }
    bool ClosesAt(qsizetype at) { return Trimmed(at) == QLatin1String("}"); }

    void Misc(qsizetype misc)
    {
        const qsizetype end = SectionEnd(misc);
        for (qsizetype i = misc + 1; i < end && !m_scan.fault; ++i) {
            const QString line = m_lines.at(i).trimmed();
            if (line == QLatin1String("ATTRIBUTES DICTIONARY"))
                i = Dictionary(i, end);
            else if (line == QLatin1String("ATTRIBUTE VALUES"))
                i = Values(i, end);
        }
    }

    // The entries of the dictionary, each "ATTRIBUTE <name>" and its block, nested blocks (a list
    // type's values) taken whole with their braces balanced.
    qsizetype Dictionary(qsizetype at, qsizetype end)
    {
        if (!OpensAt(at + 1, end)) {
            Fail(at + 1, QStringLiteral("\"{\" expected"));
            return end;
        }
        m_scan.dictLine = at;
        qsizetype j = at + 2;
        for (; j < end && !ClosesAt(j); ++j) {
            const QString entry = m_lines.at(j).trimmed();
            if (entry.isEmpty())
                continue;
            if (!IsLayoutDictEntryHeader(entry) || !OpensAt(j + 1, end)) {
                Fail(j, QStringLiteral("Attribute dictionary entry expected"));
                return end;
            }
            const qsizetype close = LayoutDictEntryClose(m_lines, j, end);
            if (close < 0) {
                Fail(j, QStringLiteral("The attribute dictionary entry is not closed"));
                return end;
            }
            m_scan.dictNames << LayoutDictEntryName(entry);
            j = close;
        }
        if (j >= end) {
            Fail(at, QStringLiteral("The attribute dictionary is not closed"));
            return end;
        }
        m_scan.dictClose = j;
        return j;
    }

    qsizetype Values(qsizetype at, qsizetype end)
    {
        if (!OpensAt(at + 1, end)) {
            Fail(at + 1, QStringLiteral("\"{\" expected"));
            return end;
        }
        m_scan.valuesLine = at;
        qsizetype j = at + 2;
        for (; j < end && !ClosesAt(j); ++j) {
            if (IsEmpty(m_lines.at(j)))
                continue;
            LayoutScanBlock block;
            block.header = j;
            const QString header = m_lines.at(j).trimmed();
            if (header == QLatin1String("PCB DEFAULT"))
                block.owner = LayoutAttrOwner::PcbDefault;
            else if (header.startsWith(QLatin1String("PART ")))
                block.owner = LayoutAttrOwner::Part;
            else if (header.startsWith(QLatin1String("DECAL ")))
                block.owner = LayoutAttrOwner::Decal;
            else if (header.startsWith(QLatin1String("PARTTYPE ")))
                block.owner = LayoutAttrOwner::PartType;
            if (block.owner != LayoutAttrOwner::PcbDefault)
                block.name = header.section(u' ', 1).trimmed();
            if (!OpensAt(j + 1, end)) {
                Fail(j + 1, QStringLiteral("\"{\" expected"));
                return end;
            }
            // A "{" among the lines is the next block's: this one was never closed.
            for (j += 2; j < end && !ClosesAt(j) && Trimmed(j) != QLatin1String("{"); ++j)
                block.lines.append(j);
            if (j >= end || !ClosesAt(j)) {
                Fail(block.header, QStringLiteral("The attribute block is not closed"));
                return end;
            }
            block.close = j;
            m_scan.blocks.append(std::move(block));
        }
        if (j >= end) {
            Fail(at, QStringLiteral("The attribute values are not closed"));
            return end;
        }
        m_scan.valuesClose = j;
        return j;
    }

    const QStringList& m_lines;
    const qsizetype m_n;
    QString m_trimmed;
    LayoutDesignScan m_scan;
};

} // namespace

namespace {

const QString kDecalCountsRunPast = QStringLiteral("The decal's counts run past its section");
const QString kStackRunsPast = QStringLiteral("The layer count of the pad stack does not fit the decal");

// The board's decals are walked with the cursor of the library's decal grammars
// (common/PadsDecalLineCursor.h): one way to find where a count runs out, whichever form the header
// has. The board's own form passes over lines of blanks as well as empty ones, as every other walk
// of the board does.
using BoardDecalCursor = DecalLineCursor<PcbDecalTextFault>;

// "T<x>" of a terminal line "T<x> <y> <name x> <name y> <pin>".
bool IsDecalTerminalWord(const QString& word)
{
    bool ok = false;
    return word.startsWith(u'T') && (word.mid(1).toDouble(&ok), ok);
}

// The board's own form: pieces, free texts, labels, terminals, pad stacks.
void CountBoardDecal(const BoardDecalCursor& cursor, qsizetype header, const QString& fileHeader,
                     LayoutDecalCount& decal)
{
    const QStringList& lines = cursor.Lines();
    const QStringList words = SplitToWords(lines.at(header));
    const qint64 pieces = BoardDecalCursor::CountOf(words, 5, header);
    const qint64 terminals = BoardDecalCursor::CountOf(words, 6, header);
    const qint64 stacks = BoardDecalCursor::CountOf(words, 7, header);
    const qint64 texts = BoardDecalCursor::CountOf(words, 8, header);
    const qint64 labels = BoardDecalCursor::CountOf(words, 9, header);
    qsizetype pos = header + 1;
    // Every item takes a line at least: a count beyond the lines left is refused before it is walked.
    const qint64 left = cursor.End() - pos;
    if (pieces > left || texts > left || labels > left || terminals > left || stacks > left
        || pieces + texts + labels + terminals + stacks > left)
        BoardDecalCursor::CutOff(header);
    for (qint64 k = 0; k < pieces; ++k)
        cursor.TakeBlock(pos, header, 2);
    // The terminals follow the free texts and labels, else the pad stacks, else the decal ends.
    const auto followedWell = [&](int perLabel) {
        qsizetype at = pos;
        for (qint64 k = 0; k < (texts + labels) * perLabel; ++k, ++at)
            if ((at = cursor.NextLine(at)) >= cursor.End())
                return false;
        at = cursor.NextLine(at);
        if (at >= cursor.End())
            return terminals == 0 && stacks == 0;
        const QString first = SplitToWords(lines.at(at)).value(0);
        if (terminals > 0)
            return IsDecalTerminalWord(first);
        return stacks == 0 || first == QLatin1String("PAD");
    };
    const int perLabel = texts + labels > 0 ? LinesPerItemLabel(fileHeader, followedWell) : 0;
    QList<qsizetype> labelLines;
    cursor.TakeMany(pos, header, (texts + labels) * perLabel, labelLines);
    cursor.TakeMany(pos, header, terminals, decal.terminals);
    for (qint64 k = 0; k < stacks; ++k)
        decal.stacks << cursor.TakeBlock(pos, header, 3).headIndex;
    decal.end = pos;
}

} // namespace

std::optional<LayoutScanFault> CountLayoutDecal(const QStringList& lines, qsizetype header, qsizetype end,
                                                const QString& fileHeader, LayoutDecalCount& decal)
{
    decal = LayoutDecalCount{};
    end = std::min(end, lines.size());
    const qsizetype words = SplitToWords(lines.at(header)).size();
    try {
        if (words < 9)
            return LayoutScanFault{header, QStringLiteral("A decal header line expected")};
        if (words == 9) {
            CountBoardDecal(BoardDecalCursor(lines, end, DecalPassedLines::Blank), header, fileHeader, decal);
            return std::nullopt;
        }
        PcbDecalTextReader reader(lines, end);
        qsizetype pos = header;
        const PcbDecalText text = reader.Read(pos);
        decal.end = text.endIndex;
        decal.terminals = text.terminalIndexes;
        for (const PcbDecalBlockText& stack : text.stacks)
            decal.stacks << stack.headIndex;
    } catch (const PcbDecalTextFault& fault) {
        if (fault.kind == PcbDecalTextFault::BadCount)
            return LayoutScanFault{fault.lineIndex, QStringLiteral("The count is not a number")};
        const bool stack = lines.value(fault.lineIndex).startsWith(QLatin1String("PAD "));
        return LayoutScanFault{fault.lineIndex, stack ? kStackRunsPast : kDecalCountsRunPast};
    }
    return std::nullopt;
}

qint64 LayoutPartLabelLines(const QStringList& lines, qsizetype part, qint64 labels, qsizetype end)
{
    if (labels <= 0)
        return 0;
    end = std::min(end, lines.size());
    // The next part line, an empty line or the section's end follows the labels, none of whose
    // lines is empty.
    const auto followedWell = [&](int perLabel) {
        const qint64 after = part + 1 + labels * perLabel;
        if (after > end)
            return false;
        for (qint64 i = part + 1; i < after; ++i)
            if (lines.at(i).trimmed().isEmpty())
                return false;
        if (after == end)
            return true;
        const QString& line = lines.at(after);
        return line.trimmed().isEmpty() || (!line.startsWith(u'*') && SplitToWords(line).size() == 12);
    };
    return labels * LinesPerItemLabel(lines.value(0), followedWell);
}

qsizetype LayoutPartTypeEntryLast(const QStringList& lines, qsizetype header, qsizetype end)
{
    end = std::min(end, lines.size());
    const auto inEntry = [&](qsizetype i) {
        return i < end && !lines.at(i).trimmed().isEmpty() && !lines.at(i).startsWith(u'*');
    };
    qsizetype last = header;
    // `count` words on the lines from last + 1 on, several to a line; false when the entry ends first.
    const auto takeWords = [&](qint64 count) {
        for (qint64 taken = 0; taken < count; ++last) {
            if (!inEntry(last + 1))
                return false;
            taken += SplitToWords(lines.at(last + 1)).size();
        }
        return true;
    };
    const auto walkCounts = [&](const LayoutPartTypeCounts& counts) {
        for (qint64 g = 0; g < counts.gates && inEntry(last + 1); ++g) {
            const QStringList gate = SplitToWords(lines.at(last + 1));
            bool ok = false;
            const qint64 pins = gate.value(2).toLongLong(&ok);
            if ((gate.value(0) != QLatin1String("G") && gate.value(0) != QLatin1String("S")) || !ok || pins < 0)
                return;
            ++last;
            if (!takeWords(pins))
                return;
        }
        for (qint64 s = 0; s < counts.signalPins && inEntry(last + 1); ++s)
            ++last;
        takeWords(counts.pinNames);
    };
    if (const LayoutPartTypeCounts counts = ReadLayoutPartTypeCounts(SplitToWords(lines.at(header))); counts.countsRead)
        walkCounts(counts);
    // The next entry begins with a header: lines that do not read as one still belong to this entry.
    while (inEntry(last + 1) && !IsLayoutPartTypeHeader(lines.at(last + 1)))
        ++last;
    return last;
}

bool IsLayoutPartTypeHeader(const QString& line)
{
    const QStringList words = SplitToWords(line);
    return words.size() >= 7 && ReadLayoutPartTypeCounts(words).countsRead;
}

bool IsLayoutDictEntryHeader(const QString& line)
{
    return SplitToWords(line).value(0) == QLatin1String("ATTRIBUTE");
}

QString LayoutDictEntryName(const QString& header) { return header.trimmed().mid(10).trimmed().remove(u'"'); }

qsizetype LayoutDictEntryClose(const QStringList& lines, qsizetype head, qsizetype end)
{
    end = std::min(end, lines.size());
    qsizetype depth = 0;
    for (qsizetype k = head + 1; k < end; ++k) {
        const QString& line = lines.at(k);
        if (IsLayoutSectionHeader(line))
            return -1;
        const QString text = line.trimmed();
        if (text == QLatin1String("{")) {
            ++depth;
        } else if (text == QLatin1String("}")) {
            if (--depth == 0)
                return k;
        } else if (depth == 0) {
            return -1; // the entry's "{" is not on the line after its header
        } else if (IsLayoutDictEntryHeader(text) && k + 1 < end && lines.at(k + 1).trimmed() == QLatin1String("{")) {
            return -1; // the next entry begins inside this one
        }
    }
    return -1;
}

bool IsLayoutSectionHeader(const QString& line)
{
    return line.startsWith(u'*') && !line.startsWith(QLatin1String("*REMARK*"));
}

QString LayoutSectionName(const QString& line)
{
    const qsizetype close = line.indexOf(u'*', 1);
    return close < 0 ? line : line.left(close + 1);
}

LayoutDesignScan ScanLayoutDesign(const QStringList& lines, LayoutScanEnd end)
{
    return Scanner(lines).Run(end);
}

QString LayoutFirstLineRefusal(const QString& firstLine)
{
    if (!NamesOtherThanDesign(firstLine))
        return QString();
    return QStringLiteral("Not a PADS Layout design: the file is a \"%1\"").arg(LayoutFileKindText(firstLine));
}

} // namespace korvane
