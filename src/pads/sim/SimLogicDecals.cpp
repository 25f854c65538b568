// PADS Logic's pictures of a part type's decals: the first gate's CAE decal and the first PCB
// decal, found in the open design or else in the libraries of PADS Logic.

#include "pads/PadsLibraryText.h"
#include "pads/sim/DecalPainter.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

#include <QImage>

namespace korvane {

namespace {

// A library part type's first PCB decal and its first gate's first CAE decal, read by the
// part-type file's grammar (an empty decal field gives no PCB decal).
PadsStatus LibraryPartTypeDecals(const LogicLibraryItem& item, QString& caeDecal, QString& pcbDecal)
{
    const PadsResult<PartTypeText> text = ReadPartTypeItem(item.text.lines, item.path, item.text.firstLine);
    if (!text)
        return text.status;
    pcbDecal = text.value.decalList.section(QLatin1Char(':'), 0, 0);
    const LogicGateBlocks gates = ReadLogicGates(text.value.gateLines);
    if (!gates.gates.isEmpty())
        caeDecal = gates.gates.first().decals.value(0);
    return PadsStatus::Success();
}

// The first library item of the kind and name: false with `status` untouched when no library
// holds it, false with the library's status when a library file on the way does not read.
bool LibraryItem(const LogicLibraryParts& libraries, PadsLibraryItemKind kind, const QString& name,
                 LogicLibraryItem& item, PadsStatus& status)
{
    if (name.isEmpty())
        return false;
    PadsResult<LogicLibraryItem> found = libraries.FindItem(kind, name);
    if (!found) {
        if (found.status.number != PadsStatus::NotFound)
            status = found.status;
        return false;
    }
    item = std::move(found.value);
    return true;
}

} // namespace

PadsStatus SimLogicApplication::DrawDecals(const QString& partType, QImage* schImage, QImage* pcbImage)
{
    const PadsStatus notFound = PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("Part type not found: ") + partType);
    if (!state().Running)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Logic does not run"));

    SimLogicDocument document(m_session.SessionFile());
    const bool designRead = document.Load().ok;
    const LogicDesign& design = document.Design();
    QString caeDecal;
    QString pcbDecal;
    bool found = false;
    if (const int index = designRead ? design.FindPartType(partType) : -1; index >= 0) {
        // A part type of the design carries no PCB decal: its components do.
        found = true;
        const LogicPartTypeEntry& entry = design.PartTypes()[index];
        if (!entry.gates.isEmpty())
            caeDecal = entry.gates.first().decals.value(0);
        for (const LogicPartItem& item : design.Items())
            if (item.isPart() && item.partType.compare(entry.name, Qt::CaseInsensitive) == 0 && !item.decal.isEmpty()) {
                pcbDecal = item.decal;
                break;
            }
    }
    const LogicLibraryParts libraries = document.Libraries();
    PadsStatus refused = PadsStatus::Success();
    if (!found || pcbDecal.isEmpty()) {
        LogicLibraryItem item;
        if (LibraryItem(libraries, PadsLibraryItemKind::PartTypes, partType, item, refused)) {
            QString libraryCae;
            QString libraryPcb;
            if (PadsStatus read = LibraryPartTypeDecals(item, libraryCae, libraryPcb); !read)
                return read;
            if (!found)
                caeDecal = libraryCae;
            pcbDecal = libraryPcb;
            found = true;
        }
        if (!refused)
            return refused;
    }
    if (!found)
        return notFound;

    DecalDrawing sch;
    if (schImage) {
        PadsResult<DecalDrawing> drawn{PadsStatus::Error(PadsStatus::NotFound,
                                                         QStringLiteral("CAE decal of %1 not found: %2").arg(partType, caeDecal)),
                                       {}};
        for (const LogicCaeDecalEntry& decal : design.CaeDecals())
            if (designRead && !caeDecal.isEmpty() && decal.name.compare(caeDecal, Qt::CaseInsensitive) == 0) {
                drawn = CaeDecalDrawing(design.Lines(decal.first, decal.count), document.FullName(), decal.first + 1);
                break;
            }
        LogicLibraryItem item;
        if (drawn.status.number == PadsStatus::NotFound
            && LibraryItem(libraries, PadsLibraryItemKind::CaeDecals, caeDecal, item, refused))
            drawn = CaeDecalDrawing(item.text.lines, item.path, item.text.firstLine);
        if (!refused)
            return refused;
        if (!drawn)
            return drawn.status;
        sch = drawn.value;
    }
    DecalDrawing pcb;
    if (pcbImage) {
        LogicLibraryItem item;
        if (!LibraryItem(libraries, PadsLibraryItemKind::PcbDecals, pcbDecal, item, refused))
            return refused ? PadsStatus::Error(PadsStatus::NotFound,
                                               QStringLiteral("PCB decal of %1 not found: %2").arg(partType, pcbDecal))
                           : refused;
        const PadsResult<DecalDrawing> drawn = PcbDecalDrawing(item.text.lines, item.path, item.text.firstLine);
        if (!drawn)
            return drawn.status;
        pcb = drawn.value;
    }
    // Both decals were found before either image is touched.
    if (schImage)
        PaintDecal(sch, *schImage);
    if (pcbImage)
        PaintDecal(pcb, *pcbImage);
    return PadsStatus::Success();
}

PadsStatus SimLogicApplication::DrawPcbDecal(const QString& decal, QImage* pcbImage)
{
    if (!state().Running)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Logic does not run"));
    SimLogicDocument document(m_session.SessionFile());
    const LogicLibraryParts libraries = document.Libraries();
    PadsStatus refused = PadsStatus::Success();
    LogicLibraryItem item;
    if (!LibraryItem(libraries, PadsLibraryItemKind::PcbDecals, decal, item, refused))
        return refused ? PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("PCB decal not found: ") + decal) : refused;
    const PadsResult<DecalDrawing> drawn = PcbDecalDrawing(item.text.lines, item.path, item.text.firstLine);
    if (!drawn)
        return drawn.status;
    if (pcbImage)
        PaintDecal(drawn.value, *pcbImage);
    return PadsStatus::Success();
}

} // namespace korvane
