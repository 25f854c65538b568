#pragma once
// The parts of a PADS Layout design ASCII export with their states in the assembly options, as the
// design loader reads them beside (or instead of) the components of the open board. Pure functions
// of the file's lines: no box, no PADS call. Words of a line are counted from 1 in the comments.

#include "common/Records.h"
#include "pads/DesignExportChecks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// The fault of an export with part lines but without part types (the start of its description).
inline const QString kExportWithoutPartTypes = QStringLiteral("The export holds no part types (*PARTTYPE*)");

// The parts of a whole export file: the part lines of the part section as the scan every reader of
// the format shares finds them (pads/LayoutDesignScan.h), each that ReadPartLine accepts a record:
// RefDes word 1, Parttype word 2 as written ("7400@SO14"), Layer 1 when word 7 is "N" else 2,
// AltDecalIndex word 8, SourceKind 1. The ASSEMBLY_OPTIONS lines of each "PART <refdes>" block of
// the attribute values before the "PCB DEFAULT" block become that part's Variants, the option names
// split at `revDelimiter` (the setting VarRevDelimiterLayout); an export without the attribute
// section gives parts without variants. A file cut off before its "*END*" line, damaged (the scan's
// faults), or with part lines but without the "*PARTTYPE*" heading (from its second line on; the
// fault names its first part line) sets `fault` and gives no parts, so that no part of a damaged
// file is ever taken for the board's. A board without part types and parts (decals alone) has no
// parts and no fault.
QList<DesignPartRec> ReadPartsFrAsciiExport(const QStringList& lines, const QString& revDelimiter,
                                            std::optional<DesignExportFault>& fault);

// Looks at lines[pos] to lines[last]: lines beginning with "*" or of 10 characters or fewer are
// passed over; "ATTRIBUTE VALUES" sets `attrSection` and ends the search; the first line that
// ReadPartLine accepts fills `rec` and gives true. `pos` comes back where the search stopped.
bool FindNextPartLine(const QStringList& lines, qsizetype& pos, qsizetype last, bool& attrSection,
                      DesignPartRec& rec);
// A part line of exactly 12 words with a whole number as word 8 fills the record's RefDes,
// Parttype, SourceKind, Layer and AltDecalIndex and sets `found`; any other line sets it false.
void ReadPartLine(const QString& line, DesignPartRec& rec, bool& found);
// The words of the text (SplitToWords) and their number.
qsizetype SplitToWordsCount(const QString& text, QStringList& words);
// From lines[pos] to lines[last]: the ASSEMBLY_OPTIONS lines of each "PART <refdes>" block go to
// ParseAssemblyOptionsLine; a line that is exactly "PCB DEFAULT" ends the scan.
void CollectAssemblyRow(const QStringList& lines, qsizetype& pos, qsizetype last, const QString& revDelimiter,
                        QList<DesignPartRec>& parts);
// "ASSEMBLY_OPTIONS name,state[,substitute];..." replaces the Variants of the first part with that
// designator: states "I" installed, "U" not installed, "S" installed with the substitute. The
// options are the line's text after its first blank to the end of the line (blanks at its end cut),
// so an option name may hold blanks. An option without a state field ends the line's reading
// silently; VariantCount counts every option.
void ParseAssemblyOptionsLine(const QString& refDes, const QString& line, const QString& revDelimiter,
                              QList<DesignPartRec>& parts);

} // namespace korvane
