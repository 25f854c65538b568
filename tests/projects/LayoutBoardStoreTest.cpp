// A board in the form later PADS Layout versions write, stored as a project the way the user
// stores it: the board open in PADS Layout, read by the design loader and saved as a version. Its
// part attribute values stand in the last of several "*MISC*" sections and must reach the
// attribute columns of the stored parts.

#include "pads/load/DesignLoader.h"
#include "pads/load/LoaderTestSupport.h"
#include "database/SqlHelpers.h"
#include "projects/DesignStore.h"

#include "common/RunState.h"
#include "common/UiServices.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QStringList Rows(const QString& sql)
{
    QStringList rows;
    QSqlQuery q(adoConn());
    EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << fields.join(u'|');
    }
    return rows;
}

class LayoutBoardStore : public test::LoaderFixture {};

TEST_F(LayoutBoardStore, TheAttributesOfTheLastMiscSectionReachTheStoredParts)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Value\" VARCHAR(255)")));
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Part Number\" VARCHAR(255)")));
    Pref("VarRevDelimiterLayout", QStringLiteral("__"));
    const QString board = CopyFixture(QStringLiteral("pads/layout-board-v10.asc"), QStringLiteral("v10.pcb"));
    Open(PadsApp::Layout, board);

    QList<DesignPartRec> parts;
    ProjectHeaderRec header;
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    bool fromApp = false;
    QString file;
    bool variantFields = false;
    ProgressState progress;
    ASSERT_EQ(CallLoadDataGeneral(QStringLiteral("Layout"), parts, header, variants, properties, fromApp, file,
                                  variantFields, true, false, &progress),
              QString());
    EXPECT_TRUE(boxes.Shown().isEmpty());
    header.Version = QStringLiteral("1");
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, variants, false, id), VersionSave::Saved);

    EXPECT_EQ(Rows(QStringLiteral("SELECT RefDes, Parttype, Decal, \"Value\", \"Part Number\" FROM QX_MG_parts_table "
                                  "WHERE DesignProjectID = %1 ORDER BY ID")
                       .arg(id)),
              (QStringList{"U1|7400|SO14|<null>|<null>", "U2|7400|SO14|<null>|<null>", "R1|RES-10K|R0805|10K|<null>",
                           "R2|RES-10K|R0805|10K|RC0805-10K", "Q1|LM7805|TO220|<null>|<null>",
                           "H1|MTHOLE|HOLE|<null>|<null>"}));
    // The assembly options of the last section are the version's variants.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AVname, avRev FROM QX_MG_AVnames WHERE projID = %1 ORDER BY \"Order\"").arg(id)),
              (QStringList{"Var1|A", "Var2|A"}));
}

} // namespace
} // namespace korvane
