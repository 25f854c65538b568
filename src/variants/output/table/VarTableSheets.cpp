/*
 * Chooses the parts one table lists and works out how much of a sheet the table may cover; the two
 * jobs share no state. For the parts, an index from sheet name to part positions is built once and
 * then looked up for each sheet, with the whole list as the fallback.
 */
#include "variants/output/table/VarTableSheets.h"

#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <cmath>

namespace korvane {

// Positions are stored, not parts, so the index holds only for this list in this order. Part 0 on
// sheets A, A and part 1 on A, B give A: 0, 0, 1 and B: 1.
VarpartsByPage IndexVarpartsByPage(const QList<PartVarUpdate>& parts)
{
    VarpartsByPage byPage;
    for (qsizetype i = 0; i < parts.size(); ++i)
        for (const QString& sheet : parts.at(i).SheetNames)
            byPage[sheet] << i;
    return byPage;
}

QList<PartVarUpdate> GetVarpartsOnPage(const QString& sheetName, const QList<PartVarUpdate>& parts,
                                       const VarpartsByPage& byPage, bool distributed)
{
    QList<PartVarUpdate> result;
    if (distributed) {
        const auto onPage = byPage.constFind(sheetName);
        if (onPage != byPage.cend()) {
            result.reserve(onPage->size());
            for (const qsizetype i : *onPage)
                result << parts.at(i);
        }
    }
    // The sheet came from the page prompt, or the table lists every part.
    if (result.isEmpty())
        result = parts;
    return result;
}

QList<PartVarUpdate> GetVarpartsOnPage(const QString& sheetName, const QList<PartVarUpdate>& parts, bool distributed)
{
    return GetVarpartsOnPage(sheetName, parts, distributed ? IndexVarpartsByPage(parts) : VarpartsByPage(), distributed);
}

void SheetExtentsFromEdges(double left, double top, double right, double bottom, qint32& width, qint32& height)
{
    const double w = right - left;
    const double h = top - bottom;
    // A height of zero or less gives ratio 0, which avoids the division and takes the second
    // branch. Edges 2000 x 1010 give 1424 x 1010; edges 1000 x 1000 give 1000 x 709.
    const double ratio = h > 0 ? w / h : 0;
    if (ratio > 1.41) {
        width = static_cast<qint32>(std::floor(h * 1.41));
        height = static_cast<qint32>(RoundHalfEven(h));
    } else {
        width = static_cast<qint32>(std::floor(w));
        height = static_cast<qint32>(std::floor(w / 1.41));
    }
}

void GetSheetExtents(ILogicApplication& app, qint32& width, qint32& height)
{
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicView> view = document ? document->ActiveView() : nullptr;
    // Without a document or view both sizes keep the caller's values, so they need a start value.
    if (!view)
        return;
    // Must come before the corners are read, since they describe what the view shows at that
    // moment.
    view->SetExtentsToSheet();
    SheetExtentsFromEdges(view->TopLeftX(2), view->TopLeftY(2), view->BottomRightX(2), view->BottomRightY(2), width, height);
}

} // namespace korvane
