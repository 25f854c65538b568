#pragma once
// The map carried out to a text file or a workbook for editing, and back in: three columns
// "Logic family", "Dx table", "Abs Value Y/N". The import replaces every map row in one
// transaction; every check of the file or sheet comes before it, so a refused file changes nothing.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

namespace workbook {
class Workbook;
}

inline const QString kMapExchangeFileName = QStringLiteral("$$$LogicFamily_vs_DXtable.txt");
inline const QStringList kMapExchangeTitles{QStringLiteral("Logic family"), QStringLiteral("Dx table"),
                                            QStringLiteral("Abs Value Y/N")};

// The map rows as exported, in family order: family, table, "Y" for a set flag else "N".
bool ReadMapExchangeRows(QList<QStringList>& rows, DbError* err = nullptr);
// The text file's lines: the titles, then one "family;table;Y|N" line per row.
QStringList MapExchangeTextLines(const QList<QStringList>& rows);

// One row to import, with where it came from (line of the file or row of the sheet, from 1).
struct MapImportRow {
    QString family;
    QString table;
    bool flag = false;
    int source = 0;
};

// The rows of the text file's lines, after the title check of the first line (skipped when it is
// empty). False with `message` (the box to show) for a failed title check or a data line without
// ";". A two-field line takes the flag of the nearest three-field line above it.
bool ParseMapTextLines(const QStringList& lines, const QString& path, QList<MapImportRow>& rows, QString& message);
// The titles of A1:C1 of the workbook's active sheet, ignoring case; false with `message`.
bool CheckTitlesDxmigrationExcel(workbook::Workbook& book, QString& message);
// The rows from 2 down to the row before the first empty cell in column A, at most row 300.
QList<MapImportRow> ReadParameterRowsFrExcel(workbook::Workbook& book);

// Deletes every map row and inserts the imported ones, in one transaction. On failure nothing
// changes and `failedRow` is the index of the row whose insert failed (-1 for the delete).
bool ReplaceMapRows(const QList<MapImportRow>& rows, int& failedRow, DbError* err = nullptr);

} // namespace korvane
