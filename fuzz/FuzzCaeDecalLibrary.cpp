// A CAE decal library (".c") as the simulated PADS Logic reads it, each decal then drawn as the
// part browser and the decal browser draw it.

#include "FuzzInput.h"

#include "pads/sim/DecalPainter.h"
#include "pads/PadsLibraryText.h"

#include <QImage>

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QStringList lines = fuzz::Lines(data, size);
    if (lines.isEmpty())
        return 0;
    // The items after the header line, whatever the header names (ReadLibraryFileText checks it).
    const PadsResult<QList<PadsLibraryItemText>> items =
        SplitLibraryItems(lines.mid(1), PadsLibraryItemKind::CaeDecals, QStringLiteral("fuzz.c"), 2);
    if (!items)
        return 0;
    QImage image(48, 32, QImage::Format_RGB32);
    for (const PadsLibraryItemText& item : items.value) {
        image.fill(Qt::white);
        const DecalDrawing drawing = CaeDecalDrawing(item.lines);
        drawing.Bounds();
        PaintDecal(drawing, image);
    }
    return 0;
}
