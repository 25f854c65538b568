#pragma once
// A statement with bound values on a server in one round trip. Qt's PostgreSQL driver sends a
// prepared statement as three: PREPARE, then EXECUTE with the values written into its text, then
// DEALLOCATE when the query lets it go (or prepares another). Through a slow link (a VPN, a link
// between sites) those fixed round trips are most of a small command's time. This result sends the
// statement and its values together through libpq's handle of the driver's connection (Parse, Bind
// and Execute in one message, the values as parameters, never as text of the statement), keeps no
// statement on the server, and reads the answer as the driver does: the same value types, the same
// error form, the same loss of a connection. Private to database/: the statement layer (SqlHelpers)
// gives it to the queries it prepares on a server.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>

struct pg_conn;
struct pg_result;

namespace korvane {

class ServerResult : public QSqlResult {
public:
    // `checkAtPrepare`: prepare asks the server to read the statement at once (one round trip), so
    // that a statement that cannot run fails at prepare as the driver's does, before values are
    // bound; for a statement run as soon as it is prepared the server reads it with its values.
    ServerResult(const QSqlDriver* driver, bool checkAtPrepare);
    // The next run sends the look at the schema stamp (kSchemaStampSql) in the same round trip,
    // before the statement; when the stamp is no longer `stamp` the run fails, its answer thrown
    // away, and the connection's state says that the stamp moved (ConnectionState::stampMoved).
    void LookAtStampFirst(const QString& stamp) { m_stamp = stamp; }
    ~ServerResult() override;
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;

    // The statement of `sql` with the driver's "?" places written as the server's "$1", "$2", ...;
    // a "?" inside a quoted text or name stays as it is.
    static QString NumberedPlaces(const QString& sql);

protected:
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString& sql) override;
    bool prepare(const QString& sql) override;
    bool exec() override;
    bool fetch(int row) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    QVariant handle() const override;

private:
    void Clear();
    bool Take(pg_result* result);
    void Fail(pg_result* result);

    pg_result* m_result = nullptr;
    QByteArray m_statement;   // the prepared statement, "$n" places, as UTF-8
    bool LookAndRun(pg_conn* conn, const QString& stamp, int count, const char* const* values, const int* lengths,
                    const int* formats);
    bool m_checkAtPrepare;
    QString m_stamp;   // null: no look
    mutable QSqlRecord m_record;
    mutable bool m_recordRead = false;
};

// Makes `query` a new query of its connection that, on a server, sends each statement it prepares
// with its values in one round trip (a ServerResult; `checkAtPrepare` as there); on a file a new
// query of the connection as QSqlQuery makes it.
// `stamp` not null: the first run looks at the schema stamp with it (ServerResult::LookAtStampFirst).
void SendWithValuesInOneTrip(QSqlQuery& query, bool checkAtPrepare = false, const QString& stamp = QString());

} // namespace korvane
