#pragma once
// The boxes naming a working file of the program that a test shows on purpose (the check's own
// tests): recorded here instead of failing the test, for its lifetime; the handler before it
// returns when it goes.

#include "common/MessageBox.h"

#include <QStringList>

namespace korvane::test {

class WorkingFileBreaches {
public:
    WorkingFileBreaches()
        : m_previous(SetWorkingFileBreachHandler([this](const QString& text) { m_texts << text; }))
    {
    }
    ~WorkingFileBreaches() { SetWorkingFileBreachHandler(m_previous); }
    WorkingFileBreaches(const WorkingFileBreaches&) = delete;
    WorkingFileBreaches& operator=(const WorkingFileBreaches&) = delete;

    const QStringList& Texts() const { return m_texts; }

private:
    QStringList m_texts;
    std::function<void(const QString&)> m_previous;
};

} // namespace korvane::test
