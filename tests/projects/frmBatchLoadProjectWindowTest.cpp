// The batch load reads each design into the design set the project window shows: parts that the
// project window loaded and has not stored are asked about before the run begins, in that window's
// words. Cancel runs nothing and keeps them; Discard runs and the project window holds no load of
// its own any more.

#include "BatchLoadFixture.h"

#include "projects/frmProject.h"
#include "support/CommandSteps.h"

#include <QFileInfo>

namespace korvane {
namespace {

using test::Rows;

class BatchLoadOverProjectWindow : public test::BatchLoadFixture {
protected:
    void SetUp() override
    {
        test::BatchLoadFixture::SetUp();
        RunApp(PadsApp::Logic);
        // The project window with the two parts of a design of its own, not stored.
        const QString file = root + QStringLiteral("/sub/e.sch");
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, file).ok);
        project = new frmProject(Services());
        registry.Load(project);
        project->Form_Load();
        project->Form_Activate();
        project->loadDesign = [file](const QString&, DesignSet& set, bool&, QString&, bool&, bool, IProgress*) {
            set.Clear();
            set.header.FullFileName = file;
            set.header.DesignName = QStringLiteral("e.sch");
            set.header.DesignPath = QFileInfo(file).path();
            set.header.ImportApp = QStringLiteral("Logic");
            for (const char* refDes : {"R1", "R2"}) {
                DesignPartRec part;
                part.RefDes = QLatin1String(refDes);
                part.Parttype = QStringLiteral("RES-10K");
                set.parts << part;
            }
            return QString();
        };
        project->Option1_Click();
        project->cmdLoad_Click();
        ASSERT_EQ(project->txbPartCountL, QStringLiteral("2"));
        ASSERT_FALSE(project->UnsavedEdits().isEmpty());
        test::EndTheCommand();
        Search();
        Check(0);
    }
    void TearDown() override
    {
        // The project window goes first, unasked: the batch load's unload may end the run.
        if (project && project->IsLoaded())
            registry.Unload(project);
        test::BatchLoadFixture::TearDown();
    }
    QStringList Versions() { return Rows("SELECT DesignProject_name FROM QX_MG_design_table ORDER BY ID"); }

    frmProject* project = nullptr;
};

TEST_F(BatchLoadOverProjectWindow, CancelRunsNothingAndKeepsTheProjectWindowsParts)
{
    acting.Expect(MsgAnswer::Cancel);
    form->cmdLoad_Click();
    ASSERT_EQ(acting.shown.size(), 1);
    const test::ShownBox& question = acting.shown.first();
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("The project window holds 2 parts loaded from \"") + root +
                                         QStringLiteral("/sub/e.sch\"")))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then each design the batch load reads takes "
                                                      "their place. Discard lets it take their place without storing "
                                                      "them. Cancel keeps them, and nothing takes their place.")));
    EXPECT_TRUE(Versions().isEmpty());
    EXPECT_EQ(MgDesign().parts.size(), 2);
    EXPECT_EQ(MgDesign().header.FullFileName, root + QStringLiteral("/sub/e.sch"));
    EXPECT_FALSE(project->UnsavedEdits().isEmpty());
}

TEST_F(BatchLoadOverProjectWindow, DiscardRunsAndTheProjectWindowHoldsNoLoadOfItsOwn)
{
    acting.Expect(MsgAnswer::No).Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    ASSERT_EQ(acting.shown.size(), 2);
    EXPECT_EQ(acting.shown.at(1).text, QStringLiteral("Projects loaded: 1 of 1 stored."));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("A")});
    // The set holds what the run read last, none of the project window's: it neither asks about
    // it nor offers to store it under its own name.
    EXPECT_TRUE(project->UnsavedEdits().isEmpty()) << project->UnsavedEdits().toStdString();
    EXPECT_FALSE(project->cmdSaveToDBEnabled);
    EXPECT_TRUE(project->txbPartCountL.isEmpty());
}

// Without parts of its own the project window asks nothing.
TEST_F(BatchLoadOverProjectWindow, NothingIsAskedWhenTheProjectWindowHoldsNoPartsOfItsOwn)
{
    project->txbProjectName = QStringLiteral("e");
    project->txbProjectRev = QStringLiteral("1");
    ASSERT_TRUE(project->SaveToDB());
    ASSERT_TRUE(project->UnsavedEdits().isEmpty());
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    ASSERT_EQ(acting.shown.size(), 1);
    EXPECT_EQ(acting.shown.first().text, QStringLiteral("Projects loaded: 1 of 1 stored."));
}

} // namespace
} // namespace korvane
