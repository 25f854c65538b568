#pragma once
// The pictures of decals that the simulated PADS Logic draws for the part browser and the decal
// browser: the outlines of a CAE decal or a PCB decal read from its PADS ASCII lines, drawn into
// an image scaled to fit. Labels and texts are not drawn; pieces (arcs included), pins and pads
// are. Coordinates stay in the decal's own units with y upward until the picture is painted.

#include "pads/PadsStatus.h"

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
// holds it), its lines found by the grammar of its library file (pads/PadsLibraryText): a header
// or a count that does not read, or counts that run past the lines, are refused (5, naming `path`
// and the line; `firstLineNumber` is the file line of lines[0]). A number of the geometry that
// does not read ends the drawing: what was read so far is drawn.
PadsResult<DecalDrawing> CaeDecalDrawing(const QStringList& lines, const QString& path, int firstLineNumber);
PadsResult<DecalDrawing> PcbDecalDrawing(const QStringList& lines, const QString& path, int firstLineNumber);
// The same without a file to name: an empty drawing where those refuse.
DecalDrawing CaeDecalDrawing(const QStringList& lines);
DecalDrawing PcbDecalDrawing(const QStringList& lines);

// Paints the drawing alone into the image, scaled to fit inside a margin, y upward: the image is
// first filled with its background colour (its top-left pixel, which the margin keeps free), so
// nothing of an earlier decal stays behind; an empty drawing leaves the image blank. The colours
// are chosen against that background.
void PaintDecal(const DecalDrawing& drawing, QImage& image);

} // namespace korvane
