// PADS Logic's pictures of a part type's decals: the first gate's CAE decal and the first PCB
// decal, found in the open design or else in the libraries of PADS Logic.

#include "common/PadsLineWords.h"
#include "pads/sim/DecalPainter.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

#include <QImage>

namespace korvane {

namespace {

// The lines of the first item of the kind and name in the libraries, in search order; empty when
// no library holds it.
QStringList LibraryItemLines(IPadsLibraries& libraries, PadsLibraryItemKind kind, const QString& name)
{
    if (name.isEmpty())
        return {};
    for (const auto& library : libraries) {
        const auto items = library ? library->GetLibraryItems(kind, name) : nullptr;
        if (items && items->Count() > 0)
            return items->Item(1)->Lines();
    }
    return {};
}

// A library part type: "name decal1:decal2 units family attrs gates ...", the time stamp, the
// attribute lines, then the gate blocks with the gate's decals after each block's first line.
void LibraryPartTypeDecals(const QStringList& lines, QString& caeDecal, QString& pcbDecal)
{
    const QStringList header = SplitToWords(lines.value(0));
    pcbDecal = header.value(1).section(QLatin1Char(':'), 0, 0);
    const int attrs = header.value(4).toInt();
    const int gates = header.value(5).toInt();
    QStringList body;
    for (const QString& line : lines.mid(1))
        if (!line.trimmed().isEmpty())
            body << line;
    // body[0] is the time stamp; the first gate block's line follows the attributes.
    const int gateLine = 1 + attrs;
    if (gates > 0 && gateLine + 1 < body.size())
        caeDecal = SplitToWords(body[gateLine + 1]).value(0);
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
    const std::shared_ptr<IPadsLibraries> libraries = Libraries();
    if ((!found || pcbDecal.isEmpty()) && libraries) {
        const QStringList lines = LibraryItemLines(*libraries, PadsLibraryItemKind::PartTypes, partType);
        if (!lines.isEmpty()) {
            QString libraryCae;
            QString libraryPcb;
            LibraryPartTypeDecals(lines, libraryCae, libraryPcb);
            if (!found)
                caeDecal = libraryCae;
            pcbDecal = libraryPcb;
            found = true;
        }
    }
    if (!found)
        return notFound;

    DecalDrawing sch;
    if (schImage) {
        QStringList lines;
        for (const LogicCaeDecalEntry& decal : design.CaeDecals())
            if (designRead && !caeDecal.isEmpty() && decal.name.compare(caeDecal, Qt::CaseInsensitive) == 0) {
                lines = design.Lines(decal.first, decal.count);
                break;
            }
        if (lines.isEmpty() && libraries)
            lines = LibraryItemLines(*libraries, PadsLibraryItemKind::CaeDecals, caeDecal);
        if (lines.isEmpty())
            return PadsStatus::Error(PadsStatus::NotFound,
                                     QStringLiteral("CAE decal of %1 not found: %2").arg(partType, caeDecal));
        sch = CaeDecalDrawing(lines);
    }
    DecalDrawing pcb;
    if (pcbImage) {
        const QStringList lines = libraries ? LibraryItemLines(*libraries, PadsLibraryItemKind::PcbDecals, pcbDecal)
                                            : QStringList();
        if (lines.isEmpty())
            return PadsStatus::Error(PadsStatus::NotFound,
                                     QStringLiteral("PCB decal of %1 not found: %2").arg(partType, pcbDecal));
        pcb = PcbDecalDrawing(lines);
    }
    // Both decals were found before either image is touched.
    if (schImage)
        PaintDecal(sch, *schImage);
    if (pcbImage)
        PaintDecal(pcb, *pcbImage);
    return PadsStatus::Success();
}

} // namespace korvane
