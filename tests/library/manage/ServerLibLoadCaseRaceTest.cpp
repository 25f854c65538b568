// Two members of a team load one library under two spellings at once: member A's load of "common"
// holds the library's lock, member B's load of "Common" starts meanwhile and waits for it, and A
// commits while B waits. B's load meets A's library under its own lock and is refused with the line
// a load after A's gets, for part types (with attribute side tables off and on) and decals alike,
// and so is B's load of an empty library "EMPT" that waited for A's "empt": nothing of B is written
// or deleted, A's rows and A's stamp stay as A's load left them. The test skips without a test
// server.

#include "library/manage/LibLoad.h"

#include "LibLoadTestSupport.h"

#include "common/RunState.h"
#include "database/WriteLocks.h"
#include "library/formats/LibraryTimeStamps.h"
#include "support/CurrentServerCopy.h"
#include "support/ScriptedWaitNotice.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace korvane {
namespace {

struct RaceCase {
    const char* name;
    int kind;          // kLibKindPartTypes or kLibKindDecals
    bool attrTables;   // part types stored with attribute side tables on
    const char* libraryA = "common"; // the spelling member A loads
    const char* libraryB = "Common"; // the spelling member B loads meanwhile
};

const RaceCase kCases[] = {
    {"part types", kLibKindPartTypes, false},
    {"part types with attribute side tables", kLibKindPartTypes, true},
    {"decals", kLibKindDecals, false},
    {"an empty part-type library", kLibKindPartTypes, false, "empt", "EMPT"},
};

class ServerLibLoadCaseRace : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        // Member B's PADS lists the library as "Common" (a PADS session lists one spelling of a
        // name, and one that lists another than the load's is refused before the load waits):
        // its rows in both INI files and its files take that spelling.
        for (const char* ini : {"pads/powerlogic.ini", "pads/powerpcb.ini"}) {
            const QString file = path(QLatin1String(ini));
            QByteArray text = test::ReadBytes(file);
            ASSERT_TRUE(text.contains("\"common\"")) << ini;
            test::WriteBytes(file, text.replace("\"common\"", "\"Common\""));
        }
        for (const QString& file : QDir(libs()).entryList({QStringLiteral("common.*")}, QDir::Files))
            ASSERT_TRUE(QFile::rename(libs() + u'/' + file, libs() + QStringLiteral("/Common") + file.mid(6)));
        AddLibraryFrom(QStringLiteral("EMPT"), test::FixturePath(QStringLiteral("library/empty.p")));
        server = std::make_unique<test::CurrentServerCopy>(backend.Path());
        ASSERT_TRUE(server->IsValid()) << server->ErrorText().toStdString();
        DbError err;
        memberA = OpenBackendFile(server->Address(), &err);
        ASSERT_TRUE(memberA.isOpen()) << err.description.toStdString();
    }
    void TearDown() override
    {
        if (memberA.isValid())
            CloseDBConn(memberA);
        CurrentRun().blnAttrTables = false;
        ReleaseSharedConnection();
    }

    // Every row of the tables a load of `kind` writes, and the library stamps, as text.
    static QStringList Rows(const QSqlDatabase& db, int kind)
    {
        QStringList out;
        const QStringList tables = kind == kLibKindDecals
                                       ? QStringList{"Decals", "QX_PCB_Decals", "QX_Libraries"}
                                       : QStringList{"Parttypes", "QX_Attributes", "QX_Libraries"};
        for (const QString& table : tables) {
            QSqlQuery q(db);
            EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)));
            while (q.next()) {
                QStringList row{table};
                for (int c = 0; c < q.record().count(); ++c)
                    row << q.value(c).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    std::unique_ptr<test::CurrentServerCopy> server;
    QSqlDatabase memberA;
};

TEST_F(ServerLibLoadCaseRace, ALoadOfTheOtherSpellingThatWaitedForTheLibraryIsRefusedAndWritesNothing)
{
    for (const RaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CurrentRun().blnAttrTables = c.attrTables;
        const bool decals = c.kind == kLibKindDecals;
        const LibraryKind kind = decals ? LibraryKind::Decals : LibraryKind::PartTypes;
        const QString libraryA = QString::fromLatin1(c.libraryA);
        const QString libraryB = QString::fromLatin1(c.libraryB);

        // Member A's load of "common": its row and its stamp written, not yet committed.
        auto loadA = std::make_unique<SqlTransaction>(memberA, WriteScope::LibraryLoad(kind, libraryA));
        ASSERT_TRUE(loadA->IsActive());
        ASSERT_TRUE(RunStatement(memberA,
                                 decals ? QStringLiteral("INSERT INTO Decals (QX_DECAL, \"QX_LIBRARY NAME\") "
                                                         "VALUES ('A_DECAL', :lib)")
                                        : QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") "
                                                         "VALUES ('A_PART', :lib)"),
                                 {{QStringLiteral(":lib"), libraryA}}));
        ASSERT_TRUE(RunStatement(memberA,
                                 QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) "
                                                "VALUES (:lib, '2024-03-01 10:00:00', :kind)"),
                                 {{QStringLiteral(":lib"), libraryA}, {QStringLiteral(":kind"), c.kind}}));

        // Member B's load of "Common" waits for A's lock; A commits while it waits.
        test::ScriptedWaitNotice notice;
        notice.OnFirstWait([&] { ASSERT_TRUE(loadA->Commit()); });
        QStringList report, loaded, added;
        bool duplicates = false;
        if (decals) {
            report = LoadSelectedDecalLibs(true, {libraryB}, false, false, duplicates, added, &loaded);
        } else {
            EXPECT_FALSE(LoadSelectedPtypeLibs({libraryB}, report, true, duplicates, &loaded));
        }
        loadA.reset();
        EXPECT_GE(notice.Waits(), 1) << "B's load waited for A's";
        EXPECT_TRUE(loaded.isEmpty());
        EXPECT_EQ(report, QStringList({QStringLiteral("Library '%1' not loaded: the database holds the library "
                                                      "'%2', whose name differs only in letter case.")
                                           .arg(libraryB, libraryA)}))
            << report.join(QLatin1Char('\n')).toStdString();

        // Nothing of B: only A's row, A's stamp.
        const QStringList rows = Rows(memberA, c.kind);
        const QString aRow = decals ? QStringLiteral("Decals|") : QStringLiteral("Parttypes|");
        EXPECT_EQ(rows.filter(aRow).size(), 1) << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows.filter(decals ? QStringLiteral("A_DECAL") : QStringLiteral("A_PART")).size(), 1);
        EXPECT_TRUE(rows.filter(decals ? QStringLiteral("QX_PCB_Decals|") : QStringLiteral("QX_Attributes|")).isEmpty())
            << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rows.filter(QStringLiteral("NotInPadsLib")).isEmpty());
        EXPECT_EQ(rows.filter(QStringLiteral("QX_Libraries|")).size(), 1);
        bool found = false;
        EXPECT_EQ(ReadLibTimeStamp(libraryA, c.kind, found), test::At(2024, 3, 1, 10, 0, 0));
        EXPECT_TRUE(found);

        // The next case starts from an empty back end again.
        ASSERT_TRUE(RunStatement(memberA, decals ? QStringLiteral("DELETE FROM Decals")
                                                 : QStringLiteral("DELETE FROM Parttypes")));
        ASSERT_TRUE(RunStatement(memberA, QStringLiteral("DELETE FROM QX_Libraries")));
    }
}

} // namespace
} // namespace korvane
