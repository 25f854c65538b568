#pragma once
// The Excel form of a report output, on the workbook layer: a new workbook or the report's
// template opened (never copied), the project, variant and date cells, design fields, column
// titles, the part rows (typed by the template's part row; in a new workbook plain numbers as
// numbers, every other value an "@" text cell),
// the revision history below them, then the workbook saved at the output path and opened with the
// desktop's default program.

#include "common/UiServices.h"
#include "reports/ReportRecords.h"
#include "reports/basReportOutput.h"
#include "reports/basReportRows.h"

#include <QDateTime>
#include <QString>

namespace korvane {

namespace workbook {
class Worksheet;
}

// Writes the output; false with the failure when the template cannot be opened, when the output
// path names the template itself, or the workbook cannot be saved (nothing is saved or opened
// then; an old file at the path stays as it was). StartRow 0 becomes 1 in the definition.
bool WriteExcelReport(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                      IProgress* progress, bool revisionFlag, ReportOutputFailure& failure);

// The index of the first column whose Attribute equals the text ignoring case; -1 when none.
int FindReportColumn(const ReportDefRec& def, const QString& attribute);

// "column:row" split at ":": true with both numbers when the text is exactly two whole numbers
// (0 or more) joined by ":"; false, both untouched, otherwise.
bool ParseCellAddress(const QString& text, int& row, int& column);

// "numeric", "text" or "date" for a number-format code of the template's part row.
QString ColumnTypeFromFormat(const QString& format);

// How often the character occurs in the text.
int CountChar(const QString& text, QChar character);

// The value a template cell receives: a number for a "numeric" column when the text reads as one
// in the default locale, a date for a "date" column when it reads as the locale's short or long
// date or ISO yyyy-MM-dd, else the text.
struct ConvertedCell {
    enum class Kind { Text, Number, Date };
    Kind kind = Kind::Text;
    QString text;
    double number = 0;
    QDateTime date;
};
ConvertedCell ConvertCellValue(const QString& text, const QStringList& columnTypes, int column);

// Thin steps over the layer's row edits.
void InsertSheetRows(workbook::Worksheet& sheet, int firstRow, int count);
void CopyRowFormats(workbook::Worksheet& sheet, int sourceRow, int firstRow, int lastRow);

// The per-user setting RW_PrintRevisions as a Boolean ("" false, "True"/"False", a number with 0
// false, any other text false). Nothing in the system writes it.
bool GetPrintRevisionsFlag();

} // namespace korvane
