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

#include <memory>

namespace korvane {

struct LoadedDesign;
class IProgress;

// What the variant output keeps of its own for one Variant Manager between runs (Save to Logic's
// re-read schematic parts, the sheet size, ...). The output makes it at its first use; the
// Manager only holds it.
class IVariantOutputState {
public:
    virtual ~IVariantOutputState() = default;
};

// The source of the Manager's last load: "Logic" or "Layout" (a load from the running PADS
// application), "Database" (a stored project version), "" (none, or after "New").
inline const QString kLoadSourceLogic = QStringLiteral("Logic");
inline const QString kLoadSourceLayout = QStringLiteral("Layout");
inline const QString kLoadSourceDatabase = QStringLiteral("Database");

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

    // ---- Save to Logic's part; the defaults stand for a host without a load from PADS.
    // The check boxes chkCreatetable "Create table" and chkUpdVisibility "Update visibility".
    virtual bool CreateTableChecked() const { return false; }
    virtual bool UpdateVisibilityChecked() const { return false; }
    // LoadedDesignFile: the document of the last load from PADS.
    virtual QString LoadedFile() const { return {}; }
    // LastLoadSource (kLoadSourceLogic, ...).
    virtual QString LoadSource() const { return {}; }
    // VariantTableParts: the variant-table components of the loaded schematic, and after Save to
    // Logic the ones it removed (RefDes, gate 1's position, sheet). Null: the host keeps none.
    virtual QList<DesignPartRec>* VariantTablePartList() { return nullptr; }
    // Where the output's own state for this Manager lives; null: each run starts afresh.
    virtual std::unique_ptr<IVariantOutputState>* OutputStateSlot() { return nullptr; }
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
    // The button "Save To Logic" (cmdSaveToLogic) and PADS > "Save to Logic" (mnuSaveToLogic).
    virtual void SaveToLogic(IVariantManagerHost& manager) = 0;
};

// The flags of the options window "Save Variants to Layout options": index 0 true for "Continue",
// false for "Cancel"; 1 "Compare current"; 2 "Use Attributes"; 3 "Add only".
class IVariantManagerOptions {
public:
    virtual ~IVariantManagerOptions() = default;
    virtual void Setpms(const QList<bool>& bR) = 0;
};

} // namespace korvane
