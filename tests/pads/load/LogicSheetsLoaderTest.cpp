// The design loader's Logic readers over schematics of the real layout, opened in the simulated
// session: a schematic of two sheets, each listing its own part types, gives every part the family
// and gate decals of its own sheet's listing; the real export of the samples folder loads with its
// counts (skipped when the folder is absent).

#include "pads/load/DesignLoader.h"
#include "pads/load/LogicVerifyLoader.h"

#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/TestFiles.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class LogicSheetsLoaderTest : public LoaderFixture {
protected:
    QString Load(QList<DesignPartRec>& parts) { return LoadQuietly(QStringLiteral("Logic"), parts); }
    // "refdes family gate-decals sheets" per part, in the loader's order.
    static QStringList Summary(const QList<DesignPartRec>& parts)
    {
        QStringList rows;
        for (const DesignPartRec& p : parts)
            rows << QStringList{p.RefDes, p.LogicFamily, p.GateDecals, p.SheetNames.join(u',')}.join(u' ');
        return rows;
    }
};

const QStringList kTwoSheetSummary{QStringLiteral("C1 CAP CAP-H Filter"), QStringLiteral("R1 RES RES-H Main"),
                                   QStringLiteral("U1 TTL NAND2 Main,Filter")};

} // namespace

TEST_F(LogicSheetsLoaderTest, EveryPartGetsItsOwnSheetsFamilyAndGateDecals)
{
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-two-sheets.txt"), QStringLiteral("two.sch")));
    QList<DesignPartRec> parts;
    ASSERT_EQ(Load(parts), QString());
    EXPECT_EQ(Summary(parts), kTwoSheetSummary);
    EXPECT_EQ(boxes.Count(), 0);

    std::shared_ptr<ILogicApplication> app;
    ASSERT_TRUE(GetLogicAppObject(app));
    // The verification drops the parts of a suppressed family, C1's family coming from sheet 2.
    QList<DesignPartRec> verified;
    ASSERT_TRUE(LoadLogicPartsForVerify(*app, false, QString(), false, {}, {}, verified, nullptr));
    EXPECT_EQ(Summary(verified), kTwoSheetSummary);
    EXPECT_EQ(Summary(DropPartsOfLogicFamilies(verified, {QStringLiteral("CAP")})),
              (QStringList{kTwoSheetSummary[1], kTwoSheetSummary[2]}));
}

TEST_F(LogicSheetsLoaderTest, TheRealExportLoadsWithItsFamiliesAndGateDecals)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    const QString design = path(QStringLiteral("relay.txt"));
    ASSERT_TRUE(QFile::copy(sample, design));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
    Open(PadsApp::Logic, design);
    QList<DesignPartRec> parts;
    ASSERT_EQ(Load(parts), QString());
    ASSERT_EQ(parts.size(), 42);
    QMap<QString, int> families;
    int withGateDecals = 0;
    int attributes = 0;
    for (const DesignPartRec& p : parts) {
        ++families[p.LogicFamily];
        withGateDecals += p.GateDecals.isEmpty() ? 0 : 1;
        attributes += p.AttrCount;
    }
    const QMap<QString, int> expected{{QStringLiteral("RES"), 12}, {QStringLiteral("TRX"), 6}, {QStringLiteral("RLY"), 6},
                                      {QStringLiteral("VAR"), 6},  {QStringLiteral("DIO"), 6}, {QStringLiteral("CN"), 3},
                                      {QStringLiteral("UND"), 2},  {QStringLiteral("CAP"), 1}};
    EXPECT_EQ(families, expected);
    EXPECT_EQ(withGateDecals, 42);
    EXPECT_EQ(attributes, 167);
}
