// The member renames the attribute "Part Number" on a server back end while the owner, on a
// connection and in a thread of its own, loads a library that has it or saves a part type, and
// holds its locks until the member waits for them: the rename waits for that write, then misses
// none of its rows and leaves one row of each name on every part type. Skips without a test server.

#include "dxmigration/DxNameChecks.h"

#include "database/Backend.h"
#include "database/WriteLocks.h"

#include "database/ServerWriterRace.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TeamServer.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST(ServerTeamPartNumber, ARenameBesideALoadAndASaveMissesNoRowAndLeavesOneRowPerName)
{
    if (!TeamServer::Available())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    const QString rows = QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = :n");
    struct Case {
        const char* name;
        QString write;   // the owner's, as the server reads it
        bool load;       // the owner loads library L2; else it saves P1
        bool renamed;
        int partNumbers; // rows of each name afterwards
        int mpns;
    };
    const QList<Case> cases{
        {"a load that adds a part type with it",
         QStringLiteral("WITH p AS (INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_LIBRARY NAME\") VALUES ('P3', 'L2') "
                        "RETURNING \"QX_ID\") INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                        "SELECT \"QX_ID\", 'Part Number', 'PN3' FROM p"),
         true, true, 0, 3},
        {"a save that gives a part type the new name",
         QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                        "SELECT \"QX_ID\", 'MPN', 'M1' FROM \"Parttypes\" WHERE \"QX_PTypeName\" = 'P1'"),
         false, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamServer team;
        QString error;
        ASSERT_TRUE(team.Make(&error)) << error.toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(team.Member()));
        for (const char* partType : {"P1", "P2"}) {
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (:n, 'L1')"),
                                     {{QStringLiteral(":n"), QString::fromLatin1(partType)}}));
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                               "SELECT QX_ID, 'Part Number', 'PN' FROM Parttypes WHERE QX_PTypeName = :n"),
                                     {{QStringLiteral(":n"), QString::fromLatin1(partType)}}));
        }
        const qint64 p1 = QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'P1'")).toLongLong();
        const WriteScope scope = c.load ? WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L2")) : WriteScope::PartTypeEdit(p1);
        {
            ServerWriterRace owner(team.Owner(), {QStringLiteral("SELECT count(*) FROM \"QX_Attributes\"")}, {c.write}, scope);
            ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
            // The member waits with the notice, as long as the owner's write takes.
            ScriptedWaitNotice notice;
            const PnumRename rename = RenamePnumAttribute(QStringLiteral("MPN"));
            EXPECT_EQ(owner.Join(), QString());
            EXPECT_EQ(rename.done, c.renamed) << rename.message.toStdString();
        }
        EXPECT_EQ(QueryScalar(adoConn(), rows, {{QStringLiteral(":n"), kPartNumber}}).toInt(), c.partNumbers);
        EXPECT_EQ(QueryScalar(adoConn(), rows, {{QStringLiteral(":n"), QStringLiteral("MPN")}}).toInt(), c.mpns);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM (SELECT ID_Parttype FROM QX_Attributes "
                                                        "GROUP BY ID_Parttype, AttributeName HAVING count(*) > 1) d"))
                      .toInt(),
                  0);
        ReleaseSharedConnection();
    }
}

} // namespace
} // namespace korvane::test
