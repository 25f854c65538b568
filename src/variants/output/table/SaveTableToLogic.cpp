/*
 * Draws the variant table by gathering the sheets, settings, name stamp and columns once, then
 * running one pass per table. A pass generates the symbol, appends its decal and part-type text to
 * two growing lists, and has ImportAndPlaceTable import both lists and place the pieces. Because
 * the lists carry over, a later sheet's import contains the earlier tables again. The settings
 * must be read before the loop, since every table starts from a copy of them.
 */
#include "variants/output/table/SaveTableToLogic.h"

#include "common/Folders.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "variants/model/basVarProperties.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/table/VarTableColumns.h"
#include "variants/output/table/VarTableNames.h"
#include "variants/output/table/VarTablePlacement.h"
#include "variants/output/table/VarTableSettings.h"
#include "variants/output/table/VarTableSheets.h"
#include "variants/output/table/VarTableSplit.h"
#include "variants/output/table/VarTableSymbol.h"

namespace korvane {

std::optional<QString> AskVarTablePageName()
{
    IInputBox* box = AppServices().inputBox;
    // Without an input box the result is an empty string, not the missing value of Cancel, so the
    // caller sees the same answer as an empty page name confirmed with OK.
    if (!box)
        return QString();
    return box->InputBoxOrCancel(QStringLiteral("Please type the page name for the variant table."), QStringLiteral("Page?"),
                                 QString());
}

QString SaveTableToLogic(ILogicApplication& app, const VarTableRunInput& input, QList<DesignPartRec>& parts,
                         IProgress* progress, PadsStatus* failure)
{
    QStringList sheets = CollectVarPartSheets(input.VariantParts);
    if (sheets.isEmpty()) {
        if (input.NoSheetPage.isEmpty())
            return kTableNoPage;
        // The fallback page becomes the only entry, so sheets.at(0) is valid below and a
        // distributed run draws a single table.
        sheets = {input.NoSheetPage};
    }

    if (progress)
        progress->SetMax(11);
    const QString decalPath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.c");
    const QString partTypePath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.p");
    VarTblLayoutRec settings;
    bool added = false;
    if (!ReadTableSettings(settings, added))
        return QStringLiteral("Variant table not drawn (a table setting is not a number).");
    if (progress)
        progress->SetValue(11);
    const QString prefix = GetVarDisplayParttype().toUpper();
    // Taken once, so all tables of the run share the stamp and differ only by the sheet index in
    // their names.
    const QString stamp = MakeTableNameStamp();
    const QStringList titles = CollectVarTableAttrHeaders(input.Variants);
    const QList<VarTblColumnRec> columns = BuildVarTableColumns(input.Variants);

    // Both lists open with the library header and stay without "*END*", which ImportAndPlaceTable
    // adds to its own copies; that is why more tables can be appended here.
    QStringList decalLines{QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V2007*")};
    QStringList partTypeLines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*")};
    QStringList skipped;
    QStringList notDrawn;
    if (progress)
        progress->SetMax(10);

    const int tables = input.Distributed ? static_cast<int>(sheets.size()) : 1;
    const VarpartsByPage byPage = input.Distributed ? IndexVarpartsByPage(input.VariantParts) : VarpartsByPage();
    for (int i = 0; i < tables; ++i) {
        // With prefix "VT" and stamp "0314092653", the third sheet (i = 2) gives
        // "VT0314092653_02"; the single table passes -1 and gets "VT0314092653_0".
        const QString base = TableNameBase(prefix, stamp, input.Distributed ? i : -1);
        const QString target = input.Distributed ? sheets.at(i) : input.TablePage;
        QList<PartVarUpdate> tableParts = GetVarpartsOnPage(sheets.at(input.Distributed ? i : 0), input.VariantParts, byPage,
                                                            input.Distributed);
        VarTblLayoutRec table = settings;
        table.Columns = columns;
        table.ItemName = input.Distributed ? base : base + QStringLiteral("_0");
        if (progress)
            progress->SetValue(1);
        QList<VarTblLayoutRec> pieces;
        QStringList pieceNames;
        const QStringList decal = GenerateSymbolAscii(table, pieces, tableParts, base, input.Split, input.SheetWidth,
                                                      input.SheetHeight, pieceNames, titles);
        // This test comes before either list is extended, so a skipped table leaves no text for
        // the next import.
        if (pieces.isEmpty() || pieceNames.isEmpty() || decal.isEmpty()) {
            // Nothing that could be drawn: neither imported nor placed.
            skipped << QStringLiteral("Variant table for sheet '") + target +
                           QStringLiteral("' skipped: its symbol could not be generated.");
            continue;
        }
        // The sizes before this table's text are the marks to cut back to if its files cannot be
        // written.
        const qsizetype partTypesBefore = partTypeLines.size();
        const qsizetype decalsBefore = decalLines.size();
        partTypeLines << BuildVarTablePartTypes(pieces, base, base, table.LogicFamily);
        if (progress)
            progress->SetValue(4);
        decalLines << decal;
        if (progress)
            progress->SetValue(5);
        PadsStatus status;
        bool written = false;
        if (!ImportAndPlaceTable(app, partTypeLines, decalLines, decalPath, partTypePath, pieces, input.TempLib,
                                 input.Distributed ? 2 : 1, input.SheetWidth, input.SheetHeight, progress, pieceNames,
                                 target, parts, input.Removed, &status, &written)) {
            // False has three meanings. A bad status ends the run with an empty text; unwritten
            // files undo this table's lines; a component that could not be added keeps the lines,
            // as they were already imported, and the loop goes on to the next sheet.
            if (!status.ok) {
                if (failure)
                    *failure = status;
                return QString();
            }
            if (!written) {
                // Nothing of this table reached the library: a later sheet's import does not carry it.
                partTypeLines.resize(partTypesBefore);
                // If the first table added 40 decal lines after the header, this cuts the list
                // from 41 back to 1.
                decalLines.resize(decalsBefore);
                notDrawn << QStringLiteral("Variant table for sheet '") + target +
                                QStringLiteral("' not drawn: its library text could not be written.");
            }
        }
    }
    if (progress)
        progress->SetValue(0);
    if (added)
        ShowTableSettingsAdded();
    // Only tables in notDrawn change the leading text; skipped ones just add their lines after it.
    const QStringList lines = QStringList{notDrawn.isEmpty() ? kTableCompleted : kTableNotCompleted} + notDrawn + skipped;
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace korvane
