/*
 * Moves texts between workbook sheets and lists, and measures how far a sheet is filled. Most
 * readers take the active sheet and answer a null book or missing sheet with an empty or minimal
 * result instead of failing. Sheet rows and columns count from 1 and list indexes from 0, so the
 * code shifts by one at each crossing. The orientation differs too: ReadSheetBlockToArray gives a
 * list of rows, while ReadSheetTableToArray and ArrayToExcelSheet work with a list of columns.
 */
#include "common/ExcelSheets.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/workbook/CellRef.h"

#include <limits>

namespace korvane {

int CountExcelColumnRows(workbook::Workbook* book, int row)
{
    workbook::Worksheet* sheet = book ? book->activeSheet() : nullptr;
    if (!sheet || row < 1)
        return 0;
    return sheet->countFilledFromFirstColumn(row);
}

int GetExcelLastRow(workbook::Workbook* book)
{
    workbook::Worksheet* sheet = book ? book->activeSheet() : nullptr;
    return sheet ? sheet->lastRowInColumn(1) : 1;
}

int GetExcelLastColumn(workbook::Workbook* book, int row)
{
    workbook::Worksheet* sheet = book ? book->activeSheet() : nullptr;
    return sheet ? sheet->lastColumnInRow(row) : 1;
}

bool ExcelHasWorkbooks(const workbook::Workbook* book)
{
    return book && book->sheetCount() > 0;
}

QString ArrayToExcelSheet(const QList<QStringList>& values, qint64 lastRow)
{
    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    for (int c = 0; c < values.size(); ++c) {
        const QStringList& column = values[c];
        // `lastRow` is an index, hence the + 1: with lastRow 2 and a column of 5 texts, rows is 3
        // and sheet rows 1 to 3 are filled. A negative lastRow writes no cells.
        const qint64 rows = qMin<qint64>(lastRow + 1, column.size());
        for (qint64 r = 0; r < rows && r < workbook::kMaxRows; ++r)
            sheet->setText(int(r) + 1, c + 1, column[int(r)]);
    }
    QString saved;
    QString error;
    // The box appears only when no file was saved. If the file was saved but showing it failed,
    // nothing is said and the path is still returned.
    if (!workbook::ShowWorkbookToUser(book, QString(), saved, error) && saved.isEmpty())
        MsgBox(QStringLiteral("Excel not responding..."), MsgButtons::OK);
    return saved;
}

QDateTime GetDocPropDate(const workbook::Workbook* book, const QString& property)
{
    if (book && property.compare(QLatin1String("Last save time"), Qt::CaseInsensitive) == 0) {
        if (const std::optional<QDateTime> saved = book->lastSaveTime())
            return *saved;
    }
    return QDateTime(Now().date(), QTime(0, 0));
}

} // namespace korvane

namespace korvane {

namespace {

// Blanks only, as the cell texts of a sheet are trimmed everywhere else.
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QStringList ReadSheetRowToArray(int row, workbook::Workbook* book, int minCount, const QString& workbookName,
                                const QString& sheetName, QString* error)
{
    auto fail = [&](const QString& what) {
        if (error)
            *error = what;
        return QStringList();
    };
    if (!book)
        return fail(QStringLiteral("No workbook is open"));
    // A book without a name of its own passes whatever name is asked for.
    if (!workbookName.isEmpty() && !book->name().isEmpty()
        && book->name().compare(workbookName, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The workbook '%1' is not open").arg(workbookName));
    workbook::Worksheet* sheet = book->sheet(sheetName);
    if (!sheet)
        return fail(QStringLiteral("The workbook has no sheet '%1'").arg(sheetName));
    if (row < 1 || row > workbook::kMaxRows)
        return fail(QStringLiteral("Row %1 is outside the sheet").arg(row));
    QStringList cells;
    const int always = qMax(minCount, 1);
    for (int c = 1; c <= workbook::kMaxColumns; ++c) {
        cells.append(sheet->text(row, c));
        // Looks one cell ahead, but not before the minimum is reached. With minCount 3 and texts
        // in columns 1, 2 and 5, columns 1 to 3 are returned, because column 4 is empty. The test
        // for the last column comes first so that no cell beyond the sheet is read.
        if (c >= always && (c == workbook::kMaxColumns || sheet->text(row, c + 1).isEmpty()))
            break;
    }
    return cells;
}

QStringList ReadSheetTitlesToArray(int row, workbook::Workbook* book, const QString& sheetName)
{
    if (!book)
        return {};
    workbook::Worksheet* sheet = sheetName.isEmpty() ? book->activeSheet() : book->sheet(sheetName);
    if (!sheet)
        return {};
    const int last = qMax(sheet->lastColumnInRow(row), 1);
    return sheet->texts(row, 1, 1, last).value(0);
}

QList<QStringList> ReadSheetBlockToArray(int rowCount, int columnCount, workbook::Workbook* book)
{
    workbook::Worksheet* sheet = book ? book->activeSheet() : nullptr;
    if (!sheet || rowCount < 1 || columnCount < 1)
        return {};
    return sheet->texts(1, 1, rowCount, columnCount);
}

QList<QStringList> ReadSheetTableToArray(int headerRow, qint64 rowCount, workbook::Workbook* book,
                                         IProgress* progress)
{
    workbook::Worksheet* sheet = book ? book->activeSheet() : nullptr;
    if (!sheet || rowCount < 1 || headerRow < 1 || headerRow > workbook::kMaxRows) {
        MsgBox(QStringLiteral("Problem in reading Excel. Make sure that you haven't left selection in data area and "
                              "retry."),
               MsgButtons::OK, QStringLiteral("Couldn't read Excel..."));
        return {};
    }
    int titles = 0;
    // Stops at the first blank title, so columns to the right of a gap do not belong to the table.
    while (titles < workbook::kMaxColumns && !TrimBlanks(sheet->text(headerRow, titles + 1)).isEmpty())
        ++titles;
    // The message travels in the result as a single column with one text. A real table has at
    // least two columns, which is how a caller can tell them apart.
    if (titles < 2)
        return {QStringList{QStringLiteral("No Column headers on row '%1'?").arg(headerRow)}};

    // Rows past the sheet's end hold nothing; they are given as empty texts without a read.
    const qint64 onSheet = qMin<qint64>(rowCount, qint64(workbook::kMaxRows) - headerRow + 1);
    QList<QStringList> table(titles);
    for (QStringList& column : table)
        column.reserve(rowCount);
    if (progress)
        progress->SetMax(int(qMin<qint64>(rowCount, std::numeric_limits<int>::max())));
    // Row k = 0 is the title row and counts towards rowCount: headerRow 5 and rowCount 3 read
    // sheet rows 5 to 7, that is, two rows of data.
    for (qint64 k = 0; k < rowCount; ++k) {
        for (int c = 0; c < titles; ++c)
            table[c].append(k < onSheet ? TrimBlanks(sheet->text(headerRow + int(k), c + 1)) : QString());
        // The progress takes an int while the row count has 64 bits, so the value is capped as the
        // maximum was.
        if (progress)
            progress->SetValue(int(qMin<qint64>(k + 1, std::numeric_limits<int>::max())));
    }
    if (progress)
        progress->SetValue(0);
    return table;
}

} // namespace korvane
