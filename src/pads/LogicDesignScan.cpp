#include "pads/LogicDesignScan.h"

#include "common/PadsCaeDecalText.h"
#include "common/PadsLineWords.h"
#include "pads/DesignExportChecks.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The sections whose entries the scan takes.
enum class Section { None, Fields, CaeDecals, PartTypes, Parts };

// A count of lines or entries: a whole decimal number, not negative.
bool ReadCount(const QString& word, qsizetype& value)
{
    bool ok = false;
    const int read = word.toInt(&ok, 10);
    value = read;
    return ok && read >= 0;
}

bool ReadCount(const QString& word, int& value)
{
    qsizetype read = 0;
    const bool ok = ReadCount(word, read);
    value = int(read);
    return ok;
}

// The most pins a gate may count: a component is placed with a pin line for each, so a count
// from a damaged file must not make millions of them. The largest packages have a few thousand.
constexpr int kMaxGatePins = 100000;

bool ReadGatePins(const QString& word, int& value) { return ReadCount(word, value) && value <= kMaxGatePins; }

// A coordinate with "." or "," as its decimal mark, whatever the locale; "nan" and "inf" are no
// coordinates.
bool ReadCoordinate(const QString& word, double& value)
{
    bool ok = false;
    value = QString(word).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(value);
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

class Scanner {
public:
    // The walk ends at the file's "*END*" line: what follows it is no content.
    explicit Scanner(const QStringList& lines) : m_lines(lines), m_n(PadsContentEnd(lines)) {}

    LogicDesignScan Run()
    {
        if (const qsizetype cut = PadsCutOffLine(m_lines); cut >= 0) {
            Fail(LogicScanFaultKind::CutOff, cut, CutOffExportText());
            return std::move(m_scan);
        }
        Section section = Section::None;
        qsizetype i = 0;
        while (i < m_n && !m_scan.fault) {
            const QString& line = m_lines.at(i);
            const bool sheet = line.startsWith(QLatin1String("*SHT* "));
            if (sheet || IsLogicSectionHeader(line)) {
                // Whatever header follows a section closes it.
                if (section == Section::Parts)
                    m_scan.partSections.last().end = i;
                if (section == Section::PartTypes)
                    m_scan.partTypeSections.last().end = i;
                if (section == Section::CaeDecals)
                    m_scan.caeDecalSections.last().end = i;
                section = sheet ? Sheet(i) : Open(i);
                ++i;
                continue;
            }
            qsizetype next = i + 1;
            if (!IsBlank(line)) {
                switch (section) {
                case Section::None:
                    break;
                case Section::Fields:
                    if (line.startsWith(u'"'))
                        m_scan.fieldLines.append(i);
                    break;
                case Section::PartTypes:
                    next = PartType(i);
                    break;
                case Section::CaeDecals:
                    next = CaeDecal(i);
                    break;
                case Section::Parts:
                    next = PartItem(i);
                    break;
                }
            }
            i = next;
        }
        return std::move(m_scan);
    }

private:
    // Records the fault; the walk stops at it. Answers the line count, past every line.
    qsizetype Fail(LogicScanFaultKind kind, qsizetype line, const QString& description,
                   const QString& partType = QString())
    {
        m_scan.fault = LogicScanFault{kind, line, description, partType};
        return m_n;
    }

    Section Open(qsizetype header)
    {
        const QString& line = m_lines.at(header);
        if (line.startsWith(QLatin1String("*FIELDS*"))) {
            m_scan.fieldsHeader = header;
            return Section::Fields;
        }
        // Each section runs to the end of the file until a header closes it, and lists the
        // entries of the sheet read last.
        const int sheet = int(m_scan.sheets.size()) - 1;
        if (line.startsWith(QLatin1String("*CAEDECAL*"))) {
            m_scan.caeDecalSections.append({header, m_n, sheet});
            return Section::CaeDecals;
        }
        if (line.startsWith(QLatin1String("*PARTT"))) {
            m_scan.partTypeSections.append({header, m_n, sheet});
            return Section::PartTypes;
        }
        if (line.startsWith(QLatin1String("*PART*"))) {
            m_scan.partSections.append({header, m_n, sheet});
            return Section::Parts;
        }
        return Section::None;
    }

    // A sheet header names the sheet and ends the section before it; the lines up to the next
    // header belong to no section the scan takes.
    Section Sheet(qsizetype line)
    {
        const QStringList w = SplitToWords(m_lines.at(line));
        LogicScanSheet sheet;
        sheet.line = line;
        sheet.number = w.value(1);
        sheet.name =
            w.value(2).contains(QLatin1String("$$$NONE")) ? QStringLiteral("Sheet ") + w.value(1) : w.value(2);
        m_scan.sheets.append(sheet);
        return Section::None;
    }

    // A part type runs to the next empty line or header; its gates are read in either form.
    qsizetype PartType(qsizetype first)
    {
        LogicScanPartType pt;
        pt.first = first;
        const QStringList w = SplitToWords(m_lines.at(first));
        pt.name = w.value(0);
        pt.family = w.value(1);
        qsizetype j = first + 1;
        while (j < m_n && !IsBlank(m_lines.at(j)) && !IsLogicSectionHeader(m_lines.at(j)))
            ++j;
        pt.count = j - first;
        const LogicGateBlocks gates = ReadLogicGates(m_lines.mid(first + 1, pt.count - 1));
        if (gates.badLine >= 0)
            return Fail(LogicScanFaultKind::NotANumber, first + 1 + gates.badLine,
                        QStringLiteral("Malformed gate of part type ") + pt.name);
        pt.gates = gates.gates;
        pt.section = int(m_scan.partTypeSections.size()) - 1;
        m_scan.partTypes.append(pt);
        return j;
    }

    // A CAE decal is read by the grammar of the CAE decal library (common/PadsCaeDecalText), as
    // every reader of CAE decals reads it: the header counts labels, pieces, texts and pins; the
    // "TIMESTAMP" line and the font lines after it are optional (older versions and other programs
    // write decals without them), and each piece runs as far as its own count.
    qsizetype CaeDecal(qsizetype first)
    {
        const CaeDecalTextReader reader(m_lines, m_n);
        qsizetype pos = first;
        try {
            const CaeDecalText decal = reader.Read(pos);
            m_scan.caeDecals.append(
                {first, decal.endIndex - first, decal.name, int(m_scan.caeDecalSections.size()) - 1});
            return decal.endIndex;
        } catch (const CaeDecalTextFault& fault) {
            if (fault.kind == CaeDecalTextFault::CutOff)
                return Fail(LogicScanFaultKind::RunsPast, fault.lineIndex,
                            QStringLiteral("CAE decal runs past the end of the file"));
            return Fail(LogicScanFaultKind::NotANumber, fault.lineIndex,
                        fault.lineIndex == first ? QStringLiteral("Malformed CAE decal header")
                                                 : QStringLiteral("Malformed CAE decal piece"));
        }
    }

    // A part item ends before the next header: its counts never take the lines of the section
    // after it.
    qsizetype PartItem(qsizetype first)
    {
        LogicScanItem item;
        if (std::optional<LogicScanFault> fault = ScanLogicPartItem(m_lines, first, SectionEnd(first), item)) {
            m_scan.fault = std::move(fault);
            return m_n;
        }
        item.sheet = int(m_scan.sheets.size()) - 1;
        item.section = int(m_scan.partSections.size()) - 1;
        m_scan.items.append(std::move(item));
        return first + m_scan.items.last().count;
    }

    // The line of the first header after `first`, or the line count; found once per section.
    qsizetype SectionEnd(qsizetype first)
    {
        if (m_sectionEnd <= first) {
            m_sectionEnd = first + 1;
            while (m_sectionEnd < m_n && !m_lines.at(m_sectionEnd).startsWith(QLatin1String("*SHT* "))
                   && !IsLogicSectionHeader(m_lines.at(m_sectionEnd)))
                ++m_sectionEnd;
        }
        return m_sectionEnd;
    }

    const QStringList& m_lines;
    const qsizetype m_n;
    qsizetype m_sectionEnd = -1;
    LogicDesignScan m_scan;
};

} // namespace

bool IsLogicSectionHeader(const QString& line)
{
    if (line.size() < 3 || line.at(0) != u'*')
        return false;
    static const QRegularExpression header(QStringLiteral("^\\*[A-Z][A-Z0-9 _-]*\\*"));
    return header.match(line).hasMatch();
}

LogicGateBlocks ReadLogicGates(const QStringList& lines)
{
    LogicGateBlocks read;
    const int n = int(lines.size());
    int k = 0;
    while (k < n) {
        const QStringList w = SplitToWords(lines[k]);
        const QString head = w.value(0);
        if (head == QLatin1String("GATE")) {
            LogicGateDef gate;
            int decals = 0;
            if (!ReadCount(w.value(1), decals) || !ReadGatePins(w.value(2), gate.pinCount)) {
                read.badLine = k;
                return read;
            }
            // Some part types (connectors of many pins) count pins their gate block does not
            // list: the block ends with the lines.
            for (int d = 1; d <= decals && k + d < n; ++d)
                gate.decals << lines[k + d].trimmed();
            read.gates << gate;
            k = int(qMin<qint64>(n, qint64(k) + 1 + decals + gate.pinCount));
            continue;
        }
        if (head.startsWith(QLatin1String("G:"))) {
            LogicGateDef gate;
            gate.decals = head.mid(2).split(QLatin1Char(':'));
            if (!ReadGatePins(w.value(2), gate.pinCount) || gate.decals.contains(QString())) {
                read.badLine = k;
                return read;
            }
            // The pin entries fill the lines that follow, as many as the gate counts; the next
            // gate or the end of the lines ends them as well.
            qint64 entries = 0;
            int next = k + 1;
            while (entries < gate.pinCount && next < n) {
                const QStringList pins = SplitToWords(lines[next]);
                if (pins.value(0).startsWith(QLatin1String("G:")) || pins.value(0) == QLatin1String("GATE"))
                    break;
                entries += pins.size();
                ++next;
            }
            read.gates << gate;
            k = next;
            continue;
        }
        ++k;
    }
    return read;
}

LogicDesignScan ScanLogicDesign(const QStringList& lines) { return Scanner(lines).Run(); }

// A part item's header counts its label pairs (word 10), attribute lines (11) and pins (12); word
// 13 tells a part from the other items of the section.
std::optional<LogicScanFault> ScanLogicPartItem(const QStringList& lines, qsizetype first, qsizetype end,
                                                LogicScanItem& item)
{
    const QStringList w = SplitToWords(lines.at(first));
    const auto fault = [&](LogicScanFaultKind kind, const QString& partType = QString()) {
        return LogicScanFault{kind, first,
                              kind == LogicScanFaultKind::RunsPast
                                  ? QStringLiteral("Part item runs past the end of its section")
                                  : QStringLiteral("Malformed part line"),
                              partType};
    };
    if (w.size() < 14)
        return fault(LogicScanFaultKind::ShortLine);
    item = LogicScanItem();
    item.first = first;
    item.words = w;
    if (!ReadCoordinate(w.at(2), item.x) || !ReadCoordinate(w.at(3), item.y) || !ReadCount(w.at(10), item.labels)
        || !ReadCount(w.at(11), item.attrLines) || !ReadCount(w.at(12), item.pins) || !ReadCount(w.at(13), item.kind))
        return fault(LogicScanFaultKind::NotANumber, w.at(1));
    item.count = item.isPart() ? item.pinOffset() + item.pins : 1 + item.pins + 6;
    if (first + item.count > end)
        return fault(LogicScanFaultKind::RunsPast, w.at(1));
    return std::nullopt;
}

} // namespace korvane
