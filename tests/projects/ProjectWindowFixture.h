#pragma once
// The project window on the simulated PADS session of the current user, with a fresh back end, a
// private window registry holding a fake main window, scripted boxes and the design set emptied.

#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "pads/load/LoaderTestSupport.h"
#include "projects/DesignSet.h"
#include "projects/ProjectWindowsOpen.h"
#include "projects/frmProject.h"

#include <gtest/gtest.h>

namespace korvane::test {

class ProjectMain : public Form, public MainWindowApi {
public:
    ProjectMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

// The project browser as the project window sees it: it records each Refreshlist.
class FakeProjectBrowser : public Form, public frmProjectBrowserApi {
public:
    FakeProjectBrowser() : Form(QStringLiteral("frmProjectBrowser")) {}
    void Refreshlist() override { ++refreshes; }
    int refreshes = 0;
};

class ProjectWindowFixture : public LoaderFixture {
protected:
    WindowRegistry registry;
    ProjectMain* main = nullptr;
    frmProject* form = nullptr;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        ResetMgDesign();
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new ProjectMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        form = new frmProject(AppServices());
        registry.Load(form);
        form->Form_Load();
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        ResetMgDesign();
        LoaderFixture::TearDown();
    }
    // The schematic board.sch (two capacitors, design fields ProjName "O'Neil filter" and ProjRev
    // "B'2") open in PADS Logic.
    void OpenBoard(bool withFields = true)
    {
        if (withFields) {
            Pref("ProjectNameField", QStringLiteral("ProjName"));
            Pref("RevField", QStringLiteral("ProjRev"));
        }
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("projects/board.sch"), QStringLiteral("board.sch")));
    }
    void OpenLayoutBoard()
    {
        Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-board.asc"), QStringLiteral("pcb.asc")));
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
