/*
 * Answers HTTP requests on the loopback interface from a list of canned routes and keeps count of
 * them. A connection's bytes gather in a property of its socket until the headers are complete;
 * then the request is recorded, matched to a route and answered at once, from a timer or not at
 * all. This runs on Qt signals, so a test has to keep the event loop turning, as WaitFor and Pump
 * do, before an answer can go out.
 */
#include "support/TestBroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace korvane::test {

namespace {

QByteArray Response(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& type)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace

TestBroker::TestBroker()
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestBroker::OnNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

TestBroker::~TestBroker() { m_server.close(); }

QString TestBroker::BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

// The reference points into the route list, so it holds only until the next AddRoute, which may
// move the elements.
BrokerRoute& TestBroker::AddRoute(const BrokerRoute& route)
{
    m_routes.append(route);
    return m_routes.last();
}

quint16 TestBroker::RefusingPort()
{
    // The system hands out a free port, which refuses connections once the probe has closed, as
    // long as no other program takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestBroker::OnNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestBroker::OnReadyRead(QTcpSocket* socket)
{
    if (socket->property("taken").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // From here on, later bytes of this connection are read and dropped, so one connection counts
    // as one request.
    socket->setProperty("taken", true);
    m_lastRaw = buffer;
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    const QList<QByteArray> words = requestLine.split(' ');
    const QString target = words.size() >= 2 ? QString::fromLatin1(words.at(1)) : QString();
    m_requests.append(target);
    ++m_open;
    m_maxOpen = qMax(m_maxOpen, m_open);

    const BrokerRoute* route = nullptr;
    for (const BrokerRoute& r : m_routes) {
        // A pattern matches anywhere in the target unless it is anchored, and the first route
        // added that matches wins.
        const bool match = r.pattern ? QRegularExpression(r.target).match(target).hasMatch() : r.target == target;
        if (match) {
            route = &r;
            break;
        }
    }
    // The request stays counted in m_open, so it still weighs on MaxOpen, and it does not show up
    // in Answered.
    if (route && route->kind == BrokerAnswer::NeverAnswer)
        return;
    const int delay = route ? route->delayMs : 0;
    if (delay <= 0) {
        Answer(socket, route);
        return;
    }
    // The timer needs its own copy, since AddRoute may move the list before it fires; the guarded
    // pointer turns null once the socket is deleted.
    const BrokerRoute copy = *route;
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, copy] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState) {
            Answer(guard, &copy);
        } else {
            // The client went away before the answer was due.
            --m_open;
            ++m_answered;
        }
    });
}

void TestBroker::Answer(QTcpSocket* socket, const BrokerRoute* route)
{
    if (!route) {
        socket->write(Response(404, "Not Found", "no route", "text/plain"));
    } else {
        switch (route->kind) {
        case BrokerAnswer::Body:
            socket->write(Response(200, "OK", route->body, "text/xml"));
            break;
        case BrokerAnswer::Http500:
            socket->write(Response(500, "Internal Server Error", route->body, "text/xml"));
            break;
        case BrokerAnswer::NotXml:
            socket->write(Response(200, "OK", "this is not <xml", "text/plain"));
            break;
        case BrokerAnswer::CloseWithoutAnswer:
        case BrokerAnswer::NeverAnswer:
            break;
        }
    }
    Finish(socket);
}

void TestBroker::Finish(QTcpSocket* socket)
{
    --m_open;
    ++m_answered;
    // The socket closes only after its pending bytes are written, so the answer is not cut short.
    socket->disconnectFromHost();
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    // Events are handled at least once, so a wait of 0 still runs what is queued.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone leaves objects marked by deleteLater alive, such as closed sockets,
        // so their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

void Pump(int ms)
{
    WaitFor([] { return false; }, ms);
}

} // namespace korvane::test
