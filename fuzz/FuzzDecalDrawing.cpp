// The drawing of one decal from its lines (header line first), as a CAE decal and as a PCB decal,
// painted into a small image.

#include "FuzzInput.h"

#include "pads/sim/DecalPainter.h"

#include <QImage>

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    QStringList lines = fuzz::Lines(data, size);
    // Libraries and designs hold no empty lines inside an item.
    lines.removeAll(QString());
    QImage image(48, 32, QImage::Format_RGB32);
    for (const DecalDrawing& drawing : {CaeDecalDrawing(lines), PcbDecalDrawing(lines)}) {
        image.fill(Qt::white);
        drawing.Bounds();
        PaintDecal(drawing, image);
    }
    return 0;
}
