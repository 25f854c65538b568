#pragma once
// Measuring a decal so that it can be found again by its pin pattern and size: the row pitches of
// its pads, the offset of the terminals' centroid from terminal 1, the direction from terminal 1
// to terminal 2, and the extent of its drawing. Lengths are in the decal's own units, angles in
// degrees counter-clockwise from the X axis. Coordinates are compared exactly, without tolerance.

#include "library/formats/DecalRecords.h"

#include <QList>

namespace korvane {

// Rounds to `decimals` places, a half going to the even neighbour, judged on the shortest decimal
// text of the double (0.0125 -> 0.012, 2.5 -> 2). Every rounding of decal figures goes through it.
double RoundToDecimals(double value, int decimals);

// The pad of one terminal, from the first layer line of its pad stack.
struct TerminalPadRec {
    double Width = 0.0;
    double Length = 0.0;          // finger length; 0 for a pad that is no finger
    int Orientation = 0;          // finger orientation, whole degrees
    int Shape = PadShapeRound;
};

struct TerminalPointRec {
    double X = 0.0;
    double Y = 0.0;
    TerminalPadRec Pad;
};

// The terminals that share one X (a column) or one Y (a row). A member's X holds the terminal's
// other coordinate; its Y is not used.
struct PinLineRec {
    double Key = 0.0;
    QList<TerminalPointRec> Members;
    int MemberCount = 0;
    TerminalPadRec Pad;           // the pad of the first member
};

struct PinGeometryValues {
    double RowPitchOO = 0.0;
    double RowPitchCC = 0.0;
    double RowPitchII = 0.0;
    double Dx = 0.0;
    double Dy = 0.0;
    double Angle = 0.0;
};

// Smallest X, smallest Y, largest X, largest Y.
struct ExtentValues {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
};

// Row pitches, centroid offset and direction; all 0 without terminals. Throws DecalReadFault for
// terminals without pad stacks or a chosen pad stack without layer lines.
PinGeometryValues ComputePinGeometry(const QList<DecalTerminalRec>& terminals, const QList<DecalStackRec>& stacks);
// The extent of every coordinate of every piece, arcs by their curve; all 0 without pieces.
ExtentValues ComputeBodyExtent(const QList<DecalPieceRec>& pieces);

// The first stack of that pin, else the first stack of the list (throws when there is none).
DecalStackRec FindPadStack(const QList<DecalStackRec>& stacks, int pinNumber);
TerminalPadRec GetTerminalPad(const QList<DecalStackRec>& stacks, int pinNumber);
// The pad's size along Y (`alongY`) or X. A finger pad counts as turned only at exactly 90 degrees.
double PadExtentAlong(const TerminalPadRec& pad, bool alongY);
// Puts the terminal on the line of its X (`byX`: columns) or of its Y (rows).
void AddTerminalToPinLines(const TerminalPointRec& terminal, QList<PinLineRec>& lines, bool byX);
int CountPinLinesOverTwo(const QList<PinLineRec>& lines);

// Left X, bottom Y, right X, top Y of one arc coordinate, each rounded to three decimals.
ExtentValues ArcExtent(const DecalCoordRec& arc);
double ArcEndAngle(double startAngle, double sweepAngle);
// True when the angle lies strictly inside the arc's swept range (its ends are never inside).
bool IsAngleInSweep(double angle, double startAngle, double endAngle, double sweepAngle);
double AngleDistTo90(double angle);
double AngleDistTo270(double angle);

// Arcsine in radians; +1 and -1 give +-1.571 instead of failing.
double ArcSin(double value);
// The stored angles and extents were computed with these two approximations of pi (3.141592654
// one way, 3.14159 the other); changing either would move stored values.
double DegToRad(double degrees);
double RadToDeg(double radians);  // rounded to three decimals

} // namespace korvane
