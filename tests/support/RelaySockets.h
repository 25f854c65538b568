#pragma once
// The sockets of the test relays (SilentRelay, DelayingRelay): the connection to the server as a
// client of the relay reaches it, and a send that writes all it is given.

#include <QString>

#include <sys/types.h>

namespace korvane::test {

// A connection to the server at `host` (a name, an address, or a folder with the server's local
// socket; empty: the default folder) and `port`; -1 when it cannot be made.
int ConnectToServer(const QString& host, int port);

// Sends all of `data`; false when the connection fails.
bool SendAll(int fd, const char* data, ssize_t size);

// A socket listening on 127.0.0.1 at a port the system chooses: the socket, and the port in
// `port`; -1 when it cannot listen.
int ListenOnLoopback(int& port);

// The address of `serverAddress`'s database (the same user and database) through a relay that
// listens on 127.0.0.1 at `port`; empty when `serverAddress` is no server address.
QString AddressThroughRelay(const QString& serverAddress, int port);

} // namespace korvane::test
