// A library load by a login that may not write what a load writes: one that only browses (the
// README's browse-only grants) and one granted the rows of the tables but not the use of their
// counters, from which a load takes its part types' keys. The load is refused in one box, in words
// naming the login, what it may not do and the role that owns the back end, before anything of it
// reaches the server; nothing is stored. The tests skip without a test server.

#include "library/formats/PartTypeImport.h"

#include "database/Backend.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(ServerBrowseOnlyLoad, ALoadTheLoginMayNotWriteIsRefusedInWordsAndStoresNothing)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    const std::unique_ptr<test::TempServerDatabase> server = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(server) << error.toStdString();
    DbError err;
    QSqlDatabase owner = OpenBackendFile(server->Address(), &err);
    ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
    const QString ownerRole = QueryScalar(owner, QStringLiteral("SELECT session_user")).toString();
    const struct {
        test::MemberGrants grants;
        const char* mayNot;
    } cases[] = {
        {test::MemberGrants::BrowseOnly, "may not add rows to the table"},
        {test::MemberGrants::RowsWithoutSequences, "may not take keys from the counter of the table 'Parttypes'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mayNot);
        test::TempServerMember login(server->Address(), c.grants);
        ASSERT_FALSE(login.Address().isEmpty()) << login.ErrorText().toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(login.Address()));
        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        QStringList notInLib;
        QStringList messages{QStringLiteral("kept")};
        bool duplicates = false;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(test::FixturePath(QStringLiteral("library/small.p")), {},
                                                                  QStringLiteral("Lib1"), false, notInLib, false, nullptr,
                                                                  messages, duplicates);
        EXPECT_EQ(result.status, LibraryLoadStatus::Failed);
        EXPECT_EQ(messages, QStringList{QStringLiteral("kept")});
        QStringList texts;
        for (const test::ShownBox& box : boxes.Shown())
            texts << box.title + QStringLiteral(": ") + box.text;
        // The warnings of the file's names come first; the refusal is the one box of the writing.
        ASSERT_EQ(boxes.Count(), 3) << texts.join(u'\n').toStdString();
        const QString text = boxes.Last().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The login '%1' %2").arg(login.Role(), QLatin1String(c.mayNot))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("the role '%1', which owns the back end").arg(ownerRole))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
        EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM Parttypes")).toInt(), 0);
        ReleaseSharedConnection();
    }
    CloseDBConn(owner);
}

} // namespace
} // namespace korvane
