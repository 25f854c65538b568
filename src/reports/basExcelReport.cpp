/*
 * Turns the rows of one report output into a workbook, saves it and hands it to the desktop to
 * open. WriteExcelReport drives the rest: it checks the row span and the template before touching
 * a sheet, then fills heading cells, fields, titles and part rows, and saves last, so an earlier
 * failure leaves the output path alone. The smaller functions parse "column:row" settings, derive
 * column types from number formats and convert values to match. Order matters: rows are inserted
 * and formats copied before titles and parts are written, and column types are read before the
 * part row is duplicated.
 */
#include "reports/basExcelReport.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/RegistrySettings.h"
#include "common/workbook/CellRef.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "reports/basRevisionCompare.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace korvane {

namespace {

// The cell of a template setting: two whole numbers above 0, or not defined. A 0 becomes 1 where
// `zeroIsOne` (the project cell of a new workbook).
bool CellOf(const QString& text, int& row, int& column, bool zeroIsOne = false)
{
    // Parsed into locals so that the caller's row and column keep their values when the setting is
    // rejected. "3:7" gives column 3, row 7; with zeroIsOne, "0:0" gives row 1, column 1.
    int r = 0;
    int c = 0;
    if (!ParseCellAddress(text, r, c))
        return false;
    if (zeroIsOne) {
        r = std::max(r, 1);
        c = std::max(c, 1);
    }
    if (r < 1 || c < 1 || r > workbook::kMaxRows || c > workbook::kMaxColumns)
        return false;
    row = r;
    column = c;
    return true;
}

// A failed save or open as the failure report names it.
ReportOutputFailure FileFailureOf(const QString& path, const QString& error)
{
    const QFileInfo target(ToLocalPath(path));
    // The tests run from the most specific cause down: a folder at the path, a missing parent
    // folder, a read-only file. When none fits, the workbook layer's own error text is passed on
    // under number 0.
    if (target.isDir())
        return {75, QStringLiteral("Path/File access error")};
    if (!target.absoluteDir().exists())
        return {76, QStringLiteral("Path not found")};
    if (target.exists() && !target.isWritable())
        return {75, QStringLiteral("Path/File access error")};
    return {0, error};
}

// Reads by the default locale, so "1,5" is 1.5 where the comma is the decimal sign. The value is
// written only on success; a caller's number survives a failed read.
bool ReadsAsNumber(const QString& text, double* value = nullptr)
{
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

// A value a new workbook takes as a number: a plain decimal in the form a spreadsheet writes it
// back (an optional "-", no leading zero before other digits, no trailing zero after a decimal
// point, at most 15 digits), so that "0100", "1.50", "1e3" or "10K" stay text as they are.
bool IsPlainNumber(const QString& text, double& value)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    // "-0" fits the pattern but would be written back as "0", so it stays text.
    if (!plain.match(text).hasMatch() || text == QLatin1String("-0"))
        return false;
    qsizetype digits = 0;
    // Sign and decimal point are not counted: "-12.5" has 3 digits. A double holds 15 decimal
    // digits faithfully; a longer part number could change its last digits as a number.
    for (const QChar ch : text)
        digits += ch.isDigit() ? 1 : 0;
    if (digits > 15)
        return false;
    bool ok = false;
    // The pattern admits only "." as decimal point, hence the C locale and not the user's.
    value = QLocale::c().toDouble(text, &ok);
    return ok;
}

} // namespace

int FindReportColumn(const ReportDefRec& def, const QString& attribute)
{
    for (int i = 0; i < def.ColumnCount(); ++i) {
        if (def.Columns[i].Attribute.compare(attribute, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ParseCellAddress(const QString& text, int& row, int& column)
{
    // "1:2:3" splits into three parts and "12" into one, and both are refused. "3:" does give two,
    // but its empty second part fails below.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    const auto whole = [](const QString& s, int& n) {
        if (s.isEmpty())
            return false;
        // Digits are checked one by one because toInt alone would also take a sign or surrounding
        // blanks. After that toInt can fail only on overflow, as with "3000000000".
        for (QChar ch : s) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        }
        bool ok = false;
        n = s.toInt(&ok);
        return ok;
    };
    int c = 0;
    int r = 0;
    // The column comes first in the text. Both halves must parse before either output is assigned.
    if (!whole(parts[0], c) || !whole(parts[1], r))
        return false;
    column = c;
    row = r;
    return true;
}

int CountChar(const QString& text, QChar character)
{
    return int(text.count(character));
}

// The order of the tests decides mixed cases. "0" and "0.00" read as numbers at once; "dd.mm.yyyy"
// has a "y" and so is a date before points are counted; "#.##" has exactly one point and is
// numeric; "General" meets no test and ends as text.
QString ColumnTypeFromFormat(const QString& format)
{
    bool ok = false;
    QLocale().toDouble(format, &ok);
    // A format such as "0.00" may not read as a number in a locale with a decimal comma, so the C
    // locale gets a second try.
    if (!ok)
        QLocale::c().toDouble(format, &ok);
    if (ok)
        return QStringLiteral("numeric");
    if (format == QLatin1String("@"))
        return QStringLiteral("text");
    if (format.contains(QLatin1Char('y')))
        return QStringLiteral("date");
    if (format.contains(QLatin1String("E+")))
        return QStringLiteral("numeric");
    if (CountChar(format, QLatin1Char('.')) == 1)
        return QStringLiteral("numeric");
    return QStringLiteral("text");
}

ConvertedCell ConvertCellValue(const QString& text, const QStringList& columnTypes, int column)
{
    ConvertedCell cell;
    cell.text = text;
    // A column index outside the list yields an empty type, which matches neither branch and
    // leaves the cell as text.
    const QString type = columnTypes.value(column);
    if (type == QLatin1String("numeric")) {
        if (ReadsAsNumber(text, &cell.number))
            cell.kind = ConvertedCell::Kind::Number;
    } else if (type == QLatin1String("date")) {
        const QLocale locale;
        QDate date = locale.toDate(text, QLocale::ShortFormat);
        // A two-digit year reads as 1900 + yy; spreadsheets take 00-29 as 2000-2029.
        const QString shortForm = locale.dateFormat(QLocale::ShortFormat);
        // For example, a year typed as 25 is read as 1925 and becomes 2025, while 30 stays 1930. A
        // short format with four-digit years skips the step, so a real 1925 is kept.
        if (date.isValid() && !shortForm.contains(QLatin1String("yyyy")) && date.year() < 1930)
            date = date.addYears(100);
        // Long and ISO forms are tried only when the form before failed. If none reads, the kind
        // remains Text and the original wording is written.
        if (!date.isValid())
            date = locale.toDate(text, QLocale::LongFormat);
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) {
            cell.kind = ConvertedCell::Kind::Date;
            cell.date = QDateTime(date, QTime(0, 0));
        }
    }
    return cell;
}

void InsertSheetRows(workbook::Worksheet& sheet, int firstRow, int count)
{
    if (firstRow >= 1 && count > 0)
        sheet.insertRows(firstRow, count);
}

void CopyRowFormats(workbook::Worksheet& sheet, int sourceRow, int firstRow, int lastRow)
{
    // With no parts, the caller's last row is one less than its first, and nothing is copied. A
    // title row of 0 likewise means there is no row to copy from.
    if (sourceRow >= 1 && firstRow >= 1 && lastRow >= firstRow)
        sheet.copyRowStyles(sourceRow, firstRow, lastRow);
}

bool GetPrintRevisionsFlag()
{
    return GetRegBool(QStringLiteral("RW_PrintRevisions"));
}

bool WriteExcelReport(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                      IProgress* progress, bool revisionFlag, ReportOutputFailure& failure)
{
    ReportTemplateRec& tpl = def.Template;
    const int positionCol = FindReportColumn(def, QStringLiteral("Position number"));
    if (tpl.StartRow == 0)
        tpl.StartRow = 1;
    // Row 0 of the rows is left out of the count; the part loop below reads rows 1 to n.
    const int n = rows.RowCount() - 1;        // part rows
    const int lastCol = rows.ColumnCount() - 1; // written columns 1..lastCol; the last is "-NI-"
    const bool withTemplate = tpl.usetemplate;
    // Every row the report writes lies on the worksheet: nothing is written otherwise.
    {
        // 64-bit sums keep a huge row setting from overflowing before it is compared with the
        // limit. Ten parts from row 5 end at row 14 (5 + 10 - 1); an empty report still counts one
        // row.
        const qint64 partRow = tpl.PartInsertionRow >= 1 ? tpl.PartInsertionRow : 1;
        qint64 last = std::max<qint64>(partRow + std::max(n, 1) - 1, def.AttributeHeaders ? tpl.HeaderRow : 0);
        if (def.InclFields)
            last = std::max<qint64>(last, qint64(std::max(tpl.FieldInsertionRow, 1)) + fields.size());
        if (tpl.AutoFormat)
            last = std::max<qint64>({last, qint64(tpl.StartRow) + n, qint64(tpl.ColTitlesInsertionRow)});
        if (last > workbook::kMaxRows) {
            failure = {0, QStringLiteral("The report's rows reach beyond the last row of a worksheet (%1): "
                                         "check the template settings.")
                              .arg(workbook::kMaxRows)};
            return false;
        }
    }

    workbook::Workbook book;
    if (withTemplate) {
        QString error;
        if (!FileExists(tpl.TemplateFile)) {
            failure = {53, QStringLiteral("File not found: ") + tpl.TemplateFile};
            return false;
        }
        // The report would take the template's place, and the next run would start from a report.
        if (IsSameFile(path, tpl.TemplateFile)) {
            failure = {0, QStringLiteral("The report \"") + path +
                              QStringLiteral("\" would be written over its own template. Please choose another output file "
                                             "and retry. Nothing was written.")};
            return false;
        }
        if (!book.open(tpl.TemplateFile, error)) {
            failure = {0, error};
            return false;
        }
    }
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet) {
        failure = {0, QStringLiteral("The workbook has no worksheet: ") + tpl.TemplateFile};
        return false;
    }
    const QDateTime today(Now().date(), QTime(0, 0));

    // In a new workbook r is the next heading row: the project name takes row 1, the date then row
    // 2, and fields without a row setting start at row 3. With a template r stays 1 here.
    int r = 1;
    int row = 0;
    int column = 0;
    if (def.JobFileName) {
        // An empty project name leaves the cell's content as it is, whereas the variant name and
        // revision below are written even when empty.
        if (!tpl.ProjNmInsCell.isEmpty() && CellOf(tpl.ProjNmInsCell, row, column, !withTemplate) &&
            !def.ProjectName1.isEmpty())
            sheet->setText(row, column, def.ProjectName1);
        // The row is used up whether or not a name was written.
        if (!withTemplate)
            ++r;
        if (!tpl.VarNmInsCell.isEmpty() && CellOf(tpl.VarNmInsCell, row, column))
            sheet->setText(row, column, def.VariantName);
        if (!tpl.VarRevInsCell.isEmpty() && CellOf(tpl.VarRevInsCell, row, column))
            sheet->setText(row, column, def.VariantRev);
    }
    if (def.Date) {
        if (withTemplate) {
            if (CellOf(tpl.DateInsCell, row, column))
                sheet->setDate(row, column, today);
        } else {
            sheet->setDate(r, 1, today);
            ++r;
        }
    }
    if (def.InclFields) {
        // Titles go to column 1 and values to column 2: three fields from row 4 fill rows 4 to 6.
        int fieldRow = tpl.FieldInsertionRow >= 1 ? tpl.FieldInsertionRow : r;
        for (const DesignFieldPair& field : fields) {
            sheet->setText(fieldRow, 1, field.Title);
            sheet->setText(fieldRow, 2, field.Value);
            ++fieldRow;
        }
    }
    if (tpl.AutoFormat) {
        // With StartRow 5 and 3 parts, three rows go in at 5 and the title row's formats are
        // copied to rows 5 to 7. Titles and parts follow later, so HeaderRow and PartInsertionRow
        // refer to the sheet after this insertion.
        if (tpl.InsertRows)
            InsertSheetRows(*sheet, tpl.StartRow, n);
        CopyRowFormats(*sheet, tpl.ColTitlesInsertionRow, tpl.StartRow, tpl.StartRow + n - 1);
    }
    if (def.AttributeHeaders) {
        if (tpl.HeaderRow >= 1) {
            // Sheet columns count from 1 and the definition's from 0, hence c - 1.
            for (int c = 1; c <= lastCol; ++c)
                sheet->setText(tpl.HeaderRow, c, def.Columns.value(c - 1).Header);
        }
        if (!withTemplate)
            ++r;
    }
    if (progress)
        progress->SetMax(n + 1);
    const int partRow = tpl.PartInsertionRow >= 1 ? tpl.PartInsertionRow : 1;
    QStringList types;
    if (withTemplate) {
        // One type per written column, taken from the template's part row, serves all part rows.
        // It is read while that row is still untouched.
        for (int c = 1; c <= lastCol; ++c)
            types << ColumnTypeFromFormat(sheet->numberFormat(partRow, c));
        if (n > 0)
            sheet->duplicateRow(partRow, n);
    }
    // From here r is the row being written, whatever the headings used.
    r = partRow;
    int position = 1;
    for (int i = 1; i <= n; ++i) {
        for (int c = 1; c <= lastCol; ++c) {
            const QString v = rows.Cell(c - 1, i);
            if (v.isEmpty()) {
                // Only empty position cells draw from the counter: "", "7", "" come out as 1, 7,
                // 2. Without a position column the index is -1 and never matches.
                if (c - 1 == positionCol)
                    sheet->setNumber(r, c, position++);
                else
                    sheet->setText(r, c, QString());
            } else if (withTemplate) {
                const ConvertedCell cell = ConvertCellValue(v, types, c - 1);
                if (cell.kind == ConvertedCell::Kind::Number)
                    sheet->setNumber(r, c, cell.number);
                else if (cell.kind == ConvertedCell::Kind::Date)
                    sheet->setDate(r, c, cell.date);
                else
                    sheet->setText(r, c, v);
            } else if (double number = 0; IsPlainNumber(v, number)) {
                // Counts and other plain numbers stay numbers, to be summed in the sheet.
                sheet->setNumber(r, c, number);
            } else {
                // The text format marks the cell so that a value like "0100" keeps its leading
                // zero.
                sheet->setNumberFormat(r, c, QStringLiteral("@"));
                sheet->setText(r, c, v);
            }
        }
        ++r;
        if (progress)
            progress->SetValue(i);
    }
    if (progress)
        progress->SetValue(0);
    // r is now one past the last part row, so r + 1 leaves a blank row: parts in rows 5 to 7 put
    // the history at row 9. It must come before the save to be in the file.
    if (revisionFlag && GetPrintRevisionsFlag())
        WriteRevisionHistory(def.ProjectID, *sheet, r + 1, GetRevisionCompareLocationFlag(), progress, def.VariantName);
    // With an empty path the filled workbook is dropped and the call still succeeds. A failed save
    // returns before the file would be opened.
    if (!path.isEmpty()) {
        QString error;
        if (!book.save(path, error)) {
            failure = FileFailureOf(path, error);
            return false;
        }
        ShellOpenFile(path);
    }
    return true;
}

} // namespace korvane
