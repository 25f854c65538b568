// The library window's Unload by a login that only browses (the README's browse-only grants): the
// refusal is the one box, in its own words (the login, what it may not do, that nothing was
// written), without an error number or a function's name around it; the library stays whole. The
// test skips without a test server.

#include "library/manage/LibLoad.h"

#include "database/Backend.h"
#include "library/formats/AttrSideTables.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(ServerBrowseOnlyUnload, TheRefusalIsOneBoxInItsOwnWordsAndTheLibraryStays)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    const std::unique_ptr<test::TempServerDatabase> server = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(server) << error.toStdString();
    DbError err;
    QSqlDatabase owner = OpenBackendFile(server->Address(), &err);
    ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
    ASSERT_TRUE(RunStatement(owner, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('R1', 'L1')")));
    {
        test::TempServerMember login(server->Address(), test::MemberGrants::BrowseOnly);
        ASSERT_FALSE(login.Address().isEmpty()) << login.ErrorText().toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(login.Address()));
        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        PartTypeTableServices parts;
        EXPECT_FALSE(UnloadPtypeLibrary(QStringLiteral("L1"), parts, nullptr));
        ASSERT_EQ(boxes.Count(), 1);
        const QString text = boxes.Last().text;
        EXPECT_TRUE(text.startsWith(QLatin1String("The login '"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(" may not "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Error "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("in function"))) << text.toStdString();
        ReleaseSharedConnection();
    }
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = 'L1'")).toLongLong(), 1);
    CloseDBConn(owner);
}

} // namespace
} // namespace korvane
