// "Save Project" of the project window refused whole, before its header is written (a login that
// only browses, the README's browse-only grants) or after it (the parts refused: a part that holds
// a NUL character; the server's 53200, out of lock space, comes the same way): the refusal is the
// one box, in its own words, without the window's "Save as Project failed" frame around it; the
// status says that the project was not saved and nothing is stored, the header neither.
// The test skips without a test server.

#include "projects/frmProject.h"

#include "database/Backend.h"
#include "projects/DesignStoreFixture.h"
#include "projects/ProjectWindowFixture.h"
#include "support/CommandSteps.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

using ServerBrowseOnlyProjectSave = ProjectWindowFixture;

TEST_F(ServerBrowseOnlyProjectSave, TheRefusalIsOneBoxInItsOwnWordsAndNothingIsStored)
{
    if (TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    const struct {
        const char* what;
        MemberGrants grants;
        QString parttype;
        QString box;
    } cases[] = {
        {"the header refused: a login that only browses", MemberGrants::BrowseOnly, QStringLiteral("CAP-100N"),
         QStringLiteral("The login '")},
        {"the parts refused after the header", MemberGrants::Member,
         QStringLiteral("CAP") + QChar(0) + QStringLiteral("100N"),
         QStringLiteral("The part 'C1' of the design holds a NUL character")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::unique_ptr<TempServerDatabase> server = TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        {
            TempServerMember login(server->Address(), c.grants);
            ASSERT_FALSE(login.Address().isEmpty()) << login.ErrorText().toStdString();
            ASSERT_TRUE(SetCurrentBackEnd(login.Address()));
            korvane::DesignSet& set = MgDesign();
            set.Clear();
            set.header.ProjectName = QStringLiteral("Browsed");
            set.header.Version = QStringLiteral("1");
            set.header.DesignName = QStringLiteral("amp.sch");
            set.header.DesignPath = QStringLiteral("/jobs");
            set.header.FullFileName = QStringLiteral("/jobs/amp.sch");
            set.header.ImportApp = QStringLiteral("Logic");
            set.parts = {Part(QStringLiteral("C1"), c.parttype, 1, 1)};
            form->txbProjectName = QStringLiteral("Browsed");
            form->txbProjectRev = QStringLiteral("1");
            form->lblStat.clear();
            form->cmdSaveToDBEnabled = true;
            boxes.AnswerAll(MsgAnswer::OK);
            const int before = boxes.Count();
            form->cmdSaveToDB_Click();
            EndTheCommand();
            QStringList texts;
            for (const ShownBox& box : boxes.Shown().mid(before))
                texts << box.title + QStringLiteral(": ") + box.text;
            ASSERT_EQ(boxes.Count() - before, 1) << texts.join(u'\n').toStdString();
            const QString text = boxes.Last().text;
            EXPECT_TRUE(text.startsWith(c.box)) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("Save as Project failed"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("Report:"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("in function"))) << text.toStdString();
            EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
            ReleaseSharedConnection();
            EXPECT_TRUE(SetCurrentBackEnd(be.Path()));
        }
        DbError err;
        QSqlDatabase owner = OpenBackendFile(server->Address(), &err);
        ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
        EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM QX_MG_design_table")).toLongLong(), 0);
        EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM QX_MG_parts_table")).toLongLong(), 0);
        CloseDBConn(owner);
    }
}

} // namespace
