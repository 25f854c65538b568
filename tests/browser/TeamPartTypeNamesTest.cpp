// A part type's name is held by one library, also when two users name part types at once on a
// server back end: the member copies or renames a part type here while the owner, on a connection
// and in a thread of its own, stores the same name and holds its locks until the member waits for
// them. The name is looked at and taken under the names lock, so one row holds it afterwards. The
// tests skip without a test server.

#include "browser/basPartEditorData.h"
#include "browser/basPtypeCopy.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"

#include "database/ServerWriterRace.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TeamServer.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class TeamPartTypeNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TeamServer::Available())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        ASSERT_TRUE(team.Make(&error)) << error.toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(team.Member()));
        for (const char* row : {"'R10K', 'LibA'", "'C1U', 'LibA'"})
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (%1)")
                                                    .arg(QLatin1String(row))));
    }
    void TearDown() override { ReleaseSharedConnection(); }

    qint64 IdOf(const QString& name)
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n ORDER BY QX_ID"),
                           {{QStringLiteral(":n"), name}})
            .toLongLong();
    }
    int CountOf(const QString& name)
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = :n"),
                           {{QStringLiteral(":n"), name}})
            .toInt();
    }

    TeamServer team;
};

// The owner stores the name a copy of R10K would take next and has not committed when the member
// copies R10K: the member's copy waits for the owner's names lock and takes the next free name.
// The owner's write is a copy of R10K itself (whose part-type lock the copy waits for as well) or
// a rename of another part type (whose names lock alone keeps the two apart).
TEST_F(TeamPartTypeNames, TwoCopiesOfOnePartTypeAtOnceTakeTwoNames)
{
    const qint64 source = IdOf(QStringLiteral("R10K"));
    const qint64 other = IdOf(QStringLiteral("C1U"));
    struct Case {
        const char* name;
        QString ownerWrite;   // as the server reads it
        WriteScope ownerScope;
        QString taken;        // the name the owner stores
        QString copy;         // the name the member's copy takes
    };
    const QList<Case> cases{
        {"a copy of the same part type",
         QStringLiteral("INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_LIBRARY NAME\") VALUES ('R10K_new', 'LibA')"),
         WriteScope::PartTypeEdit(source).Plus(WriteLock::Names(LibraryKind::PartTypes)), QStringLiteral("R10K_new"),
         QStringLiteral("R10K_new1")},
        {"a rename of another part type",
         QStringLiteral("UPDATE \"Parttypes\" SET \"QX_PTypeName\" = 'R10K_new2' WHERE \"QX_PTypeName\" = 'C1U'"),
         WriteScope::PartTypeEdit(other).Plus(WriteLock::Names(LibraryKind::PartTypes)), QStringLiteral("R10K_new2"),
         QStringLiteral("R10K_new3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerWriterRace owner(team.Owner(), {QStringLiteral("SELECT 1 FROM \"Parttypes\" WHERE \"QX_PTypeName\" = '%1'").arg(c.taken)},
                               {c.ownerWrite}, c.ownerScope);
        ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
        // The member waits with the notice, as long as the owner's write takes.
        ScriptedWaitNotice notice;
        QString name;
        qint64 copy = 0;
        DbError err;
        EXPECT_EQ(CopyPtypeAsNew(source, QStringLiteral("R10K"), name, &copy, &err), CopyOutcome::Copied)
            << err.description.toStdString();
        EXPECT_EQ(owner.Join(), QString());
        EXPECT_EQ(name, c.copy);
        EXPECT_EQ(CountOf(c.taken), 1);
        EXPECT_EQ(CountOf(c.copy), 1);
        EXPECT_EQ(IdOf(c.copy), copy);
    }
}

// The owner's load of LibB adds "NEWNAME" and holds the names lock for its check when the member
// renames C1U to it in the Part Editor: the rename waits for the load and is refused, naming the
// library that holds the name; C1U keeps its name.
TEST_F(TeamPartTypeNames, ARenameBesideALoadThatAddsTheSameNameLeavesOne)
{
    const qint64 renamed = IdOf(QStringLiteral("C1U"));
    ServerWriterRace owner(team.Owner(), {},
                           {QStringLiteral("INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_LIBRARY NAME\") VALUES ('NEWNAME', 'LibB')")},
                           WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibB")).Plus(WriteLock::Names(LibraryKind::PartTypes)));
    ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
    // The member waits with the notice, as long as the owner's write takes.
    ScriptedWaitNotice notice;
    DbError err;
    EXPECT_FALSE(SavePtypeColumn(renamed, QStringLiteral("QX_PTypeName"), QStringLiteral("newname"), &err));
    EXPECT_EQ(owner.Join(), QString());
    EXPECT_TRUE(err.description.contains(QLatin1String("'LibB'"))) << err.description.toStdString();
    EXPECT_EQ(CountOf(QStringLiteral("NEWNAME")), 1);
    EXPECT_EQ(IdOf(QStringLiteral("C1U")), renamed);
    // A free name is taken.
    EXPECT_TRUE(SavePtypeColumn(renamed, QStringLiteral("QX_PTypeName"), QStringLiteral("C1U_B"), &err)) << err.description.toStdString();
    EXPECT_EQ(IdOf(QStringLiteral("C1U_B")), renamed);
}

} // namespace
} // namespace korvane::test
