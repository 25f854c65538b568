#include "library/manage/SideAttrUpdate.h"

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/RowBatch.h"
#include "database/RowLists.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <memory>

namespace korvane {

namespace {

// An attribute row of a part type as the run sees it: stored, or added by the run and not sent yet.
struct StoredAttr {
    qint64 id = 0;          // its key; 0 for a row the run adds
    QString name;
    QVariant value;
    qsizetype added = -1;   // a row the run adds: its place among the rows added
    qsizetype addedBy = -1; // the sheet row that added it
};

struct AddedAttr {
    qint64 ptypeId = 0;
    QString name;
    QString value;
    qsizetype item = -1;
};

// The writes of the run, sent when every row has been compared: each stored row's last value, and
// the rows added in the order the sheet rows added them (so that they are stored in that order).
struct AttrWrites {
    QVariantList updates;       // key, value, key, value, ...
    QList<qsizetype> updateItem;
    QHash<qint64, qsizetype> updateOf; // key -> its place among the updates
    QList<AddedAttr> added;

    void Update(qint64 id, const QString& value, qsizetype item)
    {
        const auto at = updateOf.constFind(id);
        if (at != updateOf.cend()) {
            updates[2 * *at + 1] = value;
            return;
        }
        updateOf.insert(id, updateItem.size());
        updateItem << item;
        updates << id << value;
    }
};

// The attribute rows of the part types `ids`, each in stored order: a chunk of part types per
// statement.
bool ReadStoredAttrs(const QList<qint64>& ids, QHash<qint64, QList<StoredAttr>>& stored, DbError* err)
{
    QHash<qint64, QList<QVariantList>> rows;
    if (!ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("ID, AttributeName, AttributeValue"),
                       QStringLiteral("ID"), QVariantList(ids.cbegin(), ids.cend()), rows, err))
        return false;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        QList<StoredAttr>& list = stored[it.key()];
        for (const QVariantList& row : *it)
            list.append({row.at(0).toLongLong(), row.at(1).toString(), row.at(2)});
    }
    return true;
}

// Sends the writes: the values a chunk of rows per statement, then the rows added (on a server in
// one COPY). `item` gets the sheet row of the first write of a statement that failed.
bool SendWrites(const AttrWrites& writes, qsizetype& item, DbError* err)
{
    if (!writes.updates.isEmpty()) {
        const QSqlDatabase db = adoConn();
        RowListStatement update(db);
        qsizetype done = 0;
        item = writes.updateItem.first();
        if (!update.Prepare(QStringLiteral("WITH w (id, v) AS (VALUES %1) UPDATE QX_Attributes SET AttributeValue = w.v"
                                           " FROM w WHERE QX_Attributes.ID = w.id"),
                            QStringLiteral("(CAST(%2 AS BIGINT), %3)"), 2, writes.updateItem.size(), err, true)
            || !update.RunAll(writes.updates, {},
                              [&](qsizetype first, QSqlQuery&) {
                                  done = first + update.Rows();
                                  if (done < writes.updateItem.size())
                                      item = writes.updateItem.at(done);
                                  return true;
                              },
                              err))
            return false;
    }
    if (writes.added.isEmpty())
        return true;
    BatchInsert add(adoConn());
    item = writes.added.first().item;
    if (!add.Prepare(QStringLiteral("QX_Attributes"),
                     {QStringLiteral("ID_Parttype"), QStringLiteral("AttributeName"), QStringLiteral("AttributeValue")},
                     err))
        return false;
    for (const AddedAttr& row : writes.added) {
        // On a file each row is written here, and a failure is this row's; on a server the rows
        // go together by Send, and a refusal there is said with the first of them.
        item = row.item;
        add.BindInt(0, row.ptypeId);
        add.BindText(1, row.name);
        add.BindText(2, row.value);
        if (!add.Exec(err))
            return false;
    }
    if (add.Batched())
        item = writes.added.first().item;
    return add.Send(err);
}

} // namespace

bool UpdParttypesSideTblbyPTdata(QList<AtonPartRec>& parts, const QList<qsizetype>& matchedRows,
                                 qsizetype matchedCount, const QStringList& sideNames, QList<qsizetype>& changedRows,
                                 qsizetype& changedCount, bool bUpdate, IProgress* progress, DbError* err)
{
    // Every row comes from one sheet with one column order: the first row gives the positions.
    QList<qsizetype> positions;
    for (const QString& name : sideNames)
        positions.append(parts.isEmpty() ? -1 : FindAttrSpelling(parts.first().Attributes, name));
    if (progress)
        progress->SetMax(static_cast<int>(parts.size()));

    const bool callerTransaction = SqlTransaction::InTransaction(adoConn());
    std::unique_ptr<SqlTransaction> tx;
    if (bUpdate) {
        tx = std::make_unique<SqlTransaction>(adoConn(), WriteScope::EveryLibrary(QStringLiteral("updating attribute values")));
        if (!tx->IsActive()) {
            SetDbError(err, tx->Error());
            return false;
        }
    }
    QList<qsizetype> newlyChanged;
    const QList<qsizetype> changedBefore = changedRows;
    const qsizetype countBefore = changedCount;
    qsizetype item = -1;
    DbError stepErr;
    const auto fail = [&]() {
        if (tx)
            tx->Rollback();
        for (qsizetype row : newlyChanged)
            parts[row].Changed = false;
        changedRows = changedBefore;
        changedCount = countBefore;
        SetDbError(err, stepErr);
        if (!callerTransaction)
            MsgBox(QStringLiteral("Error %1 %2 Function 'UpdParttypesSideTblbyPTdata', item %3.")
                       .arg(stepErr.number)
                       .arg(stepErr.description)
                       .arg(item));
        return false;
    };

    QList<qsizetype> rows;
    for (qsizetype m = 0; m < matchedCount && m < matchedRows.size() && matchedRows.at(m) >= 0; ++m)
        rows << matchedRows.at(m);
    // The part types' attribute rows read at once (a chunk of part types per statement, not one
    // per row: on a server each is a round trip); the run then keeps them as its writes leave
    // them, so that a part type on two sheet rows is compared on the second as the first left it.
    QList<qint64> ids;
    {
        QSet<qint64> seen;
        for (qsizetype row : std::as_const(rows)) {
            if (!seen.contains(parts.at(row).PtypeID)) {
                seen.insert(parts.at(row).PtypeID);
                ids << parts.at(row).PtypeID;
            }
        }
    }
    QHash<qint64, QList<StoredAttr>> held;
    if (!rows.isEmpty())
        item = rows.first();
    if (!ReadStoredAttrs(ids, held, &stepErr))
        return fail();

    AttrWrites writes;
    for (qsizetype m = 0; m < rows.size(); ++m) {
        item = rows.at(m);
        if (progress && m % 10 == 0)
            progress->SetValue(static_cast<int>(item));
        AtonPartRec& part = parts[item];
        QList<StoredAttr>& now = held[part.PtypeID];
        // The rows as they stood when this sheet row came (what a read of them would give); rows
        // this sheet row adds join them, but are not written again by it.
        QList<StoredAttr> stored = now;
        bool changed = stored.isEmpty();
        if (!changed || bUpdate) {
            for (qsizetype n = 0; n < sideNames.size(); ++n) {
                const qsizetype pos = positions.at(n);
                if (pos < 0 || pos >= part.Attributes.size())
                    continue;
                const NameValueRec& attr = part.Attributes.at(pos);
                // The row spelt as the name, else the attribute in another spelling.
                QStringList storedNames;
                for (const StoredAttr& row : stored)
                    storedNames << row.name;
                const qsizetype at = FindAttrSpelling(storedNames, sideNames.at(n));
                if (at < 0) {
                    changed = true;
                    if (!bUpdate)
                        break;
                    const StoredAttr added{0, attr.Name, QVariant(attr.Value), writes.added.size(), m};
                    writes.added.append({part.PtypeID, attr.Name, attr.Value, item});
                    stored.append(added);
                    now.append(added);
                    continue;
                }
                // A stored Null is no difference; update mode writes every value.
                if (!stored.at(at).value.isNull() && stored.at(at).value.toString() != attr.Value)
                    changed = true;
                if (!bUpdate || stored.at(at).addedBy == m)
                    continue;
                StoredAttr& row = now[at];
                if (row.added >= 0)
                    writes.added[row.added].value = attr.Value;
                else
                    writes.Update(row.id, attr.Value, item);
                // As the back end then holds it: a text, never Null.
                row.value = QVariant(attr.Value.isNull() ? QStringLiteral("") : attr.Value);
            }
        }
        if (changed && !part.Changed) {
            // The caller may have sized the list for every matched row.
            if (changedCount < changedRows.size())
                changedRows[changedCount] = item;
            else
                changedRows.append(item);
            ++changedCount;
            part.Changed = true;
            newlyChanged.append(item);
        }
    }
    if (bUpdate && !SendWrites(writes, item, &stepErr))
        return fail();
    if (tx && !tx->Commit(&stepErr))
        return fail();
    return true;
}

} // namespace korvane
