// Library change detection: the libraries of the simulated PADS Logic and PADS Layout with their
// file times, the back end's libraries with their QX_Libraries rows, the split into only-in-one
// and in-both, and the schema gate bringing QX_Libraries to older back ends.

#include "library/manage/LibCompare.h"

#include "LibManageTestSupport.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "database/SchemaPrimitives.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QFileInfo>

#include <iostream>

namespace korvane {
namespace {

using test::At;

// Sets up the two situations the tests need: "common" has a part type file and a decal file with
// different times, and "misc" has a part type file only. The three times all differ, so a mix-up
// of library or kind shows in the comparisons.
class LibCompareSession : public test::LibSessionFixture {
protected:
    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartBoth();
        AddLibrary(QStringLiteral("common"));
        AddLibrary(QStringLiteral("misc"));
        // The times can be set only now, because AddLibrary has to create the files first.
        test::SetModified(LibFile("common", ".pt9"), commonPt);
        test::SetModified(LibFile("common", ".pd9"), commonPd);
        test::SetModified(LibFile("misc", ".pt9"), miscPt);
        // Leaves misc without a decal file, which must show up as a null time and not remove the
        // library from a list.
        ASSERT_TRUE(QFile::remove(LibFile("misc", ".pd9")));
    }
    // These members are initialised when the fixture is constructed, which is before Google Test
    // calls SetUp, so their place after it in the class does no harm.
    const QDateTime commonPt = At(2024, 3, 1, 10, 0, 0);
    const QDateTime commonPd = At(2024, 3, 2, 11, 30, 15);
    const QDateTime miscPt = At(2023, 12, 31, 23, 59, 59);
};

TEST_F(LibCompareSession, PadsListsGiveEveryLibraryWithItsFileTimesInSearchOrder)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    ASSERT_TRUE(logic && layout);
    // Runs the same checks for both applications. A difference between the two readers would
    // otherwise show only in the one that was tested.
    for (const bool viaLayout : {false, true}) {
        SCOPED_TRACE(viaLayout ? "PADS Layout" : "PADS Logic");
        // Hides which reader is called: ListAppLibraries for PADS Layout and ReadLibListFrSession
        // for PADS Logic. Both fill the list passed in and return whether the walk succeeded.
        const auto read = [&](const QString& ext, QList<LibFileRec>& list) {
            return viaLayout ? ListAppLibraries(*layout, ext, list) : ReadLibListFrSession(*logic, ext, list);
        };
        QList<LibFileRec> parts;
        ASSERT_TRUE(read(QStringLiteral(".pt9"), parts));
        ASSERT_EQ(parts.size(), 2);
        // For a list read from PADS this field holds the library's path without an extension. In
        // the result of GetLibsInBoth the same field holds the status.
        EXPECT_EQ(parts[0].PathOrStatus, libs() + QStringLiteral("/common"));
        EXPECT_EQ(parts[0].LibName, QStringLiteral("common"));
        // TimeStamp belongs to the file with the extension asked for, here .pt9, and SecondDate to
        // the decal file beside it.
        EXPECT_EQ(parts[0].TimeStamp, commonPt);
        EXPECT_EQ(parts[0].SecondDate, commonPd);
        EXPECT_EQ(parts[1].LibName, QStringLiteral("misc"));
        EXPECT_EQ(parts[1].TimeStamp, miscPt);
        EXPECT_TRUE(parts[1].SecondDate.isNull()) << "no decal file";

        QList<LibFileRec> decals;
        ASSERT_TRUE(read(QStringLiteral(".pd9"), decals));
        ASSERT_EQ(decals.size(), 2);
        // Asked for .pd9, the reader puts the decal file's time into TimeStamp. Misc is still
        // listed, with a null time, since the list follows the application's libraries and not the
        // files found.
        EXPECT_EQ(decals[0].TimeStamp, commonPd);
        EXPECT_TRUE(decals[1].TimeStamp.isNull());
    }
}

// An application whose library walk breaks at the second library.
class BrokenLibraries : public IPadsLibraries {
public:
    explicit BrokenLibraries(std::shared_ptr<IPadsLibraries> inner) : m_inner(std::move(inner)) {}
    // Still reports both libraries, so a caller goes on to the second one and meets the null there
    // instead of ending early with a short list.
    int Count() const override { return m_inner->Count(); }
    // The index starts at 1, so the first library is given and any other index returns null.
    // Lookup by name below keeps working, which limits the break to the walk by index.
    std::shared_ptr<IPadsLibrary> Item(int index) const override { return index == 1 ? m_inner->Item(1) : nullptr; }
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override { return m_inner->Item(name); }

private:
    std::shared_ptr<IPadsLibraries> m_inner;
};

// Passes calls on to the real session, except that Libraries returns the broken collection and
// BringToFront does nothing. What the readers ask of the application besides its libraries is
// therefore answered as usual, and a failure comes from the walk.
class BrokenApp : public IPadsApplication {
public:
    explicit BrokenApp(std::shared_ptr<IPadsApplication> inner) : m_inner(std::move(inner)) {}
    QString Name() const override { return m_inner->Name(); }
    QString Caption() const override { return m_inner->Caption(); }
    QString FullName() const override { return m_inner->FullName(); }
    QString Version() const override { return m_inner->Version(); }
    QString DefaultSystemPath() const override { return m_inner->DefaultSystemPath(); }
    QString DefaultFilePath() const override { return m_inner->DefaultFilePath(); }
    bool Visible() const override { return m_inner->Visible(); }
    void SetVisible(bool visible) override { m_inner->SetVisible(visible); }
    void BringToFront() override {}
    QString GetIniSetting(const QString& s, const QString& k, const QString& d) const override
    {
        return m_inner->GetIniSetting(s, k, d);
    }
    // Each call wraps the inner collection anew, and the wrapper shares ownership of it, so it
    // stays valid for as long as the caller holds the result.
    std::shared_ptr<IPadsLibraries> Libraries() override
    {
        return std::make_shared<BrokenLibraries>(m_inner->Libraries());
    }
    PadsStatus ExportLibraryItems(const QString& p, const IPadsLibraryItems& items) override
    {
        return m_inner->ExportLibraryItems(p, items);
    }
    PadsStatus CreateLibrary(const QString& p, bool r) override { return m_inner->CreateLibrary(p, r); }
    PadsStatus RunMacro(const QString& p, const QString& m) override { return m_inner->RunMacro(p, m); }

private:
    std::shared_ptr<IPadsApplication> m_inner;
};

TEST_F(LibCompareSession, AFailedLibraryWalkGivesFalseAndLeavesTheRestEmpty)
{
    BrokenApp app(session.Logic());
    QList<LibFileRec> list;
    EXPECT_FALSE(ReadLibListFrSession(app, QStringLiteral(".pt9"), list));
    // The list already has its full length when the walk fails: the first entry is filled and the
    // second is left as constructed. A caller must go by the return value, because the size alone
    // looks like a complete list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].LibName, QStringLiteral("common"));
    EXPECT_TRUE(list[1].LibName.isEmpty() && list[1].TimeStamp.isNull());
    EXPECT_FALSE(ListAppLibraries(app, QStringLiteral(".pt9"), list));
}

TEST_F(LibCompareSession, FileDateThroughPadsFollowsFullNameKindAndVersionWord)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    // Kind 0 is the part type file and kind 1 the decal file, and library names match without
    // regard to case. A missing file, an unknown library and a kind other than these two all give
    // a null time and no error.
    const struct {
        const char* lib;
        int kind;
        QDateTime expected;
    } cases[] = {
        {"common", 0, commonPt}, {"common", 1, commonPd}, {"COMMON", 0, commonPt}, {"misc", 0, miscPt},
        {"misc", 1, {}},         {"nope", 0, {}},         {"common", 2, {}},      {"common", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lib) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(GetLogicLibFileDate(*logic, QString::fromLatin1(c.lib), c.kind), c.expected);
        EXPECT_EQ(GetLayoutLibFileDate(*layout, QString::fromLatin1(c.lib), c.kind), c.expected);
    }
}

TEST_F(LibCompareSession, AFileTimeWithAFractionOfASecondEqualsTheStoredWholeSecond)
{
    // The file gets 12:00:00.700 and the back end's record 12:00:00. The fraction has to be cut
    // off, not rounded, since rounding would give 12:00:01 and mark the library as changed at
    // every check.
    test::SetModified(LibFile("common", ".pt9"), At(2024, 5, 6, 12, 0, 0, 700));
    QList<LibFileRec> pads;
    ASSERT_TRUE(ReadLibListFrSession(*session.Logic(), QStringLiteral(".pt9"), pads));
    const QList<LibFileRec> db{{QString(), QStringLiteral("common"), At(2024, 5, 6, 12, 0, 0), {}}};
    const QList<LibFileRec> both = GetLibsInBoth(db, pads);
    ASSERT_EQ(both.size(), 1);
    EXPECT_EQ(both[0].PathOrStatus, QString());
    EXPECT_FALSE(CurrentRun().blnLibsChanged);
}

// The fields are filled in the order path or status, name, time stamp and second date. The second
// date stays null.
LibFileRec Rec(const char* name, const QDateTime& time = {}, const char* path = "")
{
    return {QString::fromLatin1(path), QString::fromLatin1(name), time, {}};
}

// Joins name and path or status, so the expectations below can check both at once. A record
// without a name and status reads as a single bar.
QStringList Names(const QList<LibFileRec>& list)
{
    QStringList names;
    for (const LibFileRec& r : list)
        names << r.LibName + QLatin1Char('|') + r.PathOrStatus;
    return names;
}

TEST(LibCompareSplit, InBothMarksEveryDifferenceOfTheStoredTimeAsChanged)
{
    const QDateTime t = At(2024, 1, 1, 12, 0, 0);
    // A change is any difference between the two times, in either direction. This is unlike
    // CompareItemTimeStamps, where an older file is no change. A null time on one side only also
    // counts as different, while null on both sides is equal.
    const struct {
        const char* what;
        QDateTime stored;
        QDateTime file;
        const char* status;
    } cases[] = {
        {"equal", t, t, ""},
        {"file newer", t, t.addSecs(1), "Changed"},
        {"file older", t, t.addSecs(-3600), "Changed"},
        {"no row, a file", {}, t, "Changed"},
        {"no row, no file", {}, {}, ""},
        {"a row, the file missing", t, {}, "Changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GetLibsInBoth raises this flag but does not lower it, so without the reset one "Changed"
        // case would spoil the following equal ones.
        CurrentRun().blnLibsChanged = false;
        // The back end's list comes first and the PADS list second. The PADS record has a path,
        // and the expected status shows that this path does not get into the result.
        const QList<LibFileRec> both = GetLibsInBoth({Rec("lib", c.stored)}, {Rec("lib", c.file, "/libs/lib")});
        ASSERT_EQ(both.size(), 1);
        EXPECT_EQ(both[0].PathOrStatus, QString::fromLatin1(c.status));
        EXPECT_EQ(both[0].TimeStamp, c.stored) << "the back end's record is carried";
        // The expression is true for a status text that is not empty, so the flag must be raised
        // in exactly the cases marked "Changed".
        EXPECT_EQ(CurrentRun().blnLibsChanged, *c.status != 0);
    }
    // An equal pair leaves a flag set earlier as it was.
    CurrentRun().blnLibsChanged = true;
    // The returned list is not needed here, as only the effect on the flag is tested.
    GetLibsInBoth({Rec("lib", t)}, {Rec("lib", t)});
    EXPECT_TRUE(CurrentRun().blnLibsChanged);
}

TEST(LibCompareSplit, NamesCompareWithoutCaseAndTheFirstPadsRecordCounts)
{
    const QDateTime t = At(2024, 1, 1, 12, 0, 0);
    // DUP repeats dup in another case with a time five seconds later, so the result reveals which
    // of the two records was compared.
    const QList<LibFileRec> pads{Rec("Common", t, "/l/Common"), Rec("dup", t, "/l/dup"), Rec("DUP", t.addSecs(5), "/x/dup")};
    // The record without a name has no partner in the PADS list and is the one library that
    // remains in the back end's difference below.
    const QList<LibFileRec> db{Rec("common", t), Rec("dup", t), Rec("", {})};

    // The back end holds one library per name in any case, so the split does too.
    EXPECT_TRUE(GetLibsNotIn(pads, db).isEmpty());
    EXPECT_EQ(Names(GetLibsNotIn(db, pads)), QStringList{"|"});
    // The status of dup is empty because its time equals that of the first PADS record. A
    // comparison with DUP would have given "dup|Changed".
    EXPECT_EQ(Names(GetLibsInBoth(db, pads)), (QStringList{"common|", "dup|"}))
        << "the first of the repeated name is compared";

    // Empty-list rules.
    EXPECT_EQ(Names(GetLibsNotIn(pads, {})), Names(pads));
    // An empty first list gives an empty difference. For the libraries in both, one empty list on
    // either side is enough for an empty result.
    EXPECT_TRUE(GetLibsNotIn({}, db).isEmpty());
    EXPECT_TRUE(GetLibsInBoth({}, pads).isEmpty());
    EXPECT_TRUE(GetLibsInBoth(db, {}).isEmpty());
    // A library without a name meets only a PADS library without a name.
    EXPECT_EQ(Names(GetLibsInBoth(db, {Rec("", {})})), QStringList{"|"});
}

class LibCompareBackend : public ::testing::Test {
protected:
    test::TempBackend backend;
    // Returns the first column of the first row, or an invalid QVariant when there is no row. A
    // statement that fails is recorded as a test failure, but the call still returns, so the
    // caller's own comparison runs as well.
    QVariant Scalar(const QString& sql) const
    {
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

TEST_F(LibCompareBackend, BackEndListsGiveDistinctNamesWithTheStoredTimeOfTheirKind)
{
    // Misc occurs twice, and the NULL and the empty library name fall together, so five part types
    // give three libraries. Common has a stored time for each kind, while misc has one for decals
    // only although it holds part types.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES ('R1', 'misc'), ('R2', 'common'), "
        "('R3', 'misc'), ('R4', NULL), ('R5', '');"
        "INSERT INTO Decals (QX_DECAL, \"QX_LIBRARY NAME\") VALUES ('D1', 'pcb'), ('D2', 'common');"
        "INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES ('common', '2024-03-01T10:00:00', 0), "
        "('common', '2024-03-02T11:30:15', 1), ('misc', '2023-12-31T23:59:59', 1);")));
    DbError err;
    const QList<LibFileRec> parts = ReadLibListFrDB(false, &err);
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    // The records come sorted by name with the nameless one first: empty, common, misc. The checks
    // below rely on these positions.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].LibName, QString());
    EXPECT_EQ(parts[1].LibName, QStringLiteral("common"));
    EXPECT_EQ(parts[1].TimeStamp, At(2024, 3, 1, 10, 0, 0));
    EXPECT_EQ(parts[2].LibName, QStringLiteral("misc"));
    EXPECT_TRUE(parts[2].TimeStamp.isNull()) << "misc has a decal row only";
    for (const LibFileRec& r : parts)
        EXPECT_TRUE(r.PathOrStatus.isEmpty() && r.SecondDate.isNull());

    // The names come from the Decals table, not from QX_Libraries. Misc has a decal time stored
    // but no decal, so it is not listed, and pcb is listed with a null time because it has a decal
    // but no stored row.
    const QList<LibFileRec> decals = ReadLibListFrDB(true, &err);
    ASSERT_EQ(decals.size(), 2);
    EXPECT_EQ(decals[0].LibName, QStringLiteral("common"));
    EXPECT_EQ(decals[0].TimeStamp, At(2024, 3, 2, 11, 30, 15));
    EXPECT_EQ(decals[1].LibName, QStringLiteral("pcb"));
    EXPECT_TRUE(decals[1].TimeStamp.isNull());
}

// The back end's libraries of either kind come with their stored times in one read, whatever their
// number: on a server ten times the libraries make the same round trips. A stamp stored under
// another spelling of the name is the library's.
TEST_F(LibCompareBackend, TenTimesTheLibrariesGiveTheirTimesInTheSameRoundTrips)
{
    const int sizes[2] = {10, 100};
    // The first index is the size, the second the kind: 0 for part types and 1 for decals.
    long long roundTrips[2][2] = {{0, 0}, {0, 0}};
    for (int s = 0; s < 2; ++s) {
        // Both passes use names from Lib000 on, so the rows of the small pass have to go before
        // the large one is inserted.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral("DELETE FROM Parttypes; DELETE FROM Decals; DELETE FROM QX_Libraries;")));
        QStringList parts, decals, stamps;
        for (int i = 0; i < sizes[s]; ++i) {
            const QString lib = QStringLiteral("Lib%1").arg(i, 3, 10, QLatin1Char('0'));
            // Two part types for each library make the reader reduce the names to distinct ones.
            // Without that the list would be twice as long as expected.
            parts << QStringLiteral("('P%1', '%2'), ('Q%1', '%2')").arg(i).arg(lib);
            decals << QStringLiteral("('D%1', '%2')").arg(i).arg(lib);
            // Every other library has a part-type stamp (some spelt otherwise), every third a decal stamp.
            if (i % 2 == 0)
                stamps << QStringLiteral("('%1', '2024-01-01T10:%2:00', 0)").arg(i % 4 == 0 ? lib.toUpper() : lib).arg(i % 60, 2, 10, QLatin1Char('0'));
            if (i % 3 == 0)
                stamps << QStringLiteral("('%1', '2023-05-05T05:05:%2', 1)").arg(lib).arg(i % 60, 2, 10, QLatin1Char('0'));
        }
        ASSERT_TRUE(backend.ExecScript(
            QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES %1;"
                           "INSERT INTO Decals (QX_DECAL, \"QX_LIBRARY NAME\") VALUES %2;"
                           "INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES %3;")
                .arg(parts.join(u','), decals.join(u','), stamps.join(u','))));
        for (const bool decalKind : {false, true}) {
            SCOPED_TRACE(decalKind ? "decals" : "part types");
            DbError err;
            QList<LibFileRec> list;
            // The read is the same with or without a server, and only the counting around it
            // differs. Names and times are therefore checked on either kind of back end.
            const auto read = [&] { list = ReadLibListFrDB(decalKind, &err); };
            if (test::CurrentBackEndOnServer())
                roundTrips[s][decalKind ? 1 : 0] = test::RoundTripsOf(read);
            else
                read();
            EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
            ASSERT_EQ(list.size(), sizes[s]);
            for (int i = 0; i < sizes[s]; ++i) {
                EXPECT_EQ(list[i].LibName, QStringLiteral("Lib%1").arg(i, 3, 10, QLatin1Char('0')));
                // Repeats the rule by which the stamps were inserted. Library 3 has a decal time
                // ending in second 03 and no part type time, library 4 the reverse, and library 6
                // both.
                const QDateTime expected = decalKind ? (i % 3 == 0 ? At(2023, 5, 5, 5, 5, i % 60) : QDateTime())
                                                     : (i % 2 == 0 ? At(2024, 1, 1, 10, i % 60, 0) : QDateTime());
                EXPECT_EQ(list[i].TimeStamp, expected) << list[i].LibName.toStdString();
            }
        }
    }
    // Without a server the counts were not taken and are still zero, so comparing them would prove
    // nothing.
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] back end's library list: " << roundTrips[0][0] << " / " << roundTrips[0][1] << " at "
              << sizes[0] << " libraries, " << roundTrips[1][0] << " / " << roundTrips[1][1] << " at " << sizes[1]
              << std::endl;
    EXPECT_EQ(roundTrips[1][0], roundTrips[0][0]);
    EXPECT_EQ(roundTrips[1][1], roundTrips[0][1]);
}

TEST_F(LibCompareBackend, SaveKeepsOneRowPerLibraryAndKindAndDeleteRemovesOnlyItsKind)
{
    const QDateTime first = At(2024, 1, 1, 8, 0, 0);
    const QDateTime second = At(2024, 2, 2, 9, 15, 30);
    const QDateTime decal = At(2020, 6, 6, 6, 6, 6);
    DbError err;
    // An empty name is accepted as a success and writes no row, so a caller gets no error for a
    // library without a name.
    ASSERT_TRUE(SaveLibTimeStamp(QString(), first, 0, &err));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_Libraries")).toInt(), 0) << "an empty name changes nothing";

    // The apostrophe in the name would end a text literal in SQL early, so saving and deleting
    // must both cope with it. The decal row goes in first to show that later saves of the other
    // kind leave it alone.
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("lib's"), decal, 1, &err)) << err.description.toStdString();
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("lib's"), first, 0, &err));
    // Saving the same name and kind again must replace the time, not add a row. A second row would
    // leave two stored times for one library.
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("lib's"), second, 0, &err));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_Libraries WHERE Type = 0")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE Type = 0")).toString(),
              QStringLiteral("2024-02-02T09:15:30"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE Type = 1")).toString(),
              QStringLiteral("2020-06-06T06:06:06")) << "the other kind's row is not touched";

    ASSERT_TRUE(DeleteLibTimeStamp(QStringLiteral("lib's"), 0, &err));
    // Joining the kinds of the remaining rows gives "1", so one row is left and it is the decal
    // row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(Type) FROM QX_Libraries")).toString(), QStringLiteral("1"));
    // Deleting a name that is not stored is a success too, and the one remaining row stays.
    ASSERT_TRUE(DeleteLibTimeStamp(QStringLiteral("other"), 1, &err));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_Libraries")).toInt(), 1);
}

TEST(LibCompareSchema, ABackEndMarkedByTheEarlierVersionGetsQXLibrariesAtTheGate)
{
    test::TempBackend backend(test::TempBackend::SchemaScriptPath(), QStringLiteral("old.mdb"), false);
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(backend.Path(), &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
        // Puts the back end into the state the gate has to repair: the table is gone and the
        // version mark is already set. The gate must therefore add the table although the back end
        // carries a mark from an earlier check.
        ASSERT_TRUE(RunStatement(db, QStringLiteral("DROP TABLE QX_Libraries")));
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.59')")));
        // This connection is closed before checkDB works on the same file, and the file is opened
        // again afterwards to look at the result.
        CloseDBConn(db);
    }
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(backend.Path(), daoOpened, upkeep));
    // The gate reports through this argument that the back end needed work, which is expected here
    // because a table was absent.
    EXPECT_TRUE(upkeep);

    DbError err;
    QSqlDatabase db = OpenBackendFile(backend.Path(), &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    EXPECT_TRUE(TableExistsInDaoDB(db, QStringLiteral("QX_Libraries")));
    EXPECT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Libraries (LibraryName, Type) VALUES ('a', 0)")));
    // The name differs from the row above in case only. The refusal shows that the added table has
    // its unique key and that the key ignores case, which fits the split, where library names
    // match without case too.
    EXPECT_FALSE(RunStatement(db, QStringLiteral("INSERT INTO QX_Libraries (LibraryName, Type) VALUES ('A', 0)")))
        << "one row per library and kind";
    CloseDBConn(db);
}

} // namespace
} // namespace korvane
