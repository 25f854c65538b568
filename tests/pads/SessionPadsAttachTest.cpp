#include "pads/SessionPadsAttach.h"
#include "pads/sim/PadsSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

// The main window sees the simulated session: nothing while PADS is stopped, the program file
// once it runs.
TEST(SessionPadsAttach, FollowsTheSession)
{
    SessionPadsAttach attach;
    PadsAppInfo info;
    info.FullName = QStringLiteral("unchanged");
    EXPECT_FALSE(attach.GetLogicApp(info));
    EXPECT_FALSE(attach.GetLayoutAppObject(info));
    EXPECT_EQ(info.FullName, QStringLiteral("unchanged"));

    PadsSession session;
    ASSERT_TRUE(session.Start(PadsApp::Logic, {}).ok);
    ASSERT_TRUE(attach.GetLogicApp(info));
    EXPECT_TRUE(info.FullName.endsWith(QStringLiteral("/powerlogic.exe"))) << info.FullName.toStdString();
    EXPECT_FALSE(attach.GetLayoutApp(info));
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    EXPECT_FALSE(attach.GetLogicAppObject(info));
}
