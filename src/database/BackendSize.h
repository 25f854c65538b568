#pragma once
// The size of the current back end: the rows its size allowance is reckoned from, and compaction,
// which gives the space of deleted rows back to the file system.

#include "database/SqlHelpers.h"

#include <QStringList>

namespace korvane {

// The rows of Parttypes, QX_Attributes and QX_MG_Parts_table together on the shared connection; a
// table that cannot be read counts 0.
qint64 CountSizeCheckRows();

// The tables of a server back end, split by whether the login may compact them: a table's owner
// (or a member of the role that owns it) may, and so may the database's owner; the others stay as
// they are. `owners` names the roles that own the others, `login` the login's role.
struct CompactionRights {
    QString login;
    QStringList mayCompact;
    QStringList others;
    QStringList owners;
};
// Read from the shared connection's catalogue; false with `err` when it cannot be read.
bool ReadCompactionRights(CompactionRights& rights, DbError* err = nullptr);

// Rewrites the back end of the shared connection without its free pages (VACUUM) and folds the
// write-ahead log back into the file, so that the file on disk shrinks. Nothing of the run may
// hold a result set on the file meanwhile. On a server the tables the login may compact are
// vacuumed by name, which makes the room of their deleted rows free; `notCompacted` (when given)
// lists the others. False with `err` filled on failure.
bool CompactBackend(DbError* err = nullptr, QStringList* notCompacted = nullptr);

// The size in bytes of the current back end (strCurDBPath): the file's, or the server database's
// as the server counts it; 0 when it cannot be told.
qint64 CurrentBackendSize();

} // namespace korvane
