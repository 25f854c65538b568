#include "support/SilentRelay.h"

#include "database/ServerAddress.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace korvane::test {

namespace {

// A connection to the server as a client of the relay reaches it.
int ConnectToServer(const QString& host, int port)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) {
        const QByteArray path = (host.isEmpty() ? QStringLiteral("/var/run/postgresql") : host).toLocal8Bit()
                                + "/.s.PGSQL." + QByteArray::number(port);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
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
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

SilentRelay::SilentRelay(const QString& host, int port) : m_host(host), m_targetPort(port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(at.sin_port);
    m_thread = std::thread([this] { Run(); });
}

SilentRelay::~SilentRelay()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString SilentRelay::AddressThrough(const QString& serverAddress) const
{
    ServerAddress parts;
    if (!ParseServerAddress(serverAddress, parts))
        return QString();
    parts.host = QStringLiteral("127.0.0.1");
    parts.port = m_port;
    return parts.Text();
}

void SilentRelay::Run()
{
    struct Pipe {
        int client;
        int server;
    };
    std::vector<Pipe> pipes;
    const auto closePipe = [](const Pipe& p) {
        ::close(p.client);
        ::close(p.server);
    };
    while (!m_stop) {
        if (m_silent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        for (const Pipe& p : pipes) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        std::vector<Pipe> kept;
        for (size_t i = 0; i < pipes.size(); ++i) {
            const Pipe& p = pipes[i];
            bool open = true;
            for (int side = 0; side < 2 && open && !m_silent; ++side) {
                if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = side == 0 ? p.client : p.server;
                const int to = side == 0 ? p.server : p.client;
                char buffer[65536];
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                open = got > 0 && SendAll(to, buffer, got);
            }
            if (open)
                kept.push_back(p);
            else
                closePipe(p);
        }
        pipes = std::move(kept);
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                const int server = ConnectToServer(m_host, m_targetPort);
                if (server >= 0)
                    pipes.push_back({client, server});
                else
                    ::close(client);
            }
        }
    }
    for (const Pipe& p : pipes)
        closePipe(p);
}

} // namespace korvane::test
