// Find by any attribute: the search and its count, the first hundred names in the part browser,
// a click on a name, Clear, the layout and a back end without part types.

#include "BrowserWindowFixture.h"

namespace korvane {
namespace {

// Checks the search for part types by attribute text, both alone and together with the part
// browser. A search fills the finder's own list and count and, if the browser is open, passes the
// names found on to it. A click on a name goes the other way: it opens the browser if needed,
// filters it and can open the part editor as well. The helpers open the window and read both
// lists, and the tests change the back end's tables to reach the limits and failures.
class FindByAnyAttribute : public test::BrowserWindowFixture {
protected:
    // Returns null if the window is missing or of another type, so callers assert the result
    // first. The events are processed so that what Show sets off has happened before a test goes
    // on.
    frmFindByAnyAttribute* OpenFinder()
    {
        auto* finder = dynamic_cast<frmFindByAnyAttribute*>(LoadWindow(QStringLiteral("frmFindByAnyAttribute")));
        if (finder) {
            finder->Show();
            QCoreApplication::processEvents();
        }
        return finder;
    }
    static QStringList Items(const frmFindByAnyAttribute* finder)
    {
        QStringList names;
        for (const ListViewItem& item : finder->lstPtypes.Items())
            names << item.Text;
        return names;
    }
    // Needs an open browser. The column is taken from the browser because its position depends on
    // the columns shown, and the names are sorted so that the grid's order does not matter.
    QStringList BrowserNames() const
    {
        QStringList names;
        for (int r = 0; r < browser->DG.Rows(); ++r)
            names << browser->DG.Text(r, browser->lngPtypeColID);
        names.sort();
        return names;
    }
};

TEST_F(FindByAnyAttribute, TheTrimmedTextListsThePartTypesAndTheBrowserShowsThem)
{
    OpenBrowser();
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->Caption(), QStringLiteral("Find  by any attribute"));
    finder->txbAttributeValue = QStringLiteral("  example.com\r\n ");
    // 13 is the Enter key, which starts the search. Spaces and the line break are trimmed from
    // both ends, and the trimmed text is written back to the box.
    finder->txbAttributeValue_KeyPress(13);
    EXPECT_EQ(finder->strSearchText, QStringLiteral("example.com"));
    EXPECT_EQ(finder->txbAttributeValue, QStringLiteral("example.com"));
    EXPECT_EQ(Items(finder), (QStringList{"RES-10K", "RES-22K"}));
    EXPECT_EQ(finder->txbPartCount, QStringLiteral("2"));
    EXPECT_FALSE(finder->Label1Visible);
    EXPECT_EQ(BrowserNames(), (QStringList{"RES-10K", "RES-22K"}));
    EXPECT_EQ(browser->strColNames, (QStringList{"QX_ID", "Parttype", "Decal", "LogicFamily"}))
        << "the Parttypes columns of the preferences, each once";
}

TEST_F(FindByAnyAttribute, TheBrowserGetsTheFirstHundredNames)
{
    // Adds Q000 to Q096, padded to three digits. With the four part types already there that makes
    // 101, and deleting two leaves 99.
    for (int i = 0; i < 97; ++i)
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES (:n)"),
                                 {{QStringLiteral(":n"), QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'))}}));
    OpenBrowser();
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    // 99 part types, then one more twice.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_PTypeName IN ('Q000', 'Q001')")));
    // Steps over the limit one part type at a time: 99, 100, 101. The note already appears at
    // exactly 100, and an empty name adds nothing.
    const struct {
        const char* added;
        int found;
        bool note;
    } cases[] = {{"", 99, false}, {"Q000", 100, true}, {"Q001", 101, true}};
    for (const auto& c : cases) {
        if (*c.added)
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES (:n)"),
                                     {{QStringLiteral(":n"), QLatin1String(c.added)}}));
        // Preset to the opposite of what is expected, so the search must set the label in both
        // directions.
        finder->Label1Visible = !c.note;
        finder->cmdApply_Click();
        EXPECT_EQ(finder->txbPartCount, QString::number(c.found));
        EXPECT_EQ(finder->lstPtypes.Count(), c.found);
        // The limit applies to the browser alone: with 101 found, the list and the count show 101
        // while the browser holds 100.
        EXPECT_EQ(browser->lngRecCount, std::min(c.found, 100)) << c.found;
        EXPECT_EQ(finder->Label1Visible, c.note) << c.found;
        if (c.note)
            EXPECT_EQ(finder->Label1, QStringLiteral("First 100 shown in Part browser."));
    }
}

TEST_F(FindByAnyAttribute, WithoutTheBrowserOnlyTheListFillsAndAClickOpensTheBrowser)
{
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    finder->txbAttributeValue = QStringLiteral("example");
    finder->cmdApply_Click();
    EXPECT_EQ(finder->lstPtypes.Count(), 2);
    // Searching must not open the browser; that is left to the click below.
    EXPECT_EQ(registry.Find(QStringLiteral("frmPartFinder")), nullptr);

    finder->chkOpenEditor = true;
    finder->lstPtypes_Click(1);
    // OpenBrowser was not called, so the fixture's pointer is set here from the window that the
    // click opened.
    browser = dynamic_cast<frmPartFinder*>(registry.Find(QStringLiteral("frmPartFinder")));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(browser->arrColFilters.size(), 1);
    EXPECT_EQ(browser->arrColFilters.first().Column, QStringLiteral("Parttype"));
    EXPECT_EQ(browser->arrColFilters.first().Text, QStringLiteral("RES-22K"));
    EXPECT_EQ(browser->lngRecCount, 1);
    EXPECT_EQ(browser->strSelP, QStringLiteral("RES-22K")) << "the one match is selected";
    auto* editor = dynamic_cast<frmPartEditor*>(registry.Find(QStringLiteral("frmPartEditor")));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->frmCaller.data(), finder);
    EXPECT_EQ(editor->strSelP, QStringLiteral("RES-22K"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Datasheet")) << "the attribute holding the search text";
}

TEST_F(FindByAnyAttribute, AClickWhileTheBrowsersSearchBoxHoldsTextFiltersByThatText)
{
    OpenBrowser();
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    finder->cmdApply_Click();
    ASSERT_EQ(finder->lstPtypes.Count(), 4) << "an empty text lists every part type";
    browser->txbSearchString = QStringLiteral("res");
    // Text in the browser's search box wins over the name clicked: the filter becomes "res", and
    // the clicked name goes into the quick find box.
    finder->lstPtypes_Click(0);
    ASSERT_EQ(browser->arrColFilters.size(), 1);
    EXPECT_EQ(browser->arrColFilters.first().Text, QStringLiteral("res"));
    EXPECT_EQ(browser->txbPtypFind, Items(finder).first()) << "the quick find stays for next time";
}

TEST_F(FindByAnyAttribute, ClearKeepsTheCountAndTheLayoutFollowsAboveItsLimits)
{
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    finder->txbAttributeValue = QStringLiteral("example");
    finder->cmdApply_Click();
    // Clear empties the text and the list but leaves the count of the last search, here 2.
    finder->cmdClearVal_Click();
    EXPECT_TRUE(finder->txbAttributeValue.isEmpty());
    EXPECT_TRUE(finder->strSearchText.isEmpty());
    EXPECT_EQ(finder->lstPtypes.Count(), 0);
    EXPECT_EQ(finder->txbPartCount, QStringLiteral("2"));

    // The width is too small, so the list does not follow the height of 9000 and is 4495 high. At
    // 9000 by 7000 it follows both: 7000 less 2000 is 5000, and 9000 less 500 is 8500.
    finder->Form_Resize(6000, 9000);
    EXPECT_EQ(finder->lstPtypesHeight, 4495);
    finder->Form_Resize(9000, 7000);
    EXPECT_EQ(finder->lstPtypesHeight, 5000);
    EXPECT_EQ(finder->lstPtypesWidth, 8500);
}

TEST_F(FindByAnyAttribute, AStatementTheBackEndRefusesShowsItsTextAndKeepsTheList)
{
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    finder->txbAttributeValue = QStringLiteral("example");
    finder->cmdApply_Click();
    // The first search leaves two names in the list. Without this table the next one fails, and
    // those two must survive it.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_Attributes")));
    finder->cmdApply_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("QX_Attributes")));
    EXPECT_EQ(finder->lstPtypes.Count(), 2);
    EXPECT_TRUE(finder->IsLoaded());
}

TEST_F(FindByAnyAttribute, WithoutPartTypesItSaysSoAndStaysHiddenAndClosingShowsTheMainWindow)
{
    // Emptied before the window opens, because the message comes up during opening. OpenFinder
    // calls Show, yet the window has to end up hidden.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes")));
    frmFindByAnyAttribute* finder = OpenFinder();
    ASSERT_NE(finder, nullptr);
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No parttypes loaded."));
    EXPECT_FALSE(finder->Visible());

    // Hidden first, so that its being visible afterwards can only come from closing the finder.
    main->Hide();
    registry.Unload(finder);
    EXPECT_TRUE(main->Visible());
}

} // namespace
} // namespace korvane
