#pragma once
// What Qt writes on standard error while one lives (its warnings and debug lines, "QSqlQuery::exec:
// database not open" among them): every message is kept, and passed on as before. One at a time.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace korvane::test {

class QtMessageCapture {
public:
    QtMessageCapture()
    {
        Current() = this;
        m_before = qInstallMessageHandler(&Keep);
    }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(m_before);
        Current() = nullptr;
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QStringList Messages() const
    {
        const QMutexLocker lock(&m_lock);
        return m_messages;
    }
    // The messages that hold `text`.
    QStringList Containing(const QString& text) const { return Messages().filter(text); }

private:
    static QtMessageCapture*& Current()
    {
        static QtMessageCapture* current = nullptr;
        return current;
    }
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageCapture* capture = Current();
        if (!capture)
            return;
        {
            const QMutexLocker lock(&capture->m_lock);
            capture->m_messages << message;
        }
        if (capture->m_before)
            capture->m_before(type, context, message);
    }

    QtMessageHandler m_before = nullptr;
    mutable QMutex m_lock;
    QStringList m_messages;
};

} // namespace korvane::test
