// A member's Part Editor save that waits behind the owner's write to a server back end and finds
// its row changed when its turn comes: the owner's update of the library deleted the part type
// and stored it anew (the editor follows it to its new row, says so, writes nothing over the
// update, and the next Save lands there), or renamed the attribute the member saves (said; no
// row of the old name is added beside the renamed one). The owner writes on a connection and in
// a thread of its own and holds its locks until the member waits for them, so that the member's
// save runs after the owner's commit. The tests skip without a test server.

#include "EditorFixture.h"

#include "browser/basPartEditorData.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"

#include "database/ServerWriterRace.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TeamServer.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class TeamEditsMeanwhile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TeamServer::Available())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        ASSERT_TRUE(team.Make(&error)) << error.toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(team.Member()));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) "
                                                           "VALUES ('R10K', 'R0603', 'LibA')")));
        loaded = IdOf(QStringLiteral("R10K"));
        for (const char* row : {"'Maker', 'Acme'", "'Part Number', 'PN-1'"})
            ASSERT_TRUE(RunStatement(adoConn(),
                                     QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                    "VALUES (:k, %1)")
                                         .arg(QLatin1String(row)),
                                     {{QStringLiteral(":k"), loaded}}));
        UserState::Reset();
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMainWindow;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        editor = new frmPartEditor(services.Bundle(), nullptr);
        registry.Load(editor);
        editor->Form_Load();
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        ASSERT_EQ(editor->lngPtypeID, loaded);
    }
    void TearDown() override
    {
        if (m_previousRegistry) {
            SetMainWindow(m_previousMain);
            SetWindowRegistry(m_previousRegistry);
        }
        UserState::Reset();
        ReleaseSharedConnection();
    }

    qint64 IdOf(const QString& name)
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n ORDER BY QX_ID"),
                           {{QStringLiteral(":n"), name}})
            .toLongLong();
    }
    QString AttrOf(qint64 id, const QString& name)
    {
        return QueryScalar(adoConn(),
                           QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :k AND AttributeName = :n"),
                           {{QStringLiteral(":k"), id}, {QStringLiteral(":n"), name}})
            .toString();
    }
    QStringList Names() const
    {
        QStringList names;
        for (const NameValueRec& e : editor->aryAttrs)
            names << e.Name;
        return names;
    }
    void Type(const QString& entry, const QString& value)
    {
        editor->lstAttrs_Click(static_cast<int>(Names().indexOf(entry)) + 1);
        editor->txbAttrVal = value;
    }

    TeamServer team;
    qint64 loaded = 0;
    ScriptedServices services;
    WindowRegistry registry;
    FakeMainWindow* main = nullptr;
    frmPartEditor* editor = nullptr;

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

// The owner's update of LibA deletes R10K and stores it anew while the member saves an entry of
// it: the save waits for the update, then writes nothing, says that the update replaced the part
// type and shows its new row; the value typed is still in the box, and the next Save stores it
// on the new row.
TEST_F(TeamEditsMeanwhile, ASaveBehindAnUpdateThatReplacedThePartTypeLandsOnItsNewRowNext)
{
    struct Case {
        const char* entry;
        const char* typed;
        const char* stored;   // the entry's value in the row :k
    } const cases[] = {
        {"Maker", "Mine", "SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :k AND AttributeName = 'Maker'"},
        {"Decal", "R1206", "SELECT QX_DECAL FROM Parttypes WHERE QX_ID = :k"},
        // A name other than the stored one: an entry picked and not typed into is not written again.
        {"Parttype", "R10K-B", "SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = :k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const qint64 before = editor->lngPtypeID;
        const QString k = QString::number(before);
        ServerWriterRace owner(team.Owner(), {},
                               {QStringLiteral("DELETE FROM \"QX_Attributes\" WHERE \"ID_Parttype\" = ") + k,
                                QStringLiteral("DELETE FROM \"Parttypes\" WHERE \"QX_ID\" = ") + k,
                                QStringLiteral("INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_DECAL\", \"QX_LIBRARY NAME\") "
                                               "VALUES ('R10K', 'R0402', 'LibA')"),
                                QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                                               "SELECT \"QX_ID\", 'Maker', 'Updated' FROM \"Parttypes\" WHERE \"QX_PTypeName\" = 'R10K'")},
                               WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibA")));
        ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
        Type(QString::fromLatin1(c.entry), QString::fromLatin1(c.typed));
        {
            // The member waits with the notice, as long as the owner's write takes.
            ScriptedWaitNotice notice;
            services.boxes.Expect(MsgAnswer::OK, QStringLiteral("was replaced while this write waited"));
            editor->cmdSave_Click();
        }
        EXPECT_EQ(owner.Join(), QString());
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_FALSE(services.boxes.Last().text.contains(QLatin1String("held by the library"))) << services.boxes.Last().text.toStdString();
        const qint64 now = IdOf(QStringLiteral("R10K"));
        ASSERT_NE(now, before);
        EXPECT_EQ(editor->lngPtypeID, now);
        const auto stored = [&] {
            return QueryScalar(adoConn(), QString::fromLatin1(c.stored), {{QStringLiteral(":k"), now}}).toString();
        };
        EXPECT_EQ(AttrOf(now, QStringLiteral("Maker")), QStringLiteral("Updated"));
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_ID = :k"), {{QStringLiteral(":k"), now}})
                      .toString(),
                  QStringLiteral("R0402"));
        // The next Save lands there.
        const int boxes = services.boxes.Count();
        editor->cmdSave_Click();
        EXPECT_EQ(services.boxes.Count(), boxes);
        EXPECT_EQ(stored(), QString::fromLatin1(c.typed));
    }
}

// The owner renames the attribute "Part Number" across every library while the member saves its
// value: the save waits for the rename, then adds no "Part Number" row beside the renamed one and
// says that the attribute was renamed or deleted meanwhile; the editor shows it under its new name.
TEST_F(TeamEditsMeanwhile, ASaveOfPartNumberBehindItsRenameAddsNoRow)
{
    ServerWriterRace owner(team.Owner(), {},
                           {QStringLiteral("UPDATE \"QX_Attributes\" SET \"AttributeName\" = 'Maker PN' WHERE \"AttributeName\" = 'Part Number'")},
                           WriteScope::EveryLibrary(QStringLiteral("renaming the attribute 'Part Number'")));
    ASSERT_TRUE(owner.WaitUntilItHoldsTheLock()) << owner.Join().toStdString();
    Type(QStringLiteral("Part Number"), QStringLiteral("PN-2"));
    {
        // The member waits with the notice, as long as the owner's write takes.
        ScriptedWaitNotice notice;
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("renamed or deleted meanwhile"));
        editor->cmdSave_Click();
    }
    EXPECT_EQ(owner.Join(), QString());
    EXPECT_EQ(services.boxes.Pending(), 0);
    EXPECT_TRUE(services.boxes.Last().text.contains(QLatin1String("'Part Number'"))) << services.boxes.Last().text.toStdString();
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'Part Number'")).toInt(), 0);
    EXPECT_EQ(AttrOf(loaded, QStringLiteral("Maker PN")), QStringLiteral("PN-1"));
    EXPECT_TRUE(Names().contains(QStringLiteral("Maker PN")));
    EXPECT_FALSE(Names().contains(QStringLiteral("Part Number")));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("PN-2"));
}

} // namespace
} // namespace korvane::test
