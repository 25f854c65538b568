#pragma once
// The design shown in the variant manager: its parts with their per-variant entries, its variants
// in list order and its header. One instance serves the variant manager, the variant properties
// window, the variant settings window and the variant output; the program makes it and hands it
// to each of them through their constructors. The project window keeps a separate set of its own,
// into which the variant manager copies this one to save it.
//
// Whether the design came from PADS Layout is the run-wide flag blnVariantsFromLayout
// (common/RunState.h), which the design loader reads as well.

#include "common/Records.h"

#include <QList>

namespace korvane {

struct LoadedDesign {
    QList<DesignPartRec> vmParts;
    QList<VariantRec> vmVariants;
    ProjectHeaderRec vmHeader;

    // What a load from PADS starts with: no parts, no variants, an empty header.
    void Clear()
    {
        vmParts.clear();
        vmVariants.clear();
        vmHeader = ProjectHeaderRec{};
    }
};

} // namespace korvane
