/*
 * Holds one path as text and edits, splits or tests it; only Exists and IsDirectory ask the file
 * system. The editing methods change m_path and also return it, so each one starts from the result
 * of the one before, while the const methods leave it alone. The rules for roots, last elements
 * and extensions sit in the free functions at the top, which both kinds of method share. Append
 * goes through Combine, and Combine finishes in Canonicalize, so a joined path comes out with its
 * "." and ".." elements resolved.
 */
#include "common/CPath.h"

#include "common/PathHelpers.h"

#include <QFileInfo>
#include <QList>

namespace korvane {

namespace {

bool IsSep(QChar ch) { return IsPathSeparator(ch); }

bool EndsWithSep(const QString& p) { return !p.isEmpty() && IsSep(p.back()); }

// Only ASCII letters count, which keeps GetDriveNumber within 0 to 25 for a path that passes.
bool HasDrive(const QString& p)
{
    return p.size() >= 2 && p.at(1) == u':' && p.at(0).unicode() < 128 && p.at(0).isLetter();
}

// A third character of "?" marks the long-path prefix "\\?\", which is not a server name.
bool IsUncText(const QString& p)
{
    return p.size() >= 2 && IsSep(p.at(0)) && IsSep(p.at(1)) && (p.size() < 3 || p.at(2) != u'?');
}

// Where the extension starts (its "."), or the end of the path when it has none. A separator or a
// blank after the last "." means that "." belongs to no extension.
qsizetype FindExtension(const QString& p)
{
    qsizetype dot = -1;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar ch = p.at(i);
        // "my.file name" therefore has no extension, and neither has "dir.old\file".
        if (IsSep(ch) || ch == u' ')
            dot = -1;
        else if (ch == u'.')
            dot = i;
    }
    return dot < 0 ? p.size() : dot;
}

// Where the last element starts: after the last separator or drive colon that something follows.
qsizetype FindFileName(const QString& p)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QChar ch = p.at(i);
        if ((IsSep(ch) || ch == u':') && !IsSep(p.at(i + 1)))
            start = i + 1;
    }
    return start;
}

// Cuts the last element and its separator, keeping a root ("C:\", "/", the "\\" of a UNC name).
bool RemoveFileSpec(QString& p)
{
    qsizetype i = 0;
    qsizetype cut = 0;
    // Up to two leading separators are stepped over as the root, so "\\server" is cut to "\\" and
    // no further.
    if (i < p.size() && IsSep(p.at(i)))
        cut = ++i;
    if (i < p.size() && IsSep(p.at(i)))
        cut = ++i;
    while (i < p.size()) {
        const QChar ch = p.at(i);
        if (IsSep(ch)) {
            cut = i;
        } else if (ch == u':') {
            // The cut moves behind the colon and its separator: "C:\dir" becomes "C:\", and a
            // second call finds nothing left to cut and returns false.
            cut = ++i;
            if (i < p.size() && IsSep(p.at(i)))
                ++cut;
            // The separator after the drive belongs to the root and is cutped over.
        }
        ++i;
    }
    // False means the path was empty or already a root and is unchanged. A lone "file" has its cut
    // at 0, so it becomes empty and gives true.
    if (cut >= p.size())
        return false;
    p.truncate(cut);
    return true;
}

// "C:\", a single separator, "\\server" and "\\server\share" are roots. "C:" is not, and neither
// is "\\server\share\", because its second separator after the server ends the share.
bool IsRootText(const QString& p)
{
    if (p.isEmpty())
        return false;
    if (IsSep(p.at(0))) {
        if (p.size() == 1)
            return true;
        if (IsSep(p.at(1))) {
            // A server or a share of a server, with nothing after the share.
            bool seenSep = false;
            for (qsizetype i = 2; i < p.size(); ++i) {
                if (IsSep(p.at(i))) {
                    if (seenSep)
                        return false;
                    seenSep = true;
                }
            }
            return true;
        }
        return false;
    }
    return p.size() == 3 && HasDrive(p) && IsSep(p.at(2));
}

// Drops elements until a root is left: "C:\a\b" goes to "C:\a" and then "C:\". A relative path
// never meets the root test, so the loop ends when RemoveFileSpec has nothing left to cut, and the
// result is empty.
QString StripToRoot(QString p)
{
    while (!IsRootText(p)) {
        if (!RemoveFileSpec(p))
            break;
    }
    return p;
}

// "C:file" counts as not relative because it names a drive, although it has no separator after the
// colon.
bool IsRelativeText(const QString& p)
{
    if (p.isEmpty())
        return true;
    return !(IsSep(p.at(0)) || (p.size() >= 2 && p.at(1) == u':'));
}

// An empty path stays empty, since a separator alone would turn it into a root.
QString AddSeparator(const QString& p)
{
    if (p.isEmpty() || EndsWithSep(p))
        return p;
    return p + SeparatorFor(p);
}

// Resolves "." and ".." elements; a ".." never climbs above the root.
QString Canonicalize(const QString& p)
{
    qsizetype rootLen = 0;
    if (IsUncText(p))
        rootLen = 2;
    else if (HasDrive(p))
        rootLen = p.size() >= 3 && IsSep(p.at(2)) ? 3 : 2;
    else if (!p.isEmpty() && IsSep(p.at(0)))
        rootLen = 1;
    const bool rooted = rootLen > 0;

    // Each element remembers the separator that followed it, so the rebuilt path keeps its mix of
    // separators and a trailing one: "C:\a\b\.." gives "C:\a\".
    struct Element {
        QString name;
        QString sepAfter;
    };
    QList<Element> kept;
    qsizetype i = rootLen;
    while (i < p.size()) {
        qsizetype end = i;
        while (end < p.size() && !IsSep(p.at(end)))
            ++end;
        Element e{p.mid(i, end - i), end < p.size() ? QString(p.at(end)) : QString()};
        i = end + (end < p.size() ? 1 : 0);
        if (e.name == u".")
            continue;
        if (e.name == u"..") {
            // A ".." cancels the element before it unless that is itself a kept "..". So
            // "a\..\..\b" becomes "..\b", while a rooted path drops the surplus "..".
            if (!kept.isEmpty() && kept.back().name != u"..") {
                kept.removeLast();
                continue;
            }
            if (rooted)
                continue;
        }
        kept.append(e);
    }
    QString result = p.left(rootLen);
    for (const Element& e : kept)
        result += e.name + e.sepAfter;
    return result;
}

// One wildcard pattern against the whole text, letter case ignored.
bool MatchOne(QStringView text, QStringView mask)
{
    qsizetype t = 0, m = 0, starMask = -1, starText = 0;
    while (t < text.size()) {
        // The star is tested before a literal match. It first stands for nothing, and its place is
        // noted for a later retry.
        if (m < mask.size() && mask.at(m) == u'*') {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() &&
                   (mask.at(m) == u'?' || mask.at(m).toCaseFolded() == text.at(t).toCaseFolded())) {
            ++m;
            ++t;
        } else if (starMask >= 0) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "*b" on "abab" the first "b" uses up the mask too early, so the star grows
            // until the final "b" matches.
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over may stand for nothing; anything else left in the mask means the text was too
    // short.
    while (m < mask.size() && mask.at(m) == u'*')
        ++m;
    return m == mask.size();
}

} // namespace

void CPath::setPath(const QString& NewPath)
{
    m_path = TrimBlanks(NewPath);
}

QString CPath::AddBackslash()
{
    m_path = AddSeparator(m_path);
    return m_path;
}

// The extension is added as given, so it must bring its own ".". A path that already has one is
// left alone.
QString CPath::AddExtension(const QString& NewExtension)
{
    if (FindExtension(m_path) == m_path.size())
        m_path += NewExtension;
    return m_path;
}

QString CPath::Append(const QString& FileName)
{
    QString more = TrimBlanks(FileName);
    // Leading separators are removed so that "\sub" lands below the current path; Combine would
    // otherwise take it from the root. A UNC name keeps them, and like a name with a drive it
    // replaces the path.
    if (!IsUncText(more)) {
        qsizetype lead = 0;
        while (lead < more.size() && IsSep(more.at(lead)))
            ++lead;
        more = more.mid(lead);
    }
    return Combine(m_path, more);
}

QString CPath::Combine(const QString& Directory, const QString& FileName)
{
    QString combined;
    if (FileName.isEmpty()) {
        combined = Directory;
    } else if (Directory.isEmpty() || !IsRelativeText(FileName)) {
        // With the directory "C:\a", "D:\b" is taken whole, while "\b" keeps the drive and gives
        // "C:\b".
        if (Directory.isEmpty() || !IsSep(FileName.at(0)) || IsUncText(FileName))
            combined = FileName;
        else // rooted without a drive: on the drive (or root) of Directory
            combined = AddSeparator(StripToRoot(Directory)) + FileName.mid(1);
    } else {
        combined = AddSeparator(Directory) + FileName;
    }
    // m_path is written only here because Append passes m_path itself as Directory, which must
    // stay unchanged until the text is joined.
    m_path = Canonicalize(combined);
    return m_path;
}

QString CPath::QuotePath()
{
    if (m_path.contains(u' '))
        m_path = u'"' + m_path + u'"';
    return m_path;
}

QString CPath::RemoveBackslash()
{
    // A root keeps its separator because "C:" alone means the current directory of that drive, not
    // its top.
    if (!IsRootText(m_path) && EndsWithSep(m_path))
        m_path.chop(1);
    return m_path;
}

QString CPath::RemoveExtension()
{
    m_path.truncate(FindExtension(m_path));
    return m_path;
}

QString CPath::RemoveFilename()
{
    RemoveFileSpec(m_path);
    return m_path;
}

// Keeps just the last element, with a trailing separator if there is one: "C:\a\b.txt" gives
// "b.txt" and "C:\a\" gives "a\".
QString CPath::RemoveDirectory()
{
    m_path = m_path.mid(FindFileName(m_path));
    return m_path;
}

// Without an extension FindExtension returns the end of the path, so the new one is simply
// appended.
QString CPath::RenameExtension(const QString& NewExtension)
{
    m_path = m_path.left(FindExtension(m_path)) + NewExtension;
    return m_path;
}

QString CPath::UnquotePath()
{
    // A lone quote is both start and end, so it is handled apart and gives an empty path.
    if (m_path.startsWith(u'"') && m_path.endsWith(u'"'))
        m_path = m_path.size() == 1 ? QString() : m_path.mid(1, m_path.size() - 2);
    return m_path;
}

QString CPath::CompactEx(qint32 Chars, const QString& /*Separator*/) const
{
    static const QString kEllipsis = QStringLiteral("...");
    if (m_path.size() <= Chars)
        return m_path;
    if (Chars <= 0)
        return QString();
    // With no more than three characters to fill there is room only for dots.
    if (Chars <= kEllipsis.size())
        return kEllipsis.left(Chars);
    const qsizetype fileStart = FindFileName(m_path);
    if (fileStart == 0) // a single element: cut at its end
        return m_path.left(Chars - kEllipsis.size()) + kEllipsis;
    // The last element with the separator before it, when there is one.
    const qsizetype tailStart = IsSep(m_path.at(fileStart - 1)) ? fileStart - 1 : fileStart;
    const QString tail = m_path.mid(tailStart);
    // When the tail and the dots do not fit, the start of the file name is kept:
    // "C:\folder\file.txt" in 10 characters gives "...file.tx".
    if (tail.size() + kEllipsis.size() > Chars)
        return kEllipsis + m_path.mid(fileStart).left(Chars - kEllipsis.size());
    // The head gets what the dots and the tail leave. For the same path in 16 characters that is
    // 16 - 3 - 9 = 4, giving "C:\f...\file.txt".
    return m_path.left(Chars - kEllipsis.size() - tail.size()) + kEllipsis + tail;
}

bool CPath::Exists() const
{
    if (m_path.isEmpty())
        return false;
    QString local = m_path;
    // Qt expects "/" in paths, and replace changes the string in place, hence the copy.
    return QFileInfo::exists(local.replace(u'\\', u'/'));
}

// A root has nothing to cut and comes back whole.
QString CPath::GetDirectory() const
{
    QString copy = m_path;
    RemoveFileSpec(copy);
    return copy;
}

QChar CPath::GetDrive() const
{
    // Without a drive the number is -1, which gives "@", the character before "A".
    return QChar(static_cast<char16_t>(u'A' + GetDriveNumber()));
}

qint16 CPath::GetDriveNumber() const
{
    if (!HasDrive(m_path))
        return -1;
    return static_cast<qint16>(m_path.at(0).toUpper().unicode() - u'A');
}

QString CPath::GetExtension() const
{
    const qsizetype dot = m_path.lastIndexOf(u'.');
    return TrimBlanks(m_path.mid(dot + 1));
}

// Unlike RemoveDirectory, this returns an empty name for a path that ends in a separator, and a
// drive colon does not divide: "C:file" comes back whole. In a URL only "/" divides.
QString CPath::GetFilename() const
{
    qsizetype at = -1;
    if (IsURL()) {
        at = m_path.lastIndexOf(u'/');
    } else {
        for (qsizetype i = m_path.size() - 1; i >= 0 && at < 0; --i) {
            if (IsSep(m_path.at(i)))
                at = i;
        }
    }
    return m_path.mid(at + 1);
}

QString CPath::GetRoot() const
{
    return StripToRoot(m_path);
}

bool CPath::IsDirectory() const
{
    if (m_path.isEmpty())
        return false;
    QString local = m_path;
    return QFileInfo(local.replace(u'\\', u'/')).isDir();
}

// An empty path passes, as it holds neither a separator nor a colon.
bool CPath::IsFileSpec() const
{
    for (const QChar ch : m_path) {
        if (IsSep(ch) || ch == u':')
            return false;
    }
    return true;
}

bool CPath::IsPrefix(const QString& Prefix) const
{
    // Compares whole elements, letter case ignored, as the shell's common-prefix rule does.
    const QString& a = Prefix;
    const QString& b = m_path;
    if (a.isEmpty())
        return false;
    qsizetype i = 0;
    if (IsUncText(a)) {
        if (!IsUncText(b))
            return false;
        // The two leading separators are skipped, so they do not count as the end of an element.
        i = 2;
    } else if (IsUncText(b)) {
        return false;
    }
    qsizetype common = 0;
    for (;; ++i) {
        const bool aEnd = i >= a.size();
        const bool bEnd = i >= b.size();
        // common moves only where both paths end an element. "C:\a" against "C:\ab" stops with
        // common at 2, so it is no prefix; against "C:\a\x" it reaches 4, the full length.
        if ((aEnd || IsSep(a.at(i))) && (bEnd || IsSep(b.at(i))))
            common = i;
        if (aEnd || bEnd || a.at(i).toCaseFolded() != b.at(i).toCaseFolded())
            break;
    }
    // A root ("C:\" or "/") is a prefix together with its separator.
    if (common == 2 && HasDrive(a))
        common = 3;
    else if (common == 0 && IsSep(a.at(0)) && a.size() == 1 && !b.isEmpty() && IsSep(b.at(0)))
        common = 1;
    return common == a.size();
}

bool CPath::IsRelative() const
{
    return IsRelativeText(m_path);
}

bool CPath::IsRoot() const
{
    return IsRootText(m_path);
}

bool CPath::IsUNC() const
{
    return IsUncText(m_path);
}

bool CPath::IsUNCServer() const
{
    if (!IsUncText(m_path))
        return false;
    for (qsizetype i = 2; i < m_path.size(); ++i) {
        if (IsSep(m_path.at(i)))
            return false;
    }
    return true;
}

// Needs exactly one separator after the leading pair, so "\\server" fails and so does
// "\\server\share\dir".
bool CPath::IsUNCServerShare() const
{
    if (!IsUncText(m_path))
        return false;
    bool seenSep = false;
    for (qsizetype i = 2; i < m_path.size(); ++i) {
        if (IsSep(m_path.at(i))) {
            if (seenSep)
                return false;
            seenSep = true;
        }
    }
    return seenSep;
}

bool CPath::IsURL() const
{
    return HasUrlScheme(m_path);
}

bool CPath::MatchSpec(const QString& Pattern) const
{
    // This accepts names without a "." as well, which MatchOne would refuse for the same mask.
    if (Pattern == u"*.*")
        return true;
    const QStringView specs(Pattern);
    qsizetype start = 0;
    while (start < specs.size()) {
        while (start < specs.size() && specs.at(start) == u' ')
            ++start;
        qsizetype end = specs.indexOf(u';', start);
        if (end < 0)
            end = specs.size();
        // Each mask between semicolons must fit the whole path, not just the file name; "*.txt"
        // fits "C:\a.txt" because a star also runs over separators. Blanks before a mask are
        // skipped, those after it belong to it, and an empty mask is passed over.
        if (end > start && MatchOne(m_path, specs.mid(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace korvane
