// Opening the windows of later subsystems by name: the caller handed over before or after the
// window shows, and the debug-log line for a window this build lacks.

#include "MainFixture.h"

#include "shell/TargetWindows.h"

namespace korvane::test {
namespace {

class TargetWindowsTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // Drops whatever the base set-up logged, so each test starts from an empty log.
        log.clear();
    }
    Form caller{QStringLiteral("frmCallerStandIn")};
};

TEST_F(TargetWindowsTest, TheCallerIsHandedOverInTheOrderAsked)
{
    // The log shows when the caller arrived. Set after the show, it is missing from the "shown"
    // entry and turns up in the "focus" entry; without focus no entry carries it, which is why
    // frmCaller is also checked directly.
    const struct {
        CallerOrder order;
        bool focus;
        QStringList expected;
    } cases[] = {
        {CallerOrder::BeforeShow, false, {"frmDupCheck shown caller"}},
        {CallerOrder::AfterShow, false, {"frmDupCheck shown"}},
        {CallerOrder::AfterShow, true, {"frmDupCheck shown", "frmDupCheck focus caller"}},
        {CallerOrder::BeforeShow, true, {"frmDupCheck shown caller", "frmDupCheck focus caller"}},
    };
    for (const auto& c : cases) {
        FakeWindows windows(log, {QStringLiteral("frmDupCheck")});
        log.clear();
        Form* window = OpenWithCaller(QStringLiteral("frmDupCheck"), caller, c.order, c.focus);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(window->frmCaller, &caller);
        EXPECT_TRUE(window->Visible());
        // Without the unload the next round could find this window again, already visible and with
        // its caller set, and no fresh "shown" entry would come.
        registry->Unload(window);
    }
}

TEST_F(TargetWindowsTest, AWindowThisBuildLacksOpensNothingAndIsLoggedInDebugModeOnly)
{
    CurrentRun().strDebugLogPath = Path(QStringLiteral("debug.txt"));
    // The file's existence serves as the probe: none of the three calls made before debug mode is
    // switched on may create it.
    const auto logged = [this] { return QFile::exists(Path(QStringLiteral("debug.txt"))); };

    EXPECT_FALSE(TargetAvailable(QStringLiteral("frmNowhere")));
    EXPECT_EQ(TargetWindow(QStringLiteral("frmNowhere")), nullptr);
    EXPECT_EQ(OpenWithCaller(QStringLiteral("frmNowhere"), caller, CallerOrder::AfterShow), nullptr);
    EXPECT_FALSE(logged());

    SetDebugMode(true);
    // The availability check alone has to write the line; no attempt to open the window is made in
    // debug mode.
    EXPECT_FALSE(TargetAvailable(QStringLiteral("frmNowhere")));
    QFile debug(Path(QStringLiteral("debug.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(debug.readAll())
                    .contains(QStringLiteral("Main: window 'frmNowhere' is not available in this build.")));
}

TEST_F(TargetWindowsTest, AnAvailableWindowIsOnlyLoadedWhenAskedFor)
{
    FakeWindows windows(log, {QStringLiteral("frmDupCheck")});
    EXPECT_TRUE(TargetAvailable(QStringLiteral("frmDupCheck")));
    // Asking whether a window is available must not run its opener, and Made would give the window
    // if it had. TargetWindow then loads it but leaves it hidden.
    EXPECT_EQ(windows.Made(QStringLiteral("frmDupCheck")), nullptr);
    Form* window = TargetWindow(QStringLiteral("frmDupCheck"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsLoaded());
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(TargetWindow(QStringLiteral("frmDupCheck")), window) << "the loaded window is found again";
}

} // namespace
} // namespace korvane::test
