#pragma once
// The comparison of converted part types with the back end, run before a library sheet is written
// back as a part-type file: a part type differs when the back end does not hold it, or holds it
// with another decal list, logic family or attribute set. Each differing part type is stamped with
// the current moment, so that PADS takes it for a changed item when the file is imported, and its
// name goes into the difference list that the user may open as a text report. Every statement of
// the conversion window is here; the window holds none.

#include "common/Records.h"
#include "common/UiServices.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The first line of the difference list and of its report.
inline const QString kConversionReportHeader =
    QStringLiteral("Following parttypes either differ or are missing from current libraries loaded in kRV:");

// What the comparison pass gives: with differences, `lines` is the header followed by the names of
// the differing part types in record order and `count` their number; without, both are empty.
struct ConversionDifferences {
    QStringList lines;
    int count = 0;
};

// Compares every record with the back end; the progress (optional) advances once per record. The
// differing records get Now() as their time stamp.
ConversionDifferences CompareConvertedPtypes(QList<PtypeItemRec>& records, IProgress* progress);

// True when the back end holds the part type (its first row by the back end's name comparison) with
// the same decal list and logic family (a Null stored value is no difference) and the same set of
// attributes. `columns` are the attribute columns of Parttypes (GetPtypeAttrColumns). The record's
// AttrCount is set to the number of its attributes when it has any. A database error shows
// "Error in function 'ComparePtypeToLib': <n> <description>, processing <name>" and gives false.
bool ComparePtypeToLib(PtypeItemRec& record, const QStringList& columns);

// The stored attributes of the part type `id`: its main-table columns that hold neither "---" nor
// Null, then its QX_Attributes rows in stored order (a Null value reads as ""), each name with "__"
// shown as ".". False after the box "Error in function 'GetPartAttrsFromQX': <n> <description>,
// processing <name>" when the back end cannot be read.
bool GetPartAttrsFromQX(qint64 id, const QStringList& columns, PtypeItemRec& dbRecord, const QString& ptypeName);

// True when every stored attribute has a converted attribute of its spelling, else of its name in
// another spelling (FindAttrSpelling), with exactly the same value.
bool CompareAttrs(const QList<NameValueRec>& dbAttrs, const QList<NameValueRec>& convertedAttrs);

// "$$$excelconvreport.txt" in the temporary folder.
QString ConversionReportPath();

// Writes the difference list as the report file (CR LF) and hands it to the desktop service. A file
// that cannot be cleared first shows "Cannot access temp file '<path>'. Please check and retry."
// titled "Temp file not available..." and gives false.
bool ShowConversionReport(const QStringList& lines);

} // namespace korvane
