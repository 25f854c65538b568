#pragma once
// Putting back the attribute visibility that the variant output recorded in each part's saving
// attribute: on the whole open schematic (the Variant Manager's Tools > "Restore attribute
// visibility"), and on the master before Create Logic Variants saves its working copy, which also
// loses the variant table and the variant display attribute.

#include "common/Records.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>

namespace korvane {

class ILogicApplication;
class IProgress;

inline const QString kDefaultVisibilityAttr = QStringLiteral("VARATTRVISIBILITY");

// The menu command: needs a running PADS Logic with components; takes the saving attribute from
// VarAttrForOrigVis, offering "VARATTRVISIBILITY" (stored on OK) when it is empty, and restores.
void RestoreAttrVisibilityCommand(IProgress* progress);

// For every component: when its saved text names attributes, on every gate the display attribute
// is hidden and then each named attribute shown; a component without text is untouched. A
// visibility the schematic refuses is passed over. The progress ends at 0, still visible.
void RestoreAttrVisibility(ILogicApplication& app, const QString& savingAttr, const QString& displayAttr,
                           IProgress* progress);

// Prepares the open master for the variant schematics: deletes the variant table (part types of
// the generated form under the upper-cased VarDisplayParttype go without a question; other part
// types that begin with the prefix are listed in one Yes/No question titled "Variant table
// parts?"), then for every part of `parts` with per-variant entries deletes the display
// attribute, hides it on every gate and shows the attributes of the saved text. A part with
// entries that the schematic lacks, or a table part that cannot be deleted, is the failure
// returned (nothing after it is done).
PadsStatus PrepareVariantWorkingCopy(ILogicApplication& app, const QList<DesignPartRec>& parts);

} // namespace korvane
