/*
 * Fetches one URL from the broker with a hand-written HTTP GET over a TCP socket. The constructor
 * connects at once; the socket's signals then send the request and collect the bytes in
 * m_received. AnswerComplete decides whether the answer has ended before the connection closes,
 * and otherwise the disconnection ends it. Those ways and a socket error meet in Finish, which
 * parses the bytes and emits finished() at most once.
 */
#include "aton/broker/BrokerOneShotGet.h"

#include <QNetworkProxy>

namespace korvane {

namespace {

// The header block and where the body starts; -1 while the blank line has not arrived.
qsizetype HeaderEnd(const QByteArray& bytes) { return bytes.indexOf("\r\n\r\n"); }

// The search starts at 1 to skip the status line. Names are lower-cased before the comparison, so
// the name passed in must be lower case; the first matching header wins.
QByteArray HeaderValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name)
            return lines[i].mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Each chunk is a hexadecimal size line, the data and a CR LF. For "5\r\nhello\r\n0\r\n\r\n" the
// size 5 moves at to 3, "hello" is taken, at becomes 10, and the size 0 there ends the body. On
// false, body may hold the chunks joined so far.
bool JoinChunks(const QByteArray& raw, QByteArray& body)
{
    body.clear();
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = raw.indexOf("\r\n", at);
        if (lineEnd < 0)
            return false;
        bool ok = false;
        const qint64 size = raw.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        at = lineEnd + 2;
        if (size == 0)
            return true;
        if (raw.size() < at + size)
            return false;
        body += raw.mid(at, size);
        at += size + 2;
    }
}

} // namespace

BrokerOneShotGet::BrokerOneShotGet(const QUrl& url, QObject* parent) : QObject(parent), m_url(url)
{
    // The broker is a local service: no proxy of the environment stands between.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        const QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        const QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1() + ':' + QByteArray::number(m_url.port(80));
        m_socket.write("GET " + (target.isEmpty() ? QByteArray("/") : target) + " HTTP/1.1\r\nHost: " + host
                       + "\r\nConnection: close\r\nAccept: */*\r\n\r\n");
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        m_received += m_socket.readAll();
        if (AnswerComplete(m_received))
            Finish(QString());
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        m_received += m_socket.readAll();
        // A close after some bytes is no transport error: it is the normal end of an answer
        // without a length, and ParseAnswer finds out whether something is missing.
        Finish(m_received.isEmpty() ? QStringLiteral("the broker closed the connection without answering") : QString());
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnection says what was read
        Finish(m_socket.errorString());
    });
    m_socket.connectToHost(m_url.host(), quint16(m_url.port(80)));
}

void BrokerOneShotGet::Abort()
{
    // The signals are cut before the socket is aborted, so the abort cannot lead into Finish and
    // finished() is not emitted.
    m_done = true;
    m_socket.disconnect(this);
    m_socket.abort();
}

void BrokerOneShotGet::Finish(const QString& transportError)
{
    if (m_done)
        return;
    m_done = true;
    m_socket.disconnect(this);
    m_socket.abort();
    m_error = transportError;
    // A failed parse resets the status to 0, even if the status line carried 200 and only the body
    // was cut off. The signal comes last, so its receivers see the final values.
    if (m_error.isEmpty() && !ParseAnswer(m_received, m_status, m_reason, m_body, m_error))
        m_status = 0;
    emit finished();
}

bool BrokerOneShotGet::AnswerComplete(const QByteArray& bytes)
{
    const qsizetype end = HeaderEnd(bytes);
    if (end < 0)
        return false;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QByteArray length = HeaderValue(lines, "content-length");
    // Without a length and without chunked encoding this stays false, and the answer lasts until
    // the broker disconnects.
    if (length.isEmpty())
        return HeaderValue(lines, "transfer-encoding").toLower().contains("chunked") && bytes.endsWith("0\r\n\r\n");
    bool ok = false;
    const qint64 n = length.toLongLong(&ok);
    // The 4 skips the blank line's CR LF CR LF; only the bytes after it count towards the length.
    return ok && bytes.size() - (end + 4) >= n;
}

bool BrokerOneShotGet::ParseAnswer(const QByteArray& bytes, int& status, QString& reason, QByteArray& body, QString& error)
{
    const qsizetype end = HeaderEnd(bytes);
    QList<QByteArray> lines = (end < 0 ? bytes : bytes.left(end)).split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    const QList<QByteArray> statusLine = lines.value(0).split(' ');
    bool ok = false;
    status = statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/") ? statusLine[1].toInt(&ok) : 0;
    if (!ok || end < 0) {
        status = 0;
        error = QStringLiteral("the broker's answer is no HTTP answer");
        return false;
    }
    const QByteArray first = lines.value(0);
    // The reason is what follows the second space: in "HTTP/1.1 404 Not Found" the spaces at 8 and
    // 12 enclose the code, and "Not Found" remains.
    const qsizetype afterCode = first.indexOf(' ', first.indexOf(' ') + 1);
    reason = afterCode < 0 ? QString() : QString::fromLatin1(first.mid(afterCode + 1)).trimmed();
    const QByteArray raw = bytes.mid(end + 4);
    // Chunked encoding takes precedence, so a Content-Length beside it is ignored.
    if (HeaderValue(lines, "transfer-encoding").toLower().contains("chunked")) {
        if (!JoinChunks(raw, body)) {
            error = QStringLiteral("the broker's answer was cut off");
            return false;
        }
        return true;
    }
    const QByteArray length = HeaderValue(lines, "content-length");
    bool numeric = false;
    const qint64 n = length.toLongLong(&numeric);
    if (numeric && raw.size() < n) {
        error = QStringLiteral("the broker's answer was cut off");
        return false;
    }
    // Bytes beyond the stated length are dropped; without a usable length everything received is
    // the body.
    body = numeric ? raw.left(n) : raw;
    return true;
}

} // namespace korvane
