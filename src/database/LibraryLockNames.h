#pragma once
// How the write locks of a server back end tell the names of libraries apart.

#include "database/WriteLocks.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

struct DbError;

// The key of a library's lock on a server, of the SQL text `text`: its name folded with lower(), by
// the server itself. That is how citext compares "QX_LIBRARY NAME" in every statement that reads or
// writes a library's rows, so two names those statements take for one library are one lock: a key
// that folded less (A to Z alone) would let two writers of "LibÖ" and "Libö" write the same rows at
// once, one that folded more would only make writers wait for each other. What lower() folds
// depends on the locale of the server's database (A to Z alone under "C", "I" to a dotless "ı"
// under a Turkish one), which the program cannot know: it never folds a library name itself, it
// takes the server's keys (LibraryLockNames).
QString ServerLibraryKey(const QString& text);

// The names of libraries as their locks tell them apart, one rule in the program and on the
// server: on a server two names are one lock exactly when the server's keys of them are one
// (ServerLibraryKey), which the program asks the server for where it must tell two spellings
// apart (a lock the transaction holds already, the libraries a list of part types brings, the
// locks of another connection of this program); a spelling is its own lock at once. A file takes
// no locks, and its names are told apart as its NOCASE column does (BackEndNameKey).
class LibraryLockNames {
public:
    explicit LibraryLockNames(const QSqlDatabase& db);

    // Learns what comparing each of `asked` with `known` needs: nothing on a file, nor when every
    // one of `asked` is spelt as one of `known`; else the server's keys of them all, in one
    // statement. False with `err` when that statement fails.
    bool Learn(const QSqlDatabase& db, const QStringList& asked, const QStringList& known, DbError* err);
    // Whether the libraries `a` and `b` are one lock. A name whose key was not learned is one lock
    // with its own spelling alone: at worst a lock is taken twice, which the server holds as one.
    bool Same(const QString& a, const QString& b) const;

private:
    bool m_onServer;
    QHash<QString, qint64> m_keys;
};

// The names of the libraries whose locks are among `locks` (of either kind).
QStringList LibraryNamesOf(const QList<WriteLock>& locks);

}  // namespace korvane
