#include "pads/sim/LogicDesign.h"

#include "common/PadsLineWords.h"
#include "pads/sim/LogicDesignLines.h"

#include <algorithm>

// The edits of a design: fields, attributes, labels, components and library entries. Each
// re-renders the lines it touches and indexes the file again.

namespace korvane {

using namespace logic_lines;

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
    if ((at >= 0 && LabelShows(pairs[at])) == visible)
        return true;
    if (at >= 0 && HasLabelFlags(SplitToWords(pairs[at]))) {
        // PADS keeps a hidden label with its place and font and clears what it shows; shown again,
        // it shows the name and the value as a new label does.
        pairs[at] = ReplaceLineWord(pairs[at], kLabelFlagsWord, visible ? QStringLiteral("3") : QStringLiteral("0"));
    } else if (visible) {
        // A new label shows at the gate's origin in the size of the part's labels.
        const QStringList w = SplitToWords(t.header);
        pairs << QStringLiteral("0 0 0 0 %1 %2 3 \"Default Font\"").arg(w.value(6), w.value(7)) << attribute;
    } else {
        // An export without the flags word cannot hold a hidden label.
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
    if (FindComponent(refdes) < 0)
        return false;
    // Each sheet's sections list the part types of its parts.
    QList<int> sheets;
    for (const int it : m_components[FindComponent(refdes)].items)
        if (!sheets.contains(m_items[it].sheet))
            sheets << m_items[it].sheet;
    for (const int sheet : sheets)
        ListOnSheet(partType, sheet);
    const int c = FindComponent(refdes);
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
    ListOnSheet(pt.name, sheet);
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
    // taken out again by Replace, so the design stays as it was.
    return bool(Replace(lastEnd < 0 ? header + 1 : lastEnd, 0, QStringList{QString()} + lines));
}

template <class Entry>
bool LogicDesign::AddListing(const QList<LogicEntrySection>& sections, const QList<Entry>& listings,
                             const QStringList& lines, int sheet)
{
    int section = -1;
    for (int s = 0; s < sections.size(); ++s)
        if (sections[s].sheet == sheet && section < 0)
            section = s;
    if (section < 0)
        section = int(sections.size()) - 1;
    if (section < 0)
        return false;
    int lastEnd = -1;
    for (const Entry& e : listings)
        if (e.section == section)
            lastEnd = e.first + e.count;
    return AddEntry(sections[section].header, lastEnd, lines);
}

bool LogicDesign::AddPartTypeEntry(const QStringList& lines)
{
    return AddListing(m_partTypeSections, m_partTypeListings, lines, m_entrySheet);
}

bool LogicDesign::AddCaeDecalEntry(const QStringList& lines)
{
    return AddListing(m_caeDecalSections, m_caeDecalListings, lines, m_entrySheet);
}

void LogicDesign::ListOnSheet(const QString& partType, int sheet)
{
    const auto hasSection = [sheet](const QList<LogicEntrySection>& sections) {
        return std::any_of(sections.cbegin(), sections.cend(), [sheet](const LogicEntrySection& s) { return s.sheet == sheet; });
    };
    const auto listedOnSheet = [sheet](const auto& listings, const QList<LogicEntrySection>& sections, const QString& name) {
        for (const auto& e : listings)
            if (e.section >= 0 && sections[e.section].sheet == sheet && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const int pt = FindPartType(partType);
    if (sheet < 0 || pt < 0)
        return;
    // The decals first: their section comes before the part types' on a sheet.
    if (hasSection(m_caeDecalSections)) {
        QStringList decals;
        for (const LogicGateDef& gate : m_partTypes[pt].gates)
            for (const QString& decal : gate.decals)
                if (!decals.contains(decal, Qt::CaseInsensitive))
                    decals << decal;
        for (const QString& decal : decals) {
            const int d = FindCaeDecal(decal);
            if (d >= 0 && !listedOnSheet(m_caeDecalListings, m_caeDecalSections, decal))
                AddListing(m_caeDecalSections, m_caeDecalListings, Lines(m_caeDecals[d].first, m_caeDecals[d].count), sheet);
        }
    }
    // Listed on the sheet already when the listing a part there takes is on it.
    const int listing = FindPartTypeListing(partType, sheet);
    if (hasSection(m_partTypeSections) && (listing < 0 || ListingSheet(m_partTypeListings.at(listing).section) != sheet)) {
        const int again = FindPartType(partType);
        AddListing(m_partTypeSections, m_partTypeListings, Lines(m_partTypes[again].first, m_partTypes[again].count), sheet);
    }
}

} // namespace korvane
