#pragma once
// A stand-in for the main window where a unit of the shell is tested without it: a registered,
// visible window that notes, in the shared log, what the unit asks of the main window.

#include "common/MainWindowApi.h"
#include "common/WindowRegistry.h"

#include <QStringList>

namespace korvane::test {

class MainStandIn : public Form, public MainWindowApi {
public:
    explicit MainStandIn(QStringList& log) : Form(QStringLiteral("Main")), m_log(log)
    {
        Show();
        m_wasVisible = true;
        connect(this, &Form::changed, this, [this] {
            if (Visible() != m_wasVisible) {
                m_wasVisible = Visible();
                m_log.append(Visible() ? QStringLiteral("Main shown") : QStringLiteral("Main hidden"));
            }
        });
    }

    void cmdExit_Click() override { m_log.append(QStringLiteral("Main cmdExit_Click")); }
    void UpdDBstatus(const QString& sCaller) override
    {
        m_log.append(QStringLiteral("Main UpdDBstatus(") + sCaller + u')');
    }
    void UpdPADSstatus() override { m_log.append(QStringLiteral("Main UpdPADSstatus")); }
    void UpdateFilelist() override { m_log.append(QStringLiteral("Main UpdateFilelist")); }
    void Unref(QPointer<Form>& frm) override { frm.clear(); }

private:
    QStringList& m_log;
    bool m_wasVisible = false;
};

} // namespace korvane::test
