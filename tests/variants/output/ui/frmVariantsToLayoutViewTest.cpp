// The options window "Save Variants to Layout options" drawn headless: its boxes and buttons, and
// Continue handing the ticked boxes to the Variant Manager and closing the window.

#include "variants/output/layout/ui/frmVariantsToLayoutView.h"

#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantOutputCommands.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks the options window in two ways: opened by name through the registry and worked by clicks,
// then built directly to compare each control with its handler. This class plays the Variant
// Manager: it is loaded as "frmVariantManager", and Continue hands it the options through Setpms,
// which keeps the lists in the order received. Both tests install a registry of their own before
// loading a window and put the previous one back at the end.
class OptionsTaker : public Form, public IVariantManagerOptions {
public:
    OptionsTaker() : Form(QStringLiteral("frmVariantManager")) {}
    QList<QList<bool>> received;
    void Setpms(const QList<bool>& bR) override { received << bR; }
};

TEST(frmVariantsToLayoutViewTest, TheBoxesAndButtonsDriveTheWindow)
{
    WindowRegistry registry;
    // The registry is a local object, so the previous pointer has to be back in place before the
    // test returns and destroys it.
    WindowRegistry* previous = SetWindowRegistry(&registry);
    LoadedDesign design;
    RegisterVariantOutputWindowOpeners(design);
    auto* manager = new OptionsTaker;
    registry.Load(manager);

    Form* form = LoadWindow(QStringLiteral("frmVariantsToLayout"));
    ASSERT_TRUE(form);
    form->Show();
    frmVariantsToLayoutView* view = nullptr;
    // LoadWindow returns the form, not the widget, so the view is looked for among Qt's top-level
    // widgets; the form must be shown first, or the visibility test finds nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmVariantsToLayoutView*>(w); v && v->isVisible())
            view = v; // views of windows unloaded before are closed
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Save Variants to Layout options"));
    const struct {
        const char* name;
        const char* caption;
    } boxes[] = {{"chkCompareCurrent", "Compare current"}, {"chkUseAttributes", "Use Attributes"}, {"chkAddOnly", "Add only"}};
    for (const auto& b : boxes) {
        auto* box = view->findChild<QCheckBox*>(QLatin1String(b.name));
        ASSERT_TRUE(box) << b.name;
        EXPECT_EQ(box->text(), QLatin1String(b.caption));
    }
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->text(), QStringLiteral("Continue"));
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("Cancel"));

    view->findChild<QCheckBox*>(QStringLiteral("chkUseAttributes"))->click();
    view->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
    ASSERT_EQ(manager->received.size(), 1);
    // A single click on chkUseAttributes yields four flags, two of them true, so the list is not
    // simply the state of the three boxes.
    EXPECT_EQ(manager->received[0], (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(registry.Find(QStringLiteral("frmVariantsToLayout")));

    UnregisterVariantOutputWindowOpeners();
    SetWindowRegistry(previous);
}

TEST(frmVariantsToLayoutViewTest, EveryBoxAndButtonReachesItsOwnHandler)
{
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmVariantsToLayout;
    registry.Load(form);
    {
        // The inner block destroys the view before the registry unloads the form it was built on.
        frmVariantsToLayoutView view(form);
        using F = frmVariantsToLayout;
        test::ExpectWiring(view, {
            test::Wired("chkCompareCurrent", &F::SetCompareCurrent),
            test::Wired("chkUseAttributes", &F::SetUseAttributes),
            test::Wired("chkAddOnly", &F::SetAddOnly),
            test::Wired("cmdContinue", &F::cmdContinue_Click),
            test::Wired("cmdCancel", &F::cmdCancel_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane
