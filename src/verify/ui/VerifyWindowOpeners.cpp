/*
 * Registers, under each verification window's name, a function that builds the window on request,
 * and takes these functions away again. An opener creates the form, loads it into the window
 * registry, attaches a view and, where the form has one, runs Form_Load. It returns the form
 * without showing it.
 */
#include "verify/ui/VerifyWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "verify/frmShowLongAttribute.h"
#include "verify/ui/frmDesignVerifyAttrsView.h"
#include "verify/ui/frmDesignVerifyLocalAttrsView.h"
#include "verify/ui/frmDesignVerifyNewView.h"
#include "verify/ui/frmSelectDialogView.h"
#include "verify/ui/frmVerifyUpdateSelAttrsView.h"

namespace korvane {

void RegisterVerifyWindowOpeners()
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmDesignVerifyNew"), [] {
        // AppServices() is called when the window is opened, not when the opener is registered.
        auto* form = new frmDesignVerifyNew(AppServices());
        Windows().Load(form);
        new frmDesignVerifyNewView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmDesignVerifyLocalAttrs"), [] {
        auto* form = new frmDesignVerifyLocalAttrs(AppServices());
        Windows().Load(form);
        new frmDesignVerifyLocalAttrsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmDesignVerifyAttrs"), [] {
        auto* form = new frmDesignVerifyAttrs(AppServices());
        Windows().Load(form);
        new frmDesignVerifyAttrsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmShowLongAttribute"), [] {
        auto* form = new frmShowLongAttribute;
        Windows().Load(form);
        // No Form_Load follows here: the view's constructor does the first layout by calling
        // Form_Resize.
        new frmShowLongAttributeView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmSelectDialog"), [] {
        auto* form = new frmSelectDialog;
        Windows().Load(form);
        new frmSelectDialogView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmVerifyUpdateSelAttrs"), [] {
        auto* form = new frmVerifyUpdateSelAttrs(AppServices());
        Windows().Load(form);
        new frmVerifyUpdateSelAttrsView(form);
        // Form_Load runs after the view is made, so the changed signals it emits find a view to
        // redraw.
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterVerifyWindowOpeners()
{
    // An empty opener replaces each one registered above. A window added there needs its line here
    // too.
    SetWindowOpener(QStringLiteral("frmVerifyUpdateSelAttrs"), {});
    SetWindowOpener(QStringLiteral("frmSelectDialog"), {});
    SetWindowOpener(QStringLiteral("frmDesignVerifyAttrs"), {});
    SetWindowOpener(QStringLiteral("frmShowLongAttribute"), {});
    SetWindowOpener(QStringLiteral("frmDesignVerifyNew"), {});
    SetWindowOpener(QStringLiteral("frmDesignVerifyLocalAttrs"), {});
}

} // namespace korvane
