#include "common/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

// A folder that only the current user can enter, made if missing. A folder of that name that
// someone else made (or a link planted there) is refused, since others could read or swap the
// working files in it.
bool EnsurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString ProgramFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString installed = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/korvane"));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return exeDir;
}

QString UserDataFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(path);
    return path;
}

QString UserDataFile(const QString& fileName) { return QDir(UserDataFolder()).filePath(fileName); }

QString GetTempFolder()
{
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty())
        return temp;
    const QString tmp = qEnvironmentVariable("TMP");
    if (!tmp.isEmpty())
        return tmp;

    const QString shared = QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-%1").arg(::geteuid()));
    if (EnsurePrivateFolder(shared))
        return shared;
    // The shared temporary folder holds a folder of that name that is not ours: fall back to the
    // user's cache folder, which nobody else can write into.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    const QString own = QDir(cache).filePath(QStringLiteral("tmp"));
    EnsurePrivateFolder(own);
    return own;
}

QString LogicScriptFolder() { return UserDataFolder() + QStringLiteral("/basLogic"); }
QString LayoutScriptFolder() { return UserDataFolder() + QStringLiteral("/basLayout"); }

QString KorvaneExeFile() { return QStringLiteral("korvane"); }

QString KorvaneExeFolder()
{
    QString folder = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace korvane
