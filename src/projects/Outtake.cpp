/*
 * Works out how many of each part type a build of a design uses, takes them out of stock and
 * reports the result as a workbook. OuttakeExecute gathers the quantities, from a grouped query
 * for the base design or through CollectVarOuttake for a variant, with AddTosIDX merging equal
 * part types. OuttakeFrTbl then adds the stock before and after to each record and, unless told
 * not to write, updates the inventory in the same transaction. WriteOuttakeReport works only from
 * the finished records and does not touch the database, so it has to come after that step.
 */
#include "projects/Outtake.h"

#include "common/DesktopService.h"
#include "common/MessageBox.h"
#include "common/workbook/Workbook.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"
#include "projects/ProjectQueries.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace korvane {

namespace {

void ShowError(const QString& function, const DbError& err)
{
    MsgBox(QStringLiteral("Error in function '") + function + QStringLiteral("', ") + QString::number(err.number) +
           u' ' + err.description + u'.');
}

} // namespace

// Keeps one record per part type by adding to the one already there. The comparison is exact and
// case-sensitive, and a new type goes to the end, so the list keeps the order in which types were
// first met.
void AddTosIDX(QList<OuttakeRec>& list, const QString& partType, qint64 qty)
{
    for (OuttakeRec& rec : list)
        if (rec.Parttype == partType) {
            rec.Qty += qty;
            return;
        }
    OuttakeRec rec;
    rec.Parttype = partType;
    rec.Qty = qty;
    list.append(rec);
}

bool IsOuttakeListEmpty(const QList<OuttakeRec>& list) { return list.isEmpty(); }

// `count` rises once per part taken, not per unit or per distinct type. With units 10, a part of
// type A without an entry for the variant and a part whose installed entry substitutes B give A 10
// and B 10, and a count of 2.
QList<OuttakeRec> CollectVarOuttake(const QList<DesignPartRec>& parts, const QString& variantName,
                                    const QString& variantRev, int& count, qint64 units)
{
    QList<OuttakeRec> list;
    count = 0;
    for (const DesignPartRec& part : parts) {
        bool matched = false;
        for (const PartVariantEntry& entry : part.Variants) {
            if (entry.VariantName != variantName || entry.VariantRev != variantRev)
                continue;
            // Set before the Installed test, so that a part left out of this variant is not taken
            // for one without an entry and added below with its own type.
            matched = true;
            if (!entry.Installed)
                continue;
            // Installed as drawn (no substitute) takes the part's own type.
            AddTosIDX(list, entry.Substitute.isEmpty() ? part.Parttype : entry.Substitute, units);
            ++count;
        }
        // A part with no entry for this variant does not deviate from the base design, so it is
        // fitted with its own type.
        if (!matched) {
            AddTosIDX(list, part.Parttype, units);
            ++count;
        }
    }
    return list;
}

// Gives the list back with stock figures, or an empty list after showing a box. With noWrite set
// it reads and calculates the same way and skips only the UPDATE, which makes it a preview.
QList<OuttakeRec> OuttakeFrTbl(const QList<OuttakeRec>& list, bool noWrite, IProgress* progress)
{
    const QString function = QStringLiteral("OuttakeFrTbl");
    if (progress) {
        progress->SetMax(static_cast<int>(list.size()));
        progress->SetValue(0);
    }
    DbError err;
    if (list.isEmpty()) {
        // An empty list is refused here, so an empty result tells the caller of a failure.
        ShowError(function, DbError::Refused(QStringLiteral("No part types to take out of stock")));
        return {};
    }
    QList<OuttakeRec> out = list;
    {
        SqlTransaction tx(adoConn());
        bool ok = tx.IsActive();
        if (!ok)
            err = tx.Error();
        // The first stock row of every part type read a chunk of part types per statement, and the
        // new stock of every row written so: a statement per part type is a round trip each on a
        // server. Two part types that the back end takes for one share a row, which each takes its
        // quantity out of in turn.
        QStringList codes;
        for (const OuttakeRec& rec : out)
            codes << rec.Parttype;
        QList<QVariantList> stock(out.size()); // rowid and Qty of each record's row; empty: none
        ok = ok
             && ReadFirstRowsOfTexts(adoConn(),
                                     {QStringLiteral("QX_MG_Inventory"), QStringLiteral("Part_Code"),
                                      QStringLiteral("QX_MG_Inventory.rowid, QX_MG_Inventory.Qty"), QString(),
                                      QStringLiteral("QX_MG_Inventory.rowid")},
                                     codes,
                                     [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                                         for (auto row = found.cbegin(); row != found.cend(); ++row)
                                             stock[first + row.key()] = *row;
                                         return true;
                                     },
                                     &err);
        QHash<qint64, qint64> taken; // rowid -> quantity taken out by the records before
        QList<qint64> rows;          // the rows written, in the order first taken from
        for (qsizetype i = 0; ok && i < out.size(); ++i) {
            OuttakeRec& rec = out[i];
            // A part type without a stock row is no failure: it counts as 0 in stock, so taking 30
            // gives -30 afterwards. No row is queued for it, so nothing is written.
            if (stock[i].isEmpty()) {
                rec.InvQty = 0;
                rec.QtyAfter = -rec.Qty;
                rec.NotInInventory = true;
            } else if (stock[i].at(1).isNull()) {
                // A Null quantity cannot be reckoned with, so it stops the whole outtake and no
                // part type is written.
                err = DbError::Refused(QStringLiteral("The stock of ") + rec.Parttype + QStringLiteral(" is Null"));
                ok = false;
            } else {
                const qint64 row = stock[i].at(0).toLongLong();
                if (!taken.contains(row))
                    rows << row;
                // Later records on the same row start from what earlier ones left. With 100 in
                // stock and records of 30 and 50, the first shows 100 and 70, the second 70 and
                // 20, and 80 is written for the row.
                rec.InvQty = stock[i].at(1).toLongLong() - taken.value(row);
                rec.QtyAfter = rec.InvQty - rec.Qty;
                rec.NotInInventory = false;
                taken[row] += rec.Qty;
            }
            if (ok && progress)
                progress->SetValue(static_cast<int>(i) + 1);
        }
        // Each row appears once with its summed quantity, because an UPDATE joined to several
        // source rows for one target applies just one of them.
        QVariantList writes; // rowid, quantity, rowid, quantity, ...
        for (qint64 row : rows)
            writes << row << taken.value(row);
        if (ok && !noWrite && !writes.isEmpty()) {
            RowListStatement update(adoConn());
            // The quantity is subtracted from the column's current value instead of storing the
            // calculated QtyAfter. The casts give the bound values a definite integer type inside
            // VALUES.
            ok = update.Prepare(QStringLiteral("WITH v (row, qty) AS (VALUES %1) UPDATE QX_MG_Inventory "
                                               "SET Qty = QX_MG_Inventory.Qty - v.qty FROM v WHERE QX_MG_Inventory.rowid = v.row"),
                                QStringLiteral("(CAST(%2 AS BIGINT), CAST(%3 AS BIGINT))"), 2, rows.size(), &err)
                 && update.RunAll(writes, {}, {}, &err);
        }
        if (ok && !tx.Commit(&err))
            ok = false;
        if (ok)
            return out;
    }
    // The transaction has ended: the box comes after the rollback.
    ShowError(function, err);
    return {};
}

// An avID of 0 selects the base design. Any other value selects the variant path, where the
// entries are matched by name and revision and not by avID. A failed read returns before `out` is
// assigned, while a failure in OuttakeFrTbl leaves it empty.
bool OuttakeExecute(qint64 units, qint32 pid, qint32 avID, const QString& variantName, const QString& variantRev,
                    bool write, IProgress* progress, QList<OuttakeRec>& out)
{
    QList<OuttakeRec> list;
    int count = 0;
    DbError err;
    if (avID == 0) {
        QueryTable counts;
        if (!ReadQueryTable(adoConn(),
                            QStringLiteral("SELECT Parttype, COUNT(*) FROM QX_MG_parts_table WHERE DesignProjectID = :pid "
                                           "GROUP BY Parttype ORDER BY MIN(ID)"),
                            {{QStringLiteral(":pid"), pid}}, counts, &err)) {
            ShowError(QStringLiteral("OuttakeExecute"), err);
            return false;
        }
        if (counts.rows.isEmpty()) {
            // A design without parts gets one record with no part type, which keeps the list from
            // being refused as empty by OuttakeFrTbl.
            OuttakeRec none;
            none.NotInInventory = true;
            list.append(none);
            count = 1;
        } else {
            for (const QVariantList& row : counts.rows) {
                AddTosIDX(list, row.value(0).toString(), row.value(1).toLongLong() * units);
                ++count;
            }
        }
    } else {
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        if (!LoadDesignDataFrDB(pid, parts, variants, nullptr, &err)) {
            ShowError(QStringLiteral("OuttakeExecute"), err);
            return false;
        }
        list = CollectVarOuttake(parts, variantName, variantRev, count, units);
    }
    out = OuttakeFrTbl(list, !write, progress);
    return count < 1;
}

bool MarkExcelCell(workbook::Worksheet& sheet, int row, int column)
{
    sheet.setSolidFill(row, column, 40);
    return true;
}

// Rows 1 to 3 identify the design, variant and unit count, row 5 holds the titles and the records
// start in row 7. An empty list makes no workbook and leaves `savedPath` untouched.
void WriteOuttakeReport(const QList<OuttakeRec>& list, const QString& project, const QString& revision,
                        const QString& variantName, const QString& variantRev, qint64 units, IProgress* progress,
                        QString* savedPath)
{
    if (list.isEmpty())
        return;
    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    sheet->setText(1, 1, project);
    sheet->setBold(1, 1);
    sheet->setText(1, 2, revision);
    sheet->setBold(1, 2);
    if (!variantName.isEmpty()) {
        sheet->setText(2, 1, QStringLiteral("Variant: ") + variantName);
        sheet->setBold(2, 1);
        if (!variantRev.isEmpty()) {
            sheet->setText(2, 2, QStringLiteral("Rev: ") + variantRev);
            sheet->setBold(2, 2);
        }
    }
    sheet->setText(3, 1, QStringLiteral("PCB unit count: ") + QString::number(units));
    const QStringList titles = {QStringLiteral("Parttype"), QStringLiteral("Inventory"), QStringLiteral("Qty"),
                                QStringLiteral("Quantity after outtake")};
    for (int c = 0; c < titles.size(); ++c) {
        sheet->setText(5, c + 1, titles.at(c));
        sheet->setBold(5, c + 1);
    }
    const double standard = sheet->columnWidth(6);
    sheet->setColumnWidth(1, 5 * standard);
    sheet->setColumnWidth(2, 2 * standard);
    sheet->setColumnWidth(3, standard);
    sheet->setColumnWidth(4, 2 * standard);
    if (progress) {
        progress->SetMax(static_cast<int>(list.size()));
        progress->SetValue(0);
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const OuttakeRec& rec = list.at(i);
        const int row = 7 + static_cast<int>(i);
        sheet->setText(row, 1, rec.Parttype);
        // Without a stock row the two stock columns stay blank and the part type is marked,
        // although the record carries figures for them.
        if (rec.NotInInventory) {
            MarkExcelCell(*sheet, row, 1);
            sheet->setNumber(row, 3, static_cast<double>(rec.Qty));
        } else {
            sheet->setNumber(row, 2, static_cast<double>(rec.InvQty));
            sheet->setNumber(row, 3, static_cast<double>(rec.Qty));
            sheet->setNumber(row, 4, static_cast<double>(rec.QtyAfter));
            // A marked result means the stock does not cover the build.
            if (rec.QtyAfter < 0)
                MarkExcelCell(*sheet, row, 4);
        }
        if (progress)
            progress->SetValue(static_cast<int>(i));
    }
    QTemporaryFile reserve(QDir::temp().filePath(QStringLiteral("Outtake-XXXXXX.xlsx")));
    reserve.setAutoRemove(false);
    QString error;
    if (!reserve.open()) {
        MsgBox(QStringLiteral("Could not connect to Excel..."));
        return;
    }
    const QString path = reserve.fileName();
    // Only the unique name is needed from here on: the workbook is written to that path by its own
    // save, so the handle is closed first.
    reserve.close();
    if (!book.save(path, error)) {
        QFile::remove(path);
        MsgBox(QStringLiteral("Could not connect to Excel..."));
        return;
    }
    if (savedPath)
        *savedPath = path;
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, path);
}

} // namespace korvane
