#pragma once
// Taking the parts for a number of boards of a stored revision out of stock (QX_MG_Inventory):
// the outtake list per part type, for the whole revision or one assembly variant, completed from
// the stock and optionally written, and the report workbook.

#include "common/Records.h"
#include "common/UiServices.h"

#include <QList>
#include <QString>

namespace korvane::workbook {
class Worksheet;
}

namespace korvane {

struct OuttakeRec {
    QString Parttype;
    qint64 Qty = 0;
    qint64 InvQty = 0;
    qint64 QtyAfter = 0;
    bool NotInInventory = false;
};

// Adds `qty` to the element of exactly that part type (case-sensitive), or appends one.
void AddTosIDX(QList<OuttakeRec>& list, const QString& partType, qint64 qty);
bool IsOuttakeListEmpty(const QList<OuttakeRec>& list);

// The outtake of one variant (name and revision compared exactly): a part with no entry of the
// variant counts its own type; an installed entry counts its substitute, or the part's own type
// when the substitute is empty (installed as drawn); an entry not installed counts nothing.
// `count` gets the number of contributions.
QList<OuttakeRec> CollectVarOuttake(const QList<DesignPartRec>& parts, const QString& variantName,
                                    const QString& variantRev, int& count, qint64 units);

// Completes the list from the stock: InvQty, QtyAfter and NotInInventory. Unless `noWrite`, every
// stock row found is decreased by its Qty, all in one transaction. A failure (a Null stock, an
// empty list, a refused write) shows "Error in function 'OuttakeFrTbl', <n> <description>." after
// the rollback and gives an empty list, the stock as it was.
QList<OuttakeRec> OuttakeFrTbl(const QList<OuttakeRec>& list, bool noWrite, IProgress* progress);

// Builds the list for `units` boards of revision `pid` (variant `avID`, or 0 for the whole
// revision) and completes it with OuttakeFrTbl, writing the stock only when `write`. True when
// nothing was collected. A failure shows "Error in function 'OuttakeExecute', <n> <description>."
// and gives false.
bool OuttakeExecute(qint64 units, qint32 pid, qint32 avID, const QString& variantName, const QString& variantRev,
                    bool write, IProgress* progress, QList<OuttakeRec>& out);

// Solid fill of palette index 40 on one cell.
bool MarkExcelCell(workbook::Worksheet& sheet, int row, int column);

// The report workbook, saved as a unique "Outtake" workbook in the temporary folder and handed to
// the open-with-default-program service. An empty list makes none; a workbook that cannot be
// written shows "Could not connect to Excel...". `savedPath` receives the file written.
void WriteOuttakeReport(const QList<OuttakeRec>& list, const QString& project, const QString& revision,
                        const QString& variantName, const QString& variantRev, qint64 units, IProgress* progress,
                        QString* savedPath = nullptr);

} // namespace korvane
