#pragma once
// The verification windows on the simulated PADS session of the current user, with the small
// verification library (fixtures/verify/library.sql), a private window registry holding a fake
// main window, scripted boxes and a recording desktop.

#include "common/ListModels.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace korvane::test {

class VerifyMain : public Form, public MainWindowApi {
public:
    VerifyMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

// A window that stands for a verification window another test does not open for real.
class StandInWindow : public Form {
public:
    explicit StandInWindow(const QString& name) : Form(name) {}
};

class VerifyWindowFixture : public LoaderFixture {
protected:
    WindowRegistry registry;
    VerifyMain* main = nullptr;
    ScriptedDesktop desktop;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        ASSERT_TRUE(be.ExecScript(QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("verify/library.sql"))))));
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new VerifyMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        LoaderFixture::TearDown();
    }
    void OpenLogicDesign()
    {
        Pref("AVAttrName", QStringLiteral("Variants"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("verify/design-logic.txt"), QStringLiteral("verify.sch")));
    }
    void OpenLayoutDesign()
    {
        Open(PadsApp::Layout, CopyFixture(QStringLiteral("verify/design-layout.asc"), QStringLiteral("verify.asc")));
    }
    void Stop(PadsApp app) { ASSERT_TRUE(session.Quit(app).ok); }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

// The texts of a list view's items, in order.
inline QStringList Texts(const ListViewModel& list)
{
    QStringList texts;
    for (const ListViewItem& item : list.Items())
        texts << item.Text;
    return texts;
}

} // namespace korvane::test
