#include "database/ConnectionLoss.h"

#include "common/CommandEnd.h"
#include "common/DebugLog.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/ConnectionState.h"
#include "database/ServerSession.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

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

// The flags of this command are dropped when it ends (common/CommandEnd.h).
void EndOfTurn(const QString& address)
{
    AtEndOfCommand([address] {
        const auto it = Links().find(address);
        if (it == Links().end())
            return;
        it->saidThisTurn = false;
        it->failedThisTurn = false;
        it->probedThisTurn = false;
    });
}

// What became of the command's work when the connection was lost: a transaction that was still
// writing is gone with the session; one whose COMMIT had been sent may have been kept or not.
QString WorkAtLoss(bool committing)
{
    return committing ? QStringLiteral("Whether the back end kept what the command was committing when the connection "
                                       "was lost is not known: look at it again once Korvane is connected.")
                      : QStringLiteral("What the command was writing when it was lost is not kept.");
}

// The status line of the current back end follows its server: "not connected" from the loss box
// on, "connected" again once a connection to it is open. Other addresses leave it alone.
void ShowServerStatus(const QString& address, bool connected)
{
    const QString current = Backend::strCurDBPath;
    if (!IsServerAddress(current) || BackendName(current) != address)
        return;
    Backend::strDBStatus = connected ? BackendStatusText(current) : UnconnectedStatusText(current);
    if (MainWindow())
        MainWindow()->ShowBackEndStatus();
}

// The server at `address` does not answer: told once per loss, naming the address, with the
// status line saying that the back end is not connected. A later command that meets it still away
// says once that it was not run; the failures that follow in a command are the loss's, and the
// command says nothing more of its own.
void SayLoss(const QString& address, const DbError& why, bool committing = false)
{
    ServerLink& link = Links()[address];
    if (!link.lossSaid) {
        link.lossSaid = true;
        link.saidThisTurn = true;
        ShowServerStatus(address, false);
        MsgBox(QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, why.description) +
                   QStringLiteral("\r\n") + WorkAtLoss(committing) +
                   QStringLiteral(" Korvane connects again at the next command once the server answers."),
               MsgButtons::OK, QStringLiteral("Korvane: connection lost"));
    } else if (!link.saidThisTurn) {
        link.saidThisTurn = true;
        MsgBox(QStringLiteral("The back end '%1' is not connected: %2").arg(address, why.description) +
                   QStringLiteral("\r\nThe command was not run. Korvane connects again at the next command once the "
                                  "server answers."),
               MsgButtons::OK, QStringLiteral("Korvane: not connected"));
    }
    // Armed after the box, whose own event loop is no next command.
    HushNoticesForThisCommand();
    link.failedThisTurn = true;
    EndOfTurn(address);
}

} // namespace

void ServerAnswers(const QString& address)
{
    const auto it = Links().find(address);
    if (it == Links().end() || !it->lossSaid)
        return;
    it->lossSaid = false;
    ShowServerStatus(address, true);
}

DbError ServerConnectFailure(const QString& address, const QSqlDatabase& db)
{
    DbError e{1, QStringLiteral("Could not connect to the back end '%1': %2")
                     .arg(address, db.lastError().databaseText().trimmed())};
    // The command that is running has told already that this server does not answer.
    e.alreadySaid = Links().value(address).saidThisTurn;
    return e;
}

// From the loss box on, the status line of a current back end on the lost server says that it is
// not connected, and each later command that meets the server still away says once, titled
// "Korvane: not connected", that it was not run (SayLoss); ServerAnswers ends the loss.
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
    ServerAnswers(address);
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("The connection to the back end '%1' was lost and is open again.").arg(address),
                    CurrentRun().strDebugLogPath);
    return true;
}

namespace {

DbError LossOf(const DbError& failure)
{
    DbError e = failure;
    e.connectionLost = true;
    if (e.number == 0)
        e.number = 1;
    if (e.description.trimmed().isEmpty())
        e.description = QStringLiteral("The back-end connection is not open.");
    return e;
}

// The session of `db` has ended (or is given up) while the driver still holds the connection:
// closed here, and opened again as any other that the server dropped. The locks its transaction
// held went with the session: none is this program's to keep from others any longer.
void CloseEnded(const QSqlDatabase& db)
{
    if (db.isOpen()) {
        QSqlDatabase ended = db;
        ended.close();
    }
    ForgetHeldWriteLocks(db);
}

// The error's text once the loss of the connection to `address` has been dealt with.
DbError AsSaid(DbError e, const QString& address, bool committing)
{
    if (Links().value(address).lossSaid) {
        e.alreadySaid = true;
        e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    } else {
        e.description = QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, e.description) +
                        QStringLiteral("\r\n") + WorkAtLoss(committing);
    }
    return e;
}

// The error of the lost connection of `driver`, closed here. A connection that did not answer
// (`unanswered`) has its loss said at once; another is opened again when no transaction of ours
// was on it, or else the server is asked on a connection of its own whether it answers.
DbError LossError(const QSqlDriver* driver, const DbError& failure, bool unanswered)
{
    const QSqlDatabase db = ConnectionOf(driver);
    const DbError e = LossOf(failure);
    if (!db.isValid())
        return e;
    CloseEnded(db);
    const QString address = ServerConnectionAddress(db);
    const bool committing = StateOf(db.driver()).committing;
    if (unanswered) {
        SayLoss(address, e, committing);
    } else if (!InTransaction(db.driver())) {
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
            SayLoss(address, why, committing);
        }
        ForgetConnection(probe);
    }
    return AsSaid(e, address, committing);
}

} // namespace

DbError UnansweredConnectionError(const QSqlDriver* driver, const DbError& why)
{
    return LossError(driver, why, true);
}

DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure)
{
    return LossError(driver, failure, false);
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
