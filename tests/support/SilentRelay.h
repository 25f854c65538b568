#pragma once
// A network path between a client and the test server that can go silent: a TCP forwarder on
// 127.0.0.1, run on a thread of its own, which passes every connection made to it on to the server
// (TCP, or the server's local socket when the server is named by a folder). Silent, it passes
// nothing on in either direction and keeps every connection open, as a network that drops every
// packet would leave both ends; a connection made meanwhile is taken by the system (its handshake
// is the kernel's) and hears nothing. Once it resumes, what was held back goes on, and a connection
// one end has closed meanwhile is closed at the other.

#include <QString>

#include <atomic>
#include <thread>

namespace korvane::test {

class SilentRelay {
public:
    // Forwards to the server at `host` (a name, an address, or a folder with the server's local
    // socket) and `port`. Port() is 0 when it could not listen.
    SilentRelay(const QString& host, int port);
    ~SilentRelay();
    SilentRelay(const SilentRelay&) = delete;
    SilentRelay& operator=(const SilentRelay&) = delete;

    // The port on 127.0.0.1 that clients connect to.
    int Port() const { return m_port; }
    // The address of `serverAddress`'s database through the relay (the same user and database).
    QString AddressThrough(const QString& serverAddress) const;

    void GoSilent() { m_silent = true; }
    void Resume() { m_silent = false; }

private:
    void Run();

    QString m_host;
    int m_targetPort = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace korvane::test
