/*
 * Forwards bytes between clients and the test server on one thread, holding each chunk for half
 * the added round trip. Each pass of the loop polls the sockets, queues what arrived with its due
 * time, sends what is due and only then takes a new client. The pipes belong to that thread alone;
 * the stop flag and the round-trip count are shared with the caller and therefore atomic.
 */
#include "support/DelayingRelay.h"

#include "support/RelaySockets.h"

#include <QByteArray>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace korvane::test {

namespace {

using Clock = std::chrono::steady_clock;

// What one direction of a connection holds: the chunks read, each with the time it may go on.
struct Held {
    std::deque<std::pair<Clock::time_point, QByteArray>> chunks;
};

struct Pipe {
    int client = -1;
    int server = -1;
    Held toServer;
    Held toClient;
    // Starts false so that a client's first bytes count as a round trip.
    bool clientSpokeLast = false;
};

void NoDelay(int fd)
{
    // A relay that waits for more bytes before it sends a short answer would add its own delay.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

DelayingRelay::DelayingRelay(const QString& host, int port, std::chrono::microseconds perRoundTrip)
    : m_host(host), m_targetPort(port), m_oneWay(perRoundTrip / 2)
{
    m_listener = ListenOnLoopback(m_port);
    // Without a listener no thread starts, hence the destructor's tests of joinable() and the
    // descriptor.
    if (m_listener < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

DelayingRelay::~DelayingRelay()
{
    // The loop reads the flag once a pass and polls for at most 20 ms, so an idle relay stops
    // soon. The listener is closed after the join because the loop still polls it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString DelayingRelay::AddressThrough(const QString& serverAddress) const
{
    return AddressThroughRelay(serverAddress, m_port);
}

void DelayingRelay::Run()
{
    std::vector<Pipe> pipes;
    while (!m_stop) {
        // Wait for bytes to read, or until the first held chunk's time is up.
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(20);
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        for (const Pipe& p : pipes) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
            // Every chunk waits equally long, so the front of a queue is due first.
            for (const Held* held : {&p.toServer, &p.toClient})
                if (!held->chunks.empty())
                    next = std::min(next, held->chunks.front().first);
        }
        // A chunk may already be overdue, and ppoll refuses a negative timeout. A wait of 2.5 ms
        // becomes 0 s and 2500000 ns.
        const auto wait = std::max<Clock::duration>(Clock::duration::zero(), next - Clock::now());
        timespec timeout{};
        timeout.tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
        timeout.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count() % 1000000000);
        ::ppoll(fds.data(), fds.size(), &timeout, nullptr);

        std::vector<Pipe> kept;
        for (size_t i = 0; i < pipes.size(); ++i) {
            Pipe& p = pipes[i];
            bool open = true;
            for (int side = 0; side < 2 && open; ++side) {
                // Slot 0 is the listener, so pipe 1 has its client in slot 3 and its server in
                // slot 4.
                if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[65536];
                const ssize_t got = ::recv(side == 0 ? p.client : p.server, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    open = false;
                    break;
                }
                Held& held = side == 0 ? p.toServer : p.toClient;
                held.chunks.emplace_back(Clock::now() + m_oneWay, QByteArray(buffer, static_cast<qsizetype>(got)));
                // Only a change of speaker counts: client, client, server, client makes 2.
                if (side == 0 && !p.clientSpokeLast)
                    ++m_roundTrips;
                p.clientSpokeLast = side == 0;
            }
            // Taken after the receives, so with no added delay a chunk goes on in the pass that
            // read it.
            const Clock::time_point now = Clock::now();
            for (int side = 0; side < 2 && open; ++side) {
                Held& held = side == 0 ? p.toServer : p.toClient;
                while (open && !held.chunks.empty() && held.chunks.front().first <= now) {
                    const QByteArray& bytes = held.chunks.front().second;
                    open = SendAll(side == 0 ? p.server : p.client, bytes.constData(), bytes.size());
                    // Popped only after the send, since bytes refers to the front chunk.
                    held.chunks.pop_front();
                }
            }
            if (open) {
                kept.push_back(std::move(p));
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pipes = std::move(kept);
        // New clients come last: a pipe added before the walk would have no slots in fds.
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                const int server = ConnectToServer(m_host, m_targetPort);
                if (server >= 0) {
                    NoDelay(client);
                    NoDelay(server);
                    Pipe p;
                    p.client = client;
                    p.server = server;
                    pipes.push_back(std::move(p));
                } else {
                    ::close(client);
                }
            }
        }
    }
    for (const Pipe& p : pipes) {
        ::close(p.client);
        ::close(p.server);
    }
}

} // namespace korvane::test
