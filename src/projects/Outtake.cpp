#include "projects/Outtake.h"

#include "common/DesktopService.h"
#include "common/MessageBox.h"
#include "common/workbook/Workbook.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"
#include "projects/ProjectQueries.h"

#include <QDir>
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
            matched = true;
            if (!entry.Installed)
                continue;
            // Installed as drawn (no substitute) takes the part's own type.
            AddTosIDX(list, entry.Substitute.isEmpty() ? part.Parttype : entry.Substitute, units);
            ++count;
        }
        if (!matched) {
            AddTosIDX(list, part.Parttype, units);
            ++count;
        }
    }
    return list;
}

QList<OuttakeRec> OuttakeFrTbl(const QList<OuttakeRec>& list, bool noWrite, IProgress* progress)
{
    const QString function = QStringLiteral("OuttakeFrTbl");
    if (progress) {
        progress->SetMax(static_cast<int>(list.size()));
        progress->SetValue(0);
    }
    DbError err;
    if (list.isEmpty()) {
        ShowError(function, DbError::Refused(QStringLiteral("No part types to take out of stock")));
        return {};
    }
    QList<OuttakeRec> out = list;
    {
        SqlTransaction tx(adoConn());
        bool ok = tx.IsActive();
        if (!ok)
            err = tx.Error();
        for (qsizetype i = 0; ok && i < out.size(); ++i) {
            OuttakeRec& rec = out[i];
            QSqlQuery q(adoConn());
            if (!RunQuery(q,
                          QStringLiteral("SELECT rowid, Qty FROM QX_MG_Inventory WHERE Part_Code = :code ORDER BY rowid "
                                         "LIMIT 1"),
                          {{QStringLiteral(":code"), rec.Parttype}}, &err)) {
                ok = false;
                break;
            }
            if (!q.next()) {
                rec.InvQty = 0;
                rec.QtyAfter = -rec.Qty;
                rec.NotInInventory = true;
            } else if (q.value(1).isNull()) {
                err = DbError::Refused(QStringLiteral("The stock of ") + rec.Parttype + QStringLiteral(" is Null"));
                ok = false;
                break;
            } else {
                rec.InvQty = q.value(1).toLongLong();
                rec.QtyAfter = rec.InvQty - rec.Qty;
                rec.NotInInventory = false;
                if (!noWrite &&
                    !RunStatement(adoConn(), QStringLiteral("UPDATE QX_MG_Inventory SET Qty = Qty - :qty WHERE rowid = :row"),
                                  {{QStringLiteral(":qty"), rec.Qty}, {QStringLiteral(":row"), q.value(0)}}, &err)) {
                    ok = false;
                    break;
                }
            }
            if (progress)
                progress->SetValue(static_cast<int>(i) + 1);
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
        if (rec.NotInInventory) {
            MarkExcelCell(*sheet, row, 1);
            sheet->setNumber(row, 3, static_cast<double>(rec.Qty));
        } else {
            sheet->setNumber(row, 2, static_cast<double>(rec.InvQty));
            sheet->setNumber(row, 3, static_cast<double>(rec.Qty));
            sheet->setNumber(row, 4, static_cast<double>(rec.QtyAfter));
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
