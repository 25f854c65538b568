#include "dxmigration/ui/DxMigrationWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "dxmigration/DxMigrationState.h"
#include "dxmigration/ui/frmDxMigrSettingsView.h"
#include "dxmigration/ui/frmDxSettingsView.h"

#include <memory>

namespace korvane {

void RegisterDxMigrationWindowOpeners()
{
    // One migration state for the run: the windows come and go, the values stay.
    auto state = std::make_shared<DxMigrationState>();
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmDxSettings"), [state] {
        auto* form = new frmDxSettings(AppServices(), *state);
        form->StateOwner = state;
        Windows().Load(form);
        new frmDxSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmDxMigrSettings"), [state] {
        auto* form = new frmDxMigrSettings(AppServices(), *state);
        form->StateOwner = state;
        Windows().Load(form);
        new frmDxMigrSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterDxMigrationWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmDxSettings"), {});
    SetWindowOpener(QStringLiteral("frmDxMigrSettings"), {});
}

} // namespace korvane
