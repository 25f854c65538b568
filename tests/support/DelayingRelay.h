#pragma once
// A network path between a client and the test server that is slower than the machine's own: a TCP
// forwarder on 127.0.0.1, run on a thread of its own, which passes every connection made to it on
// to the server (TCP, or the server's local socket when the server is named by a folder) and holds
// what it passes for half the added time in each direction, so that each round trip of a statement
// and its answer takes the added time longer, as through a VPN or a link between two sites. What
// it holds does not stop what comes after it: the bytes keep their order and go on as soon as
// their time is up, so a long statement costs its round trip once, not once per packet.

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace korvane::test {

class DelayingRelay {
public:
    // Forwards to the server at `host` (a name, an address, or a folder with the server's local
    // socket) and `port`, adding `perRoundTrip` to each round trip. Port() is 0 when it could not
    // listen.
    DelayingRelay(const QString& host, int port, std::chrono::microseconds perRoundTrip);
    ~DelayingRelay();
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    // The port on 127.0.0.1 that clients connect to.
    int Port() const { return m_port; }
    // The address of `serverAddress`'s database through the relay (the same user and database).
    QString AddressThrough(const QString& serverAddress) const;
    // The round trips passed so far: the times a client sent after the server had answered (or
    // first), over every connection. A statement and its answer are one; a long statement sent in
    // many packets is one still.
    long long RoundTrips() const { return m_roundTrips; }

private:
    void Run();

    QString m_host;
    int m_targetPort = 0;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_roundTrips{0};
    std::thread m_thread;
};

} // namespace korvane::test
