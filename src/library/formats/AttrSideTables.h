#pragma once
// Attribute side tables: one table per attribute name ("tbl_" + the stored name, blanks as "_"),
// listed in tblAttrList by the name as the library file wrote it. A side table holds one row per
// part type and attribute (ptID = the part type's QX_ID, aID = the list row). Table names are
// unique without regard to letter case: a name that would meet another entry's table gets "_2",
// "_3", ... appended. Tables are never dropped, only emptied or thinned by part type.

#include "database/PartTableServices.h"
#include "database/RowBatch.h"
#include "database/SqlHelpers.h"
#include "library/formats/PendingBoxes.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One entry of the side-table list a load works with.
struct AttrTableRec {
    qint64 aID = 0;
    QString AttrNm;
    QString tblNm;
};

// "tbl_" + the stored attribute name with every blank as "_".
QString AttrSideTableName(const QString& storedName);

// Makes sure every attribute of the records has a list entry and a side table: reads tblAttrList
// (creating it when the back end lacks it), adds an entry per new attribute name (exact
// comparison of SourceName), sets each attribute's AttrTableIdx and creates the missing tables.
// `registered` gets the names added to the list. False when anything failed (a box in `failures`
// says what, or `err` has it).
//
// A load runs this inside its transaction, so the boxes about a table that could not be made wait
// in `failures` until the transaction has ended; so do those of the three functions below.
bool PrepareAttrTables(QList<PtypeItemRec>& items, QStringList& registered, QList<AttrTableRec>& tables,
                       PendingBoxes& failures, DbError* err = nullptr);
// Creates every listed side table the back end lacks (names compared ignoring case). False after
// a failed creation.
bool CheckAndAddTables(const QList<AttrTableRec>& tables, PendingBoxes& failures);
// Creates the list table under that name (in the one form tblAttrList has everywhere).
bool CreateTblSqlAttrs(const QString& table, PendingBoxes& failures);
// Creates one side table with its index on ptID.
bool CreateAttrValueTable(const QString& table, PendingBoxes& failures);

// The side-table rows of a load's new part types, each table's rows written by one insert (on a
// server kept and sent together, RowBatch.h; on a file written as they come).
class SideTableRows {
public:
    SideTableRows(const QSqlDatabase& db, ServerPlans* plans);
    ~SideTableRows();
    SideTableRows(const SideTableRows&) = delete;
    SideTableRows& operator=(const SideTableRows&) = delete;

    // The part type's attribute values (`qxId` a row the load added) into their side tables: one
    // row per table, an attribute later in the list that goes to a table already given a value
    // replacing that value; a value is cut to 2000 characters and its name appended to `tooLong`.
    // Refused for an attribute without a table.
    bool Add(qint64 qxId, const QList<NameValueRec>& attrs, const QList<AttrTableRec>& tables, QStringList& tooLong,
             DbError* err = nullptr);
    // Sends the rows kept (a server); nothing on a file.
    bool Send(DbError* err = nullptr);

private:
    QSqlDatabase m_db;
    ServerPlans* m_plans;
    QHash<qsizetype, BatchInsert*> m_inserts;   // by the table's place in the load's list
};
// Deletes the part types' rows from every side table listed in tblAttrList: one statement per
// table and chunk of part types.
bool DeletePtypesFromAllAttrTbls(const QList<qint64>& qxIds, DbError* err = nullptr);
// The same for one part type.
bool DeletePtypeFromAllAttrTbls(qint64 qxId, DbError* err = nullptr);

// The part type's attributes as the side tables hold them, in list order (aID): Name the stored
// name ("__" for a full stop), SourceName the name as the library file wrote it, or the prefix
// list (QX_PrefixList) for an entry without a name. Empty when the back end has no tblAttrList or
// the part type has no side-table row; listed tables that do not exist are passed over. False only
// for a failed read.
bool ReadAttrsFromAttrTbls(qint64 qxId, QList<NameValueRec>& attrs, DbError* err = nullptr);
// The same for a list of part types, a chunk of them per statement: each part type's attributes
// by its QX_ID (a part type without side-table rows is not in `attrs`).
bool ReadAttrsFromAttrTbls(const QList<qint64>& qxIds, QHash<qint64, QList<NameValueRec>>& attrs,
                           DbError* err = nullptr);

// Library management's operations, run only on names that tblAttrList lists.
// Every tblNm of tblAttrList; false when the table is missing, cannot be read or has no rows.
bool GetAttrTableNames(QStringList& names);
// Deletes the part type's rows from each named side table, in order; stops (false) at a name
// tblAttrList does not list or at a failing delete.
bool DeletePtypeFromAttrTbls(qint64 qxId, const QStringList& tableNames);
// The same for every part type of `library`, one statement per side table.
bool DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames);
// Empties every side table listed in tblAttrList; a failure on one table does not stop the rest.
void ClearAttrTbls();

// The part-table services the back-end helpers below the library formats need.
class PartTypeTableServices : public IPartTableServices {
public:
    bool GetParttypesFieldNames(QStringList& names) override;
    bool GetAttrTableNames(QStringList& names) override;
    bool DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames) override;
};

} // namespace korvane
