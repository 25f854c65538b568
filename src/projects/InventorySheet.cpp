/*
 * Reads part types with their stock into memory with one query, turns them into a price workbook
 * and hands the saved file to the desktop. Each listed row becomes one sheet line whose value is a
 * formula, and the total goes directly below the last line, so a single row counter places
 * everything. The file name is reserved first, then the workbook is saved over it and opened. A
 * failed query, reservation or save shows its box and returns before the closing message.
 */
#include "projects/InventorySheet.h"

#include "common/DesktopService.h"
#include "common/MessageBox.h"
#include "common/workbook/Workbook.h"
#include "database/Backend.h"
#include "projects/ProjectQueries.h"

#include <QDir>
#include <QTemporaryFile>

namespace korvane {

namespace {

bool IsPositive(const QVariant& v) { return !v.isNull() && v.toDouble() > 0; }

} // namespace

void WriteInventoryToExcel(IProgress* progress, bool allPartTypes, QString* savedPath)
{
    QueryTable stock;
    DbError err;
    // The LEFT JOIN keeps part types without a stock row, with Null quantity and price. A part
    // type with several stock rows gets a line for each, in rowid order.
    if (!ReadQueryTable(adoConn(),
                        QStringLiteral("SELECT Parttypes.QX_PTypeName, QX_MG_Inventory.Qty, QX_MG_Inventory.Unit_Price "
                                       "FROM Parttypes LEFT JOIN QX_MG_Inventory "
                                       "ON Parttypes.QX_PTypeName = QX_MG_Inventory.Part_Code "
                                       "ORDER BY Parttypes.QX_PTypeName, QX_MG_Inventory.rowid"),
                        {}, stock, &err)) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description);
        return;
    }
    if (!stock.rows.isEmpty()) {
        workbook::Workbook book;
        workbook::Worksheet* sheet = book.activeSheet();
        const QStringList titles = {QStringLiteral("Parttypename"), QStringLiteral("Qty"), QStringLiteral("Unit Price"),
                                    QStringLiteral("Total")};
        for (int c = 0; c < titles.size(); ++c) {
            sheet->setText(1, c + 1, titles.at(c));
            sheet->setBold(1, c + 1);
        }
        // Column 5 is not resized, so its width serves as the unit for the others.
        const double standard = sheet->columnWidth(5);
        sheet->setColumnWidth(1, 3 * standard);
        for (int c = 2; c <= 4; ++c)
            sheet->setColumnWidth(c, 2 * standard);
        if (progress) {
            progress->SetVisible(true);
            progress->SetMax(static_cast<int>(stock.rows.size()) + 1);
        }
        int n = 0;
        for (const QVariantList& row : stock.rows) {
            if (!allPartTypes && !IsPositive(row.value(1)))
                continue;
            // Row 1 holds the titles, and n counts only listed rows, so skipped ones leave no gap.
            // With three listed rows the lines are 2 to 4, the total is in row 5 and the sum
            // covers D2:D4.
            const int r = n + 2;
            sheet->setText(r, 1, row.value(0).toString());
            // A Null leaves the cell blank instead of showing a 0 that is not in the database.
            if (!row.value(1).isNull())
                sheet->setNumber(r, 2, row.value(1).toDouble());
            if (!row.value(2).isNull())
                sheet->setNumber(r, 3, row.value(2).toDouble());
            const bool priced = !row.value(2).isNull() && row.value(2).toDouble() != 0;
            if (allPartTypes || priced)
                sheet->setFormula(r, 4, QStringLiteral("=1*(+B%1*C%1)").arg(r));
            ++n;
            if (progress)
                progress->SetValue(n);
        }
        // Without a listed row the total is 0 rather than a sum over its own cell.
        if (n > 0)
            sheet->setFormula(n + 2, 4, QStringLiteral("=SUM(D2:D%1)").arg(n + 1));
        else
            sheet->setNumber(n + 2, 4, 0);
        sheet->setBold(n + 2, 4);
        sheet->setText(n + 2, 1, QStringLiteral("Total:"));
        sheet->setBold(n + 2, 1);

        QTemporaryFile reserve(QDir::temp().filePath(QStringLiteral("Inventory-XXXXXX.xlsx")));
        // The file must outlive this object, because the desktop program opens it after the
        // function has returned.
        reserve.setAutoRemove(false);
        QString error;
        if (!reserve.open()) {
            MsgBox(QStringLiteral("Could not create the inventory workbook in ") + QDir::tempPath() + QStringLiteral("."));
            return;
        }
        const QString path = reserve.fileName();
        reserve.close();
        if (!book.save(path, error)) {
            // The reserved file already exists on disk, so a failed save has to remove it.
            QFile::remove(path);
            MsgBox(error);
            return;
        }
        if (savedPath)
            *savedPath = path;
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, path);
    }
    MsgBox(QStringLiteral("Completed. See Excel."));
}

} // namespace korvane
