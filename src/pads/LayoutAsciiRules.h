#pragma once
// Rules of the PADS Layout design ASCII format that both the simulated session and the readers of
// the exports follow, kept in one place so that they read a file the same way.

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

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
