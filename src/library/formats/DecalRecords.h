#pragma once
// One PCB decal of a PADS decal library as the decal reader parses it: header, attributes, labels,
// drawing pieces, terminals, free texts, pad stacks and the geometry summary that the decal
// browser searches. Coordinates and sizes stay in the decal's own units (millimetres for a metric
// decal, mils for every other one); only the height is in millimetres already. Arc angles are
// degrees. Counts and indexes are plain ints: no list is limited to 32,767 elements.

#include "common/Records.h"

#include <QList>
#include <QString>

namespace korvane {

// The number stored for the shape word of a pad-stack layer line.
enum PadShape : int {
    PadShapeRound = 0,            // "R", and every word that is no shape
    PadShapeSquare = 1,           // "S"
    PadShapeAnnularRound = 2,     // "RA"
    PadShapeAnnularSquare = 3,    // "SA"
    PadShapeAnnular = 4,          // "A"
    PadShapeOvalFinger = 5,       // "OF"
    PadShapeRectFinger = 6,       // "RF"
    PadShapeRoundThermal = 7,     // "RT"
    PadShapeSquareThermal = 8,    // "ST"
};

struct DecalHeaderRec {
    QString Name;                 // with "__" for a double quote or an apostrophe
    int UnitsFlag = 0;            // 1 metric ("M" in any case), 0 mils
    double X = 0.0;
    double Y = 0.0;
    int AttrCount = 0;
    int LabelCount = 0;
    int PieceCount = 0;
    int TextCount = 0;
    int TerminalCount = 0;
    int StackCount = 0;
};

struct DecalLabelRec {
    QString Text;                 // the line that follows the label line
    double X = 0.0;
    double Y = 0.0;
    double Rotation = 0.0;
    bool Mirror = false;
    double Height = 0.0;
    double Width = 0.0;
    int Layer = 0;
    int Justification = 0;
    int Flags = 0;
};

struct DecalCoordRec {
    double X = 0.0;
    double Y = 0.0;
    // An arc: start and sweep angle in degrees (negative sweep is clockwise) and two opposite
    // corners of the square that encloses its circle. All 0 for a plain point.
    double AB = 0.0;
    double AA = 0.0;
    double AX1 = 0.0;
    double AY1 = 0.0;
    double AX2 = 0.0;
    double AY2 = 0.0;
    bool IsArc = false;
};

struct DecalPieceRec {
    QList<DecalCoordRec> Coords;
    QString PieceType;            // OPEN, CLOSED, CIRCLE, COPOPN, ...
    int CoordCount = 0;
    double Width = 0.0;
    int Layer = 0;
    int LineStyle = 0;
};

struct DecalTerminalRec {
    double X = 0.0;
    double Y = 0.0;
};

// A free text: its two lines exactly as read.
struct DecalTextRec {
    QString HeaderLine;
    QString TextLine;
};

struct DecalStackLayerRec {
    int LayerNumber = 0;
    double Width = 0.0;
    int Shape = PadShapeRound;
    double InternalDiameter = 0.0;
    double FingerOrientation = 0.0;
    double FingerLength = 0.0;
    double FingerOffset = 0.0;
    double ThermalSpokeWidth = 0.0;
    int NumOfThermalSpokes = 0;
};

struct DecalStackRec {
    QString HeaderLine;           // the pad-stack line as read
    QList<DecalStackLayerRec> LayerLines;
    int PinNumber = 0;            // 0: the stack of every pin without one of its own
    int LayerLineCount = 0;
    int Plated = 0;               // 0 for the plating word "P", 1 for any other word
    double DrillDiameter = 0.0;
    double DrillOrientation = 0.0;
    double DrillLength = 0.0;
    double DrillOffset = 0.0;
};

// What the decal browser searches a decal by, in the decal's units (Height in millimetres).
struct DecalGeometryRec {
    int PinCount = 0;
    double PinPitch = 0.0;
    double RowPitchOO = 0.0;      // outer pad edge to outer pad edge
    double RowPitchCC = 0.0;      // pad centre to pad centre
    double RowPitchII = 0.0;      // inner pad edge to inner pad edge
    double Dx = 0.0;              // centroid of the terminals minus terminal 1
    double Dy = 0.0;
    double Angle = 0.0;           // direction from terminal 1 to terminal 2, degrees
    double BodyX1 = 0.0;          // smallest and largest X and Y of the drawing
    double BodyY1 = 0.0;
    double BodyX2 = 0.0;
    double BodyY2 = 0.0;
    QString Height;               // millimetres in the user's number format; empty: no height
};

struct DecalItemRec {
    QList<NameValueRec> Attributes;   // Name as written in the file, double quotes included
    QList<DecalLabelRec> Labels;
    QList<DecalPieceRec> Pieces;
    QList<DecalTerminalRec> Terminals;
    QList<DecalTextRec> Texts;
    DecalHeaderRec Header;
    QList<DecalStackRec> Stacks;
    DecalGeometryRec Geometry;
    ItemTimeStampRec TimeStamp;       // only its moment is filled
};

// What ends the reading of a decal file: a line too short, a count past the end, a word that is
// not a number where one is needed, a pad stack missing for the geometry. Thrown by the line
// parsers and the geometry operations, caught by the reader, which shows it with the file and line.
struct DecalReadFault {
    int Number = 0;               // the classic run-time number: 6 overflow, 9 subscript, 13 type
    QString Description;
};

inline bool IsDecalArrayEmpty(const QList<DecalItemRec>& decals)
{
    return decals.isEmpty();
}

} // namespace korvane
