// The part browser on a server back end that goes away and comes back: Apply says the loss once,
// in the one box naming the address (no search box after it, none empty), a second Apply while it is
// still away that it was not run, the grid keeps what it showed, and the first Apply after the
// server is back searches again through the window's own connection, opened again. The test skips
// without a test server.

#include "BrowserWindowFixture.h"

#include "database/ServerBackend.h"
#include "support/CommandSteps.h"
#include "support/CurrentServerCopy.h"

namespace korvane {
namespace {

class ServerPartBrowserLoss : public test::BrowserWindowFixture {
protected:
    void SetUp() override
    {
        test::BrowserWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        server = std::make_unique<test::CurrentServerCopy>(backend.Path());
        ASSERT_TRUE(server->IsValid()) << server->ErrorText().toStdString();
    }
    void TearDown() override
    {
        if (server)
            server->EndOutage();
        if (browser)
            browser->Form_Unload();
        ReleaseSharedConnection();
        test::BrowserWindowFixture::TearDown();
    }
    QStringList PartTypes() const
    {
        QStringList names;
        for (int r = 0; r < browser->DG.Rows(); ++r)
            names << browser->DG.Text(r, browser->lngPtypeColID);
        return names;
    }

    std::unique_ptr<test::CurrentServerCopy> server;
};

TEST_F(ServerPartBrowserLoss, ApplyWithTheServerAwaySaysTheLossOnceAndSearchesAgainOnceItIsBack)
{
    OpenBrowser();
    ASSERT_EQ(browser->lngRecCount, 4);
    ASSERT_TRUE(browser->AdoConnection.isOpen());
    ASSERT_EQ(ConnectionFilePath(browser->AdoConnection), server->Address());
    const QStringList shown = PartTypes();
    const int boxesBefore = services.boxes.Count();

    ASSERT_TRUE(server->Outage().Begin());
    // A search by a column (the search statement reads the columns) and one by family and value.
    browser->strSelectedColumn = QStringLiteral("Decal");
    browser->txbSearchString = QStringLiteral("SO8");
    browser->cmdApply_Click();
    ASSERT_EQ(services.boxes.Count(), boxesBefore + 1);
    const test::ShownBox& box = services.boxes.Last();
    EXPECT_EQ(box.title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(box.text.contains(server->Address())) << box.text.toStdString();
    EXPECT_EQ(PartTypes(), shown);
    test::EndTheCommand();
    browser->cboFamilyfilter = QStringLiteral("RES");
    browser->txtSearchValue = QStringLiteral("10k");
    browser->cmdApply_Click(); // the next command, the server still away: it was not run, and no search box
    for (const test::ShownBox& b : services.boxes.Shown())
        EXPECT_FALSE(b.text.trimmed().isEmpty()) << b.title.toStdString();
    ASSERT_EQ(services.boxes.Count(), boxesBefore + 2);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Korvane: not connected"));
    EXPECT_EQ(PartTypes(), shown);

    ASSERT_TRUE(server->Outage().End());
    test::EndTheCommand();
    browser->cboFamilyfilter.clear();
    browser->txtSearchValue.clear();
    browser->cmdApply_Click();
    EXPECT_EQ(services.boxes.Count(), boxesBefore + 2);
    EXPECT_TRUE(browser->AdoConnection.isOpen());
    EXPECT_EQ(PartTypes(), (QStringList{"RES-22K", "RES-10K"})) << PartTypes().join(u',').toStdString();
    EXPECT_EQ(ConnectionFilePath(adoConn()), server->Address());
}

} // namespace
} // namespace korvane
