#include "pads/sim/LogicDesign.h"

#include "pads/sim/LogicDesignLines.h"

#include "pads/LogicDesignScan.h"
#include "pads/PadsSessions.h"

#include "common/CodePage.h"
#include "common/PadsLineWords.h"
#include "common/TextFiles.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace korvane {

using namespace logic_lines;

namespace {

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
        QStringLiteral("*CAE*        GENERAL PARAMETERS FOR THE SHEET"),
        QString(),
        QStringLiteral("*TEXT*       FREE TEXT"),
        QString(),
        QStringLiteral("*LINES*      LINES ITEMS"),
        QString(),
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
        QStringLiteral("*OFFPAGE REFS*"),
        QString(),
        QStringLiteral("*TIEDOTS*"),
        QString(),
        QStringLiteral("*CONNECTION*"),
        QString(),
        QStringLiteral("*NETNAMES*"),
        QString(),
        QStringLiteral("*END*     OF ASCII OUTPUT FILE"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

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
    if (const QString refusal = NotADesignOfAppText(PadsDesignApp::Logic, lines.value(0)); !refusal.isEmpty())
        return PadsStatus::BadFile(fileName, 1, refusal);
    // A file cut off before its "*END*" line is refused by the scan, never read as a design with
    // fewer parts.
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

// The first entry of each name, names matched ignoring case, in file order.
template <class Entry>
QList<Entry> FirstOfEachName(const QList<Entry>& entries)
{
    QList<Entry> first;
    QSet<QString> seen;
    for (const Entry& e : entries)
        if (!seen.contains(e.name.toCaseFolded())) {
            seen.insert(e.name.toCaseFolded());
            first << e;
        }
    return first;
}

} // namespace

// The file's sections and entries come from the scan every reader of the format shares; the
// design keeps its own model of the entries over them.
PadsStatus LogicDesign::Index(const QString& fileName)
{
    ClearIndexes();
    const LogicDesignScan scan = ScanLogicDesign(m_lines);
    if (scan.fault)
        return PadsStatus::BadFile(fileName, int(std::min<qsizetype>(scan.fault->line + 1, INT_MAX)),
                                   scan.fault->description);
    m_fieldsHeader = int(scan.fieldsHeader);
    for (const qsizetype line : scan.fieldLines) {
        const LogicNameValue nv = SplitNameValue(m_lines[line]);
        m_fields << LogicFieldEntry{int(line), nv.name, nv.value};
    }
    for (const LogicScanSheet& s : scan.sheets)
        m_sheets << LogicSheetEntry{int(s.line), s.number, s.name};
    for (const LogicScanEntrySection& s : scan.caeDecalSections)
        m_caeDecalSections << LogicEntrySection{int(s.header), int(s.end), s.sheet};
    for (const LogicScanEntrySection& s : scan.partTypeSections)
        m_partTypeSections << LogicEntrySection{int(s.header), int(s.end), s.sheet};
    m_caeDecalListings = scan.caeDecals;
    m_partTypeListings = scan.partTypes;
    m_caeDecals = FirstOfEachName(scan.caeDecals);
    m_partTypes = FirstOfEachName(scan.partTypes);
    for (const LogicScanPartSection& s : scan.partSections)
        m_partSections << LogicPartSection{int(s.header), int(s.end), s.sheet};
    m_items.reserve(scan.items.size());
    for (const LogicScanItem& scanned : scan.items) {
        LogicPartItem item;
        item.first = int(scanned.first);
        item.count = int(scanned.count);
        item.name = scanned.words.at(0);
        item.partType = scanned.words.at(1);
        item.x = scanned.x;
        item.y = scanned.y;
        item.kind = scanned.kind;
        item.sheet = scanned.sheet;
        item.section = scanned.section;
        SplitDesignator(item);
        if (item.isPart())
            ReadLabelsAndAttributes(item, SplitItem(m_lines.mid(item.first, item.count), scanned), int(scanned.attrLines));
        m_items << item;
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
    m_partTypeListings.clear();
    m_caeDecalListings.clear();
    m_partTypeSections.clear();
    m_caeDecalSections.clear();
    m_items.clear();
    m_partSections.clear();
    m_components.clear();
    m_componentByRefdes.clear();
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

int LogicDesign::FindPartTypeListing(const QString& name, int sheet) const
{
    return int(OwnSheetListingFirst(
        m_partTypeListings.size(), sheet, [this](qsizetype i) { return ListingSheet(m_partTypeListings.at(i).section); },
        [&](qsizetype i) { return m_partTypeListings.at(i).name.compare(name, Qt::CaseInsensitive) == 0; }));
}

int LogicDesign::ListingSheet(int section) const
{
    // A listing outside every section is on no sheet, not even the one before the first.
    return section >= 0 ? m_partTypeSections.at(section).sheet : INT_MIN;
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
    if (m_journaling) {
        Change change{first, int(lines.size()), false, m_lines.mid(first, count), m_ends.mid(first, count)};
        change.changed = change.oldLines != lines || change.oldEnds != ends;
        m_journalChanged = m_journalChanged || change.changed;
        for (int k = 0; k < lines.size(); ++k)
            m_journalText += lines[k] + ends[k];
        m_journal << std::move(change);
    }
    if (ReplaceItemLines(first, count, lines, ends) || RemoveItemLines(first, count, lines))
        return PadsStatus::Success();
    const QStringList oldLines = m_lines.mid(first, count);
    const QStringList oldEnds = m_ends.mid(first, count);
    RawReplace(first, count, lines, ends);
    PadsStatus indexed = Reindex();
    if (!indexed) {
        // Lines the scan refuses are taken out again: the design stays as it was.
        RawReplace(first, int(lines.size()), oldLines, oldEnds);
        Reindex();
        if (m_journaling && !m_journal.isEmpty()) {
            m_journal.removeLast();
            m_journalChanged = std::any_of(m_journal.cbegin(), m_journal.cend(), [](const Change& c) { return c.changed; });
        }
    }
    return indexed;
}

void LogicDesign::RawReplace(int first, int count, const QStringList& lines, const QStringList& ends)
{
    if (count == lines.size()) {
        for (int k = 0; k < count; ++k) {
            m_lines[first + k] = lines[k];
            m_ends[first + k] = ends[k];
        }
        return;
    }
    // One move of the lines after the range: the lines it gains or loses are made or dropped at its
    // end, and the range is then written over.
    if (lines.size() > count) {
        m_lines.insert(first + count, lines.size() - count, QString());
        m_ends.insert(first + count, lines.size() - count, QString());
    } else {
        m_lines.remove(first + lines.size(), count - lines.size());
        m_ends.remove(first + lines.size(), count - lines.size());
    }
    for (int k = 0; k < lines.size(); ++k) {
        m_lines[first + k] = lines[k];
        m_ends[first + k] = ends[k];
    }
}

bool LogicDesign::ReplaceItemLines(int first, int count, const QStringList& lines, const QStringList& ends)
{
    // The items lie in file order.
    const auto found = std::lower_bound(m_items.cbegin(), m_items.cend(), first,
                                        [](const LogicPartItem& item, int line) { return item.first < line; });
    if (lines.isEmpty() || found == m_items.cend() || found->first != first || found->count != count || !found->isPart()
        || first + count >= m_lines.size())
        return false;
    // The new lines read as one part item with the scan's own checks, a line that would open a
    // section ending it as in the file.
    qsizetype end = 1;
    while (end < lines.size() && !lines[end].startsWith(QLatin1String("*SHT* ")) && !IsLogicSectionHeader(lines[end]))
        ++end;
    LogicScanItem scanned;
    if (ScanLogicPartItem(lines, 0, end, scanned) || !scanned.isPart() || scanned.count != lines.size())
        return false;
    const QStringList oldWords = SplitToWords(m_lines[first]);
    const QStringList& newWords = scanned.words;
    if (oldWords.size() != newWords.size())
        return false;
    // Only the part type and the label, attribute and pin counts may differ: the rest of the
    // header names and places the item.
    for (int w = 0; w < newWords.size(); ++w)
        if (w != 1 && w != 10 && w != 11 && w != 12 && oldWords[w] != newWords[w])
            return false;
    const int k = int(found - m_items.cbegin());
    RawReplace(first, count, lines, ends);
    LogicPartItem& item = m_items[k];
    item.count = int(lines.size());
    item.partType = newWords[1];
    item.labels.clear();
    item.attributes.clear();
    item.decal.clear();
    ReadLabelsAndAttributes(item, SplitItem(lines, scanned), int(scanned.attrLines));
    if (const int delta = int(lines.size()) - count; delta != 0)
        ShiftLines(first + count, delta, k + 1);
    return true;
}

bool LogicDesign::RemoveItemLines(int first, int count, const QStringList& lines)
{
    if (!lines.isEmpty() || count <= 0)
        return false;
    // The item alone, or the item with the blank line before it.
    const bool blank = IsBlank(m_lines[first]);
    const int itemFirst = blank ? first + 1 : first;
    const auto found = std::lower_bound(m_items.cbegin(), m_items.cend(), itemFirst,
                                        [](const LogicPartItem& item, int line) { return item.first < line; });
    if (found == m_items.cend() || found->first != itemFirst || found->count != count - (blank ? 1 : 0) || !found->isPart()
        || first + count >= m_lines.size())
        return false;
    const int k = int(found - m_items.cbegin());
    const int c = FindComponent(found->refdes);
    if (c < 0 || !m_components[c].items.contains(k))
        return false;
    RawReplace(first, count, {}, {});
    m_items.removeAt(k);
    ShiftLines(first + count, -count, k);
    // The items after it move down by one; a component without items goes.
    m_components[c].items.removeOne(k);
    for (LogicComponentEntry& e : m_components)
        for (int& i : e.items)
            if (i > k)
                --i;
    if (m_components[c].items.isEmpty()) {
        m_componentByRefdes.remove(m_components[c].refdes.toCaseFolded());
        m_components.removeAt(c);
        for (auto it = m_componentByRefdes.begin(); it != m_componentByRefdes.end(); ++it)
            if (*it > c)
                --*it;
    } else {
        // The spelling read first names the component.
        m_components[c].refdes = m_items[m_components[c].items.first()].refdes;
    }
    return true;
}

// Every line number at or after `from` moves by `delta`; the items from `firstItem` on lie there.
void LogicDesign::ShiftLines(int from, int delta, int firstItem)
{
    const auto shift = [&](auto& line) {
        if (line >= from)
            line += delta;
    };
    shift(m_fieldsHeader);
    for (QList<LogicEntrySection>* sections : {&m_partTypeSections, &m_caeDecalSections})
        for (LogicEntrySection& s : *sections) {
            shift(s.header);
            shift(s.end);
        }
    for (LogicPartTypeEntry& t : m_partTypeListings)
        shift(t.first);
    for (LogicCaeDecalEntry& d : m_caeDecalListings)
        shift(d.first);
    for (LogicFieldEntry& f : m_fields)
        shift(f.line);
    for (LogicSheetEntry& s : m_sheets)
        shift(s.line);
    for (LogicPartTypeEntry& t : m_partTypes)
        shift(t.first);
    for (LogicCaeDecalEntry& d : m_caeDecals)
        shift(d.first);
    for (LogicPartSection& s : m_partSections) {
        shift(s.header);
        shift(s.end);
    }
    for (qsizetype i = firstItem; i < m_items.size(); ++i)
        m_items[i].first += delta;
}

void LogicDesign::BeginChanges()
{
    m_journal.clear();
    m_journalText.clear();
    m_journalChanged = false;
    m_journaling = true;
}

bool LogicDesign::ChangedLinesFit() const
{
    if (m_journalText.isEmpty())
        return true;
    const QString page = CodePageOfFileText(m_lines.isEmpty() ? QString() : m_lines[0]);
    return FirstCharNotIn(m_journalText, page).isEmpty();
}

void LogicDesign::RollBack()
{
    m_journaling = false;
    if (!m_journal.isEmpty()) {
        for (qsizetype k = m_journal.size() - 1; k >= 0; --k) {
            const Change& c = m_journal[k];
            RawReplace(c.first, c.newCount, c.oldLines, c.oldEnds);
        }
        Reindex();
    }
    EndChanges();
}

void LogicDesign::EndChanges()
{
    m_journaling = false;
    m_journalChanged = false;
    m_journal.clear();
    m_journalText.clear();
}

} // namespace korvane
