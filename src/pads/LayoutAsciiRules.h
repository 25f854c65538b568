#pragma once
// Rules of the PADS Layout design ASCII format that both the simulated session and the readers of
// the exports follow, kept in one place so that they read a file the same way.

#include <QString>
#include <QStringList>

namespace korvane {

// How many lines a part label takes in a file whose first line is `header`: two in exports older
// than version 6, else three when the line after the label's first one is a font ("<...>").
int LinesPerPartLabel(const QString& header, const QString& lineAfterLabel);

// The logic family of a part-type entry, from the words of its first line (word 1 the name, word 2
// the decal list). The exports write the units letter ("I" or "M") as word 3 and the family as
// word 4; an entry without the units word has the family as word 3.
QString LayoutPartTypeFamily(const QStringList& words);

} // namespace korvane
