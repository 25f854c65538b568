// The library file window's update refused for its code page or a value its PADS library cannot
// hold, said once with the user's file and the way on, and Cancel at each question and wait of its
// commands: nothing written, nothing more said.

#include "FileListFixture.h"

#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "aton/workflows/frmAtonFileList.h"
#include "common/Folders.h"
#include "common/PathHelpers.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "support/CodePageScope.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedWaitNotice.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// A new value the PADS library file cannot hold in its code page stops the update before the back
// end changes: the refusal names the character, the attribute and the file; the back end and the
// library keep what they held, and the report says why.
TEST_F(FileListTest, AValueTheLibraryFileCannotHoldStopsTheUpdateBeforeTheBackEndChanges)
{
    test::CodePageScope page(QStringLiteral("windows-1252"));
    Build();
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("\xCE\xA9");
    const QString library = LibraryA();
    const QString temp = JoinPath(GetTempFolder(), kAtonPtypeExportName);
    QFile::remove(temp);
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The character \"\u03A9\" in \"10n \u03A9\" (attribute \"Value\" of part "
                                               "type CONN3) cannot be written in code page windows-1252 to \""));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal characters..."));
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), library);
    EXPECT_FALSE(QFile::exists(temp)) << "no part-type file was written";
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": a text of its parts cannot be "
                                              "written to the PADS library in its code page. Nothing was changed.")))
        << lines.join(u'|').toStdString();
    QDateTime stored;
    EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored)) << "no library update is recorded";
}

// The update writes its values into the back end and into PADS libraries of the user's code page:
// into a back end that records GBK, a member whose setting is still Windows-1252 updates neither,
// and the box names both pages.
TEST_F(FileListTest, AnUpdateIntoABackEndOfAnotherCodePageChangesNeitherTheBackEndNorTheLibrary)
{
    test::CodePageScope page(QStringLiteral("windows-1252"));
    Build();
    ASSERT_TRUE(RecordCodePage(adoConn(), QStringLiteral("GBK")));
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("\xC2\xB5");
    const QString library = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    boxes.AnswerAll(MsgAnswer::OK);
    window->cmdUpdate_Click();
    QStringList said;
    for (const test::ShownBox& box : boxes.Shown())
        said << box.text;
    EXPECT_EQ(said.filter(test::WholePageRefusal(QStringLiteral(
                              "goes into PADS libraries in code page windows-1252 (your ANSI code page), but "
                              "the text of this back end is in code page GBK. Nothing of it was stored.")))
                  .size(),
              1)
        << said.join(u'\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), library);
}

// Two received files whose values the back end cannot take in its code page: one refusal, naming
// the first file the user chose and the way on; the run ends there, with neither file counted as
// one of no differences, and neither the back end nor the PADS library changes.
TEST_F(FileListTest, ACodePageRefusalIsSaidOnceForTheRunNamingTheFileAndTheWayOn)
{
    const CodePageScope page(QStringLiteral("windows-1252"));
    Build();
    ASSERT_TRUE(RecordCodePage(adoConn(), QStringLiteral("GBK")));
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("\xC2\xB5");
    ASSERT_TRUE(QFile::copy(File(QStringLiteral("lib1.xml")), File(QStringLiteral("lib4 copy.xml"))));
    const QString library = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml"), QStringLiteral("lib4 copy.xml")});
    QStringList statuses;
    QObject::connect(window, &Form::changed, window, [&] { statuses << window->lblStatus; });
    const QString refusal = QStringLiteral("The text of \"%1\" goes into PADS libraries in code page windows-1252 (your "
                                           "ANSI code page), but the text of this back end is in code page GBK. Nothing "
                                           "of it was stored. Set your ANSI code page to GBK in General Settings and try "
                                           "again.")
                                .arg(File(QStringLiteral("lib1.xml")));
    boxes.Expect(MsgAnswer::OK, refusal);
    window->cmdUpdate_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, refusal);
    EXPECT_EQ(window->lblStatus, QStringLiteral("Update stopped for file \"lib1.xml\": nothing of it was stored."));
    for (const QString& status : statuses)
        EXPECT_FALSE(status.contains(QStringLiteral("different parts found"))) << status.toStdString();
    EXPECT_FALSE(window->Prg.Visible());
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_EQ(lines.last(), refusal);
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("lib4 copy.xml"))) << "the second file was not read";
    QDateTime stored;
    EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored)) << "no library update is recorded";
}

// The same refusal in a request whose received files are compared and updated at once: said for
// the first file, and the files received after it wait in the list.
TEST_F(FileListTest, ACodePageRefusalInARequestIsSaidOnceAndTheLaterFilesWait)
{
    const CodePageScope page(QStringLiteral("windows-1252"));
    Build();
    ASSERT_TRUE(RecordCodePage(adoConn(), QStringLiteral("GBK")));
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("\xC2\xB5");
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}},
                                                QStringLiteral("<attributes><library_path>") + File(QStringLiteral("lib1.xml")) +
                                                    QStringLiteral("</library_path></attributes>")));
    const QString library = LibraryA();
    Open();
    window->txbBlock = QStringLiteral("2");
    window->chkProcess = true;
    window->chkUpdate_Click(true);
    boxes.AnswerAll(MsgAnswer::OK);
    window->cmdRequestLibdata_Click();
    krvAtonsvr* own = window->Client();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() >= 2 && !own->IsPending(); }, 8000));
    Pump(100);
    ASSERT_EQ(broker.Requests().size(), 2);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("The text of \"%1\" goes into PADS libraries")
                                                 .arg(File(QStringLiteral("lib1.xml")))))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(window->lblStatus,
              QStringLiteral("File \"%1\" received. Please select and process.").arg(File(QStringLiteral("lib1.xml"))));
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), library);
}

// Cancel of the wait for another user's change of every library ends the whole run there: the file
// in hand writes nothing, no box follows the Cancel, the later file is not read, and the report
// and the status say where the run stopped.
TEST_F(FileListTest, ACancelledWaitForAnotherUsersWriteEndsTheRunWithNoBox)
{
    Build();
    StartLogicWithLibraryA();
    ASSERT_TRUE(QFile::copy(File(QStringLiteral("lib1.xml")), File(QStringLiteral("lib4 copy.xml"))));
    const QString library = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml"), QStringLiteral("lib4 copy.xml")});
    {
        const OtherProgramWrite other(backend.Path(), WriteScope::EveryLibrary(QStringLiteral("updating part types from a sheet")));
        ScriptedWaitNotice notice;
        notice.CancelAt(1);
        window->cmdUpdate_Click();
        EXPECT_GE(notice.Waits(), 1);
    }
    EXPECT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
    EXPECT_EQ(window->lblStatus, QStringLiteral("Update stopped for file \"lib1.xml\": the wait for another user's write "
                                                "was cancelled. Parts updated before stay updated; the files after it were "
                                                "not processed."));
    EXPECT_FALSE(window->Prg.Visible());
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_EQ(lines.last(), window->lblStatus);
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("lib4 copy.xml"))) << "the second file was not read";
    QDateTime stored;
    EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored)) << "no library update is recorded";
}

// The back end refuses a record's write (on a server also for a full table of locks): its box is the
// run's only one, the records stored before it go into their PADS library too, so that the two
// agree, and the run ends there, the later file not read; the report and the status say where.
TEST_F(FileListTest, ARefusedWriteEndsTheRunWithTheRecordsStoredBeforeItInPadsToo)
{
    const struct {
        const char* what;
        QString serverState; // the server's own refusal stood for (on a server only)
        QString serverHint;
        QString box;         // in the box
        QString value;       // 74HC00's new value
    } cases[] = {
        {"a refusal", {}, {}, QStringLiteral("the value is refused"), QStringLiteral("200R")},
        {"a full table of locks", QStringLiteral("53200"), QStringLiteral("You might need to increase max_locks_per_transaction."),
         QStringLiteral("The records the update had written before were stored and are kept"), QStringLiteral("300R")},
    };
    Build();
    StartLogicWithLibraryA();
    Open();
    window->chkUpdate_Click(true);
    for (const auto& c : cases) {
        if (!c.serverState.isEmpty() && !CurrentBackEndOnServer())
            continue;
        SCOPED_TRACE(c.what);
        for (const QString& report : Reports())
            QFile::remove(File(report));
        // 74HC00 and CONN3 differ; the write of CONN3's value is refused.
        QFile::remove(File(QStringLiteral("lib1.xml")));
        ExportText(QStringLiteral("lib1.xml"),
                   "<?xml version=\"1.0\"?><e><items><item><item_code>R-100</item_code><item_ver>A</item_ver><Value>" +
                       c.value.toLatin1() +
                       "</Value></item><item><item_code>C-200</item_code><item_ver>B</item_ver><Value>10n</Value></item></items></e>",
                   QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)));
        Select({QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml")});
        const Refusal refusal{QStringLiteral("refuse_value"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"),
                              QStringLiteral("the value is refused"), QStringLiteral("Value"), QStringLiteral("10n"),
                              c.serverState, c.serverHint};
        ASSERT_TRUE(AddRefusingTrigger(adoConn(), refusal));
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, c.box);
        window->cmdUpdate_Click();
        ASSERT_TRUE(DropRefusingTrigger(adoConn(), refusal));
        EXPECT_EQ(boxes.Pending(), 0);
        ASSERT_EQ(boxes.Count(), shown + 1) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.contains(c.box)) << boxes.Last().text.toStdString();
        // 74HC00 in the back end and in PADS; CONN3 in neither; lib2.xml (74HC00 "100R") not read.
        EXPECT_EQ(Value(QStringLiteral("74HC00")), c.value);
        EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
        EXPECT_TRUE(LibraryA().contains(c.value));
        EXPECT_FALSE(LibraryA().contains(QStringLiteral("10n")));
        const QString stopped = QStringLiteral("Update stopped for file \"lib1.xml\": the back end refused a write. Parts "
                                               "updated before stay updated; the files after it were not processed.");
        EXPECT_EQ(window->lblStatus, stopped);
        const QStringList lines = ReportLines(Reports().value(0));
        EXPECT_TRUE(lines.contains(QStringLiteral("Updating Parts to PADS lib completed for file \"lib1.xml\".")))
            << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.last(), stopped);
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("lib2.xml"))) << "the second file was not read";
    }
}

// Cancel at each question of the window's commands writes nothing and shows nothing more. The
// start question of "Update PADS library" has Yes and No: No is its way out, and PADS Layout
// running takes PADS Logic's place as the update's rule has it. The closing question comes after
// the run: No opens no report.
TEST_F(FileListTest, CancelAtEachQuestionWritesNothingAndSaysNothingMore)
{
    struct Case {
        const char* what;
        bool update;
        QString question;
        bool reports;  // the comparison ran before the question, and wrote its report
    } const cases[] = {
        {"the start question, no PADS application running", true, QStringLiteral("PADS Logic session required"), false},
        {"the closing question of a comparison", false, QStringLiteral("Click 'Yes' to open report file(s)."), true},
    };
    Build();
    Open();
    Select({QStringLiteral("lib1.xml")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int shown = boxes.Count();
        const qsizetype reports = Reports().size();
        window->chkUpdate_Click(c.update);
        boxes.Expect(MsgAnswer::No, c.question);
        window->cmdUpdate_Click();
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(boxes.Count(), shown + 1) << boxes.Last().text.toStdString();
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n"));
        EXPECT_EQ(Reports().size(), reports + (c.reports ? 1 : 0));
        QDateTime stored;
        EXPECT_FALSE(GetDateFrTblDates(kAtonLibUpdDateName, stored));
    }
}

} // namespace
} // namespace korvane::test
