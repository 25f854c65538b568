#pragma once
// What every window view does with its window's logic: redraw when the logic changes or is shown,
// come to the front when the logic asks for focus, and close itself once the logic is unloaded.

#include "common/WindowRegistry.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <utility>

namespace korvane {

// `form` is the view's pointer to the logic (a plain or a guarded pointer); it is cleared at unload,
// so the view's handlers can test it before they reach the logic.
template <class View, class LogicPointer>
void FollowForm(View* view, LogicPointer& form, void (View::*redraw)())
{
    Form* logic = &*form;
    QObject::connect(logic, &Form::changed, view, redraw);
    QObject::connect(logic, &Form::shown, view, redraw);
    QObject::connect(logic, &Form::focusRequested, view, [view] {
        view->raise();
        view->activateWindow();
    });
    LogicPointer* slot = &form;
    QObject::connect(logic, &Form::unloaded, view, [view, slot] {
        *slot = nullptr;
        view->close();
        view->deleteLater();
    });
}

// Where a test watches the wiring of a view: when set, a forwarded click hands the probe its sender and
// the handler's bytes instead of running the handler.
using ForwardProbe = std::function<void(QObject* sender, const QByteArray& handler)>;
inline ForwardProbe& ForwardedHandlerProbe()
{
    static ForwardProbe probe;
    return probe;
}

template <class Handler>
QByteArray HandlerBytes(Handler handler)
{
    return QByteArray(reinterpret_cast<const char*>(&handler), sizeof handler);
}

// Runs `handler` of `logic` for a click of `sender` (or hands it to the probe).
template <class Logic, class... Params, class... Args>
void RunForwarded(QObject* sender, Logic* logic, void (Logic::*handler)(Params...), Args&&... args)
{
    if (const ForwardProbe& probe = ForwardedHandlerProbe()) {
        probe(sender, HandlerBytes(handler));
        return;
    }
    (logic->*handler)(std::forward<Args>(args)...);
}

// Runs `handler` of the view's logic on each `signal` of `sender` (a button's click, a menu entry's
// trigger) while the logic is loaded; `form` is the view's pointer to the logic, as for FollowForm.
template <class Sender, class Signal, class LogicPointer, class Logic>
void ForwardToForm(Sender* sender, Signal signal, QObject* view, LogicPointer& form, void (Logic::*handler)())
{
    LogicPointer* slot = &form;
    QObject::connect(sender, signal, view, [sender, slot, handler] {
        if (*slot)
            RunForwarded<Logic>(sender, &**slot, handler);
    });
}

// Hands the new state of a check box (or option) to `handler` of the view's logic on each click,
// as ForwardToForm does for a plain click.
template <class Button, class LogicPointer, class Logic>
void ForwardCheckToForm(Button* button, QObject* view, LogicPointer& form, void (Logic::*handler)(bool))
{
    LogicPointer* slot = &form;
    QObject::connect(button, &Button::clicked, view, [button, slot, handler](bool on) {
        if (*slot)
            RunForwarded<Logic>(button, &**slot, handler, on);
    });
}

} // namespace korvane
