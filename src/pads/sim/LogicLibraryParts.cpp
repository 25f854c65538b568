#include "pads/sim/LogicLibraryParts.h"

#include "common/PadsLineWords.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimApplications.h"

#include <QFileInfo>
#include <QSet>

namespace korvane {

namespace {

PadsStatus NotFound(const QString& what) { return PadsStatus::Error(PadsStatus::NotFound, what + QStringLiteral(" not found")); }

// An attribute of a library part type as a part of a design takes it: `"name" value`, the value
// the text after the blank that follows the quoted name without its outer blanks; the quoted
// "name<tab>value" pair; a line without a quoted name (the prefix list) is no attribute.
bool LibraryAttribute(const QString& line, LogicNameValue& nv)
{
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    if (close <= open + 1)
        return false;
    const QString quoted = line.mid(open + 1, close - open - 1);
    if (const qsizetype tab = quoted.indexOf(QLatin1Char('\t')); tab >= 0) {
        nv.name = quoted.left(tab);
        nv.value = quoted.mid(tab + 1).trimmed();
        return true;
    }
    nv.name = quoted;
    nv.value = line.mid(close + 1).trimmed();
    return true;
}

QStringList DesignLinesOf(const PartTypeText& text)
{
    const QString header = QStringLiteral("%1 %2  %3   %4   0     0")
                               .arg(text.name, text.logicFamily.isEmpty() ? QStringLiteral("UND") : text.logicFamily)
                               .arg(text.gateCount)
                               .arg(text.sigPinCount);
    return QStringList{header, text.timeStampLine} + text.gateLines + text.sigPinLines + text.alphaPinLines;
}

// The CAE decals of the gates in either form PADS writes them ("GATE" blocks or the older "G:"
// lines), each once as first spelled: a later one differing in letter case only is the same.
// -1, or the index in the gate lines of a gate whose counts do not read.
int GateDecals(const PartTypeText& text, QStringList& decals)
{
    const LogicGateBlocks gates = ReadLogicGates(text.gateLines);
    if (gates.badLine >= 0)
        return gates.badLine;
    QSet<QString> folded;
    for (const LogicGateDef& gate : gates.gates)
        for (const QString& decal : gate.decals)
            if (!folded.contains(decal.toCaseFolded())) {
                folded.insert(decal.toCaseFolded());
                decals << decal;
            }
    return -1;
}

} // namespace

QStringList LibraryPartTypeToDesign(const QStringList& entry)
{
    if (entry.isEmpty())
        return {};
    const PadsResult<PartTypeText> text = ReadPartTypeItem(entry, QString(), 1);
    return text ? DesignLinesOf(text.value) : QStringList();
}

LogicLibraryParts::LogicLibraryParts(const QList<SimLibraryRow>& rows, const QString& versionWord)
    : m_versionWord(versionWord)
{
    for (const SimLibraryRow& row : rows)
        m_libraries << qMakePair(row.name, row.folder + QLatin1Char('/') + row.name);
}

PadsResult<LogicLibraryItem> LogicLibraryParts::FindItem(PadsLibraryItemKind kind, const QString& name) const
{
    for (const auto& [library, fullName] : m_libraries) {
        const QString path = fullName + LibraryFileExtension(kind, m_versionWord);
        if (!QFileInfo::exists(path))
            continue;
        const PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path);
        if (!file)
            return {file.status, {}};
        for (const PadsLibraryItemText& item : file.value.items)
            if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                return {PadsStatus::Success(), LogicLibraryItem{library, path, item}};
    }
    return {NotFound(name), {}};
}

PadsResult<LogicLibraryPartType> LogicLibraryParts::Find(const QString& partType, const LogicDesign* design) const
{
    const PadsResult<LogicLibraryItem> item = FindItem(PadsLibraryItemKind::PartTypes, partType);
    if (!item)
        return {item.status.number == PadsStatus::NotFound ? NotFound(QStringLiteral("Part type ") + partType) : item.status,
                {}};
    const QString& path = item.value.path;
    const PadsLibraryItemText& entry = item.value.text;
    const PadsResult<PartTypeText> text = ReadPartTypeItem(entry.lines, path, entry.firstLine);
    if (!text)
        return {text.status, {}};

    LogicLibraryPartType found;
    found.library = item.value.library;
    for (const PartTypeAttrText& attr : text.value.attributes) {
        // The attribute lines follow the header and the time stamp, one line each up to the first
        // value over several lines, which is refused there.
        if (attr.text.contains(QLatin1Char('\n')) || attr.text.contains(QLatin1Char('\r')))
            return {PadsStatus::BadFile(path, entry.firstLine + int(attr.lineIndex),
                                        QStringLiteral("The value of an attribute of part type %1 runs over several "
                                                       "lines, which a part of a design cannot hold")
                                            .arg(entry.name)),
                    {}};
        LogicNameValue nv;
        if (LibraryAttribute(attr.text, nv))
            found.attributes << nv;
    }
    QStringList gateDecals;
    if (const int bad = GateDecals(text.value, gateDecals); bad >= 0)
        return {PadsStatus::BadFile(path, entry.firstLine + 2 + int(text.value.attributes.size()) + bad,
                                    QStringLiteral("Malformed gate of part type ") + entry.name),
                {}};
    found.designLines = DesignLinesOf(text.value);
    found.pcbDecal = text.value.decalList.section(QLatin1Char(':'), 0, 0);
    for (const QString& decal : gateDecals) {
        if (design && design->FindCaeDecal(decal) >= 0)
            continue;
        const PadsResult<LogicLibraryItem> lines = FindItem(PadsLibraryItemKind::CaeDecals, decal);
        if (!lines)
            return {lines.status.number == PadsStatus::NotFound
                        ? NotFound(QStringLiteral("CAE decal %1 of part type %2").arg(decal, entry.name))
                        : lines.status,
                    {}};
        found.caeDecals << lines.value.text.lines;
    }
    return {PadsStatus::Success(), found};
}

PadsResult<int> EnsureDesignPartType(LogicDesign& design, const QString& partType, const LogicLibraryParts& libraries)
{
    if (const int pt = design.FindPartType(partType); pt >= 0)
        return {PadsStatus::Success(), pt};
    const PadsResult<LogicLibraryPartType> found = libraries.Find(partType, &design);
    if (!found)
        return {found.status, -1};
    // An entry the design cannot take (no section for it, or lines that do not read in the
    // design's grammar) leaves the design as it was.
    for (const QStringList& decal : found.value.caeDecals) {
        const QString name = SplitToWords(decal.value(0)).value(0);
        if (design.FindCaeDecal(name) < 0 && !design.AddCaeDecalEntry(decal))
            return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("CAE decal %1 cannot be copied into the design").arg(name)), -1};
    }
    if (!design.AddPartTypeEntry(found.value.designLines))
        return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Part type %1 cannot be copied into the design").arg(partType)), -1};
    const int pt = design.FindPartType(partType);
    if (pt < 0)
        return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Part type %1 could not be copied").arg(partType)), -1};
    return {PadsStatus::Success(), pt};
}

void PartTypeDefaults(const LogicDesign& design, const QString& partType, const LogicLibraryParts& libraries,
                      QList<LogicNameValue>& attributes, QString& pcbDecal)
{
    if (const PadsResult<LogicLibraryPartType> found = libraries.Find(partType, &design); found) {
        attributes = found.value.attributes;
        pcbDecal = found.value.pcbDecal;
        return;
    }
    for (const LogicComponentEntry& e : design.Components()) {
        const LogicPartItem& item = design.Items()[e.items.first()];
        if (item.partType.compare(partType, Qt::CaseInsensitive) == 0) {
            attributes = item.attributes;
            pcbDecal = item.decal;
            return;
        }
    }
}

} // namespace korvane
