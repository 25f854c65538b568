#pragma once
// Writer of PADS part-type library files: the lines PADS imports into a library. The caller writes
// them to a file (CR LF, in the user's code page).

#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The frame of a part-type file as PADS writes it: its header line (the version word in it) and the
// line end after every line.
struct PartTypeFileForm {
    QString headerLine;
    QString lineBreak = QStringLiteral("\r\n");
};

// The header line of the part-type files this run writes: "*PADS-LIBRARY-PART-TYPES-V9*" when the
// run's PADS keeps version 9 libraries (library version word "9"), "*PADS-LIBRARY-PART-TYPES-V2007*"
// for PADS 2007 and while no PADS version is known.
QString RunPartTypeFileHeader();

// The form of the part-type file at `path`: its own header line and the end of that line, when the
// file exists and starts with a "*PADS-LIBRARY-PART-TYPES-" line; else the run's header and CR LF.
PartTypeFileForm PartTypeFileFormAt(const QString& path);

// The lines of a part-type file for `items`. With `withHeader` the lines are framed as PADS frames
// an export: the header line (`headerLine`, or "*PADS-LIBRARY-PART-TYPES-V2007*" when empty), an
// empty line, the part types, two empty lines and "*END*"; without part types just the header line
// and "*END*". Part types are separated by one empty line. A record whose header announces a wrong
// number of attribute lines is written, and left, with the count corrected in its HeaderRest.
// Records with an empty HeaderRest are skipped. Names are written as they stand (an encoded part-type name stays encoded). False, with `errorText`
// naming the part type and no lines, when a HeaderRest does not start with a count, or when a
// part type holds text that would corrupt the file for PADS: an empty part-type name; a blank, tab
// or line break in the part-type name, decal list, units word or logic family; a double quote, tab
// or line break in an attribute name; a line break in a value other than the multi-line form the
// reader takes back (every inner break CR CR LF; or every inner break LF, each further line not
// empty, not starting with a double quote and not a gate line, with gate lines after the
// attributes); a line break in the prefix list, the header counts or a gate or pin line; any of these
// texts holding a character the file's code page (the header's, else the user's; common/CodePage)
// cannot hold.
bool PtypeItemsToAscii(QList<PtypeItemRec>& items, bool withHeader, QStringList& lines, QString& errorText,
                       const QString& headerLine = QString());

// Replaces the first word of `text` by `number`, keeping the rest from the first space on. False,
// with the text unchanged, when the text has no space.
bool ReplaceFirstWordWithNum(qint64 number, QString& text);

} // namespace korvane
