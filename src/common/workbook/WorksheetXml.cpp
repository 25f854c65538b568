// Reading and writing the XML of a worksheet part, and the compact store the cells live in.

#include "common/workbook/Worksheet.h"

#include "common/XmlDepth.h"
#include "common/workbook/CellRef.h"
#include "common/workbook/FormulaRefs.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/XlsxPackage.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace korvane::workbook {

namespace {

// Turns the XML stream of a sheet into two stores and back: rows_ with its compact cells, and
// skeleton_, a small document of what surrounds them, with sheetData left empty. load copies
// tokens into the skeleton and lends its reader to loadCells, which places cells in rows_ and puts
// their texts, rare parts and row attributes into texts_, extras_ and attrSets_. write splits the
// text of a marked skeleton copy and streams the rows between the halves. The loading helpers
// share one reader, so each must leave it on the end of its element. Cells stay sorted by column,
// which placeCell and write rely on.
const QString kSheetDataMarker = QStringLiteral("KORVANE_SHEETDATA");
// The sheet part is handed to the package in pieces of about this many characters.
constexpr qsizetype kWriteChunk = 512 * 1024;

// Drops a namespace prefix, so that "x:row" and "row" compare alike. The result is a view into the
// argument: when that is a name from the reader, use it before the reader moves on.
QStringView Local(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon >= 0 ? qualified.mid(colon + 1) : qualified;
}

// Copies the element the reader stands on, with everything inside it, as XML text. Element
// text is collected into `text` for <t> elements outside phonetic runs.
QString CaptureElement(QXmlStreamReader& r, QString* text = nullptr)
{
    // Works without recursion: depth counts the open elements, and the copy is complete when it
    // returns to 0.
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
            const QStringView local = Local(r.qualifiedName());
            if (local == QLatin1String("rPh"))
                ++phonetic;
            // Only a t outside every rPh switches collecting on. For a run with the text "Ab"
            // followed by a phonetic run with the text "x", `text` receives "Ab" while the copied
            // XML keeps both.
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
        // Tested before the next read, so the reader stays on the end tag of the captured element.
        // One read further and the caller's readNextStartElement() loop would lose its place.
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

// Writes the four hex digits from the highest down: 0x000B gives the digits 0, 0, 0, B and so
// "_x000B_".
void AppendHexEscape(QString& out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += QLatin1String("_x");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(unit >> shift) & 0xF]);
    out += u'_';
}

// Appends text for an element or an attribute value. Characters XML cannot carry (most control
// characters, U+FFFE, U+FFFF, a surrogate without its partner) become "_xHHHH_", which cell
// readers decode; in cell text a carriage return does too, since XML turns a raw one into a
// line feed.
void AppendEscaped(QString& out, QStringView text, bool attribute, bool cellText = false)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A typed "_x0041_" must not read back as "A": its underscore is escaped in turn.
        if (cellText && u == u'_' && i + 6 < n && text[i + 1] == u'x' && IsHex(text[i + 2]) && IsHex(text[i + 3])
            && IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == u'_') {
            // Only the underscore is replaced and the loop goes on with the "x", so "_x0041_" is
            // written as "_x005F_x0041_". Decoding turns "_x005F_" back into "_" and leaves the
            // rest, which restores the typed text.
            out += QLatin1String("_x005F_");
            continue;
        }
        // The quick way out for ordinary characters. Control characters, surrogates and everything
        // above them fall through to the slower checks below.
        if (u >= 0x20 && u < 0xD800 && u != u'&' && u != u'<' && u != u'>' && u != u'"') {
            out += c;
            continue;
        }
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            continue;
        default: break;
        }
        // A complete surrogate pair is copied as two units, and the extra ++i keeps the low half
        // from being met again as a lone surrogate.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += c;
            out += text[++i];
        } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF
                   || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (cellText && u == u'\r')) {
            AppendHexEscape(out, u);
        } else if (u == u'\r' || (attribute && (u == u'\n' || u == u'\t'))) {
            // A raw line feed or tab in an attribute would be read back as a space, and a raw
            // carriage return as a line feed. As references such as "&#10;" they survive. A
            // carriage return in cell text never gets here, the branch above has taken it.
            out += QStringLiteral("&#%1;").arg(int(u));
        } else {
            out += c;
        }
    }
}

void AppendAttr(QString& out, QStringView name, QStringView value)
{
    out += u' ';
    out += name;
    out += QLatin1String("=\"");
    AppendEscaped(out, value, true);
    out += u'"';
}

// Returns the value of the first attribute whose name matches exactly, prefix included. A missing
// attribute and an empty one both come back as an empty string.
QString AttrValue(const auto& attrs, const QString& name)
{
    for (const auto& a : attrs) {
        if (a.name == name)
            return a.value;
    }
    return {};
}

// True for white space at either end and for a line feed anywhere: " a", "a " and a two-line text
// qualify, "a b" does not. write marks such texts with xml:space="preserve" so that readers do not
// trim them.
bool HasPrefixedSpace(QStringView text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'));
}

// The reader stands on a start element; returns its text and leaves the reader on its end.
// Unlike readElementText(), child elements are skipped rather than refused.
QString ElementText(QXmlStreamReader& r)
{
    return r.readElementText(QXmlStreamReader::SkipChildElements);
}

} // namespace

// ------------------------------------------------------------------ the compact cell store

Worksheet::Type Worksheet::TypeOf(QStringView t)
{
    // A missing t attribute stays apart from an explicit "n": write puts out no t for None, so a
    // cell without a type does not gain one by being loaded and saved.
    if (t.isEmpty())
        return Type::None;
    if (t == QLatin1String("s"))
        return Type::SharedString;
    if (t == QLatin1String("inlineStr"))
        return Type::InlineString;
    if (t == QLatin1String("n"))
        return Type::Number;
    if (t == QLatin1String("str"))
        return Type::FormulaString;
    if (t == QLatin1String("b"))
        return Type::Boolean;
    if (t == QLatin1String("e"))
        return Type::Error;
    if (t == QLatin1String("d"))
        return Type::IsoDate;
    return Type::Other;
}

// The inverse of TypeOf. An unknown type has its text in the cell's extras, so a cell of type
// Other must keep its extra for as long as it has that type.
QString Worksheet::typeText(const Cell& cell) const
{
    switch (cell.type) {
    case Type::None: return {};
    case Type::Number: return QStringLiteral("n");
    case Type::SharedString: return QStringLiteral("s");
    case Type::InlineString: return QStringLiteral("inlineStr");
    case Type::FormulaString: return QStringLiteral("str");
    case Type::Boolean: return QStringLiteral("b");
    case Type::Error: return QStringLiteral("e");
    case Type::IsoDate: return QStringLiteral("d");
    case Type::Other: {
        const Extra* extra = extraOf(cell);
        return extra ? extra->typeText : QString();
    }
    }
    return {};
}

// Gives the cell its slot in extras_, taking a released one before growing the vector. Growing may
// move the elements, so the returned reference holds only until the next call that adds an extra;
// cells store the index for that reason.
Worksheet::Extra& Worksheet::extraFor(Cell& cell)
{
    if (cell.extra == kNoExtra) {
        if (!freeExtras_.empty()) {
            cell.extra = freeExtras_.back();
            freeExtras_.pop_back();
        } else {
            cell.extra = quint32(extras_.size());
            extras_.emplace_back();
        }
    }
    return extras_[cell.extra];
}

const Worksheet::Extra* Worksheet::extraOf(const Cell& cell) const
{
    return cell.extra == kNoExtra ? nullptr : &extras_[cell.extra];
}

// Clears the slot before offering it for reuse, since extraFor hands out a released slot as it is
// and old formulas would turn up in another cell. Copying a Cell copies the index too, so only one
// of the copies may be released.
void Worksheet::releaseExtra(Cell& cell)
{
    if (cell.extra == kNoExtra)
        return;
    extras_[cell.extra] = Extra();
    freeExtras_.push_back(cell.extra);
    cell.extra = kNoExtra;
}

// Gives equal attribute lists the same index, so thousands of rows with the same height and style
// share one list. Order counts: the same attributes in another order form a new list.
quint32 Worksheet::internAttrs(const QList<Attr>& attrs)
{
    // Index 0 is the empty list that attrSets_ starts with, and it is also the default of
    // Row::attrs.
    if (attrs.isEmpty())
        return 0;
    QString key;
    for (const Attr& a : attrs) {
        key += a.name;
        // U+0000 and U+0001 cannot occur in XML 1.0 text, so as separators they keep two different
        // lists from running together into the same key.
        key += QChar(0);
        key += a.value;
        key += QChar(1);
    }
    const auto it = attrSetIndex_.constFind(key);
    if (it != attrSetIndex_.constEnd())
        return it.value();
    const auto index = quint32(attrSets_.size());
    attrSets_.push_back(attrs);
    attrSetIndex_.insert(key, index);
    return index;
}

// ------------------------------------------------------------------ loading and saving

bool Worksheet::load(QIODevice& device, QString& error)
{
    const QString what = book_->what(partName_);
    QXmlStreamReader r(&device);
    // With namespace processing off, names arrive as written in the part, prefix included, and go
    // into the skeleton unchanged.
    r.setNamespaceProcessing(false);
    // Everything but the cells is copied into a small document, the skeleton, as it streams by.
    QString skeleton;
    QXmlStreamWriter w(&skeleton);
    bool sawSheetData = false;
    XmlDepthLimit depth; // of the skeleton: the cells are streamed, never built into a document
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (!depth.Take(token)) {
            error = XmlTooDeepError(what, r.lineNumber());
            return false;
        }
        switch (token) {
        case QXmlStreamReader::DTD:
            error = QStringLiteral("%1 holds a document type declaration, which workbooks never use.").arg(what);
            return false;
        case QXmlStreamReader::StartDocument:
            w.writeStartDocument(r.documentVersion().isEmpty() ? QStringLiteral("1.0") : r.documentVersion().toString(),
                                 r.isStandaloneDocument());
            break;
        case QXmlStreamReader::StartElement: {
            w.writeStartElement(r.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& ns : r.namespaceDeclarations())
                w.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            if (!sawSheetData && Local(r.qualifiedName()) == QLatin1String("sheetData")) {
                sawSheetData = true;
                // A false result with an empty error means that the XML itself broke off. The
                // reader is then at its end, the loop stops, and the hasError() check below words
                // the message.
                if (!loadCells(r, what, error) && !error.isEmpty())
                    return false;
                // The end tag of sheetData was consumed by loadCells and will not reach the
                // EndElement case, so the element is closed here. It stays empty in the skeleton
                // and marks where write puts the rows.
                w.writeEndElement();
                depth.Take(QXmlStreamReader::EndElement); // loadCells read the end of sheetData
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (r.isCDATA())
                w.writeCDATA(r.text().toString());
            else
                w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::Comment:
            w.writeComment(r.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                         r.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    if (r.hasError()) {
        // A stream that fails halfway also looks like malformed XML to the parser, so a message
        // about the device takes precedence over the parser's.
        const QString failure = PartFailure(device);
        error = !failure.isEmpty() ? failure
                                   : QStringLiteral("%1 is not well-formed XML (line %2): %3")
                                         .arg(what)
                                         .arg(r.lineNumber())
                                         .arg(r.errorString());
        return false;
    }
    if (!sawSheetData) {
        error = QStringLiteral("%1 has no cell data.").arg(what);
        return false;
    }
    return ParseXmlPart(skeleton.toUtf8(), skeleton_, what, error);
}

// Three nested loops walk rows, cells and the children of a cell. readNextStartElement() returns
// false at the parent's end tag, so each branch has to consume its child completely, through
// skipCurrentElement() or one of the helpers.
bool Worksheet::loadCells(QXmlStreamReader& r, const QString& what, QString& error)
{
    int nextRow = 1;
    while (r.readNextStartElement()) {
        if (Local(r.qualifiedName()) != QLatin1String("row")) {
            r.skipCurrentElement();
            continue;
        }
        // The r attribute is optional: a row without it follows the one before, so after row 5
        // comes 6. Columns work the same way through nextColumn.
        int rowNumber = nextRow;
        QList<Attr> attrs;
        for (const QXmlStreamAttribute& a : r.attributes()) {
            if (a.qualifiedName() == QLatin1String("r"))
                rowNumber = a.value().toInt();
            else
                attrs.append({a.qualifiedName().toString(), a.value().toString()});
        }
        // Also catches an r that is not a number, because toInt() then gives 0.
        if (rowNumber < 1 || rowNumber > kMaxRows) {
            error = QStringLiteral("%1 has a row number out of range (line %2).").arg(what).arg(r.lineNumber());
            return false;
        }
        nextRow = rowNumber + 1;
        // A row number that occurs twice leads to the same entry: the cells of both elements are
        // merged, and the attributes of the later one replace the earlier ones.
        Row& row = rows_[rowNumber];
        row.attrs = internAttrs(attrs);
        int nextColumn = 1;
        while (r.readNextStartElement()) {
            if (Local(r.qualifiedName()) != QLatin1String("c")) {
                r.skipCurrentElement();
                continue;
            }
            Cell cell;
            int column = nextColumn;
            QString unknownType;
            QList<Attr> extraAttrs;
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
                    cell.type = TypeOf(a.value());
                    if (cell.type == Type::Other)
                        unknownType = a.value().toString();
                } else if (n == QLatin1String("s")) {
                    cell.style = a.value().toInt();
                } else {
                    extraAttrs.append({n.toString(), a.value().toString()});
                }
            }
            // Has to come before the cast to quint16 below, which would wrap a larger number round
            // to some other column.
            if (column < 1 || column > kMaxColumns) {
                error = QStringLiteral("%1 has a cell beyond the last column (line %2).").arg(what).arg(r.lineNumber());
                return false;
            }
            cell.column = quint16(column);
            nextColumn = column + 1;
            if (!unknownType.isEmpty())
                extraFor(cell).typeText = unknownType;
            if (!extraAttrs.isEmpty())
                extraFor(cell).attrs = extraAttrs;
            while (r.readNextStartElement()) {
                const QStringView local = Local(r.qualifiedName());
                if (local == QLatin1String("v")) {
                    // Read even when the value is not wanted, because the reader must get past the
                    // element. An inline string takes its text from the is element, so a v beside
                    // it is dropped.
                    const QString v = ElementText(r);
                    if (cell.type != Type::InlineString)
                        cell.text = texts_.append(v);
                } else if (local == QLatin1String("f")) {
                    cell.hasFormula = true;
                    Extra& extra = extraFor(cell);
                    // The attributes belong to the start tag and are gone once ElementText has
                    // moved the reader, so they are copied first.
                    for (const QXmlStreamAttribute& a : r.attributes())
                        extra.formulaAttrs.append({a.qualifiedName().toString(), a.value().toString()});
                    extra.formula = ElementText(r);
                    if (AttrValue(extra.formulaAttrs, QStringLiteral("t")) == QLatin1String("shared")
                        && !extra.formula.isEmpty()) {
                        // In a shared group only the master carries the formula text. If B2 holds
                        // "A2*2" with si "0", the entry "0" becomes row 2, column 2, "A2*2"; B3
                        // with the same si and no text fails the test above and leaves the entry
                        // alone.
                        sharedMasters_[AttrValue(extra.formulaAttrs, QStringLiteral("si"))] = {rowNumber, column,
                                                                                               extra.formula};
                    }
                } else if (local == QLatin1String("is")) {
                    loadInlineString(r, cell);
                } else {
                    extraFor(cell).xml += CaptureElement(r);
                }
            }
            placeCell(row, cell);
        }
    }
    return !r.hasError();
}

void Worksheet::loadInlineString(QXmlStreamReader& r, Cell& cell)
{
    // The usual <is><t>text</t></is> keeps only its text; anything richer (runs, phonetic
    // text) is kept as read as well, so that it is written back as it was.
    QString raw = u'<' + r.qualifiedName().toString();
    for (const QXmlStreamAttribute& a : r.attributes())
        AppendAttr(raw, a.qualifiedName(), a.value());
    raw += u'>';
    // Taken now because the reader's name changes with every token read below.
    const QString closing = QStringLiteral("</") + r.qualifiedName().toString() + u'>';
    QString text;
    bool rich = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // The children are consumed whole by ElementText or CaptureElement, so the first end tag
        // seen here cannot belong to one of them.
        if (token == QXmlStreamReader::EndElement)
            break; // the end of <is>
        if (token == QXmlStreamReader::Characters) {
            AppendEscaped(raw, r.text(), false);
        } else if (token == QXmlStreamReader::StartElement) {
            if (Local(r.qualifiedName()) == QLatin1String("t")) {
                const QString name = r.qualifiedName().toString();
                raw += u'<' + name;
                for (const QXmlStreamAttribute& a : r.attributes())
                    AppendAttr(raw, a.qualifiedName(), a.value());
                raw += u'>';
                const QString t = ElementText(r);
                // raw keeps an escape such as "_x000D_" as it stands, for writing back. Only the
                // collected text is decoded, further down.
                AppendEscaped(raw, t, false);
                raw += QStringLiteral("</") + name + u'>';
                text += t;
            } else {
                rich = true;
                raw += CaptureElement(r, &text);
            }
        }
    }
    raw += closing;
    // Set whatever the t attribute said, so that write puts the text back into an is element and
    // not into v.
    cell.type = Type::InlineString;
    cell.text = texts_.append(DecodeEscapes(text));
    // write prefers this XML to the cell's text, so code that changes the text must let it go, or
    // the old runs would be saved again.
    if (rich)
        extraFor(cell).inlineXml = raw;
}

// Keeps the row sorted by column with one cell per column. Cells usually arrive in order and are
// appended; a late one is found a place by binary search, and a repeated column replaces the
// earlier cell after releasing its extra.
void Worksheet::placeCell(Row& row, const Cell& cell)
{
    if (row.cells.empty() || row.cells.back().column < cell.column) {
        row.cells.push_back(cell);
        return;
    }
    const auto at = std::lower_bound(row.cells.begin(), row.cells.end(), cell.column,
                                     [](const Cell& c, quint16 column) { return c.column < column; });
    if (at != row.cells.end() && at->column == cell.column) {
        releaseExtra(*at);
        *at = cell;
    } else {
        row.cells.insert(at, cell);
    }
}

bool Worksheet::write(QIODevice& out) const
{
    // A QDomDocument is a handle to shared nodes, so a plain copy would let the marker and the new
    // dimension reach skeleton_. The deep clone keeps this method const in effect and lets it run
    // again.
    QDomDocument doc = skeleton_.cloneNode(true).toDocument();
    QDomElement root = doc.documentElement();

    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto& [r, row] : rows_) {
        if (row.cells.empty())
            continue;
        // 0 stands for "none yet", as rows and columns count from 1. With B2:D2 and A5:C5 filled,
        // the rows span 2 to 5 and the columns 1 to 4, which gives "A2:D5". A sheet without cells
        // keeps "A1".
        minRow = minRow ? qMin(minRow, r) : r;
        maxRow = qMax(maxRow, r);
        const int first = row.cells.front().column;
        const int last = row.cells.back().column;
        minCol = minCol ? qMin(minCol, first) : first;
        maxCol = qMax(maxCol, last);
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
    // The comment holds the place of the rows while the skeleton is turned into text; the text is
    // then cut in two around it.
    sheetData.appendChild(doc.createComment(kSheetDataMarker));
    // An indent of -1 adds no white space, which could otherwise end up inside text elements of
    // the sheet.
    QString xml = doc.toString(-1);
    if (xml.startsWith(QLatin1String("<?xml")))
        xml.remove(0, xml.indexOf(QLatin1String("?>")) + 2); // the skeleton's own names no encoding
    while (xml.startsWith(u'\n'))
        xml.remove(0, 1);
    xml.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    const QString marker = QStringLiteral("<!--") + kSheetDataMarker + QStringLiteral("-->");
    const qsizetype at = xml.indexOf(marker);

    QString chunk;
    chunk.reserve(kWriteChunk + 64 * 1024);
    const auto flush = [&]() {
        // Called only between whole rows and at the very end, so a surrogate pair is never split
        // between two conversions to UTF-8. A short write counts as a failure.
        const QByteArray bytes = chunk.toUtf8();
        // Unlike clear(), resize(0) keeps the reserved memory for the next piece.
        chunk.resize(0);
        return out.write(bytes) == bytes.size();
    };
    chunk += QStringView(xml).left(at);
    for (const auto& [r, row] : rows_) {
        chunk += QLatin1String("<row r=\"");
        chunk += QString::number(r);
        chunk += u'"';
        for (const Attr& a : rowAttrs(row)) {
            if (a.name != QLatin1String("spans")) // a hint that edits would make stale
                AppendAttr(chunk, a.name, a.value);
        }
        // A row without cells is still written, because its attributes, such as a height, may
        // matter.
        if (row.cells.empty()) {
            chunk += QLatin1String("/>");
            continue;
        }
        chunk += u'>';
        for (const Cell& cell : row.cells) {
            const Extra* extra = extraOf(cell);
            chunk += QLatin1String("<c r=\"");
            chunk += CellRefText(r, cell.column);
            chunk += u'"';
            if (cell.style != 0) {
                chunk += QLatin1String(" s=\"");
                chunk += QString::number(cell.style);
                chunk += u'"';
            }
            if (cell.type != Type::None)
                AppendAttr(chunk, u"t", typeText(cell));
            if (extra) {
                for (const Attr& a : extra->attrs)
                    AppendAttr(chunk, a.name, a.value);
            }
            chunk += u'>';
            if (cell.hasFormula && extra) {
                chunk += QLatin1String("<f");
                for (const Attr& a : extra->formulaAttrs)
                    AppendAttr(chunk, a.name, a.value);
                // An empty formula is still written for its attributes: a member of a shared group
                // has nothing but t and si here.
                if (extra->formula.isEmpty()) {
                    chunk += QLatin1String("/>");
                } else {
                    chunk += u'>';
                    AppendEscaped(chunk, extra->formula, false);
                    chunk += QLatin1String("</f>");
                }
            }
            const QStringView text = texts_.view(cell.text);
            if (cell.type == Type::InlineString) {
                if (extra && !extra->inlineXml.isEmpty()) {
                    chunk += extra->inlineXml;
                } else {
                    chunk += HasPrefixedSpace(text) ? QLatin1String("<is><t xml:space=\"preserve\">")
                                                    : QLatin1String("<is><t>");
                    // This text was decoded when it was loaded, so it is escaped as cell text
                    // again. The v text below was stored as read and must not be escaped a second
                    // time.
                    AppendEscaped(chunk, text, false, true);
                    chunk += QLatin1String("</t></is>");
                }
            } else if (!text.isEmpty()) {
                chunk += QLatin1String("<v>");
                AppendEscaped(chunk, text, false);
                chunk += QLatin1String("</v>");
            }
            if (extra)
                chunk += extra->xml;
            chunk += QLatin1String("</c>");
        }
        chunk += QLatin1String("</row>");
        // The size is checked after each row, so a piece may exceed the limit by up to one row.
        if (chunk.size() >= kWriteChunk && !flush())
            return false;
    }
    chunk += QStringView(xml).mid(at + marker.size());
    return flush();
}

} // namespace korvane::workbook
