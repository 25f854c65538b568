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

class LayoutBoardStore : public test::LoaderFixture {
protected:
    // The open board read by the design loader, as the project window and the batch load read it,
    // and stored as version 1 of its design; the version's ID, 0 when either step failed.
    qint32 LoadAndStore()
    {
        QList<DesignPartRec> parts;
        ProjectHeaderRec header;
        QList<VariantRec> variants;
        QList<VariantPropertyRec> properties;
        bool fromApp = false;
        QString file;
        bool variantFields = false;
        ProgressState progress;
        EXPECT_EQ(CallLoadDataGeneral(QStringLiteral("Layout"), parts, header, variants, properties, fromApp, file,
                                      variantFields, true, false, &progress),
                  QString());
        EXPECT_TRUE(boxes.Shown().isEmpty());
        header.Version = QStringLiteral("1");
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, parts, variants, false, id), VersionSave::Saved);
        return id;
    }
};

TEST_F(LayoutBoardStore, TheAttributesOfTheLastMiscSectionReachTheStoredParts)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Value\" VARCHAR(255)")));
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Part Number\" VARCHAR(255)")));
    Pref("VarRevDelimiterLayout", QStringLiteral("__"));
    const QString board = CopyFixture(QStringLiteral("pads/layout-board-v10.asc"), QStringLiteral("v10.pcb"));
    Open(PadsApp::Layout, board);
    const qint32 id = LoadAndStore();
    ASSERT_NE(id, 0);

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

// The parts a stored version keeps are where PADS Layout shows them, in the design's units, from a
// board written in database units: the road of the project window and of the batch load.
TEST_F(LayoutBoardStore, PositionsAreStoredInTheDesignsUnits)
{
    const struct {
        const char* fixture;
        QStringList rows;
    } cases[] = {
        {"board-mils-basic.asc", {"C1|1590|2250", "C2|-125.5|0", "R1|3000|1000.25"}},
        {"board-metric-basic.asc", {"C1|53|12.7", "C2|-2.5|0", "R1|76.2|25.4"}},
        {"board-inches-basic.asc", {"C1|1.59|2.25", "C2|-0.1255|0", "R1|3|1.00025"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString name = QString::fromLatin1(c.fixture);
        const QString board = QString(name).replace(u'.', u'_') + QStringLiteral(".pcb");
        Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/units/") + name, board));
        const qint32 id = LoadAndStore();
        ASSERT_NE(id, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT RefDes, Xloc, Yloc FROM QX_MG_parts_table WHERE DesignProjectID = %1 "
                                      "ORDER BY ID")
                           .arg(id)),
                  c.rows);
        ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    }
}

} // namespace
} // namespace korvane
