// Which PADS applications run before the INI files are rewritten, and their start afterwards.

#include "library/manage/PadsRestart.h"

#include "pads/PadsSessions.h"
#include "support/FakePadsSession.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks how the program path for a restart is worked out, then the round trip from detecting
// running applications to launching them. IsPADSRunning fills a PadsRunningState from the fake
// session, and LaunchPADS starts what that state records. The state must therefore be filled
// before the launch. Logic's version decides the path form for Layout too.
TEST(PadsRestart, ProgramFileByLogicVersion)
{
    const struct {
        const char* exe;
        double version;
        bool logic;
        // At version 10 the part from SDD_HOME on is rebuilt with the separator of the input:
        // /opt/PADSVX.2.7/SDD_HOME/bin/powerpcb gains common/win32 and .exe. At 9.4 and 9.5 the
        // path comes back unchanged.
        const char* expected;
    } cases[] = {
        {"C:\\PADS\\Programs\\powerlogic.exe", 9.4, true, "C:\\PADS\\Programs\\powerlogic.exe"},
        {"C:\\PADS\\Programs\\powerlogic.exe", 9.5, true, "C:\\PADS\\Programs\\powerlogic.exe"},
        {"C:\\MG\\PADSVX.2.7\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe", 10, true,
         "C:\\MG\\PADSVX.2.7\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe"},
        {"C:\\MG\\PADSVX.2.7\\SDD_HOME\\common\\win32\\bin\\powerpcb.exe", 10, false,
         "C:\\MG\\PADSVX.2.7\\SDD_HOME\\common\\win32\\bin\\powerpcb.exe"},
        {"/opt/PADSVX.2.7/SDD_HOME/bin/powerpcb", 10, false, "/opt/PADSVX.2.7/SDD_HOME/common/win32/bin/powerpcb.exe"},
        {"C:\\PADS\\powerlogic.exe", 10, true, "C:\\PADS\\powerlogic.exe\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadsProgramToStart(QString::fromLatin1(c.exe), c.version, c.logic), QLatin1String(c.expected))
            << c.exe << " " << c.version;
}

TEST(PadsRestart, FindsOnlyTheRunningApplicationsAndStartsThemAgain)
{
    test::FakePadsSession pads;
    PadsRunningState none;
    IsPADSRunning(none);
    EXPECT_FALSE(none.logicRunning || none.layoutRunning);
    EXPECT_TRUE(none.logicExe.isEmpty() && none.layoutExe.isEmpty());
    EXPECT_EQ(none.logicVersion, 0);
    // Launching an empty state must start nothing.
    LaunchPADS(none);
    EXPECT_TRUE(pads.startedPrograms.isEmpty());

    pads.layout = test::PadsAppInfo{QStringLiteral("C:\\PADS\\Programs\\powerpcb.exe"), {}};
    PadsRunningState layoutOnly;
    IsPADSRunning(layoutOnly);
    EXPECT_FALSE(layoutOnly.logicRunning);
    EXPECT_TRUE(layoutOnly.layoutRunning);
    EXPECT_EQ(layoutOnly.layoutExe, QStringLiteral("C:\\PADS\\Programs\\powerpcb.exe"));
    LaunchPADS(layoutOnly);
    EXPECT_EQ(pads.startedPrograms, QStringList{"C:\\PADS\\Programs\\powerpcb.exe"}) << "the recorded name";

    // The fake's list grows with every launch, so it is emptied here; Layout stays set from the
    // previous step, which makes both applications run.
    pads.startedPrograms.clear();
    pads.logic = test::PadsAppInfo{QStringLiteral("C:\\MG\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe"), {}};
    PadsRunningState both;
    IsPADSRunning(both);
    EXPECT_TRUE(both.logicRunning && both.layoutRunning);
    EXPECT_EQ(both.logicExe, QStringLiteral("C:\\MG\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe"));
    EXPECT_EQ(both.logicVersion, VersionTextToNumber(pads.Logic()->Version()));
    // Replaces the detected version so the version 10 path form applies whatever the fake reports.
    both.logicVersion = 10;
    LaunchPADS(both);
    // The list comparison also fixes the order: Logic starts before Layout.
    EXPECT_EQ(pads.startedPrograms, (QStringList{"C:\\MG\\SDD_HOME\\common\\win32\\bin\\powerlogic.exe",
                                                 "C:\\PADS\\Programs\\powerpcb.exe\\SDD_HOME\\common\\win32\\bin\\powerpcb.exe"}));
}

} // namespace
} // namespace korvane
