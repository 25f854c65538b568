/*
 * Guards a library load against two clashes of names: its library held in another letter case, and
 * item names that a load running at the same time stored first. RunLibraryLoad drives both checks:
 * it opens the transaction, refuses the other spelling, lets the caller write, checks the added
 * names and commits. When a name was taken it rolls back, has the caller reset its data and runs
 * once more. The transaction must stay open from the first check to the commit, as the locks taken
 * in it keep the answers true.
 */
#include "library/formats/LoadNameCheck.h"

#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane {

bool LoadMayRunAgain(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

const DbRefusalCause kLibraryInOtherCase{"the library is held in another letter case"};

QString LibraryInOtherCaseText(const QString& loaded, const QString& held)
{
    // Both names go in by one arg call, so a library name that itself holds "%2" is not filled in
    // a second time.
    return QStringLiteral("Library '%1' not loaded: the database holds the library '%2', whose name differs only in "
                          "letter case.")
        .arg(loaded, held);
}

QString MoveInOtherCaseText(const QString& library, const QString& held)
{
    return QStringLiteral("The part type cannot go into the library '%1': the database holds the library '%2', whose "
                          "name differs only in letter case.")
        .arg(library, held);
}

bool LibraryHeldInOtherCase(const QSqlDatabase& db, LibraryKind kind, const QString& library, QString& held,
                            DbError* err)
{
    // Cleared first, so that true with an empty `held` means no other spelling.
    held.clear();
    const QString column = QStringLiteral("\"QX_LIBRARY NAME\"");
    QSqlQuery q(db);
    // The plain "=" finds the name without case and the NOT drops the exact spelling. With "Caps"
    // held, a load of "CAPS" gets "Caps" back, while a load of "Caps" gets no row.
    if (!RunQuery(q,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :library AND NOT (%3) LIMIT 1")
                      .arg(column, kind == LibraryKind::Decals ? QStringLiteral("Decals") : QStringLiteral("Parttypes"),
                           CaseExactEquals(db, column, QStringLiteral(":spelling"))),
                  {{QStringLiteral(":library"), library}, {QStringLiteral(":spelling"), library}}, err))
        return false;
    if (q.next())
        held = q.value(0).toString();
    return true;
}

bool RefuseLibraryInOtherCase(const QSqlDatabase& db, LibraryKind kind, const QString& library, DbError* err)
{
    QString held;
    if (!LibraryHeldInOtherCase(db, kind, library, held, err))
        return false;
    if (held.isEmpty())
        return true;
    SetDbError(err, DbError::Refused(LibraryInOtherCaseText(library, held), kLibraryInOtherCase));
    return false;
}

bool RunLibraryLoad(const QSqlDatabase& db, LibraryKind kind, const QString& library, const WriteScope& scope,
                    const std::function<bool(DbError* err)>& write, const std::function<QList<AddedName>()>& added,
                    const std::function<void()>& again, DbError* err)
{
    // Two runs at most: the second skips the name check, so `taken` stays false and the run ends
    // in a commit or an error.
    for (bool secondRun = false;; secondRun = true) {
        WriteScope runScope = scope;
        if (secondRun)
            runScope.Plus(WriteLock::Names(kind));
        SqlTransaction tx(db, runScope);
        if (!tx.IsActive()) {
            SetDbError(err, tx.Error());
            return false;
        }
        // The refusal comes before the write because afterwards the load's own rows would be among
        // those searched.
        if (!RefuseLibraryInOtherCase(db, kind, library, err) || !write(err))
            return false;
        // The second run held the names lock from its start: no other load added a name meanwhile.
        bool taken = false;
        if (!secondRun && !CheckAddedNames(db, kind, added(), taken, err))
            return false;
        if (!taken)
            return tx.Commit(err);
        // Rolled back before again(), so the caller resets its records when nothing of the first
        // run is left in the database.
        tx.Rollback();
        again();
    }
}

bool CheckAddedNames(const QSqlDatabase& db, LibraryKind kind, const QList<AddedName>& added, bool& taken, DbError* err)
{
    taken = false;
    if (!LoadMayRunAgain(db) || added.isEmpty())
        return true;
    const WriteLock names = WriteLock::Names(kind);
    // Lock first, then look: a load that holds the lock must finish before this one goes on, and
    // its committed rows can then be found.
    if (!TakeWriteLocks(db, {names}, names.Describe(), err))
        return false;
    const bool decals = kind == LibraryKind::Decals;
    // A row of one of a chunk's names that is none of the chunk's rows: one prepared statement, a
    // chunk of names per run of it. No LIMIT: the server would plan for an early first row, which
    // a load that takes no other load's name never has, and compare every name with every row.
    const QString table = decals ? QStringLiteral("QX_PCB_Decals") : QStringLiteral("Parttypes");
    const QString key = decals ? QStringLiteral("t.ID") : QStringLiteral("t.QX_ID");
    const QString name = decals ? QStringLiteral("t.DecalName") : QStringLiteral("t.QX_PTypeName");
    // A flat list of name and key in turn, matching the two values per row given to Prepare.
    QVariantList rows;
    for (const AddedName& a : added)
        rows << a.name << a.key;
    RowListStatement check(db);
    // If the load added "R1" with key 7, a table row "r1" with key 9 joins by name, is not in the
    // keys and counts as taken; row 7 itself does not. Nulls are kept out of the key list because
    // one Null there would make NOT IN true for no row.
    return check.Prepare(QStringLiteral("WITH w (name, id) AS (VALUES %1) SELECT 1 FROM w JOIN ") + table
                             + QStringLiteral(" t ON ") + CaseBlindEquals(db, name, QStringLiteral("w.name"))
                             + QStringLiteral(" WHERE ") + key
                             + QStringLiteral(" NOT IN (SELECT id FROM w WHERE id IS NOT NULL)"),
                         QStringLiteral("(%2, CAST(%3 AS BIGINT))"), 2, added.size(), err, true)
           && check.RunAll(rows, {},
                           [&](qsizetype, QSqlQuery& q) {
                               // The first hit stops the run by returning false; the `|| taken` at
                               // the end turns that stop back into success.
                               taken = q.next();
                               return !taken;
                           },
                           err)
           || taken;
}

} // namespace korvane
