#pragma once
// The off-grid pin check ("Offgid?"): every CAE decal of every library of the running PADS Logic is
// exported, read back with the library text reader (items split by their counts), and the symbols
// with a pin off the 100 grid are reported in "<project folder>/DXlibs/offgridcheck.txt". The check
// changes no data.

#include "pads/PadsApplications.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

struct PinLoc {
    qint64 X = 0;
    qint64 Y = 0;
};

// The eleventh non-empty word of the line as a number (a CAE decal header's pin count); 0 when
// there are fewer words.
qint64 PickNotEmptyWordsFromArray(const QString& line);
// The text before the first blank.
QString GetFirstWord(const QString& line);
// The coordinates of a terminal line ("T<x> <y> ..."). A line that does not begin with "T" gives
// "Error in picking coordinate on row <index>" and (0, 0); a word that is no number gives
// "... in function 'GetLocs' on row number <index>." and 0 for what was not read.
PinLoc GetLocs(const QString& line, qint64 index);
// The entries "#<n> X: <x> Y: <y>" of the coordinates off the grid, one per coordinate, joined by
// ", "; true when there is any.
bool CheckCoords(const QList<PinLoc>& pins, QString& text);
// One symbol (its item lines, header first): its pins are the T and P line pairs the CAE decal
// file's grammar finds (pads/PadsLibraryText). A symbol without pins, or whose lines do not read,
// is not checked.
void CheckSingleSymbolOffgrids(const QStringList& itemLines, qint64 firstLine, QStringList& result, bool& found);
// The symbols of one export, from the last to the first. False when the export cannot be read or
// was cut off before its "*END*" line (the reader's status names the file and line in `problem`).
bool CheckOffgridPins(const QString& exportFile, QStringList& result, qint64 count, bool& found, IProgress* prg2,
                      QString* problem = nullptr);

// What a check found.
struct OffGridOutcome {
    QStringList report;     // the report lines after the title
    qint64 total = 0;       // symbols checked
    QStringList notChecked; // libraries whose export failed or cannot be read
};
OffGridOutcome CheckOffGrid(ILogicApplication& logic, IProgress* prg = nullptr, IProgress* prg2 = nullptr);

} // namespace korvane
