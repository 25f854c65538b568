/*
 * Turns a parsed decal into the figures it is searched by. ComputePinGeometry gives each terminal
 * the pad of its stack, chooses by terminal count how to measure the row pitches, then adds the
 * centroid offset and the direction from terminal 1. ComputeBodyExtent works apart from it,
 * widening one box over the drawing, with ArcExtent supplying the box of a curve. Nothing is kept
 * between calls, but the order of terminals and stacks affects the results. Missing pad data
 * leaves as a thrown DecalReadFault, which the caller must catch.
 */
#include "library/formats/DecalGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace korvane {

namespace {

[[noreturn]] void ThrowSubscript()
{
    throw DecalReadFault{9, QStringLiteral("Subscript out of range")};
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Adds one unit in the last place of a text of decimal digits (a "." is passed over).
void IncrementDecimalText(std::string& digits)
{
    // Carries from the right: a 9 turns to 0 and the carry moves on, so "1.29" becomes "1.30".
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 1; i >= 0; --i) {
        char& c = digits[static_cast<size_t>(i)];
        if (c == '.')
            continue;
        if (c < '9') {
            ++c;
            return;
        }
        c = '0';
    }
    // Reached only when every digit was a 9: "9.99" has become "0.00" and now reads "10.00".
    digits.insert(digits.begin(), '1');
}

} // namespace

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return value;
    // The shortest fixed text that reads back to the same double is the decimal value the user
    // typed or the file held; a tie is judged on it, not on the binary noise below it.
    char buffer[512];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return value;
    std::string text(buffer, res.ptr);
    // The sign comes off first, so that a negative value rounds by its magnitude, as its positive
    // twin does.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const size_t dot = text.find('.');
    // With no digits beyond the wanted places the value goes back as it is, except that -0.0
    // becomes plain 0.
    if (dot == std::string::npos || text.size() - dot - 1 <= static_cast<size_t>(decimals))
        return value == 0.0 ? 0.0 : value;

    // For 0.0375 at three places, kept is "0.037", next is '5' and rest is empty; the odd 7 sends
    // it up to 0.038. For 0.0125 the even 2 stays.
    std::string kept = text.substr(0, dot + 1 + static_cast<size_t>(decimals));
    const char next = text[dot + 1 + static_cast<size_t>(decimals)];
    const std::string rest = text.substr(dot + 2 + static_cast<size_t>(decimals));
    // With 0 places the kept text ends in the point, which must go so that its last character is
    // the digit tested for evenness.
    if (kept.back() == '.')
        kept.pop_back();
    bool up = next > '5';
    if (next == '5') {
        const bool beyondHalf = rest.find_first_not_of('0') != std::string::npos;
        const char last = kept.back();
        up = beyondHalf || ((last - '0') % 2 == 1);
    }
    if (up)
        IncrementDecimalText(kept);
    double result = std::strtod(kept.c_str(), nullptr);
    if (negative)
        result = -result;
    return result == 0.0 ? 0.0 : result;
}

DecalStackRec FindPadStack(const QList<DecalStackRec>& stacks, int pinNumber)
{
    if (stacks.isEmpty())
        ThrowSubscript();
    for (const DecalStackRec& stack : stacks) {
        if (stack.PinNumber == pinNumber)
            return stack;
    }
    return stacks.first();
}

TerminalPadRec GetTerminalPad(const QList<DecalStackRec>& stacks, int pinNumber)
{
    DecalStackRec stack = FindPadStack(stacks, pinNumber);
    // A pin without a stack of its own already got the first one, so this second search runs only
    // when the stack found has an empty header line.
    if (stack.HeaderLine.isEmpty())
        stack = FindPadStack(stacks, 0);
    if (stack.LayerLines.isEmpty())
        ThrowSubscript();
    const DecalStackLayerRec& layer = stack.LayerLines.first();
    TerminalPadRec pad;
    pad.Width = layer.Width;
    pad.Length = layer.FingerLength;
    // PadExtentAlong compares with exactly 90, so the rounding decides what counts as turned: 89.7
    // does, 89.4 does not.
    pad.Orientation = static_cast<int>(RoundToDecimals(layer.FingerOrientation, 0));
    pad.Shape = layer.Shape;
    return pad;
}

double PadExtentAlong(const TerminalPadRec& pad, bool alongY)
{
    // Length runs in the finger's own direction, so at 90 degrees it lies along Y. Every other
    // shape gives its Width in both directions.
    if (pad.Shape == PadShapeOvalFinger || pad.Shape == PadShapeRectFinger) {
        const bool turned = pad.Orientation == 90;
        if (alongY)
            return turned ? pad.Length : pad.Width;
        return turned ? pad.Width : pad.Length;
    }
    return pad.Width;
}

void AddTerminalToPinLines(const TerminalPointRec& terminal, QList<PinLineRec>& lines, bool byX)
{
    const double key = byX ? terminal.X : terminal.Y;
    TerminalPointRec member;
    member.X = byX ? terminal.Y : terminal.X;
    member.Pad = terminal.Pad;
    for (PinLineRec& line : lines) {
        // Keys must be equal to the last bit: Y values of 0 and 0.0001 make two rows. A new line
        // goes to the end, so the list stays in the order in which the terminals first reach each
        // line.
        if (line.Key == key) {
            line.Members.append(member);
            ++line.MemberCount;
            return;
        }
    }
    PinLineRec line;
    line.Key = key;
    line.Pad = terminal.Pad;
    line.Members.append(member);
    line.MemberCount = 1;
    lines.append(line);
}

int CountPinLinesOverTwo(const QList<PinLineRec>& lines)
{
    int count = 0;
    for (const PinLineRec& line : lines) {
        if (line.MemberCount > 2)
            ++count;
    }
    return count;
}

namespace {

void SetRowPitches(PinGeometryValues& out, double centre, double w1, double w2)
{
    out.RowPitchCC = centre;
    // Half of each pad is taken off or added: rows 5.4 apart with pads 1.5 long across the rows
    // give 3.9 inside and 6.9 outside.
    out.RowPitchII = centre - w1 / 2 - w2 / 2;
    out.RowPitchOO = centre + w1 / 2 + w2 / 2;
}

// Three to 600 terminals: the smallest distance between neighbouring rows (or columns) of more
// than two terminals. The distance is taken between the exact keys and rounded like the pin
// pitch, so a metric pattern keeps its 1.27 and a mil pattern its whole mils.
void GroupedRowPitches(const QList<TerminalPointRec>& points, qsizetype n, PinGeometryValues& out)
{
    QList<PinLineRec> columns;
    QList<PinLineRec> rows;
    for (qsizetype k = 0; k < n; ++k) {
        AddTerminalToPinLines(points.at(k), columns, true);
        AddTerminalToPinLines(points.at(k), rows, false);
    }
    // A tie goes to the rows. Eight terminals in two rows of four make two rows over two and no
    // such column, so the rows are measured.
    const bool useRows = CountPinLinesOverTwo(rows) >= CountPinLinesOverTwo(columns);
    const QList<PinLineRec>& chosen = useRows ? rows : columns;

    int considered = 0;
    double currentKey = 0.0;
    double previousKey = 0.0;
    double currentSize = 0.0;
    double previousSize = 0.0;
    double minimum = 0.0;
    double wA = 0.0;
    double wB = 0.0;
    for (const PinLineRec& line : chosen) {
        if (line.MemberCount <= 2)
            continue;
        // Each distance runs to the previous long line in list order; the lines are not sorted by
        // key, and the short ones skipped above do not break the chain.
        previousKey = currentKey;
        currentKey = line.Key;
        previousSize = currentSize;
        currentSize = PadExtentAlong(line.Pad, useRows);
        // The first long line has no predecessor: previousKey is still the starting 0, not a
        // position.
        if (++considered < 2)
            continue;
        const double d = RoundToDecimals(std::fabs(previousKey - currentKey), 4);
        if (minimum == 0.0) {
            minimum = d;
            wA = currentSize;
            wB = previousSize;
        } else if (d < minimum) {
            minimum = d;
        }
    }
    // With fewer than two long lines the pitches keep their 0.
    if (considered >= 2)
        SetRowPitches(out, minimum, wA, wB);
}

// More than 600 terminals: from terminal 1 to the first terminal off its row or column.
void LargePatternRowPitches(const QList<TerminalPointRec>& points, qsizetype n, PinGeometryValues& out)
{
    const TerminalPointRec& t1 = points.at(0);
    const TerminalPointRec& t2 = points.at(1);
    // Terminals 1 and 2 sharing neither coordinate are treated as a row; the loop then stops at
    // terminal 2 itself, whose Y already differs.
    const bool sameColumn = t1.X == t2.X;
    for (qsizetype k = 0; k < n; ++k) {
        const TerminalPointRec& tk = points.at(k);
        if (sameColumn ? tk.X != t1.X : tk.Y != t1.Y) {
            // The pads are measured along the line of terminals 1 and 2.
            SetRowPitches(out, Distance(t1.X, t1.Y, tk.X, tk.Y), PadExtentAlong(t1.Pad, sameColumn),
                          PadExtentAlong(tk.Pad, sameColumn));
            return;
        }
    }
}

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    // Also takes two coincident points, giving 0, before their distance of 0 could become a
    // divisor.
    if (y1 == y2)
        return x1 > x2 ? 180.0 : 0.0;
    // A vertical pair must not reach ArcSin, whose 1.571 for a value of 1 would come out of
    // RadToDeg as 90.012.
    if (x1 == x2)
        return y1 > y2 ? 270.0 : 90.0;
    const double d = Distance(x1, y1, x2, y2);
    const double a = RoundToDecimals(RadToDeg(ArcSin((y2 - y1) / d)), 3);
    if (x2 > x1 && y2 > y1)
        return a;
    // The sign of a follows y2 - y1, so this serves both left quadrants: from (0, 0), the point
    // (-1, 1) gives 180 - 45 = 135 and (-1, -1) gives 180 + 45 = 225.
    if (x2 < x1)
        return 180.0 - a;
    return 360.0 + a;
}

} // namespace

PinGeometryValues ComputePinGeometry(const QList<DecalTerminalRec>& terminals, const QList<DecalStackRec>& stacks)
{
    PinGeometryValues out;
    const qsizetype n = terminals.size();
    if (n == 0)
        return out;

    // One spare point at (0, 0) stands in for terminal 2 of a one-terminal decal.
    QList<TerminalPointRec> points(n + 1);
    double sx = 0.0;
    double sy = 0.0;
    for (qsizetype k = 0; k < n; ++k) {
        points[k].X = terminals.at(k).X;
        points[k].Y = terminals.at(k).Y;
        // A terminal's pin number is its place in the list, counted from 1.
        points[k].Pad = GetTerminalPad(stacks, static_cast<int>(k + 1));
        sx += points[k].X;
        sy += points[k].Y;
    }
    const TerminalPointRec& t1 = points.at(0);
    const TerminalPointRec& t2 = points.at(1);

    if (n == 2) {
        // Any difference in Y, on a diagonal pair too, has both pads measured along Y.
        const bool alongY = t1.Y != t2.Y;
        SetRowPitches(out, Distance(t1.X, t1.Y, t2.X, t2.Y), PadExtentAlong(t1.Pad, alongY),
                      PadExtentAlong(t2.Pad, alongY));
    } else if (n >= 3 && n <= 600) {
        GroupedRowPitches(points, n, out);
    } else if (n > 600) {
        LargePatternRowPitches(points, n, out);
    }

    // The centroid offset is measured even when the coordinates sum to 0: a pattern symmetric
    // about an axis still has its terminal 1 off the centre.
    out.Dx = RoundToDecimals(sx / static_cast<double>(n) - t1.X, 3);
    out.Dy = RoundToDecimals(sy / static_cast<double>(n) - t1.Y, 3);
    out.Angle = DirectionAngle(t1.X, t1.Y, t2.X, t2.Y);
    return out;
}

double ArcEndAngle(double startAngle, double sweepAngle)
{
    double end = startAngle + sweepAngle;
    // One full turn brings the end back into range: 270 + 180 gives 90, and 45 - 90 gives 315. An
    // end of exactly 360 stays 360.
    if (sweepAngle >= 0) {
        if (end > 360)
            end -= 360;
    } else if (end < 0) {
        end += 360;
    }
    return end;
}

bool IsAngleInSweep(double angle, double startAngle, double endAngle, double sweepAngle)
{
    if (sweepAngle >= 0) {
        if (startAngle + sweepAngle <= 360)
            return startAngle < angle && angle < endAngle;
        // The sweep passes 0, so the angles outside are those between the end and the start. From
        // 270 over 180 degrees the end is 90: 0 is inside, 180 is not.
        return (angle > startAngle && angle > endAngle) || (angle < startAngle && angle < endAngle);
    }
    if (startAngle + sweepAngle >= 0)
        return endAngle < angle && angle < startAngle;
    // Clockwise past 0: from 45 with a sweep of -90 the end is 315, so 0 and 350 are inside and
    // 180 is not.
    return (angle >= 0 && angle < startAngle) || (angle > startAngle && angle > endAngle);
}

double AngleDistTo90(double angle)
{
    if (angle > 90 && angle <= 270)
        return angle - 90;
    // Past 270 the shorter way to 90 leads through 0: 350 gives 100.
    if (angle > 270 && angle < 360)
        return 450 - angle;
    if (angle >= 0 && angle <= 90)
        return 90 - angle;
    return 0.0;
}

double AngleDistTo270(double angle)
{
    if (angle >= 90 && angle <= 270)
        return 270 - angle;
    // Below 90 the shorter way to 270 leads back through 0: 30 gives 120.
    if (angle >= 0 && angle < 90)
        return 90 + angle;
    if (angle > 270 && angle <= 360)
        return angle - 270;
    return 0.0;
}

ExtentValues ArcExtent(const DecalCoordRec& arc)
{
    const double cx = (arc.AX1 + arc.AX2) / 2;
    const double cy = (arc.AY1 + arc.AY2) / 2;
    // Half the height of the enclosing square; r is positive only when AY2 is the upper corner.
    const double r = arc.AY2 - cy;
    const double start = arc.AB;
    const double end = ArcEndAngle(arc.AB, arc.AA);
    const auto inSweep = [&](double direction) { return IsAngleInSweep(direction, start, end, arc.AA); };
    const auto cosOf = [](double degrees) { return std::cos(DegToRad(degrees)); };

    // Each side uses its axis direction if the curve passes it, otherwise the better placed end of
    // the arc. A quarter from 0 to 90 round (0, 0) with radius 1 gets top 90, bottom 0, right 0
    // and left 90, hence the box 0, 0, 1, 1. A full circle that starts on an axis direction still
    // reaches it as an end, although IsAngleInSweep leaves ends out.
    double top = 90;
    if (!inSweep(90))
        top = AngleDistTo90(end) <= AngleDistTo90(start) ? end : start;
    double bottom = 270;
    if (!inSweep(270))
        bottom = AngleDistTo270(end) <= AngleDistTo270(start) ? end : start;
    double right = 0;
    if (!inSweep(0))
        right = cosOf(start) > cosOf(end) ? start : end;
    double left = 180;
    if (!inSweep(180))
        left = cosOf(start) < cosOf(end) ? start : end;

    ExtentValues out;
    // Rounding also clears the residue of the trigonometry, so a side lying on an axis comes out
    // as 0.
    out.X1 = RoundToDecimals(cx + r * std::cos(DegToRad(left)), 3);
    out.Y1 = RoundToDecimals(cy + r * std::sin(DegToRad(bottom)), 3);
    out.X2 = RoundToDecimals(cx + r * std::cos(DegToRad(right)), 3);
    out.Y2 = RoundToDecimals(cy + r * std::sin(DegToRad(top)), 3);
    return out;
}

ExtentValues ComputeBodyExtent(const QList<DecalPieceRec>& pieces)
{
    ExtentValues out;
    bool first = true;
    const auto widen = [&](const ExtentValues& e) {
        // The first box is copied, because merging it with the initial zeros would stretch the
        // extent to the origin.
        if (first) {
            out = e;
            first = false;
            return;
        }
        out.X1 = std::min(out.X1, e.X1);
        out.Y1 = std::min(out.Y1, e.Y1);
        out.X2 = std::max(out.X2, e.X2);
        out.Y2 = std::max(out.Y2, e.Y2);
    };
    for (const DecalPieceRec& piece : pieces) {
        // The smaller of the stated count and the coordinates present, so a count too large cannot
        // read past the list.
        const qsizetype count = std::min<qsizetype>(piece.CoordCount, piece.Coords.size());
        for (qsizetype i = 0; i < count; ++i) {
            const DecalCoordRec& c = piece.Coords.at(i);
            widen(c.IsArc ? ArcExtent(c) : ExtentValues{c.X, c.Y, c.X, c.Y});
        }
    }
    return out;
}

double ArcSin(double value)
{
    // At 1 the root below is 0 and would be a divisor; above 1 its argument would be negative.
    if (value >= 1.0)
        return 1.571;
    if (value <= -1.0)
        return -1.571;
    return std::atan(value / std::sqrt(1.0 - value * value));
}

double DegToRad(double degrees)
{
    return degrees * 3.141592654 / 180.0;
}

double RadToDeg(double radians)
{
    // With 3.14159 an exact 45 degrees comes out near 45.00004; three decimals bring it back to
    // 45.
    return RoundToDecimals(radians * 180.0 / 3.14159, 3);
}

} // namespace korvane
