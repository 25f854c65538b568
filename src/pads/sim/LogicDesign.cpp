#include "pads/sim/LogicDesign.h"

#include "pads/sim/LogicDesignLines.h"

#include "common/CodePage.h"
#include "common/PadsLineWords.h"
#include "common/TextFiles.h"

#include <QRegularExpression>

#include <cmath>

namespace korvane {

using namespace logic_lines;

namespace {

// "*BUSSES*", "*OFFPAGE REFS*": a keyword between asterisks opens a section. A lone "*" (an
// unnamed label) does not.
bool IsSectionHeader(const QString& line)
{
    static const QRegularExpression header(QStringLiteral("^\\*[A-Z][A-Z0-9 _-]*\\*"));
    return header.match(line).hasMatch();
}

// A count of lines or entries: a whole number, not negative.
bool ReadCount(const QString& word, int& value)
{
    bool ok = false;
    value = word.toInt(&ok);
    return ok && value >= 0;
}

// The most pins a gate may count: a component is placed with a pin line for each, so a count
// from a damaged file must not make millions of them. The largest packages have a few thousand.
constexpr int kMaxGatePins = 100000;

bool ReadGatePins(const QString& word, int& value) { return ReadCount(word, value) && value <= kMaxGatePins; }

// A coordinate: a finite number.
bool ReadCoordinate(const QString& word, double& value)
{
    bool ok = false;
    value = word.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString EmptyDesignText()
{
    const QStringList lines = {
        QStringLiteral("*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5"),
        QStringLiteral("*SCH*        GENERAL PARAMETERS OF THE SCHEMATIC DESIGN"),
        QString(),
        QStringLiteral("CUR SHEET    0              Current Active Sheet"),
        QStringLiteral("SHEET SIZE   B"),
        QString(),
        QStringLiteral("*FIELDS*    USER FIELDS"),
        QString(),
        QStringLiteral("*SHT*   1 $$$NONE -1 $$$NONE"),
        QStringLiteral("*CAEDECAL*  ITEMS"),
        QString(),
        QStringLiteral("*PARTTYPE*   ITEMS"),
        QString(),
        QStringLiteral("*PART*       ITEMS"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("*BUSSES*"),
        QString(),
        QStringLiteral("*END*     OF ASCII OUTPUT FILE"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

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

int LogicPartItem::gateNumber() const
{
    // Gates are lettered A..Z, then AA, AB...: four letters reach far beyond any gate count, so a
    // longer suffix is no gate letter, as a suffix that is not letters.
    if (gateSuffix.isEmpty() || gateSuffix.size() > 4)
        return 1;
    int n = 0;
    for (const QChar c : gateSuffix) {
        const QChar u = c.toUpper();
        if (u < QLatin1Char('A') || u > QLatin1Char('Z'))
            return 1;
        n = n * 26 + (u.unicode() - 'A' + 1);
    }
    return n;
}

QString ReplaceLineWord(const QString& line, int index, const QString& word)
{
    QList<QPair<int, int>> spans;
    const int n = line.size();
    int i = 0;
    while (i < n) {
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && line[i] != QLatin1Char(' '))
            ++i;
        spans.append({start, i - start});
    }
    if (index >= spans.size())
        return line + QLatin1Char(' ') + word;
    const auto [start, len] = spans[index];
    QString after = line.mid(start + len);
    const int diff = int(word.size()) - len;
    const bool last = index + 1 >= spans.size();
    if (diff > 0 && !last) {
        int blanks = 0;
        while (blanks < after.size() && after[blanks] == QLatin1Char(' '))
            ++blanks;
        after.remove(0, qMax(0, qMin(diff, blanks - 1)));
    } else if (diff < 0 && !last) {
        after.prepend(QString(-diff, QLatin1Char(' ')));
    }
    return line.left(start) + word + after;
}

QByteArray LogicDesign::EmptyDesignBytes()
{
    // Plain ASCII: every page holds it.
    QByteArray bytes;
    EncodeAnsiFile(EmptyDesignText(), QString(), bytes);
    return bytes;
}

PadsStatus LogicDesign::Parse(const QByteArray& bytes, const QString& fileName)
{
    const QString text = DecodeAnsiFile(bytes);
    QStringList ends;
    const QStringList lines = SplitLinesKeepingEnds(text, ends);
    if (lines.isEmpty() || !(lines[0].startsWith(QLatin1String("*PADS-LOGIC"))
                             || lines[0].startsWith(QLatin1String("*PADS-POWERLOGIC"))))
        return PadsStatus::BadFile(fileName, 1, QStringLiteral("Not a PADS Logic design"));
    // PADS ends a whole export with its "*END*" line: a file cut off before it is refused, never
    // read as a design with fewer parts.
    const qsizetype last = LastNonBlankLine(lines);
    if (!lines[last].trimmed().startsWith(QLatin1String("*END*")))
        return PadsStatus::BadFile(fileName, int(last + 1),
                                   QStringLiteral("The file ends before its \"*END*\" line: the export is incomplete"));
    LogicDesign parsed;
    parsed.m_lines = lines;
    parsed.m_ends = ends;
    parsed.m_newLineEnd = ends.value(0).isEmpty() ? QStringLiteral("\r\n") : ends[0];
    if (PadsStatus indexed = parsed.Index(fileName); !indexed)
        return indexed;
    *this = std::move(parsed);
    return PadsStatus::Success();
}

PadsResult<QByteArray> LogicDesign::Encoded(const QString& path) const
{
    QString text;
    for (int i = 0; i < m_lines.size(); ++i)
        text += m_lines[i] + m_ends[i];
    PadsResult<QByteArray> result;
    QString refusal;
    if (!EncodeAnsiFile(text, path, result.value, &refusal))
        result.status = PadsStatus::Error(PadsStatus::Failed, refusal);
    return result;
}

QByteArray LogicDesign::Bytes() const { return Encoded(QString()).value; }

PadsStatus LogicDesign::Reindex() { return Index(QStringLiteral("(design in memory)")); }

namespace {

PadsResult<int> BadEntry(const QString& fileName, int line, const QString& what)
{
    return {PadsStatus::BadFile(fileName, line + 1, what), 0};
}

// "U1-A" is gate A of U1; a dash that opens or closes the name ("-5V", "X-") is part of the
// designator.
void SplitDesignator(LogicPartItem& item)
{
    const qsizetype dash = item.name.indexOf(QLatin1Char('-'));
    if (dash > 0 && dash < item.name.size() - 1) {
        item.refdes = item.name.left(dash);
        item.gateSuffix = item.name.mid(dash + 1);
    } else {
        item.refdes = item.name;
    }
}

// The label names and attributes of a part. A part with a single attribute line holds only its
// "PCB DECAL", whatever that line names it. A hidden attribute label is left out.
void ReadLabelsAndAttributes(LogicPartItem& item, const ItemText& text, int attributeLines)
{
    static const QStringList kOwnLabels{QStringLiteral("REF-DES"), QStringLiteral("PART-TYPE"), QStringLiteral("*")};
    for (int k = 1; k < text.labelPairs.size(); k += 2) {
        const QString name = text.labelPairs[k].trimmed();
        if (kOwnLabels.contains(name) || LabelShows(text.labelPairs[k - 1]))
            item.labels << name;
    }
    if (attributeLines <= 1) {
        item.decal = SplitNameValue(text.attrLines.value(0)).value;
        return;
    }
    for (const QString& a : text.attrLines) {
        const LogicNameValue nv = SplitNameValue(a);
        if (nv.name == kPcbDecal)
            item.decal = nv.value;
        else
            item.attributes << nv;
    }
}

} // namespace

// The file is read section by section: a header line opens a section, and that section's reader
// takes each entry from its first line and answers the line after it.
PadsStatus LogicDesign::Index(const QString& fileName)
{
    ClearIndexes();
    IndexSection section = IndexSection::None;
    const int n = int(m_lines.size());
    int i = 0;
    while (i < n) {
        const QString& line = m_lines[i];
        const bool sheet = line.startsWith(QLatin1String("*SHT* "));
        if (sheet || IsSectionHeader(line)) {
            // Whatever header follows a part section closes it.
            if (section == IndexSection::Parts)
                m_partSections.last().end = i;
            section = sheet ? IndexSheet(i) : OpenSection(i);
            ++i;
            continue;
        }
        PadsResult<int> next{PadsStatus::Success(), i + 1};
        if (!IsBlank(line)) {
            switch (section) {
            case IndexSection::None:
                break;
            case IndexSection::Fields:
                IndexField(i);
                break;
            case IndexSection::PartTypes:
                next = IndexPartType(i, fileName);
                break;
            case IndexSection::CaeDecals:
                next = IndexCaeDecal(i, fileName);
                break;
            case IndexSection::Parts:
                next = IndexPartItem(i, fileName);
                break;
            }
        }
        if (!next)
            return next.status;
        i = next.value;
    }
    IndexComponents();
    return PadsStatus::Success();
}

void LogicDesign::ClearIndexes()
{
    m_fields.clear();
    m_fieldsHeader = -1;
    m_sheets.clear();
    m_partTypes.clear();
    m_caeDecals.clear();
    m_partTypesHeader = -1;
    m_caeDecalsHeader = -1;
    m_items.clear();
    m_partSections.clear();
    m_components.clear();
    m_componentByRefdes.clear();
}

LogicDesign::IndexSection LogicDesign::OpenSection(int header)
{
    const QString& line = m_lines[header];
    if (line.startsWith(QLatin1String("*FIELDS*"))) {
        m_fieldsHeader = header;
        return IndexSection::Fields;
    }
    if (line.startsWith(QLatin1String("*CAEDECAL*"))) {
        m_caeDecalsHeader = header;
        return IndexSection::CaeDecals;
    }
    if (line.startsWith(QLatin1String("*PARTT"))) {
        m_partTypesHeader = header;
        return IndexSection::PartTypes;
    }
    if (line.startsWith(QLatin1String("*PART*"))) {
        // The section runs to the end of the file until a header closes it; its parts lie on
        // the sheet read last.
        m_partSections << LogicPartSection{header, int(m_lines.size()), int(m_sheets.size()) - 1};
        return IndexSection::Parts;
    }
    return IndexSection::None;
}

// A sheet header names the sheet and ends the section before it; the lines up to the next
// header belong to no indexed section.
LogicDesign::IndexSection LogicDesign::IndexSheet(int line)
{
    const QStringList w = SplitToWords(m_lines[line]);
    LogicSheetEntry sheet;
    sheet.line = line;
    sheet.number = w.value(1);
    sheet.name = w.value(2).contains(QLatin1String("$$$NONE")) ? QStringLiteral("Sheet ") + w.value(1) : w.value(2);
    m_sheets << sheet;
    return IndexSection::None;
}

// A user field is one quoted name and its value; other lines of the section are not fields.
void LogicDesign::IndexField(int line)
{
    if (!m_lines[line].startsWith(QLatin1Char('"')))
        return;
    const LogicNameValue nv = SplitNameValue(m_lines[line]);
    m_fields << LogicFieldEntry{line, nv.name, nv.value};
}

// A part type runs to the next empty line or header; its gates are read in either of their
// forms.
PadsResult<int> LogicDesign::IndexPartType(int first, const QString& fileName)
{
    const int n = int(m_lines.size());
    LogicPartTypeEntry pt;
    pt.first = first;
    const QStringList w = SplitToWords(m_lines[first]);
    pt.name = w.value(0);
    pt.family = w.value(1);
    int j = first;
    while (j < n && !IsBlank(m_lines[j]) && (j == first || !IsSectionHeader(m_lines[j])))
        ++j;
    pt.count = j - first;
    const LogicGateBlocks gates = ReadLogicGates(m_lines.mid(first + 1, pt.count - 1));
    if (gates.badLine >= 0)
        return BadEntry(fileName, first + 1 + gates.badLine, QStringLiteral("Malformed gate of part type ") + pt.name);
    pt.gates = gates.gates;
    m_partTypes << pt;
    return {PadsStatus::Success(), j};
}

// Header: name x y and four sizes, then the counts of labels, pieces, texts and pins (and, from
// version 9 on, one word more). The timestamp and the two font lines follow it, then two lines a
// label, each piece's line and its points, two lines a text and two a pin.
PadsResult<int> LogicDesign::IndexCaeDecal(int first, const QString& fileName)
{
    const int n = int(m_lines.size());
    const QStringList w = SplitToWords(m_lines[first]);
    int labels = 0, pieces = 0, texts = 0, pins = 0;
    if (w.size() < 11 || !ReadCount(w.value(7), labels) || !ReadCount(w.value(8), pieces)
        || !ReadCount(w.value(9), texts) || !ReadCount(w.value(10), pins))
        return BadEntry(fileName, first, QStringLiteral("Malformed CAE decal header"));
    // Counted in 64 bits: the counts of a damaged file may add up beyond an int.
    qint64 j = first + 2 + 2 + 2 * qint64(labels);
    for (int p = 0; p < pieces; ++p) {
        if (j >= n)
            return BadEntry(fileName, first, QStringLiteral("CAE decal runs past the end of the file"));
        j += 1 + qint64(qMax(0, SplitToWords(m_lines[int(j)]).value(1).toInt()));
    }
    j += 2 * qint64(texts) + 2 * qint64(pins);
    if (j > n)
        return BadEntry(fileName, first, QStringLiteral("CAE decal runs past the end of the file"));
    m_caeDecals << LogicCaeDecalEntry{first, int(j) - first, w.value(0)};
    return {PadsStatus::Success(), int(j)};
}

// A part item's header counts its label pairs (word 10), attribute lines (11) and pins (12); word
// 13 tells a part (a gate or a whole component) from the other items of the section, which are
// their header, their pins and six lines more.
PadsResult<int> LogicDesign::IndexPartItem(int first, const QString& fileName)
{
    const QStringList w = SplitToWords(m_lines[first]);
    if (w.size() < 14)
        return BadEntry(fileName, first, QStringLiteral("Malformed part line"));
    LogicPartItem item;
    item.first = first;
    item.name = w[0];
    item.partType = w[1];
    int labels = 0, attrs = 0, pins = 0;
    if (!ReadCoordinate(w[2], item.x) || !ReadCoordinate(w[3], item.y) || !ReadCount(w[10], labels)
        || !ReadCount(w[11], attrs) || !ReadCount(w[12], pins))
        return BadEntry(fileName, first, QStringLiteral("Malformed part line"));
    item.kind = w[13].toInt();
    // Counted in 64 bits: the counts of a damaged file may add up beyond an int.
    const qint64 count = item.isPart() ? 1 + 2 + 2 * qint64(labels) + qMax(attrs, 1) + qint64(pins) : 1 + qint64(pins) + 6;
    if (first + count > m_lines.size())
        return BadEntry(fileName, first, QStringLiteral("Part item runs past the end of the file"));
    item.count = int(count);
    SplitDesignator(item);
    item.sheet = int(m_sheets.size()) - 1;
    item.section = int(m_partSections.size()) - 1;
    if (item.isPart())
        ReadLabelsAndAttributes(item, SplitItem(m_lines.mid(first, item.count)), attrs);
    m_items << item;
    return {PadsStatus::Success(), first + item.count};
}

// The gates of a designator make one component, whatever sheet they lie on. Designators match
// ignoring case, as PADS matches them; the spelling read first names the component.
void LogicDesign::IndexComponents()
{
    for (int k = 0; k < m_items.size(); ++k) {
        if (!m_items[k].isPart())
            continue;
        const QString key = m_items[k].refdes.toCaseFolded();
        const auto found = m_componentByRefdes.constFind(key);
        if (found == m_componentByRefdes.cend()) {
            m_componentByRefdes.insert(key, int(m_components.size()));
            m_components << LogicComponentEntry{m_items[k].refdes, {k}};
        } else {
            m_components[*found].items << k;
        }
    }
}

namespace {

// The position of the entry whose name matches, ignoring case, as PADS matches names; -1 when none.
template <class Entry>
int IndexByName(const QList<Entry>& entries, QString Entry::*name, const QString& wanted)
{
    for (int i = 0; i < entries.size(); ++i)
        if ((entries[i].*name).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Case folding matches exactly the names a case-blind comparison matches, so the table answers
// what a search of the list would.
int LogicDesign::FindComponent(const QString& refdes) const
{
    return m_componentByRefdes.value(refdes.toCaseFolded(), -1);
}

int LogicDesign::FindPartType(const QString& name) const
{
    return IndexByName(m_partTypes, &LogicPartTypeEntry::name, name);
}

int LogicDesign::FindCaeDecal(const QString& name) const
{
    return IndexByName(m_caeDecals, &LogicCaeDecalEntry::name, name);
}

int LogicDesign::FindField(const QString& name) const
{
    return IndexByName(m_fields, &LogicFieldEntry::name, name);
}

int LogicDesign::FindSheet(const QString& name) const
{
    return IndexByName(m_sheets, &LogicSheetEntry::name, name);
}

QPair<double, double> LogicDesign::SheetSize() const
{
    struct Size {
        const char* name;
        double w, h;
    };
    static const Size sizes[] = {{"A", 11000, 8500},  {"B", 17000, 11000}, {"C", 22000, 17000},
                                 {"D", 34000, 22000}, {"E", 44000, 34000}, {"A4", 11690, 8270},
                                 {"A3", 16540, 11690}, {"A2", 23390, 16540}, {"A1", 33110, 23390},
                                 {"A0", 46810, 33110}};
    for (const QString& line : m_lines) {
        if (!line.startsWith(QLatin1String("SHEET SIZE")))
            continue;
        const QString size = SplitToWords(line).value(2);
        for (const Size& s : sizes)
            if (size.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                return {s.w, s.h};
        break;
    }
    return {17000, 11000};
}

PadsStatus LogicDesign::Replace(int first, int count, const QStringList& lines)
{
    // Replaced lines that are left as they were keep their own ends.
    QStringList ends;
    for (int k = 0; k < lines.size(); ++k)
        ends << (k < count ? m_ends[first + k] : m_newLineEnd);
    if (first + count == m_lines.size() && count > 0 && lines.size() > count)
        ends[count - 1] = m_newLineEnd; // a last line without an end gets one once lines follow it
    for (int k = 0; k < count; ++k) {
        m_lines.removeAt(first);
        m_ends.removeAt(first);
    }
    for (int k = 0; k < lines.size(); ++k) {
        m_lines.insert(first + k, lines[k]);
        m_ends.insert(first + k, ends[k]);
    }
    return Reindex();
}

} // namespace korvane
