// The Variant Manager's save through the project window as a user runs it: the version stored there
// is the one the manager shows and proposes next, Close in the project window returns to the
// manager, and a stored version that cannot be opened leaves the manager naming the design it shows.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"
#include "projects/DesignStore.h"
#include "projects/frmProject.h"
#include "support/LogicWindowOpener.h"
#include "variants/model/VariantLibrary.h"

#include <QSqlQuery>

#include <optional>

using namespace korvane;
using namespace korvane::test;

namespace {

class VariantManagerProjectSave : public VariantManagerFixture {
protected:
    std::optional<ScopedLogicOpener<frmProject>> m_projectOpener;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        m_projectOpener.emplace(QStringLiteral("frmProject"));
    }
    void TearDown() override
    {
        m_projectOpener.reset();
        VariantManagerFixture::TearDown();
    }
    // A design read from PADS Logic, shown with the revision the loader proposed.
    void ShowDesign(const QString& project, const QString& revision)
    {
        design.vmHeader.ProjectName = project;
        design.vmHeader.Version = revision;
        design.vmHeader.DesignName = QStringLiteral("ctrl.sch");
        design.vmHeader.FullFileName = QStringLiteral("/designs/ctrl.sch");
        design.vmHeader.DesignPath = QStringLiteral("/designs");
        design.vmHeader.ImportApp = QStringLiteral("Logic");
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))}),
                          PartWith(QStringLiteral("R2"), {})};
        design.vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
        form->txbProj = project;
        form->txbRev = revision;
    }
    frmProject* Project() { return dynamic_cast<frmProject*>(registry.Find(QStringLiteral("frmProject"))); }
    // Every stored version: name, revision and its number of part rows.
    static QStringList Versions()
    {
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, QStringLiteral(
            "SELECT d.DesignProject_name || '|' || d.DesignVersion || '|' || (SELECT COUNT(*) FROM "
            "QX_MG_parts_table p WHERE p.DesignProjectID = d.ID) FROM QX_MG_design_table d ORDER BY d.ID")));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
};

} // namespace

// Saved as revision "A" in the project window, the manager still showed "1" and its next save made
// version "1" beside "A"; Close in the project window brought up the main window.
TEST_F(VariantManagerProjectSave, TheManagerShowsTheVersionStoredAndGetsTheWindowBack)
{
    OpenWindow();
    ShowDesign(QStringLiteral("KV-7"), QStringLiteral("1"));
    form->mnuSave_Click();
    frmProject* project = Project();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->frmCaller.data(), form);
    EXPECT_EQ(project->TxbFilename, QStringLiteral("ctrl.sch"));
    EXPECT_EQ(project->txbPartCountL, QStringLiteral("2"));

    project->txbProjectRev = QStringLiteral("A");
    project->cmdSaveToDB_Click();
    ASSERT_EQ(project->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("KV-7|A|2")});
    const qint32 id = GetDesignIDFrNameVer(QStringLiteral("KV-7"), QStringLiteral("A"));
    EXPECT_EQ(form->txbRev, QStringLiteral("A"));
    EXPECT_EQ(form->txbProj, QStringLiteral("KV-7"));
    EXPECT_EQ(design.vmHeader.Version, QStringLiteral("A"));
    EXPECT_EQ(form->lngCurProjID, id);

    // The next save proposes that version and, asked, rewrites it: no second version.
    design.vmParts.removeLast();
    form->mnuSaveAs_Click();
    EXPECT_EQ(project->txbProjectRev, QStringLiteral("A"));
    EXPECT_EQ(project->lCID, id);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    project->cmdSaveToDB_Click();
    EXPECT_EQ(project->lblStat, QStringLiteral("Project Saved"));
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("KV-7|A|1")});

    // Close returns to the manager, focused; the main window stays hidden.
    form->Hide();
    int focused = 0;
    QObject::connect(form, &Form::focusRequested, [&focused] { ++focused; });
    project->cmdClose_Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(focused, 1);
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(project->IsLoaded());
}

// A save cancelled or refused in the project window tells the manager nothing.
TEST_F(VariantManagerProjectSave, AVersionNotStoredChangesNothingInTheManager)
{
    OpenWindow();
    ShowDesign(QStringLiteral("KV-7"), QStringLiteral("1"));
    form->lngCurProjID = 4;
    form->mnuSave_Click();
    frmProject* project = Project();
    ASSERT_NE(project, nullptr);
    project->txbProjectRev = QStringLiteral("A");
    project->txbProjectName.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal project name. Please check and retry."));
    project->cmdSaveToDB_Click();
    EXPECT_TRUE(Versions().isEmpty());
    EXPECT_EQ(form->txbRev, QStringLiteral("1"));
    EXPECT_EQ(design.vmHeader.Version, QStringLiteral("1"));
    EXPECT_EQ(form->lngCurProjID, 4);
}

// The version could not be read, the design shown stayed, but the window took the version's name,
// revision and stored flag: it named one version over another design's parts.
TEST_F(VariantManagerProjectSave, AVersionThatCannotBeOpenedLeavesTheNamesOfTheDesignShown)
{
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("2");
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))})};
    QList<VariantRec> variants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, variants, false, id), VersionSave::Saved);

    OpenWindow();
    ShowDesign(QStringLiteral("Own"), QStringLiteral("1"));
    ASSERT_TRUE(be.Exec(QStringLiteral("DROP TABLE tblVarAttrs")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in loading data from project"));
    form->OpenStoredVersion(id, QStringLiteral("KV-7"), QStringLiteral("2"));
    EXPECT_EQ(form->txbProj, QStringLiteral("Own"));
    EXPECT_EQ(form->txbRev, QStringLiteral("1"));
    EXPECT_FALSE(form->blnProjectFromDB);
    EXPECT_EQ(form->pID, 0);
    EXPECT_EQ(design.vmParts.first().RefDes, QStringLiteral("R1"));

    form->mnuSave_Click();
    frmProject* project = Project();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->txbProjectName, QStringLiteral("Own"));
    EXPECT_FALSE(project->blnProjectFromDB);
}
