// Any PADS library file (part types, PCB decals, CAE decals, lines) as the simulated PADS reads it
// from its header line on, each item then taken into a design or a board as the session takes it.

#include "FuzzInput.h"

#include "pads/sim/DecalPainter.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LayoutLibraryFiles.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/PadsLibraryText.h"

#include <QImage>

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("library.txt"));
    const PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path);
    if (!file)
        return 0;
    QImage image(48, 32, QImage::Format_RGB32);
    for (const PadsLibraryItemText& item : file.value.items) {
        switch (file.value.kind) {
        case PadsLibraryItemKind::PartTypes:
            LibraryPartTypeToDesign(item.lines);
            LibraryPartTypeToBoard(item.lines);
            LibraryPartTypeAttributes(item.lines);
            ReadLogicGates(item.lines.mid(2));
            break;
        case PadsLibraryItemKind::PcbDecals: {
            ReadDecalEntry(item.lines, path, item.firstLine);
            DecalHeaderWords(item.lines.value(0));
            image.fill(Qt::white);
            PaintDecal(PcbDecalDrawing(item.lines), image);
            break;
        }
        case PadsLibraryItemKind::CaeDecals:
            image.fill(Qt::white);
            PaintDecal(CaeDecalDrawing(item.lines), image);
            break;
        case PadsLibraryItemKind::Lines:
            break;
        }
    }
    return 0;
}
