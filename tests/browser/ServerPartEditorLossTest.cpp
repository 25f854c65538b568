// The part editor on a server back end that goes away: each write command (a save, a deletion of
// an entry, of the part type, a copy) says the loss in the one loss box and nothing more (no
// "Error 1 ... in function 'SaveCurrentAttr'", no "Failed to copy"), writes nothing, and the value
// typed stays in the box; once the server is back the next Save stores it. The test skips without
// a test server.

#include "EditorFixture.h"

#include "support/CommandSteps.h"
#include "support/CurrentServerCopy.h"
#include "support/QtMessageCapture.h"

#include <functional>

namespace korvane {
namespace {

class ServerPartEditorLoss : public test::EditorBackend {
protected:
    void SetUp() override
    {
        test::EditorBackend::SetUp();
        if (HasFatalFailure())
            return;
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        server = std::make_unique<test::CurrentServerCopy>(backend.Path());
        ASSERT_TRUE(server->IsValid()) << server->ErrorText().toStdString();
    }
    void TearDown() override
    {
        if (server)
            server->EndOutage();
        ReleaseSharedConnection();
        test::EditorBackend::TearDown();
    }
    // What the server holds of the part types, read on a connection of its own.
    QStringList Stored()
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(server->Address(), &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        QStringList rows;
        QSqlQuery q(db);
        EXPECT_TRUE(RunQuery(q,
                             QStringLiteral("SELECT p.QX_ID || ' ' || p.QX_PTypeName || ' ' || coalesce(a.AttributeName, '') || '=' "
                                            "|| coalesce(a.AttributeValue, '') FROM Parttypes p LEFT JOIN QX_Attributes a ON "
                                            "a.ID_Parttype = p.QX_ID ORDER BY 1"),
                             {}, &err))
            << err.description.toStdString();
        while (q.next())
            rows << q.value(0).toString();
        q = QSqlQuery();
        CloseDBConn(db);
        return rows;
    }

    std::unique_ptr<test::CurrentServerCopy> server;
};

TEST_F(ServerPartEditorLoss, EachWriteSaysTheLossInTheOneBoxAndNothingMore)
{
    const struct {
        const char* command;
        std::function<void()> act;
        const char* asked;   // a question answered Yes before the write, or ""
    } cases[] = {
        {"Save",
         [this] {
             editor->txbAttrNm = QStringLiteral("Maker");
             editor->txbAttrVal = QStringLiteral("Mine");
             editor->cmdSave_Click();
         },
         ""},
        {"Delete of an entry",
         [this] {
             editor->intCurItem = RowOf(QStringLiteral("Maker"));
             editor->txbAttrNm = QStringLiteral("Maker");
             editor->cmdDelete_Click();
         },
         ""},
        // The delete reads whether the part type is held in the back end only before its question
        // (the question says so): the loss is met there, and no question is asked.
        {"Delete of the part type",
         [this] {
             editor->intCurItem = 1;
             editor->txbAttrNm = QStringLiteral("Parttype");
             editor->cmdDelete_Click();
         },
         ""},
        {"Copy as New", [this] { editor->cmdCopyAsNew_Click(); }, ""},
    };
    const QStringList before = Stored();
    ASSERT_FALSE(before.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        ASSERT_EQ(editor->lngPtypeID, 1);
        const int shown = services.boxes.Count();
        if (*c.asked)
            services.boxes.Expect(MsgAnswer::Yes, QString::fromLatin1(c.asked));
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
        const test::QtMessageCapture messages;
        ASSERT_TRUE(server->Outage().Begin());
        c.act();
        EXPECT_EQ(services.boxes.Pending(), 0);
        ASSERT_EQ(services.boxes.Count(), shown + (*c.asked ? 2 : 1));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Korvane: connection lost"));
        EXPECT_TRUE(services.boxes.Last().text.contains(server->Address())) << services.boxes.Last().text.toStdString();
        EXPECT_EQ(messages.Containing(QStringLiteral("database not open")), QStringList());
        test::EndTheCommand();
        ASSERT_TRUE(server->Outage().End());
        EXPECT_EQ(Stored(), before);
    }
    // What was typed before the loss is still in the box, and the next Save stores it.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
    editor->txbAttrVal = QStringLiteral("Mine");
    ASSERT_TRUE(server->Outage().Begin());
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
    editor->cmdSave_Click();
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Mine"));
    test::EndTheCommand();
    ASSERT_TRUE(server->Outage().End());
    const int shown = services.boxes.Count();
    editor->cmdSave_Click();
    EXPECT_EQ(services.boxes.Count(), shown);
    EXPECT_TRUE(Stored().contains(QStringLiteral("1 R10K Maker=Mine"))) << Stored().join(u'\n').toStdString();
}

} // namespace
} // namespace korvane
