#pragma once
// How the Variant Manager runs the commands of the variant output, which sits above the variant
// model: the Manager's logic is handed an IVariantOutputCommands with its other services and calls
// one member per command from its button and its menu entry; the command reads and writes the
// Manager's state through the IVariantManagerHost the Manager implements. The options window
// "Save Variants to Layout options" hands its flags to the Manager through IVariantManagerOptions,
// found by the Manager's window name "frmVariantManager"; the Variant Settings window reaches the
// Variant Properties window through IVariantPropertiesWindow (VariantPropertiesWindow.h).
//
// The program hands one IVariantOutputCommands to the Manager's opener registration
// (RegisterVariantManagerOpeners); without it the Manager's output buttons are disabled. "Save To
// Logic" has no command of the variant output yet and stays disabled.

#include "common/Records.h"
#include "variants/model/VariantPropertiesWindow.h"

#include <QList>
#include <QString>

namespace korvane {

struct LoadedDesign;
class IProgress;

// What a command of the variant output reads and changes of the Variant Manager.
class IVariantManagerHost {
public:
    virtual ~IVariantManagerHost() = default;
    // The loaded design (vmParts, vmVariants, vmHeader).
    virtual LoadedDesign& Design() = 0;
    // The check box chkNew "Use new merge".
    virtual bool UseNewMerge() const = 0;
    // The window's variant-property list.
    virtual QList<VariantPropertyRec> VariantProperties() const = 0;
    // The window's progress bar Prg; may be null.
    virtual IProgress* Progress() = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The text box txtSelectedAopt: the selected variants, "name:revision" or the name, joined by ",".
    virtual QString SelectedVariantsText() const = 0;
};

// The commands of the variant output that the Variant Manager runs.
class IVariantOutputCommands {
public:
    virtual ~IVariantOutputCommands() = default;
    // The button "Save To Layout" (cmdSaveToLayout) and PADS > "Save to Layout" (mnuSaveToLayout).
    virtual void SaveToLayout(IVariantManagerHost& manager) = 0;
    // The button "Create Logic Variants" (cmdCreateLogicVariant).
    virtual void CreateLogicVariants(IVariantManagerHost& manager) = 0;
    // Tools > "Restore attribute visibility" (mnuRestoreVisibility), on the open schematic.
    virtual void RestoreAttrVisibility(IVariantManagerHost& manager) = 0;
};

// The flags of the options window "Save Variants to Layout options": index 0 true for "Continue",
// false for "Cancel"; 1 "Compare current"; 2 "Use Attributes"; 3 "Add only".
class IVariantManagerOptions {
public:
    virtual ~IVariantManagerOptions() = default;
    virtual void Setpms(const QList<bool>& bR) = 0;
};

} // namespace korvane
