// A design read from the simulated PADS Logic or PADS Layout and saved as a version of a back end
// that records GBK: PADS and the design reader read the design in the user's ANSI code page, and
// the design keeps that page until it is saved. A member whose setting is still Windows-1252 saves
// nothing of it (the box names both pages); with the setting GBK its values are stored as real
// characters.

#include "DesignStoreFixture.h"
#include "pads/load/DesignLoader.h"
#include "pads/load/LoaderTestSupport.h"
#include "database/BackendCodePage.h"
#include "projects/DesignStore.h"
#include "support/CodePageScope.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class DesignCodePage : public test::LoaderFixture {
protected:
    void SetUp() override
    {
        test::LoaderFixture::SetUp();
        ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("GBK")));
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Description\" VARCHAR(255)")));
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Part Number\" VARCHAR(255)")));
        Pref("VarRevDelimiterLayout", QStringLiteral("__"));
    }
    // A copy of the fixture design with `from` replaced by the GBK bytes `to`.
    QString GbkDesign(const QString& fixture, const QString& name, const QByteArray& from, const QByteArray& to)
    {
        const QString design = CopyFixture(fixture, name);
        QByteArray bytes = test::ReadBytes(design);
        EXPECT_TRUE(bytes.contains(from));
        test::WriteBytes(design, bytes.replace(from, to));
        return design;
    }
    // The open design read by the design loader and saved as version 1 of its project, as the
    // project window saves it.
    VersionSave LoadAndSave(const QString& source, qint32& id)
    {
        QList<DesignPartRec> parts;
        ProjectHeaderRec header;
        QList<VariantRec> variants;
        QList<VariantPropertyRec> properties;
        bool fromApp = false;
        QString file;
        bool variantFields = false;
        EXPECT_EQ(CallLoadDataGeneral(source, parts, header, variants, properties, fromApp, file, variantFields, true,
                                      false, nullptr),
                  QString());
        header.Version = QStringLiteral("1");
        return SaveDesignVersion(header, parts, variants, false, id);
    }
};

TEST_F(DesignCodePage, ADesignIsSavedInTheBackEndsPageOrNotAtAll)
{
    struct Road {
        const char* what;
        PadsApp app;
        QString source;
        QString fixture;
        QString extension;
        QByteArray from;
        QByteArray gbk;
        QString column;  // where the value is stored
        QString stored;
    } const roads[] = {
        {"PADS Logic", PadsApp::Logic, QStringLiteral("Logic"), QStringLiteral("pads/logic-design.txt"), QStringLiteral(".sch"),
         "\"Description\" QUAD NAND", "\"Description\" \xCB\xC4\xD3\xEB\xB7\xC7", QStringLiteral("Description"),
         QStringLiteral("四与非")},
        {"PADS Layout", PadsApp::Layout, QStringLiteral("Layout"), QStringLiteral("pads/layout-board-v10.asc"),
         QStringLiteral(".pcb"), "\"Part Number\" RC0805-10K", "\"Part Number\" RC0805-\xB8\xDF", QStringLiteral("Part Number"),
         QStringLiteral("RC0805-高")},
    };
    for (const Road& road : roads) {
        for (const QString& userPage : {QStringLiteral("windows-1252"), QStringLiteral("GBK")}) {
            SCOPED_TRACE(std::string(road.what) + ", the user's page " + userPage.toStdString());
            const test::CodePageScope user(userPage);
            const bool stored = userPage == QStringLiteral("GBK");
            const QString design = GbkDesign(road.fixture, QStringLiteral("gbk-") + userPage + road.extension, road.from, road.gbk);
            Open(road.app, design);
            const int shown = boxes.Count();
            boxes.AnswerAll(MsgAnswer::OK);
            qint32 id = 0;
            EXPECT_EQ(LoadAndSave(road.source, id), stored ? VersionSave::Saved : VersionSave::Failed);
            const QStringList values = test::Rows(QStringLiteral("SELECT \"%1\" FROM QX_MG_parts_table WHERE \"%1\" IS NOT NULL")
                                                      .arg(road.column));
            EXPECT_EQ(values, stored ? QStringList{road.stored} : QStringList());
            QStringList said;
            for (const test::ShownBox& box : boxes.Shown().mid(shown))
                said << box.text;
            EXPECT_EQ(said.filter(test::WholePageRefusal(QStringLiteral(
                                      "was read in code page windows-1252 (your ANSI code page), but the text "
                                      "of this back end is in code page GBK")))
                          .size(),
                      stored ? 0 : 1)
                << said.join(u'\n').toStdString();
            if (!stored)
                EXPECT_EQ(test::Rows(QStringLiteral("SELECT count(*) FROM QX_MG_design_table")), QStringList{QStringLiteral("0")});
            ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_MG_parts_table")));
            ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_MG_AVnames")));
            ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_MG_Project_files_tbl")));
            ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_MG_design_table")));
        }
    }
}

} // namespace
} // namespace korvane
