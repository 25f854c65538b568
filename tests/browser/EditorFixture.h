/*
 * Puts a frmPartEditor between a main window whose actions do nothing and a part browser that
 * counts what it is asked to do. SetUp builds the back end first, then registers main window,
 * browser and editor in a private registry and runs the editor's Form_Load last, when all of them
 * are in place. The registry and the main window are process-wide settings, swapped in there and
 * put back in TearDown; the user state is reset at both ends. Tests read the result from the
 * editor's aryAttrs through the lookup helpers.
 */
#pragma once
// The part editor under test: the R10K back end, scripted services, a window registry of its own
// with a main window and a fake part browser.

#include "browser/PartBrowserOpen.h"
#include "browser/PartBrowserState.h"
#include "browser/frmPartEditor.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Users.h"

#include <functional>

#include "PtypeFixture.h"
#include "support/ScriptedServices.h"

namespace korvane::test {

class FakeMainWindow : public Form, public MainWindowApi {
public:
    FakeMainWindow() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

// The part browser as the editor sees it: counts refreshes, focus requests and releases.
class FakePartBrowser : public Form, public frmPartFinderApi, public IPartBrowserState {
public:
    FakePartBrowser() : Form(QStringLiteral("frmPartFinder"))
    {
        // Focus arrives as a signal of the form and not as an interface call, so it is counted
        // through a connection.
        QObject::connect(this, &Form::focusRequested, [this] { ++focused; });
    }
    void RefreshAfterEdit() override
    {
        ++refreshed;
        if (onRefresh)
            onRefresh();
    }
    bool blnIsActivated() const override { return true; }
    void ReleaseAdoRs() override { ++released; }
    int refreshed = 0;
    std::function<void()> onRefresh; // run at each refresh, after the editor's save
    int focused = 0;
    int released = 0;
};

class EditorBackend : public PtypeBackend {
protected:
    void SetUp() override
    {
        PtypeBackend::SetUp();
        UserState::Reset();
        // The replaced registry is kept for TearDown: this one dies with the fixture and must not
        // stay installed for the next test.
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMainWindow;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        browser = new FakePartBrowser;
        registry.Load(browser);
        editor = new frmPartEditor(services.Bundle(), browser);
        registry.Load(editor);
        editor->Form_Load();
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        UserState::Reset();
    }
    QStringList Names() const
    {
        QStringList names;
        for (const NameValueRec& e : editor->aryAttrs)
            names << e.Name;
        return names;
    }
    QString Value(const QString& name) const
    {
        for (const NameValueRec& e : editor->aryAttrs)
            if (e.Name == name)
                return e.Value;
        return QStringLiteral("<none>");
    }
    // Rows count from 1. A missing name gives 0, because indexOf returns -1 for it.
    int RowOf(const QString& name) const { return static_cast<int>(Names().indexOf(name)) + 1; }

    ScriptedServices services;
    WindowRegistry registry;
    FakeMainWindow* main = nullptr;
    FakePartBrowser* browser = nullptr;
    frmPartEditor* editor = nullptr;

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
