#pragma once
// An empty database of its own on the test server, for the tests that run on a server back end.
// The server is named by the environment variable KORVANE_TEST_PG_ADMIN, the address of a
// database the test user may connect to and create databases from (the README's test command
// starts a throwaway cluster and sets it). Without it, ServerAddress() is empty and the tests
// that need a server skip. The database is dropped when the object goes.

#include <QString>

namespace korvane::test {

class TempServerDatabase {
public:
    TempServerDatabase();
    ~TempServerDatabase();
    TempServerDatabase(const TempServerDatabase&) = delete;
    TempServerDatabase& operator=(const TempServerDatabase&) = delete;

    // The administrative address from the environment; empty when no test server is set.
    static QString AdminAddress();
    // The address of the new database; empty when there is no test server or it failed.
    const QString& Address() const { return m_address; }
    const QString& ErrorText() const { return m_error; }

private:
    QString m_name;
    QString m_address;
    QString m_error;
};

} // namespace korvane::test
