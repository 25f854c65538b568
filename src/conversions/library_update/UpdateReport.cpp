/*
 * Builds the report of a compare or update run: short text for a message box, and a text file with
 * a workbook beside it. The box functions turn rows of fields into lines, and LeftOutReportBoxText
 * wraps UpdateReportBoxText to add the rows that were skipped. LeftOutReportFields gives the same
 * skipped keys as table rows. WriteUpdateReport saves both files under one number, which it
 * settles first through the path helpers.
 */
#include "conversions/library_update/UpdateReport.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "common/workbook/Workbook.h"
#include "library/formats/PtypeRecords.h"

namespace korvane {

QString UpdateReportPath(int n)
{
    return JoinPath(GetTempFolder(), QStringLiteral("$$$updatereport") + QString::number(n) + QStringLiteral(".txt"));
}

QString FindFreeFilename()
{
    int n = 1;
    // A folder of that name blocks a number just as a file does. Counting starts at 1 because
    // WriteUpdateReport tries number 0 itself.
    while (FileExists(UpdateReportPath(n)) || FolderExists(UpdateReportPath(n)))
        ++n;
    return UpdateReportPath(n);
}

QString ReportBoxLine(const QStringList& fields)
{
    // value() gives an empty string for a missing field, so a short row still makes a line.
    return fields.value(0) + QStringLiteral(": ") + fields.value(1) + QStringLiteral(" '") + fields.value(2)
         + QStringLiteral("' -> '") + fields.value(3) + QLatin1Char('\'');
}

QString UpdateReportBoxText(const QList<QStringList>& differences, bool update)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString label = update ? QStringLiteral("updated Parttypes") : QStringLiteral(" Parttypes with differences ");
    QStringList shown;
    for (const QStringList& fields : differences.mid(0, 20))
        shown << ReportBoxLine(fields);
    // Exactly 20 differences still count as a full list; with 21 the text below says so and shows
    // the first 20.
    if (differences.size() <= 20)
        return QStringLiteral("List of ") + label + QStringLiteral(". Click 'Yes' to show the complete list") + crlf
             + shown.join(crlf);
    // One label already ends in a space and the other does not, so "updated Parttypes" gets one
    // here before "is longer".
    const QString blank = label.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ");
    return QStringLiteral("List of ") + label + blank + QStringLiteral("is longer than 20. Click 'Yes' to show the complete list")
         + crlf + QStringLiteral("20 shown:") + crlf + shown.join(crlf);
}

QString LeftOutReportBoxText(const QList<QStringList>& differences, bool update, const QString& indexAttr,
                             const QList<SharedIndexKey>& leftOut)
{
    const QString crlf = QStringLiteral("\r\n");
    // One key can stand for several sheet rows: keys with 2 and 3 rows report 5 rows left out, but
    // take two entries in the list below.
    qsizetype rows = 0;
    for (const SharedIndexKey& key : leftOut)
        rows += key.rows;
    const QString head = !differences.isEmpty()
                           ? UpdateReportBoxText(differences, update)
                           : QStringLiteral("Comparison completed. The rows compared hold no differences. Click 'Yes' to "
                                            "show the complete list of the rows left out");
    return head + crlf + crlf
         + QStringLiteral("%1 rows of the sheet were left out, nothing compared or written for them: the part types of the "
                          "library share their index attribute '%2':")
               .arg(rows)
               .arg(DecodeAttrName(indexAttr))
         + crlf + SharedIndexKeyLines(leftOut).join(crlf);
}

QList<QStringList> LeftOutReportFields(const QList<SharedIndexKey>& leftOut)
{
    QList<QStringList> fields;
    if (leftOut.isEmpty())
        return fields;
    // The empty list still takes up a row number in the workbook, which leaves a blank row before
    // this header.
    fields << QStringList() << QStringList{QStringLiteral("Index left out"), QStringLiteral("Part types sharing it")};
    for (const SharedIndexKey& key : leftOut)
        fields << QStringList{key.key, key.ptypes.join(QStringLiteral(", "))};
    return fields;
}

bool WriteUpdateReport(const QStringList& lines, const QList<QStringList>& fieldRows, QString& textPath,
                       QString& workbookPath)
{
    textPath = UpdateReportPath(0);
    // When the old report cannot be deleted, or a folder holds its name, the report moves to
    // another number.
    if (!DeleteFileIfExists(textPath) || FolderExists(textPath))
        textPath = FindFreeFilename();
    if (!WriteLinesToFile(lines, textPath))
        return false;

    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    for (int r = 0; r < fieldRows.size(); ++r) {
        const QStringList& fields = fieldRows[r];
        // Empty fields are skipped but still counted, so later ones keep their column: field 2 of
        // row 0 goes to cell (1, 3).
        for (int c = 0; c < fields.size(); ++c)
            if (!fields[c].isEmpty())
                sheet->setText(r + 1, c + 1, fields[c]);
    }
    sheet->setColumnWidth(1, 20);
    sheet->setColumnWidth(2, 20);
    sheet->setColumnWidth(3, 30);
    sheet->setColumnWidth(4, 30);
    for (int c = 1; c <= 5; ++c) {
        sheet->setBold(1, c);
        sheet->setWrap(1, c);
    }
    // Derived from the final text path, so both files share a number. If this save fails, the text
    // file stays and textPath still names it.
    workbookPath = StripFileExtension(textPath) + QStringLiteral(".xlsx");
    QString error;
    return book.save(workbookPath, error);
}

} // namespace korvane
