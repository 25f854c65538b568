// The library file window: its list of Aton's library files, the check boxes, the requests it
// starts on a client of its own, the comparison and update of the selected files with its report,
// and the "AtonLibUpd" date the start-up check compares afterwards. Against the test broker, the
// simulated PADS session and a back end built here.

#include "FileListFixture.h"
#include "AtonWorkflowsFixture.h"
#include "common/Clock.h"

#include "aton/broker/AtonSettings.h"
#include "aton/workflows/AtonLibUpdateReport.h"
#include "aton/workflows/AtonLibraryRequests.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "aton/workflows/frmAtonFileList.h"
#include "aton/workflows/ui/frmAtonFileListView.h"
#include "support/CodePageScope.h"
#include "database/BackendCodePage.h"
#include "support/FileModesObeyed.h"
#include "support/ViewWiring.h"
#include "common/ui/ListAdapters.h"
#include "common/Cp1252.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/ColumnLists.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"

#include <QDateTime>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QSqlQuery>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace korvane::test {
namespace {

// The switches and the extra file are put in place before Open(), because the load is what has to
// pick them up. Nothing is clicked until the load has been checked, so the first expectations show
// the state a user meets on opening the window.
TEST_F(FileListTest, LoadListsTheLibraryFilesWithTheirDatesAndTakesTheSwitches)
{
    Build();
    ASSERT_TRUE(SetAtonSetting(QStringLiteral("AtonUseVer"), QStringLiteral("1")));
    ASSERT_TRUE(SetAtonSetting(QStringLiteral("AtonIgnoreCase"), QStringLiteral("1")));
    SetDebugMode(true);
    // The capital extension shows that the file filter takes ".XML" as well as ".xml". The name
    // also fixes the sort rule: capitals come before small letters by character code, so UPPER.XML
    // stands ahead of lib1.xml.
    ExportText(QStringLiteral("UPPER.XML"), "<a/>", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    Open();
    EXPECT_EQ(window->Caption, QStringLiteral("Library xml files"));
    EXPECT_TRUE(window->chkUseVer);
    EXPECT_TRUE(window->VersionFlag());
    EXPECT_TRUE(CurrentRun().blnAtonIgnoreCase) << "the stored switch is still read";
    EXPECT_TRUE(window->chkDebug);
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("UPPER.XML"), QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml"), QStringLiteral("none.xml")}));
    const ListViewItem& lib2 = window->lstFilelist.Item(2);
    // The second sub item is the time again as year, month, day, hour, minute and second with no
    // separators. All its parts have a fixed width, so sorting it as text gives time order:
    // 2024.01.02 11:30:05 becomes 20240102113005.
    EXPECT_EQ(lib2.ListSubItems, (QStringList{QStringLiteral("2024.01.02  11:30:05"), QStringLiteral("20240102113005")}));
    const auto& columns = window->lstFilelist.ColumnHeaders();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0).Text, exportDir);
    EXPECT_EQ(columns.at(1).Text, QStringLiteral("Date"));
    EXPECT_EQ(columns.at(1).Width, 1900);
    // Width 0 hides the sort key from the user while the column still exists for the date sort to
    // read.
    EXPECT_EQ(columns.at(2).Width, 0);
    EXPECT_EQ(window->lstFilelist.LabelEdit(), 1);
    QStringList selected;
    QList<qint32> rows;
    // With no row selected the helper returns false. The same two lists are handed to it again
    // below, after the buttons have changed the selection.
    EXPECT_FALSE(GetSelFrListViewWithIdx(window->lstFilelist, selected, rows));
    EXPECT_EQ(window->ExportFolder(), exportDir);
    // The load stored nothing.
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonUseVer")), QStringLiteral("1"));

    // Select all, Unselect all, Explore.
    window->cmdSelectAll_Click();
    EXPECT_TRUE(GetSelFrListViewWithIdx(window->lstFilelist, selected, rows));
    // The helper counts rows from 1, whereas Item() counts from 0: lib2.xml is Item(2) above but
    // row 3 here.
    EXPECT_EQ(rows, (QList<qint32>{1, 2, 3, 4}));
    window->cmdUnselectAll_Click();
    EXPECT_FALSE(GetSelFrListViewWithIdx(window->lstFilelist, selected, rows));
    window->cmdExplore_Click();
    EXPECT_EQ(desktop.opened, QStringList{exportDir});
}

// Two different situations end in an empty list: a folder that does not exist, which is reported
// in a box, and one that exists without files, which is a normal state and can still be explored.
TEST_F(FileListTest, AMissingExportFolderGivesItsBoxAndAnEmptyFolderAnEmptyList)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), path(QStringLiteral("gone"))));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please define a valid Aton Library Export folder name in settings and retry."));
    Open();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No valid folder defined..."));
    EXPECT_EQ(window->lstFilelist.Count(), 0);
    window->cmdExplore_Click();
    // Explore opens nothing for a folder that is missing, so the desktop is not handed a path that
    // leads nowhere.
    EXPECT_TRUE(desktop.opened.isEmpty());

    const QString empty = path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), empty));
    // Refresh reads the preference again, so a folder changed in the settings takes effect without
    // loading the window a second time.
    window->cmdRefresh_Click();
    EXPECT_EQ(window->lstFilelist.Count(), 0);
    window->cmdExplore_Click();
    EXPECT_EQ(desktop.opened, QStringList{empty});
}

// The window remembers a kind of sort (name or date) and a direction. A click on the same kind
// flips the direction, a click on the other kind keeps it. The clicks run in sequence on one
// window, so each expected order depends on the clicks before it.
TEST_F(FileListTest, ColumnClicksSortByNameOrByTheHiddenKeyAndTheSameKindFlipsTheDirection)
{
    // Names and times in opposite orders.
    SetTime(QStringLiteral("lib1.xml"), QDateTime(QDate(2024, 5, 1), QTime(0, 0, 0)));
    Open();
    // With lib1.xml moved to May it is the newest file but still the first by name, so the two
    // orders differ and a sort by the wrong key shows up.
    const QStringList byName{QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml"), QStringLiteral("none.xml")};
    const QStringList byDate{QStringLiteral("lib2.xml"), QStringLiteral("none.xml"), QStringLiteral("lib1.xml")};
    // Takes its list by value, so byName and byDate themselves stay in ascending order for the
    // later rows.
    auto reversed = [](QStringList l) {
        std::reverse(l.begin(), l.end());
        return l;
    };
    // Selects lib1.xml, which is in row 0 by name, to follow it through the sorts.
    window->lstFilelist.SetSelected(0, true);
    struct Click {
        int column;
        QStringList order;
    };
    // The list starts by name, ascending. The directions then run: date ascending, date
    // descending, name descending, name ascending (column 2 counts as a name heading and so
    // repeats the kind), date ascending.
    const QList<Click> clicks{
        {1, byDate},             // first date click: switching kinds keeps ascending
        {1, reversed(byDate)},   // the same kind again flips
        {0, reversed(byName)},   // switching keeps the direction
        {2, byName},             // any other heading is by name: same kind, flips
        {1, byDate},
    };
    for (const Click& c : clicks) {
        window->lstFilelist_ColumnClick(c.column);
        EXPECT_EQ(Rows(), c.order) << c.column;
    }
    EXPECT_TRUE(window->sorted);
    // The selection went with its row.
    EXPECT_TRUE(window->lstFilelist.Item(2).Selected);
    // The last click sorted by date ascending, which puts lib1.xml with its May time in the last
    // of the three rows. The selected mark has to be found there and not in row 0, where it was
    // set.
    EXPECT_EQ(window->lstFilelist.Item(2).Text, QStringLiteral("lib1.xml"));
}

// Filling the list again must apply the sort the user chose, not fall back to the order of the
// first load.
TEST_F(FileListTest, AListedAgainKeepsTheLastColumnSort)
{
    Open();
    window->lstFilelist_ColumnClick(1);
    window->lstFilelist_ColumnClick(1); // by date, newest first
    // The new file is later than the others, so newest first puts it on top. By name it would have
    // come third, between lib2.xml and none.xml, which tells the two outcomes apart.
    ExportText(QStringLiteral("new.xml"), "<a/>", QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));
    window->cmdRefresh_Click();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("new.xml"), QStringLiteral("none.xml"), QStringLiteral("lib2.xml"),
                                   QStringLiteral("lib1.xml")}));
}

// Walks through the check boxes one at a time. Some write a stored setting, some only change what
// other controls show, and "Use Version" can be refused, in which case neither the setting nor the
// flag may change.
TEST_F(FileListTest, CheckBoxesStoreTheirSettingsAndSwitchTheirControls)
{
    // The main table gets an item_code column but no item_ver column, which is what makes the
    // first click on "Use Version" fail.
    Build(true, false);
    Open();
    // "Use Version" needs an item_ver column.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The field \"item_ver\" must exist in the main table. Please go to Main-Settings fix and then retry."));
    window->chkUseVer_Click(true);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Main table field required..."));
    // A refused click writes nothing at all: the setting is still empty, not "0", which is what
    // unticking the box stores further down.
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonUseVer")), QString());
    EXPECT_FALSE(window->VersionFlag());
    // Adding the column is enough for the next click to succeed. The handler looks at the table
    // when it is clicked, so the window need not be loaded again.
    RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_ver VARCHAR(255)"));
    window->chkUseVer_Click(true);
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonUseVer")), QStringLiteral("1"));
    EXPECT_TRUE(window->VersionFlag());
    window->chkUseVer_Click(false);
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonUseVer")), QStringLiteral("0"));
    EXPECT_FALSE(window->VersionFlag());

    window->chkDebug_Click(true);
    // The debug box has two effects that must stay in step: the flag of the current run and the
    // debug mode that GetDebugMode() returns and a later load takes over.
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_TRUE(GetDebugMode());
    window->chkDebug_Click(false);
    EXPECT_FALSE(CurrentRun().blnDebug);
    EXPECT_FALSE(GetDebugMode());

    // The box decides between comparing and writing, and the button's caption follows it so that
    // the user can see which of the two a press will do.
    window->chkUpdate_Click(true);
    EXPECT_EQ(window->cmdUpdateCaption, QStringLiteral("Update PADS library"));
    window->chkUpdate_Click(false);
    EXPECT_EQ(window->cmdUpdateCaption, QStringLiteral("Compare PADS library"));

    EXPECT_TRUE(window->txbBlockVisible);
    EXPECT_TRUE(window->chkProcessEnabled);
    window->chkRequestbyList_Click(false);
    // A block size only has a meaning for requests made from a list of parts, so the field goes
    // away when the whole library is requested.
    EXPECT_FALSE(window->txbBlockVisible);
    EXPECT_FALSE(window->chkProcessEnabled);
    window->chkRequestbyList_Click(true);
    EXPECT_TRUE(window->txbBlockVisible);
    // Ticking the box again brings back the block field only; the process box stays disabled.
    EXPECT_FALSE(window->chkProcessEnabled);
    EXPECT_EQ(boxes.Pending(), 0);
}

// Follows a request by list through both blocks: the window builds a client of its own, each block
// goes out with its own request file, and each answer names a received file that is compared
// straight away because the process box was ticked.
TEST_F(FileListTest, RequestByListFromTheWindowComparesEachReceivedFileAtOnce)
{
    Build();
    // The answer names lib2.xml, which already lies in the export folder, so the comparison that
    // follows has a real file to read for both blocks.
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}},
                                                QStringLiteral("<attributes><library_path>") + File(QStringLiteral("lib2.xml")) +
                                                    QStringLiteral("</library_path></attributes>")));
    Open();
    // Three part types with a block size of 2 make two blocks, one of two parts and one of a
    // single part. That is where the two requests and iTotBlks of 2 below come from.
    window->txbBlock = QStringLiteral("2");
    window->chkProcess = true;
    // The request file's number is taken from the seconds of the day at the press. The exact
    // second cannot be foreseen, so the number is held between a reading before and one after the
    // click.
    const qint32 before = SecondsOfDay();
    window->cmdRequestLibdata_Click();
    const qint32 after = SecondsOfDay();
    krvAtonsvr* own = window->Client();
    ASSERT_NE(own, nullptr);
    // The window must not use the run's shared client, as its requests would then mix with those
    // of the rest of the program.
    EXPECT_NE(own, run.objAtonClient());
    // Both conditions are needed: two answers show that the second block went out, and a client no
    // longer pending has finished with the last of them.
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() >= 2 && !own->IsPending(); }, 8000));
    Pump(100);
    ASSERT_EQ(broker.Requests().size(), 2);
    const QString first = QueryValue(broker.Requests().at(0), QStringLiteral("root_object_file"));
    // The name has the form "n_libreq.xml", so the part before the first underscore is the number.
    const qint32 n = QFileInfo(first).fileName().section(u'_', 0, 0).toInt();
    EXPECT_GE(n, before);
    EXPECT_LE(n, after);
    // The second block uses the number after the first one, whatever second it is sent in, so the
    // blocks of one press do not overwrite each other's request files.
    EXPECT_EQ(QueryValue(broker.Requests().at(1), QStringLiteral("root_object_file")), JoinPath(lists, QStringLiteral("%1_libreq.xml").arg(n + 1)));
    EXPECT_EQ(own->iTotBlks, 2);
    EXPECT_FALSE(own->bProcess);
    EXPECT_EQ(AtonLibraryRequests::Of(*own).ptParts.size(), 3);
    // Each answer compared its file, with no question, and wrote a report.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Reports().size(), 2) << "one report per block, none replacing another";
    // The totals are those of the last comparison alone, not a sum over the blocks: lib2.xml holds
    // one matching part, and it was compared twice.
    EXPECT_EQ(window->lblStatus, QStringLiteral("Total 1 matching parts. 0 parts with differences."));
    EXPECT_EQ(window->lblBlockstat, QStringLiteral("Block 2 of 2."));
}

// A second press while the first is still waiting replaces the client. The replaced client is
// destroyed, so its answer finds no one to start the next block.
TEST_F(FileListTest, EveryPressStartsANewClientAndTheEarlierAnswerIsNeverHandled)
{
    Build();
    BrokerRoute& route = Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}));
    // The delay keeps the first answer outstanding long enough for the second press to come before
    // it.
    route.delayMs = 300;
    Open();
    window->txbBlock = QStringLiteral("2");
    window->cmdRequestLibdata_Click();
    krvAtonsvr* first = window->Client();
    // A QPointer turns null once its object is deleted, so it can be asked about the first client
    // later, where the plain pointer could no longer be used.
    QPointer<krvAtonsvr> firstAlive(first);
    ASSERT_TRUE(WaitFor([&] { return broker.Requests().size() >= 1; }, 8000));
    window->cmdRequestLibdata_Click();
    krvAtonsvr* second = window->Client();
    EXPECT_NE(first, second);
    // Three requests are block 1 of the first press and blocks 1 and 2 of the second. Had the
    // first client gone on, its second block would have made a fourth.
    ASSERT_TRUE(WaitFor([&] { return broker.Requests().size() >= 3 && !second->IsPending(); }, 8000));
    // The events run for longer than the 300 ms an answer takes, so a fourth request would have
    // arrived before the count is taken.
    Pump(500);
    // The first block of each press and the second block of the second press only.
    EXPECT_EQ(broker.Requests().size(), 3);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(second->iBlkCnt, 2);
}

// The checks before a request, in the order they are made. Each failing check shows one box and
// ends the press without sending anything to the broker.
TEST_F(FileListTest, RequestChecksOfTheWindow)
{
    Build(false, false);
    Open();
    struct Case {
        const char* name;
        bool code, ver;
        QString block;
        QString text;
    };
    // In the second case both columns are still missing, yet the box is about the block size: the
    // size is looked at before the columns. The cases must keep their order, as the third one adds
    // item_code to the table the first two needed without it.
    const QList<Case> cases{
        {"both columns missing", false, false, QStringLiteral("10"),
         QStringLiteral("Aton index fields \"item_code\" and \"item_ver\" not found in Main table. Please check and retry.")},
        {"not a number", false, false, QStringLiteral("abc"), QStringLiteral("Please check block size.")},
        {"no item_ver", true, false, QStringLiteral("10"),
         QStringLiteral("Aton index field \"item_ver\" not found in Main table. Please check and retry.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code)
            RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)"));
        window->txbBlock = c.block;
        boxes.Expect(MsgAnswer::OK, c.text);
        window->cmdRequestLibdata_Click();
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
    }
    Pump(100);
    // Requests are sent asynchronously, so the events are run first; an empty list without that
    // would prove little.
    EXPECT_TRUE(broker.Requests().isEmpty());
}

// The last block size that was accepted belongs to the window and outlives a press. An empty field
// falls back on it, and in a window where none has been accepted yet the request fails.
TEST_F(FileListTest, AnEmptyBlockTextKeepsTheLastAcceptedSizeAndANewWindowHasNone)
{
    Build();
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}));
    Open();
    window->txbBlock = QString();
    // The text names the folder for the request files and no file, because without a block size no
    // request file is made.
    const QString text = QStringLiteral("Failed to generate file '") + lists + QStringLiteral("'.");
    boxes.Expect(MsgAnswer::OK, text);
    window->cmdRequestLibdata_Click();
    EXPECT_EQ(window->lblStatus, text);

    // The size 5 is accepted with this press, and the next press with an empty field uses it
    // again.
    window->txbBlock = QStringLiteral("5");
    window->cmdRequestLibdata_Click();
    window->txbBlock = QString();
    window->cmdRequestLibdata_Click();
    EXPECT_EQ(window->lBlockSize, 5);
    // Each press makes a new client, so the kept size has to be handed on to it; both the window
    // and the newest client are asked.
    EXPECT_EQ(AtonLibraryRequests::Of(*window->Client()).lBlockSize, 5);
    EXPECT_EQ(boxes.Pending(), 0);
}

// Requesting the whole library is a single request without a parts list. Its progress belongs in
// this window's status line, and the window for new parts must not be loaded for it.
TEST_F(FileListTest, AllLibraryDataShowsItsStatusInThisWindowAndLoadsNoOther)
{
    Build();
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    Open();
    window->chkRequestbyList_Click(false);
    window->cmdRequestLibdata_Click();
    EXPECT_EQ(window->lblStatus, QStringLiteral("Library request sent to Aton. When the file is available, run Update Pads library."));
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() >= 1 && !window->Client()->IsPending(); }, 8000));
    // The query holds the CAD name only. A root_object_file, as the requests by list carry, would
    // limit the answer to the listed parts.
    EXPECT_EQ(broker.Requests(), QStringList{QStringLiteral("/common/data/loadlibrary?cad_name=PADS")});
    EXPECT_EQ(registry.Find(kAtonNewPartWindowName), nullptr);
    // Read a second time, now that the answer has arrived, to show that the answer leaves the text
    // in place.
    EXPECT_EQ(window->lblStatus, QStringLiteral("Library request sent to Aton. When the file is available, run Update Pads library."));
}

// The checks run in a fixed order: a PADS session (for an update only), item_code, item_ver if
// versions are used, and then the selection. Each step below removes one obstacle so that the next
// one comes to light, which is why their order matters.
TEST_F(FileListTest, CompareChecksStopBeforeAnyFileIsRead)
{
    Build(false, false);
    Open();
    // Update with neither PADS application running: the start question is answered No, its way
    // out, and the update ends without a further word.
    window->chkUpdate_Click(true);
    boxes.Expect(MsgAnswer::No, QStringLiteral("PADS Logic session required"));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Count(), 1);
    // Back to comparing, which only reads the library data and so asks for no PADS session.
    window->chkUpdate_Click(false);

    boxes.Expect(MsgAnswer::OK, QStringLiteral("The index field \"item_code\" not detected in the main table. Please open settings, fix and retry."));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing field in Parttypes table..."));

    RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)"));
    ASSERT_TRUE(SetAtonSetting(QStringLiteral("AtonUseVer"), QStringLiteral("1")));
    // The stored switch was changed behind the window's back; loading again takes it into the
    // version flag, without the refusal a click on the box would give for the missing column.
    window->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The field \"item_ver\" must exist in the main table."));
    window->cmdUpdate_Click();

    // Without versions the item_ver column is not needed, so the run gets as far as the empty
    // selection.
    window->chkUseVer_Click(false);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select one or more xml files and retry."));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No files selected..."));
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(Reports().isEmpty());
}

// Calls the update directly, past the checks of the button, to reach the two it makes itself:
// there must be fields to compare and part types with an item code to match against.
TEST_F(FileListTest, UpdateLibFrAtonNeedsFieldsAndPartTypesWithItemCodes)
{
    Build(true, true);
    Open();
    ASSERT_TRUE(WriteAtonList(kAtonFieldsToUpdateKey, {}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No attributes to update from preferences found. Nothing to update.\nPlease check and retry."));
    window->UpdateLibFrAton(false, {QStringLiteral("lib1.xml")}, exportDir, false, false, false);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No attributes defined in preferences..."));

    // All fields: no list needed, but part types with codes are.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibUpdateAllFields"), QStringLiteral("1")));
    // Clears the codes but keeps the part types, so the box is about rows without a code and not
    // about an empty table.
    RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET item_code = NULL"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts with item_code in library? Please check loaded libraries and retry."));
    window->UpdateLibFrAton(false, {QStringLiteral("lib1.xml")}, exportDir, false, false, false);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No parts with item_code?"));
    EXPECT_TRUE(Reports().isEmpty());
}

// Compares three files in one run and checks what the user sees on the way, then the whole layout
// of the report. The three cover the outcomes per file: differences, only matching parts, and no
// parts at all.
TEST_F(FileListTest, CompareWritesTheReportPerFileInListOrderAndOffersIt)
{
    Build();
    Open();
    Select({QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml"), QStringLiteral("none.xml")});
    QStringList statuses;
    QStringList boldWhileProcessed;
    // The status label is overwritten as the run goes on, so its texts are collected from the
    // change signal. Repeats of the same text are dropped, and with each "Processing" text the
    // rows that are bold at that moment are noted.
    QObject::connect(window, &Form::changed, window, [&] {
        if (statuses.isEmpty() || statuses.last() != window->lblStatus) {
            statuses << window->lblStatus;
            if (window->lblStatus.startsWith(QStringLiteral("Processing Aton XML file ")))
                for (int row = 0; row < window->lstFilelist.Count(); ++row)
                    if (window->lstFilelist.Item(row).Bold)
                        boldWhileProcessed << window->lstFilelist.Item(row).Text;
        }
    });
    // The totals add up over the files: 3 matching parts in lib1.xml, 1 in lib2.xml and none in
    // none.xml make 4, with one differing part in lib1.xml.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Total 4 matching parts. 1 parts with differences.\nClick 'Yes' to open report file(s)."));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    ASSERT_EQ(Reports().size(), 1);
    const QString report = exportDir + u'/' + Reports().first();
    EXPECT_EQ(desktop.opened, QStringList{report});
    EXPECT_EQ(window->LastReportPath(), report);
    EXPECT_FALSE(window->Prg.Visible());
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n")); // compared only
    for (const char* s : {"Processing Aton XML file lib1.xml", "3 parts found in XML, comparing parts to library...",
                          "3 parts compared, 1 different parts found in file lib1.xml.",
                          "1 parts compared, 0 different parts found in file lib2.xml.",
                          "Total 4 matching parts. 1 parts with differences."})
        EXPECT_TRUE(statuses.contains(QString::fromLatin1(s))) << s;
    // One name per file means that the bold mark was on a single row at a time and moved down the
    // list in its order.
    EXPECT_EQ(boldWhileProcessed, (QStringList{QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml"), QStringLiteral("none.xml")}));
    for (int row = 0; row < window->lstFilelist.Count(); ++row)
        EXPECT_FALSE(window->lstFilelist.Item(row).Bold);

    const QStringList lines = ReportLines(Reports().first());
    const QString h1 = QStringLiteral("Parts and Revs matching library in file \"") + File(QStringLiteral("lib1.xml")) + u'"';
    const QString d1 = QStringLiteral("Parts with differences, file \"") + File(QStringLiteral("lib1.xml")) + QStringLiteral("\":");
    const QString h2 = QStringLiteral("Parts and Revs matching library in file \"") + File(QStringLiteral("lib2.xml")) + u'"';
    const QString m2 = QStringLiteral("Matching parts, file \"") + File(QStringLiteral("lib2.xml")) + QStringLiteral("\":");
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_EQ(lines.at(1), h1);
    EXPECT_EQ(lines.at(2), DashLine(h1));
    // The columns are item code, version, part type and library, separated by tabs.
    EXPECT_EQ(lines.at(3), QStringLiteral("R-100\tA\t74HC00\tA"));
    EXPECT_EQ(lines.at(4), QStringLiteral("C-200\tB\tCONN3\tA"));
    // A part without a version keeps its empty column, seen as two tabs in a row, so the columns
    // after it do not shift.
    EXPECT_EQ(lines.at(5), QStringLiteral("U-300\t\tLED-RED\tA"));
    // The heading is searched for instead of being read at a fixed place, and the next file's
    // heading likewise, because the number of difference lines between them is not what this test
    // is about.
    const qsizetype diff = lines.indexOf(d1);
    ASSERT_GT(diff, 5);
    EXPECT_EQ(lines.at(diff + 1), QString(d1.size(), u'-'));
    const qsizetype second = lines.indexOf(h2);
    ASSERT_GT(second, diff);
    EXPECT_EQ(lines.at(second - 1), QString());
    EXPECT_EQ(lines.at(second + 1), DashLine(h2));
    EXPECT_EQ(lines.at(second + 2), QStringLiteral("R-100\tA\t74HC00\tA"));
    EXPECT_EQ(lines.at(second + 3), QString());
    EXPECT_EQ(lines.at(second + 4), QStringLiteral("No differences for file \"") + File(QStringLiteral("lib2.xml")) + QStringLiteral("\"."));
    EXPECT_EQ(lines.at(second + 5), m2);
    // The line under this heading is one dash shorter than the heading itself, so it is built here
    // from the length minus one.
    EXPECT_EQ(lines.at(second + 6), QString(m2.size() - 1, u'-'));
    // Outside debug mode the matching part types are not listed, so the closing blank line follows
    // the underline directly.
    EXPECT_EQ(lines.at(second + 7), QString());
    EXPECT_EQ(lines.at(second + 8), QStringLiteral("File \"none.xml\" No parts detected in xml file."));
    // The size is exact: after the line on none.xml, the ninth counted from the second heading,
    // nothing more is written.
    EXPECT_EQ(lines.size(), second + 9);
    // A compare run records no library update.
    QDateTime stored;
    EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored));
}

// With no differing part the closing question changes its wording, and a file that has gone since
// it was listed is passed over without ending the run.
TEST_F(FileListTest, WithoutDifferencesTheQuestionOffersTheMatchingListsAndADeletedFileIsSkipped)
{
    Build();
    SetDebugMode(true);
    Open();
    Select({QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml")});
    // Removed after the selection was made, so the list still holds the row and the run meets a
    // name with no file behind it.
    QFile::remove(File(QStringLiteral("lib1.xml")));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Total 1 matching parts. 0 parts with differences.\nClick \"Yes\" if you want to see matching part lists."));
    window->cmdUpdate_Click();
    EXPECT_TRUE(desktop.opened.isEmpty());
    // A bold row left over after the run is how the user can tell which file was not processed.
    EXPECT_TRUE(window->lstFilelist.Item(0).Bold);  // the deleted file stays bold
    EXPECT_FALSE(window->lstFilelist.Item(1).Bold);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("lib1.xml")));
    // Debug mode fills the matching lines.
    const QString m2 = QStringLiteral("Matching parts, file \"") + File(QStringLiteral("lib2.xml")) + QStringLiteral("\":");
    const qsizetype at = lines.indexOf(m2);
    ASSERT_GE(at, 0);
    // The heading is followed by its underline, so the first part type stands two lines below the
    // heading.
    EXPECT_EQ(lines.value(at + 2), QStringLiteral("74HC00"));
}

// The full path of an update with PADS running: the file's value goes into the back end, from
// there into the PADS library, and the date of the files is then recorded for the start-up check.
TEST_F(FileListTest, UpdateWritesTheBackEndAndThePadsLibraryAndRecordsTheLibraryDate)
{
    Build();
    StartLogicWithLibraryA();
    Open();
    window->chkUpdate_Click(true);
    window->cmdSelectAll_Click();
    boxes.Expect(MsgAnswer::No, QStringLiteral("Total 4 matching parts. 1 parts with differences."));
    window->cmdUpdate_Click();
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("10n"));
    EXPECT_TRUE(LibraryA().contains(QStringLiteral("10n")));
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Updating Parts to PADS lib completed for file \"lib1.xml\".")));
    QDateTime stored;
    ASSERT_TRUE(GetDateFrTblDates(kAtonLibUpdDateName, stored));
    // The newest time among the selected files is recorded, not the time of the run. With lib1.xml
    // alone, as in the next test, the date is that file's own time, 2024.01.01 10:00:00.
    EXPECT_EQ(stored, QDateTime(QDate(2024, 1, 3), QTime(9, 8, 7)));
    QString reason;
    // The start-up check compares the recorded date with the files in the folder, so right after a
    // complete update it has nothing to report.
    EXPECT_TRUE(CheckAtonLibFileDate(reason)) << reason.toStdString();
}

// A received file updated without a PADS session leaves its changed part types in the back end
// only: the report and one box name them, and they stay marked so until a run writes them; the
// same update run again with PADS running writes them although the back end has nothing new.
TEST_F(FileListTest, AReceivedFileUpdatedWithoutAPadsSessionSaysSoInTheReport)
{
    Build();
    Open();
    // As the broker client hands a received file over: no row marks, no question, but the box that
    // names what the PADS library lacks.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The part type 'CONN3' (library 'A') is held in the back end only: PADS "
                                               "may not have taken its values. Running the library update of the same Aton "
                                               "files again writes them into their libraries once PADS takes them."));
    window->UpdateLibFrAton(true, {QStringLiteral("lib1.xml")}, exportDir, false, false, true);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("PADS library..."));
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("10n"));
    const QString text = QStringLiteral("PADS libraries not updated for file \"lib1.xml\": no PADS session running.");
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(text));
    EXPECT_EQ(lines.value(lines.indexOf(text) + 1),
              QStringLiteral("In the back end only (not written to the PADS library \"A\"): CONN3"));
    QDateTime stored;
    ASSERT_TRUE(GetDateFrTblDates(kAtonLibUpdDateName, stored));
    // The date is recorded although PADS has not taken the value. What still has to be written is
    // known from the marks on the part types, not from this date.
    EXPECT_EQ(stored, QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)));
    ASSERT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("A")).size(), 1);
    EXPECT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("A")).first().name, QStringLiteral("CONN3"));

    StartLogicWithLibraryA();
    // Starting PADS writes nothing by itself, so the value found in the library further down can
    // only come from the second run.
    ASSERT_FALSE(LibraryA().contains(QStringLiteral("10n")));
    // The back end already holds 10n, so this run finds no difference for CONN3. It is the mark
    // left by the first run that sends the part type to the library.
    window->UpdateLibFrAton(true, {QStringLiteral("lib1.xml")}, exportDir, false, false, true);
    EXPECT_EQ(boxes.Count(), 1) << "nothing is left in the back end only";
    EXPECT_TRUE(LibraryA().contains(QStringLiteral("10n")));
    EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("A")).isEmpty());
    ASSERT_EQ(Reports().size(), 2);
    EXPECT_TRUE(ReportLines(Reports().value(1))
                    .contains(QStringLiteral("Held in the back end only by an earlier update, written again: CONN3")))
        << ReportLines(Reports().value(1)).join(u'\n').toStdString();
}

// A library the running PADS does not list is said before the back end changes, in the box its
// write would show: nothing of the file is stored, and the report says the update stopped there.
TEST_F(FileListTest, ALibraryPadsDoesNotListStopsTheUpdateBeforeTheBackEndChanges)
{
    Build();
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok); // library "A" is not in Logic's list
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    // Read before the click, so that the library's whole content can be compared afterwards and
    // not just the one value.
    const QString libraryBefore = LibraryA();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Library 'A' not available for Logic. Please check and retry."));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), libraryBefore);
    const QStringList lines = ReportLines(Reports().value(0));
    // The report repeats the start of the box's text and adds that nothing was changed, which the
    // box leaves out.
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": Library 'A' not available for Logic. "
                                              "Nothing was changed.")))
        << lines.join(u'\n').toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Updating Parts to PADS lib completed")) ||
                     line.startsWith(QStringLiteral("In the back end only")))
            << line.toStdString();
}

// The comparison matches attribute names letter case aside whatever the stored "Ignore case"
// switch says: the window no longer shows a box for it, and loading stores neither switch.
TEST_F(FileListTest, LoadingWithTheViewStoresNeitherVersionNorCase)
{
    Build(true, false); // no item_ver column: a stored "Use Version" would have shown its box
    ASSERT_TRUE(SetAtonSetting(QStringLiteral("AtonUseVer"), QStringLiteral("1")));
    // The window is built by hand here because the view has to be attached before Form_Load. Only
    // then could a check box that is set during the load call its click handler and store a
    // setting or show a box.
    window = new frmAtonFileList(Services{}, run);
    registry.Load(window);
    frmAtonFileListView view(window);
    window->SetVisible(true);
    window->Form_Load();
    EXPECT_TRUE(view.findChild<QCheckBox*>(QStringLiteral("chkUseVer"))->isChecked());
    EXPECT_EQ(view.findChild<QCheckBox*>(QStringLiteral("chkIgnorecase")), nullptr) << "the box decides nothing";
    for (const QCheckBox* box : view.findChildren<QCheckBox*>())
        EXPECT_NE(box->text(), QStringLiteral("Ignore case"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonUseVer")), QStringLiteral("1"));
    // Still empty, so the load did not write a default for it either.
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonIgnoreCase")), QString());
}

// The temporary part-type file cannot be removed: the folder may not be changed, for root too
// (the mode bits hold while the object lives).
class BusyFile {
public:
    // The file is created while the folder can still be written; after that the folder loses its
    // write permission. On POSIX systems that permission, and not the file's own, decides whether
    // an entry can be removed.
    explicit BusyFile(const QString& file) : m_folder(QFileInfo(file).absolutePath())
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.close();
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        m_modes = std::make_unique<FileModesObeyed>();
    }
    // Undoes the constructor in reverse: first the hold on the mode bits ends, then the folder
    // gets its write permission back so that the test's files can be cleaned up.
    ~BusyFile()
    {
        m_modes.reset();
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Nothing can be added to (or removed from) the folder now.
    bool Busy() const
    {
        const QByteArray probe = (m_folder + QStringLiteral("/probe")).toLocal8Bit();
        // O_EXCL makes the call fail if the probe already exists. A valid descriptor therefore
        // means that this call created the file, and it may be removed again below.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Asking the system by trying is more reliable than reading the mode bits, which do not
        // bind root on their own.
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    QString m_folder;
    std::unique_ptr<FileModesObeyed> m_modes;
};

// A temporary folder that cannot take the part-type file stops the update before the back end
// changes, so that the retry the box asks for writes both; the report says why.
TEST_F(FileListTest, AnInaccessibleTempFileStopsTheUpdateBeforeTheBackEndChanges)
{
    Build();
    StartLogicWithLibraryA();
    const QString temp = path(QStringLiteral("temp"));
    QDir().mkpath(temp);
    const QByteArray oldTemp = qgetenv("TEMP");
    // The part-type file goes into the folder that TEMP names, so pointing it at a folder of the
    // test's own lets that folder be closed without touching the real one.
    qputenv("TEMP", temp.toLocal8Bit());
    {
        // The inner block limits how long the folder stays closed: it can be written again before
        // TEMP is set back.
        BusyFile busy(temp + u'/' + kAtonPtypeExportName);
        EXPECT_TRUE(busy.Busy()) << "the folder must refuse a change";
        Open();
        window->chkUpdate_Click(true);
        window->cmdSelectAll_Click();
        const QString text = QStringLiteral("Cannot access temp file '") + temp + u'/' + kAtonPtypeExportName +
                             QStringLiteral("'. Please check and retry.");
        boxes.Expect(MsgAnswer::OK, text);
        window->cmdUpdate_Click();
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Temp file not available..."));
        EXPECT_EQ(boxes.Pending(), 0);
        // Neither the back end nor the library was written, and the report says why.
        EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
        EXPECT_FALSE(LibraryA().contains(QStringLiteral("10n")));
        ASSERT_EQ(Reports().size(), 1);
        const QStringList lines = ReportLines(Reports().first());
        // The run stops before the comparison lines of lib1.xml are added, so its heading for
        // differences is missing and the reason is the last line of the report.
        EXPECT_FALSE(lines.contains(QStringLiteral("Parts with differences, file \"") + File(QStringLiteral("lib1.xml")) + QStringLiteral("\":")));
        EXPECT_EQ(lines.last(), text);
        // The temporary folder serves the whole run, so the stop ends it altogether instead of
        // going on to the next selected file.
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("lib2.xml")));
        QDateTime stored;
        EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored));
    }
    qputenv("TEMP", oldTemp);
}

// Pairs each control, by its object name, with the handler it has to reach, so two connections
// swapped in the view are noticed. A control added to the view needs its own line here.
TEST_F(FileListTest, EveryButtonAndCheckBoxReachesItsOwnHandler)
{
    Open();
    frmAtonFileListView view(window);
    using F = frmAtonFileList;
    using test::Wired;
    test::ExpectWiring(view, {
        Wired("cmdRefresh", &F::cmdRefresh_Click),
        Wired("cmdExplore", &F::cmdExplore_Click),
        Wired("chkRequestbyList", &F::chkRequestbyList_Click),
        Wired("chkProcess", &F::chkProcess_Click),
        Wired("cmdRequestLibdata", &F::cmdRequestLibdata_Click),
        Wired("cmdSelectAll", &F::cmdSelectAll_Click),
        Wired("cmdUnselectAll", &F::cmdUnselectAll_Click),
        Wired("chkUseVer", &F::chkUseVer_Click),
        Wired("chkUpdate", &F::chkUpdate_Click),
        Wired("cmdUpdate", &F::cmdUpdate_Click),
        Wired("chkDebug", &F::chkDebug_Click),
        Wired("cmdClose", &F::cmdClose_Click),
    });
}

// Covers both directions between the window object and its view: what the view shows after the
// load, what a user's action changes in the window, and what a change in the window then draws.
TEST_F(FileListTest, TheViewDrawsTheWindowAndHandsItsEventsOn)
{
    Open();
    frmAtonFileListView view(window);
    auto* list = view.findChild<QTreeWidget*>(QStringLiteral("lstFilelist"));
    auto* byList = view.findChild<QCheckBox*>(QStringLiteral("chkRequestbyList"));
    auto* process = view.findChild<QCheckBox*>(QStringLiteral("chkProcess"));
    auto* block = view.findChild<QLineEdit*>(QStringLiteral("txbBlock"));
    auto* update = view.findChild<QCheckBox*>(QStringLiteral("chkUpdate"));
    auto* cmdUpdate = view.findChild<QPushButton*>(QStringLiteral("cmdUpdate"));
    auto* status = view.findChild<QLabel*>(QStringLiteral("lblUpdLibStat"));
    // The controls are looked up by object name, and a name that does not match gives a null
    // pointer. The test ends here in that case, before the pointers are used.
    ASSERT_TRUE(list && byList && process && block && update && cmdUpdate && status);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Library xml files"));
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Date"));
    EXPECT_EQ(list->columnWidth(2), 0);
    EXPECT_GE(view.minimumWidth(), TwipsToPixels(&view, frmAtonFileList::kMinWidthTwips));
    // Sends the header's own signal, which stands for a click on the date heading without mouse
    // coordinates.
    list->header()->sectionClicked(1);
    EXPECT_TRUE(window->sorted);
    byList->click();
    EXPECT_FALSE(window->chkRequestbyList);
    // isHidden() tells whether the field itself was hidden. isVisible() would also be false for a
    // child whose window is not on the screen, and so would prove nothing.
    EXPECT_TRUE(block->isHidden());
    EXPECT_FALSE(process->isEnabled());
    update->click();
    EXPECT_EQ(cmdUpdate->text(), QStringLiteral("Update PADS library"));
    block->setText(QStringLiteral("25"));
    // QLineEdit sends textEdited only for input by the user, not for setText(), so the signal the
    // view listens to is sent by hand.
    emit block->textEdited(QStringLiteral("25"));
    EXPECT_EQ(window->txbBlock, QStringLiteral("25"));
    window->SetUpdLibStat(QStringLiteral("Working..."));
    EXPECT_EQ(status->text(), QStringLiteral("Working..."));
}

// Tests the functions that build the report lines without a window or a database, then the naming
// of the report files.
TEST(AtonLibUpdateReportLines, HeadingsAndDashLinesFollowTheRules)
{
    struct Case {
        const char* name;
        qint32 differing;
        QStringList differences, matching;
        bool withAttribute;
        QStringList expected;
    };
    const QString p = QStringLiteral("/x/a.xml");
    const QString dh = QStringLiteral("Parts with differences, file \"/x/a.xml\":");
    const QString dha = QStringLiteral("Parts with differences, file \"/x/a.xml\", with attribute:");
    const QString mh = QStringLiteral("Matching parts, file \"/x/a.xml\":");
    // The count of differing parts chooses the section and the lines fill it. A count of 1 without
    // lines gives nothing at all, not a heading with nothing under it, while a count of 0 gives
    // the sentence on no differences and the matching list.
    const QList<Case> cases{
        {"differences", 2, {QStringLiteral("d1"), QStringLiteral("d2")}, {}, false, {dh, DashLine(dh), QStringLiteral("d1"), QStringLiteral("d2"), QString()}},
        {"debug heading", 1, {QStringLiteral("d1")}, {}, true, {dha, QString(dha.size(), u'-'), QStringLiteral("d1"), QString()}},
        {"differing without lines", 1, {}, {}, true, {}},
        {"none differing", 0, {}, {QStringLiteral("P1")}, true,
         {QStringLiteral("No differences for file \"/x/a.xml\"."), mh, QString(mh.size() - 1, u'-'), QStringLiteral("P1"), QString()}},
    };
    for (const Case& c : cases) {
        QStringList report;
        AddComparisonLines(report, p, c.differing, c.differences, c.matching, c.withAttribute);
        EXPECT_EQ(report, c.expected) << c.name;
    }
    QStringList report;
    AtonPartRec rec;
    rec.ItemCode = QStringLiteral("K");
    rec.ItemVer = QStringLiteral("1");
    rec.PtypeName = QStringLiteral("P");
    rec.LibraryName = QStringLiteral("L");
    // The last argument holds the library rows that share an item code and version, here K and 1
    // for the part types P and Q. They get a section of their own, closed by a blank line.
    AddPartLines(report, p, {rec}, 1, {QStringLiteral("K\t1\tP\tL"), QStringLiteral("K\t1\tQ\tL")});
    const QString h = QStringLiteral("Parts and Revs matching library in file \"/x/a.xml\"");
    EXPECT_EQ(report, (QStringList{QString(), h, QString(h.size(), u'-'), QStringLiteral("K\t1\tP\tL"), QString(),
                                   QStringLiteral("Duplicate codes in library:"), QStringLiteral("K\t1\tP\tL"), QStringLiteral("K\t1\tQ\tL"),
                                   QString()}));
    EXPECT_TRUE(AtonLibUpdateReportPath(QStringLiteral("/x")).startsWith(QStringLiteral("/x/report_")));

    // Reports named within one second get a number, so none replaces another.
    SetNow(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QTemporaryDir folder;
    QStringList names;
    // Each report is written before the next path is asked for, so that the earlier name is
    // already taken in the folder when the next one is chosen.
    for (int i = 0; i < 3; ++i) {
        const QString next = AtonLibUpdateReportPath(folder.path());
        ASSERT_TRUE(WriteAtonLibUpdateReport({QStringLiteral("r%1").arg(i)}, next));
        names << QFileInfo(next).fileName();
    }
    SetNow(QDateTime());
    // Month, day and time appear without leading zeros. The first report has no number, and the
    // second one starts with _2.
    EXPECT_EQ(names, (QStringList{QStringLiteral("report_2026-1-2 3-4-5.txt"), QStringLiteral("report_2026-1-2 3-4-5_2.txt"),
                                  QStringLiteral("report_2026-1-2 3-4-5_3.txt")}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

} // namespace
} // namespace korvane::test
