/*
 * Passes each command on to a free function that does the work, and keeps no state between calls.
 */
#include "variants/output/OutputCommands.h"

#include "variants/output/layout/SaveToLayoutCommand.h"
#include "variants/output/logic/CreateLogicVariants.h"
#include "variants/output/logic/RestoreVisibility.h"
#include "variants/output/logic/SaveToLogicCommand.h"

namespace korvane {

void VariantOutputCommands::SaveToLayout(IVariantManagerHost& manager) { SaveVariantsToLayoutCommand(manager); }

void VariantOutputCommands::CreateLogicVariants(IVariantManagerHost& manager) { CreateLogicVariantsCommand(manager); }

void VariantOutputCommands::RestoreAttrVisibility(IVariantManagerHost& manager)
{
    // This command gets the progress object alone, where the other three get the whole host.
    RestoreAttrVisibilityCommand(manager.Progress());
}

void VariantOutputCommands::SaveToLogic(IVariantManagerHost& manager) { SaveToLogicCommand(manager); }

} // namespace korvane
