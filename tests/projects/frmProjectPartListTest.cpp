/*
 * Checks the part list window of a stored version: its columns, widths and count, the remapping
 * display, the menus and the layout. LoadFrDB reads the parts of one version and remembers its ID,
 * which the menus later hand to other windows. Those windows are fakes found through the registry,
 * and they write their calls to one shared list.
 */
#include "projects/frmProjectPartList.h"

#include "ProjectStoreFixture.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"

namespace korvane {
namespace {

// Shared by both fakes, so that the order of calls across windows can be compared. SetUp empties
// it, since it outlives a single test.
QStringList g_calls;

// Derives from Form so that the registry can hold it under its name, and from the interface so
// that the list can call it.
class FakeInfo : public Form, public frmProjectInfoApi {
public:
    FakeInfo() : Form(QStringLiteral("frmProjectInfo")) {}
    void SelectProject(qint32 id) override { g_calls << QStringLiteral("info.SelectProject %1").arg(id); }
};

// Records the ID and both texts, which reach the list by different ways: the ID with LoadFrDB and
// the texts with SetProjectTexts.
class FakeVariants : public Form, public frmVariantManagerBrowserApi {
public:
    FakeVariants() : Form(QStringLiteral("frmVariantManager")) {}
    void OpenStoredVersion(qint32 id, const QString& p, const QString& r) override
    {
        g_calls << QStringLiteral("variants.Open %1 %2/%3").arg(id).arg(p, r);
    }
};

class frmProjectPartListTest : public test::ProjectStoreFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    frmProjectPartList* list = nullptr;

    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        g_calls.clear();
        previous = SetWindowRegistry(&registry);
        list = new frmProjectPartList(Services{});
        registry.Load(list);
        list->Form_Load();
        list->Show();
    }
    // Does not touch `list`, because the last test has already closed it by then.
    void TearDown() override
    {
        SetWindowRegistry(previous);
        CurrentRun().blnUseRemapping = false;
        ProjectStoreFixture::TearDown();
    }
};

TEST_F(frmProjectPartListTest, ListsEveryColumnButTheKeysWithTheirWidths)
{
    // A column added by the user, with a space in its name, must be listed like the built-in ones.
    backend.Exec("ALTER TABLE QX_MG_parts_table ADD COLUMN `Added Attr` VARCHAR(50)");
    list->LoadFrDB(ids["P2/A"]);
    ASSERT_FALSE(list->DG.columns.contains("ID"));
    ASSERT_FALSE(list->DG.columns.contains("DesignProjectID"));
    EXPECT_EQ(list->DG.columns.first(), "RefDes");
    EXPECT_EQ(list->txbPartCount, "3");
    ASSERT_EQ(list->DGWidths.size(), list->DG.columns.size());
    // Looks the width up by column name, so the checks do not depend on the column order. A
    // missing column gives 0 and fails them.
    const auto width = [&](const char* column) { return list->DGWidths.value(list->DG.columns.indexOf(column)); };
    EXPECT_EQ(width("RefDes"), 600);
    EXPECT_EQ(width("Parttype"), 2800);
    // A double underscore in the name and a user's own column both end at the same narrow width,
    // 300.
    EXPECT_EQ(width("Pkg__Type"), 300);
    EXPECT_EQ(width("Added Attr"), 300);
    EXPECT_EQ(width("Part Version"), 1200);

    list->chkShowParttypes = true;
    list->chkShowParttypes_Click();
    EXPECT_TRUE(list->chkShowPartInEditorEnabled);
    // In part-type mode the grid is reduced to one wide column, while the count is still 3.
    EXPECT_EQ(list->DG.columns, QStringList{"Parttype"});
    EXPECT_EQ(list->DGWidths, QList<int>{3000});
    EXPECT_EQ(list->txbPartCount, "3");
    // An unknown version is not an error; it shows a count of 0.
    list->LoadFrDB(999);
    EXPECT_EQ(list->txbPartCount, "0");
}

TEST_F(frmProjectPartListTest, RemappedReadsYesOrEmptyWithRemappingOn)
{
    // The column is added by the test, and every part but R1 keeps the default 0.
    backend.Exec("ALTER TABLE QX_MG_parts_table ADD COLUMN Remapped INTEGER NOT NULL DEFAULT 0");
    backend.Exec("UPDATE QX_MG_parts_table SET Remapped = 1 WHERE RefDes = 'R1'");
    const qint32 id = ids["P2/A"];
    for (const bool on : {true, false}) {
        // The list must be loaded again after the switch, because the flag decides how the values
        // are read.
        CurrentRun().blnUseRemapping = on;
        list->LoadFrDB(id);
        const qsizetype column = list->DG.columns.indexOf("Remapped");
        ASSERT_GE(column, 0);
        QStringList shown;
        for (const QVariantList& row : list->DG.rows)
            shown << row.value(column).toString();
        // With remapping on, 1 reads "Yes" and 0 reads empty; with it off, the stored numbers are
        // shown. R1 is the first row, so it carries the mark.
        EXPECT_EQ(shown, on ? (QStringList{"Yes", "", ""}) : (QStringList{"1", "0", "0"})) << on;
        EXPECT_EQ(list->DGWidths.value(column), 550);
    }
}

TEST_F(frmProjectPartListTest, MenusOpenInformationAndVariantsOnTheVersion)
{
    auto* info = new FakeInfo;
    registry.Load(info);
    auto* variants = new FakeVariants;
    registry.Load(variants);
    list->LoadFrDB(ids["P1/9"]);
    list->SetProjectTexts("P1", "9");
    list->mnuProjInfo_Click();
    list->mnuVariants_Click();
    const QString n = QString::number(ids["P1/9"]);
    EXPECT_EQ(g_calls, (QStringList{"info.SelectProject " + n, "variants.Open " + n + " P1/9"}));
    EXPECT_TRUE(info->Visible());
    // The opened window is told who called it, so that closing it can lead back to the list.
    EXPECT_EQ(info->frmCaller.data(), list);

    // Without part-type mode a row change opens nothing.
    list->chkShowPartInEditor = true;
    // The option to show the part in the editor is on, but chkShowParttypes is not, and both are
    // needed.
    list->DG_RowColChange(0);
    EXPECT_EQ(registry.Find("frmPartEditor"), nullptr);
}

TEST_F(frmProjectPartListTest, ArrangingAndClosing)
{
    // Too small in both directions, so the window is set to its least size, 13800 by 3000.
    list->Form_Resize(9000, 2000);
    EXPECT_EQ(list->FormWidth, 13800);
    EXPECT_EQ(list->FormHeight, 3000);
    list->Form_Resize(15000, 8000);
    // The sizes follow the window by fixed margins: 8000 - 3200 = 4800 for the height, 15000 - 800
    // = 14200 for the width and 15000 - 1800 = 13200 for the button.
    EXPECT_EQ(list->DGHeight, 4800);
    EXPECT_EQ(list->DGWidth, 14200);
    EXPECT_EQ(list->cmdCloseLeft, 13200);

    auto* caller = new Form(QStringLiteral("frmProjectBrowser"));
    registry.Load(caller);
    list->frmCaller = caller;
    list->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    // Closing also unloads the list, so `list` must not be used after this point.
    EXPECT_FALSE(isFormLoaded("frmProjectPartList"));
}

} // namespace
} // namespace korvane
