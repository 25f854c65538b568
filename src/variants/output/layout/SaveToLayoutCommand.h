#pragma once
// Save to Layout: the Variant Manager's variants and part states, merged with those of the board
// open in PADS Layout and, with AutoCreateSMDvar, extended by the split variants, replace the
// board's assembly options. The Manager's button "Save To Layout" and its menu entry PADS >
// "Save to Layout" run SaveVariantsToLayoutCommand (through IVariantOutputCommands, OutputCommands.h).
//
// Nothing is written to the board before the last step: every stop before it leaves the board as
// it was. The command changes of the Manager only its caption and the per-variant entries without
// a variant name (dropped from vmParts); its variant lists and property list are only read.

#include "variants/model/VariantOutputCommands.h"
#include "variants/model/basSplitVariants.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace korvane {

class IProgress;

// The command. Every run but one stopped for want of parts ends with the caption
// "Variant Manager " + ProgramVersion().
void SaveVariantsToLayoutCommand(IVariantManagerHost& manager);

// The split settings of one run: the given split strings, AttrNmForSMDdata, SMDString and
// ThroughString in lower case, the install-always and install-never lists, UseIsSMD, the run's
// blnUse1pinSmd and the loaded design's Layout flag (blnVariantsFromLayout).
SplitOptions ReadSplitOptions(const QStringList& splitStrings);

// Fills the split variants of `variants` for every board part in order (CreateAddnewVariants),
// refreshing blnUse1pinSmd from Use1pinSmd first. The progress runs over the board parts and ends
// at 0, hidden, when every part was processed (also at once for a board without parts: true). At
// the first part that fails the report ends with "Failed when processing <RefDes>.", the progress
// stays at that part and the result is false.
bool CreateAndAddSplitVariants(QList<PartVarUpdate>& layoutUpdates, const QList<DesignPartRec>& vmParts,
                               const QList<DesignPartRec>& layoutParts, const QList<VariantRec>& variants,
                               SplitReport& report, const QStringList& splitStrings, IProgress* progress);

// The split step the command runs: CreateAndAddSplitVariants unless another step was put in its
// place (a test's). Gives the step it replaces; an empty step puts CreateAndAddSplitVariants back.
using SplitStep = std::function<bool(QList<PartVarUpdate>& layoutUpdates, const QList<DesignPartRec>& vmParts,
                                     const QList<DesignPartRec>& layoutParts, const QList<VariantRec>& variants,
                                     SplitReport& report, const QStringList& splitStrings, IProgress* progress)>;
SplitStep ReplaceSplitStep(SplitStep step);

} // namespace korvane
