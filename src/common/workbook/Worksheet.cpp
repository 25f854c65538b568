/*
 * Keeps the cells of one sheet in a map from row number to a list of cells sorted by column, and
 * leaves the rest of the sheet (column widths, merges, validations, breaks) in an XML skeleton.
 * Reads find the stored cell and turn its raw text into a typed value, with the workbook supplying
 * shared strings, styles and the date system. Edits pass through cellForWrite, which sets the
 * dirty flag and creates the cell when needed. Cell text lives in an arena, while formulas and
 * their attributes live in extras that cells point to by index. Inserting rows first gives shared
 * formulas their own text, then moves cells, formulas, skeleton ranges and defined names together.
 */
#include "common/workbook/Worksheet.h"

#include "common/workbook/CellRef.h"
#include "common/workbook/FormulaRefs.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/XlsxPackage.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace korvane::workbook {

namespace {

// Returns the first match. A missing attribute and one with an empty value both give an empty
// string, and the callers here treat the two alike.
QString AttrValue(const auto& attrs, const QString& name)
{
    for (const auto& a : attrs) {
        if (a.name == name)
            return a.value;
    }
    return {};
}

} // namespace

// The workbook owns its sheets through unique_ptr, so `book` is a pointer back to the owner and is
// not deleted here.
Worksheet::Worksheet(Workbook* book, const QString& name, const QString& partName)
    : book_(book), name_(name), partName_(partName)
{
}

// ------------------------------------------------------------------ reading

const Worksheet::Cell* Worksheet::findCell(int row, int column) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    const std::vector<Cell>& cells = r->second.cells;
    // The binary search depends on the cells staying sorted by column. With columns 2, 5 and 9
    // stored, a search for 6 stops at 9, and the comparison below turns that into null. The
    // pointer returned goes stale once a cell is added to the row.
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell& c, int col) { return c.column < col; });
    return at != cells.end() && at->column == column ? &*at : nullptr;
}

// True for the master of a shared formula as well as for the cells that borrow its text, since
// both carry t="shared".
bool Worksheet::isSharedFormula(const Cell& cell) const
{
    const Extra* extra = extraOf(cell);
    return cell.hasFormula && extra && AttrValue(extra->formulaAttrs, QStringLiteral("t")) == QLatin1String("shared");
}

// A cell's own text wins. A shared cell without text takes the master's formula, found by its "si"
// group and moved by the distance between the two cells: with "A2*2" in master B2, cell B5 is 3
// rows down and gives "A5*2". An unknown group gives an empty string.
QString Worksheet::formulaOf(int row, int column, const Cell& cell) const
{
    const Extra* extra = extraOf(cell);
    if (!cell.hasFormula || !extra)
        return {};
    if (!extra->formula.isEmpty() || !isSharedFormula(cell))
        return extra->formula;
    const auto m = sharedMasters_.find(AttrValue(extra->formulaAttrs, QStringLiteral("si")));
    if (m == sharedMasters_.end())
        return {};
    return TranslateFormula(m->second.formula, row - m->second.row, column - m->second.column);
}

// Decodes the stored text by cell type. Text that is missing or cannot be read leaves the value's
// kind at its default. The formula is not filled in here; value() adds it.
CellValue Worksheet::valueOf(const Cell& cell) const
{
    CellValue v;
    const QStringView text = texts_.view(cell.text);
    switch (cell.type) {
    case Type::SharedString: {
        bool ok = false;
        const int index = text.trimmed().toInt(&ok);
        if (ok) {
            v.kind = CellValue::Kind::String;
            v.text = book_->sharedString(index);
        }
        break;
    }
    case Type::InlineString:
        v.kind = CellValue::Kind::String;
        v.text = text.toString();
        break;
    case Type::FormulaString:
        // A formula may well result in an empty string, which is still a string; without a
        // formula, empty text means an empty cell.
        v.kind = text.isEmpty() && !cell.hasFormula ? CellValue::Kind::Empty : CellValue::Kind::String;
        v.text = text.toString();
        break;
    case Type::Boolean:
        if (!text.isEmpty()) {
            v.kind = CellValue::Kind::Boolean;
            // Everything except "0" and "false" in any letter case counts as true.
            v.boolean = text.trimmed() != QLatin1String("0")
                        && text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        }
        break;
    case Type::Error:
        if (!text.isEmpty()) {
            v.kind = CellValue::Kind::Error;
            v.text = text.toString();
        }
        break;
    case Type::IsoDate: {
        const QDateTime when = QDateTime::fromString(text.trimmed().toString(), Qt::ISODateWithMs);
        if (when.isValid()) {
            v.kind = CellValue::Kind::Date;
            // Rebuilding from the date and time parts drops a UTC offset, so the clock time stays
            // as written: "2024-03-01T10:00:00Z" reads as 10:00 wherever the program runs.
            v.date = QDateTime(when.date(), when.time());
            v.number = DateTimeToSerial(v.date, book_->uses1904Dates());
        }
        break;
    }
    case Type::None:
    case Type::Number:
    case Type::Other:
        // The file stores dates as plain numbers, so only the cell's style tells a date from a
        // number. A date keeps its serial in `number` beside the converted `date`.
        if (!text.isEmpty()) {
            bool ok = false;
            v.number = text.trimmed().toDouble(&ok);
            if (!ok) {
                v.kind = CellValue::Kind::String; // not a number after all: show what is stored
                v.text = text.toString();
            } else if (book_->styles().isDateStyle(cell.style) && IsDateSerial(v.number, book_->uses1904Dates())) {
                v.kind = CellValue::Kind::Date;
                v.date = SerialToDateTime(v.number, book_->uses1904Dates());
            } else {
                v.kind = CellValue::Kind::Number; // a number beyond the last date is no date
            }
        }
        break;
    }
    return v;
}

// Nothing is calculated here: for a formula cell the value is the result stored with it, returned
// together with the formula text.
CellValue Worksheet::value(int row, int column) const
{
    const Cell* cell = findCell(row, column);
    if (!cell)
        return {};
    CellValue v = valueOf(*cell);
    v.formula = formulaOf(row, column, *cell);
    return v;
}

// Gives a plain text form. Of the cell's style only the date and time-only checks matter; other
// number formats, such as percent or currency, do not change the text.
QString Worksheet::text(int row, int column) const
{
    const Cell* cell = findCell(row, column);
    if (!cell)
        return {};
    const CellValue v = valueOf(*cell);
    switch (v.kind) {
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::String:
    case CellValue::Kind::Error: return v.text;
    case CellValue::Kind::Number: return NumberText(v.number);
    case CellValue::Kind::Boolean: return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellValue::Kind::Date: return DateTimeText(v.date, book_->styles().isTimeOnlyStyle(cell->style));
    }
    return {};
}

// The result is a full grid: cells that do not exist become empty strings, so a line has `columns`
// entries even where the sheet is blank. A zero or negative row count gives an empty list.
QList<QStringList> Worksheet::texts(int firstRow, int firstColumn, int rows, int columns) const
{
    QList<QStringList> out;
    out.reserve(qMax(rows, 0));
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        line.reserve(qMax(columns, 0));
        for (int c = 0; c < columns; ++c)
            line << text(firstRow + r, firstColumn + c);
        out << line;
    }
    return out;
}

// A formula counts even with no stored result, while a cell that has only a style does not. The
// test looks at the stored text, so a shared string counts by its index, even if the string itself
// is empty.
bool Worksheet::hasValue(const Cell& cell) const
{
    return cell.hasFormula || !texts_.isEmpty(cell.text);
}

// Walks up from the bottom row, so the first hit is the answer. An empty column also gives 1, so
// the caller cannot tell it from a column filled only in row 1.
int Worksheet::lastRowInColumn(int column) const
{
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        const Cell* cell = findCell(it->first, column);
        if (cell && hasValue(*cell))
            return it->first;
    }
    return 1;
}

// The cells are sorted by column, so the walk starts at the right end. As with columns, a blank or
// absent row gives 1.
int Worksheet::lastColumnInRow(int row) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return 1;
    for (auto it = r->second.cells.rbegin(); it != r->second.cells.rend(); ++it) {
        if (hasValue(*it))
            return it->column;
    }
    return 1;
}

// Stops at the first cell whose text is empty, so values after a gap are not counted: with A, B
// and D filled the result is 2. A formula with an empty result ends the run too.
int Worksheet::countFilledFromFirstColumn(int row) const
{
    int count = 0;
    while (count < kMaxColumns && !text(row, count + 1).isEmpty())
        ++count;
    return count;
}

// This is the highest row number stored, not a count of filled rows: with only rows 1 and 7 stored
// it is 7. A row that holds nothing but formatting counts as well.
int Worksheet::rowCount() const
{
    return rows_.empty() ? 0 : rows_.rbegin()->first;
}

// Looks for a style in the cell, then the row, then the column, and falls back to 0. It therefore
// also tells which style a cell would get if it were created now, which cellForWrite relies on.
int Worksheet::cellStyle(int row, int column) const
{
    if (const Cell* cell = findCell(row, column))
        return cell->style;
    const auto r = rows_.find(row);
    if (r != rows_.end()) {
        const QList<Attr>& attrs = rowAttrs(r->second);
        const QString custom = AttrValue(attrs, QStringLiteral("customFormat"));
        const QString s = AttrValue(attrs, QStringLiteral("s"));
        // A row's "s" attribute applies to its blank cells only when customFormat is on.
        if ((custom == QLatin1String("1") || custom == QLatin1String("true")) && !s.isEmpty())
            return s.toInt();
    }
    const QDomElement cols = FirstChild(skeleton_.documentElement(), QStringLiteral("cols"));
    for (const QDomElement& col : ChildElements(cols, QStringLiteral("col"))) {
        // One col element covers a span of columns: min 2 and max 4 answers for column 3. A span
        // without a style counts as style 0.
        if (col.attribute(QStringLiteral("min")).toInt() <= column && column <= col.attribute(QStringLiteral("max")).toInt())
            return col.attribute(QStringLiteral("style"), QStringLiteral("0")).toInt();
    }
    return 0;
}

QString Worksheet::numberFormat(int row, int column) const
{
    return book_->styles().numFmtCode(cellStyle(row, column));
}

double Worksheet::columnWidth(int column) const
{
    const QDomElement root = skeleton_.documentElement();
    for (const QDomElement& col : ChildElements(FirstChild(root, QStringLiteral("cols")), QStringLiteral("col"))) {
        // A span that has no width of its own is passed over, so the sheet's default width can
        // apply.
        if (col.attribute(QStringLiteral("min")).toInt() <= column && column <= col.attribute(QStringLiteral("max")).toInt()
            && col.hasAttribute(QStringLiteral("width")))
            return col.attribute(QStringLiteral("width")).toDouble();
    }
    // A missing defaultColWidth reads as an empty string, which fails to convert, so `ok` stays
    // false and the fixed width is used.
    bool ok = false;
    const double fallback = FirstChild(root, QStringLiteral("sheetFormatPr"))
                                .attribute(QStringLiteral("defaultColWidth"))
                                .toDouble(&ok);
    return ok ? fallback : 8.43;
}

// ------------------------------------------------------------------ writing

Worksheet::Cell& Worksheet::cellForWrite(int row, int column)
{
    // Callers must pass numbers that start at 1 and stay within the sheet's limits. Q_ASSERT
    // disappears from release builds, and the column is narrowed to 16 bits further down.
    Q_ASSERT(row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns);
    dirty_ = true;
    if (const Cell* existing = findCell(row, column)) {
        if (isSharedFormula(*existing))
            unshareFormulas(); // its neighbours may depend on its text
        return *const_cast<Cell*>(findCell(row, column));
    }
    Cell cell;
    // A new cell starts with the style its row or column gives, so writing into a formatted but
    // blank area keeps the look.
    cell.style = cellStyle(row, column);
    cell.column = quint16(column);
    Row& target = rows_[row];
    placeCell(target, cell);
    // Placing a cell can move others in the row's vector, so it is looked up again. The reference
    // returned holds only until another cell is added to this row.
    return *const_cast<Cell*>(findCell(row, column));
}

// Clears the content and keeps the column and style. The setters start here, so no type, formula
// or stored result of the old content survives.
Worksheet::Cell& Worksheet::resetCell(int row, int column)
{
    Cell& cell = cellForWrite(row, column);
    // Must come before the cell is overwritten, because the cell holds the only index by which its
    // extra can be found.
    releaseExtra(cell);
    const qint32 style = cell.style;
    cell = Cell();
    cell.column = quint16(column);
    cell.style = style;
    return cell;
}

// An empty write format leaves the style alone. The setters call this after storing the content,
// when the cell already exists, so their reference to it is not disturbed.
void Worksheet::applyWriteFormat(int row, int column)
{
    if (!writeFormat_.isEmpty())
        setNumberFormat(row, column, writeFormat_);
}

// Stores the text in the cell itself, not in the workbook's shared strings. It is not interpreted:
// "12" and "=A1" both remain text.
void Worksheet::setText(int row, int column, const QString& text)
{
    Cell& cell = resetCell(row, column);
    cell.type = Type::InlineString;
    cell.text = texts_.append(text);
    applyWriteFormat(row, column);
}

void Worksheet::setNumber(int row, int column, double value)
{
    Cell& cell = resetCell(row, column);
    if (std::isfinite(value)) {
        // The shortest form that reads back as the same double is stored, so 0.1 becomes "0.1"
        // with no trailing digits.
        cell.text = texts_.append(QString::number(value, 'g', QLocale::FloatingPointShortest));
    } else {
        // No reader takes "nan" or "inf" for a number: such a value is the error it stands for.
        cell.type = Type::Error;
        cell.text = texts_.append(u"#NUM!");
    }
    applyWriteFormat(row, column);
}

// A date is written as a serial number in the workbook's date system. What makes it read back as a
// date is the style, so one is set unless the cell already has a date style. The sheet's write
// format is not applied here.
void Worksheet::setDate(int row, int column, const QDateTime& value)
{
    Cell& cell = resetCell(row, column);
    cell.text = texts_.append(
        QString::number(DateTimeToSerial(value, book_->uses1904Dates()), 'g', QLocale::FloatingPointShortest));
    if (!book_->styles().isDateStyle(cell.style)) {
        // A time of day selects format 22, exact midnight format 14: 1 March 10:30 gets 22, 1
        // March 00:00 gets 14.
        const bool hasTime = value.time().msecsSinceStartOfDay() != 0;
        cell.style = book_->styles().withNumberFormatId(cell.style, hasTime ? 22 : 14);
    }
}

// Formulas are stored without their equals sign, so "=A1+1" becomes "A1+1"; only one sign is
// removed. No result is stored, and the workbook is told that formulas were written.
void Worksheet::setFormula(int row, int column, const QString& formula)
{
    Cell& cell = resetCell(row, column);
    cell.hasFormula = true;
    extraFor(cell).formula = formula.startsWith(u'=') ? formula.mid(1) : formula;
    book_->markFormulasWritten();
    applyWriteFormat(row, column);
}

// The cell stays in place with its style; a cell that does not exist is not created.
void Worksheet::clearCell(int row, int column)
{
    if (!findCell(row, column))
        return;
    resetCell(row, column);
}

// Fields are written as text, even when they look like numbers. An empty field is skipped and
// leaves the existing cell as it is: "a\t\tc" starting at column 2 writes columns 2 and 4 and does
// not touch 3.
void Worksheet::fillFromTabLines(const QStringList& lines, int firstRow, int firstColumn)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        for (int j = 0; j < fields.size(); ++j) {
            if (!fields[j].isEmpty())
                setText(firstRow + i, firstColumn + j, fields[j]);
        }
    }
}

// Creates the cell if it is missing, so a blank cell can carry a style of its own.
void Worksheet::setCellStyle(int row, int column, int style)
{
    cellForWrite(row, column).style = style;
}

// Like the setters below, asks the style sheet for a variant of the current style and stores its
// index. Starting from cellStyle keeps what a blank cell inherits from its row or column.
void Worksheet::setBold(int row, int column)
{
    setCellStyle(row, column, book_->styles().withBold(cellStyle(row, column)));
}

void Worksheet::setFontColor(int row, int column, int paletteIndex)
{
    setCellStyle(row, column, book_->styles().withFontColor(cellStyle(row, column), paletteIndex));
}

void Worksheet::setSolidFill(int row, int column, int paletteIndex)
{
    setCellStyle(row, column, book_->styles().withSolidFill(cellStyle(row, column), paletteIndex));
}

void Worksheet::setWrap(int row, int column)
{
    setCellStyle(row, column, book_->styles().withWrap(cellStyle(row, column)));
}

void Worksheet::setNumberFormat(int row, int column, const QString& code)
{
    setCellStyle(row, column, book_->styles().withNumberFormat(cellStyle(row, column), code));
}

QDomElement Worksheet::ensureCols()
{
    QDomElement root = skeleton_.documentElement();
    QDomElement cols = FirstChild(root, QStringLiteral("cols"));
    if (cols.isNull()) {
        cols = NewElementLike(root, QStringLiteral("cols"));
        // The file format requires cols to stand before sheetData.
        root.insertBefore(cols, FirstChild(root, QStringLiteral("sheetData")));
    }
    return cols;
}

// Changes one column only. Setting column 3 in a span of 1 to 5 leaves three elements: 1 to 2, 3,
// and 4 to 5. The outer two are clones, so they keep the old width and style.
void Worksheet::setColumnWidth(int column, double width)
{
    dirty_ = true;
    QDomElement cols = ensureCols();
    const QString widthText = QString::number(width, 'g', 15);
    for (QDomElement col : ChildElements(cols, QStringLiteral("col"))) {
        const int min = col.attribute(QStringLiteral("min")).toInt();
        const int max = col.attribute(QStringLiteral("max")).toInt();
        if (column < min || column > max)
            continue;
        // Split a span of columns so that only this one changes.
        if (min < column) {
            QDomElement before = col.cloneNode(true).toElement();
            before.setAttribute(QStringLiteral("max"), column - 1);
            cols.insertBefore(before, col);
        }
        if (column < max) {
            QDomElement after = col.cloneNode(true).toElement();
            after.setAttribute(QStringLiteral("min"), column + 1);
            cols.insertAfter(after, col);
        }
        col.setAttribute(QStringLiteral("min"), column);
        col.setAttribute(QStringLiteral("max"), column);
        col.setAttribute(QStringLiteral("width"), widthText);
        col.setAttribute(QStringLiteral("customWidth"), 1);
        return;
    }
    // No span covers the column, so a new element is added in front of the first one that starts
    // further right, which keeps the list in column order.
    QDomElement col = NewElementLike(cols, QStringLiteral("col"));
    col.setAttribute(QStringLiteral("min"), column);
    col.setAttribute(QStringLiteral("max"), column);
    col.setAttribute(QStringLiteral("width"), widthText);
    col.setAttribute(QStringLiteral("customWidth"), 1);
    for (QDomElement e : ChildElements(cols, QStringLiteral("col"))) {
        if (e.attribute(QStringLiteral("min")).toInt() > column) {
            cols.insertBefore(col, e);
            return;
        }
    }
    cols.appendChild(col);
}

// Copies cell styles plus the row's own style and height, but no content. If the source row is not
// stored, the targets stay unchanged; target cells in columns the source lacks keep their style.
void Worksheet::copyRowStyles(int sourceRow, int firstRow, int lastRow)
{
    const auto src = rows_.find(sourceRow);
    if (src == rows_.end())
        return;
    const Row source = src->second; // the loop may add rows
    const QList<Attr> sourceAttrs = rowAttrs(source);
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r == sourceRow)
            continue;
        for (const Cell& cell : source.cells) {
            // A missing target cell is created only when the style it would inherit differs from
            // the source's, which avoids filling rows with needless cells.
            if (findCell(r, cell.column) || cell.style != cellStyle(r, cell.column))
                setCellStyle(r, cell.column, cell.style);
        }
        Row& target = rows_[r];
        QList<Attr> attrs = rowAttrs(target);
        // These attributes are replaced, and the target's others are kept. One that the source
        // lacks is removed, so a target with a fixed height loses it when the source has none.
        for (const char* name : {"s", "customFormat", "ht", "customHeight"}) {
            const QString key = QString::fromLatin1(name);
            attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const Attr& a) { return a.name == key; }),
                        attrs.end());
            const QString v = AttrValue(sourceAttrs, key);
            if (!v.isEmpty())
                attrs.append({key, v});
        }
        target.attrs = internAttrs(attrs);
    }
    dirty_ = true;
}

// ------------------------------------------------------------------ rows

void Worksheet::unshareFormulas()
{
    // Without masters there is nothing to resolve, so repeated calls cost nothing once the first
    // has cleared the list.
    if (sharedMasters_.empty())
        return;
    // Work out every text first: the masters lose their role in the second pass.
    std::vector<std::pair<quint32, QString>> texts;
    for (auto& [r, row] : rows_) {
        for (const Cell& cell : row.cells) {
            if (isSharedFormula(cell))
                texts.emplace_back(cell.extra, formulaOf(r, cell.column, cell));
        }
    }
    // With its text filled in and t, ref and si removed, the cell holds an ordinary formula. If
    // master C2 has "A2+B2", C3 now stores "A3+B3" itself and no longer depends on C2.
    for (auto& [extra, text] : texts) {
        Extra& e = extras_[extra];
        e.formula = text;
        e.formulaAttrs.erase(std::remove_if(e.formulaAttrs.begin(), e.formulaAttrs.end(),
                                            [](const Attr& a) {
                                                return a.name == QLatin1String("t") || a.name == QLatin1String("ref")
                                                       || a.name == QLatin1String("si");
                                            }),
                             e.formulaAttrs.end());
    }
    sharedMasters_.clear();
    dirty_ = true;
}

// Adjusts what the skeleton says about rows: merges, links, the filter, conditional formats,
// validations and page breaks. The cells and their formulas are handled by insertRows.
void Worksheet::shiftElementsBelow(int atRow, int count)
{
    QDomElement root = skeleton_.documentElement();
    const auto shiftAttr = [&](QDomElement e, const QString& attr) {
        // An element that does not exist is null and has no attributes, so a sheet without an
        // autoFilter passes through here unharmed.
        if (e.hasAttribute(attr))
            e.setAttribute(attr, ShiftRowsInRangeList(e.attribute(attr), atRow, count));
    };
    const auto shiftText = [&](QDomElement e) {
        // A validation need not have both formulas, so a missing one is skipped.
        if (!e.isNull())
            e.firstChild().setNodeValue(ShiftFormulaRows(e.text(), name_, true, atRow, count));
    };
    for (const QDomElement& e : ChildElements(FirstChild(root, QStringLiteral("mergeCells")), QStringLiteral("mergeCell")))
        shiftAttr(e, QStringLiteral("ref"));
    for (const QDomElement& e : ChildElements(FirstChild(root, QStringLiteral("hyperlinks")), QStringLiteral("hyperlink")))
        shiftAttr(e, QStringLiteral("ref"));
    shiftAttr(FirstChild(root, QStringLiteral("autoFilter")), QStringLiteral("ref"));
    for (const QDomElement& cf : ChildElements(root, QStringLiteral("conditionalFormatting"))) {
        shiftAttr(cf, QStringLiteral("sqref"));
        for (const QDomElement& rule : ChildElements(cf, QStringLiteral("cfRule"))) {
            for (const QDomElement& f : ChildElements(rule, QStringLiteral("formula")))
                shiftText(f);
        }
    }
    for (const QDomElement& dv : ChildElements(FirstChild(root, QStringLiteral("dataValidations")),
                                               QStringLiteral("dataValidation"))) {
        shiftAttr(dv, QStringLiteral("sqref"));
        shiftText(FirstChild(dv, QStringLiteral("formula1")));
        shiftText(FirstChild(dv, QStringLiteral("formula2")));
    }
    for (QDomElement brk : ChildElements(FirstChild(root, QStringLiteral("rowBreaks")), QStringLiteral("brk"))) {
        // A break's id is the row above which the page breaks.
        const int id = brk.attribute(QStringLiteral("id")).toInt();
        if (id >= atRow)
            brk.setAttribute(QStringLiteral("id"), id + count);
    }
}

// Opens `count` blank rows at `atRow` and moves that row and those below it down. Inserting 2 rows
// at row 3 takes row 3 to 5 and leaves row 2 in place.
void Worksheet::insertRows(int atRow, int count)
{
    if (count <= 0 || atRow < 1)
        return;
    // Must happen before rows move: a borrowed formula is worked out from its distance to the
    // master, which changes when the insertion falls between them.
    unshareFormulas();
    std::map<int, Row> moved;
    for (auto& [r, row] : rows_) {
        const int target = r >= atRow ? r + count : r;
        // Rows pushed beyond the sheet's end are dropped, and the extras of their cells are
        // released with them.
        if (target <= kMaxRows) {
            moved.emplace(target, std::move(row));
        } else {
            for (Cell& cell : row.cells)
                releaseExtra(cell);
        }
    }
    rows_ = std::move(moved);
    // Rows above the insertion are visited too, since their formulas may refer to rows that moved:
    // with 2 rows inserted at 4, "SUM(A5:A9)" in A1 becomes "SUM(A7:A11)".
    for (auto& [r, row] : rows_) {
        for (const Cell& cell : row.cells) {
            if (!cell.hasFormula || cell.extra == kNoExtra)
                continue;
            Extra& extra = extras_[cell.extra];
            extra.formula = ShiftFormulaRows(extra.formula, name_, true, atRow, count);
            for (Attr& a : extra.formulaAttrs) {
                if (a.name == QLatin1String("ref"))
                    a.value = ShiftRowsInRangeList(a.value, atRow, count);
            }
        }
    }
    shiftElementsBelow(atRow, count);
    // Defined names belong to the workbook, so it has to shift those that refer to this sheet.
    book_->shiftDefinedNames(name_, atRow, count);
    dirty_ = true;
}

// Inserts `times` rows below `row` and fills them with copies of its cells, styles and attributes.
// If the row is not stored, the new rows simply stay blank.
void Worksheet::duplicateRow(int row, int times)
{
    if (times <= 0)
        return;
    // Makes room and also gives shared formulas their own text, which the copies below need in
    // order to translate them.
    insertRows(row + 1, times);
    const auto src = rows_.find(row);
    if (src == rows_.end())
        return;
    const Row source = src->second;
    bool formulas = false;
    for (int k = 1; k <= times && row + k <= kMaxRows; ++k) {
        Row copy = source;
        for (Cell& cell : copy.cells) {
            if (cell.extra == kNoExtra)
                continue;
            // A copy gets extras of its own.
            Extra extra = extras_[cell.extra];
            // Cleared so that the copy does not go on using the original's entry when its own
            // extra is set below.
            cell.extra = kNoExtra;
            if (cell.hasFormula) {
                formulas = true;
                // The k-th copy lies k rows lower, so relative references move by k: "B4*2" in row
                // 4 becomes "B6*2" in the second copy.
                extra.formula = TranslateFormula(extra.formula, k, 0);
                cell.text = TextArena::kNone; // the cached result belongs to the original row
                // These types describe the stored result, which has just been dropped, so they are
                // dropped with it.
                if (cell.type == Type::FormulaString || cell.type == Type::Error || cell.type == Type::Boolean) {
                    cell.type = Type::None;
                }
                for (Attr& a : extra.formulaAttrs) {
                    // Shifting from row 1 moves the whole range by k, so it follows the copied
                    // cell.
                    if (a.name == QLatin1String("ref"))
                        a.value = ShiftRowsInRangeList(a.value, 1, k);
                }
            }
            extraFor(cell) = std::move(extra);
        }
        const auto old = rows_.find(row + k);
        if (old != rows_.end()) {
            for (Cell& cell : old->second.cells)
                releaseExtra(cell);
        }
        rows_[row + k] = std::move(copy);
    }
    // The copied formulas have no results yet, so the workbook is marked as it is after
    // setFormula; a row without formulas needs no such mark.
    if (formulas)
        book_->markFormulasWritten();
    dirty_ = true;
}

} // namespace korvane::workbook
