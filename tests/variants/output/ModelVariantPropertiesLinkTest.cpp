// The Variant Settings window's link to the variant model: the property operations change the
// loaded design, and the Variant Properties window is reached by its window name only.

#include "variants/output/settings/ModelVariantPropertiesLink.h"

#include "common/WindowRegistry.h"
#include "support/TempBackend.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantPropertiesWindow.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class PropertiesWindowStandIn : public Form, public IVariantPropertiesWindow {
public:
    PropertiesWindowStandIn() : Form(QStringLiteral("frmVariantProperties")) {}
    QStringList calls;
    qint32 SelectedVariantIndex() const override { return 1; }
    void DisplayVariantProperties(qint32 variantIndex) override { calls << QStringLiteral("show %1").arg(variantIndex); }
    void ClearPropertySelection() override { calls << QStringLiteral("clear"); }
    int SyncProperties(qsizetype&) override { return 0; }
};

TEST(ModelVariantPropertiesLinkTest, TheModelsOperationsAndTheWindowByName)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES ('Cost', 'Y', 1)")));
    LoadedDesign design;
    VariantRec v;
    v.Name = QStringLiteral("A");
    design.vmVariants << v;
    ModelVariantPropertiesLink link(design);
    // One row in tblVarAttrNms and one variant without properties: the sync must leave that
    // variant with exactly one property, Cost.
    link.SyncProperties();
    ASSERT_EQ(design.vmVariants[0].Properties.size(), 1);
    EXPECT_EQ(design.vmVariants[0].Properties[0].Name, QStringLiteral("Cost"));

    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    EXPECT_FALSE(link.IsShown());
    EXPECT_EQ(link.lngSelVID(), -1);
    link.DisplayVariantProperties(0); // nothing to reach: nothing happens

    auto* window = new PropertiesWindowStandIn;
    registry.Load(window);
    EXPECT_FALSE(link.IsShown()) << "loaded but hidden";
    window->Show();
    EXPECT_TRUE(link.IsShown());
    EXPECT_EQ(link.lngSelVID(), 1);
    link.DisplayVariantProperties(1);
    link.ClearPropertySelection();
    EXPECT_EQ(window->calls, (QStringList{QStringLiteral("show 1"), QStringLiteral("clear")}));
    // The registry is local to the test, so the previous one goes back before it leaves scope.
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane
