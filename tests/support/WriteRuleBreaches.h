#pragma once
// The breaches of the write locks' rules a test provokes on purpose (a write without the locks of
// what it writes, a lock asked out of order): recorded here instead of failing the test, for its
// lifetime; the handler before it returns when it goes.

#include "database/WriteScopeCheck.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace korvane::test {

class WriteRuleBreaches {
public:
    WriteRuleBreaches()
        : m_previous(SetWriteRuleBreachHandler([this](const QString& text) {
              QMutexLocker lock(&m_mutex);
              m_texts << text;
          }))
    {
    }
    ~WriteRuleBreaches() { SetWriteRuleBreachHandler(m_previous); }
    WriteRuleBreaches(const WriteRuleBreaches&) = delete;
    WriteRuleBreaches& operator=(const WriteRuleBreaches&) = delete;

    QStringList Texts()
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    QMutex m_mutex;
    QStringList m_texts;
    std::function<void(const QString&)> m_previous;
};

} // namespace korvane::test
