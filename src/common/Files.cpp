/*
 * Wraps the file system for paths written with either kind of slash: tests, dates, sizes, copying,
 * deleting and replacing files. Most functions pass the path through ToLocalPath first and report
 * failure by their return value; only a few show a box. DirectorySearch backs the functions that
 * accept wildcards, and those that change a file refuse a pattern once it matches something.
 * Content is written through WriteWholeFile, which prefers a temporary file that takes the
 * target's place at the end. Errors are translated into numbers by FailureFromErrno and FailureOf.
 */
#include "common/Files.h"

#include "common/DesktopService.h"
#include "common/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

// Library time stamps are stored to the second; a file date with milliseconds would never equal
// the stored one.
QDateTime ToSeconds(const QDateTime& d)
{
    if (!d.isValid())
        return {};
    // Going through whole seconds drops the milliseconds, so 12:00:05.730 becomes 12:00:05.
    return QDateTime::fromSecsSinceEpoch(d.toSecsSinceEpoch());
}

bool HasWildcard(const QString& path) { return path.contains(u'*') || path.contains(u'?'); }

// "*" and "?" are the only wildcards of the search; everything else, "[" included, stands for
// itself.
QRegularExpression WildcardRegex(const QString& pattern)
{
    // The anchors make the pattern cover the whole name: "a?.txt" becomes \Aa.\.txt\z, which takes
    // "ab.txt" but not "abc.txt".
    QString rx = QStringLiteral("\\A");
    for (const QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += QStringLiteral("\\z");
    return QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
}

// The directory-search test: the first regular, non-hidden file that the path names or, for a
// pattern, that matches it in its folder (in name order).
bool DirectorySearch(const QString& rawPath, QFileInfo* found)
{
    if (rawPath.isEmpty())
        return false;
    const QString path = ToLocalPath(rawPath);
    if (!HasWildcard(path)) {
        const QFileInfo fi(path);
        if (!fi.isFile() || fi.isHidden())
            return false;
        *found = fi;
        return true;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    // Wildcards work in the last part of the path only; a pattern in a folder name finds nothing.
    if (HasWildcard(folder))
        return false;
    const QRegularExpression rx = WildcardRegex(path.mid(slash + 1));
    // Without QDir::Hidden the listing leaves out hidden files, in line with the test for a plain
    // path above.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : entries) {
        if (rx.match(fi.fileName()).hasMatch()) {
            *found = fi;
            return true;
        }
    }
    return false;
}

} // namespace

FileFailure FailureFromErrno(int err)
{
    // Stands for every errno without a case of its own. Number 76 gathers unreachable paths and
    // hosts, and GetDesignFileDate chooses its message by it, so moving a code between groups
    // changes what the user sees.
    int number = 75;
    switch (err) {
    case ENOENT: number = 53; break;
    case ENOTDIR:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ENOTCONN:
    case ECONNREFUSED:
    case ECONNRESET:
    case ENODEV:
    case ENXIO: number = 76; break;
    case EACCES:
    case EPERM:
    case EROFS: number = 70; break;
    case EIO: number = 57; break;
    case ENOSPC: number = 61; break;
    default: break;
    }
    return {number, QString::fromLocal8Bit(std::strerror(err))};
}

FileFailure FailureOf(const QFileDevice& file)
{
    int number = 75;
    switch (file.error()) {
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
    case QFileDevice::FatalError: number = 57; break;
    case QFileDevice::PermissionsError: number = 70; break;
    case QFileDevice::OpenError:
        // Only a QFile can be checked for a missing target here. A QSaveFile is not a QFile, so
        // its open error keeps 75.
        if (const auto* f = qobject_cast<const QFile*>(&file); f && !QFileInfo::exists(f->fileName()))
            number = 53;
        break;
    default: break;
    }
    return {number, file.errorString()};
}

QString ToLocalPath(const QString& path)
{
    QString local = path;
    local.replace(u'\\', u'/');
    return local;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(ToLocalPath(path)).isFile();
}

bool IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The canonical path resolves links and "..", so two spellings of one file compare equal. It
    // is empty for a missing file, hence the extra test: two missing files are not the same file.
    const QString ca = QFileInfo(ToLocalPath(a)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(ToLocalPath(b)).canonicalFilePath();
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(ToLocalPath(path)).isDir();
}

bool CreateFolderFso(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    // Creates one level only, so the parent must exist. An existing folder gives false here,
    // whereas CreateFolderWithParents counts it as success.
    if (path.isEmpty() || info.exists() || !info.dir().exists())
        return false;
    return QDir().mkdir(info.absoluteFilePath());
}

bool CreateFolderWithParents(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(ToLocalPath(path));
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    return QDir().mkpath(info.absoluteFilePath()) && QFileInfo(info.absoluteFilePath()).isDir();
}

QDateTime GetFileDateFso(const QString& path)
{
    QFileInfo fi;
    if (!DirectorySearch(path, &fi))
        return {};
    return ToSeconds(fi.lastModified());
}

qint64 GetFileSizeIfExists(const QString& path)
{
    QFileInfo fi;
    if (!DirectorySearch(path, &fi))
        return 0;
    return fi.size();
}

qint64 GetFileSizeFso(const QString& path, bool* ok)
{
    const QFileInfo fi(ToLocalPath(path));
    const bool found = !path.isEmpty() && fi.isFile();
    // `ok` tells an empty file from a missing one, since both give 0.
    if (ok)
        *ok = found;
    return found ? fi.size() : 0;
}

QDateTime GetTimeStampOfFile(const QString& path)
{
    if (path.isEmpty() || !FileExists(path))
        return {};
    const QByteArray native = QFile::encodeName(ToLocalPath(path));
    struct stat st {};
    // FileExists has already answered for a missing file, so a failure here is an unexpected one
    // and is put to the user.
    if (::stat(native.constData(), &st) == 0)
        return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    const FileFailure f = FailureFromErrno(errno);
    const QString text = QStringLiteral("Error %1 %2 in function 'GetTimeStampOfFile', checking file '%3'. Click 'Cancel' to end.")
                             .arg(f.number)
                             .arg(f.description, path);
    // Cancel ends the whole process on the spot: _Exit runs no destructors and no exit handlers,
    // so nothing pending is saved.
    if (MsgBox(text, MsgButtons::OKCancel) == MsgAnswer::Cancel)
        std::_Exit(EXIT_FAILURE);
    return {};
}

QDateTime GetDesignFileDate(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QByteArray native = QFile::encodeName(ToLocalPath(path));
    struct stat st {};
    // stat also succeeds for a folder, which has no design date and gives a null value.
    if (::stat(native.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec) : QDateTime();
    // Kept at once, because a later library call may overwrite errno.
    const int err = errno;
    // A file or folder that is simply not there is no error: the design has been moved or deleted.
    if (err == ENOENT || err == ENOTDIR)
        return {};
    const FileFailure f = FailureFromErrno(err);
    if (f.number == 76)
        MsgBox(QStringLiteral("Design Path is unreachable"), MsgButtons::OK, QStringLiteral("kRV "), MsgIcon::Critical);
    else
        MsgBox(QStringLiteral("%1 %2").arg(f.description).arg(f.number), MsgButtons::OK, QStringLiteral("kRV "));
    return {};
}

bool IsFileReadOnly(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(ToLocalPath(path));
    if (!fi.exists())
        return false;
    // The bit, not access(): root may write to every file, yet the file is still marked read-only.
    return !(fi.permissions() & QFileDevice::WriteOwner);
}

bool MakeFileWritable(const QString& path, bool* made)
{
    if (made)
        *made = false;
    // A missing file is not read-only either, so it gives true with `made` left false.
    if (!IsFileReadOnly(path))
        return true;
    const QString local = ToLocalPath(path);
    if (!QFile::setPermissions(local, QFile::permissions(local) | QFileDevice::WriteOwner))
        return false;
    // Set only when the bit was really changed, so that a caller can tell whether there is
    // something to undo.
    if (made)
        *made = true;
    return true;
}

bool DeleteFileIfExists(const QString& path)
{
    QFileInfo fi;
    if (!DirectorySearch(path, &fi))
        return true;
    // A pattern that matches a file is refused rather than deleting the first match; one that
    // matches nothing has already given true.
    if (HasWildcard(path))
        return false;
    QFile file(fi.filePath());
    // Adds the owner's write bit before the removal; if that is not allowed, the file is left in
    // place.
    if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner))
        return false;
    return file.remove();
}

bool FileCanBeReplaced(const QString& path)
{
    QFileInfo fi;
    if (!DirectorySearch(path, &fi))
        return true;
    if (HasWildcard(path))
        return false;
    // A read-only file still passes when the process's user owns it, since the owner may change
    // its permissions.
    if (!fi.isWritable() && fi.ownerId() != ::geteuid())
        return false;
    // The very step the replacement takes first: a new file in the folder (gone again at once).
    QTemporaryFile probe(fi.absolutePath() + QStringLiteral("/.krvXXXXXX"));
    return probe.open();
}

bool CopyFileByApi(const QString& source, const QString& target, bool overwrite)
{
    if (source.trimmed().isEmpty() || target.trimmed().isEmpty())
        return false;
    const QString src = ToLocalPath(source);
    const QString dst = ToLocalPath(target);
    const QFileInfo srcInfo(src);
    const QFileInfo dstInfo(dst);
    if (!srcInfo.isFile() || dstInfo.isDir())
        return false;
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested as well.
    if (!overwrite && (dstInfo.exists() || dstInfo.isSymLink()))
        return false;

    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const bool copied = WriteWholeFile(dst, [&in](QFileDevice& out) {
        // WriteWholeFile may call this a second time for its direct write, so each run has to
        // start at the beginning of the source.
        if (!in.seek(0))
            return false;
        constexpr qint64 kChunk = 1 << 20;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(kChunk);
            // An empty chunk alone is not a failure; only together with a read error does it end
            // the copy.
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                return false;
            if (out.write(chunk) != chunk.size())
                return false;
        }
        return in.error() == QFileDevice::NoError;
    });
    if (!copied)
        return false;

    // Replication compares modification times, so the copy must carry the source's.
    QFile copy(dst);
    // Setting the time needs an open file, and opening it read-only leaves the fresh content
    // alone. The time and the permissions do not affect the result: the copy counts as made once
    // its content is written.
    if (copy.open(QIODevice::ReadOnly))
        copy.setFileTime(srcInfo.lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    QFile::setPermissions(dst, in.permissions());
    return true;
}

// `produce` can run twice, first into the temporary file and then, if that cannot take the
// target's place, into the target itself. It must therefore write the full content from the start
// each time and return false on a short write.
bool WriteWholeFile(const QString& path, const std::function<bool(QFileDevice&)>& produce)
{
    const QString local = ToLocalPath(path);
    const QFileInfo target(local);
    if (target.isDir())
        return false;
    // A device or pipe is written, never replaced by a regular file.
    const bool special = target.exists() && !target.isFile();
    if (!special) {
        // Unbuffered, so that a write that does not fit fails at once: a buffered one is flushed
        // inside commit(), which then renames a cut temporary file over the target all the same.
        QSaveFile save(local);
        if (save.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            // When the content itself cannot be produced, there is no second attempt, and the
            // target keeps its old content.
            if (!produce(save) || save.error() != QFileDevice::NoError) {
                save.cancelWriting();
                // After cancelWriting() this commit only discards the temporary file.
                save.commit();
                return false;
            }
            if (save.commit())
                return true;
            // The content did not fit on the disk: the target stays as it was.
            if (save.error() == QFileDevice::WriteError)
                return false;
        }
    }
    // No temporary file beside the target: the content is at hand, so the target itself is
    // written.
    QFile file(local);
    // Reached for devices and pipes, when no temporary file could be opened, or when the rename
    // failed. Truncating removes the old content right away, so a failure after this point leaves
    // a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool produced = produce(file);
    const bool flushed = file.flush();
    // Read while the file is still open; producing, flushing and the error state must all be good
    // for a true result.
    const bool healthy = file.error() == QFileDevice::NoError;
    file.close();
    return produced && flushed && healthy;
}

void ShellOpenFile(const QString& file)
{
    if (file.isEmpty())
        return;
    OpenWithDefaultProgramOrSay(DesktopService(), QFileInfo(ToLocalPath(file)).absoluteFilePath());
}

bool GetFolderFilesWithDates(const QString& folder, QStringList& names, const QString& extension,
                             QStringList& dates, QStringList& sortKeys)
{
    names.clear();
    dates.clear();
    sortKeys.clear();
    if (!FolderExists(folder))
        return false;
    const QString dateForm = extension.isEmpty() ? QStringLiteral("yyyy.MM.dd HH:mm:ss") : QStringLiteral("yyyy.MM.dd  HH:mm:ss");
    // The platform lists a folder in no particular order; name order keeps the listing stable.
    const QFileInfoList entries = QDir(ToLocalPath(folder)).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& fi : entries) {
        // Compares the last four characters in lower case, so `extension` must be four characters
        // long, dot included, and in lower case: ".txt" finds "A.TXT", while ".xlsx" can match
        // nothing.
        if (!extension.isEmpty() && fi.absoluteFilePath().right(4).toLower() != extension)
            continue;
        const QDateTime modified = ToSeconds(fi.lastModified());
        // Ends the listing with false; the entries gathered so far stay in the three lists.
        if (!modified.isValid())
            return false;
        // The three lists grow together, so one index means the same file in each.
        names.append(fi.fileName());
        dates.append(modified.toString(dateForm));
        // Year first and zero-padded, so sorting as text is sorting by time: 5 March 2024 07:08:09
        // gives 20240305070809.
        sortKeys.append(modified.toString(QStringLiteral("yyyyMMddHHmmss")));
    }
    return !names.isEmpty();
}

} // namespace korvane
