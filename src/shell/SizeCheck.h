#pragma once
// The size check of the back end ("Test file size"): its size allowance, the way its sizes are
// shown, and the question whether to compact it.

#include <QString>

namespace korvane {

class IPartBrowserState;

// Bytes a back end may take: DBSizeNominal + DBSizeFactor x (rows of Parttypes, QX_Attributes
// and QX_MG_Parts_table). A preference that is missing, empty, not a number, 0 or negative reads
// as its default (6000000 and 255); an allowance beyond the 64-bit range is the largest one.
qint64 SizeCheckAllowance();

// Bytes as megabytes of 1000000, rounded to one decimal, in the user's general number format
// ("12.3", "12").
QString MegabytesText(qint64 bytes);

// The check of the current back end: refused quietly when the schema check refuses the file;
// otherwise compares the file with its allowance and asks whether to compact (recommending it
// when the file is larger). Yes releases the part browser's result set (`browser` may be null),
// compacts and shows the new size, or the database's error, under the question's title. The run
// goes on, on the same back end.
void RunSizeCheck(IPartBrowserState* browser);

} // namespace korvane
