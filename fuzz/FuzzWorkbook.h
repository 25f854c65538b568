#pragma once
// What both workbook targets do with a workbook file: open it, read every sheet as the program
// reads a spreadsheet (cell texts, values, formats, the used range), edit rows and cells, save it
// and open the saved file again.

#include "FuzzInput.h"

#include "common/ExcelSheets.h"
#include "common/workbook/Workbook.h"

#include <algorithm>

namespace korvane::fuzz {

inline void ReadSheet(workbook::Worksheet& sheet)
{
    const int rows = std::min(sheet.rowCount(), 40);
    for (int row = 1; row <= rows; ++row) {
        const int columns = std::min(sheet.lastColumnInRow(row), 20);
        for (int column = 1; column <= columns; ++column) {
            sheet.value(row, column);
            sheet.text(row, column);
            sheet.numberFormat(row, column);
        }
        sheet.countFilledFromFirstColumn(row);
    }
    sheet.lastRowInColumn(1);
    sheet.columnWidth(1);
    sheet.texts(1, 1, 4, 4);
}

inline void ExerciseWorkbook(const QString& path)
{
    workbook::Workbook book;
    QString error;
    if (!book.open(path, error))
        return;
    book.lastSaveTime();
    GetExcelLastRow(&book);
    GetExcelLastColumn(&book, 1);
    CountExcelColumnRows(&book, 1);
    for (int i = 0; i < book.sheetCount(); ++i)
        if (workbook::Worksheet* sheet = book.sheetAt(i))
            ReadSheet(*sheet);

    // The edits of filling a template, then the saved file opened again.
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet)
        return;
    sheet->duplicateRow(1, 2);
    sheet->insertRows(2, 1);
    sheet->setText(2, 1, QStringLiteral("fuzz"));
    sheet->setNumber(2, 2, 4.7e3);
    sheet->setFormula(2, 3, QStringLiteral("A1+B2"));
    sheet->setBold(2, 1);
    sheet->copyRowStyles(1, 3, 4);
    const QString saved = ScratchFolder() + QStringLiteral("/saved.xlsx");
    if (!book.save(saved, error))
        return;
    workbook::Workbook again;
    Require(again.open(saved, error), "a workbook the program saved opens again");
    for (int i = 0; i < again.sheetCount(); ++i)
        if (workbook::Worksheet* s = again.sheetAt(i))
            ReadSheet(*s);
}

} // namespace korvane::fuzz
