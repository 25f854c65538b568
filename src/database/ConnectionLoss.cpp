#include "database/ConnectionLoss.h"

#include "common/CommandEnd.h"
#include "common/DebugLog.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/ConnectionState.h"
#include "database/ServerRequest.h"
#include "database/ServerSession.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <atomic>

namespace korvane {

namespace {

// The driver lets go of a prepared statement (DEALLOCATE) when its query is destroyed or prepared
// again, and writes a line on standard error when that fails. The server frees a session's
// statements with the session, so after a loss nothing of it is left to free: the attempt on the
// connection closed at the loss ("connection pointer is NULL"), on one found broken ("no connection
// to the server", "server closed the connection") or on the session opened again in its place
// ("prepared statement ... does not exist") has nothing to do, and its line is not written. Every
// other message goes on to the handler before, as it was.
bool FreeOfAStatementGone(const QString& message)
{
    if (!message.startsWith(QLatin1String("Unable to free statement:")))
        return false;
    return message.contains(QLatin1String("connection pointer is NULL"))
           || message.contains(QLatin1String("no connection to the server"))
           || message.contains(QLatin1String("server closed the connection"))
           || (message.contains(QLatin1String("prepared statement \"qpsqlpstmt_"))
               && message.contains(QLatin1String("does not exist")));
}

std::atomic<QtMessageHandler> g_messagesBefore{nullptr};

void WithoutFreesOfStatementsGone(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && FreeOfAStatementGone(message))
        return;
    if (const QtMessageHandler before = g_messagesBefore.load())
        before(type, context, message);
}

// Before anything runs, so that a handler installed later (a test's) passes its messages on to it.
[[maybe_unused]] const bool g_freesFiltered = [] {
    g_messagesBefore.store(qInstallMessageHandler(&WithoutFreesOfStatementsGone));
    return true;
}();

// The program's links to a server, by address, which the server may drop (stopped, restarted, the
// session ended by an administrator): libpq then reports the connection as no longer open.
struct ServerLink {
    bool lossSaid = false;        // the loss has been told; told again only once a connection is back
    bool saidThisTurn = false;    // ... and told during the command that is running
    bool failedThisTurn = false;  // one attempt per command: reset when the event loop runs again
    bool committedThisTurn = false; // the command that is running has committed a write there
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
        it->committedThisTurn = false;
    });
}

// What the server said when it ended a session: its FATAL message, which comes before it closes the
// connection. Told while no statement of ours runs (the server ended a session idle in its
// transaction), libpq hands it to the connection's notice receiver and the next statement meets
// only a closed connection; so every server connection's receiver keeps it, by the libpq handle,
// until the loss is said. Connections are used from more than one thread (each its own), hence
// the lock.
struct Ending {
    QString state;
    QString message;
};
QMutex g_endingsLock;
QHash<const PGconn*, Ending>& Endings()
{
    static QHash<const PGconn*, Ending> endings;
    return endings;
}
// What libpq did with a notice before: shown on standard error, as every notice but the server's
// word that it ends the session still is.
std::atomic<PQnoticeReceiver> g_passOn{nullptr};

void KeepServerEnding(void* conn, const PGresult* notice)
{
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) {
        const QMutexLocker lock(&g_endingsLock);
        Endings().insert(static_cast<const PGconn*>(conn),
                         Ending{ServerText(PQresultErrorField(notice, PG_DIAG_SQLSTATE)),
                                ServerText(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY))});
        return;
    }
    if (const PQnoticeReceiver passOn = g_passOn.load())
        passOn(nullptr, notice);
}

// The server's word that it ends the session of `driver`, kept since it came; empty when none came.
Ending TakeServerEnding(const QSqlDriver* driver)
{
    const PGconn* conn = HandleOf(driver);
    if (!conn)
        return {};
    const QMutexLocker lock(&g_endingsLock);
    return Endings().take(conn);
}

QString SecondsText(int milliseconds)
{
    const QString figure = milliseconds % 1000 == 0 ? QString::number(milliseconds / 1000)
                                                    : QString::number(milliseconds / 1000.0, 'f', 1);
    return figure + (milliseconds == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

// Why the server ended the session, in the user's words, from the state it sent; its own message
// for a state of no known meaning; empty when it said nothing.
QString EndingInWords(const Ending& ending)
{
    if (ending.state == QLatin1String("25P03"))
        return QStringLiteral("the server ended the session after %1 without an answer.")
            .arg(SecondsText(ServerSilenceBounds().idleInTransactionMs));
    if (ending.state == QLatin1String("57P05"))
        return QStringLiteral("the server ended the session, which sat idle longer than the server allows.");
    if (ending.state == QLatin1String("57P01"))
        return QStringLiteral("the server ended the session: an administrator ended it, or the server is shutting down.");
    if (ending.state == QLatin1String("57P02"))
        return QStringLiteral("the server ended the session because another of its sessions failed; it starts again.");
    if (ending.state == QLatin1String("57P03"))
        return QStringLiteral("the server is starting up or shutting down and takes no connection now.");
    if (!ending.message.isEmpty())
        return QStringLiteral("the server ended the session: %1").arg(ending.message);
    return QString();
}

// libpq's text of a failed connection, or of one lost, as sentences: one line of it for each
// address it tried ("connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or
// directory"), or the one line of the loss ("server closed the connection unexpectedly"), each with
// its hint on a line of its own, tab-indented, which may go on over a further indented line ("This
// probably means ...\n\tbefore or while processing the request."). A hint said for one address is
// not said again for the next.
QString DriverTextAsSentences(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString said = line.simplified();
        if (said.isEmpty())
            continue;
        if (!lines.isEmpty() && line.front().isSpace() && said.front().isLower())
            lines.last() += QLatin1Char(' ') + said;
        else
            lines << said;
    }
    QStringList sentences;
    for (QString sentence : lines) {
        if (!sentences.isEmpty())
            sentence.front() = sentence.front().toUpper();
        if (sentences.contains(sentence))
            continue;
        if (!sentences.isEmpty() && !QStringLiteral(".?!:").contains(sentences.last().back()))
            sentences.last() += QLatin1Char('.');
        sentences << sentence;
    }
    return sentences.join(QLatin1Char(' '));
}

// The reason a loss is said with: the server's, when it sent one (kept by the receiver, in the
// failure's state, or as the driver's line of it when it came while a statement ran), else the
// driver's text of the failure in sentences, as the box gives it on one line.
QString WhyLost(const QSqlDriver* driver, const DbError& failure, bool* fromServer)
{
    Ending ending = TakeServerEnding(driver);
    if (ending.state.isEmpty() && ending.message.isEmpty() && IsSessionEndingState(failure.state))
        ending = Ending{failure.state, QString()};
    if (ending.state.isEmpty() && ending.message.isEmpty()) {
        static const QRegularExpression serverLine(QStringLiteral("^(?:FATAL|PANIC):\\s+(.+)$"));
        for (const QString& line : failure.description.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = serverLine.match(line.trimmed());
            if (m.hasMatch()) {
                ending.message = m.captured(1).trimmed();
                break;
            }
        }
    }
    const QString words = EndingInWords(ending);
    *fromServer = !words.isEmpty();
    if (*fromServer)
        return words;
    const QString driverWhy = DriverTextAsSentences(failure.description);
    return driverWhy.isEmpty() ? QStringLiteral("the server closed the connection without a reason.") : driverWhy;
}

// What the command was doing when its connection was lost (whether it had committed a write on
// the back end before is its link's to say).
struct WorkState {
    bool committing = false; // the COMMIT of its transaction had been sent
    bool writing = false;    // a transaction of ours was open on a session that may write
};

// What became of the command's work when the connection was lost: a transaction that was still
// writing is gone with the session; one whose COMMIT had been sent may have been kept or not; what
// the command committed before is kept, and a loss after it (on a read that followed) left only
// what the command had still to do undone.
QString WorkAtLoss(const QString& address, const WorkState& work)
{
    const bool committed = Links().value(address).committedThisTurn;
    const QString before = committed ? QStringLiteral(" What it had stored before is kept.") : QString();
    if (work.committing)
        return QStringLiteral("Whether the back end kept what the command was committing when the connection was lost is "
                              "not known: look at it again once Korvane is connected.")
               + before;
    if (work.writing)
        return QStringLiteral("What the command was writing when it was lost is not kept.") + before;
    if (committed)
        return QStringLiteral("What the command stored before the connection was lost is kept; what it had still to do "
                              "was not done.");
    return QStringLiteral("The command had stored nothing when it was lost, and what it had still to do was not done.");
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
void SayLoss(const QString& address, const DbError& why, const WorkState& work = {})
{
    ServerLink& link = Links()[address];
    if (!link.lossSaid) {
        link.lossSaid = true;
        link.saidThisTurn = true;
        ShowServerStatus(address, false);
        MsgBox(QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, why.description) +
                   QStringLiteral("\r\n") + WorkAtLoss(address, work) +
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

bool IsSessionEndingState(const QString& state)
{
    return state == QLatin1String("25P03") || state == QLatin1String("57P01") || state == QLatin1String("57P02")
           || state == QLatin1String("57P03") || state == QLatin1String("57P05");
}

namespace {

// A failed statement leaves the transaction of ours on a server refusing every statement but a
// rollback: it is rolled back to the transaction's innermost savepoint at once, so that what runs
// before the transaction ends (the DEALLOCATE of each prepared statement let go of, a reading of
// why) is not refused as well, each one more error in the server's log. The level of that
// savepoint commits nothing (ConnectionState::failedAt).
void RollBackFailedStatement(const QSqlDriver* driver, const DbError& failure)
{
    PGconn* conn = HandleOf(driver);
    if (!conn || PQtransactionStatus(conn) != PQTRANS_INERROR)
        return;
    ConnectionState& state = StateOf(driver);
    if (state.savepoints.isEmpty())
        return;
    PGresult* result = PQexec(conn, ("ROLLBACK TO SAVEPOINT " + state.savepoints.last()).toUtf8().constData());
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    const qsizetype at = state.savepoints.size() - 1;
    if (done && (state.failedAt < 0 || at < state.failedAt)) {
        state.failedAt = at;
        state.failure = failure;
    }
}

} // namespace

DbError ServerFailure(const QSqlDriver* driver, const DbError& failure, bool open)
{
    const bool ended = failure.state.startsWith(QLatin1String("08")) || IsSessionEndingState(failure.state);
    if (ended || !open)
        return LostConnectionError(driver, failure);
    RollBackFailedStatement(driver, failure);
    return failure;
}

void ServerWorkCommitted(const QSqlDriver* driver)
{
    const QSqlDatabase db = ConnectionOf(driver);
    if (!db.isValid() || !IsServerConnection(db))
        return;
    const QString address = ServerConnectionAddress(db);
    ServerLink& link = Links()[address];
    if (link.committedThisTurn)
        return;
    link.committedThisTurn = true;
    EndOfTurn(address);
}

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

QString ConnectFailureWords(const DbError& failure)
{
    // A server that answered: its FATAL line at the login, or the error of a statement that set the
    // new session up (it came with the server's state).
    static const QRegularExpression serverWord(QStringLiteral("(?:FATAL|PANIC):\\s+([^\\n]+)"));
    const QRegularExpressionMatch m = serverWord.match(failure.description);
    if (m.hasMatch())
        return QStringLiteral("the server refused: ") + m.captured(1).trimmed();
    if (!failure.state.isEmpty())
        return QStringLiteral("the server refused: ") + DriverTextAsSentences(failure.description);
    // The driver's text after the address the box names already.
    static const QRegularExpression prefix(QStringLiteral("^Could not connect to the back end '[^']*': "));
    QString text = failure.description;
    text.remove(prefix);
    const QString why = DriverTextAsSentences(text);
    if (why.isEmpty())
        return QStringLiteral("no server answered.");
    return QStringLiteral("no server answered: ") + why;
}

namespace {

// The loss of a session that could not be opened again: why it ended, as the server said it
// (`reason`, when it sent one), and what became of the new connection. Without a reason what became
// of the new connection is the why (a session whose way to the server went without a word, a
// command after the loss box that finds the server still away); the box names the back end itself.
DbError RefusedAgain(const DbError* reason, const DbError& refusal)
{
    if (!reason) {
        DbError e = refusal;
        e.description = ConnectFailureWords(refusal);
        return e;
    }
    DbError e = *reason;
    QString ended = reason->description.trimmed();
    if (!ended.endsWith(QLatin1Char('.')))
        ended += QLatin1Char('.');
    e.description = ended + QStringLiteral(" Connecting again, ") + ConnectFailureWords(refusal);
    return e;
}

// Opens the dropped connection `db` again (see ReopenIfLost). A server that does not answer is
// said lost, with the server's reason for ending the session when it sent one (`reason`) and what
// became of the new connection (refused by the server, or no server answered).
bool Reopen(const QSqlDatabase& db, const DbError* reason)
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
        SayLoss(address, RefusedAgain(reason, ServerConnectFailure(address, again)));
        return false;
    }
    // The server that answers now may be another one (restored, moved): it is checked as at the
    // first open, before its session is set up and anything is sent beyond the login.
    if (const DbError tooOld = RefusedServerVersion(again); tooOld.IsSet()) {
        again.close();
        SayLoss(address, tooOld);
        return false;
    }
    if (!SetUpServerSession(again, purpose, &err)) {
        again.close();
        SayLoss(address, RefusedAgain(reason, err));
        return false;
    }
    WatchForServerEnding(again.driver());
    ForgetServerCatalogue(again.driver());
    ServerAnswers(address);
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("The connection to the back end '%1' was lost and is open again.").arg(address),
                    CurrentRun().strDebugLogPath);
    return true;
}

} // namespace

// From the loss box on, the status line of a current back end on the lost server says that it is
// not connected, and each later command that meets the server still away says once, titled
// "Korvane: not connected", that it was not run (SayLoss); ServerAnswers ends the loss.
bool ReopenIfLost(const QSqlDatabase& db)
{
    return Reopen(db, nullptr);
}

namespace {

// While above 0, a loss outside a transaction of ours is not said: the statement runs once more.
thread_local int g_retriedAtOnce = 0;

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
    // The savepoints went with the session, and what failed in them with them.
    ConnectionState& state = StateOf(db.driver());
    state.savepoints.clear();
    state.failedAt = -1;
    state.failure = DbError();
}

// The error's text once the loss of the connection to `address` has been dealt with.
DbError AsSaid(DbError e, const QString& address, const WorkState& work)
{
    if (Links().value(address).lossSaid) {
        e.alreadySaid = true;
        e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    } else {
        e.description = QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, e.description) +
                        QStringLiteral("\r\n") + WorkAtLoss(address, work);
    }
    return e;
}

// The error of the lost connection of `driver`, closed here, and the loss said in its one box,
// with the server's reason when it sent one: every road meets it the same way, and the command
// says nothing more. Only a statement that runs once more on the connection opened again (a read,
// a BEGIN: LossRetriedAtOnce) leaves it unsaid, unless the connection cannot be opened again.
DbError LossError(const QSqlDriver* driver, const DbError& failure, bool unanswered)
{
    const QSqlDatabase db = ConnectionOf(driver);
    DbError e = LossOf(failure);
    if (!db.isValid())
        return e;
    bool fromServer = false;
    e.description = WhyLost(db.driver(), failure, &fromServer);
    CloseEnded(db);
    const QString address = ServerConnectionAddress(db);
    // A transaction on a reading connection (its session read-only) wrote nothing: its loss is a
    // read's.
    const ConnectionState& state = StateOf(db.driver());
    const WorkState work{state.committing, InTransaction(db.driver()) && state.purpose != OpenFor::Reading};
    if (!unanswered && g_retriedAtOnce > 0 && !InTransaction(db.driver()))
        Reopen(db, fromServer ? &e : nullptr);
    else
        SayLoss(address, e, work);
    return AsSaid(e, address, work);
}

} // namespace

LossRetriedAtOnce::LossRetriedAtOnce(bool retried) : m_retried(retried)
{
    if (m_retried)
        ++g_retriedAtOnce;
}

LossRetriedAtOnce::~LossRetriedAtOnce()
{
    if (m_retried)
        --g_retriedAtOnce;
}

void WatchForServerEnding(const QSqlDriver* driver)
{
    PGconn* conn = HandleOf(driver);
    if (!conn)
        return;
    if (PQsetNoticeReceiver(conn, nullptr, nullptr) != &KeepServerEnding) {
        // A new libpq handle (perhaps where an ended one was): nothing of the one before is its own.
        const QMutexLocker lock(&g_endingsLock);
        Endings().remove(conn);
        const PQnoticeReceiver before = PQsetNoticeReceiver(conn, &KeepServerEnding, conn);
        PQnoticeReceiver none = nullptr;
        g_passOn.compare_exchange_strong(none, before);
    }
    // What the server sent since the last statement (its word that it ended the session) is read
    // now, between statements, so that it reaches the receiver with its state; read with the next
    // statement, it would be that statement's error, whose state libpq drops when the connection
    // closes. Nothing is read while a statement's answer is still coming.
    if (PQtransactionStatus(conn) != PQTRANS_ACTIVE && PQconsumeInput(conn) == 1)
        PQisBusy(conn);
}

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
        // A server connection that is closed and could not be opened again: its loss.
        const QString address = ServerConnectionAddress(db);
        e.connectionLost = true;
        e.alreadySaid = Links().value(address).lossSaid;
        if (e.alreadySaid)
            e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    }
    return e;
}

} // namespace korvane
