#include "support/SqliteLockProbe.h"

#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test {

namespace {

// SQLite's lock bytes on Unix: the shared lock is a read lock over 510 bytes beyond the pending
// byte at 1 GiB; a connection in WAL mode holds it as long as it is open. Each connection also
// holds a read lock on the dead-man byte of the shared-memory file, after the WAL's lock slots.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kShmDeadManByte = (22 + 8) * 4 + 8;

constexpr int kDatabaseLocked = 1;
constexpr int kSharedMemoryLocked = 2;
constexpr int kCannotAsk = 64;

// In the child: whether a write lock on the bytes would be refused. Only calls that are safe
// after fork in a threaded process.
int Locked(const char* path, off_t start, off_t length, bool* ok)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            *ok = false;
        return 0;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, F_GETLK, &lock) != 0)
        *ok = false;
    ::close(fd);
    return lock.l_type != F_UNLCK ? 1 : 0;
}

} // namespace

SqliteLocksSeen SqliteLocksSeenFromAnotherProcess(const QString& path)
{
    SqliteLocksSeen seen;
    const QByteArray db = QFile::encodeName(path);
    const QByteArray shm = QFile::encodeName(path + QStringLiteral("-shm"));
    const pid_t child = ::fork();
    if (child < 0) {
        seen.error = QStringLiteral("fork failed");
        return seen;
    }
    if (child == 0) {
        bool ok = true;
        int code = Locked(db.constData(), kSharedFirst, kSharedSize, &ok) ? kDatabaseLocked : 0;
        if (Locked(shm.constData(), kShmDeadManByte, 1, &ok))
            code |= kSharedMemoryLocked;
        ::_exit(ok ? code : kCannotAsk);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            seen.error = QStringLiteral("waitpid failed");
            return seen;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotAsk) {
        seen.error = QStringLiteral("the child could not ask for the locks of '%1'").arg(path);
        return seen;
    }
    seen.databaseFile = WEXITSTATUS(status) & kDatabaseLocked;
    seen.sharedMemory = WEXITSTATUS(status) & kSharedMemoryLocked;
    return seen;
}

::testing::AssertionResult HoldsSqliteLocks(const QString& path)
{
    const SqliteLocksSeen seen = SqliteLocksSeenFromAnotherProcess(path);
    if (!seen.error.isEmpty())
        return ::testing::AssertionFailure() << seen.error.toStdString();
    if (!seen.databaseFile)
        return ::testing::AssertionFailure()
               << "another process could take the database file's lock: this process dropped its shared lock on '"
               << path.toStdString() << "'";
    if (!seen.sharedMemory)
        return ::testing::AssertionFailure()
               << "another process could take the -shm dead-man lock: this process dropped its lock on '"
               << path.toStdString() << "-shm'";
    return ::testing::AssertionSuccess();
}

void ExpectSharedConnectionLocksHeld(const QString& where)
{
    const QSqlDatabase shared = adoConn();
    // The locks are the file engine's way of telling other programs of a connection; a server
    // keeps its own.
    if (!shared.isOpen() || EngineOf(shared) != BackendEngine::Sqlite)
        return;
    EXPECT_TRUE(HoldsSqliteLocks(ConnectionFilePath(shared))) << "after " << where.toStdString();
}

::testing::AssertionResult HoldsNoSqliteLocks(const QString& path)
{
    const SqliteLocksSeen seen = SqliteLocksSeenFromAnotherProcess(path);
    if (!seen.error.isEmpty())
        return ::testing::AssertionFailure() << seen.error.toStdString();
    if (seen.databaseFile || seen.sharedMemory)
        return ::testing::AssertionFailure() << "a connection of this process still holds '" << path.toStdString()
                                             << "'";
    return ::testing::AssertionSuccess();
}

} // namespace korvane::test
