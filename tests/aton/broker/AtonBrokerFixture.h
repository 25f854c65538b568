#pragma once
// What the broker client tests share: a window registry of their own with fake Aton windows, a
// back end for the broker preferences, scripted boxes, a fake main window, the test broker and
// an Aton run with a shared client pointed at it.

#include "QtPrinters.h"
#include "aton/broker/AtonAnswer.h"
#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonWindows.h"
#include "aton/broker/krvAtonsvr.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestBroker.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

class FakeAtonDocWindow : public Form, public IAtonDocWindow {
public:
    FakeAtonDocWindow() : Form(kAtonDocWindowName) {}
    void SetStat(const QString& text) override { statuses.append(text); }
    void Showstatus() override { ++showstatus; }
    QStringList statuses;
    int showstatus = 0;
};

class FakeAtonNewPartWindow : public Form, public IAtonNewPartWindow {
public:
    FakeAtonNewPartWindow() : Form(kAtonNewPartWindowName) {}
    void SetStatus(const QString& text) override { statuses.append(text); }
    void SetPAttrsA() override {}
    void SetPAttrsB() override {}
    void CreateAndOpenPartInLogicPartEditor(const QString&) override {}
    QStringList statuses;
};

class FakeAtonMain : public MainWindowApi {
public:
    int exits = 0;
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

// One handler call: the kind it was registered for and what the answer held.
struct HandledAnswer {
    QString kind;
    bool parseError = false;
    QString responseCode;
};

class AtonBrokerTest : public ::testing::Test {
protected:
    WindowRegistry registry;
    WindowRegistry* previousRegistry = nullptr;
    TempBackend backend;
    ScriptedMessageBox boxes;
    FakeAtonMain main;
    MainWindowApi* previousMain = nullptr;
    TestBroker broker;
    AtonRun run{Services{}};
    QList<HandledAnswer> handled;

    AtonBrokerTest()
    {
        previousRegistry = SetWindowRegistry(&registry);
        previousMain = SetMainWindow(&main);
    }
    ~AtonBrokerTest() override
    {
        run.ReleaseAtonClient();
        Pump(0);
        SetMainWindow(previousMain);
        SetWindowRegistry(previousRegistry);
    }

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(broker.Listening());
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), broker.BaseURL()));
    }

    // A handler for `kind` that records its calls; `result` is what it answers.
    void Record(const QString& kind, bool result = false)
    {
        run.RegisterAnswerHandler(kind, [this, kind, result](krvAtonsvr&, const AtonAnswer& answer) {
            handled.append({kind, answer.parseError, GetElementText(answer.documentElement(), QStringLiteral("response_code"))});
            return result;
        });
    }

    // Sends `target` under the client's base address as a request of `kind`.
    void Send(krvAtonsvr& client, const QString& kind, const QString& target, int statusTarget = 0)
    {
        client.AtonStat = kind;
        client.SendBrokerRequest(client.BaseURL() + target, statusTarget);
    }

    template <class W>
    W* LoadWindow(bool visible)
    {
        auto* window = new W;
        registry.Load(window);
        window->SetVisible(visible);
        return window;
    }
};

} // namespace korvane::test
