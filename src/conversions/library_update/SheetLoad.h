#pragma once
// The sheet load of the library update: the rows of a workbook's active sheet from the titles row
// down, the check of the titles, and the part rows (AtonPartRec) keyed by the index column. No
// statement and no box here; the update window shows what these give back.

#include "common/Records.h"
#include "common/workbook/Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The loaded sheet: row 0 the titles, rows 1 and on the data rows; `columns` consecutive titles
// from column A (up to the first empty title cell). A row of the sheet without any value is an
// empty list (read its cells with value()).
struct LoadedSheet {
    QList<QStringList> rows;
    int columns = 0;
    qint64 rowCount = 0; // data rows
};

// The titles of the row from column 1 up to the first empty cell (every title the load takes)
// that IsLegalFieldName refuses (".", "!", "[" or "]").
QStringList IllegalTitles(workbook::Worksheet* sheet, int titlesRow);

// The message of refused titles: the fixed text and the titles one per line.
QString IllegalTitlesMessage(const QStringList& titles);

// Reads the sheet from `titlesRow`: the consecutive titles from column A, and the data rows down to
// the last row with a non-empty cell in any loaded column. False with `error` set when the key
// column lies after the first empty title ("The index column is not among the loaded titles. Please
// check and retry.") or when nothing stands under the titles ("Nothing to load. Please check and
// retry.").
bool ReadSheetRows(workbook::Worksheet* sheet, int titlesRow, int indexColumn, LoadedSheet& out, QString& error);

// The counts of a load.
struct PartRowCounts {
    qint64 keyed = 0;
    qint64 emptyKeys = 0;
    QStringList repeatedKeys; // each once, in the order it first repeats
    bool repeated = false;
};

// One part row per data row whose key (the text of column `indexColumn`, 1-based) is not empty, in
// sheet order: ItemCode the key, Attributes the other loaded columns named by their titles,
// AttrCount = columns - 1. Keys compare exactly.
QList<AtonPartRec> PartsDataFrSheetArray(const LoadedSheet& sheet, int indexColumn, PartRowCounts& counts);

} // namespace korvane
