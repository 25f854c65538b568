/*
 * Splits the text of a library file into items, keeping their lines as written, and builds the
 * same layout again for writing. ReadLibraryFileText loads the file, takes the kind from the first
 * line and hands the rest to SplitLibraryItems, whose ItemSplitter moves one position forward from
 * header to header. Faults travel as exceptions inside and become a PadsStatus with a file line in
 * the public functions, so a fault in one item discards them all. What stands from "*END*" on is
 * kept apart, and LibraryFileLines puts it back after the items.
 */
#include "pads/PadsLibraryText.h"

#include "common/Files.h"
#include "common/TextFiles.h"
#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"
#include "common/PadsCaeDecalText.h"
#include "common/PadsPartTypeText.h"
#include "common/PadsPcbDecalText.h"

#include <QFileInfo>

#include <algorithm>

namespace korvane {

namespace {

const QString kHeaderStart = QStringLiteral("*PADS-LIBRARY-");

struct KindWords {
    PadsLibraryItemKind kind;
    const char* headerWord; // between "*PADS-LIBRARY-" and "-V"
    const char* fileStem;   // library file extension before the version word
    const char* exportExt;
};

// WordsOf searches this table for the words to write, KindOfHeaderLine for the kind of a header
// read. A new kind needs a row here, or WordsOf gives it the words of part types, and also a case
// in ItemSplitter::Split and a higher bound in KindOfNumber.
const KindWords kKinds[] = {
    {PadsLibraryItemKind::PartTypes, "PART-TYPES", ".pt", ".p"},
    {PadsLibraryItemKind::PcbDecals, "PCB-DECALS", ".pd", ".d"},
    {PadsLibraryItemKind::CaeDecals, "SCH-DECALS", ".ld", ".c"},
    {PadsLibraryItemKind::Lines, "LINE-ITEMS", ".ln", ".l"},
};

const KindWords& WordsOf(PadsLibraryItemKind kind)
{
    for (const KindWords& k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

// A fault of the file: the message and the 1-based file line it belongs to.
struct SplitFault {
    int line;
    QString what;
};

// The second word must hold exactly six whole numbers parted by dots: year, month, day, hour,
// minute, second. A missing part, a part that is no number or an impossible value such as month 13
// gives a null time and no fault, so a bad stamp does not make its item unreadable.
QDateTime ReadTimeStamp(const QString& line)
{
    const QStringList words = SplitToWords(line);
    if (words.size() < 2 || words[0] != QLatin1String("TIMESTAMP"))
        return {};
    const QStringList parts = words[1].split(QLatin1Char('.'));
    if (parts.size() != 6)
        return {};
    int n[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok)
            return {};
    }
    const QDateTime stamp(QDate(n[0], n[1], n[2]), QTime(n[3], n[4], n[5]));
    return stamp.isValid() ? stamp : QDateTime();
}

// The message of a malformed part type.
QString PartTypeFaultText(const PartTypeTextFault& fault)
{
    switch (fault.kind) {
    case PartTypeTextFault::ShortHeader:
        return QStringLiteral("The header line of a part type needs 9 words (8 with an empty PCB decal field)");
    case PartTypeTextFault::BadCount:
        return QStringLiteral("A count of the line is no number or runs past the end of the items");
    case PartTypeTextFault::BadLine:
        break;
    }
    return QStringLiteral("The attribute line holds one double quote");
}

// The message of a malformed decal, PCB or CAE alike (their fault kinds are numbered alike:
// short header, bad count, cut off).
QString DecalFaultText(int kind, int word, int headerWords, const QString& name)
{
    // The switch below compares a plain int with the PCB enumerators although CAE faults come
    // through here too; this check stops the build if the two numberings drift apart.
    static_assert(int(PcbDecalTextFault::ShortHeader) == int(CaeDecalTextFault::ShortHeader)
                  && int(PcbDecalTextFault::BadCount) == int(CaeDecalTextFault::BadCount)
                  && int(PcbDecalTextFault::CutOff) == int(CaeDecalTextFault::CutOff));
    switch (kind) {
    case PcbDecalTextFault::ShortHeader:
        return QStringLiteral("The header line of an item needs %1 words").arg(headerWords);
    case PcbDecalTextFault::BadCount:
        return QStringLiteral("Word %1 of the line is no count").arg(word);
    default:
        return QStringLiteral("The counts of item %1 run past the end of the items").arg(name);
    }
}

class ItemSplitter {
public:
    ItemSplitter(const QStringList& lines, const QStringList& lineEnds, PadsLibraryItemKind kind, int firstLineNumber)
        : m_lines(lines), m_ends(lineEnds), m_kind(kind), m_base(firstLineNumber), m_end(PadsContentEnd(lines))
    {
    }

    QList<PadsLibraryItemText> Split()
    {
        QList<PadsLibraryItemText> items;
        while (NextHeader()) {
            m_item = PadsLibraryItemText();
            m_item.firstLine = FileLine(m_pos);
            switch (m_kind) {
            case PadsLibraryItemKind::PartTypes:
                ReadPartType();
                break;
            case PadsLibraryItemKind::PcbDecals:
                ReadPcbDecal();
                break;
            case PadsLibraryItemKind::CaeDecals:
                ReadCaeDecal();
                break;
            case PadsLibraryItemKind::Lines:
                ReadLineItem();
                break;
            }
            items << m_item;
        }
        return items;
    }

private:
    int FileLine(qsizetype index) const { return m_base + static_cast<int>(index); }

    // Skips empty lines; false at the file's "*END*" line (what follows it is no item) or at the
    // end of the lines.
    bool NextHeader()
    {
        while (m_pos < m_end && m_lines[m_pos].isEmpty())
            ++m_pos;
        return m_pos < m_end;
    }

    // The next non-empty line of the item. A count that runs past the end of the file is
    // reported on the line that holds the count.
    const QString& Take(qsizetype countLine)
    {
        while (m_pos < m_end && m_lines[m_pos].isEmpty())
            ++m_pos;
        if (m_pos >= m_end)
            throw SplitFault{FileLine(countLine), QStringLiteral("The counts of item %1 run past the end of the items")
                                                      .arg(m_item.name)};
        m_item.lines << m_lines[m_pos];
        // The reference points into m_lines, not into m_item.lines, so it stays valid while more
        // lines are appended to the item.
        return m_lines[m_pos++];
    }

    QStringList TakeWords(qsizetype countLine, qsizetype* at = nullptr)
    {
        // Empty lines are skipped here already so that `at` names the line Take is about to
        // return; its own skip then finds nothing to do.
        while (m_pos < m_end && m_lines[m_pos].isEmpty())
            ++m_pos;
        if (at)
            *at = m_pos;
        return SplitToWords(Take(countLine));
    }

    // The count is 64 bits wide because ReadLineItem doubles an int. A count far beyond the file
    // costs no long loop, as Take throws at the end of the content.
    void TakeMany(qsizetype countLine, qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            Take(countLine);
    }

    // `n` counts words from 1, as the message does. A missing word is treated like one that is no
    // number, and a negative number is refused too, so callers get 0 or more.
    int Count(const QStringList& words, int n, qsizetype line) const
    {
        bool ok = false;
        const int value = n <= words.size() ? words[n - 1].toInt(&ok) : 0;
        if (!ok || value < 0)
            throw SplitFault{FileLine(line), QStringLiteral("Word %1 of the line is no count").arg(n)};
        return value;
    }

    // The header line: its name, at least `minWords` words.
    QStringList Header(int minWords, qsizetype* at)
    {
        *at = m_pos;
        const QStringList words = SplitToWords(m_lines[m_pos]);
        // The name is stored before any count is followed because the message in Take quotes it.
        m_item.name = words.value(0);
        m_item.lines << m_lines[m_pos++];
        // ReadLineItem indexes the second word without a check of its own, so a short header must
        // stop here.
        if (words.size() < minWords)
            throw SplitFault{FileLine(*at), QStringLiteral("The header line of an item needs %1 words").arg(minWords)};
        return words;
    }

    // The "TIMESTAMP" line that follows the header, when there is one.
    void OptionalTimeStamp()
    {
        if (m_pos < m_end && m_lines[m_pos].startsWith(QLatin1String("TIMESTAMP"))) {
            // A line that begins this way but holds no readable time still stays with the item;
            // only the time is null.
            m_item.timeStamp = ReadTimeStamp(m_lines[m_pos]);
            m_item.lines << m_lines[m_pos++];
        }
    }

    // The part type by the grammar every reader of the file shares.
    void ReadPartType()
    {
        const PartTypeTextReader reader(m_lines, m_ends, m_end);
        try {
            const PartTypeText text = reader.Read(m_pos);
            m_item.name = text.name;
            m_item.lines = text.ItemLines();
            m_item.timeStamp = ReadTimeStamp(text.timeStampLine);
        } catch (const PartTypeTextFault& fault) {
            m_item.name = SplitToWords(m_lines.value(fault.lineIndex)).value(0);
            throw SplitFault{FileLine(fault.lineIndex), PartTypeFaultText(fault)};
        }
    }

    // The decal by the grammar every reader of the file shares.
    void ReadPcbDecal()
    {
        const PcbDecalTextReader reader(m_lines, m_end);
        try {
            const PcbDecalText text = reader.Read(m_pos);
            m_item.name = text.name;
            for (const qsizetype index : text.LineIndexes())
                m_item.lines << m_lines.at(index);
            if (text.timeStampIndex >= 0)
                m_item.timeStamp = ReadTimeStamp(m_lines.at(text.timeStampIndex));
        } catch (const PcbDecalTextFault& fault) {
            // The name is not stored yet when Read throws, so it is taken from the line at m_pos;
            // this counts on Read leaving m_pos at the header when it fails. The 10 only fills the
            // message, since the check itself is the reader's.
            throw SplitFault{FileLine(fault.lineIndex),
                             DecalFaultText(int(fault.kind), fault.word, 10, SplitToWords(m_lines.value(m_pos)).value(0))};
        }
    }

    // The CAE decal by the grammar every reader of the file shares.
    void ReadCaeDecal()
    {
        const CaeDecalTextReader reader(m_lines, m_end);
        try {
            const CaeDecalText text = reader.Read(m_pos);
            m_item.name = text.name;
            for (const qsizetype index : text.LineIndexes())
                m_item.lines << m_lines.at(index);
            if (text.timeStampIndex >= 0)
                m_item.timeStamp = ReadTimeStamp(m_lines.at(text.timeStampIndex));
        } catch (const CaeDecalTextFault& fault) {
            throw SplitFault{FileLine(fault.lineIndex),
                             DecalFaultText(int(fault.kind), fault.word, 11, SplitToWords(m_lines.value(m_pos)).value(0))};
        }
    }

    // name LINES x y pieces texts
    void ReadLineItem()
    {
        qsizetype h = 0;
        const QStringList w = Header(6, &h);
        if (w[1] != QLatin1String("LINES"))
            throw SplitFault{FileLine(h), QStringLiteral("A line item's header names LINES as its second word")};
        const int pieces = Count(w, 5, h);
        const int texts = Count(w, 6, h);
        OptionalTimeStamp();
        TakeCountedBlocks(h, pieces, 2);
        TakeMany(h, 2 * qint64(texts));
    }

    // Blocks whose first line gives the number of lines that follow it in word `countWord`.
    void TakeCountedBlocks(qsizetype h, int blocks, int countWord)
    {
        for (int i = 0; i < blocks; ++i) {
            qsizetype at = 0;
            // A missing block is reported on h, the line that announced the blocks; lines missing
            // within a block are reported on that block's own first line.
            const QStringList block = TakeWords(h, &at);
            TakeMany(at, Count(block, countWord, at));
        }
    }

    const QStringList& m_lines;
    const QStringList& m_ends;
    PadsLibraryItemKind m_kind;
    int m_base;
    qsizetype m_end; // the file's "*END*" line, or the line count
    qsizetype m_pos = 0;
    PadsLibraryItemText m_item;
};

} // namespace

QString LibraryVersionWord(const QString& padsVersion)
{
    return padsVersion.trimmed().startsWith(QLatin1String("2007")) ? QStringLiteral("07") : QStringLiteral("9");
}

QString LibraryFileExtension(PadsLibraryItemKind kind, const QString& versionWord)
{
    return QString::fromLatin1(WordsOf(kind).fileStem) + versionWord;
}

QString ExportFileExtension(PadsLibraryItemKind kind) { return QString::fromLatin1(WordsOf(kind).exportExt); }

QString LibraryHeaderLine(PadsLibraryItemKind kind, const QString& versionWord)
{
    const QString version = versionWord == QLatin1String("07") ? QStringLiteral("2007") : versionWord;
    return kHeaderStart + QString::fromLatin1(WordsOf(kind).headerWord) + QStringLiteral("-V") + version
           + QLatin1Char('*');
}

std::optional<PadsLibraryItemKind> KindOfHeaderLine(const QString& line)
{
    if (!line.startsWith(kHeaderStart))
        return std::nullopt;
    const QString rest = line.mid(kHeaderStart.size());
    // The dash after the word is part of the test, so a longer word that merely begins alike does
    // not match. The version behind it is not checked.
    for (const KindWords& k : kKinds)
        if (rest.startsWith(QString::fromLatin1(k.headerWord) + QLatin1Char('-')))
            return k.kind;
    return std::nullopt;
}

std::optional<PadsLibraryItemKind> KindOfNumber(int number)
{
    if (number < 0 || number > 3)
        return std::nullopt;
    return static_cast<PadsLibraryItemKind>(number);
}

PadsResult<QList<PadsLibraryItemText>> SplitLibraryItems(const QStringList& lines, PadsLibraryItemKind kind,
                                                         const QString& path, int firstLineNumber,
                                                         const QStringList& lineEnds)
{
    try {
        return {PadsStatus::Success(), ItemSplitter(lines, lineEnds, kind, firstLineNumber).Split()};
    } catch (const SplitFault& fault) {
        return {PadsStatus::BadFile(path, fault.line, fault.what), {}};
    }
}

PadsResult<PartTypeText> ReadPartTypeItem(const QStringList& lines, const QString& path, int firstLineNumber)
{
    // The whole list counts as item text: this function looks for no "*END*" line, and lines left
    // over after the first item are not reported, since pos is dropped.
    const PartTypeTextReader reader(lines, {}, lines.size());
    try {
        qsizetype pos = 0;
        return {PadsStatus::Success(), reader.Read(pos)};
    } catch (const PartTypeTextFault& fault) {
        return {PadsStatus::BadFile(path, firstLineNumber + int(fault.lineIndex), PartTypeFaultText(fault)), {}};
    }
}

namespace {

// One PCB or CAE decal read by its grammar; a malformed one named with its file line.
template <typename Reader, typename Text, typename Fault>
PadsResult<Text> ReadDecalItem(const QStringList& lines, const QString& path, int firstLineNumber, int headerWords)
{
    const Reader reader(lines, lines.size());
    try {
        qsizetype pos = 0;
        return {PadsStatus::Success(), reader.Read(pos)};
    } catch (const Fault& fault) {
        // value(0) gives an empty text for an empty list, where at(0) would be out of range.
        const QString what =
            DecalFaultText(int(fault.kind), fault.word, headerWords, SplitToWords(lines.value(0)).value(0));
        return {PadsStatus::BadFile(path, firstLineNumber + int(fault.lineIndex), what), {}};
    }
}

} // namespace

PadsResult<PcbDecalText> ReadPcbDecalItem(const QStringList& lines, const QString& path, int firstLineNumber)
{
    return ReadDecalItem<PcbDecalTextReader, PcbDecalText, PcbDecalTextFault>(lines, path, firstLineNumber, 10);
}

PadsResult<CaeDecalText> ReadCaeDecalItem(const QStringList& lines, const QString& path, int firstLineNumber)
{
    return ReadDecalItem<CaeDecalTextReader, CaeDecalText, CaeDecalTextFault>(lines, path, firstLineNumber, 11);
}

PadsResult<PadsLibraryFileText> ReadLibraryFileText(const QString& path)
{
    // isFile is false for a folder as well, so the path of a folder is reported as not found.
    if (!QFileInfo(path).isFile())
        return {PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path), {}};
    QString text;
    FileFailure failure;
    if (!ReadAnsiText(path, text, &failure))
        return {PadsStatus::Error(PadsStatus::PermissionDenied,
                                  QStringLiteral("%1: %2").arg(failure.description, path)),
                {}};
    QStringList lineEnds;
    const QStringList lines = SplitLinesKeepingEnds(text, lineEnds);
    PadsLibraryFileText file;
    file.lineBreak = LineBreakOfText(lineEnds);
    const std::optional<PadsLibraryItemKind> kind = KindOfHeaderLine(lines.value(0));
    if (!kind)
        return {PadsStatus::BadFile(path, 1, QStringLiteral("Not a PADS library file")), {}};
    file.kind = *kind;
    file.headerLine = lines[0];
    // Both lists lose the header together so that a line and its line end keep the same index, and
    // 2 is the file line of the first line passed.
    PadsResult<QList<PadsLibraryItemText>> items = SplitLibraryItems(lines.mid(1), file.kind, path, 2, lineEnds.mid(1));
    if (!items)
        return {items.status, {}};
    file.items = items.value;
    file.lineCount = int(lines.size());
    file.lastLine = int(LastNonBlankLine(lines)) + 1;
    const qsizetype end = PadsEndLineIndex(lines);
    file.endLine = end >= 0;
    if (file.endLine) {
        // The file ends as it is written again: the empty lines before "*END*", the line itself as
        // written and whatever a library generator put after it.
        file.end.lines = lines.mid(end);
        file.end.lastLineEnded = !lineEnds.last().isEmpty();
        // With the last item line at index 10 and "*END*" at 13 the gap is 2. Without items the
        // gap keeps its default, and LibraryFileLines chooses the number itself when that is
        // negative.
        if (!file.items.isEmpty()) {
            int gap = 0;
            for (qsizetype j = end - 1; j > 0 && lines[j].isEmpty(); --j)
                ++gap;
            file.end.gap = gap;
        }
    }
    return {PadsStatus::Success(), file};
}

PadsResult<PadsLibraryFileText> ReadWholeExportText(const QString& path)
{
    PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(path);
    // A cut in the middle of an item can show by its counts running past the end, and then the
    // read above has failed already. A cut between two items satisfies the counts, so only the
    // absent "*END*" line tells it.
    if (read && !read.value.endLine)
        return {PadsStatus::BadFile(path, read.value.lastLine, CutOffExportText() + QLatin1Char('.')), {}};
    return read;
}

QStringList LibraryFileLines(const QString& headerLine, const QList<QStringList>& itemLines, const PadsLibraryFileEnd& end)
{
    QStringList lines{headerLine};
    for (const QStringList& item : itemLines) {
        lines << QString();
        lines << item;
    }
    // Two items of 3 lines each with the default end give 1 + 2 * (1 + 3) + 2 + 1 = 12 lines. A
    // gap of 0 or more is used as it is, so a file read before keeps its own spacing.
    const int gap = end.gap >= 0 ? end.gap : (itemLines.isEmpty() ? 1 : 2);
    for (int i = 0; i < gap; ++i)
        lines << QString();
    if (end.lines.isEmpty())
        lines << QStringLiteral("*END*");
    else
        lines << end.lines;
    return lines;
}

bool HasLinesAfterEnd(const PadsLibraryFileEnd& end)
{
    // The first entry is the "*END*" line itself and is stepped over; min keeps the start inside
    // the range when the list is empty.
    return std::any_of(end.lines.cbegin() + std::min<qsizetype>(1, end.lines.size()), end.lines.cend(),
                       [](const QString& line) { return !line.trimmed().isEmpty(); });
}

PadsStatus WriteLibraryFileLines(const QString& path, const QStringList& lines, const QString& lineBreak,
                                 bool endLastLine)
{
    // Tested first because on POSIX systems a rename over the target can succeed even when the
    // file itself is read-only.
    if (IsFileReadOnly(path))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + path);
    // join puts breaks between the lines only, so the last one is added apart. An empty list is
    // refused before anything is written.
    if (lines.isEmpty() || !WriteAnsiText(path, lines.join(lineBreak) + (endLastLine ? lineBreak : QString())))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be written: ") + path);
    return PadsStatus::Success();
}

} // namespace korvane
