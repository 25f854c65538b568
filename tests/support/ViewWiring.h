#pragma once
// The wiring of a window's view: clicks every named button and menu entry of the view once and checks
// each reached the handler its table names (through the forwarding probe, so no handler runs).

#include "common/ui/FormViews.h"

#include <QString>

#include <utility>
#include <vector>

namespace korvane::test {

// One row of a view's wiring table: the button's or menu entry's object name and the handler it
// must reach; an empty handler means the control reaches no handler of the logic.
struct Wire {
    QString control;
    QByteArray handler;
};

template <class Handler>
Wire Wired(const char* control, Handler handler)
{
    return {QString::fromLatin1(control), HandlerBytes(handler)};
}

inline Wire Unwired(const char* control)
{
    return {QString::fromLatin1(control), {}};
}

// Clicks each named QAbstractButton and QAction under `view` once (enabled for the click, with the
// widgets it sits in) and expects the table's handler for each; a named control missing from the
// table fails, as does a table row without its control.
void ExpectWiring(QWidget& view, const std::vector<Wire>& table);

} // namespace korvane::test
