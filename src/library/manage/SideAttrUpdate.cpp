#include "library/manage/SideAttrUpdate.h"

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"

#include <QSqlQuery>

#include <memory>

namespace korvane {

namespace {

struct StoredAttr {
    qint64 id = 0;
    QString name;
    QVariant value;
};

bool ReadStoredAttrs(qint64 ptypeId, QList<StoredAttr>& rows, DbError* err)
{
    rows.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID, AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :pt "
                                 "ORDER BY ID"),
                  {{QStringLiteral(":pt"), ptypeId}}, err))
        return false;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2)});
    return true;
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

    for (qsizetype m = 0; m < matchedCount && m < matchedRows.size() && matchedRows.at(m) >= 0; ++m) {
        item = matchedRows.at(m);
        if (progress && m % 10 == 0)
            progress->SetValue(static_cast<int>(item));
        AtonPartRec& part = parts[item];
        QList<StoredAttr> stored;
        if (!ReadStoredAttrs(part.PtypeID, stored, &stepErr))
            return fail();
        bool changed = stored.isEmpty();
        if (!changed || bUpdate) {
            for (qsizetype n = 0; n < sideNames.size(); ++n) {
                const qsizetype pos = positions.at(n);
                if (pos < 0 || pos >= part.Attributes.size())
                    continue;
                const NameValueRec& attr = part.Attributes.at(pos);
                // The row spelt as the name, else the attribute in another spelling.
                QStringList storedNames;
                for (const StoredAttr& held : stored)
                    storedNames << held.name;
                const qsizetype at = FindAttrSpelling(storedNames, sideNames.at(n));
                if (at < 0) {
                    changed = true;
                    if (!bUpdate)
                        break;
                    if (!RunStatement(adoConn(),
                                      QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, "
                                                     "AttributeValue) VALUES (:pt, :name, :value)"),
                                      {{QStringLiteral(":pt"), part.PtypeID},
                                       {QStringLiteral(":name"), attr.Name},
                                       {QStringLiteral(":value"), attr.Value}},
                                      &stepErr))
                        return fail();
                    stored.append({0, attr.Name, attr.Value});
                    continue;
                }
                // A stored Null is no difference; update mode writes every value.
                if (!stored.at(at).value.isNull() && stored.at(at).value.toString() != attr.Value)
                    changed = true;
                if (bUpdate && stored.at(at).id > 0 &&
                    !RunStatement(adoConn(), QStringLiteral("UPDATE QX_Attributes SET AttributeValue = :value WHERE ID = :id"),
                                  {{QStringLiteral(":value"), attr.Value}, {QStringLiteral(":id"), stored.at(at).id}},
                                  &stepErr))
                    return fail();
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
    if (tx && !tx->Commit(&stepErr))
        return fail();
    return true;
}

} // namespace korvane
