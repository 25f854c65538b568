#pragma once
// The size allowance of the current back end and the way its sizes are shown.

#include <QString>

namespace korvane {

// Bytes a back end may take: DBSizeNominal + DBSizeFactor x (rows of Parttypes, QX_Attributes
// and QX_MG_Parts_table). A preference that is missing, empty, not a number or 0 reads as its
// default (6000000 and 255).
qint64 SizeCheckAllowance();

// Bytes as megabytes of 1000000, rounded to one decimal, in the user's general number format
// ("12.3", "12").
QString MegabytesText(qint64 bytes);

} // namespace korvane
