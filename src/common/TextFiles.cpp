/*
 * Turns 8-bit text files into lists of lines or numbers and back. Reading goes from raw bytes
 * through DecodeAnsiFile to SplitFileLines; writing joins lines with CR LF and hands one string to
 * WriteAnsiText, which encodes all of it before the target is touched. Failures go to callers as a
 * FileFailure or a plain false, and some functions show a box as well. SplitLinesKeepingEnds works
 * on text already in memory and may spread the splitting over several jobs.
 */
#include "common/TextFiles.h"

#include "common/CodePage.h"
#include "common/ParallelJobs.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace korvane {

namespace {

// Reads the file in chunks, so that after a read error the bytes read so far are still there.
bool ReadBytes(const QString& path, QByteArray& bytes, FileFailure* failure)
{
    bytes.clear();
    QFile file(ToLocalPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = FailureOf(file);
        return false;
    }
    constexpr qint64 kChunk = 1 << 16;
    for (;;) {
        const qsizetype before = bytes.size();
        bytes.resize(before + kChunk);
        const qint64 n = file.read(bytes.data() + before, kChunk);
        if (n < 0) {
            // Drops the chunk prepared for the failed read, so that the buffer holds just what
            // earlier reads delivered. CompleteLines relies on this when it salvages lines.
            bytes.resize(before);
            if (failure)
                *failure = FailureOf(file);
            return false;
        }
        // The trim comes before the end test, so the unused chunk is gone when the last read
        // returns 0. With full reads, a 100000-byte file grows to 65536, then 100000, and a third
        // read ends the loop.
        bytes.resize(before + n);
        if (n == 0)
            return true;
    }
}

// Only the lines that ended before the error are whole.
QStringList CompleteLines(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    // Backs up to just after the last CR or LF: "abc\r\nde" is cut to "abc\r\n", and "de" is
    // dropped because the error may have cut it short. Bytes without any line end give an empty
    // list.
    while (end > 0 && bytes[end - 1] != '\r' && bytes[end - 1] != '\n')
        --end;
    return SplitFileLines(DecodeAnsiFile(bytes.left(end)));
}

QString FailureText(const FileFailure& f) { return QStringLiteral("Error %1, %2").arg(f.number).arg(f.description); }

const FileFailure kSubscriptOutOfRange{9, QStringLiteral("Subscript out of range")};

bool WriteJoined(const QStringList& lines, const QString& path)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    // The write comes before the emptiness test, so an empty list still replaces the file with an
    // empty one. A false result therefore does not tell an empty list from a failed write.
    const bool written = WriteAnsiText(path, text);
    return written && !lines.isEmpty();
}

QLocale NumberLocale()
{
    QLocale locale;
    // Without this, an English locale would write 1234567.5 as "1,234,567.5". The decimal sign
    // stays the locale's own.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString NumberText(const QLocale& locale, double value)
{
    // The shortest form has just enough digits to read back to the same double: 0.1 is written as
    // "0.1", not with seventeen digits.
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QStringList SplitFileLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Stepping over the LF makes CR LF one line end; otherwise each such pair would add an
        // empty line. "a\r\n\rb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool ReadAnsiText(const QString& path, QString& text, FileFailure* failure)
{
    QByteArray bytes;
    const bool ok = ReadBytes(path, bytes, failure);
    // After a read error the partial bytes are discarded, unlike in ReadFileToArray, which keeps
    // the complete lines.
    text = ok ? DecodeAnsiFile(bytes) : QString();
    return ok;
}

FileTextPage FileTextPageOf(const QString& path)
{
    QString text;
    return ReadAnsiText(path, text) ? PageOfFileText(path, text) : FileTextPage();
}

bool WriteAnsiText(const QString& path, const QString& text, FileFailure* failure)
{
    QByteArray bytes;
    QString refusal;
    if (!EncodeAnsiFile(text, path, bytes, &refusal)) {
        // Never a "?": the whole write is refused before the file is touched.
        if (failure)
            *failure = {0, refusal};
        else
            MsgBox(refusal);
        return false;
    }
    // A short write counts as a failure, hence the comparison with the full byte count.
    if (WriteWholeFile(path, [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); }))
        return true;
    // The failure is worked out from the state of the path after the write failed, not from the
    // write itself. A folder at the path is tested first and gives 75. Without a failure pointer a
    // failed write returns false silently, whereas an encoding refusal shows a box.
    if (failure) {
        const QFileInfo target(ToLocalPath(path));
        if (!target.isDir() && !target.absoluteDir().exists())
            *failure = {76, QStringLiteral("Path not found")};
        else
            *failure = {75, QStringLiteral("Path/File access error")};
    }
    return false;
}

QStringList ReadFileToArray(const QString& path, const QString& callerTag, bool* readOk)
{
    // Set before the existence test, so that a missing file counts as read successfully.
    if (readOk)
        *readOk = true;
    // Nothing at the path is an empty file; a folder or anything else there that cannot be read is
    // an error, so that a caller never takes it for an empty file it may write.
    if (!FileExists(path) && !QFileInfo::exists(ToLocalPath(path)))
        return {};
    QByteArray bytes;
    FileFailure failure;
    if (ReadBytes(path, bytes, &failure))
        return SplitFileLines(DecodeAnsiFile(bytes));
    MsgBox(FailureText(failure) + QStringLiteral(" in module ReadFileToArray, caller: ") + callerTag);
    if (readOk)
        *readOk = false;
    return CompleteLines(bytes);
}

bool ReadFileToFixedArray(QStringList& lines, int& count, const QString& path)
{
    if (!FileExists(path))
        return false;
    const QString context = QStringLiteral(" in function 'ReadFileToFixedArray', reading file '%1'.").arg(path);
    QByteArray bytes;
    FileFailure failure;
    const bool readWhole = ReadBytes(path, bytes, &failure);
    // After a read error the complete lines are still stored, and the box for the error comes
    // after the loop.
    const QStringList read = readWhole ? SplitFileLines(DecodeAnsiFile(bytes)) : CompleteLines(bytes);
    for (const QString& line : read) {
        // Tested before each store, so the lines that fit stay in place and count includes them.
        // With a list of 3, count at 1 and a file of three lines, two are stored, count becomes 3
        // and the third line shows the box.
        if (count < 0 || count >= lines.size()) {
            MsgBox(FailureText(kSubscriptOutOfRange) + context);
            return false;
        }
        lines[count++] = line;
    }
    if (!readWhole) {
        MsgBox(FailureText(failure) + context);
        return false;
    }
    return true;
}

bool ReadFileToDblArray(const QString& path, QList<double>& numbers)
{
    if (!FileExists(path))
        return false;
    QString text;
    if (!ReadAnsiText(path, text))
        return false;
    const QStringList lines = SplitFileLines(text);
    if (lines.isEmpty())
        return false;
    const QLocale locale;
    // The list is resized before any line is parsed, so a line that fails later leaves it partly
    // overwritten. The earlier false returns leave it unchanged. A blank line is not a number and
    // fails too.
    numbers.resize(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool ok = false;
        numbers[i] = locale.toDouble(lines[i].trimmed(), &ok);
        if (!ok)
            return false;
    }
    return true;
}

QStringList ReadTextFileToArray(const QString& path, bool* ok)
{
    QString text;
    const bool read = ReadAnsiText(path, text);
    if (ok)
        *ok = read;
    // The text is empty after a failed read, so only *ok tells that case from an empty file.
    return SplitFileLines(text);
}

bool WriteArrayToFile(const QStringList& lines, const QString& path) { return WriteJoined(lines, path); }

bool WriteLinesToFile(const QStringList& lines, const QString& path) { return WriteJoined(lines, path); }

bool WriteDblArrayToFile(const QList<double>& numbers, const QString& path)
{
    const QLocale locale = NumberLocale();
    QStringList lines;
    for (const double value : numbers)
        lines.append(NumberText(locale, value));
    return WriteJoined(lines, path);
}

bool WritePairsToFile(const QList<double>& numbers, const QString& path)
{
    const QLocale locale = NumberLocale();
    QStringList lines;
    // The leading blank stands where a minus sign would: 5 becomes " 5 " and -3 becomes "-3 ".
    for (const double value : numbers)
        lines.append((value >= 0 ? QStringLiteral(" ") : QString()) + NumberText(locale, value) + u' ');
    return WriteJoined(lines, path);
}

QString PickIniValue(const QStringList& lines, const QString& key)
{
    if (lines.size() < 2) {
        MsgBox(QStringLiteral("Error in function PickIniValue"));
        return {};
    }
    const QString search = key + u'=';
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line(lines[i]);
        while (line.startsWith(u' '))
            line = line.mid(1);
        // The "=" belongs to the match, so key "Path" finds neither "PathOld=x" nor "Path =x".
        if (!line.startsWith(search))
            continue;
        QString value = line.mid(search.size()).toString();
        // Just one separator goes: "C:\Lib\" becomes "C:\Lib", and "C:\" becomes "C:".
        if (value.endsWith(u'\\') || value.endsWith(u'/'))
            value.chop(1);
        return value;
    }
    return {};
}

namespace {

// The lines of text[from, to) with their ends, as SplitLinesKeepingEnds gives them; the piece ends
// after a line feed or at the end of the text, so no CR LF is cut in two.
void SplitPiece(const QString& text, qsizetype from, qsizetype to, QStringList& lines, QStringList& lineEnds)
{
    // The line ends are shared texts (a copy allocates nothing), and both lists are sized once:
    // a large library has hundreds of thousands of lines.
    static const QString kCrLf = QStringLiteral("\r\n");
    static const QString kCr = QStringLiteral("\r");
    static const QString kLf = QStringLiteral("\n");
    const QChar* const data = text.constData();
    qsizetype breaks = 0;
    for (qsizetype i = from; i < to; ++i)
        breaks += data[i] == u'\n' || data[i] == u'\r';
    // A CR LF was counted as two breaks, so this may reserve more than needed but not less; the
    // extra one is for a last line without an end.
    lines.reserve(breaks + 1);
    lineEnds.reserve(breaks + 1);
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = data[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < to && data[i + 1] == u'\n') {
            lineEnds.append(kCrLf);
            ++i;
        } else {
            lineEnds.append(c == u'\r' ? kCr : kLf);
        }
        start = i + 1;
    }
    // Only text that runs to the end without a line end gets here, since earlier pieces stop after
    // a line feed. The empty end keeps both lists the same length.
    if (start < to) {
        lines.append(text.mid(start, to - start));
        lineEnds.append(QString());
    }
}

// Below this many characters a text is split on the calling thread alone.
constexpr qsizetype kParallelSplitChars = 1 << 20;

} // namespace

QStringList SplitLinesKeepingEnds(const QString& text, QStringList& lineEnds)
{
    lineEnds.clear();
    QStringList lines;
    const qsizetype n = text.size();
    const int pieces = n < kParallelSplitChars ? 1 : ParallelPieces();
    if (pieces == 1) {
        SplitPiece(text, 0, n, lines, lineEnds);
        return lines;
    }
    // A large file (a library of many part types) is split in pieces at once, each ending after a
    // line feed; the pieces' lines are then joined in order.
    QList<qsizetype> bounds{0};
    for (int k = 1; k < pieces; ++k) {
        // A long line can push the previous bound past this nominal cut, and max keeps the bounds
        // from running backwards. With 2000000 characters in 4 pieces, the cuts start at 500000,
        // 1000000 and 1500000; if the first line feed found is at 1200000, the second search
        // starts at 1200001. Text with lone CRs only puts these bounds at n, leaving all the work
        // to the first piece.
        qsizetype at = std::max(bounds.last(), n * k / pieces);
        while (at < n && text.at(at) != u'\n')
            ++at;
        bounds.append(at < n ? at + 1 : n);
    }
    bounds.append(n);
    QList<QStringList> pieceLines(pieces), pieceEnds(pieces);
    // Each job fills its own pair of lists, so no locking is needed. The results are read right
    // after this call, so all jobs must have finished when it returns.
    RunJobsAtOnce(pieces, [&](int k) { SplitPiece(text, bounds.at(k), bounds.at(k + 1), pieceLines[k], pieceEnds[k]); });
    qsizetype total = 0;
    for (const QStringList& piece : pieceLines)
        total += piece.size();
    lines.reserve(total);
    lineEnds.reserve(total);
    for (int k = 0; k < pieces; ++k) {
        lines.append(std::move(pieceLines[k]));
        lineEnds.append(std::move(pieceEnds[k]));
    }
    return lines;
}

qsizetype LastNonBlankLine(const QStringList& lines)
{
    // The index must be signed: an empty list starts at -1 and skips the loop.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!TrimBlanks(lines.at(i)).isEmpty())
            return i;
    }
    return -1;
}

} // namespace korvane
