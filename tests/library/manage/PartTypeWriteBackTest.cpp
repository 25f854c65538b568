// Saving one part type into a library of the simulated PADS Logic.

#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/TextFiles.h"
#include "database/SqlHelpers.h"
#include "database/RowLists.h"
#include "database/WriteLocks.h"
#include "library/formats/LibraryTimeStamps.h"
#include "pads/PadsSessions.h"
#include "pads/sim/SimLibraryStore.h"

#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/OtherProgramWrite.h"
#include "support/PadsImportHook.h"
#include "support/BackEndOnlyMarks.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedWaitNotice.h"
#include "support/SimSessionFixture.h"
#include "support/RoundTripCount.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>

#include <iostream>

namespace korvane {
namespace {
using test::SavePtypesToPadsLib;
using test::SavePtypeToPadsLib;
using test::ReadBytes;
using test::WriteBytes;

class SavePtypeTest : public test::SimSessionFixture {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    const QDateTime moment{QDate(2026, 3, 4), QTime(5, 6, 7, 800)};

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // R10K under two libraries; the row of "other" comes first in the back end's order.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD)"
            " VALUES (1, 'R10K', 'R0805', 'RES', 'other', '2023-01-02T03:04:05', '0 1 0 0 0');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD)"
            " VALUES (2, 'R10K', 'R0603', 'RES', 'common', '2024-05-06T07:08:09', '0 1 0 0 0');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD)"
            " VALUES (3, 'C1U', 'C0603', 'CAP', 'other', '2023-01-02T03:04:05', '0 1 0 0 0');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, 'GATE 0 2 0');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, '1 0 U A');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, '2 0 U B');\n")));
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        WriteBytes(libs + QStringLiteral("/common.p"), ReadBytes(test::FixturePath(QStringLiteral("browser/common.p"))));
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("common"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("common"), libs).ok);
        DeleteFileIfExists(SavePtypeTempFile());
        boxes.AnswerAll(MsgAnswer::OK);
    }
    QString Stamp(int id) const
    {
        return QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = :i"),
                           {{QStringLiteral(":i"), id}})
            .toString();
    }
    QStringList ItemLines()
    {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
        return items && items->Count() == 1 ? items->Item(1)->Lines() : QStringList();
    }
};

TEST_F(SavePtypeTest, TheLibrarysRowIsExportedImportedAndStampedWithOneInstant)
{
    ScopedNow now(moment);
    // A stale temporary file of an earlier failed call is replaced, not appended to.
    WriteBytes(SavePtypeTempFile(), "stale\r\n");
    ASSERT_EQ(SavePtypeToPadsLib(QStringLiteral("R10K"), *session.Logic(), QStringLiteral("common")), PadsLibWrite::Written);
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SavePtypeTempFile()));

    const QStringList lines = ItemLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("R10K R0603 "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("TIMESTAMP 2026.03.04.05.06.07"));
    // The row of that library holds the same second; the other library's row keeps its time.
    EXPECT_EQ(Stamp(2), QStringLiteral("2026-03-04T05:06:07"));
    EXPECT_EQ(Stamp(1), QStringLiteral("2023-01-02T03:04:05"));
}

// Another user loads the library while the part type is imported (the load begins as the library
// imports the file): the time stamp waits for the load, with the notice, and lands on the row
// exported. A load that replaced that row leaves nothing to stamp, and a wait the user cancels
// stamps nothing: the library holds the part type all the same, and one box, shown once the
// stamp's transaction has ended, says what was written and what was not; the row keeps its own
// time.
TEST_F(SavePtypeTest, TheStampWaitsForALoadOfTheLibraryAndSaysWhatItCouldNotStamp)
{
    ScopedNow now(moment);
    struct Case {
        const char* name;
        const char* loadWrites;
        bool replaces;
        bool cancel;
        PadsLibWrite written;
        const char* why;     // in the box, for a stamp not stored
        int row;             // the row of the library's part type afterwards
        const char* stamp;   // its time stamp
    } const cases[] = {
        {"a wait the user cancels", "INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('C3U', 'common')", false,
         true, PadsLibWrite::WrittenNotStamped, "its wait for another user's write to the back end was cancelled", 2,
         "2024-05-06T07:08:09"},
        {"a load that keeps the row", "INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('C2U', 'common')", false,
         false, PadsLibWrite::Written, "", 2, "2026-03-04T05:06:07"},
        {"a load that replaces it",
         "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) "
         "SELECT 20, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, '2025-01-01T00:00:00', QX_ELECTFIELD "
         "FROM Parttypes WHERE QX_ID = 2",
         true, false, PadsLibWrite::WrittenNotStamped, "a load of the library replaced it in the back end meanwhile.", 20,
         "2025-01-01T00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int shown = boxes.Count();
        DbError err;
        QSqlDatabase other = OpenBackendFile(backend.Path(), &err);
        ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
        PadsLibWrite written = PadsLibWrite::NotWritten;
        {
            // A load the user does not wait for is another program's, which still holds the library
            // when the box says what was written.
            std::unique_ptr<test::OtherProgramWrite> elsewhere;
            std::unique_ptr<SqlTransaction> load;
            const test::PadsImportHook hook([&](const QString&) {
                if (c.cancel) {
                    elsewhere = std::make_unique<test::OtherProgramWrite>(
                        backend.Path(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("common")));
                    return;
                }
                load = std::make_unique<SqlTransaction>(other, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("common")));
                ASSERT_TRUE(load->IsActive()) << load->Error().description.toStdString();
                ASSERT_TRUE(RunStatement(other, QString::fromLatin1(c.loadWrites)));
                if (c.replaces)
                    ASSERT_TRUE(RunStatement(other, QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = 2")));
            });
            std::shared_ptr<ILogicApplication> logic;
            ASSERT_TRUE(GetLogicApp(logic));
            test::ScriptedWaitNotice notice;
            if (c.cancel)
                notice.CancelAt(1);
            else
                notice.OnFirstWait([&load] {
                    EXPECT_TRUE(load->Commit());
                    load.reset();
                });
            written = SavePtypeToPadsLib(QStringLiteral("R10K"), *logic, QStringLiteral("common"));
            EXPECT_GT(notice.Waits(), 0);
            if (load)
                EXPECT_TRUE(load->Commit());
        }
        CloseDBConn(other);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(ItemLines().value(1), QStringLiteral("TIMESTAMP 2026.03.04.05.06.07")) << "the library holds it";
        EXPECT_EQ(Stamp(c.row), QString::fromLatin1(c.stamp));
        if (c.written == PadsLibWrite::Written) {
            EXPECT_EQ(boxes.Count(), shown);
        } else {
            ASSERT_EQ(boxes.Count(), shown + 1);
            const QString text = boxes.Last().text;
            EXPECT_TRUE(text.contains(QLatin1String("The part type 'R10K' was written to the PADS library 'common', but its time "
                                                    "stamp was not stored: ")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String(c.why))) << text.toStdString();
        }
    }
}

// A server whose table of locks is full refuses the time stamp (a trigger raises the server's own
// error, as the table does): the box says that the library holds the part type and why its time
// stamp was not stored, in the server's case without its word that nothing was kept; the row keeps
// its time.
TEST_F(SavePtypeTest, ABackEndOutOfLockSpaceSaysThatTheLibraryHoldsThePartType)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "a back-end file has no table of locks";
    ScopedNow now(moment);
    const test::Refusal full{QStringLiteral("full_lock_table"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"),
                             QStringLiteral("out of shared memory"), {}, {}, QStringLiteral("53200"),
                             QStringLiteral("You might need to increase max_locks_per_transaction.")};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), full));
    const PadsLibWrite written = SavePtypeToPadsLib(QStringLiteral("R10K"), *session.Logic(), QStringLiteral("common"));
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), full));
    EXPECT_EQ(written, PadsLibWrite::WrittenNotStamped);
    ASSERT_EQ(boxes.Count(), 1);
    const QString text = boxes.Last().text;
    EXPECT_TRUE(text.startsWith(QLatin1String("The part type 'R10K' was written to the PADS library 'common', but its time "
                                              "stamp was not stored. The server of the back end has no room left")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("max_locks_per_transaction"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("kept"))) << text.toStdString();
    EXPECT_EQ(ItemLines().value(1), QStringLiteral("TIMESTAMP 2026.03.04.05.06.07"));
    EXPECT_EQ(Stamp(2), QStringLiteral("2024-05-06T07:08:09"));
}

// Another user changes the row exported while the part type is written into the PADS library (the
// change begins as the library imports the file): a member moves it into another library or renames
// it, or a load of the library drops it. The time stamp waits for that write and then finds no row
// of that name in that library to stamp: the library holds the part type, the row keeps its own
// time, and the box says what became of it.
TEST_F(SavePtypeTest, TheStampSaysWhatBecameOfTheRowChangedMeanwhile)
{
    ScopedNow now(moment);
    struct Case {
        const char* name;
        WriteScope scope;
        const char* writes;
        const char* why;
        const char* undo;   // how the row is put back for the next case
    } const cases[] = {
        {"a member moves it", WriteScope::PartTypeEdit(2).Plus(WriteLock::Library(LibraryKind::PartTypes, QStringLiteral("moved"), true)),
         "UPDATE Parttypes SET `QX_LIBRARY NAME` = 'moved' WHERE QX_ID = 2",
         "it was moved into the library 'moved' in the back end meanwhile.",
         "UPDATE Parttypes SET `QX_LIBRARY NAME` = 'common' WHERE QX_ID = 2"},
        {"a member renames it", WriteScope::PartTypeEdit(2).Plus(WriteLock::Names(LibraryKind::PartTypes)),
         "UPDATE Parttypes SET QX_PTypeName = 'R10K-X' WHERE QX_ID = 2", "it was renamed 'R10K-X' in the back end meanwhile.",
         "UPDATE Parttypes SET QX_PTypeName = 'R10K' WHERE QX_ID = 2"},
        {"a load of the library removes it", WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("common")),
         "DELETE FROM Parttypes WHERE QX_ID = 2", "it was removed from the back end meanwhile.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int shown = boxes.Count();
        DbError err;
        QSqlDatabase other = OpenBackendFile(backend.Path(), &err);
        ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
        std::unique_ptr<SqlTransaction> change;
        PadsLibWrite written = PadsLibWrite::NotWritten;
        {
            const test::PadsImportHook hook([&](const QString&) {
                change = std::make_unique<SqlTransaction>(other, c.scope);
                ASSERT_TRUE(change->IsActive()) << change->Error().description.toStdString();
                ASSERT_TRUE(RunStatement(other, QString::fromLatin1(c.writes)));
            });
            std::shared_ptr<ILogicApplication> logic;
            ASSERT_TRUE(GetLogicApp(logic));
            test::ScriptedWaitNotice notice;
            notice.OnFirstWait([&change] {
                EXPECT_TRUE(change->Commit());
                change.reset();
            });
            written = SavePtypeToPadsLib(QStringLiteral("R10K"), *logic, QStringLiteral("common"));
            EXPECT_GT(notice.Waits(), 0);
        }
        change.reset();
        CloseDBConn(other);
        EXPECT_EQ(written, PadsLibWrite::WrittenNotStamped);
        EXPECT_EQ(ItemLines().value(1), QStringLiteral("TIMESTAMP 2026.03.04.05.06.07")) << "the library holds it";
        EXPECT_EQ(Stamp(2), QString::fromLatin1(c.undo ? "2024-05-06T07:08:09" : ""));
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().text, QStringLiteral("The part type 'R10K' was written to the PADS library 'common', but its "
                                                    "time stamp was not stored: ")
                                         + QString::fromLatin1(c.why));
        if (c.undo)
            ASSERT_TRUE(RunStatement(backend.Db(), QString::fromLatin1(c.undo)));
    }
}

// The library's record was its file's time, and PADS saves the library while the stamp waits for
// another member's write: the record follows the file as the import left it, not as PADS saved it
// since, so Library sync shows the library as changed.
TEST_F(SavePtypeTest, TheLibrarysRecordFollowsTheFileAsTheImportLeftIt)
{
    ScopedNow now(moment);
    const QString file = path(QStringLiteral("libs/common.pt9"));
    const QDateTime loaded = PartTypeLibraryFileTime(*session.Logic(), QStringLiteral("common"));
    ASSERT_TRUE(loaded.isValid());
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("common"), loaded, kLibKindPartTypes));
    const QDateTime savedInPads = QDateTime::currentDateTime().addSecs(3600);
    DbError err;
    QSqlDatabase other = OpenBackendFile(backend.Path(), &err);
    ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
    // The member's write begins as the library imports the file.
    std::unique_ptr<SqlTransaction> member;
    PadsLibWrite written = PadsLibWrite::NotWritten;
    {
        const test::PadsImportHook hook([&](const QString&) {
            member = std::make_unique<SqlTransaction>(other, WriteScope::PartTypeEdit(2));
            ASSERT_TRUE(member->IsActive()) << member->Error().description.toStdString();
            ASSERT_TRUE(RunStatement(other, QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'C0805' WHERE QX_ID = 3")));
        });
        std::shared_ptr<ILogicApplication> logic;
        ASSERT_TRUE(GetLogicApp(logic));
        test::ScriptedWaitNotice notice;
        notice.OnFirstWait([&] {
            QFile saved(file);
            ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
            EXPECT_TRUE(saved.setFileTime(savedInPads, QFileDevice::FileModificationTime));
            EXPECT_TRUE(member->Commit());
            member.reset();
        });
        written = SavePtypeToPadsLib(QStringLiteral("R10K"), *logic, QStringLiteral("common"));
        EXPECT_GT(notice.Waits(), 0);
    }
    member.reset();
    CloseDBConn(other);
    EXPECT_EQ(written, PadsLibWrite::Written);
    EXPECT_EQ(Stamp(2), QStringLiteral("2026-03-04T05:06:07"));
    bool found = false;
    const QDateTime record = ReadLibTimeStamp(QStringLiteral("common"), kLibKindPartTypes, found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(record.isValid());
    EXPECT_NE(record, PartTypeLibraryFileTime(*session.Logic(), QStringLiteral("common")))
        << "the file as PADS saved it differs from the record";
}

// The back end refuses the time stamps of the first chunk of a long list (on a server a table of
// locks that is full): one box for the list, which says that the part types after that chunk were
// not written, and none of them goes to PADS.
TEST_F(SavePtypeTest, ABackEndThatRefusesAChunksStampsSendsNoLaterChunkToPads)
{
    ScopedNow now(moment);
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
        "INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) "
        "SELECT 'L' || CAST(i AS VARCHAR(10)), 'R0603', 'RES', 'common', '2024-05-06T07:08:09', '0 1 0 0 0' FROM n")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, 'GATE 0 1 0' "
                                            "FROM Parttypes WHERE QX_PTypeName LIKE 'L%'")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, '1 0 U A' "
                                            "FROM Parttypes WHERE QX_PTypeName LIKE 'L%'")));
    QList<std::pair<QString, QString>> list;
    for (int p = 0; p < 1000; ++p)
        list.append({QStringLiteral("L%1").arg(p), QStringLiteral("common")});
    ASSERT_EQ(list.size(), kRowsPerStatement) << "the last part type is a chunk of its own";
    list.append({QStringLiteral("R10K"), QStringLiteral("common")});
    const QStringList before = ItemLines();
    ASSERT_FALSE(before.isEmpty());
    const test::Refusal full{QStringLiteral("full_lock_table"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"),
                             QStringLiteral("out of shared memory"), {}, {}, QStringLiteral("53200"),
                             QStringLiteral("You might need to increase max_locks_per_transaction.")};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), full));
    QList<qsizetype> done;
    const QList<PadsLibWrite> written = SavePtypesToPadsLib(list, *session.Logic(), [&](qsizetype i) { done << i; });
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), full));
    ASSERT_EQ(written.size(), list.size());
    EXPECT_EQ(written.mid(0, 1000), QList<PadsLibWrite>(1000, PadsLibWrite::WrittenNotStamped));
    EXPECT_EQ(written.last(), PadsLibWrite::NotWritten);
    EXPECT_EQ(done.size(), list.size());
    ASSERT_EQ(boxes.Count(), 1);
    const QString text = boxes.Last().text;
    EXPECT_TRUE(text.startsWith(QLatin1String("1000 part types were written to their PADS libraries, but their time stamps "
                                              "were not stored")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("\nThe part type after them in the list was not written to its PADS "
                                            "library.")))
        << text.toStdString();
    if (test::CurrentBackEndOnServer()) {
        EXPECT_TRUE(text.contains(QLatin1String("max_locks_per_transaction"))) << text.toStdString();
    }
    EXPECT_EQ(ItemLines(), before) << "R10K was not sent to PADS";
    EXPECT_EQ(Stamp(2), QStringLiteral("2024-05-06T07:08:09"));
}

TEST_F(SavePtypeTest, RefusalsShowTheirBoxAndChangeNothing)
{
    ScopedNow now(moment);
    // A library the session does not know: no file written.
    EXPECT_EQ(SavePtypeToPadsLib(QStringLiteral("R10K"), *session.Logic(), QStringLiteral("nolib")), PadsLibWrite::NotWritten);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Library nolib is not found or it might be Read Only. Please check and retry."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("kRV "));
    EXPECT_FALSE(QFileInfo::exists(SavePtypeTempFile()));

    // A part type held only under another library.
    EXPECT_EQ(SavePtypeToPadsLib(QStringLiteral("C1U"), *session.Logic(), QStringLiteral("common")), PadsLibWrite::NotWritten);
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("Problem in exporting part 'C1U' from Database for PADS."));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Error:"));
    EXPECT_FALSE(QFileInfo::exists(SavePtypeTempFile()));
    EXPECT_EQ(Stamp(3), QStringLiteral("2023-01-02T03:04:05"));
}

TEST_F(SavePtypeTest, AnImportTheLibraryRefusesLeavesTheRowUnstamped)
{
    ScopedNow now(moment);
    // The library's part-type file cannot be rewritten: a folder stands in its place.
    const QString ptFile = path(QStringLiteral("libs/common.pt9"));
    ASSERT_TRUE(QFile::remove(ptFile));
    ASSERT_TRUE(QDir().mkpath(ptFile));
    EXPECT_EQ(SavePtypeToPadsLib(QStringLiteral("R10K"), *session.Logic(), QStringLiteral("common")), PadsLibWrite::NotWritten);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("Error "))) << boxes.Shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.Shown()[0].text.endsWith(QStringLiteral(" in function 'SavePtypeToPadsLib'.")));
    EXPECT_EQ(Stamp(2), QStringLiteral("2024-05-06T07:08:09"));
    // The file stays until the next call replaces it.
    EXPECT_TRUE(QFileInfo::exists(SavePtypeTempFile()));
}

// A list of part types written in one go, as the library update from Excel writes back the part
// types it changed: each goes into its library with its own lines and time stamp, one the back end
// lacks and one under a library PADS lacks show their boxes and the others are still written; on
// a server the part types are read a chunk at a time, so ten times the part types add only each
// one's own stamp (its transaction, its locks and the update).
TEST_F(SavePtypeTest, AListOfPartTypesIsReadAChunkAtATime)
{
    ScopedNow now(moment);
    const auto addPartTypes = [&](int from, int count) {
        for (int p = from; p < from + count; ++p) {
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                    "`QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) VALUES "
                                                    "(:n, :d, 'RES', 'common', '2024-05-06T07:08:09', '0 1 0 0 0')"),
                                     {{QStringLiteral(":n"), QStringLiteral("P%1").arg(p)},
                                      {QStringLiteral(":d"), QStringLiteral("D%1").arg(p)}}));
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, "
                                                    "'GATE 0 1 0' FROM Parttypes WHERE QX_PTypeName = :n"),
                                     {{QStringLiteral(":n"), QStringLiteral("P%1").arg(p)}}));
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, "
                                                    ":g FROM Parttypes WHERE QX_PTypeName = :n"),
                                     {{QStringLiteral(":n"), QStringLiteral("P%1").arg(p)},
                                      {QStringLiteral(":g"), QStringLiteral("1 0 U N%1").arg(p)}}));
        }
    };
    const auto lines = [&](const QString& name) {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, name);
        return items && items->Count() == 1 ? items->Item(1)->Lines() : QStringList();
    };

    addPartTypes(0, 3);
    const QList<std::pair<QString, QString>> list{{QStringLiteral("p1"), QStringLiteral("common")},
                                                  {QStringLiteral("NOPE"), QStringLiteral("common")},
                                                  {QStringLiteral("R10K"), QStringLiteral("nolib")},
                                                  {QStringLiteral("R10K"), QStringLiteral("common")},
                                                  {QStringLiteral("P2"), QStringLiteral("common")}};
    QList<qsizetype> done;
    const QList<PadsLibWrite> written =
        SavePtypesToPadsLib(list, *session.Logic(), [&](qsizetype i) { done << i; });
    EXPECT_EQ(written, (QList<PadsLibWrite>{PadsLibWrite::Written, PadsLibWrite::NotWritten, PadsLibWrite::NotWritten,
                                            PadsLibWrite::Written, PadsLibWrite::Written}));
    EXPECT_EQ(done, (QList<qsizetype>{0, 1, 2, 3, 4}));
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Problem in exporting part 'NOPE' from Database for PADS."));
    EXPECT_EQ(boxes.Shown()[1].text,
              QStringLiteral("Library nolib is not found or it might be Read Only. Please check and retry."));
    EXPECT_TRUE(lines(QStringLiteral("P1")).value(0).startsWith(QStringLiteral("P1 D1 ")));
    EXPECT_EQ(lines(QStringLiteral("P1")).value(1), QStringLiteral("TIMESTAMP 2026.03.04.05.06.07"));
    EXPECT_TRUE(lines(QStringLiteral("P1")).contains(QStringLiteral("1 0 U N1")));
    EXPECT_TRUE(lines(QStringLiteral("P2")).contains(QStringLiteral("1 0 U N2")));
    EXPECT_TRUE(lines(QStringLiteral("P0")).isEmpty());
    EXPECT_TRUE(ItemLines().value(0).startsWith(QStringLiteral("R10K R0603 ")));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_TimeStamp = "
                                                       "'2026-03-04T05:06:07'"))
                  .toInt(),
              3);
    EXPECT_EQ(Stamp(1), QStringLiteral("2023-01-02T03:04:05"));

    if (!test::CurrentBackEndOnServer())
        return;
    addPartTypes(3, 107);
    const int sizes[2] = {10, 100};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        QList<std::pair<QString, QString>> ptypes;
        for (int p = 10; p < 10 + sizes[s]; ++p)
            ptypes.append({QStringLiteral("P%1").arg(p), QStringLiteral("common")});
        // The rows as a road hands them over: each road knows the rows it writes back.
        const std::shared_ptr<ILogicApplication> logic = session.Logic();
        WriteBackRequest request;
        request.ptypes = test::RowsOf(ptypes);
        request.app = logic.get();
        WriteBackResult result;
        roundTrips[s] = test::RoundTripsOf([&] { result = WritePartTypesBack(request); });
        EXPECT_EQ(result.results.count(PadsLibWrite::Written), sizes[s]);
    }
    // The part types are marked before PADS is asked, their rows read and their stamps stored a
    // chunk at a time: ten times the part types make the same round trips.
    std::cout << "[round trips] part types written into PADS: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

// While a list of part types held in the back end only is written, a write to their library
// renames one row and removes another between the export and the stamp: the library holds all
// three, the third row is stamped and loses its mark, the renamed one keeps its mark (its values
// are not the library's under its new name), and one box names the two whose time stamps were not
// stored and what became of each. The library keeps the time of its load, so Library sync shows it
// as changed.
TEST_F(SavePtypeTest, OneBoxSaysWhatBecameOfTheRowsOfAListChangedMeanwhile)
{
    ScopedNow now(moment);
    {
        QFile file(path(QStringLiteral("libs/common.pt9")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QDateTime loaded = PartTypeLibraryFileTime(*session.Logic(), QStringLiteral("common"));
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("common"), loaded, kLibKindPartTypes));
    for (int p = 1; p <= 3; ++p)
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                "`QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) VALUES (:n, 'D', 'RES', "
                                                "'common', '2024-05-06T07:08:09', '0 1 0 0 0')"),
                                 {{QStringLiteral(":n"), QStringLiteral("P%1").arg(p)}}));
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, 'GATE 0 1 0' FROM Parttypes WHERE QX_DECAL = 'D';\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, '1 0 U A' FROM Parttypes WHERE QX_DECAL = 'D';\n")));
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{QStringLiteral("P1"), QStringLiteral("common")},
                                             {QStringLiteral("P2"), QStringLiteral("common")},
                                             {QStringLiteral("P3"), QStringLiteral("common")}}));
    DbError err;
    QSqlDatabase other = OpenBackendFile(backend.Path(), &err);
    ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
    // The other write begins as the library imports the file, and ends while the stamp waits for it.
    std::unique_ptr<SqlTransaction> load;
    QList<PadsLibWrite> written;
    {
        test::ScriptedWaitNotice notice;
        notice.OnFirstWait([&load] {
            EXPECT_TRUE(load->Commit());
            load.reset();
        });
        const test::PadsImportHook hook([&](const QString&) {
            if (load)
                return;
            load = std::make_unique<SqlTransaction>(other, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("common"))
                                                               .Plus(WriteLock::Names(LibraryKind::PartTypes)));
            ASSERT_TRUE(load->IsActive()) << load->Error().description.toStdString();
            ASSERT_TRUE(RunStatement(other, QStringLiteral("UPDATE Parttypes SET QX_PTypeName = 'P1-NEW' WHERE QX_PTypeName = 'P1'")));
            ASSERT_TRUE(RunStatement(other, QStringLiteral("DELETE FROM Parttypes WHERE QX_PTypeName = 'P3'")));
        });
        std::shared_ptr<ILogicApplication> logic;
        ASSERT_TRUE(GetLogicApp(logic));
        written = SavePtypesToPadsLib({{QStringLiteral("P1"), QStringLiteral("common")},
                                       {QStringLiteral("p2"), QStringLiteral("common")},
                                       {QStringLiteral("P3"), QStringLiteral("common")}},
                                      *logic);
        EXPECT_GT(notice.Waits(), 0);
    }
    load.reset();
    CloseDBConn(other);
    EXPECT_EQ(written, (QList<PadsLibWrite>{PadsLibWrite::WrittenNotStamped, PadsLibWrite::Written,
                                            PadsLibWrite::WrittenNotStamped}));
    for (const char* name : {"P1", "P2", "P3"}) {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, QString::fromLatin1(name));
        ASSERT_TRUE(items && items->Count() == 1) << name;
        EXPECT_EQ(items->Item(1)->Lines().value(1), QStringLiteral("TIMESTAMP 2026.03.04.05.06.07")) << name;
    }
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_PTypeName = 'P1-NEW'"))
                  .toString(),
              QStringLiteral("2024-05-06T07:08:09"));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_PTypeName = 'P2'"))
                  .toString(),
              QStringLiteral("2026-03-04T05:06:07"));
    QStringList marked;
    for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesOf(QStringLiteral("common")))
        marked << ptype.name;
    EXPECT_EQ(marked, QStringList({"P1-NEW"})) << "the stamp drops the marks of the rows it stamped only";
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("2 part types were written to their PADS libraries, but their time stamps were not stored:\n"
                             "The part type 'P1' (library 'common'): it was renamed 'P1-NEW' in the back end meanwhile.\n"
                             "The part type 'P3' (library 'common'): it was removed from the back end meanwhile."));
    bool found = false;
    EXPECT_EQ(ReadLibTimeStamp(QStringLiteral("common"), kLibKindPartTypes, found), loaded);
    EXPECT_TRUE(found);
    EXPECT_NE(PartTypeLibraryFileTime(*session.Logic(), QStringLiteral("common")), loaded) << "the library was written";
}

// PADS refuses a list of part types (the library's file read-only): what the write-back leaves is
// said as the back end holds it when it ends. Every part type was marked before PADS was asked;
// meanwhile a load's Yes let one mark go (its row took the library's values) and a member deleted
// another row: the one still marked is named as held in the back end only, the deleted one as gone,
// and the one the load took is named nowhere.
TEST_F(SavePtypeTest, WhatPadsRefusedIsSaidAsTheBackEndHoldsItWhenTheWriteEnds)
{
    for (int p = 1; p <= 3; ++p)
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                "`QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) VALUES (:n, 'D', 'RES', "
                                                "'common', '2024-05-06T07:08:09', '0 1 0 0 0')"),
                                 {{QStringLiteral(":n"), QStringLiteral("P%1").arg(p)}}));
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, 'GATE 0 1 0' FROM Parttypes WHERE QX_DECAL = 'D';\n"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, '1 0 U A' FROM Parttypes WHERE QX_DECAL = 'D';\n")));
    const QList<PartTypeRow> rows = test::RowsOf({{QStringLiteral("P1"), QStringLiteral("common")},
                                                  {QStringLiteral("P2"), QStringLiteral("common")},
                                                  {QStringLiteral("P3"), QStringLiteral("common")}});
    const QString file = path(QStringLiteral("libs/common.pt9"));
    const QByteArray before = ReadBytes(file);
    WriteBackResult result;
    {
        const test::PadsImportHook hook([&](const QString&) {
            QFile::setPermissions(file, QFileDevice::ReadOwner);
            SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits({rows[0].id, rows[2].id}));
            EXPECT_TRUE(tx.IsActive() && DropMarks(adoConn(), {test::MarkOf(QStringLiteral("P1"), QStringLiteral("common"))})
                        && RunStatement(adoConn(), QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = :id"),
                                        {{QStringLiteral(":id"), rows[2].id}})
                        && tx.Commit());
        });
        std::shared_ptr<ILogicApplication> logic;
        ASSERT_TRUE(GetLogicApp(logic));
        WriteBackRequest request;
        request.ptypes = rows;
        request.app = logic.get();
        result = WritePartTypesBack(request);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(result.results, QList<PadsLibWrite>(3, PadsLibWrite::NotWritten));
    EXPECT_EQ(result.left, QList<PartTypeRow>({rows[1]}));
    EXPECT_EQ(result.gone, QList<PartTypeRow>({rows[2]}));
    EXPECT_EQ(BackEndOnlyText(result.left, QStringLiteral("Write them again.")),
              QStringLiteral("The part type 'P2' (library 'common') is held in the back end only: PADS may not have taken "
                             "its values. Write them again. Until then Library sync shows that library as changed, and its "
                             "Update asks before it takes the library's values for it."));
    EXPECT_EQ(GoneText(result.gone), QStringLiteral("The part type 'P3' (library 'common') was deleted from the back end "
                                                    "meanwhile: it was not written to its PADS library."));
}

} // namespace
} // namespace korvane
