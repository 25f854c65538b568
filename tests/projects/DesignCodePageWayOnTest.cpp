// A Czech schematic (its header names code page 1250) saved as a version of a back end whose text is
// in Windows-1252: the refusal names the schematic the user opened, never the export the loader
// read it through, and says the way on; followed, the same design is saved.

#include "DesignStoreFixture.h"
#include "common/MessageBox.h"
#include "database/BackendCodePage.h"
#include "pads/load/DesignLoader.h"
#include "pads/load/LoaderTestSupport.h"
#include "projects/DesignStore.h"
#include "support/CodePageScope.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class DesignCodePageWayOn : public test::LoaderFixture {
protected:
    void SetUp() override
    {
        test::LoaderFixture::SetUp();
        ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("windows-1252")));
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Description\" VARCHAR(255)")));
    }
    // The open design read by the design loader and saved as version 1 of its project, as the
    // project window saves it.
    VersionSave LoadAndSave(ProjectHeaderRec& header)
    {
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        QList<VariantPropertyRec> properties;
        bool fromApp = false;
        QString file;
        bool variantFields = false;
        EXPECT_EQ(CallLoadDataGeneral(QStringLiteral("Logic"), parts, header, variants, properties, fromApp, file,
                                      variantFields, true, false, nullptr),
                  QString());
        header.Version = QStringLiteral("1");
        qint32 id = 0;
        return SaveDesignVersion(header, parts, variants, false, id);
    }
};

TEST_F(DesignCodePageWayOn, TheRefusalNamesTheSchematicAndTheWayOnAndFollowedItSaves)
{
    const test::CodePageScope user(QStringLiteral("windows-1252"));
    // A name with a blank, a caron and an apostrophe, as users name their files.
    const QString design = CopyFixture(QStringLiteral("pads/logic-cp1250.txt"), QStringLiteral("Zesilovač v'2.sch"));
    Open(PadsApp::Logic, design);
    boxes.AnswerAll(MsgAnswer::OK);

    ProjectHeaderRec header;
    EXPECT_EQ(LoadAndSave(header), VersionSave::Failed);
    EXPECT_EQ(header.TextPage.file, design);
    QStringList said;
    for (const test::ShownBox& box : boxes.Shown())
        said << box.text;
    const QString refusal =
        QStringLiteral("The text of \"%1\" is in code page windows-1250 (named in its header), but the text of this "
                       "back end is in code page windows-1252. Nothing of it was stored. Set your ANSI code page to "
                       "windows-1250 in General Settings, re-decode the text of this back end in it when asked, and "
                       "try again.")
            .arg(design);
    EXPECT_EQ(said.count(refusal), 1) << said.join(u'\n').toStdString();
    for (const QString& text : said)
        EXPECT_EQ(WorkingFileNamedIn(text), QString()) << text.toStdString();
    EXPECT_EQ(test::Rows(QStringLiteral("SELECT count(*) FROM QX_MG_design_table")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(test::Rows(QStringLiteral("SELECT count(*) FROM QX_MG_parts_table")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(QFileInfo::exists(LogicDesignExportPath()));

    // The way on: the user's page becomes the file's, and the back end's text is re-decoded in it.
    const test::CodePageScope czech(QStringLiteral("windows-1250"));
    ASSERT_TRUE(RedecodeStoredText(be.Db(), QStringLiteral("windows-1252"), QStringLiteral("windows-1250")));
    const int before = boxes.Count();
    ProjectHeaderRec again;
    EXPECT_EQ(LoadAndSave(again), VersionSave::Saved);
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(test::Rows(QStringLiteral("SELECT count(*) FROM QX_MG_design_table")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(test::Rows(QStringLiteral("SELECT Description FROM QX_MG_parts_table WHERE RefDes = 'U1'")),
              QStringList{QStringLiteral("světlovod")});
}

} // namespace
} // namespace korvane
