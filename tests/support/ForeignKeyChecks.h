#pragma once
// Foreign-key checks switched off on one connection for a while, for fixtures that need rows a
// back end would refuse (an attribute of a part type that is gone). The same on both engines:
// SQLite's foreign_keys setting, or on a server the session's replication role, under which the
// server's key checks do not fire (the test server's user may set it).

#include <QSqlDatabase>

namespace korvane::test {

class ForeignKeyChecksOff {
public:
    // Switches the checks off on `db`; a refusal fails the current test.
    explicit ForeignKeyChecksOff(const QSqlDatabase& db);
    // Switches them on again.
    ~ForeignKeyChecksOff();
    ForeignKeyChecksOff(const ForeignKeyChecksOff&) = delete;
    ForeignKeyChecksOff& operator=(const ForeignKeyChecksOff&) = delete;

private:
    QSqlDatabase m_db;
};

} // namespace korvane::test
