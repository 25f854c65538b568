#pragma once
// Opening a connection on a database of a PostgreSQL server and setting its session up, the same
// way each time: a connection the server dropped is opened again through the same steps
// (ReopenIfLost). Private to database/.

#include "database/ConnectionState.h"
#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// Opens the connection registered under `name` on the database of a server named by `address`
// and records it as a server connection opened for `purpose`. The password comes from libpq's
// own sources; a refused login names the address (never a password, which the address cannot
// hold). The connection stays registered (closed) when this fails.
bool OpenOnServer(const QString& name, const QString& address, DbError* err, OpenFor purpose);

// A connection to the server at `address` is open (opened again, or a new one): a loss told of it
// is over, so the next one is told again, and the status line of a current back end on it says that
// it is connected. Every road that opens a server connection calls it (ConnectionLoss.cpp).
void ServerAnswers(const QString& address);

// What a server session is set up with once it is open. Reading connections are read-only
// sessions.
bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err);

// On a server: true when the login of `db` may not read the back end's tables although they are
// there (the owner granted it nothing, so information_schema lists none and the back end looks
// empty). `text` gets what the one box says: the login, the address, the role that owns the
// tables and what it grants a member. False on a file, for a login that may read them, and when
// the lookup fails.
bool LoginHasNoRights(const QSqlDatabase& db, QString* text);

} // namespace korvane
