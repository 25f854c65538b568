// The linked-data store: a loaded sheet kept as a registered table of the back end, and the
// saved-query creation of the crosslink windows.

#include "conversions/library_update/LinkedTableStore.h"

#include "common/Clock.h"
#include "common/RegistrySettings.h"
#include "common/WindowRegistry.h"
#include "conversions/LinkedDataOpen.h"
#include "database/SqlDialect.h"
#include "database/SavedQueries.h"
#include "database/SqlHelpers.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

// Drives saving a loaded sheet as a registered table, and creating saved queries, against a
// temporary back end with scripted message boxes. A test builds its sheet with the fixture's input
// helper, queues the boxes it expects, calls the save and then reads the tables, the two
// registration tables and the schema back. Failures are brought about through a global statement
// hook, a NUL in a cell, a foreign key or another program's write, and the checks then compare
// rows and object counts with those from before the call. The stub window stands in for the open
// linked-data window that a save refreshes.
class StubLinkedData : public Form, public frmLinkedDataApi {
public:
    StubLinkedData() : Form(QStringLiteral("frmLinkedData")) {}
};

// The back end, the box script and the registry are members, so each test starts with its own. The
// window registry pointer and the failure hook live outside the fixture, which is why SetUp and
// TearDown both deal with them.
class LinkedTableStoreTest : public ::testing::Test {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    WindowRegistry registry;
    const QDateTime moment{QDate(2026, 2, 3), QTime(4, 5, 6)};

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The replaced registry is kept so that TearDown can put it back; otherwise the global
        // pointer would still point to this fixture's member after the test has destroyed it.
        m_previousRegistry = SetWindowRegistry(&registry);
        // One registered linked table (its name begins with "tbl") and one table nobody registered.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "CREATE TABLE tblMine (exID INTEGER PRIMARY KEY AUTOINCREMENT, PartNo TEXT, Value TEXT);\n"
            "INSERT INTO tblMine (PartNo, Value) VALUES ('OLD', 'old');\n"
            "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL) VALUES ('tblMine', 'PartNo', 'PartNo', 0);\n"
            "CREATE TABLE Loose (a TEXT);\n")));
        // Cleared here as well as in TearDown: the hook is global, and one left set would make
        // statements of the next test fail.
        detail::g_failLinkedStatement = nullptr;
    }
    void TearDown() override
    {
        detail::g_failLinkedStatement = nullptr;
        SetWindowRegistry(m_previousRegistry);
    }
    // Builds a sheet of a title row and three data rows, of which the middle one has an empty key
    // and must not be stored. A save therefore gives two rows, K'1 and K2. Tests change single
    // fields of the result for their own case.
    LinkedTableInput Input(const QString& table, const QStringList& titles = {"PartNo", "Value"})
    {
        LinkedTableInput in;
        in.sheet.columns = static_cast<int>(titles.size());
        // The apostrophe in the key goes wrong if the value is pasted unquoted into SQL, and the
        // 300 characters show up any shortening of long text.
        in.sheet.rows = {titles, {"K'1", QString(300, QLatin1Char('v'))}, {"", "skipped"}, {"K2", "2"}};
        // Brings each row to the width of the titles. With the three titles PartNo, Value and Tol,
        // {"K2", "2"} becomes {"K2", "2", ""}; the title row already fits and stays as it is.
        for (QStringList& row : in.sheet.rows)
            row = row.mid(0, titles.size()) + QStringList(std::max<qsizetype>(0, titles.size() - row.size()), QString());
        // Counts the rows under the titles, so it is one less than the size of the row list, and
        // it includes the row without a key.
        in.sheet.rowCount = 3;
        in.indexColumn = 1;
        in.tableName = table;
        in.indexTitle = QStringLiteral("PartNo");
        in.libIndexAttr = QStringLiteral("PartNoLib");
        in.crosslinked = true;
        in.workbookName = QStringLiteral("book.xlsx");
        in.workbookPath = QStringLiteral("/data/book.xlsx");
        in.workbookSaved = QDateTime(QDate(2025, 1, 1), QTime(12, 0));
        in.sIdxFld = QStringLiteral("PartNo");
        // Differs from libIndexAttr on purpose: the registration is expected to hold PartNoLib in
        // IdxFldPads, so a save that wrote this value instead would be noticed.
        in.sIdxFldPads = QStringLiteral("Old");
        return in;
    }
    // Returns the table's rows as texts in the order of their exID, so the table must have that
    // column. A NULL and an empty text both read as an empty string here; a test that has to tell
    // them apart needs a query of its own.
    QList<QStringList> Rows(const QString& table)
    {
        QList<QStringList> rows;
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM ") + QuoteIdent(table) + QStringLiteral(" ORDER BY exID")));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            rows << row;
        }
        return rows;
    }
    int Count(const QString& sql) { return QueryScalar(backend.Db(), sql).toInt(); }
    // The tables, views and indexes of the back end.
    int Objects()
    {
        const QStringList tables = SchemaObjectNames(backend.Db(), QStringLiteral("table"));
        qsizetype n = tables.size() + SchemaObjectNames(backend.Db(), QStringLiteral("view")).size();
        for (const QString& table : tables)
            n += IndexNamesOf(backend.Db(), table).size();
        return static_cast<int>(n);
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
};

TEST_F(LinkedTableStoreTest, ANewTableIsCreatedFilledAndRegisteredOnce)
{
    // Holds the clock at the fixture's moment, so that UpdDate and LoadDate can be compared as
    // exact texts.
    ScopedNow now(moment);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
    ASSERT_TRUE(SaveSheetAsLinkedTable(Input(QStringLiteral("Vendor data"))));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    QStringList columns;
    ASSERT_TRUE(ColumnNames(backend.Db(), QStringLiteral("Vendor data"), columns));
    EXPECT_EQ(columns, (QStringList{"exID", "PartNo", "Value"}));
    // The numbers run 1, 2 without a gap: the row with the empty key is left out before the insert
    // and uses up no exID.
    EXPECT_EQ(Rows(QStringLiteral("Vendor data")),
              (QList<QStringList>{{"1", "K'1", QString(300, QLatin1Char('v'))}, {"2", "K2", "2"}}));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'Vendor data' AND IdxFld = 'PartNo'"
                                   " AND IdxFldPads = 'PartNoLib' AND bCL = 1 AND UpdDate = '2026-02-03T04:05:06'")),
              1);
    QSqlQuery q(backend.Db());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT FileName, FullFileName, lnkMyLink, lnkInPtyp, FileDate, \"By\", LoadDate, Expiration"
                                      " FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'Vendor data'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("book.xlsx"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("/data/book.xlsx"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("PartNo"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("PartNoLib"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2025-01-01T12:00:00"));
    EXPECT_EQ(q.value(5).toString(), GetEnvUserName());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("2026-02-03T04:05:06"));
    EXPECT_TRUE(q.value(7).isNull());

    // Storing again under the same name replaces the rows; the registration is not doubled.
    LinkedTableInput again = Input(QStringLiteral("Vendor data"));
    again.sheet.rows = {{"PartNo", "Value"}, {"K3", "3"}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
    ASSERT_TRUE(SaveSheetAsLinkedTable(again));
    // The id is 3, not 1: the rows 1 and 2 were deleted and the numbering went on, so the table
    // was emptied and filled again rather than dropped and created anew.
    EXPECT_EQ(Rows(QStringLiteral("Vendor data")), (QList<QStringList>{{"3", "K3", "3"}}));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'Vendor data'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'Vendor data'")), 1);
}

// A sheet's rows go into its table together: every keyed row as the sheet has it (an empty cell as
// an empty text), and on a server ten times the rows make the same round trips.
TEST_F(LinkedTableStoreTest, TenTimesTheRowsMakeTheSameRoundTrips)
{
    const int sizes[2] = {200, 2000};
    long long roundTrips[2] = {0, 0};
    // Round trips exist only with a server. On a file back end the same saves run uncounted, and
    // the checks of the stored rows still apply.
    const bool counted = test::CurrentBackEndOnServer();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(sizes[s]);
        LinkedTableInput input = Input(QStringLiteral("Vendor %1").arg(sizes[s]));
        input.sheet.rows = {{"PartNo", "Value"}};
        // Each third row gets a null string as its value, the others a tab, a semicolon and
        // quotes, characters that can break a bulk copy's field separation or a quoted literal.
        // For r = 1 the value is v, tab, 1;'x' and for r = 3 it is empty.
        for (int r = 1; r <= sizes[s]; ++r)
            input.sheet.rows.append({QStringLiteral("K%1").arg(r), r % 3 ? QStringLiteral("v\t%1;'x'").arg(r) : QString()});
        input.sheet.rowCount = sizes[s];
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
        const auto save = [&] { EXPECT_TRUE(SaveSheetAsLinkedTable(input)); };
        if (counted)
            roundTrips[s] = test::RoundTripsOf(save);
        else
            save();
        const QList<QStringList> rows = Rows(input.tableName);
        ASSERT_EQ(rows.size(), sizes[s]);
        // mid(1) drops the exID, leaving the key and the value. Index 0 is the row of r = 1 and
        // index 2 that of r = 3, the first one with an empty value.
        EXPECT_EQ(rows.at(0).mid(1), (QStringList{"K1", "v\t1;'x'"}));
        EXPECT_EQ(rows.at(2).mid(1), (QStringList{"K3", ""}));
        // Asked of the database because Rows() cannot tell NULL from an empty text; the null
        // strings of the input must have been stored as empty texts.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ") + QuoteIdent(input.tableName)
                        + QStringLiteral(" WHERE Value IS NULL")),
                  0);
    }
    if (!counted)
        return;
    std::cout << "[round trips] linked table rows: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    // The rows go in one COPY; a larger one may reach the server in one more turn.
    EXPECT_LE(roundTrips[1], roundTrips[0] + 1);
}

TEST_F(LinkedTableStoreTest, AFailedRegistrationLeavesNoNewTable)
{
    const int objects = Objects();
    // The hook sees the text of a statement and makes it fail by returning true. Here it picks the
    // insert into the load list, so the table and its entry in tblLinkedData must not outlast that
    // failure.
    detail::g_failLinkedStatement = [](const QString& sql) { return sql.startsWith(QStringLiteral("INSERT INTO QX_DataOfLoadedExcelfiles")); };
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to save table."));
    EXPECT_FALSE(SaveSheetAsLinkedTable(Input(QStringLiteral("fresh"))));
    EXPECT_EQ(Objects(), objects);
    // The one entry is tblMine's from SetUp; an entry for the new table would make it two.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData")), 1);
}

// A cell holding a NUL character ("Konden_x0000_sator" of a workbook) cannot be stored: whether the
// table is new, gets its rows replaced or is rebuilt, nothing of the sheet is stored, and the one
// box says why in the refusal's own words under "Failed to save table.".
TEST_F(LinkedTableStoreTest, ACellHoldingANulIsRefusedInItsOwnWordsAndNothingIsStored)
{
    const struct {
        const char* what;
        const char* table;
        QStringList titles;
        bool rebuilt; // the question about other columns comes first
    } cases[] = {
        {"a new table", "fresh", {"PartNo", "Value"}, false},
        {"the rows of a registered table", "tblMine", {"PartNo", "Value"}, false},
        {"a registered table rebuilt", "tblMine", {"PartNo", "Value", "Tol"}, true},
    };
    // The cases share one back end and run one after another, so the state to compare with is
    // taken afresh at the start of each. Since none may store anything, tblMine is still as SetUp
    // made it when the next case begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int objects = Objects();
        const QList<QStringList> mine = Rows(QStringLiteral("tblMine"));
        const int registered = Count(QStringLiteral("SELECT count(*) FROM tblLinkedData"));
        const int loaded = Count(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles"));
        LinkedTableInput in = Input(QLatin1String(c.table), c.titles);
        // Row 3 is the K2 row, the last of the sheet, so good rows come before the bad cell and a
        // partly stored sheet would show in the checks below.
        in.sheet.rows[3][1] = QStringLiteral("Konden") + QChar(0) + QStringLiteral("sator");
        if (c.rebuilt)
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning: There are differences"));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to save table.\r\nThe value \"Konden\\0sator\""));
        // The box count runs on over the cases, so only the difference tells how many this save
        // showed: one, or two where the question about the columns came first.
        const int before = boxes.Count();
        EXPECT_FALSE(SaveSheetAsLinkedTable(in));
        test::EndTheCommand();
        EXPECT_EQ(boxes.Count() - before, 1 + (c.rebuilt ? 1 : 0));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("holds a NUL character, which the back end does not store")))
            << boxes.Last().text.toStdString();
        // The general wording of a database error must not appear: the user is to read the reason,
        // not an error number.
        EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("Error "))) << boxes.Last().text.toStdString();
        EXPECT_EQ(Objects(), objects);
        EXPECT_EQ(Rows(QStringLiteral("tblMine")), mine);
        QStringList columns;
        ASSERT_TRUE(ColumnNames(backend.Db(), QStringLiteral("tblMine"), columns));
        EXPECT_EQ(columns, (QStringList{"exID", "PartNo", "Value"}));
        EXPECT_EQ(SchemaObjectType(backend.Db(), QStringLiteral("fresh")), QString());
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData")), registered);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles")), loaded);
    }
}

// Stored while another program writes to the back end, the sheet waits with the notice; cancelled
// there, it stores nothing and says nothing more (the user knows: he cancelled).
TEST_F(LinkedTableStoreTest, ASheetWhoseWaitIsCancelledStoresNothingAndShowsNoBox)
{
    const int objects = Objects();
    {
        // The other program's write lasts until the end of this block. The checks after it read
        // the back end again once that write is over.
        const test::OtherProgramWrite other(ConnectionFilePath(adoConn()));
        test::ScriptedWaitNotice notice;
        // Cancels at the first wait; the check for at least one wait proves that the save really
        // met the other write and did not fail for another reason.
        notice.CancelAt(1);
        EXPECT_FALSE(SaveSheetAsLinkedTable(Input(QStringLiteral("fresh"))));
        EXPECT_GE(notice.Waits(), 1);
    }
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData")), 1);
    test::EndTheCommand();
}

TEST_F(LinkedTableStoreTest, RefusedNamesTouchNothing)
{
    // Created before the objects are counted, so the view belongs to the starting number and any
    // change comes from the refused saves.
    ASSERT_TRUE(AddQuery(QStringLiteral("someView"), QStringLiteral("SELECT 1 AS one")));
    const int objects = Objects();
    // Among the names are a table that exists but is not registered (Loose), a view, and a prefix
    // SQLite keeps for itself. TblNew is refused as a new name, although the registered tblMine
    // may be stored again.
    const QStringList names{"Parttypes", "qx_attributes", "tblLogs", "a:b", "a,b", "../x", " x", "x ", "", "Loose",
                            "someView", "sqlite_x", "TblNew"};
    for (const QString& name : names) {
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Please define a valid tablename and retry."));
        EXPECT_FALSE(SaveSheetAsLinkedTable(Input(name))) << name.toStdString();
        EXPECT_EQ(boxes.Last().title, QStringLiteral("No valid tablename..."));
    }
    EXPECT_EQ(Objects(), objects);
    EXPECT_GT(Count(QStringLiteral("SELECT count(*) FROM Loose")) + 1, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData")), 1);

    // Titles that SQLite cannot tell apart, and no keyed rows.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The titles 'Value', 'VALUE' cannot be told apart"));
    EXPECT_FALSE(SaveSheetAsLinkedTable(Input(QStringLiteral("new1"), {"PartNo", "Value", "VALUE"})));
    LinkedTableInput empty = Input(QStringLiteral("new2"));
    empty.sheet.rows = {{"PartNo", "Value"}, {"", "x"}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No data loaded. Please load and retry."));
    EXPECT_FALSE(SaveSheetAsLinkedTable(empty));
    EXPECT_EQ(Objects(), objects);
}

TEST_F(LinkedTableStoreTest, ARegisteredTableOfOtherColumnsIsRebuiltAfterTheQuestionOrKept)
{
    const QString name = QStringLiteral("tblMine");
    const QStringList wider{"PartNo", "Value", "Tol"};
    // The answer Cancel ends the save with no further box, so the count stays at one and the old
    // row is kept.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Warning: There are differences in the current table names and excel data."));
    EXPECT_FALSE(SaveSheetAsLinkedTable(Input(name, wider)));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Rows(name), (QList<QStringList>{{"1", "OLD", "old"}}));

    // A failure while the rows are written leaves the old table and its rows.
    detail::g_failLinkedStatement = [](const QString& sql) { return sql.startsWith(QStringLiteral("INSERT INTO `tblMine`")); };
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to save table."));
    EXPECT_FALSE(SaveSheetAsLinkedTable(Input(name, wider)));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_EQ(Rows(name), (QList<QStringList>{{"1", "OLD", "old"}}));
    // Without this the next save, which has to succeed, would fail at the same insert.
    detail::g_failLinkedStatement = nullptr;

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Processing completed."));
    ASSERT_TRUE(SaveSheetAsLinkedTable(Input(name, wider)));
    QStringList columns;
    ASSERT_TRUE(ColumnNames(backend.Db(), name, columns));
    EXPECT_EQ(columns, (QStringList{"exID", "PartNo", "Value", "Tol"}));
    // K'1 and K2 of the sheet; the row OLD went with the old table.
    EXPECT_EQ(Rows(name).size(), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'tblMine'")), 1);

    // A table another table refers to cannot be dropped.
    ASSERT_TRUE(backend.Exec(QStringLiteral("CREATE TABLE refs (id INTEGER REFERENCES tblMine (exID))")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not reconfigure table 'tblMine'. Could be in use."));
    // The sheet has two titles again while the table now has Tol as well, so the columns differ
    // and the save tries to rebuild the table, which the reference from refs prevents.
    EXPECT_FALSE(SaveSheetAsLinkedTable(Input(name)));
    EXPECT_EQ(Rows(name).size(), 2);
}

TEST_F(LinkedTableStoreTest, TheLinkedDataWindowShowingTheTableGetsTheNewIndexPair)
{
    ScopedNow now(moment);
    StubLinkedData window;
    registry.Load(&window);
    // The window shows another table than the one saved first, so its index fields must stay
    // empty; only a save of the table it shows may fill them.
    window.sSelTbl = QStringLiteral("other");
    window.Show();
    boxes.AnswerAll(MsgAnswer::OK);
    ASSERT_TRUE(SaveSheetAsLinkedTable(Input(QStringLiteral("first"))));
    EXPECT_TRUE(window.txbID.isEmpty());

    window.sSelTbl = QStringLiteral("second");
    ASSERT_TRUE(SaveSheetAsLinkedTable(Input(QStringLiteral("second"))));
    EXPECT_EQ(window.txbID, QStringLiteral("PartNo"));
    EXPECT_EQ(window.txbIDP, QStringLiteral("PartNoLib"));
    // The window gets the time with a blank between date and time, whereas the registration stores
    // it with a T.
    EXPECT_EQ(window.txbLatest, QStringLiteral("2026-02-03 04:05:06"));
    // The window is a local that is destroyed before the fixture's registry, so it has to be taken
    // out first or the registry would keep a pointer to a dead object.
    registry.Unload(&window);
}

TEST_F(LinkedTableStoreTest, SavedQueriesAreViewsCreatedOrReplacedWhole)
{
    // A new name: no box.
    ASSERT_TRUE(CreateQueryOverwrite(QStringLiteral("qA"), QStringLiteral("SELECT 1 AS one")));
    EXPECT_EQ(boxes.Count(), 0);
    // The name exists by now and the view is replaced without a question: no box is scripted for
    // this call.
    ASSERT_TRUE(CreateQueryOverwrite(QStringLiteral("qA"), QStringLiteral("SELECT 2 AS two")));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT two FROM qA")).toInt(), 2);

    // Rejected SQL keeps the previous view.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'CreateQueryOverwrite'"));
    EXPECT_FALSE(CreateQueryOverwrite(QStringLiteral("qA"), QStringLiteral("SELEC nothing")));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_FALSE(boxes.Last().text.endsWith(QLatin1Char('.')));
    // The old view still answers with 2, so a rejected text must not cost the user the query that
    // was there before.
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT two FROM qA")).toInt(), 2);

    // A table of that name is never dropped.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'CreateQueryOverwrite'"));
    EXPECT_FALSE(CreateQueryOverwrite(QStringLiteral("Loose"), QStringLiteral("SELECT 1 AS one")));
    EXPECT_EQ(SchemaObjectType(backend.Db(), QStringLiteral("Loose")), QStringLiteral("table"));

    // CreateQueryDao: an existing name keeps its view; the box is description and number.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("already exists"));
    // Unlike CreateQueryOverwrite, which replaced qA above, this function refuses a name that is
    // taken, even though the SQL is valid.
    EXPECT_FALSE(CreateQueryDao(QStringLiteral("qA"), QStringLiteral("SELECT 5 AS five")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT two FROM qA")).toInt(), 2);
    ASSERT_TRUE(CreateQueryDao(QStringLiteral("qB"), QStringLiteral("SELECT 5 AS five")));
}

// Only a file lets a table go from under its views (a server refuses the drop).
TEST_F(LinkedTableStoreTest, AViewThatNoLongerOpensIsReplacedOnAFileBackEnd)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("CREATE TABLE gone (x TEXT)")));
    ASSERT_TRUE(CreateQueryOverwrite(QStringLiteral("qGone"), QStringLiteral("SELECT x FROM gone")));
    // From here on qGone names a table that does not exist, and selecting from it would fail.
    // Replacing it must therefore not depend on the old view being readable.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE gone")));
    ASSERT_TRUE(CreateQueryOverwrite(QStringLiteral("qGone"), QStringLiteral("SELECT 3 AS three")));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT three FROM qGone")).toInt(), 3);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
} // namespace korvane
