// Writers of one back end take turns only where they change the same things: on a server two
// loads of two libraries, a library's load and a save of another library's part type, the general
// writers and the libraries' writers go at once; the same library, the same part type, a change of
// every library and the general writers among themselves wait. On a file every writer waits for
// the one before (SQLite's one writer). A writer that waits shows the notice, saying who writes
// what, and lands once the other write is done, or is cancelled by the user and writes nothing.
// The server tests skip without a test server.

#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/BackendCodePageScopes.h"
#include "database/RowLists.h"
#include "database/SavedQueries.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlDialect.h"
#include "database/ServerRequest.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "database/WriteWait.h"

#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvane {
namespace {

enum class Engine { File, Server };

// Two connections of one back end, each standing for another user; a back end with part types
// P1 and P2 in library L1, Q1 in L2.
class TeamWriteLocks : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Server) {
            if (test::TempServerDatabase::AdminAddress().isEmpty())
                GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
            QString error;
            server = test::TempServerDatabase::OfTheSchema(&error);
            ASSERT_TRUE(server) << error.toStdString();
            address = server->Address();
        } else {
            file = std::make_unique<test::TempBackend>();
            ASSERT_TRUE(file->IsValid()) << file->ErrorText().toStdString();
            if (EngineOf(file->Db()) != BackendEngine::Sqlite)
                GTEST_SKIP() << "the back ends of this run are on the server (the Server cases cover it)";
            ReleaseSharedConnection();
            address = file->Path();
        }
        ASSERT_FALSE(address.isEmpty());
        a = Open();
        b = Open();
        for (const char* row : {"'P1', 'L1'", "'P2', 'L1'", "'Q1', 'L2'"})
            ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (%1)")
                                            .arg(QLatin1String(row))));
    }
    void TearDown() override
    {
        CloseDBConn(a);
        CloseDBConn(b);
        ReleaseSharedConnection();
    }
    QSqlDatabase Open()
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(address, &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        return db;
    }
    qint64 IdOf(const char* name)
    {
        return QueryScalar(a, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n"),
                           {{QStringLiteral(":n"), QString::fromLatin1(name)}})
            .toLongLong();
    }
    qint64 Count(const QString& sql, const QVariantMap& values = {})
    {
        QSqlDatabase db = Open();
        const qint64 n = QueryScalar(db, sql, values).toLongLong();
        CloseDBConn(db);
        return n;
    }
    bool OnServer() const { return GetParam() == Engine::Server; }

    std::unique_ptr<test::TempServerDatabase> server;
    std::unique_ptr<test::TempBackend> file;
    QString address;
    QSqlDatabase a;
    QSqlDatabase b;
};

// Each pair: what one user's open transaction holds, what another's asks for, and whether the
// other waits on a server (on a file every writer waits). The waiting one is cancelled at the
// notice's first turn and has then begun nothing.
TEST_P(TeamWriteLocks, AWriterWaitsOnlyForTheWritersOfWhatItChanges)
{
    const qint64 p1 = IdOf("P1");
    const qint64 p2 = IdOf("P2");
    const qint64 q1 = IdOf("Q1");
    const WriteScope general;
    const auto load = [](const char* library) { return WriteScope::LibraryLoad(LibraryKind::PartTypes, QString::fromLatin1(library)); };
    struct Case {
        const char* name;
        WriteScope held;
        WriteScope wanted;
        bool waitsOnServer;
        const char* heldShownAs;  // what the notice says the holder does
    } const cases[] = {
        {"two general writers", general, general, true, "writing to the back end"},
        {"two loads of two libraries", load("L1"), load("L2"), false, ""},
        {"two loads of one library", load("L1"), load("l1"), true, "loading the library 'L1'"},
        {"a load and a general writer", load("L1"), general, false, ""},
        {"a general writer and a load", general, load("L1"), false, ""},
        {"a load and a save of its part type", load("L1"), WriteScope::PartTypeEdit(p1), true, "loading the library 'L1'"},
        {"a load and a save of another library's", load("L1"), WriteScope::PartTypeEdit(q1), false, ""},
        {"two saves of one part type", WriteScope::PartTypeEdit(p1), WriteScope::PartTypeEdit(p1), true, "saving a part type"},
        {"two saves of two part types", WriteScope::PartTypeEdit(p1), WriteScope::PartTypeEdit(p2), false, ""},
        {"a change of every library and a load", WriteScope::EveryLibrary(QStringLiteral("recalculating")), load("L2"), true,
         "recalculating"},
        {"a load and a change of every library", load("L1"), WriteScope::EveryLibrary(QStringLiteral("recalculating")), true,
         "loading the library 'L1'"},
        {"a decal library and the part types of that name", WriteScope::LibraryLoad(LibraryKind::Decals, QStringLiteral("L1")),
         load("L1"), false, ""},
    };
    const QString holder = OnServer() ? QueryScalar(a, QStringLiteral("SELECT current_user")).toString() : QString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool waits = !OnServer() || c.waitsOnServer;
        SqlTransaction held(a, c.held);
        ASSERT_TRUE(held.IsActive()) << held.Error().description.toStdString();
        test::ScriptedWaitNotice notice;
        notice.CancelAt(1);
        {
            SqlTransaction wanted(b, c.wanted);
            EXPECT_EQ(wanted.IsActive(), !waits) << wanted.Error().description.toStdString();
            EXPECT_EQ(notice.Waits() > 0, waits);
            EXPECT_EQ(wanted.Error().cancelled, waits);
            EXPECT_EQ(SqlTransaction::InTransaction(b), wanted.IsActive());
        }
        if (waits) {
            ASSERT_EQ(notice.Texts().size(), 1);
            const QString text = notice.Texts().first();
            EXPECT_TRUE(text.contains(QLatin1String("Cancel"))) << text.toStdString();
            if (OnServer()) {
                EXPECT_TRUE(text.contains(QStringLiteral("'%1'").arg(holder))) << text.toStdString();
                EXPECT_TRUE(text.contains(QLatin1String(c.heldShownAs))) << text.toStdString();
            }
        }
        EXPECT_EQ(notice.Dones(), waits ? 1 : 0);
    }
}

// A writer that waits lands once the other write is done; both writes are there.
TEST_P(TeamWriteLocks, AWriterThatWaitsLandsOnceTheOtherWriteIsDone)
{
    const qint64 p1 = IdOf("P1");
    auto held = std::make_unique<SqlTransaction>(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(held->IsActive());
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P3', 'L1')")));
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&held] {
        EXPECT_TRUE(held->Commit());
        held.reset();
    });
    {
        SqlTransaction save(b, WriteScope::PartTypeEdit(p1));
        ASSERT_TRUE(save.IsActive()) << save.Error().description.toStdString();
        ASSERT_TRUE(RunStatement(b, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                   "VALUES (:p, 'Checked', 'yes')"),
                                 {{QStringLiteral(":p"), p1}}));
        EXPECT_TRUE(save.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    EXPECT_EQ(notice.Dones(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = 'P3'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'Checked'")), 1);
}

// While a transaction waits for its turn the windows run (the notice's Cancel), and with them a
// timer that may write on the same connection: on a server the transaction is begun and counted as
// such (its BEGIN went before its locks), and the timer's write is refused, never run inside the
// half-begun transaction or committing it; the transaction then lands with its own rows only.
TEST_P(TeamWriteLocks, AWriteOnAConnectionWhileItWaitsForItsTurnIsRefused)
{
    auto held = std::make_unique<SqlTransaction>(a);
    ASSERT_TRUE(held->IsActive());
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        EXPECT_EQ(SqlTransaction::InTransaction(b), OnServer());
        DbError err;
        EXPECT_FALSE(RunStatement(b, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('timer', 'x')"), {}, &err));
        EXPECT_TRUE(err.description.contains(QLatin1String("waiting"))) << err.description.toStdString();
        SqlTransaction timers(b);
        EXPECT_FALSE(timers.IsActive());
        EXPECT_TRUE(held->Commit());
        held.reset();
    });
    {
        SqlTransaction mine(b);
        ASSERT_TRUE(mine.IsActive()) << mine.Error().description.toStdString();
        ASSERT_TRUE(RunStatement(b, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('mine', 'x')")));
        EXPECT_TRUE(mine.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'timer'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'mine'")), 1);
}

// A statement over a list made ready before its connection waits for its turn is refused as every
// statement is when it runs during the wait, before any chunk of it is sent: a timer's read of a
// list answers nothing at once instead of running beside the half-begun transaction (on a server
// on the connection whose request for the locks is still out). Once the wait is over it runs.
TEST_P(TeamWriteLocks, AStatementOverAListWhileItsConnectionWaitsIsRefused)
{
    RowListStatement list(b);
    DbError err;
    ASSERT_TRUE(list.Prepare(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_PTypeName IN (%1)"),
                             QStringLiteral("%2"), 1, 10, &err))
        << err.description.toStdString();
    const QVariantList names{QStringLiteral("P1"), QStringLiteral("Q1")};
    QStringList found;
    const auto read = [&](qsizetype, QSqlQuery& q) {
        while (q.next())
            found << q.value(0).toString();
        return true;
    };
    auto held = std::make_unique<SqlTransaction>(a);
    ASSERT_TRUE(held->IsActive());
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        DbError refused;
        EXPECT_FALSE(list.RunAll(names, {}, read, &refused));
        EXPECT_TRUE(found.isEmpty());
        EXPECT_TRUE(refused.description.contains(QLatin1String("waiting"))) << refused.description.toStdString();
        EXPECT_TRUE(held->Commit());
        held.reset();
    });
    {
        SqlTransaction mine(b);
        ASSERT_TRUE(mine.IsActive()) << mine.Error().description.toStdString();
        EXPECT_TRUE(mine.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    ASSERT_TRUE(list.RunAll(names, {}, read, &err)) << err.description.toStdString();
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("P1"), QStringLiteral("Q1")}));
}

// On a server every wait is bounded or shown: a wait for a scope's lock stands in the server's
// queue with the notice and lifts the session's lock_timeout only for itself; any other wait (for a
// row another program's transaction changed) ends after the busy time with the server's lock
// timeout, and nothing of the transaction that waited is kept.
TEST_P(TeamWriteLocks, AWaitForALockKeepsTheSessionsBoundAndARowWaitEndsAfterTheBusyTime)
{
    if (!OnServer())
        GTEST_SKIP() << "SQLite's busy wait bounds every wait on a file";
    const auto timeout = [this] { return QueryScalar(b, QStringLiteral("SELECT current_setting('lock_timeout')")).toString(); };
    const QString bound = timeout();
    EXPECT_EQ(bound, QStringLiteral("5s"));
    {
        auto held = std::make_unique<SqlTransaction>(a);
        ASSERT_TRUE(held->IsActive());
        test::ScriptedWaitNotice notice;
        notice.OnFirstWait([&] {
            EXPECT_TRUE(held->Commit());
            held.reset();
        });
        SqlTransaction mine(b);
        ASSERT_TRUE(mine.IsActive()) << mine.Error().description.toStdString();
        EXPECT_EQ(timeout(), bound);
        EXPECT_TRUE(mine.Commit());
        EXPECT_GE(notice.Waits(), 1);
    }
    EXPECT_EQ(timeout(), bound);

    // Another program changes P1's row in a transaction of its own, holding none of the locks.
    QSqlDatabase other = Open();
    QSqlQuery raw(other);
    ASSERT_TRUE(raw.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(raw.exec(QStringLiteral("UPDATE \"Parttypes\" SET \"QX_TimeStamp\" = 'other' WHERE \"QX_PTypeName\" = 'P1'")));
    DbError err;
    {
        SqlTransaction edit(b, WriteScope::PartTypeEdit(IdOf("P1")));
        ASSERT_TRUE(edit.IsActive()) << edit.Error().description.toStdString();
        EXPECT_FALSE(RunStatement(b, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = 'mine' WHERE QX_PTypeName = 'P1'"), {}, &err));
    }
    EXPECT_TRUE(err.description.contains(QLatin1String("lock timeout"))) << err.description.toStdString();
    EXPECT_TRUE(raw.exec(QStringLiteral("ROLLBACK")));
    raw.finish();
    CloseDBConn(other);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_TimeStamp IN ('mine', 'other')")), 0);
}

// No writer waits for a lock while holding one that comes after it: a copy of a part type (its
// part type, then the names lock) that waits for a load of its library holds nothing the load asks
// for meanwhile, so the load's check of its names at its end (a scope nested in the load) gets the
// names lock at once and commits, and then the copy goes on. Were the copy to hold the names lock
// while it waits, the two would wait for each other and the server would break one of them.
TEST_P(TeamWriteLocks, ACopyWaitingForALoadHoldsNoLockTheLoadAsksForAtItsEnd)
{
    if (!OnServer())
        GTEST_SKIP() << "a file has one writer at a time";
    const qint64 p1 = IdOf("P1");
    auto load = std::make_unique<SqlTransaction>(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(load->IsActive());
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P9', 'L1')")));
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        SqlTransaction names(a, WriteScope({WriteLock::Names(LibraryKind::PartTypes)}, QStringLiteral("checking names")));
        EXPECT_TRUE(names.IsActive()) << names.Error().description.toStdString();
        EXPECT_TRUE(names.Commit());
        EXPECT_TRUE(load->Commit());
        load.reset();
    });
    {
        SqlTransaction copy(b, WriteScope::PartTypeEdit(p1).Plus(WriteLock::Names(LibraryKind::PartTypes)));
        ASSERT_TRUE(copy.IsActive()) << copy.Error().description.toStdString();
        // As a copy does: the new row keeps its source's library.
        ASSERT_TRUE(RunStatement(b, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) "
                                                   "SELECT 'P1_new', `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :k"),
                                 {{QStringLiteral(":k"), p1}}));
        EXPECT_TRUE(copy.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName IN ('P9', 'P1_new')")), 2);
}

// A write outside a transaction (a statement that commits by itself) takes its turn as a
// transaction does: it waits for another program's write, with the notice, and lands after it, or
// is cancelled and writes nothing. On a server a write that would wait for this program's own
// open transaction on another connection goes on at once, as it always did.
TEST_P(TeamWriteLocks, AWriteOutsideATransactionWaitsItsTurnOrIsCancelled)
{
    struct Case {
        const char* name;
        bool otherProgram;
        bool cancel;
        qint64 rows;
    } const cases[] = {
        {"lands after the other program's write", true, false, 1},
        {"cancelled", true, true, 0},
        {"this program's own transaction on another connection", false, false, 1},
    };
    for (const Case& c : cases) {
        if (!c.otherProgram && !OnServer())
            continue;   // a file has one writer, whoever holds it
        SCOPED_TRACE(c.name);
        const QString setting = QString::fromLatin1(c.name);
        std::unique_ptr<SqlTransaction> own;
        QSqlQuery other(a);
        if (!c.otherProgram) {
            own = std::make_unique<SqlTransaction>(a);
            ASSERT_TRUE(own->IsActive());
        } else if (OnServer()) {
            // Another program's write: a transaction this program does not know as its own.
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
            ASSERT_TRUE(TakeWriteLocks(a, WriteScope().Locks(), QStringLiteral("writing to the back end")));
        } else {
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        test::ScriptedWaitNotice notice;
        if (c.cancel)
            notice.CancelAt(1);
        else if (c.otherProgram)
            notice.OnFirstWait([&other] { EXPECT_TRUE(other.exec(QStringLiteral("COMMIT"))); });
        DbError err;
        EXPECT_EQ(RunStatement(b, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:s, 'b')"),
                               {{QStringLiteral(":s"), setting}}, &err),
                  c.rows == 1)
            << err.description.toStdString();
        EXPECT_EQ(err.cancelled, c.cancel);
        EXPECT_EQ(notice.Waits() > 0, c.otherProgram);
        if (c.cancel)
            EXPECT_TRUE(other.exec(QStringLiteral("COMMIT")));
        if (own)
            EXPECT_TRUE(own->Commit());
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = :s"), {{QStringLiteral(":s"), setting}}),
                  c.rows);
    }
}

// A write queued behind a change of every library that itself waits (for a load of L1) is told of
// that change, which is what it waits for, not of the load, which keeps only the change waiting; a
// setting, which that change does not hold meanwhile, is written at once.
TEST_P(TeamWriteLocks, AWaitBehindAQueuedChangeOfEveryLibraryNamesThatChange)
{
    if (!OnServer())
        GTEST_SKIP() << "a file has one writer at a time, whoever it is";
    const qint64 q1 = IdOf("Q1");
    QSqlDatabase owner = Open();
    const QString user = QueryScalar(a, QStringLiteral("SELECT current_user")).toString();
    auto load = std::make_unique<SqlTransaction>(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(load->IsActive());
    struct Case {
        const char* name;
        WriteScope scope;
        bool waits;
    } const cases[] = {
        {"a load of another library", WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L2")), true},
        {"a change of another library", WriteScope::LibraryChange(LibraryKind::PartTypes, QStringLiteral("L2")), true},
        {"a save of another library's part type", WriteScope::PartTypeEdit(q1), true},
        {"a copy of it", WriteScope::PartTypeEdit(q1).Plus(WriteLock::Names(LibraryKind::PartTypes)), true},
        {"a load of a decal library", WriteScope::LibraryLoad(LibraryKind::Decals, QStringLiteral("D1")), true},
        {"a setting", WriteScope(), false},
    };
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = notice.Waits();
            notice.CancelAt(before + 1);
            {
                SqlTransaction queued(b, c.scope);
                EXPECT_EQ(queued.IsActive(), !c.waits) << queued.Error().description.toStdString();
            }
            EXPECT_EQ(notice.Waits() > before, c.waits);
            if (c.waits) {
                const QString text = notice.Texts().last();
                EXPECT_TRUE(text.contains(QStringLiteral("The user '%1' is re-decoding the stored text.").arg(user)))
                    << text.toStdString();
                EXPECT_FALSE(text.contains(QLatin1String("loading"))) << text.toStdString();
            }
        }
        notice.CancelAt(0);
        EXPECT_TRUE(load->Commit());
        load.reset();
    });
    {
        SqlTransaction change(owner, WriteScope::EveryLibrary(QStringLiteral("re-decoding the stored text")));
        ASSERT_TRUE(change.IsActive()) << change.Error().description.toStdString();
        EXPECT_TRUE(change.Commit());
    }
    EXPECT_TRUE(notice.Texts().first().contains(QLatin1String("loading the library 'L1'"))) << notice.Texts().first().toStdString();
    CloseDBConn(owner);
}

// The catalogue's lookups sent as written are refused as every statement is while the connection
// waits for its turn: a timer's lookup answers at once, nothing found, instead of waiting with the
// windows frozen until the other user's write is done.
TEST_P(TeamWriteLocks, ALookupOfTheCatalogueWhileTheConnectionWaitsIsRefused)
{
    auto held = std::make_unique<SqlTransaction>(a);
    ASSERT_TRUE(held->IsActive());
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        bool found = true;
        EXPECT_TRUE(DeclaredColumnType(b, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), &found).isEmpty());
        EXPECT_FALSE(found);
        EXPECT_TRUE(SchemaObjectType(b, QStringLiteral("Parttypes")).isEmpty());
        EXPECT_TRUE(SchemaObjectNames(b, QStringLiteral("table")).isEmpty());
        bool ok = true;
        ViewDefinition(b, QStringLiteral("qryAttributes"), &ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(RefreshAttrsCrosstab(b));
        MayChangeTable(b, QStringLiteral("Parttypes"), nullptr);
        EXPECT_TRUE(held->Commit());
        held.reset();
    });
    {
        SqlTransaction mine(b);
        ASSERT_TRUE(mine.IsActive()) << mine.Error().description.toStdString();
        EXPECT_TRUE(mine.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    bool found = false;
    EXPECT_FALSE(DeclaredColumnType(b, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), &found).isEmpty());
    EXPECT_TRUE(found);
}

// The notice names who keeps the write from its lock as it is at each turn: first the load that
// holds L1, not the change of L1 queued before this write, and once the load has committed the
// change, which holds L1 then. The change waits for the load meanwhile; the load behind it is
// cancelled once its notice names the change, and the change then lands.
TEST_P(TeamWriteLocks, TheNoticeNamesWhoHoldsTheLockAtEachTurnBeforeThoseQueued)
{
    if (!OnServer())
        GTEST_SKIP() << "a file does not say who writes";
    QSqlDatabase c = Open();
    const auto library = [](bool load) {
        return load ? WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1"))
                    : WriteScope::LibraryChange(LibraryKind::PartTypes, QStringLiteral("L1"));
    };
    auto load = std::make_unique<SqlTransaction>(a, library(true));
    ASSERT_TRUE(load->IsActive());
    QStringList queuedTexts;
    test::ScriptedWaitNotice changeNotice;
    changeNotice.OnFirstWait([&] {
        test::ScriptedWaitNotice queuedNotice;
        queuedNotice.CancelWhenShown(QStringLiteral("is changing the library 'L1'"));
        queuedNotice.OnFirstWait([&] {
            EXPECT_TRUE(load->Commit());
            load.reset();
        });
        {
            SqlTransaction queued(b, library(true));
            EXPECT_FALSE(queued.IsActive());
            EXPECT_TRUE(queued.Error().cancelled) << queued.Error().description.toStdString();
        }
        queuedTexts = queuedNotice.Texts();
    });
    {
        SqlTransaction change(c, library(false));
        ASSERT_TRUE(change.IsActive()) << change.Error().description.toStdString();
        EXPECT_TRUE(change.Commit());
    }
    CloseDBConn(c);
    ASSERT_FALSE(queuedTexts.isEmpty());
    EXPECT_TRUE(queuedTexts.first().contains(QLatin1String("is loading the library 'L1'"))) << queuedTexts.first().toStdString();
    EXPECT_TRUE(queuedTexts.last().contains(QLatin1String("is changing the library 'L1'"))) << queuedTexts.last().toStdString();
    EXPECT_GE(queuedTexts.size(), 2) << queuedTexts.join(QLatin1Char('\n')).toStdString();
}

// A long wait names the holder in every text it shows, whether the lookup asked at that turn has
// been answered yet or not: a question still out keeps the holder it named until it has gone
// unanswered for a while. Cancelled after a dozen turns; the load holds on meanwhile.
TEST_P(TeamWriteLocks, EveryTextOfALongWaitNamesTheHolder)
{
    if (!OnServer())
        GTEST_SKIP() << "a file does not say who writes";
    SqlTransaction load(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(load.IsActive());
    const QString holder = QueryScalar(a, QStringLiteral("SELECT current_user")).toString();
    test::ScriptedWaitNotice notice;
    notice.CancelAt(12);
    {
        SqlTransaction mine(b, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("l1")));
        EXPECT_FALSE(mine.IsActive());
        EXPECT_TRUE(mine.Error().cancelled) << mine.Error().description.toStdString();
    }
    EXPECT_EQ(notice.Waits(), 12);
    ASSERT_FALSE(notice.Texts().isEmpty());
    for (const QString& text : notice.Texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("The user '%1' is loading the library 'L1'.").arg(holder))) << text.toStdString();
}

// The server ends the session of a write while it waits for its turn (an administrator, a restart):
// the wait's request meets the end, which is the connection's loss, said once in the loss box, and
// nothing more is read through the connection closed with it. The holder is another program's
// transaction here (the general lock's key taken as written), so that no box breaks the rule of
// boxes while this program holds a lock.
TEST_P(TeamWriteLocks, AWaitWhoseSessionTheServerEndsIsSaidLostOnce)
{
    if (!OnServer())
        GTEST_SKIP() << "a server that ends the session";
    QSqlQuery other(a);
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(other.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(0x4B525657)));
    const int waiter = ServerSessionPid(b);
    ASSERT_NE(waiter, 0);
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        QSqlQuery end(a);
        EXPECT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(waiter)));
    });
    {
        SqlTransaction mine(b, WriteScope());
        EXPECT_FALSE(mine.IsActive());
        EXPECT_TRUE(mine.Error().connectionLost) << mine.Error().description.toStdString();
        EXPECT_TRUE(mine.Error().alreadySaid);
    }
    EXPECT_GE(notice.Waits(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("an administrator ended it"))) << boxes.Last().text.toStdString();
    EXPECT_FALSE(b.isOpen());
    EXPECT_TRUE(other.exec(QStringLiteral("ROLLBACK")));
}

// A lookup of who holds the lock that fails (here a statement the server refuses, as an older
// server refused a column it lacked) touches neither the waiting write nor its transaction: the
// notice says "Another user ...", the write waits for the load and lands with its rows.
TEST_P(TeamWriteLocks, AFailingLookupOfWhoHoldsTheLockLeavesTheWriteWaitingAndLanding)
{
    if (!OnServer())
        GTEST_SKIP() << "a file does not say who writes";
    const HolderLookupStandIn failing(QStringLiteral("SELECT waitstart_of_no_server FROM pg_locks"));
    auto load = std::make_unique<SqlTransaction>(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(load->IsActive());
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P4', 'L1')")));
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&load] {
        EXPECT_TRUE(load->Commit());
        load.reset();
    });
    {
        SqlTransaction mine(b, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
        ASSERT_TRUE(mine.IsActive()) << mine.Error().description.toStdString();
        ASSERT_TRUE(RunStatement(b, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P5', 'L1')")));
        EXPECT_TRUE(mine.Commit());
    }
    EXPECT_GE(notice.Waits(), 1);
    ASSERT_FALSE(notice.Texts().isEmpty());
    for (const QString& text : notice.Texts())
        EXPECT_TRUE(text.startsWith(QLatin1String("Another user is writing to the library 'L1'."))) << text.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName IN ('P4', 'P5')")), 2);
}

// A write outside a transaction that would wait for this program's own transaction on another
// connection goes on at once, as it always did, but in a transaction of its own: text read from a
// file in a code page the back end does not record is refused there, and nothing of it is stored;
// text in the recorded page lands.
TEST_P(TeamWriteLocks, ALoneWriteBesideThisProgramsOwnTransactionIsHeldToTheCodePage)
{
    if (!OnServer())
        GTEST_SKIP() << "a file has one writer: the write waits, in a transaction of its own";
    ASSERT_TRUE(RecordCodePage(a, QStringLiteral("GBK")));
    const auto readIn = [](const char* page) {
        FileTextPage text;
        text.file = QStringLiteral("/libs/chips.p");
        text.page = QString::fromLatin1(page);
        text.from = FileTextPage::From::UserSetting;
        text.ascii = false;
        return text;
    };
    struct Case {
        const char* page;
        bool stored;
    } const cases[] = {{"windows-1252", false}, {"GBK", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const QString setting = QStringLiteral("alone %1").arg(QLatin1String(c.page));
        SqlTransaction own(a);
        ASSERT_TRUE(own.IsActive());
        test::ScriptedWaitNotice notice;
        DbError err;
        {
            const FileTextScope fileText(b, readIn(c.page));
            EXPECT_EQ(RunStatement(b, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:s, 'b')"),
                                   {{QStringLiteral(":s"), setting}}, &err),
                      c.stored)
                << err.description.toStdString();
        }
        EXPECT_EQ(notice.Waits(), 0);
        EXPECT_EQ(err.description.contains(QLatin1String("in code page GBK")), !c.stored) << err.description.toStdString();
        EXPECT_FALSE(SqlTransaction::InTransaction(b));
        EXPECT_TRUE(own.Commit());
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = :s"), {{QStringLiteral(":s"), setting}}),
                  c.stored ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TeamWriteLocks, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::File ? std::string("File") : std::string("Server");
                         });

} // namespace
} // namespace korvane
