#pragma once
// Rules of the PADS Layout design ASCII format that both the simulated session and the readers of
// the exports follow, kept in one place so that they read a file the same way.

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// The units a board is designed in, in which PADS Layout reports every position.
enum class LayoutDesignUnits { Mils, Metric, Inches };

class LayoutUnits;

// A position on a board in its design's units (mils, millimetres or inches), as PADS Layout
// reports it. Only LayoutUnits makes one from the numbers of a file, so that a position handed
// out by any reader of a board is never the file's raw number.
class LayoutPosition {
public:
    LayoutPosition() = default; // the origin
    double X() const { return m_x; }
    double Y() const { return m_y; }
    bool operator==(const LayoutPosition&) const = default;

private:
    friend class LayoutUnits;
    LayoutPosition(double x, double y) : m_x(x), m_y(y) {}
    double m_x = 0;
    double m_y = 0;
};

// The units of a board file: those its numbers are written in, which the first line names
// ("!PADS-POWERPCB-V9.0-MILS!", "-METRIC!", "-INCHES!", or "-BASIC!": database units, 38,100 to
// the mil and 1,500,000 to the millimetre; words after it such as "-250L" are no units), and those
// of the design, which the "UNITS" line of the "*PCB*" section gives ("0" mils, "1" metric, "2"
// inches). A file without that line is designed in the units it is written in, a database-units
// file in mils; a first line that names no units is read as written in the design's units.
class LayoutUnits {
public:
    LayoutUnits() = default; // mils written in mils
    // `header` the file's first line, `unitsWord` the word after "UNITS" in its "*PCB*" section
    // ("" when it has none).
    static LayoutUnits Read(const QString& header, const QString& unitsWord);

    LayoutDesignUnits Design() const { return m_design; }
    // The words of a part line's X and Y as the position PADS Layout reports.
    LayoutPosition Position(const QString& xWord, const QString& yWord) const;
    // A position as the words of a line of this file ("x y"): the way back of Position.
    QString FileWords(const LayoutPosition& position) const;

private:
    double ToDesign(double fileNumber) const;
    QString FileNumber(double designNumber) const;

    LayoutDesignUnits m_design = LayoutDesignUnits::Mils;
    // Database units of one number of the file and of one design unit; 0 for the file when its
    // numbers are the design's.
    double m_filePerNumber = 0;
    double m_perDesignUnit = 0;
};

// How many lines a label (or a free text of a decal) takes in the form the file whose first line
// is `header` writes: two in exports older than version 6 (its position line and its text), three
// from version 6 on (a font line between them); a header without a version number is read as a
// later one.
int LinesPerPartLabel(const QString& header);

// How many lines each label of one item (a part's labels, a decal's free texts and labels) takes:
// the form of the file's version, unless the line after the item's labels in that form is not one
// that may follow them and the line after them in the other form is (`followedWell(n)` says
// whether the line after the labels, at n lines each, is one that may follow them). What the font
// line holds never decides: other programs write it without the "<...>" PADS puts round the face.
int LinesPerItemLabel(const QString& header, const std::function<bool(int linesPerLabel)>& followedWell);

// The logic family of a part-type entry, from the words of its first line (word 1 the name, word 2
// the decal list). The exports write the units letter ("I" or "M") as word 3 and the family as
// word 4; an entry without the units word has the family as word 3.
QString LayoutPartTypeFamily(const QStringList& words);

// The counts of a board part-type header "name decals [units] family gates signal-pins pin-names
// flags ECO" (the units letter as LayoutPartTypeFamily tells it). `countsRead` is false when the
// three counts are not whole numbers of zero or more.
struct LayoutPartTypeCounts {
    bool countsRead = false;
    qint64 gates = 0;
    qint64 signalPins = 0;
    qint64 pinNames = 0;
    bool ecoRegistered = true; // false when the ECO word, after the flags, is "N"
};
LayoutPartTypeCounts ReadLayoutPartTypeCounts(const QStringList& words);

} // namespace korvane
