#pragma once
// Writer of PADS part-type library files: the lines PADS imports into a library. The caller writes
// them to a file (CR LF, in the user's code page).

#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The lines of a part-type file for `items`, with the file header and "*END*" when `withHeader` is
// set. A record whose header announces a wrong number of attribute lines is written, and left,
// with the count corrected in its HeaderRest. Records with an empty HeaderRest are skipped. Names
// are written as they stand (an encoded part-type name stays encoded). False, with `errorText`
// naming the part type and no lines, when a HeaderRest does not start with a count, or when a
// part type holds text that would corrupt the file for PADS: an empty part-type name; a blank, tab
// or line break in the part-type name, decal list, units word or logic family; a double quote, tab
// or line break in an attribute name; a line break in a value other than the multi-line form the
// reader takes back (every inner break CR CR LF; or every inner break LF, each further line not
// empty, not starting with a double quote and not a gate line, with gate lines after the
// attributes); a line break in the prefix list, the header counts or a gate or pin line; any of these
// texts holding a character the user's code page (common/CodePage) cannot hold.
bool PtypeItemsToAscii(QList<PtypeItemRec>& items, bool withHeader, QStringList& lines, QString& errorText);

// Replaces the first word of `text` by `number`, keeping the rest from the first space on. False,
// with the text unchanged, when the text has no space.
bool ReplaceFirstWordWithNum(qint64 number, QString& text);

} // namespace korvane
