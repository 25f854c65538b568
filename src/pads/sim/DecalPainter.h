#pragma once
// The pictures of decals that the simulated PADS Logic draws for the part browser and the decal
// browser: the outlines of a CAE decal or a PCB decal read from its PADS ASCII lines, drawn into
// an image scaled to fit. Labels and texts are not drawn; pieces (arcs included), pins and pads
// are. Coordinates stay in the decal's own units with y upward until the picture is painted.

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

class QImage;

namespace korvane {

struct DecalDrawing {
    QList<QPolygonF> strokes; // outlines: open pieces, closed pieces (first corner repeated), circles
    QList<QPolygonF> fills;   // copper pieces and pads
    QList<QPolygonF> holes;   // drill holes, painted in the image's background colour
    QList<QPointF> pins;      // the connection points of CAE pins and of terminals without a pad

    bool IsEmpty() const { return strokes.isEmpty() && fills.isEmpty() && holes.isEmpty() && pins.isEmpty(); }
    QRectF Bounds() const;
};

// The geometry of a CAE decal or a PCB decal item, header line first (as a library or the design
// holds it). Lines that do not read as the counts announce end the reading: what was read so far
// is drawn.
DecalDrawing CaeDecalDrawing(const QStringList& lines);
DecalDrawing PcbDecalDrawing(const QStringList& lines);

// Paints the drawing over what the image holds, scaled to fit inside a margin, y upward. The
// colours are chosen against the image's background (its top-left pixel).
void PaintDecal(const DecalDrawing& drawing, QImage& image);

} // namespace korvane
