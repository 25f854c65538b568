#pragma once
// One HTTP GET on a connection of its own that is never sent again. Qt's network layer sends an
// unanswered GET a second time when the server closes the connection without a reply; a broker
// request that creates something (a wizard) must reach the broker once at most, so it goes
// through this instead: one connection, "Connection: close", and a connection closed without an
// answer is a failure of its own.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QUrl>

namespace korvane {

class BrokerOneShotGet : public QObject {
    Q_OBJECT
public:
    // Starts the request at once. `finished` comes exactly once, unless Abort is called first.
    BrokerOneShotGet(const QUrl& url, QObject* parent);

    // Drops the connection; no `finished` follows.
    void Abort();

    // After `finished`: the HTTP status (0 when none was read), its reason phrase, the body, and
    // a text for a transport failure ("" when an answer was read).
    int Status() const { return m_status; }
    QString ReasonPhrase() const { return m_reason; }
    QByteArray Body() const { return m_body; }
    QString TransportError() const { return m_error; }

    // Splits a complete answer; false with `error` when it is no HTTP answer. A chunked body is
    // joined; a body with a Content-Length is cut to it.
    static bool ParseAnswer(const QByteArray& bytes, int& status, QString& reason, QByteArray& body, QString& error);
    // True when `bytes` hold the whole answer already (headers and the Content-Length body).
    static bool AnswerComplete(const QByteArray& bytes);

signals:
    void finished();

private:
    void Finish(const QString& transportError);

    QTcpSocket m_socket;
    QUrl m_url;
    QByteArray m_received;
    int m_status = 0;
    QString m_reason;
    QByteArray m_body;
    QString m_error;
    bool m_done = false;
};

} // namespace korvane
