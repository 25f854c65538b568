#pragma once
// What a server address names ("postgresql://", or libpq's other scheme "postgres://"), and how a
// back end is named where a user reads it. A password is never part of an address: libpq reads it
// from ~/.pgpass, a service file or PGPASSWORD, and nothing here repeats a text that may hold one.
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

// Reads an address of either scheme; false with `error` saying what is wrong with it (a password
// in the address is refused, never echoed: any text after the user and a ":" that an "@" follows).
bool ParseServerAddress(const QString& text, ServerAddress& address, QString* error = nullptr);

// The canonical address of a connection opened on a server (as ConnectionFilePath answers it).
QString ServerConnectionAddress(const QSqlDatabase& db);

// A server address as a message may show it when it cannot be read: the scheme, the user, the
// host and the database, without a password and without the options after the database. Where a
// text can be read more than one way (a password may hold "@", "/", "?" or a blank, and so may
// options), only what no reading takes for a secret is shown; the rest is "***".
QString AddressWithoutSecrets(const QString& address);

// The server address a user typed as the file name in a file dialog, which hands it back as a
// path in its folder ("/home/anna/postgresql:/db.example.com/korvane"); "" when the answer holds
// none.
QString AddressTypedAsFileName(const QString& answer);

// A back end as messages name it: a server by BackendName (never a password), a file as given.
QString ShownBackendName(const QString& backEnd);

} // namespace korvane
