// The part browser's search and filter bar on its headless logic: filters added, replaced and
// removed, the quick find, Clear, the family combo, OR mode, and the grid's bookkeeping.

#include "browser/frmPartFinder.h"

#include "common/DebugLog.h"
#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"
#include "support/ScriptedServices.h"
#include "support/TempBackend.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Drives the part browser form by setting its public fields and calling its event handlers
// directly, then reads back the grid, the filter list and the caption. SetUp fills a temporary
// back end with six part types and runs the load search, so a test starts from a full, sorted
// grid. A search text travels from its field through cmdApply_Click into the filter list and from
// there into the rows, and b_OR decides whether a column may hold several filters. Answers to
// message boxes are queued on services.boxes before the handler that raises them is called.
class PartFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before the form exists. GoogleTest then skips the test
        // body but still runs TearDown, which can delete the null pointer.
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // R10K has the decal xso8x so that a search for SO8 has to match inside the text and
        // ignore case. U1 has no value, and RES has its own column set with the attribute Tol, so
        // that a change of family shows in the columns.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily, QX_DECAL, \"QX_LIBRARY NAME\", QX_Abs_value) VALUES"
            " (1, 'R4K7', 'RES', 'SO8', 'lib', 4700), (2, 'R10K', 'RES', 'xso8x', 'lib', 10000),"
            " (3, 'R10K5', 'RES', 'DIP8', 'lib', 10500), (4, 'C100N', 'CAP', 'SO8', 'lib', 1e-7),"
            " (5, 'C10N', 'CAP', 'DIP8', 'lib', 1e-8), (6, 'U1', 'IC', 'SO8', 'lib', NULL);"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Tol', '5%'), (2, 'Tol', '1%');"
            "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
            " ('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1),"
            " ('RES', 'Parttypes', 'Parttype', 0), ('RES', 'QX_Attributes', 'Tol', 1), ('RES', 'Parttypes', 'Decal', 2)")));
        form = new frmPartFinder(services.Bundle());
        // Sets the column indexes that Names() depends on, besides filling the grid.
        form->ShowRecordsOnLoad();
    }
    // The form goes before backend and services, which are members and so are destroyed only after
    // TearDown.
    void TearDown() override { delete form; }
    // Returns the part types in display order, so tests can check sorting as well as content. It
    // reads through lngPtypeColID, which keeps its old index when a statement has no Parttype
    // column, so it is meaningful only after a search that returned one.
    QStringList Names() const
    {
        QStringList names;
        for (int r = 0; r < form->DG.Rows(); ++r)
            names << form->DG.Text(r, form->lngPtypeColID);
        return names;
    }
    // Each text has the form Column=*text*, in the order of the list.
    QStringList FilterItems() const
    {
        QStringList items;
        for (const ListViewItem& item : form->lstFilters.Items())
            items << item.Text;
        return items;
    }
    test::TempBackend backend;
    test::ScriptedServices services;
    frmPartFinder* form = nullptr;
};

TEST_F(PartFinder, TheFirstListShowsEveryPartTypeWithTheDefaultColumns)
{
    EXPECT_EQ(form->strFamily, QStringLiteral("default"));
    EXPECT_EQ(form->cboFamilyfilterList, (QStringList{"CAP", "IC", "RES"}));
    // QX_ID comes first although tblBrowserPrefs does not name it. The column indexes count it,
    // hidden as it is, so Parttype is 1 and not 0.
    EXPECT_EQ(form->strColNames, (QStringList{"QX_ID", "Parttype", "Decal"}));
    EXPECT_EQ(form->lngPtypeColID, 1);
    EXPECT_EQ(form->lngDecalNmColID, 2);
    EXPECT_EQ(form->lngRecCount, 6);
    // Text order, not numeric order: C100N precedes C10N because the digit 0 sorts before the
    // letter N.
    EXPECT_EQ(Names(), (QStringList{"C100N", "C10N", "R10K", "R10K5", "R4K7", "U1"}));
    EXPECT_TRUE(form->DG.ColumnHidden(0));
    EXPECT_TRUE(form->blnIsActivated());
}

// Outside OR mode a column holds one filter, so the second text takes the place of the first. The
// rows go from the four decals containing so8 to the two DIP8 ones; both filters together would
// leave none.
TEST_F(PartFinder, ApplyAddsTheSearchStringAsAFilterAndASecondTextReplacesIt)
{
    form->strSelectedColumn = QStringLiteral("Decal");
    form->txbSearchString = QStringLiteral("SO8");
    form->cmdApply_Click();
    // Text that goes through Apply is stored in lower case, whereas the OR test passes CAP
    // straight to SetFilt and finds it unchanged.
    EXPECT_EQ(FilterItems(), (QStringList{"Decal=*so8*"}));
    EXPECT_TRUE(form->lstFiltersVisible);
    EXPECT_TRUE(form->txbSearchString.isEmpty());
    ASSERT_EQ(Names().size(), 4);
    EXPECT_EQ(Names().last(), QStringLiteral("R10K")) << "sorted by the selected column Decal: xso8x after SO8";
    form->txbSearchString = QStringLiteral("dip");
    form->cmdApply_Click();
    EXPECT_EQ(FilterItems(), (QStringList{"Decal=*dip*"}));
    EXPECT_EQ(Names().size(), 2);
}

TEST_F(PartFinder, TheQuickFindFiltersByPartTypeAndSelectsASingleMatch)
{
    form->txbPtypFind = QStringLiteral("10k5");
    // 13 is the code of the Enter key, which starts the quick find.
    form->txbPtypFind_KeyPress(13);
    EXPECT_EQ(FilterItems(), (QStringList{"Parttype=*10k5*"}));
    EXPECT_TRUE(form->txbPtypFind.isEmpty());
    EXPECT_EQ(form->strSelectedColumn, QStringLiteral("Parttype"));
    EXPECT_EQ(Names(), (QStringList{"R10K5"}));
    // R10K5 is the only name containing 10k5, and a search that leaves one row selects it without
    // a click.
    EXPECT_EQ(form->showSelectedPartCalls, 1);
    EXPECT_FALSE(form->blnPtypFind);

    // With a search string present only the string is used; the quick find stays for next time.
    form->strSelectedColumn = QStringLiteral("Decal");
    form->txbSearchString = QStringLiteral("dip");
    form->txbPtypFind = QStringLiteral("C1");
    form->cmdApply_Click();
    // The new filter is for another column, so the Parttype filter of the first search stays
    // beside it.
    EXPECT_EQ(FilterItems(), (QStringList{"Parttype=*10k5*", "Decal=*dip*"}));
    EXPECT_EQ(form->txbPtypFind, QStringLiteral("C1"));
}

TEST_F(PartFinder, AnApostropheIsRefusedAndOnlyTheToleranceIsStored)
{
    // Stores a different tolerance first, so that reading 7 later proves that Apply wrote it.
    SaveRegDouble(QStringLiteral("FindTolerance"), 3);
    form->strSelectedColumn = QStringLiteral("Decal");
    form->txtSearchValue = QStringLiteral("10k");
    form->txtPlusMinus = QStringLiteral("7");
    form->txbSearchString = QStringLiteral("o'k");
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot search requested string."));
    form->cmdApply_Click();
    EXPECT_EQ(services.boxes.Last().title, QString());
    // The tolerance is saved although the search is refused. No filter is added, and the grid
    // still holds its six rows.
    EXPECT_EQ(GetRegDouble(QStringLiteral("FindTolerance")), 7);
    EXPECT_TRUE(FilterItems().isEmpty());
    EXPECT_EQ(form->lngRecCount, 6);

    // Texts added through the Set button are searched as typed.
    form->cmdStrSet_Click();
    EXPECT_EQ(FilterItems(), (QStringList{"Decal=*o'k*"}));
    // Without a value to search, the text filter alone decides the result.
    form->txtSearchValue.clear();
    form->cmdApply_Click();
    // Zero rows show that the statement with the apostrophe ran: a statement the database refuses
    // would have left the count at 6.
    EXPECT_EQ(form->lngRecCount, 0);
}

// The caption follows what the value search reads: the value each part type got from a value
// attribute, whether General Settings or Part Browser Settings named it. Only part types without
// any value make it name the missing attribute.
TEST_F(PartFinder, TheCaptionNamesAMissingValueAttributeOnlyWhileNoPartTypeSearchedHoldsAValue)
{
    // With this preference empty, the hint can depend only on the values the part types hold.
    ASSERT_TRUE(GetPrefValue(QStringLiteral("AbsValAttributeNm")).isEmpty());
    const QString plain = QStringLiteral("Part Browser");
    // The order of the cases matters, because each setup statement changes the back end for those
    // after it. From the third case on no part type holds a value, -1 counting as none, so the
    // next two show that an absent or unreadable search value gives no hint even then. The last
    // case gives R10K a value again. IC contains just U1, which has none from the start.
    const struct {
        const char* name;
        const char* value;
        const char* family;
        const char* setup; // statement run before the search
        bool hint;
    } cases[] = {
        {"values of a family's attribute", "10k", "", "", false},
        {"a family without values", "10k", "IC", "", true},
        {"no part type holds a value", "10k", "", "UPDATE Parttypes SET QX_Abs_value = -1 WHERE QX_Abs_value IS NOT NULL", true},
        {"no value searched", "", "", "", false},
        {"a value that does not read", "abc", "", "", false},
        {"values recalculated", "10k", "", "UPDATE Parttypes SET QX_Abs_value = 10000 WHERE QX_PTypeName = 'R10K'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setup)
            ASSERT_TRUE(backend.Exec(QLatin1String(c.setup)));
        form->txtSearchValue = QLatin1String(c.value);
        // Set without the combo's click handler; Apply reads the family itself.
        form->cboFamilyfilter = QLatin1String(c.family);
        form->cmdApply_Click();
        // A search that leaves one part type selects it, and without PADS Logic that says so.
        if (c.hint)
            EXPECT_EQ(form->Caption, frmPartFinder::kNoValueAttrCaption);
        else
            EXPECT_NE(form->Caption, frmPartFinder::kNoValueAttrCaption);
    }
    EXPECT_TRUE(frmPartFinder::kNoValueAttrCaption.contains(QStringLiteral("General Settings")));

    // Clear ends the value search, and the hint with it.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_Abs_value = NULL")));
    // R10K's value is gone as well now, so the hint comes back and Clear has something to remove.
    form->txtSearchValue = QStringLiteral("4k7");
    form->cmdApply_Click();
    ASSERT_EQ(form->Caption, frmPartFinder::kNoValueAttrCaption);
    form->cmdClearF_Click();
    EXPECT_EQ(form->Caption, plain);
}

TEST_F(PartFinder, FilterRequestsWithoutAColumnAreRefused)
{
    form->txbSearchString = QStringLiteral("so8");
    // Enter in the search field depends on intSelCol and the Set button on intApplyCol. Zero means
    // no column, and both lead to the same message.
    form->intSelCol = 0;
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Please (re)select column for filter and retry."));
    form->txbSearchString_KeyUp(13);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No selected column"));
    form->txbSearchString.clear();
    form->intApplyCol = 0;
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Please (re)select column for filter and retry."));
    form->cmdStrSet_Click();
    EXPECT_TRUE(FilterItems().isEmpty());
}

TEST_F(PartFinder, AFilterItemGivesBackItsColumnAndDeleteRemovesEveryFilterOfIt)
{
    // OR mode is needed to give Decal two filters; without it dip would replace so8.
    form->b_OR = true;
    form->strSelectedColumn = QStringLiteral("Decal");
    form->SetFilt(QStringLiteral("so8"));
    form->SetFilt(QStringLiteral("dip"));
    form->b_OR = false;
    form->strSelectedColumn = QStringLiteral("Parttype");
    form->SetFilt(QStringLiteral("r"));
    // Set by hand so that the false at the end can come only from deleting the last filter.
    form->lstFiltersVisible = true;
    form->cmdApply_Click();
    const int rows = form->lngRecCount;

    // The index is zero-based, so this is Decal=*dip*. The click hands its text back without the
    // asterisks.
    form->lstFilters.SetSelected(1, true);
    form->lstFilters_Click();
    EXPECT_EQ(form->strSelectedColumn, QStringLiteral("Decal"));
    EXPECT_EQ(form->txbSearchString, QStringLiteral("dip"));
    EXPECT_EQ(form->lblFilt, QStringLiteral("Type string for Decal"));

    // 46 is the code of the Delete key. Only the dip filter is selected, but so8 goes too, because
    // removal works by column.
    form->lstFilters_KeyUp(46);
    EXPECT_EQ(FilterItems(), (QStringList{"Parttype=*r*"}));
    EXPECT_EQ(form->lblFilt, QStringLiteral("Select a column..."));
    EXPECT_EQ(form->lngRecCount, rows) << "the grid waits for the next search";
    form->lstFilters.SetSelected(0, true);
    form->lstFilters_KeyUp(46);
    EXPECT_FALSE(form->lstFiltersVisible);
}

TEST_F(PartFinder, ClearShowsAllPartTypesWithTheStoredToleranceAndKeepsTheSort)
{
    form->txtSearchValue = QStringLiteral("10k");
    // A negative tolerance does not survive: after Apply and Clear the field shows 0.
    form->txtPlusMinus = QStringLiteral("-5");
    form->strSelectedColumn = QStringLiteral("Decal");
    form->blnSortAsc = false;
    form->b_OR = false;
    form->txbSearchString = QStringLiteral("so8");
    form->cmdApply_Click();
    // Chosen after the search and not yet applied, so Clear has to empty the combo too and not
    // just the filters.
    form->cboFamilyfilter = QStringLiteral("RES");
    form->cmdClearF_Click();
    EXPECT_EQ(form->txtPlusMinus, QStringLiteral("0"));
    EXPECT_TRUE(form->txtSearchValue.isEmpty());
    EXPECT_TRUE(form->cboFamilyfilter.isEmpty());
    EXPECT_TRUE(form->arrColFilters.isEmpty());
    EXPECT_FALSE(form->lstFiltersVisible);
    EXPECT_EQ(form->lngRecCount, 6);
    EXPECT_EQ(Names().first(), QStringLiteral("R10K")) << "sorted by Decal descending: xso8x first";
    EXPECT_FALSE(form->blnSortAsc);
}

TEST_F(PartFinder, TheFamilyComboLoadsItsWidthsAndSearchesAtOnce)
{
    // There are five widths for the four columns of RES. The first belongs to the hidden ID
    // column, and the surplus 99 has no column to go to.
    ASSERT_TRUE(WriteArrayToFile({QStringLiteral("0"), QStringLiteral("1500"), QStringLiteral("700"),
                                  QStringLiteral("900"), QStringLiteral("99")},
                                 UserDataFile(QStringLiteral("RES.whs"))));
    form->cboFamilyfilter = QStringLiteral("RES");
    // The handler searches by itself, so no Apply follows.
    form->cboFamilyfilter_Click();
    EXPECT_EQ(form->strFamily, QStringLiteral("RES"));
    EXPECT_EQ(form->strColNames, (QStringList{"QX_ID", "Parttype", "Tol", "Decal"}));
    EXPECT_EQ(form->lngRecCount, 3);
    EXPECT_EQ(form->DG.ColumnWidth(1), 1500);
    EXPECT_EQ(form->DG.ColumnWidth(3), 900);
    EXPECT_EQ(form->DG.ColumnWidth(0), 0) << "the ID column stays hidden";
    // Removed so that these widths do not reach another test that chooses RES.
    QFile::remove(UserDataFile(QStringLiteral("RES.whs")));
}

TEST_F(PartFinder, OrModeKeepsBothFamilyFiltersAndFindsEither)
{
    form->EraseColFilters();
    form->b_OR = true;
    // LogicFamily is not among the displayed columns; a filter may name it all the same.
    form->strSelectedColumn = QStringLiteral("LogicFamily");
    form->SetFilt(QStringLiteral("CAP"));
    form->SetFilt(QStringLiteral("IC"));
    form->cmdApply_Click();
    form->b_OR = false;
    EXPECT_EQ(FilterItems(), (QStringList{"LogicFamily=*CAP*", "LogicFamily=*IC*"}));
    // Two CAP part types and one IC. Joined with AND the filters would find nothing, since a part
    // type has one family.
    EXPECT_EQ(form->lngRecCount, 3);
}

TEST_F(PartFinder, AStatementTheDatabaseRefusesShowsItsTextAndKeepsTheGrid)
{
    // The unknown column's name is enough to recognise the database's own message.
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("nothere"));
    form->ShowbySQL(QStringLiteral("SELECT nothere FROM Parttypes"));
    EXPECT_EQ(form->lngRecCount, 6);
    EXPECT_EQ(form->strColNames, (QStringList{"QX_ID", "Parttype", "Decal"}));

    form->ShowbySQL(QStringLiteral("SELECT QX_ID, QX_DECAL AS Decal FROM Parttypes WHERE QX_LogicFamily = 'CAP'"));
    EXPECT_EQ(form->lngRecCount, 2);
    EXPECT_EQ(form->lngDecalNmColID, 1);
    EXPECT_EQ(form->lngPtypeColID, 1) << "kept: the statement has no Parttype column";
    EXPECT_TRUE(form->DG.ColumnHidden(0));
}

TEST_F(PartFinder, TheCountIsExactOnLargeResultsAndOnLoadWidthsNeedASumAboveTen)
{
    QString script;
    for (int i = 0; i < 300; ++i)
        script += QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily) VALUES ('P%1', 'BULK');").arg(i);
    ASSERT_TRUE(backend.ExecScript(script));
    // The sum is 2 + 3 + 4 = 9, which is too small to be applied on load.
    form->dblColWidths = {2, 3, 4};
    form->blnColWidths = true;
    CurrentRun().blnDebug = true;
    CurrentRun().strDebugLogPath = UserDataFile(QStringLiteral("finder.log"));
    form->ShowRecordsOnLoad();
    // The 300 inserted here and the six from SetUp.
    EXPECT_EQ(form->lngRecCount, 306);
    EXPECT_EQ(form->DG.ColumnWidth(1), ResultGridModel::kDefaultWidth) << "a sum of 9 sets nothing on load";
    const QStringList log = ReadFileToArray(CurrentRun().strDebugLogPath, QStringLiteral("test"));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("sql on load SELECT")));
    // The sum is now 20, so the widths are applied by position: column 2 gets 4. Column 0 stays at
    // 0 despite its 2, because the ID column is hidden.
    form->dblColWidths = {2, 3, 4, 5, 6};
    form->ShowRecordsOnLoad();
    EXPECT_EQ(form->DG.ColumnWidth(2), 4);
    EXPECT_EQ(form->DG.ColumnWidth(0), 0);
}

} // namespace
} // namespace korvane
