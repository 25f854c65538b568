/*
 * Converts text files between bytes and text in the page that a PADS header names, or else in the
 * user's setting. The default page goes straight through the Cp1252 table. For the others, bytes
 * are cut at control bytes and each run is accepted only if it converts back to the same bytes; a
 * run that fails is taken apart piece by piece, its stray bytes becoming escapes. Encoding walks
 * the text in the same way, turns escapes back into bytes and gives up at the first character that
 * does not fit.
 */
#include "common/CodePage.h"

#include "common/Cp1252.h"
#include "common/RegistrySettings.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace korvane {

namespace {

// A byte that is not valid in the page stands for itself as U+10FF00 + byte (plane 16 is private
// use; no page maps to it but GB18030, whose files never hold it).
constexpr char32_t kEscapeBase = 0x10FF00;

struct PageName {
    const char* name;
    int number; // the Windows code page number a PADS header gives
};
// AnsiCodePageNames keeps this order, so the default page has to stay first.
constexpr PageName kPages[] = {
    {"windows-1252", 1252}, {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1253", 1253},
    {"windows-1254", 1254}, {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257},
    {"windows-1258", 1258}, {"GBK", 936},           {"GB18030", 54936},     {"Big5", 950},
    {"Shift_JIS", 932},     {"EUC-KR", 949},
};

const QString& SettingKey()
{
    static const QString key = QStringLiteral("AnsiCodePage");
    return key;
}

// The comparison is exact, so a name has to be canonical already; both callers pass a result of
// PageOrDefault.
bool IsDefaultPage(const QString& page) { return page.isEmpty() || page == DefaultCodePage(); }

QString PageOrDefault(const QString& page)
{
    const QString canonical = CanonicalCodePage(page);
    return canonical.isEmpty() ? DefaultCodePage() : canonical;
}

// The piece decoded by Qt, true only when nothing was invalid and the text encodes back to the
// same bytes.
bool DecodeExact(const QByteArray& bytes, const QByteArray& page, QString& text)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call. DecodePiecewise relies on this when it tries a lead byte alone.
    QStringDecoder decoder(page.constData(), QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    if (decoder.hasError() || (text.isEmpty() && !bytes.isEmpty()))
        return false;
    // Where a page has two byte sequences for one character, only the one the encoder writes
    // passes. The other would change its bytes on the next save.
    QStringEncoder encoder(page.constData(), QStringEncoder::Flag::Stateless);
    const QByteArray back = encoder(text);
    return !encoder.hasError() && back == bytes;
}

// One line that did not decode whole: a character at a time, the shortest byte sequence that
// decodes exactly; a byte that starts none is escaped.
void DecodePiecewise(const QByteArray& bytes, const QByteArray& page, QString& out)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) { // printable ASCII: the same in every page
            out += QChar(b);
            ++i;
            continue;
        }
        bool found = false;
        // Shortest first; four bytes occur in GB18030. In GBK, D6 D0 fails at length 1 and decodes
        // at length 2, while a lone D6 at the end of the run fails at 1, has no room for 2 and
        // becomes U+10FFD6.
        for (const qsizetype len : {1, 2, 4}) {
            if (i + len > n)
                break;
            QString piece;
            if (DecodeExact(bytes.mid(i, len), page, piece)) {
                out += piece;
                i += len;
                found = true;
                break;
            }
        }
        if (!found) {
            const char32_t escaped = kEscapeBase + b;
            out += QString::fromUcs4(&escaped, 1);
            ++i;
        }
    }
}

bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Starts at 0x80 because DecodePiecewise takes lower bytes as ASCII before it escapes anything;
// U+10FF41, say, is an ordinary character here.
bool IsEscape(char32_t cp) { return cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF; }

// An unpaired surrogate is returned as it stands with a length of 1, so a caller stepping by
// `units` always moves on.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype* units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

// A run without escapes in a page of Qt's; false with *badAt (relative to the run) at the first
// character that does not round-trip.
bool EncodeRun(QStringView run, const QByteArray& page, QByteArray& out, qsizetype* badAt)
{
    if (run.isEmpty())
        return true;
    {
        // The whole run is tried first, and the slower search below runs only to find the position
        // of the failure. Comparing the text decoded back also refuses a character that the
        // converter replaced without reporting an error.
        QStringEncoder encoder(page.constData(), QStringEncoder::Flag::Stateless);
        const QByteArray bytes = encoder(run);
        QStringDecoder decoder(page.constData(), QStringDecoder::Flag::Stateless);
        if (!encoder.hasError() && QStringView(QString(decoder(bytes))) == run && !decoder.hasError()) {
            out += bytes;
            return true;
        }
    }
    const QString text = run.toString();
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        CodePointAt(text, i, &units);
        QStringEncoder encoder(page.constData(), QStringEncoder::Flag::Stateless);
        const QString one = text.mid(i, units);
        const QByteArray bytes = encoder(one);
        QStringDecoder decoder(page.constData(), QStringDecoder::Flag::Stateless);
        const QString back = decoder(bytes);
        if (encoder.hasError() || decoder.hasError() || back != one) {
            *badAt = i;
            return false;
        }
        i += units;
    }
    // Each character fits but the whole did not come back (a page with shift states): refuse at 0.
    *badAt = 0;
    return false;
}

} // namespace

QString DefaultCodePage() { return QStringLiteral("windows-1252"); }

QStringList AnsiCodePageNames()
{
    QStringList names;
    for (const PageName& p : kPages)
        names.append(QString::fromLatin1(p.name));
    return names;
}

QString CanonicalCodePage(const QString& name)
{
    QString key = name.trimmed();
    for (const PageName& p : kPages) {
        if (key.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.name);
    }
    // Prefixes are dropped only after the full names were compared. "CP1250" becomes "1250" and is
    // found by number; "windows-936" is no listed name but reaches GBK through 936.
    if (key.startsWith(QLatin1String("cp"), Qt::CaseInsensitive))
        key = key.mid(2);
    else if (key.startsWith(QLatin1String("windows-"), Qt::CaseInsensitive))
        key = key.mid(8);
    bool ok = false;
    const int number = key.toInt(&ok);
    if (ok) {
        for (const PageName& p : kPages) {
            if (p.number == number)
                return QString::fromLatin1(p.name);
        }
    }
    if (key.compare(QLatin1String("SJIS"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("Shift-JIS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Shift_JIS");
    return {};
}

QString DecodeCodePage(const QByteArray& bytes, const QString& codePage)
{
    const QString page = PageOrDefault(codePage);
    if (IsDefaultPage(page))
        return DecodeCp1252(bytes);
    const QByteArray name = page.toLatin1();
    // Control bytes are never part of a multi-byte character in these pages: they are taken as they
    // stand (ICU's Shift_JIS would swap 0x1A, 0x1C and 0x7F), and the runs between them (lines,
    // fields) go to the converter one by one, so that only a run holding a byte the page refuses is
    // taken a character at a time.
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && !IsControlByte(static_cast<unsigned char>(bytes[end])))
            ++end;
        // The run is empty when control bytes follow each other, as at the LF of a CR LF pair.
        if (end > start) {
            const QByteArray run = bytes.mid(start, end - start);
            QString decoded;
            if (DecodeExact(run, name, decoded))
                text += decoded;
            else
                DecodePiecewise(run, name, text);
        }
        if (end < n)
            text += QChar(static_cast<unsigned char>(bytes[end]));
        // Skips the control byte just copied; after the last run it passes n and ends the loop.
        start = end + 1;
    }
    return text;
}

bool EncodeCodePage(const QString& text, const QString& codePage, QByteArray& bytes, qsizetype* badAt)
{
    // Cleared at once and filled only on success, so a refused text leaves no partial bytes with
    // the caller.
    bytes.clear();
    const QString page = PageOrDefault(codePage);
    const bool ownTable = IsDefaultPage(page);
    const QByteArray name = page.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    // Encodes the text gathered since runStart and turns a position within the run into one within
    // the text: a run starting at 10 that fails at 2 reports 12.
    const auto flushRun = [&](qsizetype end) {
        qsizetype bad = 0;
        if (EncodeRun(QStringView(text).mid(runStart, end - runStart), name, out, &bad))
            return true;
        if (badAt)
            *badAt = runStart + bad;
        return false;
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        const char32_t cp = CodePointAt(text, i, &units);
        const bool control = cp < 0x80 && IsControlByte(static_cast<unsigned char>(cp));
        // Mirrors the cuts of DecodeCodePage: control characters bypass the converter, and an
        // escape becomes its single byte in any page, the default one included.
        if (IsEscape(cp) || (control && !ownTable)) {
            // The pending run must go out before this byte, or the bytes would change order. For
            // U+4E2D followed by U+10FFD6 in GBK, the flush writes D6 D0 and the escape then adds
            // D6.
            if (!ownTable && !flushRun(i))
                return false;
            out.append(static_cast<char>(IsEscape(cp) ? cp - kEscapeBase : cp));
            i += units;
            runStart = i;
            continue;
        }
        if (ownTable) {
            unsigned char byte = 0;
            if (!CharToCp1252(cp, &byte)) {
                if (badAt)
                    *badAt = i;
                return false;
            }
            out.append(static_cast<char>(byte));
        }
        i += units;
    }
    // The text after the last control character or escape is still waiting here.
    if (!ownTable && !flushRun(text.size()))
        return false;
    bytes = out;
    return true;
}

QString FirstCharNotIn(const QString& text, const QString& codePage)
{
    // ASCII is the same in every page.
    if (IsAsciiText(text))
        return {};
    QByteArray bytes;
    qsizetype bad = 0;
    if (EncodeCodePage(text, codePage, bytes, &bad))
        return {};
    qsizetype units = 1;
    CodePointAt(text, bad, &units);
    return text.mid(bad, units);
}

QString PadsHeaderCodePage(QStringView text)
{
    // Five characters are the marker and "PADS", the least a header can hold.
    if (text.size() < 5 || (text[0] != u'*' && text[0] != u'!'))
        return {};
    qsizetype end = 1;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\t' && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QStringView word = text.first(end);
    if (!word.mid(1).startsWith(QLatin1String("PADS"), Qt::CaseInsensitive))
        return {};
    // The last "-CP" counts, so an earlier one in the same word does no harm. In
    // "*PADS-LIBRARY-PART-TYPES-V9-CP936*" the digits stop at the closing "*", and "CP936" gives
    // GBK.
    const qsizetype at = word.lastIndexOf(QLatin1String("-CP"), -1, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype digitsEnd = at + 3;
    while (digitsEnd < word.size() && word[digitsEnd].isDigit())
        ++digitsEnd;
    if (digitsEnd == at + 3)
        return {};
    return CanonicalCodePage(word.mid(at + 1, digitsEnd - at - 1).toString());
}

// Latin-1 gives one character per byte, so the header can be read before the page is known. The
// limit of 200 bytes keeps a file without line ends from being scanned whole.
QString PadsHeaderCodePage(const QByteArray& bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && end < 200 && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return PadsHeaderCodePage(QStringView(QString::fromLatin1(bytes.constData(), end)));
}

QString UserAnsiCodePage() { return PageOrDefault(GetRegSetting(SettingKey())); }

// An unknown name is stored as the default page, not refused; the result tells only how the save
// went.
bool SetUserAnsiCodePage(const QString& codePage) { return SaveRegSetting(SettingKey(), PageOrDefault(codePage)); }

// A file without a usable header follows the setting at the moment of the call, so a change of
// setting between reading and writing changes its page.
QString CodePageOfFileBytes(const QByteArray& bytes)
{
    const QString header = PadsHeaderCodePage(bytes);
    return header.isEmpty() ? UserAnsiCodePage() : header;
}

QString CodePageOfFileText(const QString& text)
{
    const QString header = PadsHeaderCodePage(QStringView(text));
    return header.isEmpty() ? UserAnsiCodePage() : header;
}

QString DecodeAnsiFile(const QByteArray& bytes) { return DecodeCodePage(bytes, CodePageOfFileBytes(bytes)); }

QString CodePageRefusalText(const QString& text, const QString& field, const QString& path, const QString& codePage)
{
    const QString where = field.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(field);
    const QString target = path.isEmpty() ? QString() : QStringLiteral(" to \"%1\"").arg(path);
    // One arg() call fills all the places together, so a "%1" inside the user's text or path is
    // not taken for a placeholder.
    return QStringLiteral("The character \"%1\" in \"%2\"%3 cannot be written in code page %4%5. Nothing was written.")
        .arg(FirstCharNotIn(text, codePage), text, where, PageOrDefault(codePage), target);
}

bool EncodeAnsiFile(const QString& text, const QString& path, QByteArray& bytes, QString* refusal)
{
    const QString codePage = CodePageOfFileText(text);
    if (EncodeCodePage(text, codePage, bytes))
        return true;
    if (!refusal)
        return false;
    // The first line holding a character the page cannot hold; lines end at CR LF, CR or LF.
    qsizetype start = 0;
    int number = 1;
    // Runs one step past the end so that a last line without a line end is checked too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QString line = text.mid(start, i - start);
        // Uses the page chosen for the whole text, since a later line carries no header of its
        // own.
        if (!FirstCharNotIn(line, codePage).isEmpty()) {
            *refusal = CodePageRefusalText(line, QStringLiteral("line %1").arg(number), path, codePage);
            return false;
        }
        // CR LF counts as one line end: in "a", CR, LF, "b" the next line starts at index 3 and is
        // number 2.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        ++number;
    }
    *refusal = CodePageRefusalText(text, QString(), path, codePage);
    return false;
}

QString CheckTextsForFile(const QStringList& texts, const QStringList& fields, const QString& path,
                          const QString& codePage)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Stops at the first text that does not fit; one without a matching field is reported
        // without a field name.
        if (!FirstCharNotIn(texts[i], codePage).isEmpty())
            return CodePageRefusalText(texts[i], i < fields.size() ? fields[i] : QString(), path, codePage);
    }
    return {};
}

bool IsAsciiText(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

FileTextPage PageOfFileText(const QString& file, const QString& text)
{
    // The same choice as DecodeAnsiFile's: a decoded byte above 0x7F is never an ASCII character.
    FileTextPage read;
    read.file = file;
    read.page = PadsHeaderCodePage(QStringView(text));
    // Has to come before the user's page is filled in below, because an empty page is the only
    // sign that the header named none.
    read.from = read.page.isEmpty() ? FileTextPage::From::UserSetting : FileTextPage::From::Header;
    if (read.page.isEmpty())
        read.page = UserAnsiCodePage();
    read.ascii = IsAsciiText(text);
    return read;
}

// The values carry no header, so the user's page is taken directly. An empty list counts as ASCII,
// and its page then does not matter.
FileTextPage PageOfValuesWrittenToFiles(const QString& file, const QStringList& values)
{
    FileTextPage written;
    written.file = file;
    written.page = UserAnsiCodePage();
    written.from = FileTextPage::From::FilesWritten;
    written.ascii = std::all_of(values.cbegin(), values.cend(), [](const QString& v) { return IsAsciiText(v); });
    return written;
}

} // namespace korvane
