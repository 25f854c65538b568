#include "pads/sim/DecalPainter.h"

#include "common/PadsLineWords.h"
#include "pads/PadsLibraryText.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace korvane {

namespace {

constexpr int kCircleSteps = 48;

// A number as the decal files write it: finite only ("nan" and "inf" do not read), 0 when the
// word does not read.
double Word(const QStringList& words, int index, bool* ok = nullptr)
{
    bool good = false;
    const double value = words.value(index).toDouble(&good);
    good = good && std::isfinite(value);
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

QPolygonF Circle(QPointF centre, double radius)
{
    QPolygonF circle;
    for (int i = 0; i <= kCircleSteps; ++i) {
        const double a = 2 * std::numbers::pi * i / kCircleSteps;
        circle << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return circle;
}

// A rectangle `length` x `width` with its long axis at `degrees`, moved `offset` along that axis;
// `round` makes the short sides half circles (an oval finger pad).
QPolygonF Finger(QPointF centre, double width, double length, double degrees, double offset, bool round)
{
    const double half = std::max(length, width) / 2;
    const double r = width / 2;
    QPolygonF shape;
    if (round) {
        const double straight = half - r;
        for (int i = 0; i <= kCircleSteps / 2; ++i) {
            const double a = -std::numbers::pi / 2 + std::numbers::pi * i / (kCircleSteps / 2);
            shape << QPointF(straight + r * std::cos(a), r * std::sin(a));
        }
        for (int i = 0; i <= kCircleSteps / 2; ++i) {
            const double a = std::numbers::pi / 2 + std::numbers::pi * i / (kCircleSteps / 2);
            shape << QPointF(-straight + r * std::cos(a), r * std::sin(a));
        }
    } else {
        shape << QPointF(-half, -r) << QPointF(half, -r) << QPointF(half, r) << QPointF(-half, r);
    }
    shape << shape.first();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(offset, 0);
    return t.map(shape);
}

// The points of an arc from `from` to `to` around the centre of the box, turning the way the sign
// of `sweep` says (positive: counter-clockwise, y upward). Only the sign is used, so arcs in
// degrees and in tenths of a degree read alike; equal ends make a full circle.
void AppendArc(QPolygonF& path, QPointF from, QPointF to, double sweep, const QRectF& box)
{
    const QPointF c = box.center();
    const double r = std::hypot(from.x() - c.x(), from.y() - c.y());
    const double a0 = std::atan2(from.y() - c.y(), from.x() - c.x());
    double a1 = std::atan2(to.y() - c.y(), to.x() - c.x());
    double span = a1 - a0;
    const bool full = std::hypot(to.x() - from.x(), to.y() - from.y()) < 1e-9 * std::max(1.0, r);
    if (full)
        span = sweep < 0 ? -2 * std::numbers::pi : 2 * std::numbers::pi;
    else if (sweep >= 0 && span < 0)
        span += 2 * std::numbers::pi;
    else if (sweep < 0 && span > 0)
        span -= 2 * std::numbers::pi;
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(span) / (2 * std::numbers::pi) * kCircleSteps)));
    for (int i = 1; i < steps; ++i) {
        const double a = a0 + span * i / steps;
        path << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
}

// A corner line "x y [begin sweep x1 y1 x2 y2]": false when a coordinate, or a number of the
// arc that follows the corner, does not read.
bool ReadCorner(const QStringList& w, QPointF& point)
{
    bool okX = false, okY = false;
    point = QPointF(Word(w, 0, &okX), Word(w, 1, &okY));
    if (!okX || !okY)
        return false;
    if (w.size() >= 8)
        for (int i = 2; i < 8; ++i) {
            bool ok = false;
            Word(w, i, &ok);
            if (!ok)
                return false;
        }
    return true;
}

// One piece: "<type> <corners> ..." and its corner lines, as the grammar found them. False when a
// corner does not read: the piece is left out and the reading ends there.
bool ReadPiece(const QStringList& lines, const PcbDecalBlockText& block, DecalDrawing& drawing)
{
    const QString type = SplitToWords(lines.at(block.headIndex)).value(0).toUpper();
    QList<QPointF> points;
    QList<QStringList> cornerWords;
    for (const qsizetype index : block.lineIndexes) {
        const QStringList w = SplitToWords(lines.at(index));
        QPointF point;
        if (!ReadCorner(w, point))
            return false;
        points << point;
        cornerWords << w;
    }
    if (points.isEmpty())
        return true;
    const bool copper = type.startsWith(QLatin1String("COP")) && !type.contains(QLatin1String("CUT"))
                        && !type.contains(QLatin1String("OPN"));
    if (type.contains(QLatin1String("CIR"))) {
        // The two corners are the ends of a diameter.
        const QPointF b = points.value(1, points[0]);
        const QPointF centre = (points[0] + b) / 2;
        const QPolygonF circle = Circle(centre, std::hypot(b.x() - points[0].x(), b.y() - points[0].y()) / 2);
        (copper ? drawing.fills : drawing.strokes) << circle;
        return true;
    }
    QPolygonF path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        path << points[i];
        const QStringList& w = cornerWords[i];
        if (w.size() >= 8 && i + 1 < points.size()) {
            const QRectF box(QPointF(Word(w, 4), Word(w, 5)), QPointF(Word(w, 6), Word(w, 7)));
            AppendArc(path, points[i], points[i + 1], Word(w, 3), box.normalized());
        }
    }
    const bool closed = type.contains(QLatin1String("CLS")) || type == QLatin1String("CLOSED");
    if (closed && path.first() != path.last())
        path << path.first();
    (copper && closed ? drawing.fills : drawing.strokes) << path;
    return true;
}

// "T<x> <y> ...": the connection point of a CAE pin or a PCB terminal.
bool TerminalPoint(const QString& line, QPointF& point)
{
    const QStringList w = SplitToWords(line);
    if (w.isEmpty() || !w[0].startsWith(QLatin1Char('T')))
        return false;
    bool okX = false, okY = false;
    point = QPointF(Word({w[0].mid(1)}, 0, &okX), Word(w, 1, &okY));
    return okX && okY;
}

} // namespace

QRectF DecalDrawing::Bounds() const
{
    // By hand: QRectF::united passes over rectangles without area, such as a lone pin or a
    // straight line.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    const auto add = [&](QPointF p) {
        left = first ? p.x() : std::min(left, p.x());
        right = first ? p.x() : std::max(right, p.x());
        top = first ? p.y() : std::min(top, p.y());
        bottom = first ? p.y() : std::max(bottom, p.y());
        first = false;
    };
    for (const auto* list : {&strokes, &fills, &holes})
        for (const QPolygonF& polygon : *list)
            for (const QPointF& p : polygon)
                add(p);
    for (const QPointF& p : pins)
        add(p);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

PadsResult<DecalDrawing> CaeDecalDrawing(const QStringList& lines, const QString& path, int firstLineNumber)
{
    const PadsResult<CaeDecalText> text = ReadCaeDecalItem(lines, path, firstLineNumber);
    if (!text)
        return {text.status, {}};
    DecalDrawing drawing;
    for (const PcbDecalBlockText& piece : text.value.pieces)
        if (!ReadPiece(lines, piece, drawing))
            return {PadsStatus::Success(), drawing};
    // Two lines a pin: its "T" line, then its "P" line.
    for (qsizetype i = 0; i + 1 < text.value.pinIndexes.size(); i += 2) {
        QPointF point;
        if (!TerminalPoint(lines.at(text.value.pinIndexes.at(i)), point))
            break;
        drawing.pins << point;
    }
    return {PadsStatus::Success(), drawing};
}

PadsResult<DecalDrawing> PcbDecalDrawing(const QStringList& lines, const QString& path, int firstLineNumber)
{
    const PadsResult<PcbDecalText> text = ReadPcbDecalItem(lines, path, firstLineNumber);
    if (!text)
        return {text.status, {}};
    DecalDrawing drawing;
    for (const PcbDecalBlockText& piece : text.value.pieces)
        if (!ReadPiece(lines, piece, drawing))
            return {PadsStatus::Success(), drawing};
    QList<QPointF> points;
    bool readable = true;
    for (const qsizetype index : text.value.terminalIndexes) {
        QPointF point;
        readable = TerminalPoint(lines.at(index), point);
        if (!readable)
            break;
        points << point;
    }
    // "PAD <terminal> <layer lines> P <drill>": terminal 0 is the stack of every terminal without
    // its own. Each layer line "<layer> <size> <shape> ..."; the top layer (-2) is drawn.
    struct Stack {
        QStringList top;
        double drill = 0;
    };
    QMap<int, Stack> stackOf;
    if (readable)
        for (const PcbDecalBlockText& block : text.value.stacks) {
            const QStringList head = SplitToWords(lines.at(block.headIndex));
            Stack stack;
            stack.drill = Word(head, 4);
            for (qsizetype l = 0; l < block.lineIndexes.size(); ++l) {
                const QStringList w = SplitToWords(lines.at(block.lineIndexes.at(l)));
                if (l == 0 || w.value(0) == QLatin1String("-2"))
                    stack.top = w;
            }
            stackOf.insert(head.value(1).toInt(), stack);
        }
    for (qsizetype t = 0; t < points.size(); ++t) {
        const QPointF at = points[t];
        const Stack stack = stackOf.value(static_cast<int>(t + 1), stackOf.value(0));
        const double size = Word(stack.top, 1);
        const QString shape = stack.top.value(2).toUpper();
        if (size <= 0) {
            drawing.pins << at;
        } else if (shape == QLatin1String("S") || shape == QLatin1String("ST")) {
            drawing.fills << Finger(at, size, size, 0, 0, false);
        } else if (shape == QLatin1String("OF")) {
            drawing.fills << Finger(at, size, Word(stack.top, 4), Word(stack.top, 3), Word(stack.top, 5), true);
        } else if (shape == QLatin1String("RF")) {
            drawing.fills << Finger(at, size, Word(stack.top, 5), Word(stack.top, 4), Word(stack.top, 6), false);
        } else {
            drawing.fills << Circle(at, size / 2);
        }
        if (stack.drill > 0 && stack.drill < size)
            drawing.holes << Circle(at, stack.drill / 2);
    }
    return {PadsStatus::Success(), drawing};
}

DecalDrawing CaeDecalDrawing(const QStringList& lines) { return CaeDecalDrawing(lines, QString(), 1).value; }

DecalDrawing PcbDecalDrawing(const QStringList& lines) { return PcbDecalDrawing(lines, QString(), 1).value; }

void PaintDecal(const DecalDrawing& drawing, QImage& image)
{
    if (image.isNull())
        return;
    // The picture boxes are drawn again for every part type: what the last one drew goes first.
    const QColor background = image.pixelColor(0, 0);
    image.fill(background);
    if (drawing.IsEmpty())
        return;
    const bool dark = background.lightness() < 128;
    const QColor ink = dark ? QColor(255, 255, 0) : QColor(0, 0, 128);
    const QColor copper = dark ? QColor(255, 96, 96) : QColor(192, 0, 0);

    const double w = image.width();
    const double h = image.height();
    const double margin = std::max(3.0, 0.08 * std::min(w, h));
    const QRectF bounds = drawing.Bounds();
    const double sx = bounds.width() > 0 ? (w - 2 * margin) / bounds.width() : 0;
    const double sy = bounds.height() > 0 ? (h - 2 * margin) / bounds.height() : 0;
    double scale = sx > 0 && sy > 0 ? std::min(sx, sy) : std::max(sx, sy);
    if (scale <= 0)
        scale = 1;
    // The drawing's centre goes to the image's centre; y grows upward in the decal.
    QTransform t;
    t.translate(w / 2, h / 2);
    t.scale(scale, -scale);
    t.translate(-bounds.center().x(), -bounds.center().y());

    QPainter painter(&image);
    if (!painter.isActive())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(copper);
    for (const QPolygonF& p : drawing.fills)
        painter.drawPolygon(t.map(p));
    painter.setBrush(background);
    for (const QPolygonF& p : drawing.holes)
        painter.drawPolygon(t.map(p));
    QPen pen(ink);
    pen.setWidthF(std::max(1.0, std::min(w, h) / 150));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& p : drawing.strokes)
        painter.drawPolyline(t.map(p));
    const double dot = std::max(1.5, std::min(w, h) / 60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(copper);
    for (const QPointF& p : drawing.pins)
        painter.drawEllipse(t.map(p), dot, dot);
}

} // namespace korvane
