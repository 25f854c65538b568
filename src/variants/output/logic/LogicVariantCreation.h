#pragma once
// One assembly variant made from the schematic open in PADS Logic: the part-type changes of the
// variant's substitutes and the deletions or renamings of its not-installed parts, written as a
// part-change ECO file (METRIC dialect) in Logic's default folder, imported, and judged by the ECO
// report "eco.err" Logic writes there. The schematic is never saved here.
//
// The change record is ItemTripleRec (common/Records.h): Item1 the RefDes, Item2 the old part
// type, Item3 the new part type (part-type changes only), Kind 1 deletion, 2 part-type change,
// 3 renaming, 0 no change (kept, never written).

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvane {

class ILogicApplication;
class ILogicComponent;
class IProgress;

inline const QString kPartChangeEcoName = QStringLiteral("$$$qxmodify.eco");

enum ChangeKind : int { kChangeNone = 0, kChangeDelete = 1, kChangePartType = 2, kChangeRename = 3 };

// The modes of VarLogicMod: 1 remove the not-installed parts, 2 rename them "(RefDes)" and hide
// their attributes; any other value leaves them.
inline constexpr int kLogicModRemove = 1;
inline constexpr int kLogicModRename = 2;

// The version number: the first two "."-fields of the version text, each read as a decimal
// number, added ("9.5" gives 14, "9.5.2" also 14). False for an empty text, fewer than two
// fields or a field that is no number.
bool GetLogicVersionNumber(const QString& version, double& number);

// "eco.err" in the application's DefaultFilePath. Always true.
bool GetEcoErrPath(ILogicApplication& app, QString& path);

// The ECO lines: "*PADS-ECO-V2007.0-METRIC*", every part-type change ("*CHGPART*", "ref old new"),
// then every deletion ("*DELPART*", "ref old"), then every renaming ("*RENPART*", "ref  (ref)"),
// each group in list order, then "*END*". Records of kind 0 write nothing.
QStringList BuildPartChangeEco(const QList<ItemTripleRec>& changes);

// The report read from the last line up: a line holding "**NO ERRORS" (case counts) gives
// "Schematic modifications successful." and true; a line without "NO ERRORS" whose lower case
// holds "problems" gives "Errors found. Schematic modifications rejected. Please check the logic
// log for the problem and retry." and false; no deciding line: false, message unchanged. A report
// that cannot be read shows its failure number titled "Korvane:" and gives false.
bool ReadEcoReport(const QString& path, QString& message);
// The same from the report's lines.
bool EcoReportMessage(const QStringList& lines, QString& message);

// Hides every attribute of the part on every gate; the first refusal ends it quietly.
void HideAllPartAttrs(ILogicComponent& part);

bool IsChangeListEmpty(const QList<ItemTripleRec>& changes);

// The change list of one variant (name and revision, exact) over the parts the open schematic
// holds (`present` answers by RefDes); mode 2 hides the not-installed parts' attributes through
// `hide`. Exposed for tests; CreateLogicVariant builds it with the schematic.
QList<ItemTripleRec> BuildVariantChanges(const QList<DesignPartRec>& parts, const QString& name, const QString& rev,
                                         int mode, bool longForm,
                                         const std::function<std::shared_ptr<ILogicComponent>(const QString&)>& lookup,
                                         IProgress* progress);

// Makes the open schematic the variant: the change list, the ECO file "$$$qxmodify.eco" in Logic's
// DefaultFilePath, its import and the report at `reportPath`. True only when the report shows the
// change accepted. The ECO file stays; the report goes when it shows the change accepted and
// stays, for the caller to offer, when it does not. `message` receives the outcome ("Nothing to
// modify...", "Problem in writing to temp file '<path>'.", the report's texts); a version that
// cannot be read shows "Failed to check Logic version." and leaves it.
bool CreateLogicVariant(ILogicApplication& app, const QList<DesignPartRec>& parts, const QString& name,
                        const QString& rev, int mode, QString& message, const QString& reportPath,
                        IProgress* progress);

} // namespace korvane
