// What the loss box says of a connection to a server that could not be opened again, from the
// driver's own text of each way to a server that can be gone (a socket folder removed, a socket no
// server listens on, a host that refuses, a host name not found, a relay whose server is gone, two
// ways tried in turn): that no server answered, with the driver's why in sentences, never the
// address of the back end again nor a raw tab or line break; and a server that answered and refused,
// in its own words. The connections fail on this machine, without a server.

#include "database/ConnectionLoss.h"

#include "support/RelaySockets.h"
#include "support/SilentRelay.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace korvane {
namespace {

// The driver's failure to connect to `host` (a name, an address, a socket folder, or several of
// them separated by commas) at `port`, as the reconnection after a loss meets it.
DbError FailureToConnect(const QString& host, int port)
{
    const QString name = QStringLiteral("korvane_connect_failure");
    DbError failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(QStringLiteral("korvane"));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        EXPECT_FALSE(db.open());
        failure = ServerConnectFailure(QStringLiteral("postgresql://127.0.0.1:%1/korvane").arg(port), db);
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// A socket file at `folder` for `port` that no server listens on.
bool SocketWithoutListener(const QString& folder, int port)
{
    const QByteArray path = QDir(folder).filePath(QStringLiteral(".s.PGSQL.%1").arg(port)).toLocal8Bit();
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof at.sun_path))
        return false;
    std::memcpy(at.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

TEST(ConnectionFailureWords, EachWayToAServerThatIsGoneSaysThatNoServerAnswered)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "no PostgreSQL driver of Qt";
    // A port on this machine that nothing listens on.
    int closedPort = 0;
    const int listener = test::ListenOnLoopback(closedPort);
    ASSERT_GE(listener, 0);
    ::close(listener);
    // A socket folder that was removed, and one whose socket file no server listens on.
    QTemporaryDir removed;
    ASSERT_TRUE(removed.isValid());
    const QString gone = removed.path();
    ASSERT_TRUE(removed.remove());
    QTemporaryDir silent;
    ASSERT_TRUE(silent.isValid());
    ASSERT_TRUE(SocketWithoutListener(silent.path(), closedPort));
    // A relay that takes the connection and closes it, its server gone.
    test::SilentRelay relay(QStringLiteral("127.0.0.1"), closedPort);
    ASSERT_GT(relay.Port(), 0);

    const QString port = QString::number(closedPort);
    const QString onSocket = QStringLiteral(". Is the server running locally and accepting connections on that socket?");
    const QString onHost = QStringLiteral(". Is the server running on that host and accepting TCP/IP connections?");
    const struct {
        const char* what;
        QString host;
        int port;
        QString says;
        bool whole; // `says` is the whole text, else how it starts (the system's resolver words the rest)
    } cases[] = {
        {"a socket folder removed", gone, closedPort,
         QStringLiteral("no server answered: connection to server on socket \"%1/.s.PGSQL.%2\" failed: No such file or "
                        "directory")
                 .arg(gone, port) +
             onSocket,
         true},
        {"a socket no server listens on", silent.path(), closedPort,
         QStringLiteral("no server answered: connection to server on socket \"%1/.s.PGSQL.%2\" failed: Connection refused")
                 .arg(silent.path(), port) +
             onSocket,
         true},
        {"a host that refuses the connection", QStringLiteral("127.0.0.1"), closedPort,
         QStringLiteral("no server answered: connection to server at \"127.0.0.1\", port %1 failed: Connection refused")
                 .arg(port) +
             onHost,
         true},
        {"a host name not found", QStringLiteral("nohost.invalid"), closedPort,
         QStringLiteral("no server answered: could not translate host name \"nohost.invalid\" to address: "), false},
        // libpq's hint runs over two lines.
        {"a relay whose server is gone", QStringLiteral("127.0.0.1"), relay.Port(),
         QStringLiteral("no server answered: connection to server at \"127.0.0.1\", port %1 failed: server closed the "
                        "connection unexpectedly. This probably means the server terminated abnormally before or while "
                        "processing the request.")
             .arg(relay.Port()),
         true},
        // One line of the driver's for each, each a sentence of its own.
        {"a socket folder removed, then a host that refuses", gone + QStringLiteral(",127.0.0.1"), closedPort,
         QStringLiteral("no server answered: connection to server on socket \"%1/.s.PGSQL.%2\" failed: No such file or "
                        "directory")
                 .arg(gone, port) +
             onSocket +
             QStringLiteral(" Connection to server at \"127.0.0.1\", port %1 failed: Connection refused").arg(port) + onHost,
         true},
        // The hint that both share is said once.
        {"two addresses of a host that refuse", QStringLiteral("127.0.0.2,127.0.0.1"), closedPort,
         QStringLiteral("no server answered: connection to server at \"127.0.0.2\", port %1 failed: Connection refused")
                 .arg(port) +
             onHost + QStringLiteral(" Connection to server at \"127.0.0.1\", port %1 failed: Connection refused").arg(port),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DbError failure = FailureToConnect(c.host, c.port);
        ASSERT_FALSE(failure.description.isEmpty());
        const QString words = ConnectFailureWords(failure);
        if (c.whole)
            EXPECT_EQ(words, c.says);
        else
            EXPECT_TRUE(words.startsWith(c.says)) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("Could not connect to the back end"))) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1Char('\t')) || words.contains(QLatin1Char('\n'))) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("refused:"))) << words.toStdString();
    }
}

// A server that answered the new connection and refused it is said in its own words: the message of
// its FATAL line at the login, or the error of the statement that set the new session up.
TEST(ConnectionFailureWords, AServerThatAnsweredIsSaidToHaveRefused)
{
    const struct {
        const char* what;
        DbError failure;
        const char* says;
    } cases[] = {
        {"at the login",
         DbError{1, QStringLiteral("Could not connect to the back end 'postgresql://localhost/korvane': connection to "
                                   "server at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  database \"korvane\" "
                                   "does not exist")},
         "the server refused: database \"korvane\" does not exist"},
        {"on a socket, after a first way found none",
         DbError{1, QStringLiteral("Could not connect to the back end 'postgresql://localhost/korvane': connection to "
                                   "server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the "
                                   "server running locally and accepting connections on that socket?\nconnection to server "
                                   "at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  sorry, too many clients "
                                   "already")},
         "the server refused: sorry, too many clients already"},
        {"setting the session up",
         [] {
             DbError e{1, QStringLiteral("terminating connection due to administrator command")};
             e.state = QStringLiteral("57P01");
             return e;
         }(),
         "the server refused: terminating connection due to administrator command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConnectFailureWords(c.failure), QString::fromUtf8(c.says));
    }
}

} // namespace
} // namespace korvane
