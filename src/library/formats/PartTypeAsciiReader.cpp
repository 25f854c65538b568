#include "library/formats/PartTypeAsciiReader.h"

#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "library/formats/AbsValue.h"
#include "library/formats/AbsValueSettings.h"
#include "common/PadsLineWords.h"

#include <algorithm>

namespace korvane {

namespace {

const QString kTitle = QStringLiteral("Korvane:");

// A malformed spot of the file; caught inside the reader, never thrown to its callers.
struct ReadFault {
    qsizetype lineIndex;  // 0-based index into the file's lines
};

// A number the header announces: a plain decimal integer.
qint64 CountOf(const QString& word, qsizetype lineIndex)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok)
        throw ReadFault{lineIndex};
    return value;
}

// A number of lines (or of items of at least one line each) that must still be in the file: a
// negative count or one beyond the lines left is a malformed file, never a loop or an overflow.
qint64 LineCountOf(const QString& word, qsizetype lineIndex, qsizetype linesLeft)
{
    const qint64 value = CountOf(word, lineIndex);
    if (value < 0 || value > linesLeft)
        throw ReadFault{lineIndex};
    return value;
}

// The first line of a gate block, in the current form ("GATE ...") or the older one ("G:<decal>...").
bool IsGateLine(const QString& line)
{
    return line.startsWith(QLatin1String("GATE ")) || line == QLatin1String("GATE") || line.startsWith(QLatin1String("G:"));
}

// PADS leaves the decal field of a part type without PCB decal empty: the name is followed by two
// blanks ("1117-3.3  I UND 5 1 0 0 0"), so the header has eight words where others have nine.
bool HasEmptyDecalField(const QString& header)
{
    const QStringList fields = header.split(u' ');
    return fields.size() > 2 && !fields.at(0).isEmpty() && fields.at(1).isEmpty();
}

// The index of the last line holding more than blanks, or -1.
qsizetype LastNonBlankLine(const QStringList& lines)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!TrimBlanks(lines.at(i)).isEmpty())
            return i;
    }
    return -1;
}

// A part-type header line splits at single spaces into five or more items (empty ones count).
bool IsFirstHeaderCandidate(const QString& line)
{
    return line.split(u' ').size() >= 5;
}

bool HasPartTypeHeader(const QStringList& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), IsFirstHeaderCandidate);
}

class PartTypeReader {
public:
    PartTypeReader(const QStringList& lines, const QStringList& lineEnds, const QString& path,
                   const QString& libraryName, const PairTable& valueAttrs, const QString& defaultValueAttr)
        : m_lines(lines), m_ends(lineEnds), m_path(path), m_library(libraryName), m_valueAttrs(valueAttrs),
          m_defaultValueAttr(defaultValueAttr)
    {
        if (m_ends.size() != m_lines.size())
            m_ends.clear();
    }

    bool Run(QList<PtypeItemRec>& items, QString& errorText, bool& empty);

private:
    // The line at `index`; past the end of the file the count read at `countLine` was wrong.
    const QString& LineAt(qsizetype index, qsizetype countLine) const
    {
        if (index < 0 || index >= m_lines.size())
            throw ReadFault{countLine};
        return m_lines.at(index);
    }
    PtypeItemRec ReadPartType(qsizetype& pos, bool emptyDecal);
    NameValueRec ReadAttribute(qsizetype& pos, qsizetype headerIndex, bool lfValues);
    bool LfValuesInBlock(qsizetype pos, qint64 attrCount) const;
    bool CrBreakAfter(qsizetype index) const;
    qsizetype LinesLeft(qsizetype pos) const { return m_lines.size() - pos; }
    void RememberAttrName(const QString& name);

    QStringList m_lines;
    QStringList m_ends;   // the line end after each line, when the caller knows them
    QString m_path;
    QString m_library;
    PairTable m_valueAttrs;
    QString m_defaultValueAttr;
    QStringList m_attrNames;  // distinct stored attribute names of the file, case ignored
    QString m_lastName;
};

bool PartTypeReader::Run(QList<PtypeItemRec>& items, QString& errorText, bool& empty)
{
    m_attrNames.clear();
    m_lastName.clear();

    // Whatever precedes the first header line (the file header of any PADS version, empty lines)
    // is skipped: a header line has at least five single-space items.
    qsizetype pos = 0;
    while (pos < m_lines.size() && !IsFirstHeaderCandidate(m_lines.at(pos)))
        ++pos;
    // A complete export ends with "*END*" (blank lines may follow it). Whatever PADS had not written
    // yet when the file was cut off - a pin line, whole part types - must not pass for a library that
    // holds less, so a file without that end is refused whole.
    const qsizetype last = LastNonBlankLine(m_lines);
    const bool complete = last >= 0 && TrimBlanks(m_lines.at(last)) == QLatin1String("*END*");
    if (!complete && last >= 0) {
        items.clear();
        errorText = QStringLiteral("The file ends before its \"*END*\" line: the export is incomplete.") + u'\n'
                    + FileLineText(m_path, last + 1);
        return false;
    }
    if (pos >= m_lines.size()) {
        empty = true;
        return false;
    }
    m_lines.resize(last);
    if (!m_ends.isEmpty())
        m_ends.resize(last);

    QList<PtypeItemRec> read;
    try {
        for (;;) {
            while (pos < m_lines.size() && m_lines.at(pos).isEmpty())
                ++pos;
            if (pos >= m_lines.size())
                break;
            const qsizetype words = SplitToWords(m_lines.at(pos)).size();
            const bool emptyDecal = words == 8 && HasEmptyDecalField(m_lines.at(pos));
            if (words < 9 && !emptyDecal) {
                MsgBox(QStringLiteral("Syntax error in PADS library ") + m_library + QStringLiteral(" on row ")
                           + m_lines.at(pos) + QStringLiteral(". ") + u'\n'
                           + QStringLiteral("Please run Library ascii export/import using PADS Library Manager "
                                            "and try again. No data loaded.")
                           + u'\n' + FileLineText(m_path, pos + 1),
                       MsgButtons::OK, kTitle);
                items.clear();
                errorText.clear();
                return false;
            }
            read.append(ReadPartType(pos, emptyDecal));
        }
    } catch (const ReadFault& fault) {
        items.clear();
        errorText = QStringLiteral("Error when reading parttype '") + m_lastName
                    + QStringLiteral("'. Please check for syntax errors.") + u'\n'
                    + FileLineText(m_path, fault.lineIndex + 1);
        return false;
    }
    items = read;
    return !items.isEmpty();
}

PtypeItemRec PartTypeReader::ReadPartType(qsizetype& pos, bool emptyDecal)
{
    const qsizetype headerIndex = pos;
    QString header = m_lines.at(pos);
    PtypeItemRec item;
    if (emptyDecal) {
        // The fields after the empty decal field move up by one word.
        header = CollapseSpaces(header);
        const QStringList words = header.split(u' ');
        item.Name = words.value(0);
        item.UnitsWord = words.value(1);
        item.LogicFamily = words.value(2);
        item.HeaderRest = TrimBlanks(words.mid(3).join(u' '));
    } else {
        item.HeaderRest = GetHeaderRest(header);
        item.Name = GetNthWord(header, 1);
        item.DecalList = GetNthWord(header, 2);
        item.UnitsWord = GetNthWord(header, 3);
        item.LogicFamily = GetNthWord(header, 4);
    }
    item.LibraryName = m_library;
    m_lastName = item.Name;

    // Every count but the flags number is a number of lines still to come (a gate block and an
    // alphanumeric pin take one line at least).
    const qsizetype left = LinesLeft(headerIndex + 1);
    const QStringList counts = item.HeaderRest.split(u' ');
    const qint64 attrCount = LineCountOf(counts.value(0), headerIndex, left);
    const qint64 gateCount = LineCountOf(counts.value(1), headerIndex, left);
    const qint64 sigPinCount = LineCountOf(counts.value(2), headerIndex, left);
    const qint64 alphaPinCount = CountOf(counts.value(3), headerIndex);
    if (alphaPinCount < 0)
        throw ReadFault{headerIndex};
    const qint64 flags = CountOf(counts.value(4), headerIndex);

    // Names must stand in SQL texts and column values: warn, then store the encoded form.
    const QString padsName = item.Name;
    if (padsName.contains(u'"')) {
        MsgBox(QStringLiteral("Warning: Illegal character found in parttypename ") + padsName
                   + QStringLiteral(". Will appear as __ in Korvane."),
               MsgButtons::OK, kTitle);
    }
    QString halfEncoded = padsName;
    halfEncoded.replace(u'"', QStringLiteral("__"));
    if (halfEncoded.contains(u'\'')) {
        MsgBox(QStringLiteral("Warning: Illegal character found in parttypename ") + halfEncoded
                   + QStringLiteral(". Will appear as _/_ in Korvane."),
               MsgButtons::OK, kTitle);
    }
    item.Name = EncodePtypeName(padsName);

    ++pos;
    item.TimeStamp = GetTimStampfrString(LineAt(pos, headerIndex));
    ++pos;

    // Flag bits 1 and 2 mark a part type of one gate block whatever the gate count says; with both
    // or neither set the gate count holds. Flags 2 and 10 have no pin lines counted in the block.
    const bool oneBlock = ((flags & 1) != 0) != ((flags & 2) != 0);
    const qint64 blocks = oneBlock ? 1 : gateCount;
    const bool pinsNotCounted = flags == 2 || flags == 10;

    // Values spanning lines in LF form are told by the gate line after them: only a part type with
    // a gate block has one of its own.
    const bool lfValues = blocks > 0 && LfValuesInBlock(pos, attrCount);
    for (qint64 n = 0; n < attrCount; ++n) {
        NameValueRec attr = ReadAttribute(pos, headerIndex, lfValues);
        RememberAttrName(attr.Name);
        item.Attributes.append(attr);
    }
    item.AttrCount = static_cast<qsizetype>(attrCount);
    SetPtypeAbsValue(item, m_valueAttrs, m_defaultValueAttr);

    for (qint64 b = 0; b < blocks; ++b) {
        const qsizetype blockIndex = pos;
        const QString& first = LineAt(pos, headerIndex);
        const qsizetype blockLeft = LinesLeft(pos + 1);
        const qint64 decals = LineCountOf(GetWordAt(first, 1), blockIndex, blockLeft);
        const qint64 pins = pinsNotCounted ? 0 : LineCountOf(GetWordAt(first, 2), blockIndex, blockLeft - decals);
        item.GateLines.append(first);
        ++pos;
        for (qint64 n = 0; n < decals + pins; ++n, ++pos)
            item.GateLines.append(LineAt(pos, blockIndex));
    }
    item.GateCount = static_cast<qsizetype>(blocks > 0 ? blocks : 0);

    for (qint64 n = 0; n < sigPinCount; ++n, ++pos)
        item.SigPinLines.append(LineAt(pos, headerIndex));

    if (alphaPinCount >= 1) {
        while (pos < m_lines.size() && !m_lines.at(pos).isEmpty()) {
            item.AlphaPinLines.append(m_lines.at(pos));
            ++pos;
        }
    }
    return item;
}

// One attribute from the line at `pos` on; `pos` moves past its last line. A value that spans
// lines (a long Description) keeps its inner line breaks as the file has them, so it is written
// back byte for byte: CR CR LF in a CR LF file (the value's own line end inside the file's), LF in
// an LF file (`lfValues`: the block holds more lines than attributes before its gate line).
NameValueRec PartTypeReader::ReadAttribute(qsizetype& pos, qsizetype headerIndex, bool lfValues)
{
    const QString& line = LineAt(pos, headerIndex);
    if (line.count(u'"') == 1)
        throw ReadFault{pos};
    NameValueRec attr;
    const QString written = GetQuotedAttrName(line);
    if (written == QStringLiteral("@")) {
        attr.Name = kPrefixListAttr;
        attr.Value = line;
        ++pos;
        return attr;
    }
    attr.SourceName = written;
    attr.Name = EncodeAttrName(written);
    attr.Value = GetAttrValueFrLine(line);
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (line.mid(open + 1, close - open - 1).contains(u'\t')) {
        ++pos;
        return attr;
    }

    QString value = line.mid(close + 1);
    bool continued = false;
    for (;;) {
        if (CrBreakAfter(pos)) {
            value += QStringLiteral("\r\r\n") + m_lines.at(pos + 2);
            pos += 2;
            continued = true;
            continue;
        }
        const qsizetype next = pos + 1;
        const bool lfBreak = m_ends.isEmpty() || m_ends.at(pos) == QLatin1String("\n");
        if (lfValues && lfBreak && next < m_lines.size() && !m_lines.at(next).isEmpty()
            && !m_lines.at(next).startsWith(u'"') && !IsGateLine(m_lines.at(next))) {
            value += u'\n' + m_lines.at(next);
            pos = next;
            continued = true;
            continue;
        }
        break;
    }
    ++pos;
    if (continued)
        attr.Value = TrimBlanks(value);
    return attr;
}

// True when the attribute lines that start at `pos` run, without an empty line, to a gate line
// and are more than the attributes announced: the extra lines continue values.
bool PartTypeReader::LfValuesInBlock(qsizetype pos, qint64 attrCount) const
{
    qsizetype i = pos;
    while (i < m_lines.size() && !m_lines.at(i).isEmpty() && !IsGateLine(m_lines.at(i)))
        ++i;
    return i < m_lines.size() && IsGateLine(m_lines.at(i)) && i - pos > attrCount;
}

// The line at `index` ends in a lone CR and the empty line after it in CR LF: a line break inside
// a value, and the value goes on at index + 2.
bool PartTypeReader::CrBreakAfter(qsizetype index) const
{
    return !m_ends.isEmpty() && index + 2 < m_lines.size() && m_ends.at(index) == QLatin1String("\r")
           && m_lines.at(index + 1).isEmpty() && m_ends.at(index + 1) == QLatin1String("\r\n");
}

void PartTypeReader::RememberAttrName(const QString& name)
{
    if (!m_attrNames.contains(name, Qt::CaseInsensitive))
        m_attrNames.append(name);
}

} // namespace

bool AsciitoPartttypeItems(const QString& path, const QString& libraryName, QList<PtypeItemRec>& items,
                           QString& errorText, bool& empty)
{
    const QString fault = QStringLiteral("Error when reading parttype ''. Please check for syntax errors.") + u'\n';
    QString text;
    FileFailure failure;
    if (!ReadAnsiText(path, text, &failure)) {
        items.clear();
        errorText = fault + QStringLiteral("File: %1 (%2)").arg(path, failure.description);
        return false;
    }
    QStringList lineEnds;
    const QStringList lines = SplitLinesKeepingEnds(text, lineEnds);
    if (!HasPartTypeHeader(lines) && TrimBlanks(lines.value(LastNonBlankLine(lines))) == QLatin1String("*END*")) {
        empty = true;
        return false;
    }

    PairTable valueAttrs;
    QString defaultValueAttr;
    DbError dbError;
    if (!GetAbsValAttrPairs(valueAttrs, defaultValueAttr, &dbError)) {
        if (dbError.IsSet()) {
            items.clear();
            errorText = fault + QStringLiteral("Error %1 %2").arg(dbError.number).arg(dbError.description);
            return false;
        }
        valueAttrs.clear();
    }
    return PartTypesFromLines(lines, path, libraryName, valueAttrs, defaultValueAttr, items, errorText, empty,
                              lineEnds);
}

bool PartTypesFromLines(const QStringList& lines, const QString& path, const QString& libraryName,
                        const PairTable& valueAttrs, const QString& defaultValueAttr,
                        QList<PtypeItemRec>& items, QString& errorText, bool& empty, const QStringList& lineEnds)
{
    PartTypeReader reader(lines, lineEnds, path, libraryName, valueAttrs, defaultValueAttr);
    return reader.Run(items, errorText, empty);
}

QStringList SplitLinesKeepingEnds(const QString& text, QStringList& lineEnds)
{
    QStringList lines;
    lineEnds.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            lineEnds.append(QStringLiteral("\r\n"));
            ++i;
        } else {
            lineEnds.append(QString(c));
        }
        start = i + 1;
    }
    if (start < n) {
        lines.append(text.mid(start));
        lineEnds.append(QString());
    }
    return lines;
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
    for (const NameValueRec& attr : item.Attributes) {
        if (attr.Name.compare(attrName, Qt::CaseInsensitive) == 0) {
            QString failed;
            item.AbsValue = GetAbsValueFrString(attr.Value, failed, QStringLiteral("AsciitoPartttypeItems"));
            return;
        }
    }
}

QString FileLineText(const QString& path, qsizetype lineNumber)
{
    return QStringLiteral("File: %1, line %2").arg(path).arg(lineNumber);
}

} // namespace korvane
