// Every write is matched with the locks of what it writes where it is sent: which tables a statement
// writes, which scopes cover them, and what the statement layer does with a write that its
// transaction does not cover (refused, on a file as on a server), with a write outside a
// transaction (its own transaction, under the scope of what it writes) and with a lock asked for
// after a later one in a nested scope (refused).

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "database/WriteScopeCheck.h"

#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"
#include "support/WriteRuleBreaches.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

// Runs WritesOf over a table of SQL texts, with no database involved, and compares the kind, the
// first table and three flags with what each row expects. The rows mix quoting styles, letter case
// and leading WITH clauses, because the table has to be found behind all of these.
TEST(WriteScopeCheck, TellsWhatAStatementWrites)
{
    using Kind = StatementWrites::Kind;
    // The table is expected bare, without quotes or schema: "main.tblDates" gives "tblDates". A
    // flag follows the columns that are set, not those that are merely mentioned: "SET
    // QX_TimeStamp = :t WHERE QX_PTypeName = :n" leaves setsName false, while "SET `QX_PTypeName`
    // = :v" makes it true. INSERT and REPLACE add rows; UPDATE does not, even when it changes the
    // name.
    struct Case {
        const char* sql;
        Kind kind;
        const char* table;
        bool addsRows;
        bool setsName;
        bool temporary;
    } const cases[] = {
        {"SELECT * FROM Parttypes WHERE QX_ID = :k", Kind::Nothing, "", false, false, false},
        {"  ( SELECT 1 )", Kind::Nothing, "", false, false, false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", Kind::Nothing, "", false, false, false},
        {"insert into `QX_Attributes` (ID_Parttype) VALUES (1)", Kind::Rows, "QX_Attributes", true, false, false},
        {"INSERT OR REPLACE INTO main.tblDates (dteNm) VALUES ('x')", Kind::Rows, "tblDates", true, false, false},
        {"REPLACE INTO QX_Libraries (LibraryName) VALUES ('L')", Kind::Rows, "QX_Libraries", true, false, false},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_PTypeName = :n", Kind::Rows, "Parttypes", false, false, false},
        {"UPDATE Parttypes SET `QX_PTypeName` = :v WHERE QX_ID = :k", Kind::Rows, "Parttypes", false, true, false},
        {"UPDATE \"QX_PCB_Decals\" SET DecalName = 'D' WHERE ID = 1", Kind::Rows, "QX_PCB_Decals", false, true, false},
        {"DELETE FROM tbl_Value WHERE ptID = :k", Kind::Rows, "tbl_Value", false, false, false},
        {"WITH d AS (SELECT 1 AS n) UPDATE QX_Attributes SET AttributeName = 'x' WHERE ID IN (SELECT n FROM d)", Kind::Rows,
         "QX_Attributes", false, false, false},
        {"CREATE TABLE IF NOT EXISTS tbl_Value (lID INTEGER)", Kind::Declaration, "tbl_Value", false, false, false},
        {"CREATE UNIQUE INDEX ix ON Parttypes (QX_ID)", Kind::Declaration, "Parttypes", false, false, false},
        {"ALTER TABLE Parttypes ADD COLUMN Ohms DOUBLE", Kind::Declaration, "Parttypes", false, false, false},
        {"DROP VIEW IF EXISTS `qryX`", Kind::Declaration, "qryX", false, false, false},
        {"DROP INDEX ix", Kind::Declaration, "", false, false, false},
        {"CREATE TEMP VIEW qryMine AS SELECT 1", Kind::Declaration, "qryMine", false, false, true},
        {"CREATE DATABASE other", Kind::Nothing, "", false, false, false},
        {"VACUUM", Kind::Nothing, "", false, false, false},
    };
    // The checks in the loop are EXPECTs, so one wrong row does not hide the result of the rows
    // after it.
    for (const Case& c : cases) {
        // The checks share the same source lines for all the rows, so the trace is what tells
        // which statement failed.
        SCOPED_TRACE(c.sql);
        const StatementWrites w = WritesOf(QString::fromLatin1(c.sql));
        EXPECT_EQ(w.kind, c.kind);
        // value(0) gives an empty string when the list of tables is empty, so a row with "" passes
        // without the list needing an entry, as for "DROP INDEX ix", which names an index but no
        // table.
        EXPECT_EQ(w.tables.value(0), QString::fromLatin1(c.table));
        EXPECT_EQ(w.addsRows, c.addsRows);
        EXPECT_EQ(w.setsName, c.setsName);
        EXPECT_EQ(w.temporary, c.temporary);
    }
}

// Puts statements against scopes and checks the refusal text of UncoveredWrite. The same statement
// appears under several scopes, so that a row shows both the lock that is enough and the one that
// is not. Nothing is sent to a database here.
TEST(WriteScopeCheck, AWriteIsCoveredOnlyByTheScopeOfWhatItWrites)
{
    // A scope made without arguments holds the general lock. It covers a row of QX_Preferences but
    // not one of Parttypes.
    const WriteScope general;
    const WriteScope load = WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1"));
    const WriteScope decalLoad = WriteScope::LibraryLoad(LibraryKind::Decals, QStringLiteral("D1"));
    const WriteScope edit = WriteScope::PartTypeEdit(7);
    // An edit alone covers the columns of an existing part type, but not a new row or a new name.
    // "SET QX_PTypeName = 'P2'" is refused under edit for want of the names lock and covered under
    // copy, which differs from edit by that one lock.
    const WriteScope copy = WriteScope::PartTypeEdit(7).Plus(WriteLock::Names(LibraryKind::PartTypes));
    // A plain load does not cover tblAttrList or the creation of tbl_V; with the side tables' lock
    // added, both are covered. Rows of an existing tbl_V need less: the part type's own scope is
    // enough for them.
    const WriteScope sideLoad = WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")).Plus(WriteLock::AttrSideTables());
    // This scope also covers a general write such as the one to QX_Preferences, which the load of
    // a single library does not. A new column on Parttypes needs it, since a load of one library
    // is refused there.
    const WriteScope every = WriteScope::EveryLibrary(QStringLiteral("changing every library"));
    struct Case {
        const char* sql;
        // A reference, so the scopes above must be declared before the table and live as long as
        // it does.
        const WriteScope& scope;
        // A fragment looked for inside the refusal, not the whole message, so the wording around
        // it may change without touching this table.
        const char* needs;   // "" when covered
    } const cases[] = {
        {"INSERT INTO QX_Preferences (Setting) VALUES ('x')", general, ""},
        {"INSERT INTO QX_Preferences (Setting) VALUES ('x')", load, "the general lock"},
        {"INSERT INTO QX_Preferences (Setting) VALUES ('x')", every, ""},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = 7", general, "the lock of its library or of its part type"},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = 7", edit, ""},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = 7", load, ""},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = 7", decalLoad, "the lock of its library or of its part type"},
        {"UPDATE QX_Attributes SET AttributeValue = 'v' WHERE ID = 1", every, ""},
        {"INSERT INTO Parttypes (QX_PTypeName) VALUES ('P_new')", edit, "the names lock of part types"},
        {"INSERT INTO Parttypes (QX_PTypeName) VALUES ('P_new')", copy, ""},
        {"INSERT INTO Parttypes (QX_PTypeName) VALUES ('P')", load, ""},
        {"UPDATE Parttypes SET QX_PTypeName = 'P2' WHERE QX_ID = 7", edit, "the names lock of part types"},
        {"UPDATE Parttypes SET QX_PTypeName = 'P2' WHERE QX_ID = 7", copy, ""},
        {"DELETE FROM QX_PCB_Decals_Attributes WHERE ID_Decal = 1", decalLoad, ""},
        {"DELETE FROM QX_PCB_Decals_Attributes WHERE ID_Decal = 1", load, "the lock of its decal library"},
        {"INSERT INTO QX_Libraries (LibraryName) VALUES ('L1')", load, ""},
        {"INSERT INTO QX_Libraries (LibraryName) VALUES ('L1')", edit, "the lock of the library"},
        {"INSERT INTO tblAttrList (AttrNm, tblNm) VALUES ('V', 'tbl_V')", load, "the lock of the attribute side tables"},
        {"INSERT INTO tblAttrList (AttrNm, tblNm) VALUES ('V', 'tbl_V')", sideLoad, ""},
        {"CREATE TABLE tbl_V (lID INTEGER)", sideLoad, ""},
        {"CREATE TABLE tbl_V (lID INTEGER)", general, "the lock of the attribute side tables"},
        {"INSERT INTO tbl_V (aID, ptID, AttrVal) VALUES (1, 7, 'v')", edit, ""},
        {"ALTER TABLE Parttypes ADD COLUMN Ohms DOUBLE", load, "the lock of every library"},
        {"ALTER TABLE Parttypes ADD COLUMN Ohms DOUBLE", every, ""},
        {"CREATE VIEW qryMine AS SELECT 1", general, ""},
        {"DROP INDEX ix", general, "the lock of every library"},
        {"CREATE TEMP VIEW qryMine AS SELECT 1", edit, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 under %2").arg(QLatin1String(c.sql), c.scope.What()).toStdString());
        // Takes just the locks and the parsed statement, without bound values, so the answer here
        // depends on the table and the columns and not on which library a placeholder stands for.
        const QString refusal = UncoveredWrite(c.scope.Locks(), WritesOf(QString::fromLatin1(c.sql)));
        // An empty refusal is how UncoveredWrite says that the write is covered.
        if (*c.needs == '\0')
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_TRUE(refusal.contains(QLatin1String(c.needs))) << refusal.toStdString();
    }
}

// The library a row goes into, where the statement gives it in one value.
TEST(WriteScopeCheck, TellsWhichLibraryARowGoesInto)
{
    // Two results are kept apart: whether the statement sets the library at all, and whether its
    // value can be read. A function call, a positional "?", several rows, a SELECT as source or an
    // INSERT without a column list all give setsLibrary true with an empty value. A library named
    // just in the WHERE clause gives false, because such a statement does not move the row.
    struct Case {
        const char* sql;
        bool setsLibrary;
        const char* value;   // as written; "" where the check cannot read it
    } const cases[] = {
        {"UPDATE Parttypes SET `QX_LIBRARY NAME` = :value WHERE QX_ID = :key", true, ":value"},
        {"UPDATE Parttypes SET QX_DECAL = :d, \"QX_LIBRARY NAME\" = 'L''2', QX_LogicFamily = :f WHERE QX_ID = 1", true, "'L''2'"},
        {"UPDATE Parttypes SET p.`QX_LIBRARY NAME` = :l WHERE QX_ID = 1", true, ":l"},
        {"UPDATE Parttypes SET `QX_LIBRARY NAME` = lower(:l) WHERE QX_ID = 1", true, ""},
        {"UPDATE Parttypes SET `QX_LIBRARY NAME` = ? WHERE QX_ID = ?", true, ""},
        {"UPDATE Parttypes SET QX_TimeStamp = :t WHERE `QX_LIBRARY NAME` = :l", false, ""},
        {"UPDATE Parttypes SET QX_Abs_value = (SELECT 1 FROM x WHERE y = 2), `QX_LIBRARY NAME` = :l", true, ":l"},
        {"INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) VALUES (:name, coalesce(:d, ''), :lib)", true, ":lib"},
        {"INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P', 'L1'), ('Q', 'L2')", true, ""},
        {"INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) SELECT QX_PTypeName, `QX_LIBRARY NAME` FROM Parttypes", true, ""},
        {"INSERT INTO Parttypes (QX_PTypeName) VALUES (:name)", false, ""},
        {"INSERT INTO Parttypes VALUES (1, 'P')", true, ""},
        {"INSERT INTO Decals (QX_DECAL, `QX_LIBRARY NAME`) VALUES (:decal, :library)", true, ":library"},
        {"INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES (:name, :time, :kind) "
         "ON CONFLICT (LibraryName, Type) DO UPDATE SET TimeStamp = excluded.TimeStamp", true, ":name"},
        {"INSERT INTO QX_Attributes (ID_Parttype, AttributeName) VALUES (:k, 'QX_LIBRARY NAME')", false, ""},
        {"DELETE FROM Parttypes WHERE `QX_LIBRARY NAME` = :l", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const StatementWrites w = WritesOf(QString::fromLatin1(c.sql));
        EXPECT_EQ(w.setsLibrary, c.setsLibrary);
        // The value is the SQL text itself: a literal keeps its quotes and doubled quotes
        // ('L''2'), and a placeholder keeps its colon. The colon matters later, when the
        // placeholder is looked up under that same name among the bound values.
        EXPECT_EQ(w.libraryValue, QString::fromLatin1(c.value));
    }
}

// A row that goes into a library needs the lock of that library itself where the check can read
// which library it is: the lock of the part type (and of the library it comes from) leaves a
// load of the other library free to run meanwhile.
TEST(WriteScopeCheck, ARowWrittenIntoALibraryNeedsThatLibrarysLock)
{
    const WriteScope edit = WriteScope::PartTypeEdit(7);
    // Moving a part type takes two locks: the one for the part type and the one for the library it
    // goes to. Without the second, the move into LibB is refused in the first case below.
    const WriteScope move = WriteScope::PartTypeEdit(7).Plus(WriteLock::Library(LibraryKind::PartTypes, QStringLiteral("LibB"), true));
    const WriteScope loadB = WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibB"));
    // With the names lock held as well, the row for LibC is still refused, and the refusal names
    // the library: the names lock does not stand in for the lock of the row's library.
    const WriteScope loadBNames =
        WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibB")).Plus(WriteLock::Names(LibraryKind::PartTypes));
    // The same library name as in loadB but of the other kind. The kind is part of what a lock
    // stands for: a decal for LibB is covered by this scope and refused under loadB.
    const WriteScope decalLoadB = WriteScope::LibraryLoad(LibraryKind::Decals, QStringLiteral("LibB"));
    const WriteScope stampB = WriteScope::LibraryChange(LibraryKind::Decals, QStringLiteral("LibB"));
    const WriteScope every = WriteScope::EveryLibrary(QStringLiteral("changing every library"));
    const QString setLibrary = QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = :value WHERE QX_ID = :key");
    const QString addPart = QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (:name, :lib)");
    const QString addDecal = QStringLiteral("INSERT INTO Decals (QX_DECAL, `QX_LIBRARY NAME`) VALUES (:decal, :lib)");
    const QString stamp = QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES (:name, :t, 1)");
    // One map serves all the statements, since each reads its own placeholder. For addPart the
    // library value is ":lib", which gives "libb"; its ":name" is the part type's name and plays
    // no part in the choice of the lock. "libb" is covered by the lock of "LibB", so letter case
    // does not count.
    const QVariantMap intoB{{QStringLiteral(":value"), QStringLiteral("LibB")}, {QStringLiteral(":lib"), QStringLiteral("libb")},
                            {QStringLiteral(":name"), QStringLiteral("LibB")}};
    const QVariantMap intoC{{QStringLiteral(":value"), QStringLiteral("LibC")}, {QStringLiteral(":lib"), QStringLiteral("LibC")},
                            {QStringLiteral(":name"), QStringLiteral("LibC")}};
    struct Case {
        const char* name;
        QString sql;
        const WriteScope& scope;
        // Left empty for the move whose library the check cannot know. With ":value" unbound no
        // library can be named, and the write then passes on the part type's lock alone instead of
        // being refused.
        QVariantMap values;
        const char* needs;   // "" when covered
    } const cases[] = {
        {"a move under the part type's lock alone", setLibrary, edit, intoB, "the lock of the library 'LibB'"},
        {"a move holding the target's lock", setLibrary, move, intoB, ""},
        {"a move into another library than the one held", setLibrary, move, intoC, "the lock of the library 'LibC'"},
        {"a move whose library is not known to the check", setLibrary, edit, {}, ""},
        {"a move under every library", setLibrary, every, intoC, ""},
        {"a load's row of its library (any letter case)", addPart, loadB, intoB, ""},
        {"a load's row of another library", addPart, loadBNames, intoC,
         "the lock of the library 'LibC'"},
        {"a decal of the decal library loaded", addDecal, decalLoadB, intoB, ""},
        {"a decal under the part-type library of that name", addDecal, loadB, intoB, "the lock of its decal library"},
        {"a decal of another decal library", addDecal, decalLoadB, intoC, "the lock of the decal library 'LibC'"},
        {"a library's time stamp under its lock", stamp, stampB, intoB, ""},
        {"another library's time stamp", stamp, stampB, intoC, "the lock of the library 'LibC'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first case WritesOf gives the library value ":value", the map turns it into
        // "LibB", and the edit's locks hold no such library, so the refusal names 'LibB'. With the
        // scope move the same steps end in an empty refusal.
        const QString refusal = UncoveredWrite(c.scope.Locks(), WritesOf(c.sql), c.values);
        if (*c.needs == '\0')
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_TRUE(refusal.contains(QLatin1String(c.needs))) << refusal.toStdString();
    }
}

// The parameter of the suite below: each of its tests is run once on a file and once on a server.
enum class Engine { File, Server };

// Opens two connections to one temporary back end. The tests write through a and read through b,
// so what they check is what was committed and not what a transaction sees of its own work. Where
// the chosen engine is not available, the test is skipped.
class WriteScopeRoad : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT leaves SetUp at once and the test body is not run, but
        // TearDown still is. It may therefore meet a and b before they were opened.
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
            // A run can be set up so that the temporary back ends are on the server too. The File
            // case would then repeat the Server case, so it is skipped.
            if (EngineOf(file->Db()) != BackendEngine::Sqlite)
                GTEST_SKIP() << "the back ends of this run are on the server (the Server cases cover it)";
            ReleaseSharedConnection();
            address = file->Path();
        }
        DbError err;
        a = OpenBackendFile(address, &err);
        ASSERT_TRUE(a.isOpen()) << err.description.toStdString();
        // A second connection to the same address, not a copy of a: locks and transactions belong
        // to a connection, so b can stand for another program.
        b = OpenBackendFile(address, &err);
        ASSERT_TRUE(b.isOpen()) << err.description.toStdString();
        // Written outside a transaction, so it is committed before a test starts and b can see it.
        // The tests rely on its values: the library 'L1' and the time stamp 'old'.
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`, QX_TimeStamp) "
                                                   "VALUES ('P1', 'L1', 'old')")));
        // The key is given by the database, so it is read back instead of being assumed.
        p1 = QueryScalar(a, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'P1'")).toLongLong();
    }
    // Runs before the fixture's members are destroyed, so the connections are closed while the
    // temporary file or server database still exists.
    void TearDown() override
    {
        CloseDBConn(a);
        CloseDBConn(b);
        ReleaseSharedConnection();
    }
    // Reads through b, so a stamp written on a shows up here after its transaction has committed.
    QString Stamp() { return QueryScalar(b, QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = :k"), {{QStringLiteral(":k"), p1}}).toString(); }

    // Just one of these two is set, depending on the engine; it has to stay alive as long as the
    // connections to its address are in use.
    std::unique_ptr<test::TempServerDatabase> server;
    std::unique_ptr<test::TempBackend> file;
    QString address;
    QSqlDatabase a;
    QSqlDatabase b;
    qint64 p1 = 0;
};

// A write that its transaction's scope does not cover is refused before it is sent, whether it is
// run or prepared, and is a breach the tests fail on; the transaction goes on and what it wrote
// under its scope is kept.
TEST_P(WriteScopeRoad, AWriteItsTransactionDoesNotCoverIsRefusedAndNotSent)
{
    // Gathers the breaches reported while it lives, so the test can expect them and count them.
    test::WriteRuleBreaches breaches;
    const QVariantMap key{{QStringLiteral(":k"), p1}};
    {
        SqlTransaction tx(a);   // the general lock alone
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        // A write that the general lock covers, made before the refused ones. Finding it after the
        // commit shows that a refusal does not undo earlier work.
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('road', 'kept')")));
        DbError err;
        EXPECT_FALSE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = 'new' WHERE QX_ID = :k"), key, &err));
        EXPECT_TRUE(err.description.contains(QLatin1String("'Parttypes' was refused"))) << err.description.toStdString();
        // The refusal comes from PrepareQuery itself. The text of the statement is enough to tell
        // the table, so no value has to be bound and nothing has to be run.
        QSqlQuery prepared(a);
        EXPECT_FALSE(PrepareQuery(prepared, QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = :k"), &err));
        // This also shows that nothing was sent: on a PostgreSQL server a statement that fails
        // there spoils the whole transaction, and the row written above would be lost at the
        // commit.
        EXPECT_TRUE(tx.Commit(&err)) << err.description.toStdString();
    }
    // One breach for the UPDATE that was run and one for the DELETE that was prepared.
    EXPECT_EQ(breaches.Texts().size(), 2);
    EXPECT_EQ(Stamp(), QStringLiteral("old"));
    EXPECT_EQ(QueryScalar(b, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'road'")).toString(),
              QStringLiteral("kept"));
    // Under the part type's scope the same write goes through.
    SqlTransaction edit(a, WriteScope::PartTypeEdit(p1));
    ASSERT_TRUE(edit.IsActive());
    EXPECT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = 'new' WHERE QX_ID = :k"), key));
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(Stamp(), QStringLiteral("new"));
    // Still two: the covered write above reported none.
    EXPECT_EQ(breaches.Texts().size(), 2);
}

// A part type moved into another library by a statement that names the library in its values is
// refused, unsent, under the part type's scope alone, and lands holding that library's lock too.
TEST_P(WriteScopeRoad, AMoveIntoAnotherLibraryNeedsThatLibrarysLock)
{
    test::WriteRuleBreaches breaches;
    const QString move = QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = :l WHERE QX_ID = :k");
    const QVariantMap values{{QStringLiteral(":l"), QStringLiteral("L2")}, {QStringLiteral(":k"), p1}};
    // Reads the library through b, so it tells where the part type is once the transaction on a
    // has ended.
    const auto library = [this] {
        return QueryScalar(b, QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :k"), {{QStringLiteral(":k"), p1}})
            .toString();
    };
    {
        // The block ends this transaction before the next one starts on the same connection;
        // otherwise the second would be nested in it and subject to the order of its locks.
        SqlTransaction edit(a, WriteScope::PartTypeEdit(p1));
        ASSERT_TRUE(edit.IsActive()) << edit.Error().description.toStdString();
        DbError err;
        EXPECT_FALSE(RunStatement(a, move, values, &err));
        EXPECT_TRUE(err.description.contains(QLatin1String("the lock of the library 'L2'"))) << err.description.toStdString();
        // The refused move was the only statement, so this commits no change; it checks that the
        // transaction is still usable after a refusal.
        EXPECT_TRUE(edit.Commit());
    }
    EXPECT_EQ(breaches.Texts().size(), 1);
    EXPECT_EQ(library(), QStringLiteral("L1"));
    // The target is L2, the value bound to ":l". P1 is still in L1 at this point, since the first
    // attempt did not reach the database.
    SqlTransaction edit(a, WriteScope::PartTypeEdit(p1).Plus(WriteLock::Library(LibraryKind::PartTypes, QStringLiteral("L2"), true)));
    ASSERT_TRUE(edit.IsActive()) << edit.Error().description.toStdString();
    DbError err;
    EXPECT_TRUE(RunStatement(a, move, values, &err)) << err.description.toStdString();
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(library(), QStringLiteral("L2"));
    EXPECT_EQ(breaches.Texts().size(), 1);
}

// A write outside a transaction runs in one of its own under the scope of what it writes: a part
// type's row waits for a load of its library (a general write does not), with the notice, and
// lands after it.
TEST_P(WriteScopeRoad, AWriteOutsideATransactionTakesTheScopeOfWhatItWrites)
{
    struct Case {
        const char* name;
        const char* sql;
        bool waits;   // on a server; a file has one writer
    } const cases[] = {
        {"a part type's row", "UPDATE Parttypes SET QX_TimeStamp = 'stamped' WHERE QX_PTypeName = 'P1'", true},
        {"a setting", "INSERT INTO QX_Preferences (Setting, Value) VALUES ('outside', 'x')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a file both cases wait, because SQLite lets one connection write at a time, whatever
        // the tables. On a server the setting does not wait: its general scope does not clash with
        // the load of L1.
        const bool waits = c.waits || GetParam() == Engine::File;
        // Another program's load of the library: a transaction this program does not know as its own.
        QSqlQuery other(b);
        if (GetParam() == Engine::Server) {
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
            // The statement under test gives the part type's name and no library. It still has to
            // wait for this load, because SetUp put P1 into L1.
            const WriteScope load = WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1"));
            // Called after BEGIN, so that the locks belong to the open transaction on b and are
            // held until its COMMIT.
            ASSERT_TRUE(TakeWriteLocks(b, load.Locks(), load.What()));
        } else {
            // IMMEDIATE takes the write lock at once. A plain BEGIN would take it at the first
            // write, and the statement on a would then find nothing to wait for.
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        test::ScriptedWaitNotice notice;
        // Both sides run in this one thread, so the load has to be ended from within the wait.
        // Without this callback nothing would release the lock while RunStatement waits for it.
        notice.OnFirstWait([&other] { EXPECT_TRUE(other.exec(QStringLiteral("COMMIT"))); });
        DbError err;
        EXPECT_TRUE(RunStatement(a, QString::fromLatin1(c.sql), {}, &err)) << err.description.toStdString();
        EXPECT_EQ(notice.Waits() > 0, waits);
        // Without a wait the callback has not run and the transaction on b is still open, so it is
        // ended here.
        if (!waits)
            EXPECT_TRUE(other.exec(QStringLiteral("COMMIT")));
    }
    EXPECT_EQ(Stamp(), QStringLiteral("stamped"));
}

// The locks of a transaction are asked for in one order: a scope nested in a transaction may add
// locks after those it holds (a load's names lock at its end), never one before them (a change of
// every library inside a load, which would wait for the loads while holding one).
TEST_P(WriteScopeRoad, ANestedScopeMayNotAskForALockBeforeOneItsTransactionHolds)
{
    test::WriteRuleBreaches breaches;
    SqlTransaction load(a, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(load.IsActive()) << load.Error().description.toStdString();
    {
        // The names lock comes after the library's lock in the order, so the nested scope may add
        // it while the load goes on.
        SqlTransaction names(a, WriteScope({WriteLock::Names(LibraryKind::PartTypes)}, QStringLiteral("checking names")));
        EXPECT_TRUE(names.IsActive()) << names.Error().description.toStdString();
        // Asked for while the names lock is held. The locks of a part type's edit come before that
        // one, so the scope is refused and does not become active.
        SqlTransaction edit(a, WriteScope::PartTypeEdit(p1));
        EXPECT_FALSE(edit.IsActive());
        EXPECT_TRUE(edit.Error().description.contains(QLatin1String("order of the locks"))) << edit.Error().description.toStdString();
        // The refusal of the inner scope does not harm the one around it, which still commits.
        EXPECT_TRUE(names.Commit());
    }
    // The names scope has ended by now, but the load still holds its library's lock, and that is
    // enough to refuse a scope over every library.
    SqlTransaction every(a, WriteScope::EveryLibrary(QStringLiteral("recalculating")));
    EXPECT_FALSE(every.IsActive());
    // One for the edit and one for the change of every library; the names scope was in order and
    // adds none.
    EXPECT_EQ(breaches.Texts().size(), 2);
    // The load goes on under the locks it held.
    EXPECT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = 'loaded' WHERE QX_ID = :k"),
                             {{QStringLiteral(":k"), p1}}));
    // Commits the outermost transaction. The stamp is read through b, so 'loaded' can be seen
    // there just because this commit went through, not the nested one before it.
    EXPECT_TRUE(load.Commit());
    EXPECT_EQ(Stamp(), QStringLiteral("loaded"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteScopeRoad, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // Gives the cases readable names, such as
                             // Engines/WriteScopeRoad.<test>/File, in place of the index numbers
                             // that GoogleTest uses by default.
                             return info.param == Engine::File ? std::string("File") : std::string("Server");
                         });

} // namespace
} // namespace korvane
