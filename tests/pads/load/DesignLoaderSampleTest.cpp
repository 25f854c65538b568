// The design loader over real PADS exports opened in the simulated session (skipped when the
// samples folder is absent): every component comes back as a part, in the order the loader gives.

#include "pads/load/DesignLoader.h"

#include "pads/load/LoaderTestSupport.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Loads sample exports through the simulated session and compares the loaded parts with the
// components the session itself reports, for a Logic schematic and a Layout board. Each test
// copies its sample, opens the copy, collects the component names and only then loads quietly.
// Logic designators are compared as a set, Layout ones as an ordered list.
class DesignLoaderSampleTest : public LoaderFixture {
protected:
    QString CopySample(const QString& sample, const QString& name)
    {
        const QString target = path(name);
        EXPECT_TRUE(QFile::copy(sample, target));
        // QFile::copy carries the sample's permissions over, so a read-only sample would otherwise
        // give a read-only copy.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    QString Load(const QString& source, QList<DesignPartRec>& parts, QList<VariantRec>& variants)
    {
        return LoadQuietly(source, parts, &variants);
    }
};

} // namespace

TEST_F(DesignLoaderSampleTest, LogicSchematic)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    Open(PadsApp::Logic, CopySample(sample, QStringLiteral("s.txt")));
    QSet<QString> designators;
    const auto logicComponents = session.Logic()->ActiveDocument()->Components();
    // Only the text before the first hyphen is kept, so names such as U1-A and U1-B both reduce to
    // U1 and count once.
    for (const auto& comp : *logicComponents)
        designators.insert(comp->Name().section(u'-', 0, 0));
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_EQ(Load(QStringLiteral("Logic"), parts, variants), QString());
    QSet<QString> loaded;
    for (const DesignPartRec& p : parts)
        loaded.insert(p.RefDes);
    EXPECT_EQ(loaded, designators);
    // Sets hide duplicates, so the size check catches a designator loaded twice.
    EXPECT_EQ(parts.size(), designators.size());
}

TEST_F(DesignLoaderSampleTest, LayoutBoard)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v5_partsandattr.asc");
    Open(PadsApp::Layout, CopySample(sample, QStringLiteral("b.asc")));
    QStringList components;
    const auto boardComponents = session.Layout()->ActiveDocument()->Components();
    for (const auto& comp : *boardComponents)
        components << comp->Name();
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_EQ(Load(QStringLiteral("Layout"), parts, variants), QString());
    QStringList loaded;
    for (const DesignPartRec& p : parts)
        loaded << p.RefDes;
    EXPECT_EQ(loaded, components);
    // A fixed count catches a loss that shrinks both lists alike.
    EXPECT_EQ(parts.size(), 253);
    EXPECT_TRUE(variants.isEmpty());
}
