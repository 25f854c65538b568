// Update Library from Excel on a server back end that refuses its sessions (gone away): the window
// does not take the settings it cannot read for settings not set. The library index attribute it
// shows stays, nothing is stored, and the window reads it once the server is back. The test skips
// without a test server.

#include "conversions/library_update/frmUpdateLib.h"

#include "common/WindowRegistry.h"
#include "database/Backend.h"
#include "database/Preferences.h"

#include "support/CommandSteps.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServerOutage.h"
#include "support/TempServerDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(ServerUpdateLibSettings, AnIndexAttributeTheServerWillNotLetBeReadIsNotShownAsUnset)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    const std::unique_ptr<test::TempServerDatabase> database = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(database) << error.toStdString();
    ASSERT_TRUE(SetCurrentBackEnd(database->Address()));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("PartNo")));
    test::ServerOutage outage(database->Address());
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmUpdateLib(Services{});
    registry.Load(form);
    form->Form_Activate();
    ASSERT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    test::EndTheCommand();

    ASSERT_TRUE(outage.Begin());
    form->ReadIndexAttr();
    test::EndTheCommand();
    form->ReadIndexAttr();
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    EXPECT_EQ(form->strLibIdxAttr, QStringLiteral("PartNo"));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("Korvane: connection lost"));

    ASSERT_TRUE(outage.End());
    test::EndTheCommand();
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibIdxAttribute")), QStringLiteral("PartNo"));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("Value")));
    form->ReadIndexAttr();
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("Value"));
    registry.Unload(form);
    SetWindowRegistry(previous);
    ReleaseSharedConnection();
}

} // namespace
} // namespace korvane
