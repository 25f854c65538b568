#pragma once
// The library sheet: the part types of one PADS library as a workbook sheet, one row per part
// type, so that users can review and edit attribute values and turn the sheet back into part-type
// records. The reserved columns (name, decals, logic family, time stamp, ELECTRICAL_FIELD) are
// known by position only; their titles are red so that users leave them alone.

#include "common/UiServices.h"
#include "common/workbook/Workbook.h"
#include "library/formats/PtypeRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvane {

// Where a converter reports where it is ("Writing library ... at: 10 of 99"); "" at the end. The
// conversion window shows it in its status label. May be empty.
using StatusSink = std::function<void(const QString&)>;

// The titles of the columns that hold a part type's own fields: "Parttype", "Decal", "LogicFam"
// and "TimeStamp" in columns 1 to 4, and kElectricalFieldTitle after the attribute columns.
QStringList LibrarySheetFieldTitles();
inline const QString kElectricalFieldTitle = QStringLiteral("ELECTRICAL_FIELD");
// True when the titles begin as a library sheet's do: exactly "Parttype", "Decal", "LogicFam".
bool IsLibrarySheetTitles(const QStringList& titles);

// The pin-block markers of the pin cells, each written right in front of its block's first line.
inline const QString kGateStartMarker = QStringLiteral("<gate_start>");
inline const QString kSigPinStartMarker = QStringLiteral("<sigpin_start> ");
inline const QString kAlphaPinStartMarker = QStringLiteral("<alpha_numeric_start> ");
inline const QString kUnusedPinsStartMarker = QStringLiteral("<unusedpins_start>");

// The kinds GetPinBlockKind tells apart.
enum PinBlockKind { kGateBlock = 0, kSigPinBlock = 1, kAlphaPinBlock = 2, kNoMarker = 3, kUnusedPinBlock = 4 };

// What PtypeItemsToExcel hands back: the new workbook (never null; after an error it holds what
// was written) and the part types whose gate or unused-pin lines hold ";", which the sheet cannot
// carry back unchanged (those lines are joined and split at ";").
struct LibrarySheetExport {
    std::unique_ptr<workbook::Workbook> book;
    bool ok = false;
    QStringList semicolonPartTypes;
};

// Writes the records into the first sheet of a new workbook, every cell as text ("@"). With
// `skipLocal` the local attributes of the back end get no column. Progress and status are
// optional. An error shows "Error <n> <description> in function 'PtypeItemsToExcel'." and ends the
// export at that point; records of which one holds an attribute twice (SameAttrName) are named so
// before anything is written.
LibrarySheetExport PtypeItemsToExcel(const QList<PtypeItemRec>& records, const StatusSink& status,
                                     IProgress* progress, bool skipLocal, const QString& libraryName);

// Reads the sheet `sheetName` of `book` (`workbookName`, when given, must be the book's file name)
// back into records, one per data row down to the first row whose column A is empty. A cancelled
// time-stamp question sets `abortFlag` and gives no records; an error (a data row with an empty
// ELECTRICAL_FIELD cell among them) shows "Error <n> <description> in function
// 'ExcelToParttypeItems'.", sets `*errorShown` when given, and gives no records.
QList<PtypeItemRec> ExcelToParttypeItems(workbook::Workbook* book, const QString& workbookName,
                                         const QString& sheetName, const StatusSink& status, IProgress* progress,
                                         bool& abortFlag, bool* errorShown = nullptr);

// The attribute titles of the records: each spelling once as a PADS file writes it (WrittenAttrName,
// "." where the back end stores "__"), in order of first appearance, a further spelling of an
// attribute right after that attribute's columns; one empty name when no record has attributes. A library that spells one attribute "Value" in some part types and "value" in
// others gets a column of each, and each part type's value goes into the column of its own
// spelling, so it comes back from the sheet as it was spelt.
QStringList GetAttrNameUnion(const QList<PtypeItemRec>& records);

// Two titles of a sheet that name one attribute (SameAttrName): 0-based positions in the titles,
// `second` the later one.
struct SameAttributeTitles {
    int first = 0;
    int second = 0;
    bool operator==(const SameAttributeTitles&) const = default;
};
// Every title among those at `positions` (0-based, in order) that names the attribute of an earlier
// one, paired with the first title of that attribute. Empty titles name nothing.
QList<SameAttributeTitles> TitlesNamingOneAttribute(const QStringList& titles, const QList<int>& positions);
// The pairs as a user finds them in the sheet: "'Value' (column G) and 'value' (column H)", joined
// by ", "; positions 0-based from column A.
QString SameAttributeTitlesText(const QStringList& titles, const QList<SameAttributeTitles>& same);
// The titles among those at `positions` that name one attribute, in groups of two or more (0-based
// positions, each group in order); a title of its own attribute is in no group.
QList<QList<int>> SameAttributeGroups(const QStringList& titles, const QList<int>& positions);
// A sheet may hold one attribute in a column per spelling; a row says which spelling its part type
// holds by a value in that column and "no value" (a text of `noValue`) in the others. The columns of
// one attribute (a group of SameAttributeGroups) that the row (its cells 0-based as the titles)
// gives a value in more than one, as "'Value' (column G) and 'value' (column H)", joined by ", ";
// empty when the row is one a part type can take.
QString RowValuedTwiceText(const QStringList& titles, const QList<QList<int>>& groups, const QStringList& row,
                           const QStringList& noValue);

// The block a pin cell starts, by its marker (compared exactly); kNoMarker for a cell that
// continues the block before it.
int GetPinBlockKind(const QString& cellText);

// The gate or unused-pin cells of a block: the lines joined by ";" and packed under a running
// limit of 1024 characters; the gate block's running length starts with its first cell's text,
// the unused-pin block's at 0. A line that fits no cell gets a cell of its own. A gate block of no
// lines is the marker alone; an unused-pin block of no lines has no cell.
QStringList PackPinLines(const QString& marker, const QStringList& lines);

// The time-stamp text a sheet is written with: "yyyy.MM.dd HH:mm:ss", which reads back the same
// on every machine, midnight included.
QString SheetTimeStampText(const QDateTime& moment);

// Recognises a sheet time stamp: a date part and a time part separated by a blank, with an
// optional day-period word. The date is year first ("yyyy.M.d"), else in the day, month and year
// order of the locale's short date; the time "H:m" or "H:m:s". A part whose separators are not
// recognised asks "Failed to recognize date format  '<part>'." with OK (go on) and Cancel (sets
// `abortFlag`, gives false). False without a box for a missing time part or a text that is no date.
bool ParseSheetTimeStamp(const QString& text, QDateTime& moment, bool& abortFlag);
// ":", ";" or "," (the first of them found) become "."; true when the part then separates with ".".
bool NormaliseDatePart(QString& part);
// ";", "," or "." (the first of them found) become ":"; true when the part then separates with ":".
bool NormaliseTimePart(QString& part);

// Puts the record's attribute count in place of the first word of its HeaderRest; the other words
// and the runs of blanks between them stay.
void SetHeaderAttrCount(PtypeItemRec& record);
void SetHeaderAttrCounts(QList<PtypeItemRec>& records);

} // namespace korvane
