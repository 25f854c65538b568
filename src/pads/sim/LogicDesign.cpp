#include "pads/sim/LogicDesign.h"

#include "common/CodePage.h"
#include "common/PadsLineWords.h"
#include "common/TextFiles.h"

#include <QRegularExpression>

#include <cmath>

namespace korvane {

namespace {

const QString kPcbDecal = QStringLiteral("PCB DECAL");

// "*BUSSES*", "*OFFPAGE REFS*": a keyword between asterisks opens a section. A lone "*" (an
// unnamed label) does not.
bool IsSectionHeader(const QString& line)
{
    static const QRegularExpression header(QStringLiteral("^\\*[A-Z][A-Z0-9 _-]*\\*"));
    return header.match(line).hasMatch();
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

// An attribute or field line: the name in double quotes (or the first word) and the text after
// the blank that follows it.
LogicNameValue SplitNameValue(const QString& line)
{
    LogicNameValue nv;
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close > 0) {
            nv.name = line.mid(1, close - 1);
            QString rest = line.mid(close + 1);
            if (rest.startsWith(QLatin1Char(' ')))
                rest.remove(0, 1);
            nv.value = rest;
            return nv;
        }
    }
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    nv.name = blank < 0 ? line : line.left(blank);
    nv.value = blank < 0 ? QString() : line.mid(blank + 1);
    return nv;
}

QString NameValueLine(const QString& name, const QString& value)
{
    return QLatin1Char('"') + name + QStringLiteral("\" ") + value;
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

// The suffix of gate `g` (from 0) as PADS names gates: "A" to "Z", then "AA", "AB" and on.
QString GateSuffix(int g)
{
    QString suffix;
    for (int n = g + 1; n > 0; n = (n - 1) / 26)
        suffix.prepend(QChar(u'A' + (n - 1) % 26));
    return suffix;
}

QString Coordinate(double v) { return QString::number(qRound64(v)); }

// The pieces of a part item, as its header's counts lay them out.
struct ItemText {
    QString header;
    QStringList fonts;
    QStringList labelPairs; // position line, name line, ...
    QStringList attrLines;
    QStringList pinLines;
};

ItemText SplitItem(const QStringList& lines)
{
    ItemText t;
    const QStringList w = SplitToWords(lines.value(0));
    const int labels = w.value(10).toInt();
    const int attrs = qMax(w.value(11).toInt(), 1);
    const int pins = w.value(12).toInt();
    t.header = lines.value(0);
    int at = 1;
    t.fonts = lines.mid(at, 2);
    at += 2;
    t.labelPairs = lines.mid(at, 2 * labels);
    at += 2 * labels;
    t.attrLines = lines.mid(at, attrs);
    at += attrs;
    t.pinLines = lines.mid(at, pins);
    return t;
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

QByteArray LogicDesign::EmptyDesignBytes() { return EncodeAnsiFileLossy(EmptyDesignText()); }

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

QByteArray LogicDesign::Bytes() const
{
    QString text;
    for (int i = 0; i < m_lines.size(); ++i)
        text += m_lines[i] + m_ends[i];
    return EncodeAnsiFileLossy(text);
}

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
// "PCB DECAL", whatever that line names it.
void ReadLabelsAndAttributes(LogicPartItem& item, const ItemText& text, int attributeLines)
{
    for (int k = 1; k < text.labelPairs.size(); k += 2)
        item.labels << text.labelPairs[k].trimmed();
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

void LogicDesign::SetField(const QString& name, const QString& value)
{
    const int f = FindField(name);
    if (f >= 0) {
        Replace(m_fields[f].line, 1, {NameValueLine(m_fields[f].name, value)});
        return;
    }
    if (!m_fields.isEmpty()) {
        Replace(m_fields.last().line + 1, 0, {NameValueLine(name, value)});
    } else if (m_fieldsHeader >= 0) {
        Replace(m_fieldsHeader + 1, 0, {QString(), NameValueLine(name, value)});
    } else {
        const int at = m_sheets.isEmpty() ? int(m_lines.size()) - 1 : m_sheets.first().line;
        Replace(qMax(at, 0), 0, {QStringLiteral("*FIELDS*    USER FIELDS"), QString(), NameValueLine(name, value), QString()});
    }
}

bool LogicDesign::DeleteField(const QString& name)
{
    const int f = FindField(name);
    if (f < 0)
        return false;
    Replace(m_fields[f].line, 1, {});
    return true;
}

// The attribute lines rebuilt: the attributes with "PCB DECAL" in its place (last when the item had
// none). Lines of attributes that did not change are kept as written.
QStringList LogicDesign::RenderItem(int itemIndex, const QList<LogicNameValue>& attributes, const QString& decal,
                                    const QStringList* labelPairs) const
{
    const LogicPartItem& item = m_items[itemIndex];
    ItemText t = SplitItem(m_lines.mid(item.first, item.count));
    const QStringList w = SplitToWords(t.header);
    const bool oneLine = w.value(11).toInt() <= 1;
    if (!(oneLine && attributes.isEmpty())) {
        // PADS keeps the "PCB DECAL" line where it stands: after the attributes that stood before
        // it; attributes new to the item follow the lines that were there.
        QStringList namesBefore;
        bool hadDecal = false;
        for (const QString& old : t.attrLines) {
            const LogicNameValue o = SplitNameValue(old);
            if (o.name == kPcbDecal) {
                hadDecal = true;
                break;
            }
            namesBefore << o.name;
        }
        qsizetype decalAt = 0;
        for (const LogicNameValue& nv : attributes)
            if (namesBefore.contains(nv.name, Qt::CaseInsensitive))
                ++decalAt;
        QStringList attrLines;
        for (const LogicNameValue& nv : attributes) {
            QString kept;
            for (const QString& old : t.attrLines) {
                const LogicNameValue o = SplitNameValue(old);
                if (o.name == nv.name && o.value == nv.value)
                    kept = old;
            }
            attrLines << (kept.isEmpty() ? NameValueLine(nv.name, nv.value) : kept);
        }
        attrLines.insert(hadDecal ? decalAt : attrLines.size(), NameValueLine(kPcbDecal, decal));
        t.attrLines = attrLines;
        t.header = ReplaceLineWord(t.header, 11, QString::number(attrLines.size()));
    } else if (SplitNameValue(t.attrLines.value(0)).value != decal) {
        t.attrLines = {NameValueLine(kPcbDecal, decal)};
    }
    if (labelPairs) {
        t.labelPairs = *labelPairs;
        t.header = ReplaceLineWord(t.header, 10, QString::number(labelPairs->size() / 2));
    }
    return QStringList{t.header} + t.fonts + t.labelPairs + t.attrLines + t.pinLines;
}

bool LogicDesign::SetAttribute(const QString& refdes, const QString& name, const QString& value)
{
    const int c = FindComponent(refdes);
    if (c < 0)
        return false;
    if (name == kPcbDecal) {
        for (int k = m_components[c].items.size() - 1; k >= 0; --k) {
            const int it = m_components[c].items[k];
            Replace(m_items[it].first, m_items[it].count, RenderItem(it, m_items[it].attributes, value));
        }
        return true;
    }
    // Later items first, so the line numbers of the earlier ones stay valid.
    const QList<int> items = m_components[c].items;
    for (int k = items.size() - 1; k >= 0; --k) {
        const LogicPartItem& item = m_items[items[k]];
        QList<LogicNameValue> attrs = item.attributes;
        bool found = false;
        for (LogicNameValue& nv : attrs)
            if (nv.name.compare(name, Qt::CaseInsensitive) == 0) {
                nv.value = value;
                found = true;
            }
        if (!found)
            attrs << LogicNameValue{name, value};
        Replace(item.first, item.count, RenderItem(items[k], attrs, item.decal));
    }
    return true;
}

bool LogicDesign::DeleteAttribute(const QString& refdes, const QString& name)
{
    const int c = FindComponent(refdes);
    if (c < 0)
        return false;
    const QList<int> items = m_components[c].items;
    bool any = false;
    for (int k = items.size() - 1; k >= 0; --k) {
        const LogicPartItem& item = m_items[items[k]];
        QList<LogicNameValue> attrs = item.attributes;
        const qsizetype before = attrs.size();
        attrs.removeIf([&](const LogicNameValue& nv) { return nv.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (attrs.size() == before)
            continue;
        any = true;
        Replace(item.first, item.count, RenderItem(items[k], attrs, item.decal));
    }
    return any;
}

bool LogicDesign::SetLabelVisible(int itemIndex, const QString& attribute, bool visible)
{
    if (itemIndex < 0 || itemIndex >= m_items.size())
        return false;
    const LogicPartItem& item = m_items[itemIndex];
    const ItemText t = SplitItem(m_lines.mid(item.first, item.count));
    QStringList pairs = t.labelPairs;
    int at = -1;
    for (int k = 1; k < pairs.size(); k += 2)
        if (pairs[k].trimmed().compare(attribute, Qt::CaseInsensitive) == 0)
            at = k - 1;
    if ((at >= 0) == visible)
        return true;
    if (visible) {
        // A new label shows at the gate's origin in the size of the part's labels.
        const QStringList w = SplitToWords(t.header);
        pairs << QStringLiteral("0 0 0 0 %1 %2 3 \"Default Font\"").arg(w.value(6), w.value(7)) << attribute;
    } else {
        pairs.remove(at, 2);
    }
    Replace(item.first, item.count, RenderItem(itemIndex, item.attributes, item.decal, &pairs));
    return true;
}

bool LogicDesign::RemoveComponent(const QString& refdes)
{
    const int c = FindComponent(refdes);
    if (c < 0)
        return false;
    const QList<int> items = m_components[c].items;
    for (int k = items.size() - 1; k >= 0; --k) {
        const LogicPartItem item = m_items[items[k]];
        // The blank line that separated the item from the one before goes with it.
        const bool blankBefore = item.first > 0 && IsBlank(m_lines[item.first - 1]);
        Replace(blankBefore ? item.first - 1 : item.first, item.count + (blankBefore ? 1 : 0), {});
    }
    return true;
}

bool LogicDesign::RenameComponent(const QString& refdes, const QString& newRefdes)
{
    const int c = FindComponent(refdes);
    if (c < 0)
        return false;
    const QList<int> items = m_components[c].items;
    for (int k = items.size() - 1; k >= 0; --k) {
        const LogicPartItem& item = m_items[items[k]];
        const QString name = item.gateSuffix.isEmpty() ? newRefdes : newRefdes + QLatin1Char('-') + item.gateSuffix;
        Replace(item.first, 1, {ReplaceLineWord(m_lines[item.first], 0, name)});
    }
    return true;
}

bool LogicDesign::SetPartType(const QString& refdes, const QString& partType, const QString& pcbDecal)
{
    const int c = FindComponent(refdes);
    if (c < 0)
        return false;
    const QList<int> items = m_components[c].items;
    for (int k = items.size() - 1; k >= 0; --k) {
        const LogicPartItem& item = m_items[items[k]];
        QStringList lines = RenderItem(items[k], item.attributes, pcbDecal.isEmpty() ? item.decal : pcbDecal);
        lines[0] = ReplaceLineWord(lines[0], 1, partType);
        // The pins follow the new part type's gate.
        const int pt = FindPartType(partType);
        const int gate = item.gateNumber() - 1;
        if (pt >= 0 && gate >= 0 && gate < m_partTypes[pt].gates.size()) {
            const int pins = m_partTypes[pt].gates[gate].pinCount;
            const int oldPins = SplitToWords(lines[0]).value(12).toInt();
            if (pins != oldPins) {
                lines = lines.mid(0, lines.size() - oldPins);
                for (int p = 0; p < pins; ++p)
                    lines << QStringLiteral("%1 0 0 0 1").arg(p);
                lines[0] = ReplaceLineWord(lines[0], 12, QString::number(pins));
            }
        }
        Replace(item.first, item.count, lines);
    }
    return true;
}

int LogicDesign::PartSectionOf(int sheet) const
{
    for (int s = 0; s < m_partSections.size(); ++s)
        if (m_partSections[s].sheet == sheet)
            return s;
    return -1;
}

bool LogicDesign::AddComponent(const QString& refdes, int partType, int sheet, double x, double y,
                               const QList<LogicNameValue>& attributes, const QString& pcbDecal)
{
    if (partType < 0 || partType >= m_partTypes.size())
        return false;
    const LogicPartTypeEntry pt = m_partTypes[partType];
    const int gates = qMax(1, int(pt.gates.size()));
    QStringList lines;
    for (int g = 0; g < gates; ++g) {
        const QString name = gates == 1 ? refdes : refdes + QLatin1Char('-') + GateSuffix(g);
        const int pins = g < pt.gates.size() ? pt.gates[g].pinCount : 0;
        QStringList attrLines;
        for (const LogicNameValue& nv : attributes)
            attrLines << NameValueLine(nv.name, nv.value);
        attrLines << NameValueLine(kPcbDecal, pcbDecal);
        const QString header = name.leftJustified(12) + QLatin1Char(' ') + pt.name.leftJustified(16) + QLatin1Char(' ')
                               + Coordinate(x).leftJustified(5) + QLatin1Char(' ') + Coordinate(y).leftJustified(5)
                               + QStringLiteral("   0 0 100 10 100 10 2 %1 %2 0 0 0").arg(attrLines.size()).arg(pins);
        lines << QString() << header << QStringLiteral("\"Default Font\"") << QStringLiteral("\"Default Font\"")
              << QStringLiteral("0 100 0 0 100 10 0 \"Default Font\"") << QStringLiteral("REF-DES")
              << QStringLiteral("0 -100 0 0 100 10 0 \"Default Font\"") << QStringLiteral("PART-TYPE") << attrLines;
        for (int p = 0; p < pins; ++p)
            lines << QStringLiteral("%1 0 0 0 1").arg(p);
    }
    const int section = PartSectionOf(sheet);
    if (section >= 0) {
        // After the section's last item, or after the blank lines that open an empty section.
        int at = m_partSections[section].header + 1;
        for (const LogicPartItem& item : m_items)
            if (item.section == section)
                at = item.first + item.count;
        if (at == m_partSections[section].header + 1)
            lines = QStringList{QString(), QString()} + lines;
        Replace(at, 0, lines);
        return true;
    }
    // A sheet without parts gets a part section before the first of the sections that follow it.
    if (sheet < 0 || sheet >= m_sheets.size())
        return false;
    static const char* const following[] = {"*BUSSES*", "*OFFPAGE", "*TIEDOTS*", "*CONNECTION*", "*NETNAMES*", "*SHT*", "*END*"};
    int at = int(m_lines.size());
    bool busses = false;
    for (int i = m_sheets[sheet].line + 1; i < m_lines.size() && at == m_lines.size(); ++i)
        for (const char* h : following)
            if (m_lines[i].startsWith(QLatin1String(h))) {
                at = i;
                busses = m_lines[i].startsWith(QLatin1String("*BUSSES*"));
                break;
            }
    QStringList section0 = {QStringLiteral("*PART*       ITEMS"), QString(), QString()};
    section0 += lines;
    section0 << QString() << QString();
    if (!busses)
        section0 << QStringLiteral("*BUSSES*") << QString();
    Replace(at, 0, section0);
    return true;
}

bool LogicDesign::AddEntry(int header, int lastEnd, const QStringList& lines)
{
    if (header < 0 || lines.isEmpty())
        return false;
    // After the section's last entry, one empty line between; the empty lines that close the
    // section stay after the new entry. An entry that does not read as the design's grammar is
    // taken out again, so the design stays as it was.
    const QStringList oldLines = m_lines;
    const QStringList oldEnds = m_ends;
    if (Replace(lastEnd < 0 ? header + 1 : lastEnd, 0, QStringList{QString()} + lines))
        return true;
    m_lines = oldLines;
    m_ends = oldEnds;
    Reindex();
    return false;
}

bool LogicDesign::AddPartTypeEntry(const QStringList& lines)
{
    const int lastEnd = m_partTypes.isEmpty() ? -1 : m_partTypes.last().first + m_partTypes.last().count;
    return AddEntry(m_partTypesHeader, lastEnd, lines);
}

bool LogicDesign::AddCaeDecalEntry(const QStringList& lines)
{
    const int lastEnd = m_caeDecals.isEmpty() ? -1 : m_caeDecals.last().first + m_caeDecals.last().count;
    return AddEntry(m_caeDecalsHeader, lastEnd, lines);
}

} // namespace korvane
