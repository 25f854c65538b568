// The library sync window on a server back end that goes away during a load and comes back: the
// loss is said once, the window never lists the back end's libraries as missing from it (which would
// offer every library for loading again) but says that its list could not be read, and once the
// server is back the window shown again lists the libraries as the back end holds them. The test
// skips without a test server.

#include "library/manage/frmLibLoad.h"

#include "LibLoadTestSupport.h"

#include "library/formats/AttrSideTables.h"
#include "support/CommandSteps.h"
#include "support/CurrentServerCopy.h"

#include <memory>

namespace korvane {
namespace {

class ServerLibLoadLoss : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        server = std::make_unique<test::CurrentServerCopy>(backend.Path());
        ASSERT_TRUE(server->IsValid()) << server->ErrorText().toStdString();
        CurrentRun().strDebugLogPath = path(QStringLiteral("kRVDebugLog.txt"));
        form = std::make_unique<frmLibLoad>(parts);
        form->Form_Load();
        form->Form_Activate();
    }
    void TearDown() override
    {
        if (server)
            server->EndOutage();
        form.reset();
        ReleaseSharedConnection();
        test::EndTheCommand();
    }

    PartTypeTableServices parts;
    std::unique_ptr<test::CurrentServerCopy> server;
    std::unique_ptr<frmLibLoad> form;
};

TEST_F(ServerLibLoadLoss, AListReadAfterALossSaysItCouldNotBeReadAndTheWindowListsThemOnceTheServerIsBack)
{
    form->selPcbLibListV = {"common"};
    form->cmdLoadLibs_Click();
    ASSERT_EQ(form->lstQXLibsV, QList<QStringList>({{"common", ""}}));
    ASSERT_EQ(form->lstPcbLibListV, QStringList({"resistors"}));
    test::EndTheCommand();
    const int before = boxes.Count();

    // The server goes away while "resistors" loads: one box, the loss's.
    ASSERT_TRUE(server->Outage().Begin());
    form->selPcbLibListV = {"resistors"};
    form->cmdLoadLibs_Click();
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(form->lstPcbLibListV.isEmpty() && form->lstQXLibsV.isEmpty() && form->lstOnlyInKRVV.isEmpty())
        << form->lstPcbLibListV.join(u',').toStdString();
    EXPECT_TRUE(form->lblStatus.contains(QLatin1String("could not be read"))) << form->lblStatus.toStdString();
    test::EndTheCommand();

    // Read Library list while it is still away: the command says it was not run, the lists stay empty.
    form->cmdReadLibList_Click();
    ASSERT_EQ(boxes.Count(), before + 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: not connected"));
    EXPECT_TRUE(form->lstPcbLibListV.isEmpty());
    test::EndTheCommand();

    // The server is back: the window shown again reads the list, and "resistors" was not loaded.
    ASSERT_TRUE(server->Outage().End());
    form->Form_Activate();
    EXPECT_EQ(form->lstPcbLibListV, QStringList({"resistors"}));
    EXPECT_EQ(form->lstQXLibsV, QList<QStringList>({{"common", ""}}));
    EXPECT_TRUE(form->lblStatus.isEmpty());
    EXPECT_EQ(test::Ptypes(QStringLiteral("resistors")), 0);
    EXPECT_EQ(boxes.Count(), before + 2);
}

} // namespace
} // namespace korvane
