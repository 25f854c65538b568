/*
 * Registers, by window name, functions that build the conversion windows on demand. An opener
 * creates the form, hands it to the window registry, attaches a view and returns the form as its
 * base type. Some also run Form_Load before returning; the others leave it out, so the caller can
 * still set fields on the form first. Unregistering replaces the same names with empty openers.
 */
#include "conversions/ui/ConversionWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "conversions/excel_library/ui/frmLibraryExcelConversionView.h"
#include "conversions/library_update/ui/frmIndexSelectorView.h"
#include "conversions/library_update/ui/frmUpdateLibView.h"
#include "conversions/linked_data/ui/LinkedDataViews.h"
#include "conversions/remap/ui/frmRemapView.h"

namespace korvane {

// Builds no window itself. The lambdas capture nothing, so they can run long after this function
// returns, and each run creates a new form and view.
void RegisterConversionWindowOpeners()
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmLibraryExcelConversion"), [] {
        auto* form = new frmLibraryExcelConversion(AppServices());
        Windows().Load(form);
        new frmLibraryExcelConversionView(form);
        // Runs after the view is built, so the view already exists while the load fills the form.
        form->Form_Load();
        // The cast gives the lambda the return type Form* instead of the concrete form's type.
        return static_cast<Form*>(form);
    });
    // The caller sets frmCaller after the load; the update window's load reads it at its first
    // activation, so its load runs then.
    SetWindowOpener(QStringLiteral("frmUpdateLib"), [] {
        auto* form = new frmUpdateLib(AppServices());
        Windows().Load(form);
        new frmUpdateLibView(form);
        return static_cast<Form*>(form);
    });
    // Form_Load is not called here, so a caller cannot take the load as done on return.
    SetWindowOpener(QStringLiteral("frmIndexSelector"), [] {
        auto* form = new frmIndexSelector(AppServices());
        Windows().Load(form);
        new frmIndexSelectorView(form);
        return static_cast<Form*>(form);
    });
    // Every activation of the linked-data window lists the current tables.
    SetWindowOpener(QStringLiteral("frmLinkedData"), [] {
        auto* form = new frmLinkedData(AppServices());
        Windows().Load(form);
        new frmLinkedDataView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmLinkedTables"), [] {
        auto* form = new frmLinkedTables;
        Windows().Load(form);
        new frmLinkedTablesView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmCrosslink"), [] {
        auto* form = new frmCrosslink(AppServices());
        Windows().Load(form);
        new frmCrosslinkView(form);
        // The load is over when the opener returns; fields the caller sets afterwards come too
        // late for it.
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    // The main window sets bLoaddata and frmCaller; the load runs at the first activation.
    SetWindowOpener(QStringLiteral("frmRemap"), [] {
        auto* form = new frmRemap(AppServices());
        Windows().Load(form);
        // The view draws itself once while being constructed, here still from the unloaded form;
        // later changed signals bring it up to date.
        new frmRemapView(form);
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmCrosslinkMaintenance"), [] {
        auto* form = new frmCrosslinkMaintenance(AppServices());
        Windows().Load(form);
        new frmCrosslinkMaintenanceView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

// The names must match those registered above: a window added there needs its line here too, or
// its opener stays in place.
void UnregisterConversionWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmLibraryExcelConversion"), {});
    SetWindowOpener(QStringLiteral("frmUpdateLib"), {});
    SetWindowOpener(QStringLiteral("frmIndexSelector"), {});
    SetWindowOpener(QStringLiteral("frmLinkedData"), {});
    SetWindowOpener(QStringLiteral("frmLinkedTables"), {});
    SetWindowOpener(QStringLiteral("frmCrosslink"), {});
    SetWindowOpener(QStringLiteral("frmCrosslinkMaintenance"), {});
    SetWindowOpener(QStringLiteral("frmRemap"), {});
}

} // namespace korvane
