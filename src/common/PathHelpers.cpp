/*
 * Works on paths, names and numbers as plain text, with no state kept between calls. The path
 * functions look for the last separator and cut or join there; JoinPathOrUrl alone also asks the
 * file system. The unit conversions share one rounding rule that settles ties towards the even
 * digit, and the name helpers replace or drop single characters.
 */
#include "common/PathHelpers.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Gives -1 when there is no separator, so a caller that adds 1 starts at the beginning of the
// text.
qsizetype LastSeparator(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (IsPathSeparator(text.at(i)))
            return i;
    }
    return -1;
}

bool EndsWithSeparator(const QString& text)
{
    return !text.isEmpty() && IsPathSeparator(text.back());
}

// Rounds to `decimals` places with ties to the even digit. The product of a unit conversion
// carries binary noise (1/16 inch is 1.5875 mm only within a few units of the last bit), so a value
// within that noise of a tie counts as the tie it stands for.
double RoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double floorPart = std::floor(scaled);
    const double fraction = scaled - floorPart;
    // The tolerance grows with the value, as the spacing of doubles does, and does not shrink
    // below 1e-12 for small values.
    const double tolerance = 1e-12 * std::max(1.0, std::fabs(scaled));
    double rounded;
    // 1.5875 at 3 places scales to 1587.5; the floor 1587 is odd, so the result is 1.588. A scaled
    // 2.5 has the even floor 2 and stays at 2.
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(floorPart, 2.0) == 0.0 ? floorPart : floorPart + 1.0;
    else
        rounded = std::round(scaled);
    return rounded / scale;
}

} // namespace

QString StripBackslashFromEnd(const QString& path)
{
    // The root "/" is kept, as cutting it would leave an empty path. One separator at most is
    // removed: "a//" becomes "a/".
    if (path == QStringLiteral("/") || !EndsWithSeparator(path))
        return path;
    return path.left(path.size() - 1);
}

QString StripTrailingBackslash(const QString& path)
{
    return StripBackslashFromEnd(path);
}

QString PickPathFromFullFilename(const QString& fullFilename)
{
    const qsizetype at = LastSeparator(fullFilename);
    return at < 0 ? fullFilename : fullFilename.left(at + 1);
}

QString GetFileNameFrPath(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

// Without a separator this gives an empty text, where PickPathFromFullFilename gives back its
// whole input. A path that already ends in a separator is returned as it came, outer blanks
// included.
QString GetFolderFrPath(const QString& path)
{
    const QString trimmed = TrimBlanks(path);
    if (EndsWithSeparator(trimmed))
        return path;
    const qsizetype at = LastSeparator(trimmed);
    return at < 0 ? QString() : trimmed.left(at + 1);
}

QChar SeparatorFor(const QString& text)
{
    // A backslash is chosen only when the text uses nothing else; mixed text, or text with
    // neither, gets a slash.
    return text.contains(u'\\') && !text.contains(u'/') ? QChar(u'\\') : QChar(u'/');
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (EndsWithSeparator(folder))
        return folder + name;
    return folder + SeparatorFor(folder) + name;
}

bool HasUrlScheme(const QString& text)
{
    if (text.isEmpty() || !text.at(0).isLetter() || text.at(0).unicode() > 127)
        return false;
    qsizetype i = 1;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        // At least two characters must stand before the colon, so the drive in "C:\lib" is not
        // taken for a scheme, while "ftp:" is.
        if (ch == u':')
            return i >= 2;
        const bool schemeChar = ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'+' || ch == u'-' || ch == u'.');
        if (!schemeChar)
            return false;
        ++i;
    }
    return false;
}

QString JoinPathOrUrl(const QString& base, const QString& name)
{
    const QString trimmed = TrimBlanks(base);
    QString local = trimmed;
    local.replace(u'\\', u'/');
    bool ends = false;
    QChar separator;
    // The folder test comes first, so an existing directory is joined as a path even if its name
    // reads like a URL. The copy with slashes serves this test alone; the result is built from the
    // base as given.
    if (!trimmed.isEmpty() && QFileInfo(local).isDir()) {
        separator = SeparatorFor(trimmed);
        ends = EndsWithSeparator(trimmed);
    } else if (HasUrlScheme(trimmed)) {
        separator = u'/';
        // Only a slash ends a URL; after a trailing backslash one is still added.
        ends = trimmed.endsWith(u'/');
    } else {
        separator = SeparatorFor(trimmed);
        ends = EndsWithSeparator(trimmed);
    }
    return ends ? base + name : base + separator + name;
}

QString ConcatFolderAndFile(const QString& folder, const QString& name)
{
    QString result = folder;
    if (!EndsWithSeparator(folder))
        result += SeparatorFor(folder);
    // One leading separator of the name is dropped, so "a/" and "/b" give "a/b", where JoinPath
    // would give "a//b".
    if (!name.isEmpty() && IsPathSeparator(name.front()))
        result += QStringView(name).mid(1);
    else
        result += name;
    return result;
}

QString StripFileExtension(const QString& fileName)
{
    // The cut is at the last dot, which goes with the extension: "a.b.c" splits into "a.b" here
    // and ".c" in GetFileExtension.
    const qsizetype at = fileName.lastIndexOf(u'.');
    return at < 0 ? fileName : fileName.left(at);
}

QString GetFileExtension(const QString& fileName)
{
    const qsizetype at = fileName.lastIndexOf(u'.');
    return at < 0 ? QString() : fileName.mid(at);
}

QString ValidFieldNameChar(char32_t ch)
{
    // Among the printable ASCII characters the gaps are 33, 46, 91 and 93: "!", ".", "[" and "]".
    // So "A.B" becomes "A__B".
    const bool kept = ch == 32 || (ch >= 34 && ch <= 45) || (ch >= 47 && ch <= 90) || ch == 92 ||
                      (ch >= 94 && ch <= 126);
    if (!kept)
        return QStringLiteral("__");
    return QString(QChar(static_cast<char16_t>(ch)));
}

QString ValidFieldNameChar(QChar ch)
{
    return ValidFieldNameChar(static_cast<char32_t>(ch.unicode()));
}

QString MakeValidFieldName(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // By code point, so a character outside the basic plane gives one "__", not two.
    for (const char32_t ch : text.toUcs4())
        result += ValidFieldNameChar(ch);
    // Trimming comes last and removes blanks only; a tab at either end has already become "__" and
    // stays.
    return TrimBlanks(result);
}

QString CollapseSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        // A run at either end still leaves one blank, so splitting the result at blanks can give
        // an empty first or last word.
        if (ch == u' ' && !result.isEmpty() && result.back() == u' ')
            continue;
        result += ch;
    }
    return result;
}

QString GetCrLf()
{
    return QStringLiteral("\r\n");
}

// Fifteen significant digits drop binary noise: 0.1 + 0.2 is written as 0.3.
QString DblToDotStr(double value)
{
    // The C locale writes what any locale writes once its decimal comma is turned into a full stop,
    // and never native digits or group separators, which SQL would not read.
    return QString::number(value, 'g', 15);
}

QString GetDecimalSeparator()
{
    return QLocale().decimalPoint();
}

double MilsToMm(double mils)
{
    // 62.5 mils make 1.5875 mm, a tie that rounds to 1.588.
    return RoundHalfEven(mils * 0.0254, 3);
}

double InchToMm(double inches)
{
    return RoundHalfEven(inches * 25.4, 3);
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString WithMdbExtension(const QString& path)
{
    if (path.right(4).toLower() == QLatin1String(".mdb"))
        return path;
    return path + QStringLiteral(".mdb");
}

// The two-argument form does the rounding; the result must fit a long long, as the cast does not
// check it.
long long RoundHalfEven(double value) { return static_cast<long long>(RoundHalfEven(value, 0)); }

} // namespace korvane
