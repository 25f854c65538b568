#include "library/formats/PartTypeAsciiReader.h"

#include "common/MessageBox.h"
#include "common/ParallelJobs.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "library/formats/AbsValue.h"
#include "library/formats/AbsValueSettings.h"
#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"
#include "common/PadsPartTypeText.h"

#include <algorithm>
#include <utility>

namespace korvane {

namespace {

const QString kTitle = QStringLiteral("Korvane:");
const QString kReadFault = QStringLiteral("Error when reading parttype ''. Please check for syntax errors.") + u'\n';

bool HasPartTypeHeader(const QStringList& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), IsFirstPartTypeHeaderCandidate);
}

// A box reading found to show, shown on the calling thread once reading has ended.
struct ReaderBox {
    QString text;
    QString title = kTitle;
};

class PartTypeReader {
public:
    PartTypeReader(const QStringList& lines, const QStringList& lineEnds, const QString& path,
                   const QString& libraryName, const PairTable& valueAttrs, const QString& defaultValueAttr)
        : m_lines(lines), m_ends(lineEnds), m_path(path), m_library(libraryName), m_valueAttrs(valueAttrs),
          m_defaultValueAttr(defaultValueAttr)
    {
    }

    bool Run(QList<PtypeItemRec>& items, QString& errorText, bool& empty);
    bool RunChunk(QList<PtypeItemRec>& items, bool first, bool last) const;

private:
    // What reading the part types from one header line on gave: the records, the boxes to show
    // (in order), where reading stopped, and the fault it stopped at, if any.
    struct Piece {
        QList<PtypeItemRec> items;
        QList<ReaderBox> boxes;
        qsizetype stop = 0;
        enum class Fault { None, NotAHeader, Text, Nul } fault = Fault::None;
        qsizetype faultLine = 0;
        QString lastName;
        QString nulAttr;   // the attribute whose line holds the NUL (Fault::Nul), its name as written
    };

    void ReadPiece(const PartTypeTextReader& reader, qsizetype from, qsizetype to, Piece& piece) const;
    bool NulIn(const PartTypeText& text, Piece& piece) const;
    QList<qsizetype> PieceStarts(const PartTypeTextReader& reader, qsizetype first, qsizetype last) const;
    PtypeItemRec RecordOf(const PartTypeText& text, QList<ReaderBox>& boxes) const;
    NameValueRec AttributeOf(const PartTypeAttrText& text) const;

    const QStringList& m_lines;
    const QStringList& m_ends;   // the line end after each line, when the caller knows them
    QString m_path;
    QString m_library;
    PairTable m_valueAttrs;
    QString m_defaultValueAttr;
};

// Reads part types from the header line at `from` on until reading reaches the line `to` (or the
// end): a part type that begins before `to` is read whole, wherever it ends.
void PartTypeReader::ReadPiece(const PartTypeTextReader& reader, qsizetype from, qsizetype to, Piece& piece) const
{
    qsizetype pos = from;
    try {
        while (reader.NextHeader(pos) && pos < to) {
            if (!reader.IsHeaderLine(pos)) {
                piece.boxes.append({QStringLiteral("Syntax error in PADS library ") + m_library + QStringLiteral(" on row ")
                                   + m_lines.at(pos) + QStringLiteral(". ") + u'\n'
                                   + QStringLiteral("Please run Library ascii export/import using PADS Library Manager "
                                                    "and try again. No data loaded.")
                                   + u'\n' + FileLineText(m_path, pos + 1)});
                piece.fault = Piece::Fault::NotAHeader;
                return;
            }
            piece.lastName = SplitToWords(m_lines.at(pos)).value(0);
            const PartTypeText text = reader.Read(pos);
            if (NulIn(text, piece))
                return;
            piece.items.append(RecordOf(text, piece.boxes));
        }
    } catch (const PartTypeTextFault& fault) {
        piece.fault = Piece::Fault::Text;
        piece.faultLine = fault.lineIndex;
        return;
    }
    piece.stop = pos;
}

// A PADS ASCII library holds no NUL character: one in a part type's lines is damage, which no back
// end keeps (a server refuses the text, a file would keep what PADS never wrote), so the file is
// refused whole, naming the part type, the attribute that holds it (where one does) and the line.
bool PartTypeReader::NulIn(const PartTypeText& text, Piece& piece) const
{
    qsizetype line = text.headerIndex;
    while (line < text.endIndex && line < m_lines.size() && !m_lines.at(line).contains(QChar(0)))
        ++line;
    if (line >= text.endIndex || line >= m_lines.size())
        return false;
    piece.fault = Piece::Fault::Nul;
    piece.faultLine = line;
    for (const PartTypeAttrText& attr : text.attributes) {
        if (attr.text.contains(QChar(0))) {
            piece.nulAttr = GetQuotedAttrName(attr.text);
            break;
        }
    }
    return true;
}

// Where the pieces of a large library begin: header lines after an empty line, spread evenly over
// the file. A piece that does not begin where the part type before it ends is found out after
// reading (its previous piece stops elsewhere), and the file is then read in one piece.
QList<qsizetype> PartTypeReader::PieceStarts(const PartTypeTextReader& reader, qsizetype first, qsizetype last) const
{
    constexpr qsizetype kLinesPerPiece = 50000;
    const int pieces = static_cast<int>(std::min<qsizetype>(ParallelPieces(), (last - first) / kLinesPerPiece + 1));
    QList<qsizetype> starts{first};
    for (int k = 1; k < pieces; ++k) {
        qsizetype at = std::max(starts.last() + 1, first + (last - first) * k / pieces);
        while (at <= last && !(m_lines.at(at - 1).isEmpty() && !m_lines.at(at).isEmpty() && reader.IsHeaderLine(at)))
            ++at;
        if (at > last)
            break;
        starts.append(at);
    }
    return starts;
}

bool PartTypeReader::Run(QList<PtypeItemRec>& items, QString& errorText, bool& empty)
{
    // Whatever precedes the first header line (the file header of any PADS version, empty lines)
    // is skipped: a header line has at least five single-space items.
    qsizetype pos = 0;
    while (pos < m_lines.size() && !IsFirstPartTypeHeaderCandidate(m_lines.at(pos)))
        ++pos;
    // A complete export holds its "*END*" line; what follows it is no part type. Whatever PADS had
    // not written yet when the file was cut off - a pin line, whole part types - must not pass for a
    // library that holds less, so a file without that line is refused whole.
    const qsizetype last = PadsEndLineIndex(m_lines);
    if (const qsizetype written = LastNonBlankLine(m_lines); last < 0 && written >= 0) {
        items.clear();
        errorText = CutOffExportText() + QStringLiteral(".\n") + FileLineText(m_path, written + 1);
        return false;
    }
    if (pos >= last) {
        empty = true;
        return false;
    }

    // A large library is read in pieces at once; each piece must stop where the next begins, or
    // the file is read again in one piece. The first fault in file order ends the reading, as it
    // would in one piece.
    const PartTypeTextReader reader(m_lines, m_ends, last);
    const QList<qsizetype> starts = PieceStarts(reader, pos, last);
    QList<Piece> pieces(starts.size());
    RunJobsAtOnce(static_cast<int>(starts.size()), [&](int k) {
        ReadPiece(reader, starts.at(k), k + 1 < starts.size() ? starts.at(k + 1) : last + 1, pieces[k]);
    });
    qsizetype used = 0;
    while (used + 1 < pieces.size() && pieces.at(used).fault == Piece::Fault::None
           && pieces.at(used).stop == starts.at(used + 1))
        ++used;
    if (used + 1 < pieces.size() && pieces.at(used).fault == Piece::Fault::None) {
        pieces = QList<Piece>(1);
        ReadPiece(reader, pos, last + 1, pieces[0]);
        used = 0;
    }
    pieces.resize(used + 1);

    for (const Piece& piece : pieces) {
        for (const ReaderBox& box : piece.boxes)
            MsgBox(box.text, MsgButtons::OK, box.title);
    }
    const Piece& end = pieces.last();
    if (end.fault != Piece::Fault::None) {
        items.clear();
        errorText.clear();
        if (end.fault == Piece::Fault::Text)
            errorText = QStringLiteral("Error when reading parttype '") + end.lastName
                        + QStringLiteral("'. Please check for syntax errors.") + u'\n'
                        + FileLineText(m_path, end.faultLine + 1);
        if (end.fault == Piece::Fault::Nul) {
            const auto shown = [](QString text) { return text.replace(QChar(0), QStringLiteral("\\0")); };
            const QString where = end.nulAttr.isNull()
                                      ? QStringLiteral("its line %1 holds").arg(end.faultLine + 1)
                                      : QStringLiteral("its attribute '%1' holds").arg(shown(end.nulAttr));
            errorText = QStringLiteral("Error when reading parttype '%1': %2 a NUL character, which a PADS ASCII "
                                       "library never holds; the file is damaged. No data loaded.")
                            .arg(shown(end.lastName), where)
                        + u'\n' + FileLineText(m_path, end.faultLine + 1);
        }
        return false;
    }
    QList<PtypeItemRec> read;
    qsizetype count = 0;
    for (const Piece& piece : pieces)
        count += piece.items.size();
    read.reserve(count);
    for (Piece& piece : pieces)
        read.append(std::move(piece.items));
    items = std::move(read);
    return !items.isEmpty();
}

// A chunk read as reading the whole file would read its lines: its part types from the first
// header line (the first chunk skips the file's own header), up to the "*END*" line in the last
// chunk, every part type read whole and nothing but empty lines after the last one.
bool PartTypeReader::RunChunk(QList<PtypeItemRec>& items, bool first, bool last) const
{
    qsizetype pos = 0;
    while (first && pos < m_lines.size() && !IsFirstPartTypeHeaderCandidate(m_lines.at(pos)))
        ++pos;
    qsizetype end = m_lines.size();
    if (last) {
        end = PadsEndLineIndex(m_lines);
        if (end < 0)
            return false;
    }
    if (pos >= end)
        return false;
    const PartTypeTextReader reader(m_lines, m_ends, end);
    Piece piece;
    ReadPiece(reader, pos, end, piece);
    if (piece.fault != Piece::Fault::None || !piece.boxes.isEmpty() || piece.stop != end)
        return false;
    items = std::move(piece.items);
    return true;
}

PtypeItemRec PartTypeReader::RecordOf(const PartTypeText& text, QList<ReaderBox>& boxes) const
{
    PtypeItemRec item;
    item.Name = text.name;
    item.DecalList = text.decalList;
    item.UnitsWord = text.unitsWord;
    item.LogicFamily = text.logicFamily;
    item.HeaderRest = text.headerRest;
    item.LibraryName = m_library;

    // Names must stand in SQL texts and column values: warn, then store the encoded form.
    const QString padsName = item.Name;
    if (padsName.contains(u'"')) {
        boxes.append({QStringLiteral("Warning: Illegal character found in parttypename ") + padsName
                     + QStringLiteral(". Will appear as __ in Korvane.")});
    }
    QString halfEncoded = padsName;
    halfEncoded.replace(u'"', QStringLiteral("__"));
    if (halfEncoded.contains(u'\'')) {
        boxes.append({QStringLiteral("Warning: Illegal character found in parttypename ") + halfEncoded
                     + QStringLiteral(". Will appear as _/_ in Korvane.")});
    }
    item.Name = EncodePtypeName(padsName);
    // Pieces are read on other threads: the box of a line without a time stamp is shown with the
    // others, in file order, once reading has ended.
    QString stampFault;
    item.TimeStamp = ReadTimStampLine(text.timeStampLine, stampFault);
    if (!stampFault.isEmpty())
        boxes.append({stampFault, kTimeStampFaultTitle});

    item.Attributes.reserve(text.attributes.size());
    item.AttrPlaces.reserve(text.attributes.size());
    for (const PartTypeAttrText& attr : text.attributes) {
        const NameValueRec rec = AttributeOf(attr);
        item.Attributes.append(rec);
        PtypeAttrPlace place{rec.SourceName.isEmpty() ? rec.Name : rec.SourceName, QString()};
        if (!attr.continued && GetQuotedText(attr.text).contains(u'\t'))
            place.tabLine = attr.text;
        item.AttrPlaces.append(place);
    }
    item.AttrCount = static_cast<qsizetype>(text.attrCount);
    SetPtypeAbsValue(item, m_valueAttrs, m_defaultValueAttr);

    item.GateLines = text.gateLines;
    item.GateCount = static_cast<qsizetype>(text.gateBlocks > 0 ? text.gateBlocks : 0);
    item.SigPinLines = text.sigPinLines;
    item.AlphaPinLines = text.alphaPinLines;
    return item;
}

// The stored name and value of one attribute. The value is what follows the blank after the quoted
// name, as PADS holds it: blanks at either end and the inner breaks of a value over several lines
// stay, so the part type is written back as it was read.
NameValueRec PartTypeReader::AttributeOf(const PartTypeAttrText& text) const
{
    NameValueRec attr;
    const QString written = GetQuotedAttrName(text.text);
    if (written == QStringLiteral("@")) {
        attr.Name = kPrefixListAttr;
        attr.Value = text.text;
        return attr;
    }
    attr.SourceName = written;
    attr.Name = EncodeAttrName(written);
    const qsizetype open = text.text.indexOf(u'"');
    const qsizetype close = text.text.indexOf(u'"', open + 1);
    if (!text.continued && GetQuotedText(text.text).contains(u'\t')) {
        attr.Value = GetAttrValueFrLine(text.text);
        return attr;
    }
    attr.Value = text.text.mid(close + 1);
    if (attr.Value.startsWith(u' '))
        attr.Value.remove(0, 1);
    return attr;
}

} // namespace

bool AsciitoPartttypeItems(const QString& path, const QString& libraryName, QList<PtypeItemRec>& items,
                           QString& errorText, bool& empty)
{
    QString text;
    if (!ReadPartTypeFile(path, text, errorText)) {
        items.clear();
        return false;
    }
    return PartTypesFromText(text, path, libraryName, items, errorText, empty);
}

bool ReadPartTypeFile(const QString& path, QString& text, QString& errorText)
{
    FileFailure failure;
    if (ReadAnsiText(path, text, &failure))
        return true;
    errorText = kReadFault + QStringLiteral("File: %1 (%2)").arg(path, failure.description);
    return false;
}

bool ReadPartTypeValueSettings(PartTypeValueSettings& settings, QString& errorText)
{
    settings = PartTypeValueSettings();
    DbError dbError;
    QString general;
    if (!GetAbsValAttrPairs(settings.valueAttrs, settings.defaultValueAttr, &dbError, &general)) {
        if (dbError.IsSet()) {
            errorText = kReadFault + QStringLiteral("Error %1 %2").arg(dbError.number).arg(dbError.description);
            return false;
        }
        settings.valueAttrs.clear();
    }
    // Without family pairs the general value attribute (General Settings) gives every part type its
    // value, as the recalculation does; a reload thus keeps the values a recalculation wrote.
    if (settings.valueAttrs.isEmpty())
        settings.generalValueAttr = general;
    return true;
}

bool PartTypesFromText(const QString& text, const QString& path, const QString& libraryName,
                       QList<PtypeItemRec>& items, QString& errorText, bool& empty)
{
    QStringList lineEnds;
    const QStringList lines = SplitLinesKeepingEnds(text, lineEnds);
    if (const qsizetype end = PadsEndLineIndex(lines); end >= 0 && !HasPartTypeHeader(lines.first(end))) {
        empty = true;
        return false;
    }
    PartTypeValueSettings settings;
    if (!ReadPartTypeValueSettings(settings, errorText)) {
        items.clear();
        return false;
    }
    if (!PartTypesFromLines(lines, path, libraryName, settings.valueAttrs, settings.defaultValueAttr, items, errorText,
                            empty, lineEnds))
        return false;
    if (!settings.generalValueAttr.isEmpty()) {
        for (PtypeItemRec& item : items)
            SetPtypeAbsValueFrAttr(item, settings.generalValueAttr);
    }
    return true;
}

bool PartTypesOfChunk(const QStringList& lines, const QStringList& lineEnds, const QString& path,
                      const QString& libraryName, const PartTypeValueSettings& settings, bool first, bool last,
                      QList<PtypeItemRec>& items)
{
    const PartTypeReader reader(lines, lineEnds, path, libraryName, settings.valueAttrs, settings.defaultValueAttr);
    if (!reader.RunChunk(items, first, last))
        return false;
    if (!settings.generalValueAttr.isEmpty()) {
        for (PtypeItemRec& item : items)
            SetPtypeAbsValueFrAttr(item, settings.generalValueAttr);
    }
    return true;
}

bool PartTypesFromLines(const QStringList& lines, const QString& path, const QString& libraryName,
                        const PairTable& valueAttrs, const QString& defaultValueAttr,
                        QList<PtypeItemRec>& items, QString& errorText, bool& empty, const QStringList& lineEnds)
{
    PartTypeReader reader(lines, lineEnds, path, libraryName, valueAttrs, defaultValueAttr);
    return reader.Run(items, errorText, empty);
}

QString GetNthWord(const QString& line, int n)
{
    const QStringList words = CollapseSpaces(line).split(u' ');
    if (n < 1 || n > words.size())
        return QStringLiteral("ENDOFLINE");
    return words.at(n - 1);
}

QString GetHeaderRest(QString& headerLine)
{
    headerLine = CollapseSpaces(headerLine);
    return TrimBlanks(headerLine.split(u' ').mid(4).join(u' '));
}

QString GetQuotedText(const QString& line)
{
    const qsizetype open = line.indexOf(u'"');
    if (open < 0)
        return QString();
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (close < 0)
        return QString();
    return line.mid(open + 1, close - open - 1);
}

QString GetQuotedAttrName(const QString& line)
{
    if (!line.contains(u'"'))
        return QStringLiteral("@");
    const QString quoted = GetQuotedText(line);
    if (quoted.contains(u'\t'))
        return quoted.split(u'\t', Qt::SkipEmptyParts).value(0);
    return quoted;
}

QString GetAttrValueFrLine(const QString& line)
{
    if (!line.contains(u'"'))
        return line;
    const QString quoted = GetQuotedText(line);
    if (quoted.contains(u'\t')) {
        const QStringList parts = quoted.split(u'\t', Qt::SkipEmptyParts);
        return parts.isEmpty() ? QString() : parts.last();
    }
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (close < 0)
        return QString();
    return TrimBlanks(line.mid(close + 1));
}

QString GetWordAt(const QString& line, qsizetype index)
{
    return line.split(u' ').value(index);
}

void SetPtypeAbsValue(PtypeItemRec& item, const PairTable& valueAttrs, const QString& defaultValueAttr)
{
    item.AbsValue = -1.0;
    if (valueAttrs.isEmpty())
        return;
    QString attrName = defaultValueAttr;
    for (const StringPairRec& pair : valueAttrs) {
        if (pair.Name == item.LogicFamily) {
            attrName = pair.Content;
            break;
        }
    }
    SetPtypeAbsValueFrAttr(item, attrName);
}

void SetPtypeAbsValueFrAttr(PtypeItemRec& item, const QString& attrName)
{
    item.AbsValue = -1.0;
    // The value attribute spelt as set, else in another spelling.
    if (const qsizetype at = FindAttrSpelling(item.Attributes, attrName); at >= 0) {
        QString failed;
        item.AbsValue = GetAbsValueFrString(item.Attributes.at(at).Value, failed, QStringLiteral("AsciitoPartttypeItems"));
    }
}

QString FileLineText(const QString& path, qsizetype lineNumber)
{
    return QStringLiteral("File: %1, line %2").arg(path).arg(lineNumber);
}

} // namespace korvane
