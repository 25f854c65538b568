/*
 * Clicks the named buttons and menu entries of a view and compares the handlers they reach with a
 * table. ExpectWiring first gathers: ProbeScope writes each forwarded call into `reached` under
 * the sender's name, while ClickAll notes in `seen` what it fired. The comparison starts after the
 * probe is gone and runs both ways, table against view and view against table.
 */
#include "support/ViewWiring.h"

#include <QAbstractButton>
#include <QAction>
#include <QMap>
#include <QTabBar>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

// What each click reached, by the control's object name.
class ProbeScope {
public:
    // Keeps a reference to `reached`, so the map must outlive the scope.
    explicit ProbeScope(QMap<QString, QList<QByteArray>>& reached)
    {
        ForwardedHandlerProbe() = [&reached](QObject* sender, const QByteArray& handler) {
            reached[sender ? sender->objectName() : QString()].append(handler);
        };
    }
    // Clears the probe instead of putting back an earlier one, so two scopes must not overlap.
    ~ProbeScope() { ForwardedHandlerProbe() = nullptr; }
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;
};

// Enables a control and the widgets it sits in (a disabled frame disables its options) for one
// click; the old states come back when it goes.
class EnabledForClick {
public:
    EnabledForClick(QObject* control, QWidget& view)
    {
        for (QObject* o = control; o; o = o->parent()) {
            if (auto* w = qobject_cast<QWidget*>(o)) {
                // WA_ForceDisabled marks a widget disabled by its own setting. One that is
                // disabled through its parent alone is left out, as it follows the parent when
                // that is enabled and disabled again.
                if (w->testAttribute(Qt::WA_ForceDisabled)) {
                    m_widgets.append(w);
                    w->setEnabled(true);
                }
            } else if (auto* a = qobject_cast<QAction*>(o); a && !a->isEnabled()) {
                m_actions.append(a);
                a->setEnabled(true);
            }
            // The view itself is still enabled when needed, but what it sits in is left alone.
            if (o == &view)
                break;
        }
    }
    ~EnabledForClick()
    {
        for (QWidget* w : m_widgets)
            w->setEnabled(false);
        for (QAction* a : m_actions)
            a->setEnabled(false);
    }
    EnabledForClick(const EnabledForClick&) = delete;
    EnabledForClick& operator=(const EnabledForClick&) = delete;

private:
    QList<QWidget*> m_widgets;
    QList<QAction*> m_actions;
};

template <class Control, class Fire>
void ClickAll(QWidget& view, QMap<QString, bool>& seen, Fire fire)
{
    for (Control* c : view.findChildren<Control*>()) {
        // Qt's own parts (a menu bar's extension button) carry "qt_" names; a tab bar's scroll
        // buttons are its own too.
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QTabBar*>(c->parent()))
            continue;
        // Controls sharing a name share one entry here and in `reached`, so two that both reach a
        // handler fail the count of one in ExpectWiring.
        seen.insert(c->objectName(), true);
        // Lives to the end of the loop's turn, so the old states are back before the next control
        // is clicked.
        EnabledForClick enabled(c, view);
        fire(c);
    }
}

} // namespace

void ExpectWiring(QWidget& view, const std::vector<Wire>& table)
{
    QMap<QString, QList<QByteArray>> reached;
    QMap<QString, bool> seen;
    {
        ProbeScope probe(reached);
        ClickAll<QAbstractButton>(view, seen, [](QAbstractButton* b) { b->click(); });
        ClickAll<QAction>(view, seen, [](QAction* a) { a->trigger(); });
    }
    QMap<QString, bool> inTable;
    for (const Wire& w : table) {
        inTable.insert(w.control, true);
        EXPECT_TRUE(seen.contains(w.control)) << w.control.toStdString() << " is not in the view";
        // A control that reached nothing gives an empty list, which fails the count below with 0
        // unless its row names no handler.
        const QList<QByteArray> got = reached.value(w.control);
        if (w.handler.isEmpty()) {
            EXPECT_TRUE(got.isEmpty()) << w.control.toStdString() << " reaches a handler it should not";
            continue;
        }
        // Counted apart from the name check: the right handler reached twice, or together with
        // another, fails here.
        EXPECT_EQ(got.size(), 1) << w.control.toStdString() << " reached " << got.size() << " handlers";
        EXPECT_TRUE(got.contains(w.handler)) << w.control.toStdString() << " does not reach its own handler";
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_TRUE(inTable.contains(it.key())) << it.key().toStdString() << " has no row in the wiring table";
}

} // namespace korvane::test
