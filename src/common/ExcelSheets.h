#pragma once
// Measuring the used part of a workbook's active sheet, and handing a table of texts to the
// user as a new workbook. The workbook stands where a running spreadsheet program used to.

#include "common/UiServices.h"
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

// ---- reading cells into text lists (the cell texts are the layer's displayed texts)

// Row `row` of the sheet `sheetName` of `book`: columns 1 to max(minCount, 1) always, then on to
// the right while the next cell is not empty (a cell of blanks counts as filled). `workbookName`,
// when given, must be the book's file name. Empty, with `error` set when given, when the book or
// the sheet is not there.
QStringList ReadSheetRowToArray(int row, workbook::Workbook* book, int minCount, const QString& workbookName,
                                const QString& sheetName, QString* error = nullptr);
// Row `row` of the active sheet (or of `sheetName` when given) from column 1 to its last column
// with a value: at least one element, "" for an empty row. Empty when there is no such sheet.
QStringList ReadSheetTitlesToArray(int row, workbook::Workbook* book, const QString& sheetName = QString());
// The top-left rowCount x columnCount texts of the active sheet, one list per row: element [r][c]
// is the cell in row r + 1, column c + 1. Empty when a count is below 1 or there is no sheet.
QList<QStringList> ReadSheetBlockToArray(int rowCount, int columnCount, workbook::Workbook* book);
// A table of the active sheet, indexed [column][row]: element [c][k] is the trimmed text of column
// c + 1 in sheet row headerRow + k, so row 0 holds the titles. The columns are the adjacent
// non-blank titles from column 1. Fewer than two give the one-cell message "No Column headers on
// row '<headerRow>'?". The progress (optional) counts the rows read and ends at 0. A rowCount below
// 1, or a sheet that cannot be read, shows "Problem in reading Excel. ..." and gives an empty list.
QList<QStringList> ReadSheetTableToArray(int headerRow, qint64 rowCount, workbook::Workbook* book,
                                         IProgress* progress = nullptr);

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
