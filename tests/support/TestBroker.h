#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port that stands in for the Aton broker in
// tests. Routes map a request target (path and query) to an answer: a fixture file under
// tests/fixtures/aton/ or a body, found by exact match or by a regular expression. Per route the
// answer can be delayed, never sent, replaced by closing the connection, by HTTP 500 or by a body
// that is not XML. Every request is recorded in arrival order with its full target, and the
// server counts the greatest number of requests open at once. Answers carry Content-Length and
// Connection: close. A target without a route gets 404.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace korvane::test {

enum class BrokerAnswer { Body, NeverAnswer, CloseWithoutAnswer, Http500, NotXml };

struct BrokerRoute {
    QString target;             // exact request target, or a pattern when `pattern` is set
    bool pattern = false;
    QByteArray body;            // the answer body
    BrokerAnswer kind = BrokerAnswer::Body;
    int delayMs = 0;            // wait before answering
};

class TestBroker : public QObject {
    Q_OBJECT
public:
    TestBroker();
    ~TestBroker() override;

    bool Listening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>", what AtonBrokerIPPort holds in tests.
    QString BaseURL() const;

    BrokerRoute& AddRoute(const BrokerRoute& route);

    // Targets in arrival order.
    const QStringList& Requests() const { return m_requests; }
    // The raw bytes of the last request (request line, headers, and what came with them).
    const QByteArray& LastRawRequest() const { return m_lastRaw; }
    int MaxOpen() const { return m_maxOpen; }
    // Requests answered (or closed) so far.
    int Answered() const { return m_answered; }

    // A port on 127.0.0.1 with nobody listening (taken from a server that closed again).
    static quint16 RefusingPort();

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const BrokerRoute* route);
    void Finish(QTcpSocket* socket);

    QTcpServer m_server;
    QList<BrokerRoute> m_routes;
    QStringList m_requests;
    QByteArray m_lastRaw;
    int m_open = 0;
    int m_maxOpen = 0;
    int m_answered = 0;
};

#ifdef KORVANE_FIXTURES_DIR
// The bytes of tests/fixtures/aton/<name>; a body naming the missing file when it is absent.
inline QByteArray ReadAtonFixture(const QString& name)
{
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR "/aton/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("fixture missing: ") + name.toUtf8();
    return file.readAll();
}

// A route of the broker answering with the fixture file tests/fixtures/aton/<fixture>.
inline BrokerRoute& AddFixtureRoute(TestBroker& broker, const QString& target, const QString& fixture, int delayMs = 0)
{
    BrokerRoute route;
    route.target = target;
    route.body = ReadAtonFixture(fixture);
    route.delayMs = delayMs;
    return broker.AddRoute(route);
}
#endif

// Runs the event loop until `done` gives true or `ms` milliseconds passed; the result of `done`.
bool WaitFor(const std::function<bool()>& done, int ms);
// Runs the event loop for `ms` milliseconds.
void Pump(int ms);

} // namespace korvane::test
