#pragma once
// Whether this process still holds, as another process sees them, the locks by which SQLite's
// write-ahead-log mode tells other programs that a connection is open on a file: the shared lock
// on the database file's lock bytes, and the read lock on the dead-man byte of its "-shm" file.
// POSIX locks belong to the process and go whenever any descriptor of the file is closed, so
// code that opens and closes a back end or its "-shm" file itself drops them unseen; another
// program then takes itself for the last user and deletes the log under this one.
//
// The question is asked from a forked child (a process's own locks never conflict with it): the
// child asks the kernel whether a write lock on those bytes would be refused (F_GETLK, which
// takes nothing), and answers through its exit code.

#include <QString>

#include <gtest/gtest.h>

namespace korvane::test {

struct SqliteLocksSeen {
    bool databaseFile = false; // another process could not write-lock the shared-lock bytes
    bool sharedMemory = false; // another process could not write-lock the -shm dead-man byte
    QString error;             // set when the child could not ask
};

// What a second process sees of this process's locks on the SQLite file at `path`.
SqliteLocksSeen SqliteLocksSeenFromAnotherProcess(const QString& path);

// Success while this process holds both locks on `path` (a connection is open there); a failure
// naming the lock that another process could take.
::testing::AssertionResult HoldsSqliteLocks(const QString& path);

// The guard of the suites that open windows and dialogs, called after their back-end work: while
// the shared connection is open, another process must still see this one's locks on its file.
// A failure names `where`.
void ExpectSharedConnectionLocksHeld(const QString& where);

// Success while another process could take both (no connection of this process is open there).
::testing::AssertionResult HoldsNoSqliteLocks(const QString& path);

} // namespace korvane::test
