/*
 * Resolves a window name against the loaded windows first and the opener table second, so an
 * opener runs only when no window of that name is loaded.
 */
#include "common/WindowOpeners.h"

#include "common/Services.h"
#include "common/WindowRegistry.h"

namespace korvane {

WindowOpener WindowOpeners::Set(const QString& name, WindowOpener opener)
{
    WindowOpener old = m_openers.value(name);
    if (opener)
        m_openers.insert(name, std::move(opener));
    else
        m_openers.remove(name);
    return old;
}

WindowOpeners& Openers()
{
    if (WindowOpeners* openers = AppServices().openers)
        return *openers;
    static WindowOpeners runOpeners;
    return runOpeners;
}

WindowOpener SetWindowOpener(const QString& name, WindowOpener opener) { return Openers().Set(name, std::move(opener)); }

bool CanLoadWindow(const QString& name) { return Windows().Find(name) || Openers().Has(name); }

Form* LoadWindow(const QString& name)
{
    if (Form* loaded = Windows().Find(name))
        return loaded;
    // Held as a copy, so the callable outlives a change to its own table entry while it runs.
    const WindowOpener opener = Openers().Get(name);
    if (!opener)
        return nullptr;
    Form* form = opener();
    // An opener may already have loaded its form; a null result passes through to the caller.
    if (form && !form->IsLoaded())
        Windows().Load(form);
    return form;
}

} // namespace korvane
