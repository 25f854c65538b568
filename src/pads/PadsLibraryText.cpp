#include "pads/PadsLibraryText.h"

#include "common/Files.h"
#include "common/TextFiles.h"
#include "common/PadsLineWords.h"

#include <QFileInfo>

namespace korvane {

namespace {

const QString kHeaderStart = QStringLiteral("*PADS-LIBRARY-");
const QString kEnd = QStringLiteral("*END*");

struct KindWords {
    PadsLibraryItemKind kind;
    const char* headerWord; // between "*PADS-LIBRARY-" and "-V"
    const char* fileStem;   // library file extension before the version word
    const char* exportExt;
};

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

// Part types whose flags have exactly one of the bit values 1 and 2 set hold one gate block
// whatever their gate count says; flags 2 and 10 leave the pin count out of the block.
int GateBlockCount(int gates, int flags)
{
    const bool one = (flags & 1) != 0;
    const bool two = (flags & 2) != 0;
    return one != two ? 1 : gates;
}

bool CountsPinsInGateBlock(int flags) { return flags != 2 && flags != 10; }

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

class ItemSplitter {
public:
    ItemSplitter(const QStringList& lines, PadsLibraryItemKind kind, int firstLineNumber)
        : m_lines(lines), m_kind(kind), m_base(firstLineNumber)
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

    // Skips empty lines; false at the end of the lines or at "*END*".
    bool NextHeader()
    {
        while (m_pos < m_lines.size() && m_lines[m_pos].isEmpty())
            ++m_pos;
        return m_pos < m_lines.size() && !m_lines[m_pos].startsWith(kEnd);
    }

    // The next non-empty line of the item. A count that runs past the end of the file is
    // reported on the line that holds the count.
    const QString& Take(qsizetype countLine)
    {
        while (m_pos < m_lines.size() && m_lines[m_pos].isEmpty())
            ++m_pos;
        if (m_pos >= m_lines.size() || m_lines[m_pos].startsWith(kEnd))
            throw SplitFault{FileLine(countLine), QStringLiteral("The counts of item %1 run past the end of the items")
                                                      .arg(m_item.name)};
        m_item.lines << m_lines[m_pos];
        return m_lines[m_pos++];
    }

    QStringList TakeWords(qsizetype countLine, qsizetype* at = nullptr)
    {
        while (m_pos < m_lines.size() && m_lines[m_pos].isEmpty())
            ++m_pos;
        if (at)
            *at = m_pos;
        return SplitToWords(Take(countLine));
    }

    void TakeMany(qsizetype countLine, qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            Take(countLine);
    }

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
        m_item.name = words.value(0);
        m_item.lines << m_lines[m_pos++];
        if (words.size() < minWords)
            throw SplitFault{FileLine(*at), QStringLiteral("The header line of an item needs %1 words").arg(minWords)};
        return words;
    }

    // The "TIMESTAMP" line that follows the header, when there is one.
    void OptionalTimeStamp()
    {
        if (m_pos < m_lines.size() && m_lines[m_pos].startsWith(QLatin1String("TIMESTAMP"))) {
            m_item.timeStamp = ReadTimeStamp(m_lines[m_pos]);
            m_item.lines << m_lines[m_pos++];
        }
    }

    // name decals units family attrs gates sigpins alphapins flags ...
    void ReadPartType()
    {
        qsizetype h = 0;
        const QStringList w = Header(9, &h);
        const int attrs = Count(w, 5, h);
        const int gates = Count(w, 6, h);
        const int sigPins = Count(w, 7, h);
        const int alphaPins = Count(w, 8, h);
        const int flags = Count(w, 9, h);
        // The line after the header is the time stamp, whatever it holds.
        m_item.timeStamp = ReadTimeStamp(Take(h));
        TakeMany(h, attrs);
        for (int g = 0, blocks = GateBlockCount(gates, flags); g < blocks; ++g) {
            qsizetype at = 0;
            const QStringList gate = TakeWords(h, &at);
            const int decals = Count(gate, 2, at);
            const int pins = CountsPinsInGateBlock(flags) ? Count(gate, 3, at) : 0;
            TakeMany(at, qint64(decals) + pins);
        }
        TakeMany(h, sigPins);
        // Alphanumeric pin lines run to the next empty line.
        if (alphaPins > 0)
            while (m_pos < m_lines.size() && !m_lines[m_pos].isEmpty() && !m_lines[m_pos].startsWith(kEnd))
                m_item.lines << m_lines[m_pos++];
    }

    // name units x y attrs labels pieces texts terminals stacks ...
    void ReadPcbDecal()
    {
        qsizetype h = 0;
        const QStringList w = Header(10, &h);
        const int attrs = Count(w, 5, h);
        const int labels = Count(w, 6, h);
        const int pieces = Count(w, 7, h);
        const int texts = Count(w, 8, h);
        const int terminals = Count(w, 9, h);
        const int stacks = Count(w, 10, h);
        OptionalTimeStamp();
        TakeMany(h, attrs);
        TakeMany(h, 2 * qint64(labels));
        TakeCountedBlocks(h, pieces, 2);
        TakeMany(h, 2 * qint64(texts));
        TakeMany(h, terminals);
        TakeCountedBlocks(h, stacks, 3);
    }

    // name x y ... labels pieces texts pins ...; the font lines follow the time stamp.
    void ReadCaeDecal()
    {
        qsizetype h = 0;
        const QStringList w = Header(11, &h);
        const int labels = Count(w, 8, h);
        const int pieces = Count(w, 9, h);
        const int texts = Count(w, 10, h);
        const int pins = Count(w, 11, h);
        OptionalTimeStamp();
        while (m_pos < m_lines.size() && m_lines[m_pos].startsWith(QLatin1Char('"')))
            m_item.lines << m_lines[m_pos++];
        TakeMany(h, 2 * qint64(labels));
        TakeCountedBlocks(h, pieces, 2);
        TakeMany(h, 2 * qint64(texts));
        TakeMany(h, 2 * qint64(pins));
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
            const QStringList block = TakeWords(h, &at);
            TakeMany(at, Count(block, countWord, at));
        }
    }

    const QStringList& m_lines;
    PadsLibraryItemKind m_kind;
    int m_base;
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
                                                         const QString& path, int firstLineNumber)
{
    try {
        return {PadsStatus::Success(), ItemSplitter(lines, kind, firstLineNumber).Split()};
    } catch (const SplitFault& fault) {
        return {PadsStatus::BadFile(path, fault.line, fault.what), {}};
    }
}

PadsResult<PadsLibraryFileText> ReadLibraryFileText(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path), {}};
    QString text;
    FileFailure failure;
    if (!ReadAnsiText(path, text, &failure))
        return {PadsStatus::Error(PadsStatus::PermissionDenied,
                                  QStringLiteral("%1: %2").arg(failure.description, path)),
                {}};
    const QStringList lines = SplitFileLines(text);
    PadsLibraryFileText file;
    const std::optional<PadsLibraryItemKind> kind = KindOfHeaderLine(lines.value(0));
    if (!kind)
        return {PadsStatus::BadFile(path, 1, QStringLiteral("Not a PADS library file")), {}};
    file.kind = *kind;
    file.headerLine = lines[0];
    PadsResult<QList<PadsLibraryItemText>> items = SplitLibraryItems(lines.mid(1), file.kind, path, 2);
    if (!items)
        return {items.status, {}};
    file.items = items.value;
    file.lineCount = int(lines.size());
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (!lines[i].trimmed().isEmpty()) {
            file.endLine = lines[i].trimmed() == kEnd;
            break;
        }
    return {PadsStatus::Success(), file};
}

QStringList LibraryFileLines(const QString& headerLine, const QList<QStringList>& itemLines)
{
    QStringList lines{headerLine};
    for (const QStringList& item : itemLines) {
        lines << QString();
        lines << item;
    }
    lines << QString() << kEnd;
    return lines;
}

PadsStatus WriteLibraryFileLines(const QString& path, const QStringList& lines)
{
    if (IsFileReadOnly(path))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + path);
    if (!WriteLinesToFile(lines, path))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be written: ") + path);
    return PadsStatus::Success();
}

} // namespace korvane
