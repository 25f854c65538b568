#include "aton/workflows/AtonLibraryUpdate.h"

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"

#include <QSqlQuery>

namespace korvane {

bool SetPtypeAttrValue(qint64 ptypeId, const QString& name, const QString& value, DbError* err)
{
    // The look-up and the write are one transaction (a savepoint inside the caller's), so that
    // two users adding the same attribute at once do not add two rows, and a failure leaves the
    // caller's transaction usable.
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(ptypeId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // Through the statement layer, so that a refused write is rolled back to its savepoint at once
    // and its statements let go of cleanly on a server.
    // The row spelt as the stored name, else the first of that attribute in another spelling, as
    // the comparison finds it.
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID FROM QX_Attributes WHERE ID_Parttype = :pt AND ")
                      + SameNameEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":name"))
                      + QStringLiteral(" ORDER BY CASE WHEN ")
                      + CaseExactEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":spelt"))
                      + QStringLiteral(" THEN 0 ELSE 1 END, ID LIMIT 1"),
                  {{QStringLiteral(":pt"), ptypeId}, {QStringLiteral(":name"), EncodeAttrName(name)},
                   {QStringLiteral(":spelt"), EncodeAttrName(name)}},
                  err))
        return false;
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        return RunStatement(adoConn(), QStringLiteral("UPDATE QX_Attributes SET AttributeValue = :value WHERE ID = :id"),
                            {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), id}}, err)
               && tx.Commit(err);
    }
    q.finish();
    return RunStatement(adoConn(),
                        QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                       "VALUES (:pt, :name, :value)"),
                        {{QStringLiteral(":pt"), ptypeId}, {QStringLiteral(":name"), EncodeAttrName(name)}, {QStringLiteral(":value"), value}},
                        err)
           && tx.Commit(err);
}

} // namespace korvane
