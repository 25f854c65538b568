// The library update window and the index selector: opening, preview, the index column and the
// library index attribute, the load with its questions, and the run with its report and the
// write-back into the simulated PADS Logic library.

#include "UpdateLibFixture.h"

#include "library/manage/PartTypeWriteBack.h"
#include "common/Files.h"
#include "common/workbook/Workbook.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "conversions/library_update/UpdateReport.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "support/CodePageScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ostream>

namespace korvane {
namespace {

using test::FileDialogKind;
using test::UpdateLibFixture;
using test::UpdateMain;

// Stands in for the window that asked for an index selection. Every RetVal call is kept as its own
// list, so a test can tell an answer with no names from no answer at all.
class RecordingCaller : public Form, public IIndexSelectorCaller {
public:
    RecordingCaller() : Form(QStringLiteral("caller")) {}
    void RetVal(const QStringList& names) override { calls << names; }
    // One entry for each RetVal call, in the order the calls came: size() counts the answers and
    // last() is the newest one.
    QList<QStringList> calls;
};

// Carries the name frmGeneralSettings and counts the requests for its attributes page in pages, so
// the selector's button can be tested without opening the real settings.
class StubGeneralSettings : public Form, public IGeneralSettingsMainTable {
public:
    StubGeneralSettings() : Form(QStringLiteral("frmGeneralSettings")) {}
    void SelectMainTableAttributesTab() override { ++pages; }
    int pages = 0;
};

// ---- the index selector

TEST_F(UpdateLibFixture, TheSelectorListsSetsAndCancels)
{
    frmIndexSelector picker(AppServices());
    // The picker and the caller are locals that the registry knows by address. Both are unloaded
    // at the end of the test so that it does not keep pointers to destroyed objects.
    registry.Load(&picker);
    RecordingCaller caller;
    registry.Load(&caller);
    picker.frmCaller = &caller;
    // The names go in out of alphabetical order: B staying in first place shows that the list
    // keeps the order it is given instead of sorting.
    picker.ShowList({QStringLiteral("B"), QStringLiteral("A")});
    ASSERT_EQ(picker.lstV.Count(), 2);
    EXPECT_EQ(picker.lstV.Item(0).Text, QStringLiteral("B"));
    EXPECT_FALSE(picker.lstV.Item(0).Selected);
    picker.Show();
    // Set with nothing selected still answers. The caller gets exactly one call with an empty
    // list, then the picker hides and drops its caller.
    picker.cmdSet_Click();
    EXPECT_EQ(caller.calls, (QList<QStringList>{QStringList()}));
    EXPECT_FALSE(picker.Visible());
    EXPECT_TRUE(picker.frmCaller.isNull());

    // Set cleared frmCaller above, so the caller has to be assigned again before each further
    // answer can reach it.
    picker.frmCaller = &caller;
    // Item 1 is selected before item 0, yet the answer expected is B, A: names are returned in
    // list order, not in the order they were selected.
    picker.lstV.SetSelected(1, true);
    picker.lstV.SetSelected(0, true);
    picker.cmdSet_Click();
    EXPECT_EQ(caller.calls.last(), (QStringList{"B", "A"}));

    picker.frmCaller = &caller;
    // Close gives no answer: the count of calls stays at the two made by Set, but the caller is
    // dropped just as it is after Set.
    picker.cmdClose_Click();
    EXPECT_EQ(caller.calls.size(), 2);
    EXPECT_TRUE(picker.frmCaller.isNull());

    StubGeneralSettings* settings = nullptr;
    // The opener runs when a window of this name is asked for. It hands the stub out through the
    // captured pointer, which stays null if the button opens nothing, and the ASSERT_NE below
    // relies on that.
    openers.Set(QStringLiteral("frmGeneralSettings"), [&] {
        settings = new StubGeneralSettings;
        registry.Load(settings);
        return static_cast<Form*>(settings);
    });
    picker.cmdOpenGeneralSettings_Click();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->pages, 1);
    EXPECT_TRUE(settings->Visible());
    // The selector enters itself as the caller of the settings window, the same link that joins
    // the selector to the window that opened it.
    EXPECT_EQ(settings->frmCaller.data(), &picker);
    registry.Unload(settings);
    registry.Unload(&caller);
    registry.Unload(&picker);
}

// ---- opening

TEST_F(UpdateLibFixture, TheLoadReadsTheSettingsAndTheCaptionFollowsTheCaller)
{
    // The settings are stored before MakeForm because the window takes them over while it opens.
    // The attribute name and the column then appear both in the fields and in the text boxes.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("PartNo")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibExcIdx"), QStringLiteral("2")));
    // Text that is not a number counts as no titles row: lngTitlesRow becomes 0 and the text box
    // is left empty rather than showing the x or a 0.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibTitlesRow"), QStringLiteral("x")));
    MakeForm();
    EXPECT_EQ(form->strLibIdxAttr, QStringLiteral("PartNo"));
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    EXPECT_EQ(form->intIdxCol, 2);
    EXPECT_EQ(form->txbCodeColumn, QStringLiteral("2"));
    EXPECT_EQ(form->lngTitlesRow, 0);
    EXPECT_TRUE(form->txbTitlesRow.isEmpty());
    // An empty IgnoredAttribute is stored as "---" at once.
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("---"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("IgnoredAttribute")), QStringLiteral("---"));
    EXPECT_EQ(form->caption, QStringLiteral("Update library from Excel"));
    EXPECT_EQ(form->cmdRunCaption, QStringLiteral("Compare"));
    registry.Unload(form);

    Form linked(QStringLiteral("frmLinkedData"));
    registry.Load(&linked);
    // With a form named frmLinkedData as its caller, the same window becomes the linked-data load:
    // other caption, other text on the Run button, and bLinkedMode set.
    MakeForm(&linked);
    EXPECT_EQ(form->caption, QStringLiteral("Load External data from Excel for linking"));
    EXPECT_EQ(form->cmdRunCaption, QStringLiteral("Save to DB"));
    EXPECT_TRUE(form->bLinkedMode);
    registry.Unload(form);
    registry.Unload(&linked);
}

// The library update and the linked-data load each keep the index cell the user clicked last: a
// click in one never moves the other's column or titles row, whether the window is opened anew or
// the linked-data window takes an open library update over. What the library update stored before
// stays its own.
TEST_F(UpdateLibFixture, TheLibraryUpdateAndTheLinkedDataLoadEachKeepTheirIndexColumn)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibExcIdx"), QStringLiteral("2")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibTitlesRow"), QStringLiteral("1")));
    Form linked(QStringLiteral("frmLinkedData"));
    registry.Load(&linked);
    // The caller and bLoaddata are set after the load and before Form_Activate, because the
    // activation acts on them. Further down, an already open library update switches to the linked
    // data's index cell through the same three steps.
    const auto openLinked = [&] {
        form = new frmUpdateLib(AppServices());
        registry.Load(form);
        form->frmCaller = &linked;
        form->bLoaddata = true;
        form->Form_Activate();
    };
    openLinked();
    EXPECT_EQ(form->intIdxCol, 0) << "the library update's column is not the linked data's";
    EXPECT_EQ(form->lngTitlesRow, 0);
    EXPECT_TRUE(form->txbCodeColumn.isEmpty());
    // The titles stand in row 2 under a blank row, so the click on row 2, column 3 gives values
    // that both differ from the library update's stored row 1 and column 2. A mix-up of the two
    // would show in the checks that follow.
    Preview(Book({{"", ""}, {"Id", "Name", "Code"}, {"1", "a", "c"}}));
    form->vbG_CellClick(2, 3);
    EXPECT_EQ(form->intIdxCol, 3);
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibExcIdx")), QStringLiteral("2"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibTitlesRow")), QStringLiteral("1"));
    registry.Unload(form);

    // The library update comes back keyed on its own column.
    MakeForm();
    EXPECT_EQ(form->intIdxCol, 2);
    EXPECT_EQ(form->lngTitlesRow, 1);
    // This click moves the library update's own cell to row 1, column 1. The 3 and 2 expected
    // after the takeover therefore can only come from the cell clicked earlier in linked-data
    // mode.
    Preview(Book({{"PartNo", "Value"}, {"K1", "1"}}));
    form->vbG_CellClick(1, 1);
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibExcIdx")), QStringLiteral("1"));

    // The linked-data window takes the open library update over: its own cell, not the other's.
    form->frmCaller = &linked;
    form->bLoaddata = true;
    form->Form_Activate();
    EXPECT_EQ(form->intIdxCol, 3);
    EXPECT_EQ(form->lngTitlesRow, 2);
    // The window has only previewed a workbook and no load was made for the new cell, so there are
    // no rows that Run could take as current.
    EXPECT_FALSE(form->LoadedRowsAreCurrent());
    registry.Unload(form);
    // A window created anew gets column 3 as well: the linked data's cell is stored, not just
    // carried along in the window that was taken over.
    openLinked();
    EXPECT_EQ(form->intIdxCol, 3);
    registry.Unload(form);
    registry.Unload(&linked);
}

// ---- preview and index column

TEST_F(UpdateLibFixture, ThePreviewShowsTheBlockAndMarksTheStoredIndexTitle)
{
    // Stored column 2 and row 1 point at the cell "Value" of the first book, so the preview can
    // set the mark and strExcIdxTitle without any click.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibExcIdx"), QStringLiteral("2")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibTitlesRow"), QStringLiteral("1")));
    MakeForm();
    const QString book = Book({{"PartNo", "Value"}, {"K1", "1k"}});
    Preview(book);
    EXPECT_EQ(form->txbExc, book);
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, book);
    EXPECT_EQ(form->previewColumns, 2);
    // The preview holds 31 rows of cells although the workbook has two, so its size must not be
    // taken for the number of rows in the sheet.
    EXPECT_EQ(form->previewCells.size(), 31);
    EXPECT_EQ(form->markRow, 1);
    EXPECT_EQ(form->markColumn, 2);
    EXPECT_EQ(form->strExcIdxTitle, QStringLiteral("Value"));
    EXPECT_TRUE(form->cmdLoadEnabled);
    EXPECT_TRUE(form->lblTipVisible);

    // A first row with fewer cells than the stored column resets it.
    Preview(Book({{"PartNo"}, {"K1"}}));
    EXPECT_EQ(form->intIdxCol, 0);
    // The reset writes a 0 into the text box, whereas a window opened without a stored column
    // leaves the box empty.
    EXPECT_EQ(form->txbCodeColumn, QStringLiteral("0"));
}

TEST_F(UpdateLibFixture, AGridClickTakesTheIndexColumnUnlessATitleIsIllegal)
{
    MakeForm();
    Preview(Book({{"PartNo", "A[B]"}, {"K1", "1"}, {"", ""}}));
    // The preview checks the titles of row 0: no row, nothing to refuse.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal characters in titles"));
    // The clicked title "PartNo" is legal itself. The refusal comes from its neighbour "A[B]", so
    // one illegal title anywhere in the row is enough to turn the click down.
    form->vbG_CellClick(1, 1);
    // On a refusal the text box already shows the clicked column, but nothing else follows it: no
    // cell is marked, Load is disabled and the setting is not stored.
    EXPECT_EQ(form->txbCodeColumn, QStringLiteral("1"));
    EXPECT_EQ(form->markRow, 0);
    EXPECT_FALSE(form->cmdLoadEnabled);
    EXPECT_TRUE(GetPrefValue(QStringLiteral("UpdLibExcIdx")).isEmpty());

    Preview(Book({{"PartNo", "Value"}, {"K1", "1"}}));
    // With legal titles one click does everything together: it marks the cell, takes its text as
    // the index title, stores both column and row, and enables Load again after the refusal above.
    form->vbG_CellClick(1, 2);
    EXPECT_EQ(form->markColumn, 2);
    EXPECT_EQ(form->strExcIdxTitle, QStringLiteral("Value"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibExcIdx")), QStringLiteral("2"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibTitlesRow")), QStringLiteral("1"));
    EXPECT_TRUE(form->cmdLoadEnabled);
    // An empty cell only removes the mark.
    form->vbG_CellClick(3, 1);
    // Row 3 lies below the two rows of this workbook. Only the mark goes; column 2 from the click
    // before stays the index column.
    EXPECT_EQ(form->markRow, 0);
    EXPECT_EQ(form->intIdxCol, 2);
}

TEST_F(UpdateLibFixture, TheIndexAttributeComesFromTheSelectorAndTheFirstNameIsKept)
{
    // A column added to Parttypes becomes a candidate for the index attribute. The table's own QX_
    // columns are not offered, which leaves PartNo and Vendor.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Vendor TEXT")));
    MakeForm();
    form->SetIndexFrAttrs();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->Visible());
    EXPECT_EQ(selector->frmCaller.data(), form);
    QStringList names;
    for (const ListViewItem& item : selector->lstV.Items())
        names << item.Text;
    EXPECT_EQ(names, (QStringList{"PartNo", "Vendor"}));
    // Vendor is selected first and PartNo second, but the selector answers in list order. The
    // window gets PartNo, Vendor and keeps the first name only, as it works with a single index
    // attribute.
    selector->lstV.SetSelected(1, true);
    selector->lstV.SetSelected(0, true);
    selector->cmdSet_Click();
    EXPECT_EQ(form->strLibIdxAttr, QStringLiteral("PartNo"));
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibIdxAttribute")), QStringLiteral("PartNo"));
    // An empty list is what the selector sends when Set is clicked with nothing selected. It must
    // leave the attribute chosen before in place instead of clearing it.
    form->RetVal({});
    EXPECT_EQ(form->strLibIdxAttr, QStringLiteral("PartNo"));
}

TEST_F(UpdateLibFixture, UpdateOptionWithoutLogicReturnsToThePreviousOption)
{
    MakeForm();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need an open Logic session for this option."));
    // Logic is not started in this test, so option 2 is refused. Option, action and button text
    // all have to go back together, or Run would act on another mode than the window shows.
    form->optShow_Click(2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    EXPECT_EQ(form->optShow, 0);
    EXPECT_EQ(form->intAction, 0);
    EXPECT_EQ(form->cmdRunCaption, QStringLiteral("Compare"));
}

// ---- the load

TEST_F(UpdateLibFixture, TheLoadBuildsTheRowsAndAsksAboutDoubtfulKeys)
{
    MakeForm();
    // K1 stands on three rows and K2 on two, yet each key is listed once. Duplicates are only
    // asked about, not dropped: all five rows stay in arrParts.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Input data contains duplicate indexes. Click OK only if you are sure that those lines are identical.  List:\r\nK1\r\nK2"));
    Loaded({{"PartNo", "Value"}, {"K1", "1"}, {"K1", "2"}, {"K1", "3"}, {"K2", "4"}, {"K2", "5"}});
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Duplicates..."));
    EXPECT_EQ(form->arrParts.size(), 5);
    EXPECT_EQ(form->lngRowCount, 5);
    EXPECT_EQ(form->lblStat, QStringLiteral("5 rows with indexes found of 5."));
    EXPECT_TRUE(form->cmdRunEnabled);

    // Cancel of the question disables Run.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Input data contains 1 rows without indexes. Click OK if it is ok to ignore those lines."));
    // The row without a key would merely be skipped on OK. Cancel rejects the load as a whole, so
    // Run is disabled although K1 is a usable row.
    Loaded({{"PartNo", "Value"}, {"K1", "1"}, {"", "2"}});
    EXPECT_FALSE(form->cmdRunEnabled);

    // All keys empty: the question, then the no-rows box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("rows without indexes"));
    // Accepting the question is not enough here: with both rows skipped nothing is left to run on,
    // so a second box follows and Run stays disabled.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No rows with indexes found of 2."));
    Loaded({{"PartNo", "Value"}, {"", "1"}, {"", "2"}});
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No data..."));
    EXPECT_FALSE(form->cmdRunEnabled);

    // Nothing under the titles.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing to load. Please check and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed in importing data from Excel."));
    Loaded({{"PartNo", "Value"}});
    // Two boxes were shown, and the title checked belongs to the one before the last: the specific
    // "Nothing to load" comes first, the general import failure after it.
    EXPECT_EQ(boxes.Shown()[boxes.Count() - 2].title, QStringLiteral("No data detected?"));
}

TEST_F(UpdateLibFixture, TheOtherTwoDuplicateQuestions)
{
    MakeForm();
    QList<QStringList> rows{{"PartNo", "Value"}};
    // 21 keys on two rows each are one more than the 20 the box accepts for listing, so it names
    // the limit instead of the keys. The load still keeps all 21 * 2 = 42 rows.
    for (int k = 1; k <= 21; ++k)
        rows << QStringList{QStringLiteral("K%1").arg(k), "a"} << QStringList{QStringLiteral("K%1").arg(k), "b"};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Input data contains more than 20 duplicate indexes. Click OK if you are sure that those lines are identical."));
    Loaded(rows);
    EXPECT_EQ(form->arrParts.size(), 42);

    // When both doubts arise they are put in one question, not two. K1 stands on two rows but
    // counts as one duplicate, and Cancel disables Run as it does for the single questions.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Input data contains 1 rows without indexes and 1 duplicates.\r\nClick \"OK\" to accept that "
                                                   "only the information of the last duplicated item will be applied and the non-index lines are ignored."));
    Loaded({{"PartNo", "Value"}, {"K1", "1"}, {"K1", "2"}, {"", "3"}});
    EXPECT_FALSE(form->cmdRunEnabled);
}

TEST_F(UpdateLibFixture, LinkedDataModeReportsTheRecordCounts)
{
    MakeForm();
    // The flag alone, without a linked-data window as caller, is enough to make the load count
    // table records instead of reporting the rows with indexes.
    form->bLoaddata = true;
    Loaded({{"PartNo", "Value"}, {"K1", "1"}});
    EXPECT_EQ(form->txbTblNm, QStringLiteral("sheet1"));
    EXPECT_EQ(form->lblStat, QStringLiteral("New table, recordcount: 1."));
    // The table gets two rows and columns unlike those of the sheet. The second load then reports
    // 2 old and 1 new, so an existing table is recognised by its name and not by its columns.
    ASSERT_TRUE(backend.Exec(QStringLiteral("CREATE TABLE sheet1 (exID INTEGER PRIMARY KEY, a TEXT)")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO sheet1 (a) VALUES ('x'), ('y')")));
    form->cmdLoad_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Old recordcount: 2, new recordcount: 1."));
    EXPECT_TRUE(form->cmdRunEnabled);
}

TEST_F(UpdateLibFixture, SaveToDbStoresTheLoadedSheetAsALinkedTable)
{
    Form linked(QStringLiteral("frmLinkedData"));
    registry.Load(&linked);
    MakeForm(&linked);
    form->bLoaddata = true;
    Loaded({{"PartNo", "Value"}, {"K1", "1"}, {"K2", "2"}});
    EXPECT_TRUE(form->cmdRunEnabled);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
    form->cmdRun_Click();
    // Saving leaves two traces: the table itself with one row for each of K1 and K2, and an entry
    // in tblLinkedData that names the table and its key column.
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM sheet1")).toInt(), 2);
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT IdxFld FROM tblLinkedData WHERE TableNm = 'sheet1'")).toString(),
              QStringLiteral("PartNo"));
    // The window is unloaded before its caller, since linked is a local of this test and the
    // window still refers to it through frmCaller.
    registry.Unload(form);
    form = nullptr;
    registry.Unload(&linked);
}

// ---- the run

// What Library to Excel writes, the update reads as it stands: no title the sheet writer gives is
// refused (its own field columns, attribute names with "." for the stored "__", with blanks), each
// attribute is compared and written under the name the back end stores, and the part type's own
// fields are no attributes of it.
TEST_F(UpdateLibFixture, ALibraryToExcelWorkbookIsReadBackWithNoTitleRefused)
{
    StartLogic();
    // The back end holds the attribute as Geometry__Height, while the PADS text below spells it
    // Geometry.Height. The test follows this one name through both spellings and back.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Geometry__Height', '1.5');\n")));
    // The library as PADS exports it, read and written to a workbook as Library to Excel does.
    const QString exported = path(QStringLiteral("common-export.p"));
    // One part type with the key K1 and three attributes to carry over. Geometry.Height and Value
    // differ from the stored 1.5 and 10k, and "Part Number" has to be kept apart from the key
    // column PartNo.
    test::WriteBytes(exported, "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n"
                               "R10K R0603 I RES 4 1 0 0 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\n"
                               "\"PartNo\" K1\r\n\"Geometry.Height\" 3\r\n\"Value\" 22k\r\n\"Part Number\" PN-1\r\n"
                               "GATE 0 2 0\r\n1 0 U A\r\n2 0 U B\r\n\r\n*END*\r\n");
    QList<PtypeItemRec> records;
    QString error;
    bool empty = false;
    ASSERT_TRUE(AsciitoPartttypeItems(exported, QStringLiteral("common"), records, error, empty)) << error.toStdString();
    const LibrarySheetExport sheet = PtypeItemsToExcel(records, {}, nullptr, false, QStringLiteral("common"));
    ASSERT_TRUE(sheet.ok);
    const QString book = path(QStringLiteral("common.xlsx"));
    ASSERT_TRUE(sheet.book->save(book, error)) << error.toStdString();

    MakeForm();
    form->optShow_Click(2);
    Preview(book);
    const QStringList titles = form->previewCells.value(0).mid(0, 9);
    // The exact titles are asserted first because the click below depends on their order: PartNo
    // is the fifth title, hence column 5.
    ASSERT_EQ(titles, (QStringList{"Parttype", "Decal", "LogicFam", "TimeStamp", "PartNo", "Geometry.Height", "Value",
                                   "Part Number", "ELECTRICAL_FIELD"}));
    // The index title clicked: every title of the row passes (a refused one would show a box).
    form->vbG_CellClick(1, 5);
    EXPECT_EQ(form->markColumn, 5);
    EXPECT_TRUE(form->cmdLoadEnabled);
    // Answers in place of the index selector, which makes PartNo the library attribute that the
    // sheet's keys are compared with.
    form->RetVal({QStringLiteral("PartNo")});
    form->cmdLoad_Click();
    ASSERT_EQ(form->arrParts.size(), 1);
    QStringList names;
    for (const NameValueRec& attr : form->arrParts[0].Attributes)
        names << attr.Name;
    // Of the nine titles, the five own fields (Parttype, Decal, LogicFam, TimeStamp,
    // ELECTRICAL_FIELD) and the key PartNo are no attributes, which leaves three. The dotted title
    // already has its stored spelling at this point, before the run compares anything.
    EXPECT_EQ(names, (QStringList{"Geometry__Height", "Value", "Part Number"}));

    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes. Click 'Yes' to show the complete list"));
    form->cmdRun_Click();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("R10K: Geometry__Height '1.5' -> '3'")));
    EXPECT_EQ(Attr(QStringLiteral("Geometry__Height")), QStringLiteral("3"));
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("22k"));
    EXPECT_EQ(Attr(QStringLiteral("Part Number")), QStringLiteral("PN-1"));
    // OnlyAttr has no column in the sheet. A missing column means no change, so its value has to
    // survive the update.
    EXPECT_EQ(Attr(QStringLiteral("OnlyAttr")), QStringLiteral("x"));
    // Counts over all part types and expects none: neither a field title, nor the key, nor the
    // dotted spelling may have been stored as an attribute beside the proper Geometry__Height row.
    EXPECT_EQ(QueryScalar(backend.Db(),
                          QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName IN ('Parttype', 'Decal',"
                                         " 'LogicFam', 'TimeStamp', 'ELECTRICAL_FIELD', 'Geometry.Height', 'PartNo')"))
                  .toInt(),
              0);
    const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
        PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
    ASSERT_TRUE(items && items->Count() == 1);
    // In the PADS library the attribute has its dot again, so the write-back reverses the stored
    // spelling. TimeStamp must not turn up there as an attribute either.
    const QStringList lines = items->Item(1)->Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Geometry.Height\" 3"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(lines.join(QLatin1Char('|')).contains(QStringLiteral("TimeStamp")));
}

TEST_F(UpdateLibFixture, ACompareRunShowsTheReportAndOnYesWritesAndOpensIt)
{
    MakeForm();
    Loaded({{"PartNo", "Value"}, {"K1", "1k"}});
    // A report left by an earlier run would satisfy the comparison below, so it is removed first
    // and the file read is the one this run writes.
    QFile::remove(UpdateReportPath(0));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("List of  Parttypes with differences . Click 'Yes' to show the complete list\r\n"
                                                "R10K: Value '10k' -> '1k'"));
    // Yes produces two files: the tab-separated text at UpdateReportPath(0) and a workbook of the
    // same base name. The workbook is the one handed to the desktop.
    desktop.Expect(QStringLiteral("$$$updatereport0.xlsx"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("See the report '") + UpdateReportPath(0) + QStringLiteral("' open in Excel."));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Report"));
    EXPECT_EQ(test::ReadBytes(UpdateReportPath(0)), QByteArray("Parttype\tAttribute\tOld value\tNew value\r\nR10K\tValue\t10k\t1k\r\n"));
    // Comparing only reports the difference; the back end keeps 10k. The next load relies on this
    // when it uses 10k as the value without a difference.
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
    EXPECT_EQ(form->Label7, QStringLiteral("1 processed."));

    // No difference.
    Loaded({{"PartNo", "Value"}, {"K1", "10k"}});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
    form->cmdRun_Click();

    // The default program cannot open the workbook: that is said, naming it, and the next box names
    // the text report without saying it is open in Excel.
    Loaded({{"PartNo", "Value"}, {"K1", "1k"}});
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("List of  Parttypes with differences"));
    // The second argument makes the simulated desktop fail to open the file, which leads to the
    // extra box before the usual one about the report.
    desktop.Expect(QStringLiteral("$$$updatereport"), false);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("with the default program."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("See the report '"));
    form->cmdRun_Click();
    const QString said = boxes.Shown().last().text;
    EXPECT_TRUE(said.endsWith(QStringLiteral(".txt'."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("open in Excel")));
}

// Rows left out because several part types share their key are said after the run as the
// differences are: a sheet of 25 shared keys, each row of which differs, never ends in "No
// differences found"; the box names what fits and the report, text and workbook, every key with
// all its part types, after the differences of the other rows.
TEST_F(UpdateLibFixture, EveryRowLeftOutForASharedIndexIsNamedAfterTheRun)
{
    QString script;
    QList<QStringList> sheet{{"PartNo", "Value"}};
    for (int k = 1; k <= 25; ++k) {
        // Each key gets two part types in the same library: k = 1 gives P1A and P1B, both with
        // PartNo S1. A row for S1 therefore cannot be assigned to one of them.
        for (const char* side : {"A", "B"})
            script += QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\", PartNo) VALUES ('P%1%2', 'common', 'S%1');\n")
                          .arg(k)
                          .arg(QLatin1String(side));
        sheet << QStringList{QStringLiteral("S%1").arg(k), QStringLiteral("1k")};
    }
    ASSERT_TRUE(backend.ExecScript(script));
    MakeForm();
    // Run once with nothing but shared keys and once with an added K1 row that does differ. The
    // report has to name the rows left out in both cases, with and without differences to list
    // before them.
    for (const bool withDifference : {false, true}) {
        SCOPED_TRACE(withDifference);
        QList<QStringList> rows = sheet;
        if (withDifference)
            rows << QStringList{QStringLiteral("K1"), QStringLiteral("1k")};
        Loaded(rows);
        QFile::remove(UpdateReportPath(0));
        // The shown boxes add up over both passes, so positions are taken relative to this count.
        const int shownBefore = boxes.Count();
        // OK goes on without the shared rows. The same 25 rows are then mentioned twice, before
        // the run as "are left out" and in the report after it as "were left out".
        boxes.Expect(MsgAnswer::OK, QStringLiteral("25 rows of the sheet are left out"));
        boxes.Expect(MsgAnswer::Yes, QStringLiteral("25 rows of the sheet were left out"));
        desktop.Expect(QStringLiteral("$$$updatereport0.xlsx"));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("See the report '"));
        form->cmdRun_Click();
        ASSERT_EQ(boxes.Count(), shownBefore + 3);
        // Of the three boxes of this pass, the first is the question before the run and the third
        // points to the report file; the one between them is the report itself.
        const test::ShownBox& report = boxes.Shown().at(shownBefore + 1);
        EXPECT_EQ(report.title, QStringLiteral("Report"));
        EXPECT_FALSE(report.text.contains(QStringLiteral("No differences found"))) << report.text.toStdString();
        EXPECT_EQ(report.text.contains(QStringLiteral("R10K: Value '10k' -> '1k'")), withDifference);
        // The box names keys in sheet order up to S20 and then gives the rest as a number, 25 - 20
        // = 5. The full list is found only in the report files.
        EXPECT_TRUE(report.text.contains(QStringLiteral("\r\nS20: P20A (common), P20B (common)\r\nand 5 more.")))
            << report.text.toStdString();

        const QString text = QString::fromLatin1(test::ReadBytes(UpdateReportPath(0)));
        // The order in the text file is fixed: header, the difference lines if there are any, an
        // empty line, then the second heading. Without differences the empty line follows the
        // header directly.
        EXPECT_TRUE(text.startsWith(kUpdateReportHeader + (withDifference ? QStringLiteral("\r\nR10K\tValue\t10k\t1k") : QString())
                                    + QStringLiteral("\r\n\r\nIndex left out\tPart types sharing it\r\n")))
            << text.toStdString();
        workbook::Workbook book;
        QString error;
        ASSERT_TRUE(book.open(QFileInfo(UpdateReportPath(0)).path() + QStringLiteral("/$$$updatereport0.xlsx"), error))
            << error.toStdString();
        QStringList named;
        // The 25 key rows, the headings and the one possible difference fit within 40 rows. Rows
        // are picked by the S in the first column, which neither the headings nor the R10K line
        // has, so named holds the keys alone.
        for (int r = 1; r <= 40; ++r)
            if (book.activeSheet()->text(r, 1).startsWith(u'S'))
                named << book.activeSheet()->text(r, 1) + u'=' + book.activeSheet()->text(r, 2);
        ASSERT_EQ(named.size(), 25);
        for (int k = 1; k <= 25; ++k) {
            EXPECT_TRUE(text.contains(QStringLiteral("\r\nS%1\tP%1A (common), P%1B (common)\r\n").arg(k))) << k;
            // The position is compared as well, so the workbook has to list the keys in the order
            // of the sheet.
            EXPECT_EQ(named.at(k - 1), QStringLiteral("S%1=P%1A (common), P%1B (common)").arg(k));
        }
    }
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
}

TEST_F(UpdateLibFixture, AnUpdateRunWritesTheBackendAndThePadsLibrary)
{
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    EXPECT_EQ(form->cmdRunCaption, QStringLiteral("Update DB and Lib"));
    // OnlyAttr holds "x" before the run. The sheet's "---" is not stored as text but empties the
    // attribute, unlike a column that is missing from the sheet, which changes nothing.
    Loaded({{"PartNo", "Value", "OnlyAttr"}, {"K1", "22k", "---"}});
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes. Click 'Yes' to show the complete list"));
    form->cmdRun_Click();
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("22k"));
    EXPECT_TRUE(Attr(QStringLiteral("OnlyAttr")).isEmpty());
    const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
        PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
    ASSERT_TRUE(items && items->Count() == 1);
    // The same value has to arrive in both places: the back end was checked above, and this reads
    // the part type's lines from the library as Logic reports them.
    EXPECT_TRUE(items->Item(1)->Lines().contains(QStringLiteral("\"Value\" 22k"))) << items->Item(1)->Lines().join(QLatin1Char('|')).toStdString();

    // PADS Logic closed before Run: stopped before the back end is touched.
    Loaded({{"PartNo", "Value"}, {"K1", "33k"}});
    // Option 2 was accepted while Logic was running, so Run must check the session again by
    // itself. The value stays at the 22k of the first run and does not become 33k.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need an open Logic session for this option."));
    form->cmdRun_Click();
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("22k"));
}

TEST_F(UpdateLibFixture, EveryChangedPartTypeIsWrittenBackAndARefusedOneDoesNotStopTheOthers)
{
    StartLogic();
    // Two more part types join R10K: R20K in the same library and R30K in one that will refuse the
    // write. Each has its own key, so no question about shared indexes interrupts the run.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
        " VALUES (2, 'R20K', 'R0603', 'RES', 'common', '2020-01-02T03:04:05', '0 1 0 0 0', 'K2');\n"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
        " VALUES (3, 'R30K', 'R0603', 'RES', 'refusing', '2020-01-02T03:04:05', '0 1 0 0 0', 'K3');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, 'GATE 0 2 0');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, '1 0 U A');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, '2 0 U B');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, 'GATE 0 2 0');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, '1 0 U A');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, '2 0 U B');\n")));
    // A library PADS lists whose import fails: a folder stands where its part-type file is written.
    const QString refusing = path(QStringLiteral("libs/refusing"));
    // The library is created in the regular way first, so that PADS lists it; only then is its
    // part-type file replaced.
    ASSERT_TRUE(CreateLibraryFiles(refusing, false, path(QStringLiteral("pads/powerlogic.ini")), QStringLiteral("9")).ok);
    // The file has to go before the folder is made, as a file and a folder cannot share one name.
    ASSERT_TRUE(QFile::remove(refusing + QStringLiteral(".pt9")));
    ASSERT_TRUE(QDir().mkpath(refusing + QStringLiteral(".pt9")));
    MakeForm();
    form->optShow_Click(2);
    Loaded({{"PartNo", "Value"}, {"K1", "47k"}, {"K2", "47k"}, {"K3", "47k"}});
    // R30K's failure is reported while the run is going on, and the list of updated part types
    // still follows as the second box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'SavePtypeToPadsLib'."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
    // The watch is set up before Run, since it has to see the bar during the run and not just its
    // final state.
    test::ProgressWatch bar(form->prg);
    form->cmdRun_Click();
    EXPECT_TRUE(bar.Moved()) << "the bar moves part type by part type";
    for (const QString& name : {QStringLiteral("R10K"), QStringLiteral("R20K")}) {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, name);
        ASSERT_TRUE(items && items->Count() == 1) << name.toStdString();
        EXPECT_TRUE(items->Item(1)->Lines().contains(QStringLiteral("\"Value\" 47k"))) << name.toStdString();
    }
    // A refused write-back does not undo the update of the back end. The two then differ for R30K,
    // so the final box has to name the part type and its library.
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The part type 'R30K' (library 'refusing') is held in the back "
                                                          "end only: PADS may not have taken its values.")))
        << boxes.Last().text.toStdString();
}

// Part types that share the library index would each take the values of every row of that key:
// the rows are named before anything is written. Cancel leaves the back end and the PADS library
// as they were; OK leaves those rows out and writes the others.
TEST_F(UpdateLibFixture, RowsOfAnIndexSeveralPartTypesShareAreNamedBeforeAnyWrite)
{
    StartLogic();
    // R20K gets the key K1 that R10K already has, while R30K is alone with K3. One sheet therefore
    // holds a row that cannot be assigned and one that can.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
        " VALUES (2, 'R20K', 'R0603', 'RES', 'common', '2020-01-02T03:04:05', '0 1 0 0 0', 'K1');\n"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
        " VALUES (3, 'R30K', 'R0603', 'RES', 'common', '2020-01-02T03:04:05', '0 1 0 0 0', 'K3');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, 'GATE 0 2 0');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, '1 0 U A');\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (3, '2 0 U B');\n")));
    MakeForm();
    form->optShow_Click(2);
    const QByteArray before = test::ReadBytes(path(QStringLiteral("libs/common.pt9")));
    // Joins the time stamps of all part types into one string, so that a change to any single one
    // shows in one comparison.
    const QString stamps = QStringLiteral("SELECT group_concat(QX_TimeStamp, ',') FROM Parttypes");
    const QString stampsBefore = QueryScalar(backend.Db(), stamps).toString();
    Loaded({{"PartNo", "Value"}, {"K1", "47k"}, {"K3", "47k"}});
    // The number counts rows of the sheet, not part types: K1 is one row although two part types
    // share it.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("1 rows of the sheet are left out: the part types of the library share "
                                                   "their index attribute 'PartNo'"));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Shared indexes..."));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("\r\nK1: R10K (common), R20K (common)\r\n"))) << boxes.Last().text.toStdString();
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("libs/common.pt9"))), before);
    EXPECT_EQ(QueryScalar(backend.Db(), stamps).toString(), stampsBefore);
    // R30K's key is not shared, yet after Cancel it has no attribute either: Cancel stops the
    // whole run and not only the doubtful row.
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype <> 1")).toInt(), 0);

    Loaded({{"PartNo", "Value"}, {"K1", "47k"}, {"K3", "47k"}});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("K1: R10K (common), R20K (common)"));
    // R30K has no Value attribute so far, which the report shows as an empty old value.
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes. Click 'Yes' to show the complete list\r\n"
                                               "R30K: Value '' -> '47k'"));
    form->cmdRun_Click();
    // OK skips the shared row for both of its part types: R10K keeps 10k and R20K still has no
    // attribute, while R30K alone takes 47k.
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 3")).toString(),
              QStringLiteral("47k"));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 2")).toInt(), 0);
}

TEST_F(UpdateLibFixture, AnUpdateRunWithoutDifferencesWritesNothingToPads)
{
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    Loaded({{"PartNo", "Value"}, {"K1", "10k"}});
    // The library is compared byte by byte, so even a write-back that changed nothing but a time
    // stamp would be noticed.
    const QByteArray before = test::ReadBytes(path(QStringLiteral("libs/common.pt9")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
    form->cmdRun_Click();
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("libs/common.pt9"))), before);
}

// The update writes its values into the back end and into PADS libraries of the user's ANSI code
// page: into a back end that records GBK, a member whose setting is still Windows-1252 updates
// neither (the box names both pages) unless the values are ASCII alone; with the setting GBK both
// take real characters.
TEST_F(UpdateLibFixture, AnUpdateRunIntoABackEndOfAnotherCodePageIsRefusedNamingBoth)
{
    ASSERT_TRUE(RecordCodePage(backend.Db(), QStringLiteral("GBK")));
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    // The field stored says whether the value is to reach the back end. Where it is false, the
    // case also expects exactly one refusal and an untouched library file.
    struct Case {
        const char* what;
        QString userPage;
        QString value;
        bool stored;
    } const cases[] = {
        {"the member's setting from before", QStringLiteral("windows-1252"), QStringLiteral("22µ"), false},
        {"ASCII alone", QStringLiteral("windows-1252"), QStringLiteral("22k"), true},
        {"the setting the back end's", QStringLiteral("GBK"), QStringLiteral("电阻"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scope is local to the loop body and comes before the load, so load and run of a case
        // both work under that case's page.
        const test::CodePageScope user(c.userPage);
        // Read anew for every case, because a case that is stored changes the value the next one
        // starts from.
        const QString before = Attr(QStringLiteral("Value"));
        const QByteArray library = test::ReadBytes(path(QStringLiteral("libs/common.pt9")));
        Loaded({{"PartNo", "Value"}, {"K1", c.value}});
        const int shown = boxes.Count();
        // A refused run and a completed one show different boxes, so all are answered alike and
        // the texts of this case are searched afterwards.
        boxes.AnswerAll(MsgAnswer::No);
        form->cmdRun_Click();
        EXPECT_EQ(Attr(QStringLiteral("Value")), c.stored ? c.value : before);
        QStringList said;
        for (const test::ShownBox& box : boxes.Shown().mid(shown))
            said << box.text;
        // Counting the matches, rather than looking for one, also catches a refusal that is
        // repeated or that appears in a case meant to pass.
        EXPECT_EQ(said.filter(test::WholePageRefusal(QStringLiteral(
                                  "goes into PADS libraries in code page windows-1252 (your ANSI code page), "
                                  "but the text of this back end is in code page GBK")))
                      .size(),
                  c.stored ? 0 : 1)
            << said.join(u'\n').toStdString();
        if (!c.stored)
            EXPECT_EQ(test::ReadBytes(path(QStringLiteral("libs/common.pt9"))), library);
    }
}

// The rows Run acts on are those of the workbook, titles row and index column the window shows:
// after a second preview (an edited copy), another index column or another titles row, Run and its
// button refuse until that is loaded, in every mode, and nothing of the earlier workbook is
// compared, written into the back end or the PADS library, or stored as a table. A workbook that
// cannot be read changes nothing. Loaded again, Run acts on what the window shows.
TEST_F(UpdateLibFixture, RunActsOnlyOnTheRowsOfTheWorkbookTheWindowShows)
{
    StartLogic();
    enum class Change { SecondPreview, UnreadablePreview, AnotherIndexColumn, AnotherTitlesRow };
    enum class Mode { Compare, Update, Linked };
    const struct {
        const char* name;
        Change change;
        Mode mode;
    } cases[] = {
        {"an edited copy previewed, Compare", Change::SecondPreview, Mode::Compare},
        {"an edited copy previewed, Update DB and PADS Library", Change::SecondPreview, Mode::Update},
        {"an edited copy previewed, Save to DB", Change::SecondPreview, Mode::Linked},
        {"another index column clicked, Update DB and PADS Library", Change::AnotherIndexColumn, Mode::Update},
        {"another titles row clicked, Compare", Change::AnotherTitlesRow, Mode::Compare},
        {"an unreadable workbook picked, Update DB and PADS Library", Change::UnreadablePreview, Mode::Update},
    };
    const QString library = path(QStringLiteral("libs/common.pt9"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave 47k or 33k behind in the back end, so each starts from 10k again.
        // The library file is not reset; its state is read within each case instead.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_Attributes SET AttributeValue = '10k' WHERE AttributeName = 'Value'")));
        MakeForm();
        if (c.mode == Mode::Update)
            form->optShow_Click(2);
        form->bLoaddata = c.mode == Mode::Linked;
        Loaded({{"PartNo", "Value"}, {"K1", "47k"}});
        ASSERT_TRUE(form->cmdRunEnabled);
        // The loaded workbook says 47k and the edited copy 33k, so the value that turns up later
        // tells which of the two Run acted on.
        const QString edited = Book({{"PartNo", "Value"}, {"K1", "33k"}});
        switch (c.change) {
        case Change::SecondPreview:
            Preview(edited);
            EXPECT_EQ(form->txbExc, edited);
            break;
        case Change::UnreadablePreview: {
            const QString broken = path(QStringLiteral("broken.xlsx"));
            test::WriteBytes(broken, "not a workbook");
            boxes.Expect(MsgAnswer::OK);
            Preview(broken);
            break;
        }
        case Change::AnotherIndexColumn:
            form->vbG_CellClick(1, 2);
            break;
        case Change::AnotherTitlesRow:
            // Row 2 is the data row of K1. Taking it as the titles row makes the rows loaded under
            // row 1 outdated, though the workbook is the same.
            form->vbG_CellClick(2, 1);
            break;
        }
        // Taken after the change and before Run, so that a difference can only come from the run
        // itself.
        const QByteArray libraryBefore = test::ReadBytes(library);
        // This case is the opposite of the others: the failed preview must not throw away the
        // loaded rows, so Run stays enabled and writes 47k.
        if (c.change == Change::UnreadablePreview) {
            // The window still shows the loaded workbook, and Run writes its rows.
            EXPECT_NE(form->txbExc, edited);
            EXPECT_TRUE(form->cmdRunEnabled);
            boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
            form->cmdRun_Click();
            EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("47k"));
            // The continue skips the unload at the end of the loop, so the window is unloaded here
            // before the next case makes its own.
            registry.Unload(form);
            continue;
        }
        // The change alone withdraws the rows: before Run is even tried, the button is off and
        // arrParts is empty.
        EXPECT_FALSE(form->cmdRunEnabled);
        EXPECT_TRUE(form->arrParts.isEmpty());
        const auto linkedTables = [this] {
            return QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM tblLinkedData")).toInt();
        };
        const int tablesBefore = linkedTables();
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, QStringLiteral("No data loaded. Please load and retry."));
        // The handler is called directly although the button is disabled, so it has to refuse by
        // itself and must not rely on the button's state.
        form->cmdRun_Click();
        EXPECT_EQ(boxes.Count(), shown + 1) << "nothing compared, no report";
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(test::ReadBytes(library), libraryBefore);
        EXPECT_EQ(linkedTables(), tablesBefore);
        EXPECT_FALSE(form->cmdRunEnabled);

        if (c.change == Change::SecondPreview) {
            // Load works on the previewed copy without another click on the index cell: the column
            // and titles row chosen before still apply to the new workbook.
            form->cmdLoad_Click();
            ASSERT_TRUE(form->cmdRunEnabled);
            if (c.mode == Mode::Compare) {
                // The new value 33k comes from the edited copy; 47k here would mean that rows of
                // the first workbook were still in use.
                boxes.Expect(MsgAnswer::No, QStringLiteral("R10K: Value '10k' -> '33k'"));
                form->cmdRun_Click();
                EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
            } else if (c.mode == Mode::Update) {
                boxes.Expect(MsgAnswer::No, QStringLiteral("R10K: Value '10k' -> '33k'"));
                form->cmdRun_Click();
                EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("33k"));
                const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
                    PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
                ASSERT_TRUE(items && items->Count() == 1);
                EXPECT_TRUE(items->Item(1)->Lines().contains(QStringLiteral("\"Value\" 33k")));
            } else {
                const QString table = form->txbTblNm;
                // The linked table is named after the workbook's file without its extension, so
                // the copy gets a table name of its own.
                EXPECT_EQ(table, QFileInfo(edited).completeBaseName());
                boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
                form->cmdRun_Click();
                EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT Value FROM \"%1\"").arg(table)).toString(),
                          QStringLiteral("33k"));
                // One more entry in total and exactly one under this name: the refused attempt
                // registered nothing, and the completed one registered the table once.
                EXPECT_EQ(linkedTables(), tablesBefore + 1);
                EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM tblLinkedData WHERE TableNm = :t"),
                                      {{QStringLiteral(":t"), table}})
                              .toInt(),
                          1);
            }
        }
        registry.Unload(form);
    }
    // The last window was unloaded at the end of the loop, so the pointer is cleared instead of
    // being left on it.
    form = nullptr;
}

TEST_F(UpdateLibFixture, CloseShowsTheMainWindowAndHasItUnloadThisWindow)
{
    MakeForm();
    // The main window is hidden first; otherwise its being visible afterwards would not show that
    // Close brought it back.
    main->Hide();
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    // The window does not unload itself: it asks the main window once, which the count shows, and
    // is no longer loaded when the click returns.
    EXPECT_EQ(main->unrefs, 1);
    EXPECT_FALSE(form->IsLoaded());
    form = nullptr;
}

} // namespace
} // namespace korvane
