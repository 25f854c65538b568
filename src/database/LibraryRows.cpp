#include "database/LibraryRows.h"

#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"

#include <QList>

namespace korvane {

namespace {

bool DeleteRows(const QSqlDatabase& db, const QString& library, const QString& table, int mode, IProgress* progress,
                IPartTableServices& parts, DbError* err)
{
    const QString lib = QStringLiteral(":lib");
    // The side tables of the library's part types are thinned whenever there are side tables:
    // with attributes in side tables their rows would otherwise stay behind, and without them
    // only stale rows of the same part types can go.
    QStringList sideTables;
    if (parts.GetAttrTableNames(sideTables) && !sideTables.isEmpty()) {
        QList<qint64> keys;
        QSqlQuery q(db);
        if (!RunQuery(q, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :lib ORDER BY QX_ID"),
                      {{lib, library}}, err))
            return false;
        while (q.next())
            keys << q.value(0).toLongLong();
        q.finish();
        for (qint64 key : keys) {
            if (!parts.DeletePtypeFromAttrTbls(key, sideTables)) {
                SetDbError(err, DbError{1, QStringLiteral("Could not delete the attribute rows of part type %1.").arg(key)});
                return false;
            }
        }
    }

    const QString t = QuoteIdent(table);
    const QString column = QuoteIdent(mode == 1 ? QStringLiteral("LibraryName") : QStringLiteral("QX_LIBRARY NAME"));
    if (t.isEmpty()) {
        SetDbError(err, DbError{1, QStringLiteral("invalid table name")});
        return false;
    }
    QList<qint64> rows;
    {
        QSqlQuery q(db);
        if (!RunQuery(q, QStringLiteral("SELECT rowid FROM %1 WHERE %2 = :lib ORDER BY rowid").arg(t, column), {{lib, library}}, err))
            return false;
        while (q.next())
            rows << q.value(0).toLongLong();
    }
    if (rows.isEmpty())
        return true;
    if (progress)
        progress->SetMax(int(rows.size()));
    const QString del = QStringLiteral("DELETE FROM %1 WHERE rowid = :row").arg(t);
    for (qint64 row : rows) {
        if (progress)
            progress->SetValue(progress->Value() + 1);
        if (!RunStatement(db, del, {{QStringLiteral(":row"), row}}, err))
            return false;
    }
    return true;
}

} // namespace

bool DeleteLibraryRows(const QString& library, const QString& table, int mode, IProgress* progress,
                       IPartTableServices& parts, DbError* err)
{
    QSqlDatabase db = adoConn();
    bool ok = false;
    {
        // The library's part types lose their side-table rows whatever the table: their library's
        // lock, and the decal library's for the rows of another table.
        WriteScope scope = WriteScope::LibraryChange(LibraryKind::PartTypes, library);
        if (table.compare(QStringLiteral("Parttypes"), Qt::CaseInsensitive) != 0)
            scope.Plus(WriteLock::Library(LibraryKind::Decals, library));
        SqlTransaction tx(db, scope);
        if (!tx.IsActive())
            SetDbError(err, tx.Error());
        else
            ok = DeleteRows(db, library, table, mode, progress, parts, err) && tx.Commit(err);
    }
    if (progress)
        progress->SetValue(0);
    return ok;
}

} // namespace korvane
