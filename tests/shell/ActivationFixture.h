#pragma once
// The main window loaded on a valid back end and shown, with fake windows for every target; they
// and the fixture's Aton services write to one log together with the main window's own
// "Main shown" and "Main hidden".

#include "MainFixture.h"
#include "MainStandIn.h"

#include "database/Users.h"
#include "shell/BackEndChoice.h"

#include <memory>

namespace korvane::test {

class ActivationFixture : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        UserState::Reset();
        log.clear();
        mainVisible = true;
        backEnd = MakeWorkingBackEnd(QStringLiteral("a.mdb"));
        SaveRegSetting(QStringLiteral("DefaultDB"), backEnd);
        ASSERT_TRUE(main->Form_Load());
        main->Show();
        QObject::connect(main, &Form::changed, main, [this] {
            if (main->Visible() != mainVisible) {
                mainVisible = main->Visible();
                log.append(mainVisible ? QStringLiteral("Main shown") : QStringLiteral("Main hidden"));
            }
        });
        windows = std::make_unique<FakeWindows>(log);
    }
    void TearDown() override
    {
        windows.reset();
        UserState::Reset();
        MainFixture::TearDown();
    }

    QString backEnd;
    bool mainVisible = true;
    std::unique_ptr<FakeWindows> windows;
};

// A unit of the shell tested without the main window: a stand-in for it and fake windows for
// every target, on a back end brought up to date and made current.
class MainStandInFixture : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        log.clear();
        const QString backEnd = MakeWorkingBackEnd(QStringLiteral("a.mdb"));
        ASSERT_TRUE(IsUsableBackEnd(backEnd, QStringLiteral("test")));
        MakeBackEndCurrent(backEnd, QStringLiteral("test"));
        windows = std::make_unique<FakeWindows>(log);
    }
    void TearDown() override
    {
        windows.reset();
        MainFixture::TearDown();
    }
    MainStandIn stand{log};
    std::unique_ptr<FakeWindows> windows;
};

} // namespace korvane::test
