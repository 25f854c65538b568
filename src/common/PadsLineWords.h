#pragma once
// Words of a line of a PADS ASCII file.

#include <QString>
#include <QStringList>

namespace korvane {

// The non-empty pieces of the text split at blanks: runs of blanks and blanks at either end give no
// words; tabs are ordinary characters. An empty or all-blank text gives an empty list.
QStringList SplitToWords(const QString& text);

} // namespace korvane
