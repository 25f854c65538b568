#include "database/ConnectionLoss.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/ConnectionState.h"
#include "database/ServerSession.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>

namespace korvane {

namespace {

// The program's links to a server, by address, which the server may drop (stopped, restarted, the
// session ended by an administrator): libpq then reports the connection as no longer open.
struct ServerLink {
    bool lossSaid = false;        // the loss has been told; told again only once a connection is back
    bool saidThisTurn = false;    // ... and told during the command that is running
    bool failedThisTurn = false;  // one attempt per command: reset when the event loop runs again
    bool probedThisTurn = false;  // the server answered a probe made in a transaction of this command
};
QHash<QString, ServerLink>& Links()
{
    static QHash<QString, ServerLink> links;
    return links;
}

// The next command starts once control has gone back to the event loop.
void EndOfTurn(const QString& address)
{
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [address] {
        const auto it = Links().find(address);
        if (it == Links().end())
            return;
        it->saidThisTurn = false;
        it->failedThisTurn = false;
        it->probedThisTurn = false;
    });
}

// The server at `address` does not answer: told once per loss, naming the address.
void SayLoss(const QString& address, const DbError& why)
{
    ServerLink& link = Links()[address];
    if (!link.lossSaid) {
        link.lossSaid = true;
        link.saidThisTurn = true;
        MsgBox(QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, why.description) +
                   QStringLiteral("\r\nWhat the command was writing when it was lost is not kept. Korvane connects "
                                  "again at the next command once the server answers."),
               MsgButtons::OK, QStringLiteral("Korvane: connection lost"));
        // The failures that follow in this command are the loss's: it has been said.
        HushNoticesForThisCommand();
    }
    // Armed after the box, whose own event loop is no next command.
    link.failedThisTurn = true;
    EndOfTurn(address);
}

} // namespace

DbError ServerConnectFailure(const QString& address, const QSqlDatabase& db)
{
    DbError e{1, QStringLiteral("Could not connect to the back end '%1': %2")
                     .arg(address, db.lastError().databaseText().trimmed())};
    // The command that is running has told already that this server does not answer.
    e.alreadySaid = Links().value(address).saidThisTurn;
    return e;
}

bool ReopenIfLost(const QSqlDatabase& db)
{
    if (!db.isValid() || db.isOpen())
        return db.isOpen();
    // Not a server connection, or one its owner closed; and a transaction of ours that was open on
    // the dropped session ends first (its statements fail): the next command starts on the new one.
    if (!IsServerConnection(db) || InTransaction(db.driver()))
        return false;
    const OpenFor purpose = StateOf(db.driver()).purpose;
    const QString address = ServerConnectionAddress(db);
    if (Links().value(address).failedThisTurn)
        return false;
    // Opened again in place, under its name, so that every copy of the handle (a window's, a
    // prepared statement's) is on the new session; the driver keeps what the address gave it.
    QSqlDatabase again = db;
    DbError err;
    if (!again.open()) {
        SayLoss(address, ServerConnectFailure(address, again));
        return false;
    }
    if (!SetUpServerSession(again, purpose, &err)) {
        again.close();
        SayLoss(address, err);
        return false;
    }
    ForgetServerCatalogue(again.driver());
    Links()[address].lossSaid = false;
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("The connection to the back end '%1' was lost and is open again.").arg(address),
                    CurrentRun().strDebugLogPath);
    return true;
}

DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure)
{
    const QSqlDatabase db = ConnectionOf(driver);
    DbError e = failure;
    e.connectionLost = true;
    if (e.number == 0)
        e.number = 1;
    if (e.description.trimmed().isEmpty())
        e.description = QStringLiteral("The back-end connection is not open.");
    if (!db.isValid())
        return e;
    if (db.isOpen()) {
        // The session has ended while the driver still holds the connection: closed here, and
        // opened again as any other that the server dropped.
        QSqlDatabase ended = db;
        ended.close();
    }
    const QString address = ServerConnectionAddress(db);
    if (!InTransaction(db.driver())) {
        ReopenIfLost(db);
    } else if (!Links().value(address).lossSaid && !Links().value(address).failedThisTurn
               && !Links().value(address).probedThisTurn) {
        // The session cannot be replaced inside the transaction; whether the server answers is
        // asked on a connection of its own, so that a server that is away is told now.
        const QString probe = NextConnectionName();
        DbError why;
        if (OpenOnServer(probe, address, &why, OpenFor::Probing)) {
            Links()[address].probedThisTurn = true;
            EndOfTurn(address);
        } else {
            SayLoss(address, why);
        }
        ForgetConnection(probe);
    }
    if (Links().value(address).lossSaid) {
        e.alreadySaid = true;
        e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    } else {
        e.description = QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, e.description) +
                        QStringLiteral("\r\nWhat the command was writing when it was lost is not kept.");
    }
    return e;
}

DbError NotOpenError(const QSqlDatabase& db)
{
    DbError e = DbError::Refused(QStringLiteral("The back-end connection is not open."));
    if (db.isValid() && IsServerConnection(db)) {
        const QString address = ServerConnectionAddress(db);
        e.alreadySaid = Links().value(address).lossSaid;
        if (e.alreadySaid)
            e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    }
    return e;
}

} // namespace korvane
