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

// What a server session is set up with once it is open. Reading connections are read-only
// sessions.
bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err);

} // namespace korvane
