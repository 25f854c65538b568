// The main window's Aton services are the real ones: the "BOM,<id>" command line counts the
// project's item codes and the start-up check compares Aton's library export, whose Yes opens
// the document window.

#include "ActivationFixture.h"
#include "MainStandIn.h"

#include "aton/workflows/AtonMessageChecks.h"
#include "database/Preferences.h"
#include "shell/BackEndChoice.h"
#include "shell/CommandLineModes.h"
#include "shell/StartupChecks.h"

namespace korvane::test {
namespace {

class AtonServicesThroughMain : public MainStandInFixture {
protected:
    AtonServices real;
};

TEST_F(AtonServicesThroughMain, TheStartupCheckAsksAndItsYesOpensTheDocumentWindow)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1")));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("No record of previous update found. (message from startup checks)"));
    RunStartupChecks(stand, stand, ShellLinks{&libs, &browser, &aton, &real});
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Aton Lib update request"));
    EXPECT_TRUE(log.contains(QStringLiteral("frmAtonDoc shown")));
}

TEST_F(AtonServicesThroughMain, ABomCommandLineCountsTheProjectsItemCodes)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPartItemAttr"), QStringLiteral("QX_PTypeName")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts found for project ID '42'"));
    DispatchCommandLine(QStringLiteral("BOM,42"), stand, stand, &real);
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane::test
