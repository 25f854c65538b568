// The size check with compaction, the counts, the size rules, the compact toggle and the end of
// the run.

#include "MainFixture.h"

#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "shell/SizeCheck.h"
#include "database/WriteLocks.h"

#include <QFileInfo>
#include <QLocale>

namespace korvane::test {
namespace {

// The tests drive the main window over a back end made for each of them and read the results from
// its fields, the scripted boxes and the form registry. Those that need a database call StartOnNew
// first; the size rules work without one. A fake browser records when it is released, which
// compaction and the end of the run both have to do.
class Frame : public MainFixture {
protected:
    void StartOnNew()
    {
        current = MakeBackEnd(QStringLiteral("a.mdb"));
        // Stored before Form_Load, which connects to the back end named by this setting.
        SaveRegSetting(QStringLiteral("DefaultDB"), current);
        ASSERT_TRUE(main->Form_Load());
    }
    QString current;
};

TEST_F(Frame, SizeCheckQuestionsAndCompaction)
{
    StartOnNew();
    // A small back end: the "looks ok" question; No does nothing.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Back end database size looks ok. No need for compress.\r\n Click "
                                               "\"Yes\" to compress anyway."));
    main->cmdTst_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Compress?"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);

    // Many rows written and deleted: the file grows beyond a tiny allowance, and compaction gives
    // the space back.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("DBSizeNominal"), QStringLiteral("1000")));
    // With both preferences this small, the filled file is sure to exceed the allowance and the
    // other question comes up.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("DBSizeFactor"), QStringLiteral("1")));
    {
        // One transaction for all 3000 rows of 400 characters, about 1.2 million characters in
        // total; a commit per row would be far slower.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(RunStatement(adoConn(),
                                     QStringLiteral("INSERT INTO QX_Attributes (AttributeName, AttributeValue) "
                                                    "VALUES ('n', :v)"),
                                     {{QStringLiteral(":v"), QString(400, u'x')}}));
        ASSERT_TRUE(tx.Commit());
    }
    // Deleting rows only marks their pages as free, so the file keeps its size and compaction has
    // something to give back.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Attributes")));
    // Moves the write-ahead log into the database file and empties it. Without this the file size
    // could leave out pages still waiting in the log.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    // Measured after the checkpoint, as the question below must quote this very size.
    const qint64 before = QFileInfo(current).size();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("It might be a good idea to compact the Back end database.\r\n"
                                                "Current size: ") +
                                     MegabytesText(before) + QStringLiteral("MB.  Recommended: ") +
                                     MegabytesText(SizeCheckAllowance()) +
                                     QStringLiteral(" MB\r\nDo you want to compact now?"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Compacted. Current size: "));
    browser.activated = true;
    main->cmdTst_Click();
    // Index 1 is the compact question, because the "looks ok" box of the first click is at index
    // 0.
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Database size check:"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Database size check:"));
    EXPECT_EQ(browser.releases, 1);
    EXPECT_LT(QFileInfo(current).size(), before);
    // The run goes on, on the same back end.
    EXPECT_FALSE(registry->RunEnded());
    // Compaction must end with the connection open again on the same file.
    EXPECT_EQ(ConnectedFile(), current);
}

TEST_F(Frame, CountsAndTheirError)
{
    StartOnNew();
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("0"));
    EXPECT_EQ(main->txbDecalCount, QStringLiteral("0"));
    EXPECT_EQ(main->txbLibCount, QStringLiteral("0"));

    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) "
                                                       "VALUES ('R1', 'res'), ('R2', 'res'), ('C1', 'cap')")));
    AddRows(QStringLiteral("Decals"), 4);
    main->UpdDBstatus(QStringLiteral("test"));
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("3"));
    EXPECT_EQ(main->lngParttypeCount, 3);
    EXPECT_EQ(main->txbDecalCount, QStringLiteral("4"));
    EXPECT_EQ(main->lngDecalCount, 4);
    // Three part types lie in two libraries, "res" and "cap", and a library counts once however
    // many parts it holds.
    EXPECT_EQ(main->txbLibCount, QStringLiteral("2"));

    // With the connection closed the counting fails. The box reports it and the last good count
    // stays instead of turning into zero.
    ReleaseSharedConnection();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not check item count in database, error: "));
    main->UpdDBstatus(QStringLiteral("test"));
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("3")); // kept
}

TEST_F(Frame, SizeRulesAndCompactToggle)
{
    // 5000 is below the minimum, so the height is raised, and the raised value, not the 5000, is
    // what is remembered as the normal height.
    main->Form_Resize(9000, 5000);
    EXPECT_EQ(main->Height, Main::kMinHeight);
    EXPECT_EQ(main->lngNormalHeight, Main::kMinHeight);
    // Only the width is too small this time. The height of 8000 stands and is what the toggle
    // later returns to.
    main->Form_Resize(4000, 8000);
    EXPECT_EQ(main->Width, Main::kMinWidth);
    EXPECT_EQ(main->Height, 8000);

    main->mnuResize_Click();
    EXPECT_TRUE(main->blnCompact);
    EXPECT_EQ(main->Height, Main::kCompactHeight);
    EXPECT_EQ(main->Menu(QStringLiteral("mnuResize")).caption, QStringLiteral("+>>"));
    EXPECT_TRUE(main->Topmost());
    main->Form_Resize(main->Width, Main::kCompactHeight); // no minimum while compact
    EXPECT_EQ(main->Height, Main::kCompactHeight);

    main->mnuResize_Click();
    EXPECT_FALSE(main->blnCompact);
    // The resize at compact height did not overwrite the remembered 8000.
    EXPECT_EQ(main->Height, 8000);
    EXPECT_EQ(main->Menu(QStringLiteral("mnuResize")).caption, QStringLiteral("<<-"));
    EXPECT_FALSE(main->Topmost());

    // With no remembered height the window comes back 7000 high.
    main->lngNormalHeight = 0;
    main->blnCompact = true;
    main->mnuResize_Click();
    EXPECT_EQ(main->Height, Main::kRestoreHeight);
}

TEST_F(Frame, ExitReleasesTheBrowserThenClosesTheBackEndAndEndsTheRun)
{
    StartOnNew();
    QStringList order;
    browser.log = &order;
    // Notes whether the connection is still open when the run ends; the back end must be closed by
    // then.
    registry->AddEndRunStep([&order] {
        order.append(adoConn().isOpen() ? QStringLiteral("end, open") : QStringLiteral("end, closed"));
    });
    main->cmdExit_Click();
    EXPECT_EQ(order.first(), QStringLiteral("release"));
    EXPECT_EQ(order.last(), QStringLiteral("end, closed"));
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_FALSE(main->IsLoaded());

    // Unloading the window alone does the same.
    TearDown();
    SetUp();
    StartOnNew();
    // Cleared after the new start, so lines from the first run and its teardown are gone. The end
    // step belonged to the first registry, which is why only the release is expected below.
    order.clear();
    registry->Unload(main);
    EXPECT_EQ(order, QStringList{QStringLiteral("release")});
    EXPECT_FALSE(adoConn().isOpen());
    EXPECT_TRUE(registry->RunEnded());
}

TEST_F(Frame, UnrefUnloadsAndClearsTheReference)
{
    auto* other = new Form(QStringLiteral("frmUpdateLib"));
    registry->Load(other);
    // A QPointer turns null by itself when its form is deleted, so the check after Unref holds
    // whether or not the form is already gone.
    QPointer<Form> ref = other;
    main->Unref(ref);
    EXPECT_TRUE(ref.isNull() || !ref->IsLoaded());
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(registry->Find(QStringLiteral("frmUpdateLib")), nullptr);
    // Unloading another form leaves the main window registered, and the run goes on with it.
    EXPECT_EQ(MainWindow(), main);
}

} // namespace
} // namespace korvane::test
