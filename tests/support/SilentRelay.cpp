/*
 * Copies bytes between pairs of sockets on one background thread. The constructor opens the
 * listener and starts Run(), which accepts clients, opens a server connection for each and passes
 * on what either end sends. The test steers the thread through two atomic flags, m_silent and
 * m_stop; the pairs are local to Run() and need no lock.
 */
#include "support/SilentRelay.h"

#include "support/RelaySockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace korvane::test {

SilentRelay::SilentRelay(const QString& host, int port) : m_host(host), m_targetPort(port)
{
    m_listener = ListenOnLoopback(m_port);
    if (m_listener < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

SilentRelay::~SilentRelay()
{
    // Run() uses the listener until it returns, so the join comes before the close.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString SilentRelay::AddressThrough(const QString& serverAddress) const
{
    return AddressThroughRelay(serverAddress, m_port);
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
        // Nothing is read while silent, so bytes already sent wait in the kernel's socket buffers
        // until poll() reports them after Resume().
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
                // Slot 0 is the listener, so the server side of pair 1 is slot 1 + 2 * 1 + 1 = 4.
                // New pairs are added after this loop, which keeps slots and pairs aligned.
                if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = side == 0 ? p.client : p.server;
                const int to = side == 0 ? p.server : p.client;
                char buffer[65536];
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                // An end of stream or an error from either side ends the whole pair, both
                // directions at once.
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
