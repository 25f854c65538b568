#include "common/WindowOpeners.h"

#include "common/WindowRegistry.h"

#include <QHash>

namespace korvane {

namespace {
QHash<QString, WindowOpener>& Openers()
{
    static QHash<QString, WindowOpener> openers;
    return openers;
}
} // namespace

WindowOpener SetWindowOpener(const QString& name, WindowOpener opener)
{
    WindowOpener old = Openers().value(name);
    if (opener)
        Openers().insert(name, std::move(opener));
    else
        Openers().remove(name);
    return old;
}

bool CanLoadWindow(const QString& name) { return Windows().Find(name) || Openers().contains(name); }

Form* LoadWindow(const QString& name)
{
    if (Form* loaded = Windows().Find(name))
        return loaded;
    const WindowOpener opener = Openers().value(name);
    if (!opener)
        return nullptr;
    Form* form = opener();
    if (form && !form->IsLoaded())
        Windows().Load(form);
    return form;
}

} // namespace korvane
