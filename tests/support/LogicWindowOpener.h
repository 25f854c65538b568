#pragma once
// A window registered by name for a test: its logic alone (no view), made with the run's bundle,
// loaded into the registry in force and through its Form_Load, as long as the object lives; the
// opener it replaced comes back when it goes.

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane::test {

template <class Window>
class ScopedLogicOpener {
public:
    explicit ScopedLogicOpener(const QString& name) : m_name(name)
    {
        m_previous = SetWindowOpener(name, [] {
            auto* window = new Window(AppServices());
            Windows().Load(window);
            window->Form_Load();
            return static_cast<Form*>(window);
        });
    }
    ~ScopedLogicOpener() { SetWindowOpener(m_name, m_previous); }
    ScopedLogicOpener(const ScopedLogicOpener&) = delete;
    ScopedLogicOpener& operator=(const ScopedLogicOpener&) = delete;

private:
    QString m_name;
    WindowOpener m_previous;
};

} // namespace korvane::test
