/*
 * Reads and saves the stock quantity and unit price of a part code, and turns the texts of the two
 * edit boxes into the numbers that SaveInventoryRow stores. Reading and saving both pick the row
 * with the lowest rowid, so a saved value is the one read next even when a code has several rows.
 */
#include "browser/basInventory.h"

#include "database/Backend.h"
#include "library/formats/AbsValue.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace korvane {

bool GetInventoryQtyPrice(const QString& partCode, qint32& qty, double& unitPrice, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT Qty, Unit_Price FROM QX_MG_Inventory WHERE Part_Code = :code ORDER BY rowid LIMIT 1"),
                  {{QStringLiteral(":code"), partCode}}, err))
        return false;
    // A missing row is no error, so the caller has to give both variables a starting value before
    // the call. A Null in an existing row reads as 0.
    if (q.next()) {
        qty = q.value(0).toInt();
        unitPrice = q.value(1).toDouble();
    }
    return true;
}

bool ParseInventoryQty(const QString& text, qint32& qty)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        qty = 0;
        return true;
    }
    bool ok = false;
    double value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    // A NaN has to be refused here, because each comparison of the range test below is false for
    // it and would let it through.
    if (!ok || !std::isfinite(value))
        return false;
    // Half-way fractions go to the even number, as the classic whole-number conversion did.
    const double rounded = std::nearbyint(value);
    // The limits are tested on the rounded double, before the cast, which is undefined for a
    // number outside 32 bits. By the rounding above, 2.5 gives 2 and 3.5 gives 4.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return false;
    qty = static_cast<qint32>(rounded);
    return true;
}

bool ParseUnitPrice(const QString& text, double& unitPrice)
{
    if (text.trimmed().isEmpty()) {
        unitPrice = 0;
        return true;
    }
    QString failed;
    const double value = GetAbsValueFrString(text, failed, QStringLiteral("SaveInventoryEntry"));
    // The reader can report failure in two ways, by a text in `failed` or by the value
    // kNoAbsValue, and either one leaves `unitPrice` unchanged.
    if (!failed.isEmpty() || value == kNoAbsValue)
        return false;
    unitPrice = value;
    return true;
}

bool SaveInventoryRow(const QString& partCode, qint32 qty, double unitPrice, DbError* err)
{
    const QSqlDatabase db = adoConn();
    // The lookup that decides between update and insert shares one transaction with the write.
    // Each early return leaves it uncommitted.
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    DbError readErr;
    const QVariant id = QueryScalar(
        db, QStringLiteral("SELECT rowid FROM QX_MG_Inventory WHERE Part_Code = :code ORDER BY rowid LIMIT 1"),
        {{QStringLiteral(":code"), partCode}}, &found, &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return false;
    }
    // One map holds the values for both statements: the UPDATE names no :code and the INSERT no
    // :id. Updating by rowid leaves further rows of the same part code alone.
    const QVariantMap values{{QStringLiteral(":code"), partCode},
                             {QStringLiteral(":qty"), qty},
                             {QStringLiteral(":price"), unitPrice},
                             {QStringLiteral(":id"), id}};
    const bool ok = found ? RunStatement(db,
                                         QStringLiteral("UPDATE QX_MG_Inventory SET Qty = :qty, Unit_Price = :price "
                                                        "WHERE rowid = :id"),
                                         values, err)
                          : RunStatement(db,
                                         QStringLiteral("INSERT INTO QX_MG_Inventory (Part_Code, Qty, Unit_Price) "
                                                        "VALUES (:code, :qty, :price)"),
                                         values, err);
    return ok && tx.Commit(err);
}

} // namespace korvane
