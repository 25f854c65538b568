#include "pads/sim/LogicLibraryParts.h"

#include "common/PadsLineWords.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimApplications.h"

#include <QDateTime>
#include <QSet>

namespace korvane {

namespace {

PadsStatus NotFound(const QString& what) { return PadsStatus::Error(PadsStatus::NotFound, what + QStringLiteral(" not found")); }

// `"name" value`: the value is the text after the closing quote without its outer blanks, as the
// library readers take it. A line without quotes (a prefix list) is no attribute.
bool LibraryAttribute(const QString& line, LogicNameValue& nv)
{
    if (!line.startsWith(QLatin1Char('"')))
        return false;
    const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
    if (close <= 1)
        return false;
    nv.name = line.mid(1, close - 1);
    nv.value = line.mid(close + 1).trimmed();
    return true;
}

struct LibraryEntryParts {
    QStringList header;
    QString timeStamp;
    QList<LogicNameValue> attributes;
    QStringList rest; // gate blocks, signal pins, alphanumeric pins
    QStringList gateDecals;
    int badGateLine = -1; // the entry's line of a gate whose counts do not read
};

LibraryEntryParts SplitEntry(const QStringList& entry)
{
    LibraryEntryParts parts;
    parts.header = SplitToWords(entry.value(0));
    int at = 1;
    if (entry.value(at).startsWith(QLatin1String("TIMESTAMP")))
        parts.timeStamp = entry[at++];
    const int attrs = parts.header.value(4).toInt();
    for (int k = 0; k < attrs && at < entry.size(); ++k, ++at) {
        LogicNameValue nv;
        if (LibraryAttribute(entry[at], nv))
            parts.attributes << nv;
    }
    parts.rest = entry.mid(at);
    // Gates in either form PADS writes them, "GATE" blocks or the older "G:" lines.
    const LogicGateBlocks gates = ReadLogicGates(parts.rest);
    if (gates.badLine >= 0)
        parts.badGateLine = at + gates.badLine;
    // Each decal once, as first spelled; a later one differing in letter case only is the same.
    QSet<QString> folded;
    for (const LogicGateDef& gate : gates.gates)
        for (const QString& decal : gate.decals)
            if (!folded.contains(decal.toCaseFolded())) {
                folded.insert(decal.toCaseFolded());
                parts.gateDecals << decal;
            }
    return parts;
}

} // namespace

QStringList LibraryPartTypeToDesign(const QStringList& entry)
{
    if (entry.isEmpty())
        return {};
    const LibraryEntryParts parts = SplitEntry(entry);
    const QString timeStamp = parts.timeStamp.isEmpty()
                                  ? QStringLiteral("TIMESTAMP ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd.hh.mm.ss"))
                                  : parts.timeStamp;
    const QString header = QStringLiteral("%1 %2  %3   %4   0     0")
                               .arg(parts.header.value(0), parts.header.value(3, QStringLiteral("UND")),
                                    parts.header.value(5, QStringLiteral("0")), parts.header.value(6, QStringLiteral("0")));
    return QStringList{header, timeStamp} + parts.rest;
}

LogicLibraryParts::LogicLibraryParts(const QList<SimLibraryRow>& rows, const QString& versionWord)
    : m_versionWord(versionWord)
{
    for (const SimLibraryRow& row : rows)
        m_libraries << qMakePair(row.name, row.folder + QLatin1Char('/') + row.name);
}

PadsResult<LogicLibraryPartType> LogicLibraryParts::Find(const QString& partType, const LogicDesign* design) const
{
    // Each library file is read once for the lookup.
    QList<PadsLibraryFileText> decalFiles;
    bool decalsRead = false;
    const auto findDecal = [&](const QString& name, QStringList& lines) {
        if (!decalsRead) {
            for (const auto& [library, fullName] : m_libraries) {
                const PadsResult<PadsLibraryFileText> file =
                    ReadLibraryFileText(fullName + LibraryFileExtension(PadsLibraryItemKind::CaeDecals, m_versionWord));
                if (file)
                    decalFiles << file.value;
            }
            decalsRead = true;
        }
        for (const PadsLibraryFileText& file : decalFiles)
            for (const PadsLibraryItemText& item : file.items)
                if (item.name.compare(name, Qt::CaseInsensitive) == 0) {
                    lines = item.lines;
                    return true;
                }
        return false;
    };

    for (const auto& [library, fullName] : m_libraries) {
        const QString path = fullName + LibraryFileExtension(PadsLibraryItemKind::PartTypes, m_versionWord);
        const PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path);
        if (!file)
            continue;
        for (const PadsLibraryItemText& item : file.value.items) {
            if (item.name.compare(partType, Qt::CaseInsensitive) != 0)
                continue;
            const LibraryEntryParts parts = SplitEntry(item.lines);
            if (parts.badGateLine >= 0)
                return {PadsStatus::BadFile(path, item.firstLine + parts.badGateLine,
                                            QStringLiteral("Malformed gate of part type ") + item.name),
                        {}};
            LogicLibraryPartType found;
            found.library = library;
            found.designLines = LibraryPartTypeToDesign(item.lines);
            found.attributes = parts.attributes;
            found.pcbDecal = parts.header.value(1).section(QLatin1Char(':'), 0, 0);
            for (const QString& decal : parts.gateDecals) {
                if (design && design->FindCaeDecal(decal) >= 0)
                    continue;
                QStringList lines;
                if (!findDecal(decal, lines))
                    return {NotFound(QStringLiteral("CAE decal %1 of part type %2").arg(decal, item.name)), {}};
                found.caeDecals << lines;
            }
            return {PadsStatus::Success(), found};
        }
    }
    return {NotFound(QStringLiteral("Part type ") + partType), {}};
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
