#pragma once
// What a "postgresql://" address names, and how a back end is named where a user reads it. A
// password is never part of an address: libpq reads it from ~/.pgpass, a service file or
// PGPASSWORD, and nothing here repeats a text that may hold one.
//
// IsServerAddress and BackendName (declared in SqlDialect.h) are defined with these.

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// The parts of "postgresql://[user@]host[:port]/database".
struct ServerAddress {
    QString user;      // empty: libpq's default (PGUSER, else the login name)
    QString host;
    int port = 0;      // 0: libpq's default (PGPORT, else 5432)
    QString database;

    // The address in its canonical form, as the back-end list and the status text show it.
    QString Text() const;
};

// Reads an address; false with `error` saying what is wrong with it (a password in the address
// is refused, never echoed).
bool ParseServerAddress(const QString& text, ServerAddress& address, QString* error = nullptr);

// The canonical address of a connection opened on a server (as ConnectionFilePath answers it).
QString ServerConnectionAddress(const QSqlDatabase& db);

// A server address as a message may show it when it cannot be read: the scheme, the user, the
// host and the database, without a password and without the options after the database.
QString AddressWithoutSecrets(const QString& address);

// The server address a user typed as the file name in a file dialog, which hands it back as a
// path in its folder ("/home/anna/postgresql:/db.example.com/korvane"); "" when the answer holds
// none.
QString AddressTypedAsFileName(const QString& answer);

// A back end as messages name it: a server by BackendName (never a password), a file as given.
QString ShownBackendName(const QString& backEnd);

} // namespace korvane
