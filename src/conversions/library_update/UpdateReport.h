#pragma once
// The report of a library update run: the box that lists the differences, the tab-separated text
// file "$$$updatereport<n>.txt" in the temporary folder and the report workbook beside it.

#include "conversions/library_update/LibraryUpdateEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kUpdateReportHeader = QStringLiteral("Parttype\tAttribute\tOld value\tNew value");

// "<temp>/$$$updatereport<n>.txt".
QString UpdateReportPath(int n);
// The first "<temp>/$$$updatereport<n>.txt" with n = 1, 2, ... that does not exist.
QString FindFreeFilename();

// One difference as the "Report" box shows it, "<part type>: <attribute> '<old>' -> '<new>'": a line
// that reads whole whatever the length of its names, where columns of tab stops would slip.
QString ReportBoxLine(const QStringList& fields);
// The text of the "Report" box for the differences (the engine's fields, no header): all of them up
// to 20, else the "is longer than 20" form with the first 20. `update` picks the label "updated
// Parttypes" over " Parttypes with differences ".
QString UpdateReportBoxText(const QList<QStringList>& differences, bool update);

// The box of a run that left rows out (whose key several part types hold): the differences as
// UpdateReportBoxText gives them, or without any that the rows compared hold none, then how many
// rows were left out with their keys and part types as the question names them
// (SharedIndexKeyLines). "Yes" shows the complete list, the rows left out included.
QString LeftOutReportBoxText(const QList<QStringList>& differences, bool update, const QString& indexAttr,
                             const QList<SharedIndexKey>& leftOut);
// The fields of the report's part that names every row left out, after the differences: an empty
// line, the header "Index left out", "Part types sharing it", then each key with all its part
// types.
QList<QStringList> LeftOutReportFields(const QList<SharedIndexKey>& leftOut);

// Writes the lines (header first, CR LF) to number 0, or to the first free number when number 0
// cannot be replaced, and the report workbook "$$$updatereport<n>.xlsx" beside it from `fields`
// (one list per line, header included): one row per line, one column per field, columns A and B
// 20 wide, C and D 30, A1:E1 bold with wrapped text. The paths written come back; false when the
// text file or the workbook could not be written.
bool WriteUpdateReport(const QStringList& lines, const QList<QStringList>& fields, QString& textPath,
                       QString& workbookPath);

} // namespace korvane
