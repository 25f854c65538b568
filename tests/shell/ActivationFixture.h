#pragma once
// The main window loaded on a valid back end and shown, with fake windows for every target; they
// and the fixture's Aton services write to one log together with the main window's own
// "Main shown" and "Main hidden".

#include "MainFixture.h"

#include "database/Users.h"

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
        backEnd = MakeBackEnd(QStringLiteral("a.mdb"));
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

} // namespace korvane::test
