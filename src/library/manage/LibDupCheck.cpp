/*
 * Finds item names held by more than one library and writes them out as a text file or a workbook.
 * FindDupItems sorts positions rather than the pairs, so equal names become neighbours and one
 * pass groups them into records. Both report writers take those records as they are, with the date
 * handed in by the caller. They report failure only through their return value.
 */
#include "library/manage/LibDupCheck.h"

#include "common/DesktopService.h"
#include "common/PathHelpers.h"
#include "common/Sorting.h"
#include "common/TextFiles.h"
#include "common/workbook/Workbook.h"

#include <QLocale>

namespace korvane {

namespace {

// Formats with the default QLocale, so the same date can read differently in the reports from one
// locale setting to another.
QString DateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

} // namespace

QList<DupItemRec> FindDupItems(const DupNameTable& table, const QString& kind)
{
    QList<DupItemRec> records;
    if (table.isEmpty())
        return records;
    QStringList names;
    names.reserve(table.size());
    // Filled in table order, so one position serves both names and table.
    for (const auto& pair : table)
        names << pair.second;
    // The pairs stay where they are: only their positions are ordered, then walked once.
    const QList<qint32> idx = HeapSortIdx(names);
    // Each turn handles one run of equal names, i up to but not including j. For names B, A, B the
    // sorted order is A, B, B: A spans 0 to 1 and is skipped, B spans 1 to 3 and gives one record
    // with two libraries.
    for (qsizetype i = 0; i < idx.size();) {
        qsizetype j = i + 1;
        while (j < idx.size() && names[idx[j]] == names[idx[i]])
            ++j;
        if (j - i >= 2) {
            DupItemRec rec{kind, names[idx[i]], {}};
            for (qsizetype k = i; k < j; ++k)
                rec.LibNames << table[idx[k]].first;
            records << rec;
        }
        i = j;
    }
    return records;
}

QStringList DupTextReportLines(const QList<DupItemRec>& records, const QDate& date)
{
    QStringList lines{QStringLiteral("Library duplicates report, ") + DateText(date), QString()};
    for (const DupItemRec& rec : records) {
        lines << rec.Kind + QLatin1Char('\t') + rec.ItemName;
        lines << QStringLiteral("\t\t\t") + rec.LibNames.join(QStringLiteral(", "));
        lines << QString();
    }
    return lines;
}

bool WriteDupTextReport(const QList<DupItemRec>& records, const QString& folder, const QDate& date)
{
    const QString file = JoinPath(folder, QStringLiteral("kRV_LibDuplicatesReport.txt"));
    if (!WriteArrayToFile(DupTextReportLines(records, date), file))
        return false;
    // Opening is optional: once the file is written the result stays true, even without a desktop
    // service.
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, file);
    return true;
}

bool WriteDupExcelReport(const QList<DupItemRec>& records, const QDate& date)
{
    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet)
        return false;
    sheet->setText(1, 1, QStringLiteral("Library duplicates check report ") + DateText(date));
    for (int n = 0; n < records.size(); ++n) {
        // Row 1 holds the title, so record 0 goes to row 2.
        sheet->setText(n + 2, 1, records[n].Kind);
        sheet->setText(n + 2, 2, records[n].ItemName);
        sheet->setText(n + 2, 3, records[n].LibNames.join(QStringLiteral(", ")));
    }
    QString saved, error;
    // A non-empty saved path counts as success even when the call itself returns false.
    return workbook::ShowWorkbookToUser(book, QString(), saved, error) || !saved.isEmpty();
}

} // namespace korvane
