#pragma once
// The ECO import of the simulated PADS Logic: an ECO file ("*PADS-ECO-...") applied to the design
// model. The whole file is checked against the design first, statement by statement as it would
// change it; one problem and nothing is applied. The report lines are what PADS Logic writes to
// "eco.err".

#include "pads/PadsStatus.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"

#include <QString>
#include <QStringList>

namespace korvane {

struct LogicEcoResult {
    bool applied = false;
    QStringList report; // one line per change or problem, then the verdict line
};

// A part-type change as the ECO's "*CHGPART*" makes it, to a part type the design holds: attribute
// values kept, the new part type's attributes the component lacks added, "PCB DECAL" the new part
// type's first decal (kept when neither a library nor the design tells it).
void ChangeLogicPartType(LogicDesign& design, const QString& refdes, const QString& partType,
                         const LogicLibraryParts& libraries = {});

// Applies the ECO text (its lines) to the design when it has no problem; the design is left as it
// was otherwise. `fileName` names the file in the report. A new part type the design lacks is
// copied in from the libraries.
LogicEcoResult ApplyLogicEco(LogicDesign& design, const QStringList& ecoLines, const QString& fileName,
                             const LogicLibraryParts& libraries = {});

} // namespace korvane
