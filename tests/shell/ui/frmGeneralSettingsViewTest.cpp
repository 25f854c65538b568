// The Qt General Settings window, offscreen: its four pages, and check boxes and text boxes that
// store through the window's logic.

#include "../GeneralSettingsFixture.h"

#include "common/WindowOpeners.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "shell/ui/frmGeneralSettingsView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

namespace korvane::test {
namespace {

class GeneralSettingsViewTest : public GeneralSettingsFixture {};

TEST_F(GeneralSettingsViewTest, OpensWithFourPagesAndStoresWhatTheUserChanges)
{
    frmGeneralSettingsView* view = frmGeneralSettingsView::Open();
    form = view->Logic();
    ASSERT_EQ(view->Tabs()->count(), 4);
    EXPECT_EQ(view->Tabs()->tabText(3), QStringLiteral("Launch scripts"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(main->Visible());

    view->Check(&form->chkUseVolumes)->click();
    EXPECT_EQ(GetPrefValue(QStringLiteral("UseVolumes")), QStringLiteral("1"));
    EXPECT_TRUE(form->chkUseVolumes.Value);

    // The window the view made asks through the run's bundle.
    input.Expect(QStringLiteral("Tol*"), QStringLiteral("Ignored Attribute Name"));
    form->cmdAddIgnored_Click();
    EXPECT_EQ(Texts(form->lstIgnored), QStringList{QStringLiteral("Tol*")});

    // The Field Settings tab shows the fields to collect again.
    view->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(form->TabStrip1, 3);

    form->cmdClose_Click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(frmGeneralSettingsView::Open(), view) << "the same window opens again";
    delete view;
}

TEST_F(GeneralSettingsViewTest, TheOpenerMakesTheWindowWithTheLinksItWasGiven)
{
    RegisterShellWindowOpeners(Links());
    aton.ok = true;
    form = qobject_cast<frmGeneralSettings*>(LoadWindow(QStringLiteral("frmGeneralSettings")));
    ASSERT_NE(form, nullptr);
    EXPECT_GT(aton.calls, 0) << "the load asks the module check of the links";
    EXPECT_EQ(form->chkPADSAton.Caption, QStringLiteral("PADS-Aton interface"));
    frmGeneralSettingsView* view = frmGeneralSettingsView::ViewFor(form, nullptr);
    EXPECT_EQ(view->Logic(), form) << "made with its view";
    UnregisterShellWindowOpeners();
    delete view;
}

} // namespace
} // namespace korvane::test
