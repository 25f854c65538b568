/*
 * Opens the two ends a relay needs, a client connection to the real server and a loopback
 * listener, and rewrites a server address so that clients reach the listener instead. Sockets are
 * plain blocking descriptors; a successful call hands its descriptor to the caller, who must close
 * it, while a failed one closes what it opened and answers -1.
 */
#include "support/RelaySockets.h"

#include "database/ServerAddress.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace korvane::test {

int ConnectToServer(const QString& host, int port)
{
    // PostgreSQL names its local socket after the port: an empty host and port 5432 give
    // "/var/run/postgresql/.s.PGSQL.5432".
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) {
        const QByteArray path = (host.isEmpty() ? QStringLiteral("/var/run/postgresql") : host).toLocal8Bit()
                                + "/.s.PGSQL." + QByteArray::number(port);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        // Equality is refused too, to keep a terminating zero after the path: with Linux's 108
        // bytes, 107 is the longest that fits.
        if (path.size() >= static_cast<qsizetype>(sizeof to.sun_path))
            return -1;
        std::memcpy(to.sun_path, path.constData(), static_cast<size_t>(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // A name may resolve to several addresses, IPv6 and IPv4 among them. They are tried in order
    // until one connects; each failed socket is closed and fd put back to -1 so that the loop goes
    // on.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

bool SendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
        // error here rather than a SIGPIPE that would end the test process.
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

int ListenOnLoopback(int& port)
{
    port = 0;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port in `at` is still zero at bind, which lets the system choose one; getsockname then
    // writes the chosen port back into `at`.
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0
        || ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    port = ntohs(at.sin_port);
    return listener;
}

QString AddressThroughRelay(const QString& serverAddress, int port)
{
    ServerAddress parts;
    if (!ParseServerAddress(serverAddress, parts))
        return QString();
    parts.host = QStringLiteral("127.0.0.1");
    parts.port = port;
    return parts.Text();
}

} // namespace korvane::test
