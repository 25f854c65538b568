// The migration's reads of the back end go a chunk of part types per statement: each road run for
// a family of ten times the part types makes the same round trips on a server (counted through the
// relay in the server-backends pass; on a file the count is skipped), and gives at either size what
// the part types hold, past the first chunk too. A read that fails is told as before.

#include "dxmigration/DxAvailability.h"
#include "dxmigration/DxDatabookUpdate.h"
#include "dxmigration/DxLibraryCopy.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNameChecks.h"

#include "DxFixture.h"
#include "database/Preferences.h"
#include "database/RowLists.h"
#include "dxmigration/IllegalChars.h"
#include "support/RoundTripCount.h"

#include <iostream>

namespace korvane {
namespace {

class DxRoundTripsTest : public test::DxFixture {
protected:
    QString targetPath;

    void SetUp() override
    {
        DxFixture::SetUp();
        targetPath = dir.filePath(QStringLiteral("book.mdb"));
        QSqlDatabase made = CreateBackendFile(targetPath);
        ASSERT_TRUE(made.isOpen());
        CloseDBConn(made);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("DxDBFilename"), targetPath));
        StartLogic({QStringLiteral("Chips")});
    }

    static QString Name(const QString& family, int i) { return family + QStringLiteral("_%1").arg(i); }

    // `count` part types of library "chips", named and of the family `of` gives, a hundred per statement.
    void AddChips(int count, const std::function<std::pair<QString, QString>(int i)>& of)
    {
        for (int from = 0; from < count; from += 100) {
            QStringList rows;
            QVariantMap values;
            for (int i = from; i < std::min(count, from + 100); ++i) {
                rows << QStringLiteral("(:n%1, :f%1, 'chips', 'C0805')").arg(i);
                const auto [name, family] = of(i);
                values.insert(QStringLiteral(":n%1").arg(i), name);
                values.insert(QStringLiteral(":f%1").arg(i), family);
            }
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_DECAL) "
                                               "VALUES ")
                                    + rows.join(QStringLiteral(", ")),
                                values));
        }
    }

    // `count` part types of the family, named Name(family, i), each with the gate lines "GATE 1 2 0",
    // "G_<name>", "1 0 U", "2 0 U" and the attributes "Tol" ("<name>%") and "bad.name" (with a
    // character the scan reports); their names and gates are in the run's maps, the family's table
    // is "Chips".
    void Fill(const QString& family, int count)
    {
        AddChips(count, [&family](int i) { return std::make_pair(Name(family, i), family); });
        const QVariantMap f{{QStringLiteral(":f"), family}};
        // One statement per line kind: each part type's lines keep their order by ID.
        for (const char* line : {"'GATE 1 2 0'", "'G_' || QX_PTypeName", "'1 0 U'", "'2 0 U'"})
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, %1 FROM Parttypes "
                                               "WHERE QX_LogicFamily = :f ORDER BY QX_ID")
                                    .arg(QString::fromLatin1(line)),
                                f));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) SELECT QX_ID, 'Tol', "
                                           "QX_PTypeName || '%' FROM Parttypes WHERE QX_LogicFamily = :f ORDER BY QX_ID"),
                            f));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) SELECT QX_ID, "
                                           "'bad.name', 'x' FROM Parttypes WHERE QX_LogicFamily = :f ORDER BY QX_ID"),
                            f));
        for (int i = 0; i < count; ++i) {
            state.PtypeMap.Append(RenameRec{Name(family, i), Name(family, i), QStringLiteral("chips"), family, 0});
            state.GateMap.Append(RenameRec{QStringLiteral("G_") + Name(family, i), QStringLiteral("G_") + Name(family, i),
                                           QStringLiteral("chips"), family, 0});
        }
        Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
        AddMapRow(family, QStringLiteral("Chips"));
    }

    // Every row of the databook's table as "<part number>|<symbol>|<tol>", in aID order.
    QStringList BookRows() const
    {
        QSqlDatabase db = OpenBackendFile(targetPath);
        QStringList out;
        {
            QSqlQuery q(db);
            if (RunQuery(q, QStringLiteral("SELECT `Part Number`, Symbol, Tol FROM Chips ORDER BY aID")))
                while (q.next())
                    out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        }
        CloseDBConn(db);
        return out;
    }
    QStringList ExpectedBookRows(const QString& family, int count) const
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << Name(family, i) + QStringLiteral("|G_") + Name(family, i) + u'|' + Name(family, i) + u'%';
        return rows;
    }
    QStringList ExpectedGates(const QString& family, int count) const
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("G_") + Name(family, i);
        return names;
    }

    // What each road gives for the family: the databook rows, the used gates, the gate check's
    // report and the character scan's report.
    struct Outcome {
        QStringList bookRows;
        QStringList usedGates;
        QStringList gateReport;
        QStringList scanReport;
    };
    struct Road {
        const char* name;
        std::function<void(DxRoundTripsTest& t, const QString& family, Outcome& out)> run;
    };
    static QList<Road> Roads()
    {
        return {
            {"the databook update",
             [](DxRoundTripsTest& t, const QString&, Outcome& out) {
                 DxUpdateRun run;
                 EXPECT_TRUE(UpdateDxDB(t.state, false, t.session.Logic().get(), run)) << run.messages.join(u'\n').toStdString();
                 out.bookRows = t.BookRows();
             }},
            {"the used gates of Organize",
             [](DxRoundTripsTest&, const QString& family, Outcome& out) { CollectUsedGates(family, out.usedGates); }},
            {"the gate check of the availability step",
             [](DxRoundTripsTest&, const QString&, Outcome& out) {
                 DxNameMap noGates;
                 qint64 count = 0;
                 ListMissingGateDecals(noGates, out.gateReport, count);
             }},
            {"the character scan of attribute names",
             [](DxRoundTripsTest&, const QString&, Outcome& out) {
                 qint64 checked = 0;
                 EXPECT_TRUE(ScanAttributeNames(AttrCharList(), out.scanReport, checked));
             }},
        };
    }
    void ExpectOutcome(const Outcome& out, const QString& family, int count) const
    {
        if (!out.bookRows.isEmpty())
            EXPECT_EQ(out.bookRows, ExpectedBookRows(family, count));
        if (!out.usedGates.isEmpty())
            EXPECT_EQ(out.usedGates, ExpectedGates(family, count));
        if (!out.gateReport.isEmpty()) {
            ASSERT_EQ(out.gateReport.size(), count + 1);
            EXPECT_EQ(out.gateReport.last(), QStringLiteral("chips\t") + Name(family, count - 1) + QStringLiteral("\tG_")
                                                 + Name(family, count - 1));
        }
        if (!out.scanReport.isEmpty()) {
            ASSERT_EQ(out.scanReport.size(), count);
            EXPECT_EQ(out.scanReport.last(), QStringLiteral("chips: \t") + Name(family, count - 1) + QStringLiteral("\tbad.name\t."));
        }
    }
};

TEST_F(DxRoundTripsTest, TenTimesTheFamilysPartTypesMakeTheSameRoundTripsOnEveryRoad)
{
    const bool server = test::CurrentBackEndOnServer();
    const int sizes[2] = {100, 1000};
    const QList<Road> roads = Roads();
    QList<long long> roundTrips[2];
    for (int s = 0; s < 2; ++s) {
        const QString family = QStringLiteral("GEN%1").arg(sizes[s]);
        if (s > 0) {
            // Only the larger family is in the back end, the maps and the databook.
            Exec(QStringLiteral("DELETE FROM Parttypes"));
            state.PtypeMap.Clear();
            state.GateMap.Clear();
            QSqlDatabase db = OpenBackendFile(targetPath);
            RunStatement(db, QStringLiteral("DROP TABLE IF EXISTS Chips"));
            CloseDBConn(db);
        }
        Fill(family, sizes[s]);
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            Outcome out;
            const auto run = [&] { road.run(*this, family, out); };
            if (server)
                roundTrips[s] << test::RoundTripsOf(run);
            else
                run();
            ExpectOutcome(out, family, sizes[s]);
            EXPECT_FALSE(out.bookRows.isEmpty() && out.usedGates.isEmpty() && out.gateReport.isEmpty() && out.scanReport.isEmpty());
        }
    }
    EXPECT_TRUE(boxes.Shown().isEmpty());
    if (!server)
        return;
    for (qsizetype r = 0; r < roads.size(); ++r) {
        std::cout << "[ round trips ] " << roads[r].name << ": " << sizes[0] << " part types " << roundTrips[0].value(r) << ", "
                  << sizes[1] << " part types " << roundTrips[1].value(r) << std::endl;
        EXPECT_GT(roundTrips[0].value(r), 0) << roads[r].name;
        EXPECT_EQ(roundTrips[1].value(r), roundTrips[0].value(r)) << roads[r].name;
    }
}

TEST_F(DxRoundTripsTest, TenTimesTheFamiliesMakeTheSameRoundTripsInTheReloadOfTheMap)
{
    // Ten and a hundred times as many families; then one family past a chunk, counted only on a file.
    const bool server = test::CurrentBackEndOnServer();
    const int sizes[3] = {100, 1000, int(kRowsPerStatement) + 1};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 3; ++s) {
        Exec(QStringLiteral("DELETE FROM Parttypes"));
        Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
        // Each family has two part types (the first family's name with a quote, a semicolon and a
        // blank); one more family's row is there already, without part types.
        AddChips(2 * sizes[s], [](int i) {
            return std::make_pair(QStringLiteral("P%1").arg(i), i < 2 ? QStringLiteral("it's; F0") : QStringLiteral("F%1").arg(i / 2));
        });
        AddMapRow(QStringLiteral("GONE"), QStringLiteral("Gones"), false, 7);
        bool reloaded = false;
        const auto run = [&] { reloaded = ReloadLogicFamilies(); };
        if (server && s < 2)
            roundTrips[s] = test::RoundTripsOf(run);
        else
            run();
        ASSERT_TRUE(reloaded);
        QList<DxMapRow> rows;
        ASSERT_TRUE(ReadDxMapRows(rows));
        ASSERT_EQ(rows.size(), sizes[s] + 1);
        qsizetype counted = 0;
        for (const DxMapRow& row : rows) {
            if (row.Family == QStringLiteral("GONE"))
                EXPECT_EQ(row.Count.toLongLong(), 0) << "a family without part types counts none";
            else
                counted += row.Count.toLongLong() == 2 ? 1 : 0;
        }
        EXPECT_EQ(counted, sizes[s]);
    }
    if (!server)
        return;
    std::cout << "[ round trips ] the reload of the map: " << sizes[0] << " families " << roundTrips[0] << ", " << sizes[1]
              << " families " << roundTrips[1] << std::endl;
    EXPECT_GT(roundTrips[0], 0);
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

TEST_F(DxRoundTripsTest, APartTypePastTheFirstChunkGetsWhatItHolds)
{
    const int count = int(kRowsPerStatement) + 1;
    const QString family = QStringLiteral("GEN");
    Fill(family, count);
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        Outcome out;
        road.run(*this, family, out);
        ExpectOutcome(out, family, count);
    }
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(DxRoundTripsTest, AFailedReadOfGateLinesIsToldAsBeforeAndWritesNothing)
{
    test::ExitRecorder exit;
    MainWindowApi* previous = SetMainWindow(&exit);
    Fill(QStringLiteral("GEN"), 3);
    Exec(QStringLiteral("ALTER TABLE QX_Parttypes_Gates RENAME TO Gates_Away"));
    const qint64 first = QueryScalar(be.Db(), QStringLiteral("SELECT MIN(QX_ID) FROM Parttypes")).toLongLong();

    // The databook update tells it at each part type, by its key, and writes it no row.
    for (int i = 0; i < 3; ++i)
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function 'GetGateForPartbyID', processing %1: ").arg(first + i));
    DxUpdateRun run;
    EXPECT_TRUE(UpdateDxDB(state, false, session.Logic().get(), run));
    EXPECT_TRUE(BookRows().isEmpty());

    // The used gates and the gate check ask once for the read that failed; Cancel ends the program.
    QStringList names;
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("in function 'CollectGateNamesByQX_ID'.\nClick 'Ok' to continue or 'Cancel' to End."));
    EXPECT_FALSE(CollectUsedGates(QStringLiteral("GEN"), names));
    EXPECT_EQ(exit.exits, 1);
    QStringList report;
    qint64 missing = 0;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CollectJustGateNamesByQX_ID'.\r\nClick 'Ok' to continue or 'Cancel' to End"));
    EXPECT_TRUE(ListMissingGateDecals(DxNameMap(), report, missing));
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(exit.exits, 1) << "OK goes on";
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Shown().size(), 5) << "one box per failed read";
    SetMainWindow(previous);

    Exec(QStringLiteral("ALTER TABLE Gates_Away RENAME TO QX_Parttypes_Gates"));
    EXPECT_EQ(QueryScalar(be.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Parttypes_Gates")).toLongLong(), 12) << "the back end is only read";
}

TEST_F(DxRoundTripsTest, AFailedReadOfAttributesGivesTheTableUpAndLeavesTheDatabookAsItWas)
{
    Fill(QStringLiteral("GEN"), 3);
    DxUpdateRun first;
    ASSERT_TRUE(UpdateDxDB(state, false, session.Logic().get(), first));
    const QStringList before = BookRows();
    ASSERT_EQ(before.size(), 3);
    Exec(QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'C0603'"));
    Exec(QStringLiteral("ALTER TABLE QX_Attributes RENAME TO Attrs_Away"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'UpdateExtDBbyLF' processing LF:GEN Parttype:GEN_0, 1 sflds updated."));
    DxUpdateRun run;
    EXPECT_FALSE(UpdateDxDB(state, false, session.Logic().get(), run));
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Failed in updating the table 'Chips'.")});
    Exec(QStringLiteral("ALTER TABLE Attrs_Away RENAME TO QX_Attributes"));
    EXPECT_EQ(BookRows(), before) << "the rows written before the failure went with it";
    QSqlDatabase db = OpenBackendFile(targetPath);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM Chips WHERE `Cell Name` = 'C0603'")).toLongLong(), 0);
    CloseDBConn(db);
}

} // namespace
} // namespace korvane
