// A project looked up and stored on a server back end that goes away and comes back: the loss is
// the one box of the command (the lookup's own error box does not follow it, nor the store's), the
// back end keeps nothing of the store made while it was away, and the store after it is back is
// kept whole. The test skips without a test server.

#include "database/Backend.h"
#include "projects/DesignStore.h"
#include "projects/ProjectSave.h"

#include "support/CommandSteps.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServerOutage.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

VersionSave Store(const QString& project, qint32& id, DbError* err)
{
    QList<DesignPartRec> parts;
    for (int p = 0; p < 3; ++p) {
        DesignPartRec part;
        part.RefDes = QStringLiteral("R%1").arg(p + 1);
        part.Parttype = QStringLiteral("RES-10K");
        part.Decal = QStringLiteral("R0805");
        parts << part;
    }
    ProjectHeaderRec header;
    header.ProjectName = project;
    header.Version = QStringLiteral("1.0");
    header.DesignName = QStringLiteral("board.sch");
    header.ImportApp = QStringLiteral("Logic");
    header.Active = true;
    return SaveDesignVersion(header, parts, {}, false, id, err);
}

TEST(ServerProjectLoss, ALookupAndAStoreWithTheServerAwaySayTheLossOnceAndKeepNothing)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    const std::unique_ptr<test::TempServerDatabase> database = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(database) << error.toStdString();
    const test::TempServerDatabase& server = *database;
    ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
    ASSERT_TRUE(SetCurrentBackEnd(server.Address()));
    test::ServerOutage outage(server.Address());
    const auto stored = [] {
        return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_MG_design_table WHERE DesignProject_name IN "
                                                     "('AWAY', 'BACK')"))
            .toLongLong();
    };

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    ASSERT_TRUE(outage.Begin());
    qint32 found = 0;
    EXPECT_FALSE(ProjectExists(found, QStringLiteral("AWAY"), QStringLiteral("1.0")));
    qint32 id = 0;
    DbError err;
    EXPECT_EQ(Store(QStringLiteral("AWAY"), id, &err), VersionSave::Failed);
    EXPECT_TRUE(err.alreadySaid) << err.description.toStdString();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(boxes.Last().text.contains(server.Address()));

    ASSERT_TRUE(outage.End());
    test::EndTheCommand();
    EXPECT_EQ(Store(QStringLiteral("BACK"), id, &err), VersionSave::Saved) << err.description.toStdString();
    EXPECT_TRUE(ProjectExists(found, QStringLiteral("BACK"), QStringLiteral("1.0")));
    EXPECT_EQ(found, id);
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_MG_parts_table WHERE DesignProjectID = :id"),
                          {{QStringLiteral(":id"), id}})
                  .toLongLong(),
              3);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(boxes.Count(), 1);
    ReleaseSharedConnection();
}

} // namespace
} // namespace korvane
