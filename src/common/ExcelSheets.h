#pragma once
// Measuring the used part of a workbook's active sheet, and handing a table of texts to the
// user as a new workbook. The workbook stands where a running spreadsheet program used to.

#include "common/workbook/Workbook.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>


namespace korvane {

// Consecutive cells of `row` with text, from column 1 on; 0 when there is no sheet to read.
int CountExcelColumnRows(workbook::Workbook* book, int row);
// The last row of column A holding a value, however far down; 1 when column A is empty.
int GetExcelLastRow(workbook::Workbook* book);
// The last column of `row` holding a value, however far right; 1 when the row is empty.
int GetExcelLastColumn(workbook::Workbook* book, int row);
// True when a workbook is loaded and has at least one worksheet.
bool ExcelHasWorkbooks(const workbook::Workbook* book);

// The named document property of the workbook as a date and time: "Last save time" (any letter
// case) is the workbook's last save time. When the workbook has none, cannot be read, is null, or
// another property is asked for: today's date at 00:00 by the system's clock.
QDateTime GetDocPropDate(const workbook::Workbook* book, const QString& property);

// Writes values[c][r] (column c, row r, both from 0) into cell (r + 1, c + 1) of a new workbook,
// rows 0..lastRow of each column and never past its end, saves it to a new file in the
// temporary folder and opens it with the default program. "Excel not responding..." is shown
// when the workbook cannot be written. Returns the saved file, empty when none was written.
QString ArrayToExcelSheet(const QList<QStringList>& values, qint64 lastRow);

} // namespace korvane
