#pragma once
// Drawing the variant table on the schematic open in PADS Logic: the sheets, the layout settings,
// the generated names, the columns, and per table (one, or one per sheet on a distributed table)
// the decal and part-type texts, imported and placed.

#include "common/Records.h"
#include "pads/PadsStatus.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvane {

class ILogicApplication;
class IProgress;

inline const QString kTableCompleted = QStringLiteral("Save table to Logic completed.");
inline const QString kTableNotCompleted = QStringLiteral("Save table to Logic not completed.");
inline const QString kTableNoPage = QStringLiteral("Variant table not drawn (no page given).");

struct VarTableRunInput {
    QList<PartVarUpdate> VariantParts;  // with their SheetNames
    bool Distributed = false;           // VarTblDistributed 2
    QString TablePage;                  // the single table's sheet
    bool Split = false;                 // VarSplitHugetbl
    QString TempLib;                    // VarTempLib
    qint32 SheetWidth = 0;              // SheetExtentW
    qint32 SheetHeight = 0;             // SheetExtentH
    QList<VariantRec> Variants;         // vmVariants
    QList<DesignPartRec> Removed;       // the old table's components (RemovedTableParts)
    QString NoSheetPage;                // the page when no variant part names a sheet (AskVarTablePageName)
};

// The page of the table when no variant part names its sheet, asked before the run writes anything:
// "Please type the page name for the variant table." ("Page?"). The answer ("" for an empty one
// confirmed with OK, which draws no table); no value for Cancel, which ends the run.
std::optional<QString> AskVarTablePageName();

// Draws the table(s) and appends every placed component to `parts` (vmParts). Without sheet names
// among the variant parts the table goes to `NoSheetPage`, asked before (AskVarTablePageName); an
// empty one draws nothing and gives "Variant table not drawn (no page given).". A table whose symbol could not be generated is not
// imported or placed, and a line naming its sheet follows the completion text. Settings that were
// added show "Parameters added." at the end. Otherwise "Save table to Logic completed.". A failure
// of the library, the import or the sheet (`failure` set) ends the run at once and gives "".
QString SaveTableToLogic(ILogicApplication& app, const VarTableRunInput& input, QList<DesignPartRec>& parts,
                         IProgress* progress, PadsStatus* failure = nullptr);

} // namespace korvane
