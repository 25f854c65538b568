// The member re-decodes the stored text of a server back end while the owner, on a connection and
// in a thread of its own, saves a part type or loads a library and holds its locks until the
// member waits for them: the re-decoding waits for that write and then turns its rows too, so no
// save is lost and every row is in the one code page recorded. Skips without a test server.

#include "database/BackendCodePage.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"

#include "database/ServerWriterRace.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TeamServer.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST(ServerTeamRedecode, AReDecodingBesideASaveAndALoadLosesNeitherAndLeavesOneCodePage)
{
    if (!TeamServer::Available())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    const QString description = QStringLiteral("SELECT AttributeValue FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                               "WHERE p.QX_PTypeName = :n AND a.AttributeName = 'Description'");
    struct Case {
        const char* name;
        QStringList writes;   // the owner's, as the server reads them
        WriteScope scope;
        const char* partType;
        QString turned;       // the part type's Description after the re-decoding
        qint64 changed;       // the values turned
    };
    // Text read from Czech files as Windows-1252 ("svìtlovod" is "světlovod").
    const QList<Case> cases{
        {"a save of the part type",
         {QStringLiteral("UPDATE \"QX_Attributes\" SET \"AttributeValue\" = 'modrì' WHERE \"AttributeName\" = 'Description' "
                         "AND \"ID_Parttype\" = (SELECT \"QX_ID\" FROM \"Parttypes\" WHERE \"QX_PTypeName\" = 'LED-1')")},
         WriteScope(), "LED-1", QStringLiteral("modrě"), 1},
        {"a load of another library",
         {QStringLiteral("WITH p AS (INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_LIBRARY NAME\") VALUES ('LED-2', 'L2') "
                         "RETURNING \"QX_ID\") INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                         "SELECT \"QX_ID\", 'Description', 'zelenì' FROM p")},
         WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L2")), "LED-2", QStringLiteral("zeleně"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamServer team;
        QString error;
        ASSERT_TRUE(team.Make(&error)) << error.toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(team.Member()));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('LED-1', 'L1')")));
        const qint64 led1 = QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'LED-1'")).toLongLong();
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                           "VALUES (:p, 'Description', 'svìtlovod')"),
                                 {{QStringLiteral(":p"), led1}}));
        const WriteScope scope = c.scope.IsGeneral() ? WriteScope::PartTypeEdit(led1) : c.scope;
        {
            ServerWriterRace owner(team.Owner(), {QStringLiteral("SELECT count(*) FROM \"QX_Attributes\"")}, c.writes, scope);
            ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
            // The member waits with the notice, as long as the owner's write takes.
            ScriptedWaitNotice notice;
            qint64 changed = 0;
            DbError err;
            EXPECT_TRUE(RedecodeStoredText(adoConn(), QStringLiteral("windows-1252"), QStringLiteral("windows-1250"), &changed, &err))
                << err.description.toStdString();
            EXPECT_EQ(owner.Join(), QString());
            EXPECT_EQ(changed, c.changed);
        }
        EXPECT_EQ(QueryScalar(adoConn(), description, {{QStringLiteral(":n"), QString::fromLatin1(c.partType)}}).toString(), c.turned);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeValue LIKE '%ì%'")).toInt(), 0);
        EXPECT_EQ(RecordedCodePage(adoConn()), QStringLiteral("windows-1250"));
        ReleaseSharedConnection();
    }
}

} // namespace
} // namespace korvane::test
