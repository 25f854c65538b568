#include "conversions/library_update/SheetLoad.h"

#include "common/StringArrays.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeRecords.h"

#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

// The titles of the row from column 1 up to the first empty one.
QStringList TitlesOfRow(workbook::Worksheet* sheet, int titlesRow)
{
    QStringList titles;
    if (!sheet || titlesRow < 1)
        return titles;
    for (int c = 1;; ++c) {
        const QString title = sheet->text(titlesRow, c);
        if (title.isEmpty())
            break;
        titles << title;
    }
    return titles;
}

// The positions (0-based) of the titles that may name attributes: every one, but in a sheet that
// Library to Excel wrote its first four and its last loaded one ("ELECTRICAL_FIELD"), which hold
// the part type's own fields.
QList<int> AttributePositions(const QStringList& titles, int columns)
{
    const bool librarySheet = IsLibrarySheetTitles(titles);
    const int fields = int(LibrarySheetFieldTitles().size());
    QList<int> positions;
    for (int c = 0; c < columns; ++c) {
        const bool field = librarySheet && (c < fields || (c == columns - 1 && titles.value(c) == kElectricalFieldTitle));
        if (!field)
            positions << c;
    }
    return positions;
}

} // namespace

QString RowValuedTwiceInSheetText(workbook::Worksheet* sheet, int titlesRow, int indexColumn, const QStringList& noValue)
{
    // Which rows are part rows is known only with the index column.
    if (indexColumn < 1)
        return QString();
    const QStringList titles = TitlesOfRow(sheet, titlesRow);
    const QList<int> positions = AttributePositions(titles, int(titles.size()));
    const QList<QList<int>> groups = SameAttributeGroups(titles, positions);
    if (groups.isEmpty())
        return QString();
    // Only the columns of an attribute with more than one title are read, cell by cell.
    QList<int> columns;
    for (const QList<int>& group : groups)
        columns += group;
    int lastRow = titlesRow;
    for (const int at : columns)
        lastRow = std::max(lastRow, sheet->lastRowInColumn(at + 1));
    QStringList row(titles.size());
    for (int r = titlesRow + 1; r <= lastRow; ++r) {
        // A row without a key is no part row of the load.
        const QString key = sheet->text(r, indexColumn);
        if (key.isEmpty() || noValue.contains(key))
            continue;
        for (const int at : columns)
            row[at] = sheet->text(r, at + 1);
        if (const QString twice = RowValuedTwiceText(titles, groups, row, noValue); !twice.isEmpty())
            return QStringLiteral("Row %1 gives one attribute a value in two columns: %2").arg(r).arg(twice);
    }
    return QString();
}

QString RowValuedTwiceMessage(const QString& text)
{
    return text
         + QStringLiteral(". Each part type takes the spelling of the column its value is in, so only one column of an "
                          "attribute may hold a value on a row (\"---\" in the others). Please fix the row and retry.");
}

QStringList IllegalTitles(workbook::Worksheet* sheet, int titlesRow, SheetTitles use)
{
    QStringList refused;
    for (const QString& title : TitlesOfRow(sheet, titlesRow)) {
        if (!IsLegalFieldName(use == SheetTitles::Attributes ? EncodeAttrName(title) : title))
            refused << title;
    }
    return refused;
}

QString IllegalTitlesMessage(const QStringList& titles)
{
    return QStringLiteral("Illegal characters in titles, cannot be used as attribute names. Please check and retry. ")
         + QStringLiteral("\r\n")
         + QStringLiteral("For example, if there is a dot '.' in the column title, replace it by double underscore '__'. ")
         + QStringLiteral("\r\n") + titles.join(QStringLiteral("\r\n"));
}

bool ReadSheetRows(workbook::Worksheet* sheet, int titlesRow, int indexColumn, LoadedSheet& out, QString& error)
{
    out = LoadedSheet();
    if (!sheet) {
        error = QStringLiteral("Nothing to load. Please check and retry.");
        return false;
    }
    int columns = 0;
    while (!sheet->text(titlesRow, columns + 1).isEmpty())
        ++columns;
    if (indexColumn < 1 || indexColumn > columns) {
        error = QStringLiteral("The index column is not among the loaded titles. Please check and retry.");
        return false;
    }
    int lastRow = 0;
    for (int c = 1; c <= columns; ++c)
        lastRow = std::max(lastRow, sheet->lastRowInColumn(c));
    if (lastRow <= titlesRow) {
        error = QStringLiteral("Nothing to load. Please check and retry.");
        return false;
    }
    out.columns = columns;
    // The sheet's rows are sparse: a row without a value in any column stays an empty list, so a
    // single stray cell far down costs one small entry per row, not a text per cell.
    out.rows.reserve(lastRow - titlesRow + 1);
    for (int r = titlesRow; r <= lastRow; ++r) {
        if (sheet->lastColumnInRow(r) > 1 || !sheet->text(r, 1).isEmpty())
            out.rows << sheet->texts(r, 1, 1, columns).first();
        else
            out.rows << QStringList();
    }
    out.rowCount = lastRow - titlesRow;
    return true;
}

QList<AtonPartRec> PartsDataFrSheetArray(const LoadedSheet& sheet, int indexColumn, PartRowCounts& counts,
                                         const QStringList& noValue)
{
    counts = PartRowCounts();
    QList<AtonPartRec> parts;
    if (sheet.rows.isEmpty())
        return parts;
    const int key = indexColumn - 1;
    const QStringList& titles = sheet.rows.first();
    // The columns that give the rows their attributes, and each one's name as the back end stores it.
    QList<int> attrColumns;
    QStringList attrNames;
    for (const int c : AttributePositions(titles, sheet.columns)) {
        if (c == key)
            continue;
        attrColumns << c;
        attrNames << EncodeAttrName(titles.value(c));
    }
    QSet<QString> seen;
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const QStringList& row = sheet.rows[r];
        const QString code = row.value(key);
        // A cell that says "no value" (the "---" Library to Excel writes for a part type without
        // the attribute) is no key, and no key repeats it.
        if (code.isEmpty() || noValue.contains(code)) {
            ++counts.emptyKeys;
            continue;
        }
        ++counts.keyed;
        // The key column of the back end ignores case: "ab1" repeats "AB1".
        if (seen.contains(NameKeyNoCase(code))) {
            counts.repeated = true;
            if (!IsStrInArrNoCase(code, counts.repeatedKeys))
                counts.repeatedKeys << code;
        } else {
            seen.insert(NameKeyNoCase(code));
        }
        AtonPartRec part;
        part.ItemCode = code;
        for (qsizetype a = 0; a < attrColumns.size(); ++a) {
            NameValueRec attr;
            attr.Name = attrNames[a];
            attr.Value = row.value(attrColumns[a]);
            part.Attributes << attr;
        }
        part.AttrCount = part.Attributes.size();
        parts << part;
    }
    return parts;
}

} // namespace korvane
