#pragma once
// The parts of a PADS Logic design, read from the design ASCII file that PADS Logic exports. The
// sheets, the part-type section and the items of the part sections come from the scan that the
// simulated PADS Logic shares (pads/LogicDesignScan.h), with its cut-off and damage rules; the
// reader takes the parts from those items. Words of a line are counted from 0 here, as
// SplitToWords gives them.
//
// A part line of fewer than 14 words shows "Load problem..." and sets blnLogicParseProblem (see
// common/RunState.h); any other fault of the file (a file cut off before its "*END*" line, a count
// that is no number or by which an item runs past the part section, a coordinate that is no finite
// number) shows "Error..." naming the part type, the file and the line. Either way the result is
// false and the caller's part list is left as it was.

#include "common/PadsLineWords.h"
#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The name, logic family and ECO registration of one part type of the export.
struct LogicFamilyRow {
    QString PartType;
    QString Family;
    bool ECORegistered = true;
};

// The schematic (gate) decals of one part type, joined with ":".
struct LogicGateDecalRow {
    QString PartType;
    QString GateDecals;
};

// What the caller reads from the settings for the reader.
struct LogicReadSettings {
    QString RemapAttribute;      // RemapAttribute: used while blnUseRemapping is set
    QString VarDisplayParttype;  // the prefix of the variant table's part types; empty sets nothing apart
    // The schematic the export was made of, named in the reader's boxes in place of the export (a
    // working file of the program's); empty when the file read is the user's own.
    QString DesignFile = {};
};

// Reads the export at `path`. `logicFamilies` is accepted and not used (callers that want the parts
// of some families gone drop them afterwards). An attribute whose name `ignoredAttrs` matches (an
// entry ending in "*" matches every name that begins with the text before it) is dropped; "PCB
// DECAL" becomes the part's Decal. One record per designator in natural order, the gate suffix
// ("-A") cut, carrying the sheets of all its gates; the parts of the variant table go to
// `variantTableParts` (cleared at every call). True when at least one design part was delivered;
// `parts` is written only when the part section was walked to its end.
bool ReadAttrsFrLogicFile(const QString& path, const QStringList& logicFamilies, const QStringList& ignoredAttrs,
                          const MetricConversion& convertMetric, QList<DesignPartRec>& parts,
                          QList<DesignPartRec>& variantTableParts, IProgress* progress,
                          const LogicReadSettings& settings);

// Per block of the part-type lines (blocks are runs of non-blank lines): the first line's word 0
// and word 1, registered unless its word 4 is "4". `ecoFlags` gets one flag per block.
QList<LogicFamilyRow> ReadLogicFamiliesFrAscii(const QStringList& ptypeLines, QList<bool>& ecoFlags);
// Per block: the line after each "GATE" line (the gate's first decal, as written), or the decal
// of an older "G:<decal>[:<alternate>...]" gate line, each once, joined with ":".
QList<LogicGateDecalRow> ReadLogicDecalsFrAscii(const QStringList& ptypeLines);
// The family of the first row of that name (exact), its flag into `eco`; "" and `eco` untouched
// when there is none.
QString GetLogicFamilyFrTable(const QList<LogicFamilyRow>& table, const QString& partType,
                              const QList<bool>& ecoFlags, bool& eco);
// The gate decals of the first row of that name (exact); "" when there is none.
QString GetGateDecalsOfPtype(const QList<LogicGateDecalRow>& table, const QString& partType);
// Adds the sheet to every record from the first to `current` whose RefDes is `refDes`: appended
// when new to its list, or as the list's first name (and OnSheet set) when it has none.
void AddSheetToPartRecords(QList<DesignPartRec>& records, const QString& refDes, const QString& sheet,
                           qsizetype current);
// The designator holds a "-" that is not its last character: a gate suffix follows.
bool IsMultiGate(const QString& refDes);

} // namespace korvane
