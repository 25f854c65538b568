/*
 * Fills the table of window openers, so that code elsewhere can get a window by its name without
 * knowing its Qt view class. The Login, Users and PADS Fields openers make a new form per call and
 * keep one order: construct, load into the window registry, attach the view, then run Form_Load,
 * so the view is already there when the form fills itself. The settings window goes through its
 * shared instance and view instead. Unregistering covers the same names.
 */
#include "shell/ui/ShellWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "database/ui/frmLoginView.h"
#include "database/ui/frmUsersView.h"
#include "library/manage/ui/frmDupCheckView.h"
#include "library/manage/ui/frmLibLoadView.h"
#include "shell/ui/frmGeneralSettingsView.h"
#include "shell/ui/frmPADSFieldsView.h"

namespace korvane {

void RegisterShellWindowOpeners(const ShellLinks& links)
{
    // Loaded and filled, not shown: the opener shows them. Each view deletes itself when its
    // window is unloaded.
    SetWindowOpener(QStringLiteral("frmLogin"), [] {
        auto* form = new frmLogin(AppServices());
        Windows().Load(form);
        new frmLoginView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmUsers"), [] {
        auto* form = new frmUsers(AppServices());
        Windows().Load(form);
        new frmUsersView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    // The opener runs after this function has returned, so links is captured by copy and not by
    // reference.
    SetWindowOpener(QStringLiteral("frmGeneralSettings"), [links] {
        frmGeneralSettings* form = frmGeneralSettingsView::QtInstance(links);
        frmGeneralSettingsView::ViewFor(form, nullptr);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmPADSFields"), [] {
        auto* form = new frmPADSFields(AppServices());
        Windows().Load(form);
        new frmPADSFieldsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    // The library sync window; no part browser exists yet to take its side.
    RegisterLibLoadWindowOpener();
    RegisterDupCheckWindowOpener();
}

void UnregisterShellWindowOpeners()
{
    UnregisterLibLoadWindowOpener();
    UnregisterDupCheckWindowOpener();
    // An empty function takes the place of each opener set above.
    SetWindowOpener(QStringLiteral("frmLogin"), {});
    SetWindowOpener(QStringLiteral("frmUsers"), {});
    SetWindowOpener(QStringLiteral("frmGeneralSettings"), {});
    SetWindowOpener(QStringLiteral("frmPADSFields"), {});
}

} // namespace korvane
