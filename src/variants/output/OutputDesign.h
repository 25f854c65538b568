#pragma once
// Which design of PADS Logic or PADS Layout a variant output writes into, beside the design whose
// variants the Variant Manager holds. Each command names the design it writes into for the PADS
// session (pads/PadsSessions.h, DesignWrites) once this says it may.

#include "pads/PadsSessions.h"
#include "variants/model/VariantOutputCommands.h"

#include <QString>

namespace korvane {

// The design the Manager's variants belong to: its header's file and application ("Logic",
// "Layout"; told by the file's extension when the header names none), else the file and source of
// the last load from PADS. An empty file when the variants name none (made in the Manager).
struct ManagerDesign {
    QString File;
    QString App;
};
ManagerDesign ManagerDesignOf(IVariantManagerHost& manager);

// How a design open in PADS stands to the Manager's.
enum class DesignMatch {
    Same,        // the Manager's own design
    NoneNamed,   // the Manager's variants name no design
    OtherOfApp,  // another design of the Manager's own application
    Counterpart, // the other application's design of the same folder and name ("lite.sch", "lite.pcb")
    Unrelated,   // a design of the other application under another name
};
DesignMatch MatchManagerDesign(const ManagerDesign& design, PadsDesignApp app, const QString& open);

// "The variants in the Variant Manager are those of"; the lead of the refusals.
QString ManagerVariantsLead();

// The one answer of every output to "is this the Manager's design?", before its first write into
// `open`, the design open in `app`: the Manager's own design, any design when the Manager names
// none, and the other application's design of the same folder and name are named for the writes.
// Another design of `app` itself is refused, naming both, with "Please open it in <application>
// and retry." ("Another design open?"); the other application's design under another name is
// asked about (OK writes into it). Names nothing after a refusal or Cancel. The answer is the
// scope of the writes: kept for the whole run, and checked again (NamedDesignStillOpen) after every
// box the run shows before it writes.
[[nodiscard]] DesignWrites WriteIntoManagerDesign(IVariantManagerHost& manager, PadsDesignApp app, const QString& open);

// The line that ends a closing box: "Written into \"<file>\"." (an untitled design said so).
QString WrittenIntoText(const QString& file);

} // namespace korvane
