// What the entries of the main window's menu bar open. Each entry finds its window by name; the
// order in which it sets frmCaller, shows the window and hides the main window is the entry's
// own, because a window reads frmCaller only once it is set. An entry whose window this build
// does not have leaves everything as it is (and says so in the debug log).

#include "shell/Main.h"

#include "browser/PartBrowserOpen.h"
#include "common/MessageBox.h"
#include "conversions/RemapOpen.h"
#include "library/manage/LibManageServices.h"
#include "pads/load/LogicTests.h"
#include "projects/ProjectWindowsOpen.h"
#include "shell/TargetWindows.h"
#include "shell/frmGeneralSettings.h"

#include <QHash>

namespace korvane {

// Maps a menu control name to its click handler. The table is built on the first call and kept. An
// unknown name, or a menu heading such as mnuFile, yields a null member pointer because
// QHash::value returns a default value for a missing key.
Main::MenuHandler Main::MenuHandlerOf(const QString& name)
{
    // The keys must match the names in MainMenuBar exactly, case included. A new entry needs a row
    // in both tables, or clicking it does nothing.
    static const QHash<QString, MenuHandler> handlers = {
        {QStringLiteral("mnuLogin"), &Main::mnuLogin_Click},
        {QStringLiteral("mnuOpenDatabase"), &Main::mnuOpenDatabase_Click},
        {QStringLiteral("mnuCopyToServer"), &Main::mnuCopyToServer_Click},
        {QStringLiteral("mnuLibPaths"), &Main::mnuLibPaths_Click},
        {QStringLiteral("mnuReportBuilder"), &Main::mnuReportBuilder_Click},
        {QStringLiteral("mnuReportWriter"), &Main::mnuReportWriter_Click},
        {QStringLiteral("mnuExit"), &Main::mnuExit_Click},
        {QStringLiteral("mnuLoadUpdateUnloadLib"), &Main::mnuLoadUpdateUnloadLib_Click},
        {QStringLiteral("mnuDupCheck"), &Main::mnuDupCheck_Click},
        {QStringLiteral("mnuUpdateLibFrExcel"), &Main::mnuUpdateLibFrExcel_Click},
        {QStringLiteral("mnuOpenGeneralSettings"), &Main::mnuOpenGeneralSettings_Click},
        {QStringLiteral("mnuPartBrowserSettings"), &Main::mnuPartBrowserSettings_Click},
        {QStringLiteral("mnuVariantSettings"), &Main::mnuVariantSettings_Click},
        {QStringLiteral("mnuPadsAtonSettings"), &Main::mnuPadsAtonSettings_Click},
        {QStringLiteral("mnuUserSettings"), &Main::mnuUserSettings_Click},
        {QStringLiteral("mnuLinkedTables"), &Main::mnuLinkedTables_Click},
        {QStringLiteral("mnuVerifyNewitems"), &Main::mnuVerifyNewitems_Click},
        {QStringLiteral("mnuVerifyAttributes"), &Main::mnuVerifyAttributes_Click},
        {QStringLiteral("mnuVerifyLocalattributes"), &Main::mnuVerifyLocalattributes_Click},
        {QStringLiteral("mnuUpdateSelectedAttributes"), &Main::mnuUpdateSelectedAttributes_Click},
        {QStringLiteral("mnuPartFinder"), &Main::mnuPartFinder_Click},
        {QStringLiteral("mnuDecalFinder"), &Main::mnuDecalFinder_Click},
        {QStringLiteral("mnuFindByAnyAttribute"), &Main::mnuFindByAnyAttribute_Click},
        {QStringLiteral("mnuProjects"), &Main::mnuProjects_Click},
        {QStringLiteral("mnuProjectBatchload"), &Main::mnuProjectBatchload_Click},
        {QStringLiteral("mnuOpenVariants"), &Main::mnuOpenVariants_Click},
        {QStringLiteral("mnuFields"), &Main::mnuFields_Click},
        {QStringLiteral("mnuPartsVsLib"), &Main::mnuPartsVsLib_Click},
        {QStringLiteral("mnuAtonDocLogic"), &Main::mnuAtonDocLogic_Click},
        {QStringLiteral("mnuCreateNewAtonPart"), &Main::mnuCreateNewAtonPart_Click},
        {QStringLiteral("mnuAtonLibUpds"), &Main::mnuAtonLibUpds_Click},
        {QStringLiteral("mnuAddRemap"), &Main::mnuAddRemap_Click},
        {QStringLiteral("mnuLibExcel"), &Main::mnuLibExcel_Click},
        {QStringLiteral("mnuDxdbsettings"), &Main::mnuDxdbsettings_Click},
        {QStringLiteral("mnuResize"), &Main::mnuResize_Click},
    };
    return handlers.value(name);
}

// Runs the handler for a menu name. True means only that a handler was found and run, not that a
// window opened; false means the name has no handler.
bool Main::MenuClick(const QString& name)
{
    const MenuHandler handler = MenuHandlerOf(name);
    if (!handler)
        return false;
    (this->*handler)();
    return true;
}

void Main::mnuLogin_Click()
{
    // Tested before Hide, so the main window does not vanish when there is no login window to take
    // its place.
    if (!TargetAvailable(QStringLiteral("frmLogin")))
        return;
    Hide();
    if (Form* login = TargetWindow(QStringLiteral("frmLogin")))
        login->Show();
}

void Main::mnuLibPaths_Click()
{
    frmLibSettingsApi* paths = m_links.libManage ? m_links.libManage->frmLibSettings() : nullptr;
    if (!paths) {
        // Called only for its effect of recording the unavailable window; the result is not needed
        // because the handler returns either way.
        TargetAvailable(QStringLiteral("frmLibSettings"));
        return;
    }
    paths->SetFrmCaller(this);
    paths->Show();
}

void Main::mnuReportBuilder_Click()
{
    // AfterShow means frmCaller is set once the window is already showing, so code that runs while
    // it opens cannot count on this caller.
    OpenWithCaller(QStringLiteral("frmReportBuilder"), *this, CallerOrder::AfterShow);
}

void Main::mnuReportWriter_Click() { OpenWithCaller(QStringLiteral("frmReportWriter"), *this, CallerOrder::AfterShow); }

void Main::mnuLoadUpdateUnloadLib_Click()
{
    // OpenWithCaller returns the window or null, and the main window hides only when there is one
    // to replace it.
    if (OpenWithCaller(QStringLiteral("frmLibLoad"), *this, CallerOrder::AfterShow))
        Hide();
}

void Main::mnuDupCheck_Click() { OpenWithCaller(QStringLiteral("frmDupCheck"), *this, CallerOrder::AfterShow); }

void Main::mnuUpdateLibFrExcel_Click()
{
    // Here the caller is set before the window shows, so its opening code can already use
    // frmCaller. The main window still hides only after a successful open.
    if (OpenWithCaller(QStringLiteral("frmUpdateLib"), *this, CallerOrder::BeforeShow))
        Hide();
}

// Prefers the window's own ShowFromMain, which hides the main window itself. The plain Hide and
// Show below serve a target that is not a frmGeneralSettings.
void Main::mnuOpenGeneralSettings_Click()
{
    if (!TargetAvailable(QStringLiteral("frmGeneralSettings")))
        return;
    Form* settings = TargetWindow(QStringLiteral("frmGeneralSettings"));
    // qobject_cast gives null for a null pointer as well as for another type, so settings needs no
    // separate test here.
    if (auto* general = qobject_cast<frmGeneralSettings*>(settings)) {
        // Hides the main window, shows the settings and runs their activation steps.
        general->ShowFromMain();
        return;
    }
    Hide();
    if (settings)
        settings->Show();
}

void Main::mnuPartBrowserSettings_Click()
{
    // Without any part types the handler stops before it looks for the window, and the main window
    // stays visible.
    if (lngParttypeCount == 0) {
        MsgBox(QStringLiteral("No libraries loaded. Please load and retry."), MsgButtons::OK, QStringLiteral("No parts?"));
        return;
    }
    if (!TargetAvailable(QStringLiteral("frmPartBrowserSettings")))
        return;
    // The main window hides before the settings open, unlike in mnuLoadUpdateUnloadLib_Click, so
    // availability has to be tested first.
    Hide();
    OpenWithCaller(QStringLiteral("frmPartBrowserSettings"), *this, CallerOrder::AfterShow);
}

void Main::mnuVariantSettings_Click()
{
    OpenWithCaller(QStringLiteral("frmVariantSettings"), *this, CallerOrder::AfterShow);
}

void Main::mnuPadsAtonSettings_Click()
{
    if (OpenWithCaller(QStringLiteral("frmAtonSetup"), *this, CallerOrder::AfterShow))
        Hide();
}

void Main::mnuUserSettings_Click()
{
    // This window is shown without setting frmCaller, so it gets no link back to the main window
    // from here.
    if (Form* users = TargetWindow(QStringLiteral("frmUsers")))
        users->Show();
}

void Main::mnuLinkedTables_Click()
{
    OpenWithCaller(QStringLiteral("frmLinkedData"), *this, CallerOrder::AfterShow, true);
}

void Main::mnuVerifyNewitems_Click()
{
    OpenWithCaller(QStringLiteral("frmDesignVerifyNew"), *this, CallerOrder::AfterShow);
}

void Main::mnuVerifyAttributes_Click()
{
    OpenWithCaller(QStringLiteral("frmDesignVerifyAttrs"), *this, CallerOrder::AfterShow);
}

void Main::mnuVerifyLocalattributes_Click()
{
    OpenWithCaller(QStringLiteral("frmDesignVerifyLocalAttrs"), *this, CallerOrder::AfterShow);
}

void Main::mnuUpdateSelectedAttributes_Click()
{
    OpenWithCaller(QStringLiteral("frmVerifyUpdateSelAttrs"), *this, CallerOrder::AfterShow);
}

// Opens the part browser, marks it through its interface and gives it the focus. The flag is set
// after the window has been shown, so it cannot affect the code that runs during opening.
void Main::mnuPartFinder_Click()
{
    Form* browser = OpenWithCaller(QStringLiteral("frmPartFinder"), *this, CallerOrder::AfterShow);
    if (!browser)
        return;
    // The interface is optional: a window that does not implement it is still shown and focused,
    // only without the flag.
    if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
        api->blnNoEnd = true;
    browser->SetFocus();
}

void Main::mnuDecalFinder_Click()
{
    // BeforeShow makes the caller available to the code that runs while the browser opens.
    OpenWithCaller(QStringLiteral("frmDecalFinder"), *this, CallerOrder::BeforeShow, true);
}

void Main::mnuFindByAnyAttribute_Click()
{
    if (Form* finder = TargetWindow(QStringLiteral("frmFindByAnyAttribute")))
        finder->Show();
}

void Main::mnuProjects_Click()
{
    Form* projects = OpenWithCaller(QStringLiteral("frmProjectBrowser"), *this, CallerOrder::AfterShow);
    if (!projects)
        return;
    // Refreshed on every click, so a project browser that was already open also reloads its list
    // before it gets the focus.
    if (auto* api = dynamic_cast<frmProjectBrowserApi*>(projects))
        api->Refreshlist();
    projects->SetFocus();
}

void Main::mnuProjectBatchload_Click()
{
    OpenWithCaller(QStringLiteral("frmBatchLoad"), *this, CallerOrder::AfterShow);
}

// An open manager is not shown a second time, but it still gets this window as its caller and the
// focus.
void Main::mnuOpenVariants_Click()
{
    Form* manager = TargetWindow(QStringLiteral("frmVariantManager"));
    if (!manager)
        return;
    if (!manager->Visible())
        manager->Show();
    manager->frmCaller = this;
    manager->SetFocus();
}

void Main::mnuFields_Click()
{
    if (!TargetAvailable(QStringLiteral("frmPADSFields")))
        return;
    Hide();
    Form* fields = TargetWindow(QStringLiteral("frmPADSFields"));
    // A fields window already on screen is left alone and keeps the frmCaller it has; only a newly
    // shown one gets the main window as caller.
    if (fields && !fields->Visible()) {
        fields->Show();
        fields->frmCaller = this;
    }
}

void Main::mnuPartsVsLib_Click()
{
    OpenWithCaller(QStringLiteral("frmProjectPartsCheck"), *this, CallerOrder::AfterShow, true);
}

void Main::mnuAtonDocLogic_Click() { OpenWithCaller(QStringLiteral("frmAtonDoc"), *this, CallerOrder::AfterShow); }

void Main::mnuCreateNewAtonPart_Click()
{
    if (!TargetAvailable(QStringLiteral("frmAddNewPartviaAton")))
        return;
    // LogicTests has to pass before anything is hidden, so a failed test leaves the user in the
    // main window. Availability is tested even earlier, which avoids running the tests for a
    // window that cannot open.
    if (!LogicTests(Dialogs()))
        return;
    Hide();
    if (Form* newPart = TargetWindow(QStringLiteral("frmAddNewPartviaAton"))) {
        newPart->Show();
        newPart->SetFocus();
    }
}

void Main::mnuAtonLibUpds_Click()
{
    Form* files = TargetWindow(QStringLiteral("frmAtonFileList"));
    if (!files)
        return;
    // The order is show, focus, caller: code that runs during the first two steps still sees the
    // earlier frmCaller.
    files->Show();
    files->SetFocus();
    files->frmCaller = this;
}

// Opens the remap window with two settings made at different moments: bLoaddata is set before
// Show, so the opening code can act on it, while frmCaller follows after.
void Main::mnuAddRemap_Click()
{
    Form* remap = TargetWindow(QStringLiteral("frmRemap"));
    if (!remap)
        return;
    if (auto* api = dynamic_cast<frmRemapApi*>(remap))
        api->bLoaddata = true;
    remap->Show();
    remap->frmCaller = this;
}

void Main::mnuLibExcel_Click()
{
    // The caller is set first, and the main window stays visible beside the conversion window.
    OpenWithCaller(QStringLiteral("frmLibraryExcelConversion"), *this, CallerOrder::BeforeShow);
}

void Main::mnuDxdbsettings_Click()
{
    // A migration settings window that fails to open leaves the main window as it was.
    try {
        // Exceptions of every type end here. The other handlers have no such guard, so theirs pass
        // through MenuClick to its caller.
        OpenWithCaller(QStringLiteral("frmDxSettings"), *this, CallerOrder::BeforeShow, true);
    } catch (...) {
    }
}

} // namespace korvane
