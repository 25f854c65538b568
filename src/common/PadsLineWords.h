#pragma once
// Words and attribute lines of a PADS ASCII file: the design exports and the library files are read
// by these two rules, so that every reader cuts a line the same way.

#include "common/Records.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// The non-empty pieces of the text split at blanks: runs of blanks and blanks at either end give no
// words; tabs are ordinary characters. An empty or all-blank text gives an empty list.
QStringList SplitToWords(const QString& text);

// Turns a metric attribute value ("2.5mm") into its number. The callers above the library formats
// hand in ConvertMmValue; an empty function converts nothing.
using MetricConversion = std::function<QString(const QString& value)>;

// An attribute line cut into name and value (only Name and Value are set):
//   - a line holding a double quote: the name runs from the start up to the first double quote
//     from the second character on (the whole line when there is none), quotes removed; the
//     character after that quote is the separator and the value is the rest of the line;
//   - any other line: the name runs up to the first blank from the second character on (blanks
//     removed) and the value is the rest of the line after that blank, leading blanks kept.
// With a conversion, a value longer than two characters ending in "mm" goes through it.
NameValueRec GetAttrFrLine(const QString& line, const MetricConversion& convertMetric = {});

} // namespace korvane
