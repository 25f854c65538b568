// The Qt General Settings window, offscreen: its four pages, and check boxes and text boxes that
// store through the window's logic.

#include "../GeneralSettingsFixture.h"

#include "common/CodePage.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "database/BackendCodePage.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "shell/ui/frmGeneralSettingsView.h"
#include "support/CodePageScope.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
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

// The "ANSI code page" drop-down: the pages offered, the default shown while nothing is stored, a
// choice stored at once as the user's setting and read back by a window made afresh. The back end
// recorded with another page asks: No keeps its page (the box goes back), Yes re-decodes its text.
TEST_F(GeneralSettingsViewTest, TheAnsiCodePageDropDownStoresTheUsersChoice)
{
    CodePageScope unset{QString()};
    frmGeneralSettingsView* view = frmGeneralSettingsView::Open();
    form = view->Logic();
    QCoreApplication::processEvents(); // the queued activation reads the settings
    auto* pages = view->findChild<QComboBox*>(QStringLiteral("cboAnsiCodePage"));
    ASSERT_NE(pages, nullptr);
    QStringList offered;
    for (int i = 0; i < pages->count(); ++i)
        offered << pages->itemText(i);
    EXPECT_EQ(offered, (QStringList{"windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
                                    "windows-1255", "windows-1256", "windows-1257", "windows-1258", "GBK", "GB18030",
                                    "Big5", "Shift_JIS", "EUC-KR"}));
    EXPECT_EQ(pages->currentText(), QStringLiteral("windows-1252"));

    // The back end holds text of its recorded page: keeping it puts the box back.
    const QString recorded = RecordedCodePage(adoConn());
    ASSERT_EQ(recorded, QStringLiteral("windows-1252"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("your ANSI code page is windows-1250"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(pages, &down);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(GetRegSetting(QStringLiteral("AnsiCodePage")), QStringLiteral("windows-1252"));
    EXPECT_EQ(pages->currentText(), QStringLiteral("windows-1252"));

    // Yes re-decodes the back end's text and records the user's choice there too.
    const QString big5 = QStringLiteral("Big5");
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("your ANSI code page is Big5"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("stored texts were re-decoded in code page Big5"));
    pages->setCurrentIndex(pages->findText(big5));
    emit pages->textActivated(big5);
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(GetRegSetting(QStringLiteral("AnsiCodePage")), big5);
    EXPECT_EQ(form->cboAnsiCodePage, big5);
    EXPECT_EQ(RecordedCodePage(adoConn()), big5);

    // A window made afresh shows the stored choice.
    Windows().Unload(form);
    form = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = frmGeneralSettingsView::Open();
    form = view->Logic();
    QCoreApplication::processEvents();
    pages = view->findChild<QComboBox*>(QStringLiteral("cboAnsiCodePage"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentText(), big5);
    form->cmdClose_Click();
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

TEST_F(GeneralSettingsViewTest, EveryButtonAndCheckBoxReachesItsOwnHandler)
{
    frmGeneralSettingsView* view = frmGeneralSettingsView::Open();
    form = view->Logic();
    using F = frmGeneralSettings;
    std::vector<Wire> table{
        Wired("cmdClose", &F::cmdClose_Click),
        Wired("cmdRecalc", &F::cmdRecalc_Click),
        Wired("cmdBrowseFileList", &F::cmdBrowseFileList_Click),
        Wired("cmdCheckfilelist", &F::cmdCheckfilelist_Click),
        Wired("cmdResetVMsize", &F::cmdResetVMsize_Click),
        Wired("cmdAddIgnored", &F::cmdAddIgnored_Click),
        Wired("cmdDelete", &F::cmdDelete_Click),
        Wired("cmdAddPath", &F::cmdAddPath_Click),
        Wired("cmdDeletePath", &F::cmdDeletePath_Click),
        Wired("cmdAddSearchAttribute", &F::cmdAddSearchAttribute_Click),
        Wired("cmdRemoveSearchAttribute", &F::cmdRemoveSearchAttribute_Click),
        Wired("cmdRefresh", &F::cmdRefresh_Click),
        Wired("cmdSet", &F::cmdSet_Click),
        Wired("cmdReadFields", &F::cmdReadFields_Click),
        Wired("cmdAddToCollectedFieldsList", &F::cmdAddToCollectedFieldsList_Click),
        Wired("cmdRemoveFromCollectedFieldsList", &F::cmdRemoveFromCollectedFieldsList_Click),
        Wired("cmdType", &F::cmdType_Click),
        Wired("cmdSetProjectNm", &F::cmdSetProjectNm_Click),
        Wired("cmdSetProjectRevFldNm", &F::cmdSetProjectRevFldNm_Click),
        Wired("cmdAllLogic", &F::cmdAllLogic_Click),
        Wired("cmdNoneLogic", &F::cmdNoneLogic_Click),
        Wired("cmdAllLayout", &F::cmdAllLayout_Click),
        Wired("cmdNoneLayout", &F::cmdNoneLayout_Click),
        Wired("cmdRefreshInipath", &F::cmdRefreshInipath_Click),
        Wired("cmdEraseInipath", &F::cmdEraseInipath_Click),
        Wired("cmdAddScriptsToPads", &F::cmdAddScriptsToPads_Click),
        // The check boxes store through the window's one rule (SetCheck), which runs each box's
        // own handler.
        Wired("chkUpdateLibdates", &F::chkUpdateLibdates_Click),
        Wired("chkAutoupdateLibDB", &F::chkAutoupdateLibDB_Click),
        Wired("chkTrackLibPaths", &F::chkTrackLibPaths_Click),
        Wired("chkUseVolumes", &F::chkUseVolumes_Click),
        Wired("chkUseInventory", &F::chkUseInventory_Click),
        Wired("chkUseRemapping", &F::chkUseRemapping_Click),
        Wired("chkPADSAton", &F::chkPADSAton_Click),
        Wired("chkCheckOnS", &F::chkCheckOnS_Click),
        Wired("chkDebugmode", &F::chkDebugmode_Click),
        Wired("chkShowAbsValFields", &F::chkShowAbsValFields_Click),
        // Two boxes only show a state the window sets.
        Unwired("chkDxTables"),
        Unwired("chkAttrTables"),
    };
    // The launch-script boxes reach the setter of their list (with their index).
    for (int i = 0; i < form->chkKRVCaptions.size(); ++i)
        table.push_back({QStringLiteral("chkKRV_%1").arg(i), HandlerBytes(&F::SetLogicScriptCheck)});
    for (int i = 0; i < form->chkPCBLayoutCaptions.size(); ++i)
        table.push_back({QStringLiteral("chkPCBLayout_%1").arg(i), HandlerBytes(&F::SetLayoutScriptCheck)});
    const bool volumes = form->chkUseVolumes.Value;
    ExpectWiring(*view, table);
    EXPECT_EQ(form->chkUseVolumes.Value, volumes) << "no box changed the window's state";
    EXPECT_TRUE(view->isVisible()) << "no handler ran";
    form->cmdClose_Click();
    delete view;
}

} // namespace
} // namespace korvane::test
