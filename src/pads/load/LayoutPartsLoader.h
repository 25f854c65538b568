#pragma once
// The parts and variants of the board open in PADS Layout, as the design loader reads them: the
// components through PADS (designator, part type, decal, SMD, layer, position, rotation, the
// attributes the design store keeps as columns), the board's assembly options as variants, and
// each part's state in every option from the design ASCII export (pads/LayoutPartsExport.h).

#include "common/Records.h"

#include <QList>

namespace korvane {

class ILayoutApplication;
class IProgress;

// Reads the active board. Variants: every assembly option but the empty names and those whose
// first ten characters are "baseoption" in any letter case, read by ParseAssyOptionLabel with
// VarRevDelimiterLayout, ordered 0, 1, 2 ... in option order, Source "Layout". Parts, in
// component order: RefDes, Parttype, Decal, SMT (with the preference Use1pinSmd, which sets
// blnUse1pinSmd, the first pin's drill decides; else the component's IsSMD), Layer, Xloc, Yloc,
// Rotation, SourceKind 1, ECORegistered, the user columns of the design store's part table (plus
// AttrNmForSMDdata while blnVariantsFromLayout) as attributes, and the Variants of the first
// export part of the same designator (exact; none: no variants). The per-part option names are
// read with the same delimiter, so every entry names a variant of the board.
//
// With the preference VarIgnoreCoords (not read while blnProjectLayoutLoad is set) the parts are
// the export's alone: designator, part type as the part line writes it (with any "@decal"),
// layer, alternate decal and variants.
//
// A board without components shows "No parts found in current Layout session." and gives false.
// An export that gives no parts gives false in either mode, without a box of its own (the export
// reader shows its own). On false `parts` is left as it was; `variants` keeps what was appended.
// The progress (may be null) is shown during the read and hidden at its end.
bool ReadPartsFrLayoutApp(ILayoutApplication& app, QList<DesignPartRec>& parts, QList<VariantRec>& variants,
                          IProgress* progress);

} // namespace korvane
