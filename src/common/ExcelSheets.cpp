#include "common/ExcelSheets.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/workbook/CellRef.h"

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
        const qint64 rows = qMin<qint64>(lastRow + 1, column.size());
        for (qint64 r = 0; r < rows && r < workbook::kMaxRows; ++r)
            sheet->setText(int(r) + 1, c + 1, column[int(r)]);
    }
    QString saved;
    QString error;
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
