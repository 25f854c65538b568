#pragma once
// The lines of a PADS Logic design as the reader and the edits of LogicDesign share them: attribute
// and field lines, part item layout, label lines, gate names and coordinates.

#include "pads/sim/LogicDesign.h"

#include <QString>
#include <QStringList>

namespace korvane::logic_lines {

inline const QString kPcbDecal = QStringLiteral("PCB DECAL");

bool IsBlank(const QString& line);

// An attribute or field line: the name in double quotes (or the first word) and the text after
// the blank that follows it.
LogicNameValue SplitNameValue(const QString& line);
QString NameValueLine(const QString& name, const QString& value);

// The suffix of gate `g` (from 0) as PADS names gates: "A" to "Z", then "AA", "AB" and on.
QString GateSuffix(int g);
QString Coordinate(double v);

// A part's label line is "x y rotation justification height width flags font": the flags word says
// what an attribute label shows (1 its value, 2 its name), 0 that it is hidden. Exports without
// the flags word put the font in its place, quoted or not.
inline constexpr int kLabelFlagsWord = 6;
bool HasLabelFlags(const QStringList& words);
bool LabelShows(const QString& positionLine);

// The pieces of a part item, as its header's counts lay them out (the layout of LogicScanItem).
struct ItemText {
    QString header;
    QStringList fonts;
    QStringList labelPairs; // position line, name line, ...
    QStringList attrLines;
    QStringList pinLines;
};
// The lines of a part item the scan read as `item` (its first line the item's header).
ItemText SplitItem(const QStringList& lines, const LogicScanItem& item);
// The lines of a part item read with the scan's checks; only the header when they do not read as
// one part item.
ItemText SplitItem(const QStringList& lines);

} // namespace korvane::logic_lines
