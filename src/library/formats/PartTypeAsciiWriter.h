#pragma once
// Writer of PADS part-type library files: the lines PADS imports into a library. The caller writes
// them to a file (CR LF, Windows-1252).

#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The lines of a part-type file for `items`, with the file header and "*END*" when `withHeader` is
// set. A record whose header announces a wrong number of attribute lines is written, and left,
// with the count corrected in its HeaderRest. Records with an empty HeaderRest are skipped. Names
// are written as they stand (an encoded part-type name stays encoded). False, with `errorText`
// naming the part type and no lines, when a HeaderRest does not start with a count.
bool PtypeItemsToAscii(QList<PtypeItemRec>& items, bool withHeader, QStringList& lines, QString& errorText);

// Replaces the first word of `text` by `number`, keeping the rest from the first space on. False,
// with the text unchanged, when the text has no space.
bool ReplaceFirstWordWithNum(qint64 number, QString& text);

} // namespace korvane
