// The shared connection, second connections and connections of their own on back-end files.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/FileModesObeyed.h"
#include "support/ScriptedMessageBox.h"
#include "support/SqliteLockProbe.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;

namespace {

// Exercises opening, probing, replacing and closing connections to back-end files, then the dates
// kept in tblDates, the emptying of tables, the size of the write-ahead log and the text form of
// dates. In most tests TempBackend creates a file and makes it the current back end, which
// adoConn() reaches as the shared connection. Further connections are opened beside it, and this
// helper reads one value through whichever connection is passed, so a test can compare what each
// of them sees.
QVariant Scalar(const QSqlDatabase& db, const QString& sql)
{
    return QueryScalar(db, sql);
}

// Opening with WriteOnly empties an existing file, and the bytes are flushed when f closes at the
// end of the function. ASSERT_TRUE needs a function returning void; if it fails, it leaves only
// this helper, with the test marked as failed.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Backend, ConnectsWithForeignKeysWalAndBusyTimeoutOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    QSqlDatabase db = adoConn();
    ASSERT_TRUE(db.isOpen());
    // SQLite keeps foreign key checking and the busy timeout per connection, so they must be set
    // at every open. The WAL mode, in contrast, is stored in the file.
    EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA busy_timeout")).toInt(), Backend::kBusyTimeoutMs);
    EXPECT_EQ(ConnectionFilePath(db), BackendName(be.Path()));
}

// A connect that fails creates nothing, keeps the connection that was there, and never accepts a
// file that is not SQLite.
TEST(Backend, RefusesMissingAndForeignFilesOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString missing = QDir(be.Folder()).filePath(QStringLiteral("missing.mdb"));
    const QString text = QDir(be.Folder()).filePath(QStringLiteral("notes.mdb"));
    const QString empty = QDir(be.Folder()).filePath(QStringLiteral("empty.mdb"));
    WriteFile(text, "This is not a database.\r\nSecond line\r\n");
    // SQLite by itself takes a zero-length file for a new, empty database, so this case needs a
    // refusal of its own.
    WriteFile(empty, QByteArray());
    // In an SQLite URI, # and ? end the path and % starts an escape. The file is absent during the
    // loop and is created only afterwards, to show that the name itself is no obstacle.
    const QString withSpecials = QDir(be.Folder()).filePath(QStringLiteral("a #b?c%d.mdb"));

    // exists tells whether the file is there beforehand; it must be so afterwards as well, with
    // the same bytes.
    struct Case { QString path; bool exists; } cases[] = {
        {missing, false}, {text, true}, {empty, true}, {QString(), false}, {withSpecials, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = c.exists ? [&] { QFile f(c.path); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        // Both ways of setting the shared connection, and the separate one below, must turn the
        // path down. After the first refusal the shared connection must still be on the file it
        // had.
        EXPECT_FALSE(SetDBConnACE12(c.path));
        EXPECT_TRUE(adoConn().isOpen());
        EXPECT_EQ(ConnectionFilePath(adoConn()), BackendName(be.Path()));
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Preferences")).toInt(), 0);
        EXPECT_FALSE(SetDBConnACE16(c.path));
        DbError err;
        QSqlDatabase own = OpenBackendFile(c.path, &err);
        EXPECT_FALSE(own.isOpen());
        EXPECT_TRUE(err.IsSet());
        // An empty path names no file, so the checks on disk do not apply.
        if (c.path.isEmpty())
            continue;
        EXPECT_EQ(QFileInfo::exists(c.path), c.exists);
        EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral("-wal")));
        if (c.exists) {
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
    }
    // A good file still connects afterwards, also under a name with URI characters.
    ASSERT_TRUE(QFile::copy(be.Path(), withSpecials));
    EXPECT_TRUE(SetDBConnACE16(withSpecials));
    // Comparing the whole path shows that nothing was cut off at # or ? and that %d was not
    // decoded.
    EXPECT_EQ(ConnectionFilePath(adoConn()), QFileInfo(withSpecials).absoluteFilePath());
    EXPECT_TRUE(SetDBConnACE12(be.Path()));
}

// Connections that come and go on the shared connection's file (each examining the file through
// SQLite) never drop the locks by which another program sees that this one has it open.
TEST(Backend, FurtherConnectionsKeepTheLocksOfTheSharedOneOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString path = be.Path();
    EXPECT_TRUE(test::HoldsSqliteLocks(path));
    // On POSIX systems, closing any descriptor of a file drops all record locks the process holds
    // on it, even those taken through another descriptor. SQLite puts off such closes for its own
    // connections, but a plain open and close of the file would lose the shared connection's
    // locks. Each step therefore opens and closes in a different way.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"own connection", [&] { QSqlDatabase db = OpenBackendFile(path); EXPECT_TRUE(db.isOpen()); CloseDBConn(db); }},
        {"reading", [&] { QSqlDatabase db = OpenBackendFileForReading(path); EXPECT_TRUE(db.isOpen()); CloseDBConn(db); }},
        {"upkeep", [&] { QSqlDatabase db = OpenBackendFileForUpkeep(path); EXPECT_TRUE(db.isOpen()); CloseDBConn(db); }},
        {"probe", [&] { EXPECT_TRUE(CanConnectBackendFile(path)); }},
        {"second connection", [&] { QSqlDatabase db; EXPECT_TRUE(SetNewDBConn(path, db)); CloseDBConn(db); }},
        {"reconnect", [&] { EXPECT_TRUE(SetDBConnACE12(path)); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Checked after each step, so that the name printed points to the one that lost the locks.
        EXPECT_TRUE(test::HoldsSqliteLocks(path)) << name;
    }
    ReleaseSharedConnection();
    // Once the shared connection is gone no lock may remain, which also shows that the steps left
    // no connection open.
    EXPECT_TRUE(test::HoldsNoSqliteLocks(path));
}

// The probe before the shared connection writes nothing and refuses what it would refuse.
TEST(Backend, CanConnectBackendFileWritesNothing)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString journal = QDir(be.Folder()).filePath(QStringLiteral("journal.mdb"));
    const QString text = QDir(be.Folder()).filePath(QStringLiteral("notes.mdb"));
    const QString readOnly = QDir(be.Folder()).filePath(QStringLiteral("readonly.mdb"));
    WriteFile(text, "This is not a database.\r\n");
    // This file is built from the schema script and is not the one the shared connection has open,
    // so files appearing beside it can be put down to the probe.
    ASSERT_TRUE(test::CreateBackendFromScript(journal, TempBackend::SchemaScriptPath()));
    ASSERT_TRUE(QFile::copy(journal, readOnly));
    QFile(readOnly).setPermissions(QFileDevice::ReadOwner);
    const QByteArray before = test::ReadBytes(journal);
    EXPECT_TRUE(CanConnectBackendFile(journal));
    EXPECT_TRUE(test::ReadBytes(journal) == before);
    // These are the files SQLite keeps beside a database: the write-ahead log, its shared-memory
    // index and the rollback journal. Any of them left over would mean that the probe had written
    // to the folder.
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(journal + QLatin1String(side))) << side;
    DbError err;
    EXPECT_FALSE(CanConnectBackendFile(text, &err));
    EXPECT_EQ(err.description, QStringLiteral("The file '%1' is not a back-end database.").arg(text));
    // A file the user may not write is refused, and stays as it was; the mode bits hold for root too.
    const QByteArray readOnlyBefore = test::ReadBytes(readOnly);
    test::FileModesObeyed modes;
    // Confirms the precondition: if the process could still write the file, the refusal below
    // would not be put to the test.
    ASSERT_FALSE(test::FileModesObeyed::Writable(readOnly));
    // Clears the text of the earlier refusal, so that the next description can only come from this
    // call.
    err = DbError();
    EXPECT_FALSE(CanConnectBackendFile(readOnly, &err));
    EXPECT_EQ(err.description, QStringLiteral("The file '%1' cannot be written.").arg(readOnly));
    EXPECT_TRUE(test::ReadBytes(readOnly) == readOnlyBefore);
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(readOnly + QLatin1String(side))) << side;
}

TEST(Backend, SecondConnectionSeesCommittedWrites)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    QSqlDatabase second;
    ASSERT_TRUE(SetNewDBConn(be.Path(), second));
    EXPECT_NE(second.connectionName(), adoConn().connectionName());
    if (EngineOf(second) == BackendEngine::Sqlite) {
        EXPECT_EQ(Scalar(second, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    }

    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('x', '2024-03-01T10:00:00')")));
    // The insert went through the current back end, so the second connection can count it only
    // once it is committed.
    EXPECT_EQ(Scalar(second, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 1);

    // Writes of the second connection reach the shared one too.
    EXPECT_TRUE(RunStatement(second, QStringLiteral("DELETE FROM tblDates")));
    EXPECT_EQ(Scalar(adoConn(), QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 0);

    // Replacing the caller's connection closes the one it held.
    const QString oldName = second.connectionName();
    ASSERT_TRUE(SetNewDBConn(be.Path(), second));
    // The old connection must be gone from Qt's registry of connections, not merely closed;
    // otherwise each replacement would leave an entry behind.
    EXPECT_FALSE(QSqlDatabase::contains(oldName));
    CloseDBConn(second);
    // CloseDBConn also resets the caller's variable, so the handle is invalid afterwards, while
    // the shared connection stays open.
    EXPECT_FALSE(second.isValid());
    EXPECT_TRUE(adoConn().isOpen());
}

TEST(Backend, SetNewDBConnShowsItsMessageOnFailure)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString missing = QDir(be.Folder()).filePath(QStringLiteral("gone.mdb"));
    ScriptedMessageBox box;
    // The message names the current back end first and the path that failed second. The box is
    // told the text and the answer beforehand, and the count below requires that exactly one
    // message appeared.
    box.Expect(MsgAnswer::OK, QStringLiteral("SetNewDBConn:  Error in connecting to db '") + be.Path() + QStringLiteral("'.\nString: ")
                                  + missing);
    QSqlDatabase conn;
    EXPECT_FALSE(SetNewDBConn(missing, conn));
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(box.Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(adoConn().isOpen());
}

TEST(Backend, StatusTextNamesVersionThenPath)
{
    // No back end is needed here: the path only goes into the text, which is kept in
    // Backend::strDBStatus.
    SetDBStatus(QStringLiteral("/data/parts.mdb"));
    EXPECT_EQ(Backend::strDBStatus, QStringLiteral("kRV 9.7.65 connected to /data/parts.mdb"));
}

TEST(Backend, OwnConnectionLeavesTheSharedOneOnTheCurrentBackend)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QString other = be.MakeAnother(QStringLiteral("other.mdb"));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblDates (dteNm) VALUES ('current')")));

    QSqlDatabase own = OpenBackendFile(other);
    ASSERT_TRUE(own.isOpen());
    // The two files hold different names, 'current' and 'other', so a row written through the
    // wrong connection would show in the list read below.
    EXPECT_TRUE(RunStatement(own, QStringLiteral("INSERT INTO tblDates (dteNm) VALUES ('other')")));
    EXPECT_EQ(Scalar(own, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

    EXPECT_EQ(ConnectionFilePath(adoConn()), BackendName(be.Path()));
    EXPECT_EQ(Scalar(adoConn(), QStringLiteral("SELECT group_concat(dteNm) FROM tblDates")).toString(), QStringLiteral("current"));
    CloseDBConn(own);
    EXPECT_TRUE(adoConn().isOpen());
    // Opening and closing a separate connection must not change the recorded path of the current
    // back end either.
    EXPECT_EQ(Backend::strCurDBPath, be.Path());
}

TEST(Backend, DatesFromTblDates)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // The dates are stored in two forms, ISO text and a number of days with a fraction, and NULL
    // stands for a row without a date. The doubled quote is SQL's way to write the name Old's.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "INSERT INTO tblDates (dteNm, dte) VALUES ('AtonLibUpd', '2023-11-05T14:30:00');"
        "INSERT INTO tblDates (dteNm, dte) VALUES ('Old''s', 45000.5);"
        "INSERT INTO tblDates (dteNm, dte) VALUES ('NoDate', NULL);")));
    // A start value that no row holds shows that a failed lookup leaves the caller's variable
    // alone.
    const QDateTime untouched(QDate(2000, 1, 1), QTime(1, 2, 3));
    struct Case { const char* name; bool found; QDateTime expected; } cases[] = {
        {"AtonLibUpd", true, QDateTime(QDate(2023, 11, 5), QTime(14, 30))},
        {"atonlibupd", true, QDateTime(QDate(2023, 11, 5), QTime(14, 30))},
        {"Old's", true, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
        {"NoDate", false, untouched},
        {"Missing", false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDateTime d = untouched;
        EXPECT_EQ(GetDateFrTblDates(QString::fromUtf8(c.name), d), c.found);
        EXPECT_EQ(d, c.expected);
    }
}

TEST(Backend, SetDateInTblDatesAddsTheRowOnceAndThenUpdatesIt)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // The half second is there to be lost: 14:07:09.500 is read back as 14:07:09.
    const QDateTime first(QDate(2024, 3, 5), QTime(14, 7, 9, 500));
    const QDateTime second(QDate(2025, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("AtonLibUpd"), first));
    QDateTime read;
    ASSERT_TRUE(GetDateFrTblDates(QStringLiteral("AtonLibUpd"), read));
    EXPECT_EQ(read, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); // whole seconds
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("atonlibupd"), second)); // names compare without case
    ASSERT_TRUE(GetDateFrTblDates(QStringLiteral("AtonLibUpd"), read));
    EXPECT_EQ(read, second);
    // The second call used another spelling of the name, so a count of 1 shows that it updated the
    // row instead of adding one.
    EXPECT_EQ(Scalar(adoConn(), QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'AtonLibUpd'")).toInt(), 1);
    // A name holding a quote is a value like any other.
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("it's"), first));
    // One row for AtonLibUpd and one for it's.
    EXPECT_EQ(Scalar(adoConn(), QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 2);
}

TEST(Backend, EmptyTable)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Order is an SQL keyword, so a statement built with the bare name would not parse; EmptyTable
    // has to quote it.
    ASSERT_TRUE(be.ExecScript(QStringLiteral("CREATE TABLE \"Order\" (x TEXT); INSERT INTO \"Order\" VALUES ('a');"
                                             "INSERT INTO \"Order\" VALUES ('b');")));
    EXPECT_TRUE(EmptyTable(QStringLiteral("Order")));
    EXPECT_EQ(Scalar(adoConn(), QStringLiteral("SELECT count(*) FROM \"Order\"")).toInt(), 0);
    // A table that does not exist and an empty name both give false, unlike a table that was
    // emptied.
    EXPECT_FALSE(EmptyTable(QStringLiteral("NoSuchTable")));
    EXPECT_FALSE(EmptyTable(QString()));
}

// A reader that keeps the log in use while large writes go on must not leave it at its largest
// once it has let go: the log is emptied after the next write and is never kept beyond the limit.
TEST(Backend, TheWriteAheadLogIsEmptiedAfterLargeWritesOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("PRAGMA journal_size_limit")).toLongLong(), Backend::kWalSizeLimitBytes);
    ASSERT_TRUE(be.Exec(QStringLiteral("CREATE TABLE Scratch (b BLOB)")));
    const QString wal = be.Path() + QStringLiteral("-wal");

    QSqlDatabase reader;
    ASSERT_TRUE(SetNewDBConn(be.Path(), reader));
    {
        // The query lives in its own block so that it is destroyed before CloseDBConn; Qt wants no
        // query left on a connection that is removed.
        QSqlQuery read(reader);
        ASSERT_TRUE(read.exec(QStringLiteral("BEGIN")));
        // BEGIN alone takes no snapshot in SQLite; the first read does. From here on, pages
        // written later have to stay in the log for as long as this transaction lasts.
        ASSERT_TRUE(read.exec(QStringLiteral("SELECT count(*) FROM QX_Preferences")));
        ASSERT_TRUE(read.next());
        // Beyond the limit while the reader holds its snapshot: nothing can be copied back yet.
        const int chunk = 4 * 1024 * 1024;
        // The loop goes one chunk past the threshold, so the log is certain to exceed it. With a
        // threshold of 16 MiB, for example, written would run 0, 4, 8, 12, 16 and 20 MiB, which
        // makes six inserts and 24 MiB.
        for (qint64 written = 0; written <= Backend::kWalCheckpointBytes + chunk; written += chunk) {
            // Each chunk is committed by itself, so the log has a chance to be emptied after each
            // one and grows only because the reader holds it.
            SqlTransaction tx(adoConn());
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Scratch (b) VALUES (zeroblob(:n))"),
                                     {{QStringLiteral(":n"), chunk}}));
            ASSERT_TRUE(tx.Commit());
        }
        EXPECT_GT(QFileInfo(wal).size(), Backend::kWalCheckpointBytes);
        // Ends the SELECT first, so that no pending read holds on to the snapshot when the
        // transaction is committed.
        read.finish();
        ASSERT_TRUE(read.exec(QStringLiteral("COMMIT")));
    }
    // The reader stays open, idle; the next write empties the log.
    SqlTransaction tx(adoConn());
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM Scratch")));
    ASSERT_TRUE(tx.Commit());
    // The log file may remain, but no larger than the limit that was set on the connection.
    EXPECT_LE(QFileInfo(wal).size(), Backend::kWalSizeLimitBytes);
    EXPECT_EQ(QueryScalar(reader, QStringLiteral("SELECT count(*) FROM Scratch")).toInt(), 0);
    CloseDBConn(reader);
}

// The stored form of a moment is written by hand for years of four digits; it is the text Qt's
// formatting gives, at every field's edges, and Qt's own text beyond them.
TEST(DateToDbText, WritesWhatQtsFormattingWrites)
{
    // Years 1 and 999 need padding to 0001 and 0999, and the 999 milliseconds must be dropped, not
    // rounded up into the year 10000. The years 10000 and -5 lie outside four digits. The last
    // moment is a leap day in UTC, whose zone must not appear in the text: 2024-02-29T12:00:01.
    const QDateTime moments[] = {
        QDateTime(QDate(2021, 4, 14), QTime(5, 57, 5)),  QDateTime(QDate(1, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0)),       QDateTime(QDate(-5, 6, 7), QTime(8, 9, 10)),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1), QTimeZone::utc()),
    };
    for (const QDateTime& moment : moments)
        EXPECT_EQ(DateToDbText(moment), moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) << moment.toString().toStdString();
    // An invalid moment has no stored form, so its text is empty.
    EXPECT_TRUE(DateToDbText(QDateTime()).isEmpty());
}
