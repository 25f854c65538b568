#include "common/workbook/Worksheet.h"

#include "common/workbook/CellRef.h"
#include "common/workbook/FormulaRefs.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/XlsxPackage.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace korvane::workbook {

namespace {

const QString kSheetDataMarker = QStringLiteral("KORVANE_SHEETDATA");

QString Local(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return (colon >= 0 ? qualified.mid(colon + 1) : qualified).toString();
}

// Copies the element the reader stands on, with everything inside it, as XML text. Element
// text is collected into `text` for <t> elements outside phonetic runs.
QString CaptureElement(QXmlStreamReader& r, QString* text = nullptr)
{
    QString out;
    QXmlStreamWriter w(&out);
    int depth = 0;
    int phonetic = 0;
    bool inT = false;
    do {
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            w.writeStartElement(r.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            const QString local = Local(r.qualifiedName());
            if (local == QLatin1String("rPh"))
                ++phonetic;
            inT = local == QLatin1String("t") && phonetic == 0;
            break;
        }
        case QXmlStreamReader::EndElement: {
            --depth;
            w.writeEndElement();
            if (Local(r.qualifiedName()) == QLatin1String("rPh"))
                --phonetic;
            inT = false;
            break;
        }
        case QXmlStreamReader::Characters:
            w.writeCharacters(r.text().toString());
            if (inT && text)
                *text += r.text();
            break;
        default:
            break;
        }
        if (depth == 0)
            break;
        r.readNext();
    } while (!r.atEnd());
    return out;
}

bool IsHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

void AppendEscaped(QString& out, QStringView text, bool attribute, bool cellText = false)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A typed "_x0041_" must not read back as "A": its underscore is escaped in turn.
        if (cellText && c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && IsHex(text[i + 2])
            && IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == u'_') {
            out += QLatin1String("_x005F_");
            continue;
        }
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        default:
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                out += QStringLiteral("_x%1_").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper().replace(
                    QLatin1String("_X"), QLatin1String("_x"));
            else if (attribute && (c == u'\n' || c == u'\r' || c == u'\t'))
                out += QStringLiteral("&#%1;").arg(int(c.unicode()));
            else
                out += c;
        }
    }
}

void AppendAttr(QString& out, const QString& name, const QString& value)
{
    out += u' ' + name + QLatin1String("=\"");
    AppendEscaped(out, value, true);
    out += u'"';
}

QString AttrValue(const auto& attrs, const QString& name)
{
    for (const auto& a : attrs) {
        if (a.name == name)
            return a.value;
    }
    return {};
}

bool HasPrefixedSpace(const QString& text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'));
}

} // namespace

Worksheet::Worksheet(Workbook* book, const QString& name, const QString& partName)
    : book_(book), name_(name), partName_(partName)
{
}

// ------------------------------------------------------------------ loading and saving

bool Worksheet::load(const QByteArray& bytes, QString& error)
{
    const QString what = book_->what(partName_);
    const QString text = QString::fromUtf8(bytes);
    QXmlStreamReader r(text);
    r.setNamespaceProcessing(false);
    QString sheetDataName;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::DTD) {
            error = QStringLiteral("%1 holds a document type declaration, which workbooks never use.").arg(what);
            return false;
        }
        if (token != QXmlStreamReader::StartElement || Local(r.qualifiedName()) != QLatin1String("sheetData"))
            continue;
        sheetDataName = r.qualifiedName().toString();
        int nextRow = 1;
        while (r.readNextStartElement()) {
            if (Local(r.qualifiedName()) != QLatin1String("row")) {
                r.skipCurrentElement();
                continue;
            }
            int rowNumber = nextRow;
            QList<Attr> attrs;
            for (const QXmlStreamAttribute& a : r.attributes()) {
                if (a.qualifiedName() == QLatin1String("r"))
                    rowNumber = a.value().toInt();
                else
                    attrs.append({a.qualifiedName().toString(), a.value().toString()});
            }
            if (rowNumber < 1 || rowNumber > kMaxRows) {
                error = QStringLiteral("%1 has a row number out of range (line %2).").arg(what).arg(r.lineNumber());
                return false;
            }
            nextRow = rowNumber + 1;
            Row& row = rows_[rowNumber];
            row.attrs = attrs;
            int nextColumn = 1;
            while (r.readNextStartElement()) {
                if (Local(r.qualifiedName()) != QLatin1String("c")) {
                    r.skipCurrentElement();
                    continue;
                }
                Cell cell;
                int column = nextColumn;
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    const QStringView n = a.qualifiedName();
                    if (n == QLatin1String("r")) {
                        CellPos pos;
                        if (!ParseCellRef(a.value(), pos)) {
                            error = QStringLiteral("%1 has a bad cell reference \"%2\" (line %3).")
                                        .arg(what, a.value().toString())
                                        .arg(r.lineNumber());
                            return false;
                        }
                        column = pos.col;
                    } else if (n == QLatin1String("t")) {
                        cell.type = a.value().toString();
                    } else if (n == QLatin1String("s")) {
                        cell.style = a.value().toInt();
                    } else {
                        cell.extraAttrs.append({n.toString(), a.value().toString()});
                    }
                }
                nextColumn = column + 1;
                while (r.readNextStartElement()) {
                    const QString local = Local(r.qualifiedName());
                    if (local == QLatin1String("v")) {
                        cell.value = r.readElementText();
                    } else if (local == QLatin1String("f")) {
                        cell.hasFormula = true;
                        for (const QXmlStreamAttribute& a : r.attributes())
                            cell.formulaAttrs.append({a.qualifiedName().toString(), a.value().toString()});
                        cell.formula = r.readElementText();
                        if (AttrValue(cell.formulaAttrs, QStringLiteral("t")) == QLatin1String("shared")
                            && !cell.formula.isEmpty()) {
                            sharedMasters_[AttrValue(cell.formulaAttrs, QStringLiteral("si"))] = {rowNumber, column,
                                                                                                  cell.formula};
                        }
                    } else if (local == QLatin1String("is")) {
                        cell.inlineXml = CaptureElement(r, &cell.inlineText);
                        cell.inlineText = DecodeEscapes(cell.inlineText);
                    } else {
                        cell.extraXml += CaptureElement(r);
                    }
                }
                row.cells[column] = std::move(cell);
            }
        }
        break;
    }
    if (r.hasError()) {
        error = QStringLiteral("%1 is not well-formed XML (line %2): %3")
                    .arg(what)
                    .arg(r.lineNumber())
                    .arg(r.errorString());
        return false;
    }
    if (sheetDataName.isEmpty()) {
        error = QStringLiteral("%1 has no cell data.").arg(what);
        return false;
    }

    // The rest of the part, with an empty cell-data element, becomes a small document.
    const QRegularExpression open(u'<' + QRegularExpression::escape(sheetDataName) + QStringLiteral("[\\s/>]"));
    const qsizetype start = text.indexOf(open);
    const qsizetype openEnd = text.indexOf(u'>', start);
    qsizetype end = openEnd + 1;
    if (text[openEnd - 1] != u'/') {
        const qsizetype close = text.indexOf(QStringLiteral("</") + sheetDataName, openEnd);
        end = text.indexOf(u'>', close) + 1;
    }
    const QString skeleton = text.left(start) + u'<' + sheetDataName + QStringLiteral("/>") + text.mid(end);
    return ParseXmlPart(skeleton.toUtf8(), skeleton_, what, error);
}

QByteArray Worksheet::save() const
{
    QDomDocument doc = skeleton_.cloneNode(true).toDocument();
    QDomElement root = doc.documentElement();

    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto& [r, row] : rows_) {
        for (const auto& [c, cell] : row.cells) {
            Q_UNUSED(cell);
            minRow = minRow ? qMin(minRow, r) : r;
            maxRow = qMax(maxRow, r);
            minCol = minCol ? qMin(minCol, c) : c;
            maxCol = qMax(maxCol, c);
        }
    }
    QDomElement dimension = FirstChild(root, QStringLiteral("dimension"));
    if (!dimension.isNull()) {
        QString ref = QStringLiteral("A1");
        if (minRow > 0) {
            ref = CellRefText(minRow, minCol);
            if (minRow != maxRow || minCol != maxCol)
                ref += u':' + CellRefText(maxRow, maxCol);
        }
        dimension.setAttribute(QStringLiteral("ref"), ref);
    }
    QDomElement sheetData = FirstChild(root, QStringLiteral("sheetData"));
    sheetData.appendChild(doc.createComment(kSheetDataMarker));

    QString cells;
    cells.reserve(int(rows_.size()) * 64);
    for (const auto& [r, row] : rows_) {
        cells += QLatin1String("<row");
        AppendAttr(cells, QStringLiteral("r"), QString::number(r));
        for (const Attr& a : row.attrs) {
            if (a.name != QLatin1String("spans")) // a hint that edits would make stale
                AppendAttr(cells, a.name, a.value);
        }
        if (row.cells.empty()) {
            cells += QLatin1String("/>");
            continue;
        }
        cells += u'>';
        for (const auto& [c, cell] : row.cells) {
            cells += QLatin1String("<c");
            AppendAttr(cells, QStringLiteral("r"), CellRefText(r, c));
            if (cell.style != 0)
                AppendAttr(cells, QStringLiteral("s"), QString::number(cell.style));
            if (!cell.type.isEmpty())
                AppendAttr(cells, QStringLiteral("t"), cell.type);
            for (const Attr& a : cell.extraAttrs)
                AppendAttr(cells, a.name, a.value);
            cells += u'>';
            if (cell.hasFormula) {
                cells += QLatin1String("<f");
                for (const Attr& a : cell.formulaAttrs)
                    AppendAttr(cells, a.name, a.value);
                if (cell.formula.isEmpty()) {
                    cells += QLatin1String("/>");
                } else {
                    cells += u'>';
                    AppendEscaped(cells, cell.formula, false);
                    cells += QLatin1String("</f>");
                }
            }
            if (!cell.value.isEmpty()) {
                cells += QLatin1String("<v>");
                AppendEscaped(cells, cell.value, false);
                cells += QLatin1String("</v>");
            }
            if (cell.type == QLatin1String("inlineStr")) {
                if (!cell.inlineXml.isEmpty()) {
                    cells += cell.inlineXml;
                } else {
                    cells += HasPrefixedSpace(cell.inlineText) ? QLatin1String("<is><t xml:space=\"preserve\">")
                                                               : QLatin1String("<is><t>");
                    AppendEscaped(cells, cell.inlineText, false, true);
                    cells += QLatin1String("</t></is>");
                }
            }
            cells += cell.extraXml;
            cells += QLatin1String("</c>");
        }
        cells += QLatin1String("</row>");
    }

    QString xml = doc.toString(-1);
    const QString marker = QStringLiteral("<!--") + kSheetDataMarker + QStringLiteral("-->");
    const qsizetype at = xml.indexOf(marker);
    xml.replace(at, marker.size(), cells);
    if (!xml.startsWith(QLatin1String("<?xml")))
        xml.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    return xml.toUtf8();
}

// ------------------------------------------------------------------ reading

const Worksheet::Cell* Worksheet::findCell(int row, int column) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? nullptr : &c->second;
}

QString Worksheet::formulaOf(int row, int column, const Cell& cell) const
{
    if (!cell.hasFormula)
        return {};
    if (!cell.formula.isEmpty()
        || AttrValue(cell.formulaAttrs, QStringLiteral("t")) != QLatin1String("shared"))
        return cell.formula;
    const auto m = sharedMasters_.find(AttrValue(cell.formulaAttrs, QStringLiteral("si")));
    if (m == sharedMasters_.end())
        return {};
    return TranslateFormula(m->second.formula, row - m->second.row, column - m->second.column);
}

CellValue Worksheet::valueOf(const Cell& cell) const
{
    CellValue v;
    const QString& t = cell.type;
    if (t == QLatin1String("s")) {
        bool ok = false;
        const int index = cell.value.toInt(&ok);
        if (ok) {
            v.kind = CellValue::Kind::String;
            v.text = book_->sharedString(index);
        }
    } else if (t == QLatin1String("inlineStr")) {
        v.kind = CellValue::Kind::String;
        v.text = cell.inlineText;
    } else if (t == QLatin1String("str")) {
        v.kind = cell.value.isEmpty() && !cell.hasFormula ? CellValue::Kind::Empty : CellValue::Kind::String;
        v.text = cell.value;
    } else if (t == QLatin1String("b")) {
        if (!cell.value.isEmpty()) {
            v.kind = CellValue::Kind::Boolean;
            v.boolean = cell.value.trimmed() != QLatin1String("0")
                        && cell.value.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        }
    } else if (t == QLatin1String("e")) {
        if (!cell.value.isEmpty()) {
            v.kind = CellValue::Kind::Error;
            v.text = cell.value;
        }
    } else if (t == QLatin1String("d")) {
        const QDateTime when = QDateTime::fromString(cell.value.trimmed(), Qt::ISODateWithMs);
        if (when.isValid()) {
            v.kind = CellValue::Kind::Date;
            v.date = QDateTime(when.date(), when.time());
            v.number = DateTimeToSerial(v.date, book_->uses1904Dates());
        }
    } else if (!cell.value.isEmpty()) {
        bool ok = false;
        v.number = cell.value.trimmed().toDouble(&ok);
        if (ok) {
            if (book_->styles().isDateStyle(cell.style)) {
                v.kind = CellValue::Kind::Date;
                v.date = SerialToDateTime(v.number, book_->uses1904Dates());
            } else {
                v.kind = CellValue::Kind::Number;
            }
        } else {
            v.kind = CellValue::Kind::String; // not a number after all: show what is stored
            v.text = cell.value;
        }
    }
    return v;
}

CellValue Worksheet::value(int row, int column) const
{
    const Cell* cell = findCell(row, column);
    if (!cell)
        return {};
    CellValue v = valueOf(*cell);
    v.formula = formulaOf(row, column, *cell);
    return v;
}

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

namespace {

template<typename CellT>
bool HasValue(const CellT& cell)
{
    if (cell.hasFormula)
        return true;
    if (cell.type == QLatin1String("inlineStr"))
        return !cell.inlineText.isEmpty();
    return !cell.value.isEmpty();
}

} // namespace

int Worksheet::lastRowInColumn(int column) const
{
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        const auto c = it->second.cells.find(column);
        if (c != it->second.cells.end() && HasValue(c->second))
            return it->first;
    }
    return 1;
}

int Worksheet::lastColumnInRow(int row) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return 1;
    for (auto it = r->second.cells.rbegin(); it != r->second.cells.rend(); ++it) {
        if (HasValue(it->second))
            return it->first;
    }
    return 1;
}

int Worksheet::countFilledFromFirstColumn(int row) const
{
    int count = 0;
    while (count < kMaxColumns && !text(row, count + 1).isEmpty())
        ++count;
    return count;
}

int Worksheet::rowCount() const
{
    return rows_.empty() ? 0 : rows_.rbegin()->first;
}

int Worksheet::cellStyle(int row, int column) const
{
    if (const Cell* cell = findCell(row, column))
        return cell->style;
    const auto r = rows_.find(row);
    if (r != rows_.end()) {
        const QString custom = AttrValue(r->second.attrs, QStringLiteral("customFormat"));
        const QString s = AttrValue(r->second.attrs, QStringLiteral("s"));
        if ((custom == QLatin1String("1") || custom == QLatin1String("true")) && !s.isEmpty())
            return s.toInt();
    }
    const QDomElement cols = FirstChild(skeleton_.documentElement(), QStringLiteral("cols"));
    for (const QDomElement& col : ChildElements(cols, QStringLiteral("col"))) {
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
        if (col.attribute(QStringLiteral("min")).toInt() <= column && column <= col.attribute(QStringLiteral("max")).toInt()
            && col.hasAttribute(QStringLiteral("width")))
            return col.attribute(QStringLiteral("width")).toDouble();
    }
    bool ok = false;
    const double fallback = FirstChild(root, QStringLiteral("sheetFormatPr"))
                                .attribute(QStringLiteral("defaultColWidth"))
                                .toDouble(&ok);
    return ok ? fallback : 8.43;
}

// ------------------------------------------------------------------ writing

Worksheet::Cell& Worksheet::cellForWrite(int row, int column)
{
    Q_ASSERT(row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns);
    dirty_ = true;
    if (const Cell* existing = findCell(row, column)) {
        if (existing->hasFormula && AttrValue(existing->formulaAttrs, QStringLiteral("t")) == QLatin1String("shared"))
            unshareFormulas(); // its neighbours may depend on its text
        return rows_[row].cells[column];
    }
    const int inherited = cellStyle(row, column);
    Cell& cell = rows_[row].cells[column];
    cell.style = inherited;
    return cell;
}

void Worksheet::applyWriteFormat(int row, int column)
{
    if (!writeFormat_.isEmpty())
        setNumberFormat(row, column, writeFormat_);
}

void Worksheet::setText(int row, int column, const QString& text)
{
    Cell& cell = cellForWrite(row, column);
    const int style = cell.style;
    cell = Cell();
    cell.style = style;
    cell.type = QStringLiteral("inlineStr");
    cell.inlineText = text;
    applyWriteFormat(row, column);
}

void Worksheet::setNumber(int row, int column, double value)
{
    Cell& cell = cellForWrite(row, column);
    const int style = cell.style;
    cell = Cell();
    cell.style = style;
    cell.value = QString::number(value, 'g', QLocale::FloatingPointShortest);
    applyWriteFormat(row, column);
}

void Worksheet::setDate(int row, int column, const QDateTime& value)
{
    Cell& cell = cellForWrite(row, column);
    const int style = cell.style;
    cell = Cell();
    cell.style = style;
    cell.value = QString::number(DateTimeToSerial(value, book_->uses1904Dates()), 'g', QLocale::FloatingPointShortest);
    if (!book_->styles().isDateStyle(style)) {
        const bool hasTime = value.time().msecsSinceStartOfDay() != 0;
        cell.style = book_->styles().withNumberFormatId(style, hasTime ? 22 : 14);
    }
}

void Worksheet::setFormula(int row, int column, const QString& formula)
{
    Cell& cell = cellForWrite(row, column);
    const int style = cell.style;
    cell = Cell();
    cell.style = style;
    cell.hasFormula = true;
    cell.formula = formula.startsWith(u'=') ? formula.mid(1) : formula;
    book_->markFormulasWritten();
    applyWriteFormat(row, column);
}

void Worksheet::clearCell(int row, int column)
{
    if (!findCell(row, column))
        return;
    Cell& cell = cellForWrite(row, column);
    const int style = cell.style;
    cell = Cell();
    cell.style = style;
}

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

void Worksheet::setCellStyle(int row, int column, int style)
{
    cellForWrite(row, column).style = style;
}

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
        root.insertBefore(cols, FirstChild(root, QStringLiteral("sheetData")));
    }
    return cols;
}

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

void Worksheet::copyRowStyles(int sourceRow, int firstRow, int lastRow)
{
    const auto src = rows_.find(sourceRow);
    if (src == rows_.end())
        return;
    const Row source = src->second; // the loop may add rows
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r == sourceRow)
            continue;
        for (const auto& [c, cell] : source.cells) {
            if (findCell(r, c) || cell.style != cellStyle(r, c))
                setCellStyle(r, c, cell.style);
        }
        Row& target = rows_[r];
        for (const char* name : {"s", "customFormat", "ht", "customHeight"}) {
            const QString key = QString::fromLatin1(name);
            target.attrs.erase(std::remove_if(target.attrs.begin(), target.attrs.end(),
                                              [&](const Attr& a) { return a.name == key; }),
                               target.attrs.end());
            const QString v = AttrValue(source.attrs, key);
            if (!v.isEmpty())
                target.attrs.append({key, v});
        }
    }
    dirty_ = true;
}

// ------------------------------------------------------------------ rows

void Worksheet::unshareFormulas()
{
    if (sharedMasters_.empty())
        return;
    // Work out every text first: the masters lose their role in the second pass.
    std::vector<std::pair<Cell*, QString>> texts;
    for (auto& [r, row] : rows_) {
        for (auto& [c, cell] : row.cells) {
            if (cell.hasFormula && AttrValue(cell.formulaAttrs, QStringLiteral("t")) == QLatin1String("shared"))
                texts.emplace_back(&cell, formulaOf(r, c, cell));
        }
    }
    for (auto& [cell, text] : texts) {
        cell->formula = text;
        cell->formulaAttrs.erase(std::remove_if(cell->formulaAttrs.begin(), cell->formulaAttrs.end(),
                                                [](const Attr& a) {
                                                    return a.name == QLatin1String("t") || a.name == QLatin1String("ref")
                                                           || a.name == QLatin1String("si");
                                                }),
                                 cell->formulaAttrs.end());
    }
    sharedMasters_.clear();
    dirty_ = true;
}

void Worksheet::shiftElementsBelow(int atRow, int count)
{
    QDomElement root = skeleton_.documentElement();
    const auto shiftAttr = [&](QDomElement e, const QString& attr) {
        if (e.hasAttribute(attr))
            e.setAttribute(attr, ShiftRowsInRangeList(e.attribute(attr), atRow, count));
    };
    const auto shiftText = [&](QDomElement e) {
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

void Worksheet::insertRows(int atRow, int count)
{
    if (count <= 0 || atRow < 1)
        return;
    unshareFormulas();
    std::map<int, Row> moved;
    for (auto& [r, row] : rows_) {
        const int target = r >= atRow ? r + count : r;
        if (target <= kMaxRows)
            moved.emplace(target, std::move(row));
    }
    rows_ = std::move(moved);
    for (auto& [r, row] : rows_) {
        for (auto& [c, cell] : row.cells) {
            if (!cell.hasFormula)
                continue;
            cell.formula = ShiftFormulaRows(cell.formula, name_, true, atRow, count);
            for (Attr& a : cell.formulaAttrs) {
                if (a.name == QLatin1String("ref"))
                    a.value = ShiftRowsInRangeList(a.value, atRow, count);
            }
        }
    }
    shiftElementsBelow(atRow, count);
    book_->shiftDefinedNames(name_, atRow, count);
    dirty_ = true;
}

void Worksheet::duplicateRow(int row, int times)
{
    if (times <= 0)
        return;
    insertRows(row + 1, times);
    const auto src = rows_.find(row);
    if (src == rows_.end())
        return;
    const Row source = src->second;
    bool formulas = false;
    for (int k = 1; k <= times && row + k <= kMaxRows; ++k) {
        Row copy = source;
        for (auto& [c, cell] : copy.cells) {
            if (!cell.hasFormula)
                continue;
            formulas = true;
            cell.formula = TranslateFormula(cell.formula, k, 0);
            cell.value.clear(); // the cached result belongs to the original row
            if (cell.type == QLatin1String("str") || cell.type == QLatin1String("e") || cell.type == QLatin1String("b"))
                cell.type.clear();
            for (Attr& a : cell.formulaAttrs) {
                if (a.name == QLatin1String("ref"))
                    a.value = ShiftRowsInRangeList(a.value, 1, k);
            }
        }
        rows_[row + k] = std::move(copy);
    }
    if (formulas)
        book_->markFormulasWritten();
    dirty_ = true;
}

} // namespace korvane::workbook
