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

// The number of lines the header announces: a plain decimal integer.
qint64 CountOf(const QString& word, qsizetype lineIndex)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok)
        throw ReadFault{lineIndex};
    return value;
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
    PartTypeReader(const QStringList& lines, const QString& path, const QString& libraryName,
                   const PairTable& valueAttrs, const QString& defaultValueAttr)
        : m_lines(lines), m_path(path), m_library(libraryName), m_valueAttrs(valueAttrs),
          m_defaultValueAttr(defaultValueAttr)
    {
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
    PtypeItemRec ReadPartType(qsizetype& pos);
    void RememberAttrName(const QString& name);

    QStringList m_lines;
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
    if (pos >= m_lines.size()) {
        empty = true;
        return false;
    }
    // The last line is the "*END*" of a complete file.
    m_lines.last().clear();

    QList<PtypeItemRec> read;
    try {
        for (;;) {
            while (pos < m_lines.size() && m_lines.at(pos).isEmpty())
                ++pos;
            if (pos >= m_lines.size())
                break;
            if (SplitToWords(m_lines.at(pos)).size() < 9) {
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
            read.append(ReadPartType(pos));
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

PtypeItemRec PartTypeReader::ReadPartType(qsizetype& pos)
{
    const qsizetype headerIndex = pos;
    QString header = m_lines.at(pos);
    PtypeItemRec item;
    item.HeaderRest = GetHeaderRest(header);
    item.Name = GetNthWord(header, 1);
    item.DecalList = GetNthWord(header, 2);
    item.UnitsWord = GetNthWord(header, 3);
    item.LogicFamily = GetNthWord(header, 4);
    item.LibraryName = m_library;
    m_lastName = item.Name;

    const QStringList counts = item.HeaderRest.split(u' ');
    const qint64 attrCount = CountOf(counts.value(0), headerIndex);
    const qint64 gateCount = CountOf(counts.value(1), headerIndex);
    const qint64 sigPinCount = CountOf(counts.value(2), headerIndex);
    const qint64 alphaPinCount = CountOf(counts.value(3), headerIndex);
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

    for (qint64 n = 0; n < attrCount; ++n, ++pos) {
        const QString& line = LineAt(pos, headerIndex);
        if (line.count(u'"') == 1)
            throw ReadFault{pos};
        NameValueRec attr;
        const QString written = GetQuotedAttrName(line);
        if (written == QStringLiteral("@")) {
            attr.Name = kPrefixListAttr;
            attr.Value = line;
        } else {
            attr.SourceName = written;
            attr.Name = EncodeAttrName(written);
            attr.Value = GetAttrValueFrLine(line);
        }
        RememberAttrName(attr.Name);
        item.Attributes.append(attr);
    }
    item.AttrCount = static_cast<qsizetype>(attrCount);
    SetPtypeAbsValue(item, m_valueAttrs, m_defaultValueAttr);

    // Flag bits 1 and 2 mark a part type of one gate block whatever the gate count says; with both
    // or neither set the gate count holds. Flags 2 and 10 have no pin lines counted in the block.
    const bool oneBlock = ((flags & 1) != 0) != ((flags & 2) != 0);
    const qint64 blocks = oneBlock ? 1 : gateCount;
    const bool pinsNotCounted = flags == 2 || flags == 10;
    for (qint64 b = 0; b < blocks; ++b) {
        const qsizetype blockIndex = pos;
        const QString& first = LineAt(pos, headerIndex);
        const qint64 decals = CountOf(GetWordAt(first, 1), blockIndex);
        const qint64 pins = pinsNotCounted ? 0 : CountOf(GetWordAt(first, 2), blockIndex);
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
    const QStringList lines = SplitFileLines(text);
    if (!HasPartTypeHeader(lines)) {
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
    return PartTypesFromLines(lines, path, libraryName, valueAttrs, defaultValueAttr, items, errorText, empty);
}

bool PartTypesFromLines(const QStringList& lines, const QString& path, const QString& libraryName,
                        const PairTable& valueAttrs, const QString& defaultValueAttr,
                        QList<PtypeItemRec>& items, QString& errorText, bool& empty)
{
    PartTypeReader reader(lines, path, libraryName, valueAttrs, defaultValueAttr);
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
