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

// What the titles of a load name.
enum class SheetTitles {
    // The attributes of the library update: a title is the attribute's name as PADS and the library
    // sheet write it, "." where the back end stores "__" ("Geometry.Height" is the stored
    // "Geometry__Height"), so only "!", "[" and "]" are refused.
    Attributes,
    // The columns of a linked table, named by the titles as they stand: IsLegalFieldName refuses
    // ".", "!", "[" and "]".
    TableColumns,
};

// The titles of the row from column 1 up to the first empty cell (every title the load takes)
// that cannot name what `use` says.
QStringList IllegalTitles(workbook::Worksheet* sheet, int titlesRow, SheetTitles use);

// The message of refused titles: the fixed text and the titles one per line.
QString IllegalTitlesMessage(const QStringList& titles);

// A sheet may name one attribute in a column per spelling (SameAttrName: "Value" and "value"), as
// Library to Excel writes a library that spells it both ways; each row gives it a value in one of
// them and a text of `noValue` in the others. The first data row under the titles (from column 1 up
// to the first empty title; a library sheet's own field columns are no attributes) that gives one
// attribute a value in two columns, said with its row and columns ("Row 7 gives one attribute a
// value in two columns: 'Value' (column G) and 'value' (column H)"); empty when there is none. Rows
// the load takes no part from, whose key (column `indexColumn`) is empty or a text of `noValue`,
// are passed over; without an index column (0) nothing is said yet.
QString RowValuedTwiceInSheetText(workbook::Worksheet* sheet, int titlesRow, int indexColumn,
                                  const QStringList& noValue);
// The refusal of such a row, naming it.
QString RowValuedTwiceMessage(const QString& text);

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
// sheet order: ItemCode the key, Attributes the other loaded columns named by their titles in the
// back end's form ("." as "__", EncodeAttrName), AttrCount their number. A sheet that Library to
// Excel wrote (IsLibrarySheetTitles) keeps the part type's own fields in its first four columns
// and its "ELECTRICAL_FIELD" column: those are no attributes. A key that is one of `noValue` (the
// sheet's word for no value) is no key: the row counts as a row without an index. Keys compare
// exactly, and repeat without regard to letter case, as the back end's key column compares.
QList<AtonPartRec> PartsDataFrSheetArray(const LoadedSheet& sheet, int indexColumn, PartRowCounts& counts,
                                         const QStringList& noValue = {});

} // namespace korvane
