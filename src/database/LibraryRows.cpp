#include "database/LibraryRows.h"

#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/WriteLocks.h"

#include <algorithm>

namespace korvane {

namespace {

bool DeleteRows(const QSqlDatabase& db, const QString& library, const QString& table, int mode, IProgress* progress,
                IPartTableServices& parts, DbError* err)
{
    // The side tables of the library's part types are thinned whenever there are side tables:
    // with attributes in side tables their rows would otherwise stay behind, and without them
    // only stale rows of the same part types can go. One statement per side table.
    QStringList sideTables;
    if (parts.GetAttrTableNames(sideTables) && !sideTables.isEmpty()
        && !parts.DeleteLibraryFromAttrTbls(library, sideTables)) {
        SetDbError(err, DbError{1, QStringLiteral("Could not delete the attribute rows of the library '%1'.").arg(library)});
        return false;
    }

    const QString t = QuoteIdent(table);
    const QString column = QuoteIdent(mode == 1 ? QStringLiteral("LibraryName") : QStringLiteral("QX_LIBRARY NAME"));
    if (t.isEmpty()) {
        SetDbError(err, DbError{1, QStringLiteral("invalid table name")});
        return false;
    }
    QVariantList rows;
    {
        QSqlQuery q(db);
        if (!RunQuery(q, QStringLiteral("SELECT rowid FROM %1 WHERE %2 = :lib ORDER BY rowid").arg(t, column),
                      {{QStringLiteral(":lib"), library}}, err))
            return false;
        while (q.next())
            rows << q.value(0).toLongLong();
    }
    if (rows.isEmpty())
        return true;
    if (progress)
        progress->SetMax(int(rows.size()));
    // A statement per chunk of rows, not per row: through a slow network path a library of
    // thousands of part types would otherwise hold its lock for minutes. The bar moves a chunk at
    // a time.
    RowListStatement del(db);
    return del.Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(t, QStringLiteral("%1")),
                       QStringLiteral("%2"), 1, rows.size(), err)
           && del.RunAll(rows, {},
                         [&](qsizetype first, QSqlQuery&) {
                             if (progress)
                                 progress->SetValue(int(std::min<qsizetype>(rows.size(), first + del.Rows())));
                             return true;
                         },
                         err);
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
