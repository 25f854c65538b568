#pragma once
// The variant manager on the simulated PADS session of the current user: a fresh back end, per-user
// settings emptied, a private window registry with a main window that counts its exits, scripted
// boxes, and the window's logic over a loaded design of the test's own (not yet loaded: Open()).

#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "pads/load/LoaderTestSupport.h"
#include "projects/DesignSet.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/manager/frmVariantManager.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace korvane::test {

class VmMain : public Form, public MainWindowApi {
public:
    VmMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

inline void ClearUserSettings()
{
    QSettings settings;
    settings.remove(QStringLiteral("Korvane"));
    settings.sync();
}

class VariantManagerFixture : public LoaderFixture {
protected:
    WindowRegistry registry;
    VmMain* main = nullptr;
    LoadedDesign design;
    frmVariantManager* form = nullptr;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        ClearUserSettings();
        ResetMgDesign();
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new VmMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        form = new frmVariantManager(AppServices(), design);
        registry.Load(form);
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        ResetMgDesign();
        ClearUserSettings();
        LoaderFixture::TearDown();
    }
    void OpenWindow() { form->Form_Load(); }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
