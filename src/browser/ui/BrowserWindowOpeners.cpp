/*
 * Gives the window registry one factory per window name, so that a window can be made knowing only
 * its name. Each factory builds the form, loads it into the registry and attaches the view, then
 * returns the form. Unregistering puts an empty opener under the same seven names.
 */
#include "browser/ui/BrowserWindowOpeners.h"

#include "browser/frmPartBrowserSettings.h"
#include "browser/ui/frmDataSheetsView.h"
#include "browser/ui/frmDecalFinderView.h"
#include "browser/ui/frmFindByAnyAttributeView.h"
#include "browser/ui/frmPartFinderView.h"
#include "browser/ui/frmPickuplistView.h"
#include "browser/ui/frmPartBrowserSettingsView.h"
#include "browser/ui/frmPartEditorView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterBrowserWindowOpeners(IPartBrowserState* browser)
{
    // Each view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmPartEditor"), [browser] {
        // The lambda keeps the raw pointer, so the browser has to stay alive for as long as this
        // opener can run.
        auto* form = new frmPartEditor(AppServices(), browser);
        Windows().Load(form);
        new frmPartEditorView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmDataSheets"), [] {
        auto* form = new frmDataSheets(AppServices());
        Windows().Load(form);
        // This opener makes no Form_Load call itself, unlike the other six.
        new frmDataSheetsView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmPartBrowserSettings"), [] {
        auto* form = new frmPartBrowserSettings(AppServices());
        Windows().Load(form);
        new frmPartBrowserSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmDecalFinder"), [] {
        auto* form = new frmDecalFinder(AppServices());
        Windows().Load(form);
        // The view is made before Form_Load runs, so its connection to the form's changed signal
        // is already in place for whatever the load emits.
        new frmDecalFinderView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmPartFinder"), [] {
        auto* form = new frmPartFinder(AppServices());
        Windows().Load(form);
        new frmPartFinderView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmFindByAnyAttribute"), [] {
        auto* form = new frmFindByAnyAttribute(AppServices());
        Windows().Load(form);
        new frmFindByAnyAttributeView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmPickuplist"), [] {
        auto* form = new frmPickuplist(AppServices());
        Windows().Load(form);
        new frmPickuplistView(form);
        // Form_Load sets bLoad here, so a row change that arrives before ShowList has filled the
        // grid passes no value to the browser.
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterBrowserWindowOpeners()
{
    // These names have to match the ones registered above; a name missing here would keep its old
    // opener.
    SetWindowOpener(QStringLiteral("frmPartEditor"), {});
    SetWindowOpener(QStringLiteral("frmDataSheets"), {});
    SetWindowOpener(QStringLiteral("frmPartBrowserSettings"), {});
    SetWindowOpener(QStringLiteral("frmDecalFinder"), {});
    SetWindowOpener(QStringLiteral("frmPartFinder"), {});
    SetWindowOpener(QStringLiteral("frmFindByAnyAttribute"), {});
    SetWindowOpener(QStringLiteral("frmPickuplist"), {});
}

} // namespace korvane
