// The readiness test of the features that need PADS Logic and the back end together.

#include "pads/load/LogicTests.h"

#include "pads/PadsSessions.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

class LogicTestsTest : public test::SimSessionFixture {};

} // namespace

TEST_F(LogicTestsTest, NeedsLogicAndABackEnd)
{
    test::ScriptedFileDialogs dialogs;
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need a Logic session to use this function. Please launch and retry."));
    EXPECT_FALSE(LogicTests(dialogs));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic session..."));

    // A version warning lets the test go on; a cancelled back-end dialog leaves it unready.
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning! The current Logic session system folder doesn't look like 2007 or 9 version."));
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    EXPECT_FALSE(LogicTests(dialogs));
    EXPECT_FALSE(PadsRun().blnPadsVerOk);
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);

    StartWithLibraries(PadsApp::Logic, QStringLiteral("9.5"));
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    EXPECT_TRUE(LogicTests(dialogs));
    EXPECT_TRUE(PadsRun().blnPadsVerOk);
    EXPECT_EQ(dialogs.Pending(), 0);
}
