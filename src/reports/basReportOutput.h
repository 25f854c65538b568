#pragma once
// The files of one report output: the collected list (one row per group of equal parts), the
// writer's entry that sends the rows to the delimited text writer or to the Excel writer and
// reports their failures, and the text writer. No window; the report run calls them per output.

#include "common/UiServices.h"
#include "reports/ReportRecords.h"
#include "reports/basReportRows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One design field handed to the writers: its title and its value.
struct DesignFieldPair {
    QString Title;
    QString Value;
};
using DesignFieldPairs = QList<DesignFieldPair>;

// A failed output as the failure report names it: the classic error number and its text.
// Number 0 stands for an error of our own whose text is shown alone.
struct ReportOutputFailure {
    int Number = 0;
    QString Description;
};

// The part rows folded into groups whose cells are equal in every column but "RefDes" and
// "Item Count" (compared exactly; the "-NI-" column included, so installed and not-installed
// parts never share a group). Each group row joins its designators with the definition's
// RefdesDelim (enclosing double quotes removed) and counts them in "Item Count" ("0" for a group
// of not-installed parts). Rows with an empty RefDes are dropped. The input's RefDes cells are
// emptied. Without a "RefDes" or an "Item Count" column: the message "Report definition is
// missing necessary columns (Item Count or RefDes) for a collected list. Please check and retry."
// and the empty result. For a report to Excel a joined cell above 254 characters adds the
// Excel 2003 warning line to `messages`.
ReportRows MakeCollectedList(ReportRows& rows, const ReportDefRec& def, QStringList& messages);

// Writes the output file: the text writer, or the Excel writer for DirectToExcel. Empty rows show
// "No items to export". A failure is reported (titled "kRV ", ShowReportOutputFailure) and the
// call returns. True when the file was written.
bool WriteReportOutput(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                       IProgress* progress, bool revisionFlag);

// The writing of WriteReportOutput without its boxes, for rows that are not empty: false with the
// failure when the file was not written, which the caller reports once it has put right what it
// changed for the write (the mode of a read-only old output).
bool WriteReportFile(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                     IProgress* progress, bool revisionFlag, ReportOutputFailure& failure);

// The delimited text file, Windows-1252 with CR LF line ends, replacing an old file whole: the
// project line, the date line (short date of today), "title: value" design-field lines, the title
// line (without the "-NI-" column) and the part lines, numbered 1..N in the "Position number"
// column (without titles, row 0 comes first in the data format, numbered 0). False with the
// failure when the file could not be written.
bool WriteTextReport(const ReportRows& rows, const ReportDefRec& def, const QString& path,
                     const DesignFieldPairs& fields, ReportOutputFailure& failure);

// The failure report of one output: error 75 shows "Problems while writing report. Check if output
// filepath exists. Report not generated" with the information icon, error 0 its text alone,
// another error its number, a blank and its text.
void ShowReportOutputFailure(const ReportOutputFailure& failure);

} // namespace korvane
