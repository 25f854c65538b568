// The pick list: where it opens, what it lists, the pick that filters the part browser, and its
// layout rule.

#include "BrowserWindowFixture.h"

#include "browser/basBrowserPrefs.h"
#include "common/TextFiles.h"

#include <QFile>

namespace korvane {
namespace {

// Drives the pick list the way a user reaches it: a key state and a cell change on the browser's
// grid open it, and a row change in its own grid sends the choice back. OpenOn performs the
// opening steps in the order the browser needs and returns whatever window the registry then
// holds, so a refused opening shows up as null. The tests then compare the window's place, size
// and values with the browser's state, and check which column filters the browser holds
// afterwards.
class PickList : public test::BrowserWindowFixture {
protected:
    // Looks the window up afresh on each call and gives null when it is not registered, so no
    // pointer is kept across an Unload.
    frmPickuplist* Pick() const { return dynamic_cast<frmPickuplist*>(registry.Find(QStringLiteral("frmPickuplist"))); }
    // Shift held on the grid and a move to the column.
    frmPickuplist* OpenOn(const QString& column)
    {
        // The key state has to be in place before the row change, because DG_RowColChange is the
        // call that opens the list.
        browser->DG_KeyDown(1);
        // The column is found by name in strColNames, so a test does not depend on the grid's
        // column order; row 0 is enough because the whole result is listed.
        browser->DG.SetCurrentCell(0, static_cast<int>(browser->strColNames.indexOf(column)));
        browser->DG_RowColChange();
        return Pick();
    }
    QStringList Values(const frmPickuplist* pick) const
    {
        QStringList values;
        for (int r = 0; r < pick->DG.Rows(); ++r)
            values << pick->DG.Text(r, 0);
        // Sorted so that the comparisons check which values are listed and not their order.
        values.sort();
        return values;
    }
};

TEST_F(PickList, ItOpensBesideTheColumnByTheStoredWidthsAndListsTheShownValues)
{
    // Stored widths differ from the grid's live ones.
    const QString defaults = BrowserWidthsFile(QStringLiteral("default"));
    ASSERT_TRUE(WritePairsToFile({0, 2500, 1700, 900}, defaults));
    OpenBrowser();
    browser->Left = 1000;
    browser->Top = 500;
    // Makes the live width of column 1 differ from the stored 2500. A position worked out from
    // live widths would put the LogicFamily list 1500 too far right.
    browser->DG.SetColumnWidth(1, 4000);
    browser->strSelectedColumn = QStringLiteral("LogicFamily");
    browser->txbSearchString = QStringLiteral("RES");
    browser->cmdApply_Click();
    ASSERT_EQ(browser->lngRecCount, 2);

    frmPickuplist* pick = OpenOn(QStringLiteral("Parttype"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->Left, 1000 + 0) << "column 1: the width of column 0 (hidden, 0) is added";
    EXPECT_EQ(pick->Top, 500 + frmPartFinder::kDGTop);
    EXPECT_EQ(pick->frmCaller.data(), browser);
    EXPECT_EQ(pick->sColumn, QStringLiteral("Parttype"));
    EXPECT_EQ(Values(pick), (QStringList{"RES-10K", "RES-22K"})) << "the values of the grid's current result";
    EXPECT_TRUE(pick->Visible());
    EXPECT_TRUE(pick->Topmost());
    EXPECT_FALSE(pick->bLoad);
    EXPECT_EQ(pick->Height, 3090) << "a short list keeps its size";
    // Unloaded so that the next OpenOn has to produce a new window and cannot return this one.
    registry.Unload(pick);

    pick = OpenOn(QStringLiteral("LogicFamily"));
    ASSERT_NE(pick, nullptr);
    // Left is 1000 + 0 + 2500 + 1700 = 5200: the widths before column 3 are added, and its own 900
    // is not.
    EXPECT_EQ(pick->Left, 1000 + 2500 + 1700) << "column 3: the stored widths of columns 0 to 2";
    // Both records hold RES, yet it is listed once: the list shows distinct values.
    EXPECT_EQ(Values(pick), QStringList{"RES"});
    registry.Unload(pick);
    QFile::remove(defaults);
}

TEST_F(PickList, APickFiltersTheBrowserByThatColumnAndCloses)
{
    OpenBrowser();
    frmPickuplist* pick = OpenOn(QStringLiteral("Decal"));
    ASSERT_NE(pick, nullptr);
    // A blank decal is a value of its own in the list, and "SO8:DIP8" stays one entry and is not
    // split at the colon.
    ASSERT_EQ(Values(pick), (QStringList{"", "HDR2", "SO8", "SO8:DIP8"}));
    int row = 0;
    // The row is searched for because the list's order is not assumed. The loop has no bound of
    // its own; the assertion above guarantees that HDR2 is there.
    while (pick->DG.Text(row, 0) != QLatin1String("HDR2"))
        ++row;
    pick->DG.SetCurrentCell(row, 0);
    pick->DG_RowColChange();
    QCoreApplication::processEvents();
    // From here on pick must not be used, since its window has left the registry.
    EXPECT_EQ(registry.Find(QStringLiteral("frmPickuplist")), nullptr);
    EXPECT_FALSE(browser->bShift);
    EXPECT_EQ(browser->arrColFilters.size(), 1);
    EXPECT_EQ(browser->arrColFilters.first().Column, QStringLiteral("Decal"));
    // The filter keeps the picked text in lower case, HDR2 becoming hdr2, and still finds the one
    // matching record.
    EXPECT_EQ(browser->arrColFilters.first().Text, QStringLiteral("hdr2"));
    EXPECT_EQ(browser->lngRecCount, 1);
}

TEST_F(PickList, ARowChangeWhileLoadingOrAfterTheBrowserClosedOnlyCloses)
{
    OpenBrowser();
    // Loaded directly and not through the grid, which leaves bLoad set; a list opened by the
    // browser has it cleared.
    auto* pick = dynamic_cast<frmPickuplist*>(LoadWindow(QStringLiteral("frmPickuplist")));
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(pick->bLoad);
    // With a live caller set, the loading flag is the only thing left that can keep the row change
    // from adding a filter.
    pick->frmCaller = browser;
    pick->DG_RowColChange();
    EXPECT_EQ(registry.Find(QStringLiteral("frmPickuplist")), nullptr);
    EXPECT_TRUE(browser->arrColFilters.isEmpty());

    pick = OpenOn(QStringLiteral("Decal"));
    ASSERT_NE(pick, nullptr);
    browser->blnNoEnd = true;
    // The pick list outlives its browser here, so its row change has no caller to filter and must
    // close without showing a message box.
    registry.Unload(browser);
    pick->DG.SetCurrentCell(0, 0);
    pick->DG_RowColChange();
    EXPECT_EQ(registry.Find(QStringLiteral("frmPickuplist")), nullptr);
    EXPECT_TRUE(services.boxes.Shown().isEmpty());
}

TEST_F(PickList, ALongListTakesTheBrowsersHeightAndTopAndAFailingListSaysSo)
{
    // Adds P0 to P19, enough distinct part types to make the list a long one.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily) VALUES (:n, 'RES')"),
                                 {{QStringLiteral(":n"), QStringLiteral("P%1").arg(i)}}));
    OpenBrowser();
    browser->Top = 700;
    browser->Height = 9000;
    frmPickuplist* pick = OpenOn(QStringLiteral("Parttype"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->Height, 9000);
    // The top is the browser's own 700, without the kDGTop offset that a short list gets.
    EXPECT_EQ(pick->Top, 700);
    registry.Unload(pick);

    // A grid column the statement cannot give ("Timest" is asked for as QX_TimeStamp).
    browser->strColNames[2] = QStringLiteral("Timest");
    // OpenOn still finds column 2, because the altered name is the one now in strColNames; the
    // failure comes later, when the values are fetched.
    pick = OpenOn(QStringLiteral("Timest"));
    EXPECT_EQ(pick, nullptr);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Could not show list"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("kRV"));
    EXPECT_TRUE(browser->Visible());
}

// Works on a window that was never loaded or registered, as ArrangePickList only needs the sizes
// passed in. The minimum is 2000 wide and 3000 high, and the grid is resized only when both are
// exceeded: 2500x4000 gives a grid of 2500 - 500 = 2000 by 4000 - 700 = 3300.
TEST_F(PickList, TheLayoutKeepsItsMinimumAndMovesTheGridOnlyAboveIt)
{
    frmPickuplist pick(AppServices());
    const struct {
        int width, height;
        int expectWidth, expectHeight;
        int gridWidth, gridHeight;
    } cases[] = {
        {2500, 2000, 2500, 3000, 3495, 2775}, // too low: the height only
        {1500, 3500, 2000, 3500, 3495, 2775}, // too narrow: the width only
        {2500, 3000, 2500, 3000, 3495, 2775}, // exactly 3000 high: the grid stays
        {2500, 4000, 2500, 4000, 2000, 3300}, // above both: the grid follows
    };
    for (const auto& c : cases) {
        // All cases share one window, so the grid's size is put back before each; otherwise a
        // resize in one case would carry over into the next.
        pick.DGWidth = 3495;
        pick.DGHeight = 2775;
        pick.ArrangePickList(c.width, c.height);
        EXPECT_EQ(pick.Width, c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(pick.Height, c.expectHeight) << c.width << "x" << c.height;
        EXPECT_EQ(pick.DGWidth, c.gridWidth) << c.width << "x" << c.height;
        EXPECT_EQ(pick.DGHeight, c.gridHeight) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace korvane
