/*
 * Carries the family-to-table map out as rows of three texts and back in as rows to import. On the
 * way out ReadMapExchangeRows fills the rows and MapExchangeTextLines turns them into lines. On
 * the way in either ParseMapTextLines, or CheckTitlesDxmigrationExcel followed by
 * ReadParameterRowsFrExcel, builds a list of MapImportRow without touching the database.
 * ReplaceMapRows then swaps that list in for the stored map.
 */
#include "dxmigration/DxMapExchange.h"

#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "database/Backend.h"
#include "dxmigration/DxMapRows.h"

namespace korvane {

namespace {

// The last sheet row read, inclusive: with the titles in row 1, one import takes at most 299 rows.
constexpr int kLastImportRow = 300;

// Only a lone "y" in either case sets the flag; "yes", "1" and an empty text read as not set.
bool FlagOf(const QString& text) { return text.toLower() == QLatin1String("y"); }

} // namespace

bool ReadMapExchangeRows(QList<QStringList>& rows, DbError* err)
{
    // Reads into a local list first, so a failed read leaves `rows` as the caller had it. A Null
    // flag converts to 0 and goes out as "N", a Null table as an empty text.
    QList<DxMapRow> map;
    if (!ReadDxMapRows(map, err))
        return false;
    rows.clear();
    for (const DxMapRow& r : map)
        rows << QStringList{r.Family, r.Table.toString(), r.Abs.toLongLong() != 0 ? QStringLiteral("Y") : QStringLiteral("N")};
    return true;
}

QStringList MapExchangeTextLines(const QList<QStringList>& rows)
{
    QStringList lines{kMapExchangeTitles.join(u';')};
    for (const QStringList& r : rows)
        lines << r.join(u';');
    return lines;
}

bool ParseMapTextLines(const QStringList& lines, const QString& path, QList<MapImportRow>& rows, QString& message)
{
    rows.clear();
    if (!lines.isEmpty() && !lines.first().isEmpty()) {
        const QStringList titles = lines.first().split(u';');
        if (titles.size() == 2 || titles.size() == 3) {
            if (titles[0].toLower() != QLatin1String("logic family")) {
                message = QStringLiteral("No title 'Logic family' in file's first row.");
                return false;
            }
            if (titles[1].toLower() != QLatin1String("dx table")) {
                message = QStringLiteral("No title 'Dx table' in file's first row.");
                return false;
            }
            if (titles.size() == 3 && titles[2].toLower() != QLatin1String("abs value y/n")) {
                message = QStringLiteral("No title 'Abs Value Y/N' found in file's first row.");
                return false;
            }
        } else {
            message = QStringLiteral("The first row of the file\r\n%1\r\ndoes not contain titles 'Logic family;Dx table,Abs Value Y/N'")
                          .arg(path);
            return false;
        }
    }
    // Declared outside the loop so that it carries over: after "RES;Resistors;Y" the line
    // "CAP;Capacitors" is flagged too, until a three-field line sets it anew.
    bool flag = false;
    // Starts past the first line even when that line is empty and its titles went unchecked. Empty
    // lines are skipped but still counted, so `i + 1` is the line number in the file.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = lines[i].split(u';');
        if (fields.size() < 2) {
            message = QStringLiteral("The line %1 of the file '%2' has no ';' between a logic family and a Dx table. "
                                     "The map is unchanged.")
                          .arg(i + 1)
                          .arg(path);
            // Drops the lines already parsed, so a refused file does not hand back part of a map.
            rows.clear();
            return false;
        }
        if (fields.size() == 3)
            flag = FlagOf(fields[2]);
        rows << MapImportRow{fields[0], fields[1], flag, static_cast<int>(i + 1)};
    }
    return true;
}

bool CheckTitlesDxmigrationExcel(workbook::Workbook& book, QString& message)
{
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet) {
        message = QStringLiteral("You need an Excel session with data loaded.");
        return false;
    }
    if (sheet->text(1, 1).toLower() != QLatin1String("logic family")) {
        message = QStringLiteral("No title 'Logic family' in Excel cell A1.");
        return false;
    }
    if (sheet->text(1, 2).toLower() != QLatin1String("dx table")) {
        message = QStringLiteral("No title 'Dx table' in Excel cell B1.");
        return false;
    }
    if (sheet->text(1, 3).toLower() != QLatin1String("abs value y/n")) {
        message = QStringLiteral("No title 'Abs Value Y/N' in Excel cell C1.");
        return false;
    }
    return true;
}

// Checks no titles and gives the same empty list for a missing sheet as for a sheet without data;
// CheckTitlesDxmigrationExcel, called first, tells the two apart.
QList<MapImportRow> ReadParameterRowsFrExcel(workbook::Workbook& book)
{
    QList<MapImportRow> rows;
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet)
        return rows;
    for (int r = 2; r <= kLastImportRow; ++r) {
        const QString family = sheet->text(r, 1);
        if (family.isEmpty())
            break;
        rows << MapImportRow{family, sheet->text(r, 2), FlagOf(sheet->text(r, 3)), r};
    }
    return rows;
}

bool ReplaceMapRows(const QList<MapImportRow>& rows, int& failedRow, DbError* err)
{
    failedRow = -1;
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        SetDbError(err, transaction.Error());
        return false;
    }
    // With an empty `rows` this delete is the whole import and the map ends up without rows.
    if (!RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"), {}, err))
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        // ValInt is not among the columns: the part-type counts come from UpdateCompCountsByLF,
        // not from the import.
        if (!RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV, ValBln) VALUES ('dxdb', :table, :family, :flag)"),
                          {{QStringLiteral(":table"), rows[i].table}, {QStringLiteral(":family"), rows[i].family},
                           {QStringLiteral(":flag"), rows[i].flag ? 1 : 0}},
                          err)) {
            failedRow = i;
            return false;
        }
    }
    // A failed commit also leaves `failedRow` at -1, since only a failed insert sets it.
    return transaction.Commit(err);
}

} // namespace korvane
