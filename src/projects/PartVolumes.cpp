/*
 * Maintains the volumes of versions (tblProjQtys) and variants (tblProjVarQtys), and derives from
 * them the volume of part types (tblPartQtys) through the saved queries qryQtyProj and
 * qryQtyVsubst. The functions with several writes hold them in one SqlTransaction and commit last,
 * so an early return stores nothing. CheckVolumeRows creates the rows that VariantVolumeTable
 * lists and SetVariantVolume addresses by qtyvID, so it has to run before them. Saving a volume
 * does not touch tblPartQtys; that takes a run of UpdatePartVols2 or RebuildPartVols.
 */
#include "projects/PartVolumes.h"

#include "database/Backend.h"
#include "database/SavedQueries.h"
#include "database/SqlHelpers.h"
#include "projects/ProjectQueries.h"

#include <QSqlQuery>

namespace korvane {

namespace {

// The volumes qryQtyProj lists, a part type without a name under "" (as a row read of it named it).
const QString kListedVolumes =
    QStringLiteral("WITH listed (pt, qty) AS (SELECT coalesce(Parttype, ''), SumOfQty FROM qryQtyProj) ");

} // namespace

// Needs the saved query qryQtyProj to exist already, as it does not create it the way
// RebuildPartVols does. The number reported is the count of listed part types: three listed, two
// of them with a row, means two updates and one insert, and "3 part quantities updated."
QString UpdatePartVols2()
{
    const QString function = QStringLiteral("UpdatePartVols2");
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return FunctionErrorText(tx.Error(), function);
    DbError err;
    // Each listed part type's rows updated and the missing ones added, one statement for each of
    // the two: a statement per part type is a round trip each on a server.
    const qint64 count = QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM qryQtyProj"), {}, nullptr, &err)
                             .toLongLong();
    // The chain stops at the first failure, whose error is then in `err`. The UPDATE's WHERE is
    // needed because without it the rows of unlisted types would have their Qty set to Null. Where
    // two listed entries share a name, such as a Null and an empty one, both statements take the
    // larger sum: 5 and 8 give 8.
    if (err.IsSet()
        || !RunStatement(adoConn(),
                         kListedVolumes
                             + QStringLiteral("UPDATE tblPartQtys SET Qty = (SELECT p.qty FROM listed p WHERE "
                                              "tblPartQtys.pTyp = p.pt ORDER BY p.qty DESC LIMIT 1) "
                                              "WHERE pTyp IN (SELECT pt FROM listed)"),
                         {}, &err)
        || !RunStatement(adoConn(),
                         kListedVolumes
                             + QStringLiteral("INSERT INTO tblPartQtys (Qty, pTyp) SELECT max(p.qty), p.pt FROM listed p "
                                              "WHERE NOT EXISTS (SELECT 1 FROM tblPartQtys q WHERE q.pTyp = p.pt) "
                                              "GROUP BY p.pt"),
                         {}, &err))
        return FunctionErrorText(err, function);
    // The commit can fail as well, so the success text is built only after it.
    if (!tx.Commit(&err))
        return FunctionErrorText(err, function);
    return QString::number(count) + QStringLiteral(" part quantities updated.");
}

// Unlike UpdatePartVols2 it counts substitutes too, removes rows no longer listed and adds rows
// only for types the library holds. Both views are checked before the transaction opens, since the
// statements read from them. Rows with a Null pTyp survive the delete.
QString RebuildPartVols()
{
    if (!AddQtyQueries() || !IsQueryPresent(adoConn(), QStringLiteral("qryQtyVsubst")) ||
        !IsQueryPresent(adoConn(), QStringLiteral("qryQtyProj")))
        return QString();
    DbError err;
    // Captures `err` by reference, so the text shows the error as it stands when the lambda is
    // called.
    const auto failed = [&err] {
        return QStringLiteral("Error in updating part volumes (") + QString::number(err.number) + QStringLiteral(": ") +
               err.description + QStringLiteral(").");
    };
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        err = tx.Error();
        return failed();
    }
    // Three statements, whatever the number of part types: the rows of part types in neither
    // view go, the used library part types without a row get one, and every listed row its sum.
    if (!RunStatement(adoConn(),
                      QStringLiteral("DELETE FROM tblPartQtys WHERE pqtyID IN (SELECT q.pqtyID FROM tblPartQtys q "
                                     "LEFT JOIN qryQtyVsubst s ON q.pTyp = s.Substitute "
                                     "LEFT JOIN qryQtyProj p ON q.pTyp = p.Parttype "
                                     "WHERE s.Substitute IS NULL AND p.Parttype IS NULL AND q.pTyp IS NOT NULL)"),
                      {}, &err))
        return failed();
    // Has to come before the UPDATE, which then fills the new rows along with the old ones. No Qty
    // is given here, so a type that neither view lists stays at the column's default.
    if (!RunStatement(adoConn(),
                      QStringLiteral("INSERT INTO tblPartQtys (pTyp) SELECT DISTINCT t.QX_PTypeName FROM Parttypes t "
                                     "LEFT JOIN tblPartQtys q ON q.pTyp = t.QX_PTypeName WHERE q.pTyp IS NULL AND "
                                     "(EXISTS (SELECT 1 FROM QX_MG_parts_table p WHERE p.Parttype = t.QX_PTypeName) OR "
                                     "EXISTS (SELECT 1 FROM QX_MG_AV_tbl a WHERE a.Substitute = t.QX_PTypeName))"),
                      {}, &err))
        return failed();
    // Each coalesce turns a missing sum into 0, because a Null on one side would make the whole
    // sum Null: 100 from the main volumes and no substitute gives 100, while 100 and 40 give 140.
    if (!RunStatement(adoConn(),
                      QStringLiteral("UPDATE tblPartQtys SET Qty = "
                                     "coalesce((SELECT p.SumOfQty FROM qryQtyProj p WHERE tblPartQtys.pTyp = p.Parttype), 0) + "
                                     "coalesce((SELECT s.SumOfvQty FROM qryQtyVsubst s WHERE tblPartQtys.pTyp = s.Substitute), 0) "
                                     "WHERE pTyp IN (SELECT Parttype FROM qryQtyProj) OR pTyp IN (SELECT Substitute FROM qryQtyVsubst)"),
                      {}, &err))
        return failed();
    if (!tx.Commit(&err))
        return failed();
    return QStringLiteral("Update part volumes completed.");
}

// Can be called again at no cost to stored volumes: both inserts add only what is missing and no
// existing row is changed. `mainVolume` is set after the commit, so on a failure the caller's text
// stays as it was.
bool CheckVolumeRows(qint32 pid, QString& mainVolume, DbError* errOut)
{
    DbError local;
    // Lets the code below test `err` even when the caller passes no error object.
    DbError* err = errOut ? errOut : &local;
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    const QVariantMap id{{QStringLiteral(":pid"), pid}};
    // The LEFT JOIN with "v.qtyvID IS NULL" picks the variants that have no volume row yet.
    if (!RunStatement(adoConn(),
                      QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID) SELECT n.projID, n.avID FROM QX_MG_AVnames n "
                                     "LEFT JOIN tblProjVarQtys v ON n.avID = v.avID WHERE n.projID = :pid AND "
                                     "v.qtyvID IS NULL ORDER BY n.\"Order\""),
                      id, err))
        return false;
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM tblProjQtys WHERE projID = :pid"), id, &found, err);
    // Tested before `found`, so that a failed read is not taken for a missing row and answered
    // with an insert.
    if (err->IsSet())
        return false;
    if (!found && !RunStatement(adoConn(), QStringLiteral("INSERT INTO tblProjQtys (projID) VALUES (:pid)"), id, err))
        return false;
    // Read inside the transaction, so a row just inserted is seen. The lowest qtyID is chosen, the
    // same row that SaveMainVol updates.
    const QVariant qty = QueryScalar(adoConn(),
                                     QStringLiteral("SELECT Qty FROM tblProjQtys WHERE projID = :pid ORDER BY qtyID LIMIT 1"),
                                     id, nullptr, err);
    if (err->IsSet() || !tx.Commit(err))
        return false;
    mainVolume = qty.toString();
    return true;
}

// The LEFT JOIN also lists a variant without a volume row, with Qty and qtyvID Null;
// SetVariantVolume would have no row to address for it. The avID settles the order of variants
// with equal "Order".
bool VariantVolumeTable(qint32 pid, QueryTable& table, DbError* err)
{
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT n.AVname AS Variant, n.avRev AS Revision, v.vQty AS Qty, v.qtyvID AS qtyvID, "
                                         "n.avID AS avID FROM QX_MG_AVnames n LEFT JOIN tblProjVarQtys v ON n.avID = v.avID "
                                         "WHERE n.projID = :pid ORDER BY n.\"Order\", n.avID"),
                          {{QStringLiteral(":pid"), pid}}, table, err);
}

// The volume is stored as given, with no range check. One statement needs no transaction of its
// own, and an unknown qtyvID matches no row.
bool SetVariantVolume(qint32 qtyvID, qint32 volume, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblProjVarQtys SET vQty = :qty WHERE qtyvID = :id"),
                        {{QStringLiteral(":qty"), volume}, {QStringLiteral(":id"), qtyvID}}, err);
}

bool SaveMainVol(qint32 pid, qint32 volume, DbError* errOut)
{
    DbError local;
    DbError* err = errOut ? errOut : &local;
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    const QVariantMap id{{QStringLiteral(":pid"), pid}};
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM tblProjQtys WHERE projID = :pid"), id, &found, err);
    if (err->IsSet())
        return false;
    if (!found && !RunStatement(adoConn(), QStringLiteral("INSERT INTO tblProjQtys (projID) VALUES (:pid)"), id, err))
        return false;
    // Covers both cases, the row that was there and the one just inserted. The subselect limits
    // the change to the lowest qtyID, the row CheckVolumeRows reads back.
    if (!RunStatement(adoConn(),
                      QStringLiteral("UPDATE tblProjQtys SET Qty = :qty WHERE qtyID = (SELECT qtyID FROM tblProjQtys "
                                     "WHERE projID = :pid ORDER BY qtyID LIMIT 1)"),
                      {{QStringLiteral(":qty"), volume}, {QStringLiteral(":pid"), pid}}, err))
        return false;
    return tx.Commit(err);
}

} // namespace korvane
