// The Linked Data window on a back end built in the test: the current and new tables, selecting a
// table, Save with the part-browser root query, the flags, Update now and the missing-table path.

#include "conversions/linked_data/frmLinkedData.h"

#include "common/Clock.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "conversions/library_update/LinkedTableStore.h"
#include "conversions/library_update/frmUpdateLib.h"
#include "conversions/linked_data/LinkedDataStore.h"
#include "database/SqlDialect.h"
#include "database/Backend.h"

#include "LinkedDataFixture.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedWaitNotice.h"

#include <functional>

namespace korvane {
namespace {

// Runs the Linked Data window against the back end of the fixture and checks the form's fields
// together with the rows stored in tblLinkedData. Activation fills the table list, a click on a
// row sets sSelTbl and shows the registration, and Save, the flags and Update now then act on that
// table. Two other windows take part: a main window with mostly empty handlers, which comes back
// when the form closes, and the loader, made by an opener that the fixture registers. Openers,
// main window and source workbook path are shared by the whole process, so SetUp replaces them and
// TearDown undoes that.
class LinkedMain : public Form, public MainWindowApi {
public:
    LinkedMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    // The pointer may already be null when the window went away by itself, so only a live form is
    // unloaded. It is cleared in both cases, so the caller is left with no stale reference.
    void Unref(QPointer<Form>& frm) override
    {
        if (frm)
            Windows().Unload(frm);
        frm.clear();
    }
};

// Loads the form but does not activate it. A test that needs the current tables calls
// Form_Activate itself or goes through Select.
class LinkedDataWindowTest : public test::LinkedDataFixture {
protected:
    WindowOpeners openers;
    LinkedMain* main = nullptr;
    frmLinkedData* form = nullptr;
    // Stays null until the opener runs, which is how the tests tell whether the loader was asked
    // for.
    frmUpdateLib* loader = nullptr;

    void SetUp() override
    {
        LinkedDataFixture::SetUp();
        // Kept before it is replaced, so that TearDown can put back whatever was set before this
        // test.
        m_previousOpeners = AppServices().openers;
        AppServices().openers = &openers;
        main = new LinkedMain;
        registry.Load(main);
        // The return value is the main window that was set before, and TearDown hands it back.
        m_previousMain = SetMainWindow(main);
        openers.Set(QStringLiteral("frmUpdateLib"), [this] {
            loader = new frmUpdateLib(AppServices());
            registry.Load(loader);
            return static_cast<Form*>(loader);
        });
        // The path lives in the state of the run and not in the form, so it would carry over from
        // one test to the next. It is emptied at both ends.
        CurrentRun().strExcelSourceWorkbook.clear();
        form = new frmLinkedData(AppServices());
        registry.Load(form);
    }
    void TearDown() override
    {
        CurrentRun().strExcelSourceWorkbook.clear();
        // The shared pointers go back first, because openers dies with this object and nothing may
        // still point to it then.
        SetMainWindow(m_previousMain);
        AppServices().openers = m_previousOpeners;
        LinkedDataFixture::TearDown();
    }
    // Gives the texts of the selected rows in list order. An empty list means that no row is
    // selected.
    QStringList Selected(const ListViewModel& lv)
    {
        QStringList out;
        for (const ListViewItem& item : lv.Items())
            if (item.Selected)
                out << item.Text;
        return out;
    }
    void Select(const QString& table)
    {
        // Activation comes first because it fills the list, and RowOf can only find a table that
        // is listed.
        form->Form_Activate();
        form->lstL_Click(RowOf(form->lstL, table));
    }

private:
    WindowOpeners* m_previousOpeners = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

TEST_F(LinkedDataWindowTest, ActivationDropsNamelessRowsAndListsTheCurrentTables)
{
    form->Form_Activate();
    EXPECT_EQ(Texts(form->lstL), (QStringList{"Res", "Cap"}));
    EXPECT_TRUE(Selected(form->lstL).isEmpty());
    EXPECT_EQ(form->lbl1, QStringLiteral("Current linked tables:"));
    // The stored rows are counted too. A nameless row that was merely left out of the list would
    // show up here as a third one.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblLinkedData")).toInt(), 2);

    form->lstL_Click(0);
    // Makes sure the click switched the controls on, since otherwise the check that they are off
    // again would prove nothing.
    ASSERT_TRUE(form->chkCrossEnabled && form->fratypeEnabled);
    form->mnuCurrentTables_Click();
    EXPECT_FALSE(form->chkCrossEnabled || form->chkPBEnabled || form->fratypeEnabled || form->optLinkedEnabled
                 || form->optUpdEnabled);
    EXPECT_TRUE(Selected(form->lstL).isEmpty() && Selected(form->lstLinked).isEmpty() && Selected(form->lstPT).isEmpty());
    // Only the selection is gone: the three fields of the table clicked before remain listed.
    EXPECT_EQ(form->lstLinked.Count(), 3);
}

// A table stored from a workbook (File > New From Excel > Save to DB) is listed among the current
// linked tables at once, whichever list the window showed; the table shown stays selected.
TEST_F(LinkedDataWindowTest, ATableStoredFromAWorkbookIsListedAtOnce)
{
    // Cap stays the selected table through both rounds, so each save can be checked for leaving it
    // alone.
    Select(QStringLiteral("Cap"));
    for (const QString& table : {QStringLiteral("Stückliste 李"), QStringLiteral("Vendor")}) {
        // The first round starts from the current tables and the second from the list of new
        // tables. The first name also holds a blank and letters outside ASCII, which have to
        // survive the way into the list.
        SCOPED_TRACE(table.toStdString());
        if (table == QStringLiteral("Vendor"))
            form->mnuListNew_Click();
        LinkedTableInput in;
        in.sheet.columns = 2;
        // The title row is part of the data, so rowCount is 2 for one record. Columns count from 1
        // here: indexColumn 1 is the column titled PartNo.
        in.sheet.rows = {{"PartNo", "Value"}, {"K1", "1"}};
        in.sheet.rowCount = 2;
        in.indexColumn = 1;
        in.tableName = table;
        in.indexTitle = QStringLiteral("PartNo");
        in.libIndexAttr = QStringLiteral("Code");
        in.workbookName = QStringLiteral("book.xlsx");
        in.workbookPath = backend.Folder() + QStringLiteral("/book.xlsx");
        in.workbookSaved = QDateTime(QDate(2025, 1, 1), QTime(12, 0));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
        ASSERT_TRUE(SaveSheetAsLinkedTable(in));
        // No handler of the form is called after the save, so the window must have gone back to
        // the current tables by itself.
        EXPECT_EQ(form->lbl1, QStringLiteral("Current linked tables:"));
        EXPECT_TRUE(form->lblNewTablesWayOn.isEmpty());
        EXPECT_TRUE(Texts(form->lstL).contains(table)) << Texts(form->lstL).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Selected(form->lstL), QStringList{"Cap"});
        EXPECT_EQ(form->sSelTbl, QStringLiteral("Cap"));
    }
}

TEST_F(LinkedDataWindowTest, ListNewShowsTablesThenViewsWithoutRegistration)
{
    form->mnuListNew_Click();
    EXPECT_EQ(Ours(Texts(form->lstL)), (QStringList{"My ]Table", "ResView"}));
    // Views come after the tables, so the view is the last entry.
    EXPECT_EQ(Texts(form->lstL).last(), QStringLiteral("ResView"));
    EXPECT_EQ(form->lbl1, QStringLiteral("New tables in the database:"));
    EXPECT_EQ(form->lblNewTablesWayOn, QString());
    // A name counts as new while tblLinkedData has no row for it, so registering all that is
    // listed empties the list.
    for (const QString& name : Texts(form->lstL))
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblLinkedData (TableNm) VALUES (:n)"), {{QStringLiteral(":n"), name}}));
    form->mnuListNew_Click();
    EXPECT_EQ(form->lstL.Count(), 0);
    EXPECT_EQ(form->lbl1, QStringLiteral("No new tables."));
    // ... and where a new table comes from, until the current tables are shown again.
    EXPECT_TRUE(form->lblNewTablesWayOn.contains(QStringLiteral("File > New From Excel loads a sheet into the back end")));
    form->mnuCurrentTables_Click();
    EXPECT_EQ(form->lblNewTablesWayOn, QString());
}

TEST_F(LinkedDataWindowTest, SelectingAnUpdateSourceShowsItsRegistrationAndClearsPartBrowser)
{
    // Sets the part browser flag on a table that is an update source, so that selecting it has
    // something to clear.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE tblLinkedData SET bPB = 1 WHERE TableNm = 'Cap'")));
    Select(QStringLiteral("Cap"));
    EXPECT_EQ(form->sSelTbl, QStringLiteral("Cap"));
    EXPECT_EQ(Texts(form->lstLinked), (QStringList{"exID", "PN", "Farad"}));
    // The stored registration of Cap is shown as a selection in both lists: PN among its own
    // fields and Code among those of the part types.
    EXPECT_EQ(Selected(form->lstLinked), QStringList{"PN"});
    EXPECT_EQ(Selected(form->lstPT), QStringList{"Code"});
    // The key QX_ID is left out of the fields offered for matching.
    EXPECT_FALSE(Texts(form->lstPT).contains(QStringLiteral("QX_ID")));
    EXPECT_EQ(form->txbLinkCount, QStringLiteral("2"));
    EXPECT_TRUE(form->chkCross);
    EXPECT_TRUE(form->mnuBuildCrosslinksEnabled);
    EXPECT_EQ(form->mnuBuildCrosslinksCaption, QStringLiteral("Build crosslinks"));
    EXPECT_TRUE(form->optUpd && !form->optLinked);
    EXPECT_FALSE(form->chkPB);
    // The flag is cleared in the back end as well, not just in the check box, and without a click
    // on Save.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT bPB FROM tblLinkedData WHERE TableNm = 'Cap'")).toInt(), 0);
    EXPECT_EQ(form->txbLatest, QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(form->txbExp, QStringLiteral("30"));
    EXPECT_TRUE(form->cmdUpdateNowEnabled && form->txbLatestEnabled && form->lblExpEnabled);

    // A linked-data table: the update controls go off; the stored type is not rewritten while filling.
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    EXPECT_TRUE(form->optLinked && !form->cmdUpdateNowEnabled);
    EXPECT_TRUE(form->chkPB);
    // The option buttons change from update to linked while Res is shown. Cap must keep its 1,
    // which it would lose if that change were stored for the table shown before.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT bUpd FROM tblLinkedData WHERE TableNm = 'Cap'")).toInt(), 1);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LinkedDataWindowTest, AStoredIndexDifferingInCaseSelectsNothingAndAViewIsNoTable)
{
    // The column is called PN. The stored "pn" is compared exactly, so no row is selected, while
    // the text box still shows what is stored.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE tblLinkedData SET IdxFld = 'pn' WHERE TableNm = 'Res'")));
    Select(QStringLiteral("Res"));
    EXPECT_TRUE(Selected(form->lstLinked).isEmpty());
    EXPECT_EQ(form->txbID, QStringLiteral("pn"));

    form->mnuListNew_Click();
    // Taken before the click, because a name that is no table must leave the field list as it was.
    const QStringList before = Texts(form->lstLinked);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find table 'ResView in database '") + Backend::strCurDBPath + QStringLiteral("'."));
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("ResView")));
    EXPECT_TRUE(boxes.Last().title.isEmpty());
    EXPECT_EQ(Texts(form->lstLinked), before);
}

// A view clicked after a table said it is no table, and yet became the selected table: Save and the
// table's flags then registered the view under the fields of the table the window still showed.
TEST_F(LinkedDataWindowTest, ANameThatIsNoTableLeavesTheTableShownBefore)
{
    Select(QStringLiteral("Res"));
    form->mnuListNew_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find table 'ResView"));
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("ResView")));
    EXPECT_EQ(form->sSelTbl, QStringLiteral("Res"));
    // No row is selected, although sSelTbl still names Res. The handlers below go by sSelTbl and
    // not by the list.
    EXPECT_TRUE(Selected(form->lstL).isEmpty());
    form->chkCross_Click(true);
    form->cmdSave_Click();
    form->optUpd_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'ResView'")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'ResView'")).toInt(), 0);
    // The text is put together from PN as IdxFld, 1 for bCL and 1 for bUpd. The flags clicked
    // above thus went to Res, the table still shown.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IdxFld || bCL || bUpd FROM tblLinkedData WHERE TableNm = 'Res'")).toString(),
              QStringLiteral("PN11"));
}

TEST_F(LinkedDataWindowTest, SaveNeedsBothIndexFieldsThenRegistersOnceAndRebuildsTheRootQuery)
{
    form->mnuListNew_Click();
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("My ]Table")));
    // Neither list has a selection yet, so Save stops at the box and registers nothing.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No index field selected. Please select and retry."));
    form->cmdSave_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No index to save..."));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'My ]Table'")).toInt(), 0);

    form->lstLinked_Click(RowOf(form->lstLinked, QStringLiteral("PN")));
    form->lstPT_Click(RowOf(form->lstPT, QStringLiteral("Code")));
    form->chkCross_Click(true);
    form->cmdSave_Click();
    // The second Save has to find the row of the first and reuse it. Both tables counted below
    // must hold one row for this name, not two.
    form->cmdSave_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'My ]Table'")).toInt(), 1);
    // Reads as PN, Code, then bCL 1, bPB 0 and bUpd 0: only the crosslink box was ticked before
    // saving.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IdxFld || IdxFldPads || bCL || bPB || bUpd FROM tblLinkedData WHERE TableNm = 'My ]Table'"))
                  .toString(),
              QStringLiteral("PNCode100"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'My ]Table'")).toInt(), 1);
    QList<PartBrowserTable> tables;
    ASSERT_TRUE(ReadPartBrowserTables(tables));
    // My ]Table has bPB 0 and so does not appear: Res is the only table joined. The LEFT JOIN
    // keeps part types that have no matching row.
    EXPECT_EQ(PtypesQuerySql(tables), QStringLiteral("SELECT Parttypes.*, `Res`.* FROM (Parttypes LEFT JOIN `Res` ON "
                                                     "Parttypes.`Code`=`Res`.`PN`)"));
    EXPECT_EQ(SchemaObjectType(backend.Db(), QStringLiteral("qryPtypes")), QStringLiteral("view"));
    // Reads through the view, which shows that the stored query runs and not only that its text is
    // as expected.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM qryPtypes")).toInt(), 3);
    // The one box is that of the first Save, so neither of the two that succeeded showed a
    // message.
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(LinkedDataWindowTest, WithoutPartBrowserTablesSaveLeavesTheRootQuery)
{
    // The marker view gives 1 in a column that the real root query does not have. If Save replaced
    // it, the SELECT below could not return that value.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("UPDATE tblLinkedData SET bPB = 0;\nCREATE VIEW qryPtypes AS SELECT 1 AS old;\n")));
    Select(QStringLiteral("Res"));
    form->cmdSave_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT old FROM qryPtypes")).toInt(), 1);
}

TEST_F(LinkedDataWindowTest, AFailingRootQueryKeepsTheOldViewAndSays)
{
    // Points the join at a field named Gone, on which the rebuilt query fails. The marker view
    // stands for the query that must survive this.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("CREATE VIEW qryPtypes AS SELECT 1 AS old;\n"
                                                  "UPDATE tblLinkedData SET IdxFldPads = 'Gone' WHERE TableNm = 'Res';\n")));
    Select(QStringLiteral("Res"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to update query."));
    form->cmdSave_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    // The old view still answers, so it was not lost when its replacement failed.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT old FROM qryPtypes")).toInt(), 1);
}

TEST_F(LinkedDataWindowTest, PartBrowserStoresAtOnceAndFailsWithoutRegistration)
{
    Select(QStringLiteral("Res"));
    // Save is not clicked anywhere in this test: the flag and the type are read back right after
    // their own clicks.
    form->chkPB_Click(false);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT bPB FROM tblLinkedData WHERE TableNm = 'Res'")).toInt(), 0);
    form->optUpd_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT bUpd FROM tblLinkedData WHERE TableNm = 'Res'")).toInt(), 1);
    EXPECT_TRUE(form->cmdUpdateNowEnabled);
    form->optLinked_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT bUpd FROM tblLinkedData WHERE TableNm = 'Res'")).toInt(), 0);
    EXPECT_FALSE(form->cmdUpdateNowEnabled);
    // Without crosslinks the menu entry is off, and its caption changes to say how to enable it.
    form->chkCross_Click(false);
    EXPECT_FALSE(form->mnuBuildCrosslinksEnabled);
    EXPECT_EQ(form->mnuBuildCrosslinksCaption, QStringLiteral("Build Crosslinks (select crosslinked table to enable)"));

    // Sets the field directly to a table without a row in tblLinkedData. The flag then has no
    // place to go, and the handler must say so instead of staying silent.
    form->sSelTbl = QStringLiteral("My ]Table");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to save parameter. Error number: "));
    form->chkPB_Click(true);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Fail:"));
}

// A flag stored while another program writes to the back end waits with the notice; cancelled
// there, it stores nothing and shows no error box (the user knows: he cancelled).
TEST_F(LinkedDataWindowTest, AFlagWhoseWaitIsCancelledStoresNothingAndShowsNoBox)
{
    Select(QStringLiteral("Res"));
    // Each case pairs a click with the column it writes, so both flags go through the same steps.
    struct Case {
        const char* name;
        std::function<void()> click;
        const char* column;
    } const cases[] = {
        {"the part browser's flag", [this] { form->chkPB_Click(false); }, "bPB"},
        {"the table's type", [this] { form->optUpd_Click(); }, "bUpd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A column name cannot be bound as a parameter, so it is put into the text. It comes from
        // the fixed cases above.
        const QString read = QStringLiteral("SELECT %1 FROM tblLinkedData WHERE TableNm = 'Res'").arg(QLatin1String(c.column));
        const int before = Scalar(read).toInt();
        {
            // The foreign write and the notice last only for this block. Both are gone before the
            // stored value is read again.
            const test::OtherProgramWrite other(ConnectionFilePath(adoConn()));
            test::ScriptedWaitNotice notice;
            // Cancels at the first wait. The check on Waits() then proves that the click really
            // met the foreign write and did not simply get through.
            notice.CancelAt(1);
            c.click();
            EXPECT_GE(notice.Waits(), 1);
        }
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(Scalar(read).toInt(), before);
        // Each case counts as a command of its own, so this one is ended before the next click.
        test::EndTheCommand();
    }
}

TEST_F(LinkedDataWindowTest, ListNewButtonNamesEveryCrosslinkAndListsTheNewTables)
{
    form->Form_Activate();
    EXPECT_EQ(Texts(form->lstL), (QStringList{"Res", "Cap"}));
    // Fixes the clock, because the name given to the crosslinks carries the year: 2031 makes it
    // Korvane2031.
    const ScopedNow now(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
    form->cmdList_Click();
    // DISTINCT gives a single value only if every row was renamed. One crosslink left out would
    // add a second name.
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT TableName FROM tblIdxes")), QStringList{"Korvane2031"});
    EXPECT_EQ(Ours(Texts(form->lstL)), (QStringList{"My ]Table", "ResView"}));
    EXPECT_EQ(form->lbl1, QStringLiteral("New tables in the database:"));
}

TEST_F(LinkedDataWindowTest, UpdateNowAsksForTheSameWorkbookAndOpensTheLoaderForAnother)
{
    const QString path = backend.Folder() + QStringLiteral("/cap.xlsx");
    const QString other = backend.Folder() + QStringLiteral("/other.xlsx");
    QString error;
    {
        // The workbooks are left empty, since up to the loader's opening only their path and save
        // time count.
        workbook::Workbook book;
        ASSERT_TRUE(book.save(path, error)) << error.toStdString();
        ASSERT_TRUE(book.save(other, error)) << error.toStdString();
    }
    // The time is read back from the saved file, because the handler compares the stored date with
    // the one the file carries.
    workbook::Workbook reread;
    ASSERT_TRUE(reread.open(path, error));
    ASSERT_TRUE(reread.lastSaveTime().has_value());
    // Makes the registration agree with cap.xlsx in both name and date, so that this file counts
    // as already loaded. There is no WHERE, so every row gets the same values.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_DataOfLoadedExcelfiles SET FullFileName = :p, FileDate = :d"),
                             {{QStringLiteral(":p"), path},
                              {QStringLiteral(":d"), reread.lastSaveTime()->toLocalTime().toString(Qt::ISODate)}}));
    Select(QStringLiteral("Cap"));

    // No workbook chosen: nothing.
    form->cmdUpdateNow_Click();
    EXPECT_EQ(loader, nullptr);

    CurrentRun().strExcelSourceWorkbook = path;
    // Cancel at the question must leave the loader unopened.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Date and filename of the file open in Excel are equal to the ones saved in the "
                                                   "database.\r\n Click \"Ok\" to reload and update anyway."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Same file?"));
    EXPECT_EQ(loader, nullptr);

    // The same question comes a second time and is now answered with OK, so the update goes on.
    boxes.Expect(MsgAnswer::OK);
    form->txbID = QStringLiteral("PN");
    form->txbIDP = QStringLiteral("Code");
    form->cmdUpdateNow_Click();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->bLoaddata && loader->Visible() && !loader->fraShowVisible);
    EXPECT_EQ(loader->frmCaller.data(), form);
    EXPECT_EQ(loader->caption, QStringLiteral("Load Data from Excel"));
    // The index fields of the window travel with the call, so the loader does not have to ask for
    // them.
    EXPECT_EQ(loader->sIdxFld, QStringLiteral("PN"));
    EXPECT_EQ(loader->sIdxFldPads, QStringLiteral("Code"));

    // Another workbook: at once, without a question.
    registry.Unload(loader);
    // Reset, so that a pointer other than null below can only come from a new opening.
    loader = nullptr;
    CurrentRun().strExcelSourceWorkbook = other;
    form->cmdUpdateNow_Click();
    EXPECT_NE(loader, nullptr);
    // Still the two questions about the same file: the other workbook brought no third.
    EXPECT_EQ(boxes.Count(), 2);

    // No stored workbook: nothing.
    registry.Unload(loader);
    loader = nullptr;
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_DataOfLoadedExcelfiles SET FullFileName = ''")));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(loader, nullptr);
}

TEST_F(LinkedDataWindowTest, AMissingRegistrationTableIsAddedAndTheWindowCloses)
{
    // Dropped after the form was loaded, so activation is the first to miss the table.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE tblLinkedData")));
    // How many boxes come up is not fixed here, so all get OK and only the last one is checked.
    boxes.AnswerAll(MsgAnswer::OK);
    // The window closes itself during activation and may be deleted, so it is checked through a
    // QPointer and not through form.
    QPointer<Form> self(form);
    form->Form_Activate();
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Missing definitions were added. Window will be closed. Please retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Information updated..."));
    EXPECT_FALSE(self && self->IsLoaded());
    // The main window must be visible afterwards, since the user would otherwise be left without a
    // window.
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(SchemaObjectType(backend.Db(), QStringLiteral("tblLinkedData")), QStringLiteral("table"));
}

TEST_F(LinkedDataWindowTest, LinkedTablesButtonShowsTheLoader)
{
    auto* tables = new frmLinkedTables;
    registry.Load(tables);
    EXPECT_EQ(frmLinkedTables::Caption(), QStringLiteral("Linked Tables"));
    tables->cmdLoad_Click();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->Visible());
    // The loader is told which window opened it, here the one with the button and not the Linked
    // Data form.
    EXPECT_EQ(loader->frmCaller.data(), tables);
}

} // namespace
} // namespace korvane
