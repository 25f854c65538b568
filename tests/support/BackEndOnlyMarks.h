#pragma once
// Part types marked as held in the back end only as a write-back's commit marks them, for tests that
// set the marks up without going through a write-back road (a test module using it links the
// library formats).

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

#include <utility>

namespace korvane::test {

// The rows of the part types `ptypes` (name, library, spelt as stored); false when one is not found.
inline bool RowIdsOf(const QList<std::pair<QString, QString>>& ptypes, QList<qint64>& ids)
{
    for (const auto& [name, library] : ptypes) {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n AND \"QX_LIBRARY NAME\" = :l"),
                      {{QStringLiteral(":n"), name}, {QStringLiteral(":l"), library}})
            || !q.next())
            return false;
        ids << q.value(0).toLongLong();
    }
    return true;
}

// Marks the rows of the part types `ptypes` (name, library, spelt as stored) in one transaction
// under their locks, as the commit of their values in a write-back would; false when one is not
// found or the back end refused.
inline bool MarkHeldInBackEndOnly(const QList<std::pair<QString, QString>>& ptypes)
{
    QList<qint64> ids;
    if (!RowIdsOf(ptypes, ids))
        return false;
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits(ids));
    const WriteBack writeBack;
    return tx.IsActive() && MarkWrittenBack(adoConn(), ids) && tx.Commit();
}

// The mark of each of `ptypes` (name, library) as the back end holds it; 0 for none.
inline qint64 MarkOf(const QString& name, const QString& library)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT b.ID FROM QX_Parttypes_BackEndOnly b JOIN Parttypes p ON p.QX_ID = b.ID_Parttype "
                                 "WHERE p.QX_PTypeName = :n AND p.\"QX_LIBRARY NAME\" = :l"),
                  {{QStringLiteral(":n"), name}, {QStringLiteral(":l"), library}})
        || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// What a plain save's commit of new values of the part types `ptypes` (name, library) does to their
// marks, outside a write-back: each marked one gets a new mark, as every such commit renews it; one
// not marked stays so.
inline bool RenewMarks(const QList<std::pair<QString, QString>>& ptypes)
{
    QList<qint64> ids;
    if (!RowIdsOf(ptypes, ids))
        return false;
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits(ids));
    return tx.IsActive() && !WriteBack::Running() && MarkWrittenBack(adoConn(), ids) && tx.Commit();
}

} // namespace korvane::test
