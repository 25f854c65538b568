/*
 * Keeps part type attribute values in one table per attribute, with tblAttrList as the index from
 * attribute name to table. A load runs PrepareAttrTables first: it writes into each attribute the
 * position of its entry in `tables`. SideTableRows::Add picks the table and its insert by that
 * position, so both must see the same list in the same order, and Send follows after the last Add.
 * Reads and deletes start from tblAttrList again, so a table it does not list is left alone.
 */
#include "library/formats/AttrSideTables.h"

#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SchemaPrimitives.h"
#include "database/UpkeepTables.h"
#include "database/SqlDialect.h"
#include "library/formats/PartTypeTables.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>

namespace korvane {

namespace {

const QString kListTable = QStringLiteral("tblAttrList");

QString ErrorText(const DbError& e)
{
    return QStringLiteral("Error ") + QString::number(e.number) + u' ' + e.description;
}

// The list as the back end holds it, in aID order.
bool ReadAttrList(QList<AttrTableRec>& tables, DbError* err)
{
    // Cleared before the query, so a failed read leaves an empty list. The aID order matters to
    // the callers: the first of several entries with one name wins.
    tables.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT aID, AttrNm, tblNm FROM tblAttrList ORDER BY aID"), {}, err))
        return false;
    while (q.next())
        tables.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// The listed table names, each once (ignoring case), in list order.
bool ListedTableNames(QStringList& names, DbError* err)
{
    names.clear();
    QList<AttrTableRec> tables;
    if (!ReadAttrList(tables, err))
        return false;
    QSet<QString> seen;
    for (const AttrTableRec& t : tables) {
        // Entries may share a table or have no table name; a delete run over the result then
        // visits each table once and meets no empty identifier.
        if (!t.tblNm.isEmpty() && !seen.contains(t.tblNm.toLower())) {
            seen.insert(t.tblNm.toLower());
            names.append(t.tblNm);
        }
    }
    return true;
}

// The rule's name, or the first of name_2, name_3, ... that no entry's table has (ignoring case).
QString UniqueTableName(const QString& wanted, const QSet<QString>& takenLower)
{
    if (!takenLower.contains(wanted.toLower()))
        return wanted;
    // With tbl_value and tbl_value_2 taken, "tbl_Value" becomes "tbl_Value_3". The loop ends
    // because the taken set is finite.
    for (int n = 2;; ++n) {
        const QString candidate = wanted + QStringLiteral("_") + QString::number(n);
        if (!takenLower.contains(candidate.toLower()))
            return candidate;
    }
}

} // namespace

// "Rated Power" and "Rated_Power" both give "tbl_Rated_Power", so the result is not unique by
// itself; a new entry passes it through UniqueTableName.
QString AttrSideTableName(const QString& storedName)
{
    QString name = storedName;
    return QStringLiteral("tbl_") + name.replace(u' ', u'_');
}

bool PrepareAttrTables(QList<PtypeItemRec>& items, QStringList& registered, QList<AttrTableRec>& tables,
                       PendingBoxes& failures, DbError* err)
{
    DbError openError;
    // False comes back both for a missing table and for a check that failed; `openError` tells
    // them apart, so the list is created only when it is really absent.
    if (!TableExistsInDBFile(Backend::strCurDBPath, kListTable, &openError)) {
        if (openError.IsSet()) {
            SetDbError(err, openError);
            return false;
        }
        // CreateTblSqlAttrs has already added a box with the database's error when it fails, so
        // the user gets that one and then the one below.
        if (!CreateTblSqlAttrs(kListTable, failures)) {
            failures.Add(QStringLiteral("Could not create table 'tblAttrlist'. Make sure that the back end database "
                                        "is not reserved. Exitin."),
                         MsgButtons::OK, QStringLiteral("Could not create table"));
            return false;
        }
    }
    if (!ReadAttrList(tables, err))
        return false;

    QSet<QString> takenLower;
    // The first entry of each attribute name (names compare exactly), looked up per attribute of
    // every part type: a walk of the list per attribute would cost part types x attribute names.
    QHash<QString, qsizetype> entryOf;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        takenLower.insert(tables[t].tblNm.toLower());
        if (!entryOf.contains(tables[t].AttrNm))
            entryOf.insert(tables[t].AttrNm, t);
    }

    // Prepared once and executed again for each new name, with fresh values bound each time.
    QSqlQuery insert(adoConn());
    if (!PrepareQuery(insert, QStringLiteral("INSERT INTO tblAttrList (AttrNm, tblNm) VALUES (:name, :table)"), err))
        return false;
    for (PtypeItemRec& item : items) {
        // The smaller of the two numbers keeps the index inside the list; attributes past it keep
        // the AttrTableIdx they came with.
        const qsizetype count = qMin(item.AttrCount, item.Attributes.size());
        for (qsizetype a = 0; a < count; ++a) {
            NameValueRec& attr = item.Attributes[a];
            // The entry is found by SourceName in exact case, while its table name is built from
            // Name and compared without case. So "Value" and "VALUE", stored under those same
            // names, get two entries, with the tables tbl_Value and tbl_VALUE_2.
            qsizetype index = entryOf.value(attr.SourceName, -1);
            if (index < 0) {
                AttrTableRec entry;
                entry.AttrNm = attr.SourceName;
                entry.tblNm = UniqueTableName(AttrSideTableName(attr.Name), takenLower);
                // A null QString would be bound as SQL NULL; the entry without a name is stored as
                // an empty string instead.
                insert.bindValue(QStringLiteral(":name"), entry.AttrNm.isNull() ? QStringLiteral("") : entry.AttrNm);
                insert.bindValue(QStringLiteral(":table"), entry.tblNm);
                if (!insert.exec()) {
                    SetDbError(err, DbError::From(insert.lastError()));
                    return false;
                }
                // The key the database gave the entry; SideTableRows::Add writes it as aID into
                // each value row, and reading finds the attribute's name by it.
                entry.aID = insert.lastInsertId().toLongLong();
                // Both lookups are updated at once: the next new name in this load must see this
                // table as taken, and the next part type with the same attribute must find this
                // entry instead of inserting a second one.
                takenLower.insert(entry.tblNm.toLower());
                tables.append(entry);
                index = tables.size() - 1;
                entryOf.insert(entry.AttrNm, index);
                AddStrIfNew(attr.SourceName, registered);
            }
            // A position in `tables`, not an aID. Entries are only appended, so positions given
            // out earlier stay valid.
            attr.AttrTableIdx = index;
        }
    }
    // Runs over the whole list, so an older entry whose table has gone missing gets it back as
    // well.
    return CheckAndAddTables(tables, failures);
}

bool CheckAndAddTables(const QList<AttrTableRec>& tables, PendingBoxes& failures)
{
    QStringList existing;
    GetTableNames(existing);
    QSet<QString> existingLower;
    for (const QString& name : existing)
        existingLower.insert(name.toLower());
    for (const AttrTableRec& t : tables) {
        if (existingLower.contains(t.tblNm.toLower()))
            continue;
        if (!CreateAttrValueTable(t.tblNm, failures))
            return false;
        // Two entries may name the same table; without this the second would try to create it
        // again.
        existingLower.insert(t.tblNm.toLower());
    }
    return true;
}

bool CreateTblSqlAttrs(const QString& table, PendingBoxes& failures)
{
    QString sql = QString::fromLatin1(kCreateTblAttrList);
    // The swap relies on the shared text spelling its start exactly like this; with other wording
    // nothing is replaced and the table is created under the name in the text.
    sql.replace(QStringLiteral("CREATE TABLE tblAttrList"), QStringLiteral("CREATE TABLE ") + QuoteIdent(table));
    DbError e;
    if (!RunStatement(adoConn(), sql, {}, &e)) {
        failures.Add(ErrorText(e) + QStringLiteral(" in function 'CreateTblSqlAttrs'."));
        return false;
    }
    return true;
}

bool CreateAttrValueTable(const QString& table, PendingBoxes& failures)
{
    const QString quoted = QuoteIdent(table);
    DbError e;
    // The index is tried only once the table exists, and `e` holds the error of whichever
    // statement failed. Reads and deletes here select by ptID, which is what the index serves.
    const bool ok =
        RunStatement(adoConn(),
                     QStringLiteral("CREATE TABLE %1 (lID %2, aID INTEGER NOT NULL, ptID INTEGER NOT NULL, AttrVal %3)")
                         .arg(quoted, CounterKeyDeclaration(adoConn()), CaseBlindTextDeclaration(adoConn())),
                     {}, &e)
        && RunStatement(adoConn(),
                        QStringLiteral("CREATE INDEX %1 ON %2 (ptID)").arg(QuoteIdent(table + QStringLiteral("_ptID")), quoted),
                        {}, &e);
    if (!ok) {
        failures.Add(QStringLiteral("Error in creating table '") + table + QStringLiteral("', ")
                     + QString::number(e.number) + u' ' + e.description);
        return false;
    }
    return true;
}

SideTableRows::SideTableRows(const QSqlDatabase& db, ServerPlans* plans) : m_db(db), m_plans(plans) {}

// Frees the inserts but does not call Send, so a load must send the kept rows before this object
// goes.
SideTableRows::~SideTableRows()
{
    qDeleteAll(m_inserts);
}

// Works in two passes: all values are gathered first and then written, so an attribute without a
// table is refused before any row of this part type is added.
bool SideTableRows::Add(qint64 qxId, const QList<NameValueRec>& attrs, const QList<AttrTableRec>& tables,
                        QStringList& tooLong, DbError* err)
{
    // The tables in the order their first attribute comes, each with its last value.
    QList<qsizetype> order;
    QHash<qsizetype, QString> values;
    for (const NameValueRec& attr : attrs) {
        if (attr.AttrTableIdx < 0 || attr.AttrTableIdx >= tables.size()) {
            SetDbError(err, DbError::Refused(QStringLiteral("The attribute '%1' has no side table.").arg(attr.Name)));
            return false;
        }
        bool cut = false;
        const QString value = CutAttrValue(attr.Value, cut);
        if (cut)
            tooLong.append(attr.Name);
        // Attributes for tables 0, 3 and 0 with the values 1, 2 and 5 give the order 0, 3 and the
        // values 5 and 2: the place of the first, the value of the last.
        if (!values.contains(attr.AttrTableIdx))
            order << attr.AttrTableIdx;
        values.insert(attr.AttrTableIdx, value);
    }
    for (const qsizetype t : order) {
        // A reference into the hash: the first use of a table creates a null entry, and the
        // assignment below stores the new insert there. The hash owns it from then on, even when
        // Prepare fails.
        BatchInsert*& insert = m_inserts[t];
        if (!insert) {
            insert = new BatchInsert(m_db, m_plans);
            if (!insert->Prepare(tables[t].tblNm, {QStringLiteral("aID"), QStringLiteral("ptID"), QStringLiteral("AttrVal")},
                                 err))
                return false;
        }
        // The numbers are the places in the column list given to Prepare: 0 aID, 1 ptID, 2
        // AttrVal.
        insert->BindInt(0, tables[t].aID);
        insert->BindInt(1, qxId);
        insert->BindText(2, values.value(t));
        if (!insert->Exec(err))
            return false;
    }
    return true;
}

bool SideTableRows::Send(DbError* err)
{
    // The tables are sent in hash order, so nothing may depend on which goes first; the first
    // failure ends the sending.
    for (BatchInsert* insert : std::as_const(m_inserts))
        if (!insert->Send(err))
            return false;
    return true;
}

bool DeletePtypesFromAllAttrTbls(const QList<qint64>& qxIds, DbError* err)
{
    if (qxIds.isEmpty())
        return true;
    QStringList names;
    if (!ListedTableNames(names, err))
        return false;
    const QVariantList ids(qxIds.cbegin(), qxIds.cend());
    for (const QString& name : names) {
        // Both markers are filled in one pass, and the second is filled with the text "%1". What
        // RunOverValues gets is the quoted table name followed by "WHERE ptID IN (%1)", ready for
        // its id list.
        if (!RunOverValues(adoConn(), QStringLiteral("DELETE FROM %1 WHERE ptID IN (%2)").arg(QuoteIdent(name), QStringLiteral("%1")),
                           ids, {}, {}, err))
            return false;
    }
    return true;
}

bool DeletePtypeFromAllAttrTbls(qint64 qxId, DbError* err)
{
    return DeletePtypesFromAllAttrTbls({qxId}, err);
}

bool ReadAttrsFromAttrTbls(qint64 qxId, QList<NameValueRec>& attrs, DbError* err)
{
    QHash<qint64, QList<NameValueRec>> found;
    // The spelled-out list type selects the overload for several part types. One without rows is
    // missing from `found`, and value() then gives an empty list.
    if (!ReadAttrsFromAttrTbls(QList<qint64>{qxId}, found, err)) {
        attrs.clear();
        return false;
    }
    attrs = found.value(qxId);
    return true;
}

bool ReadAttrsFromAttrTbls(const QList<qint64>& qxIds, QHash<qint64, QList<NameValueRec>>& attrs, DbError* err)
{
    attrs.clear();
    if (qxIds.isEmpty() || !TableExistsInSchema(kListTable))
        return true;
    QList<AttrTableRec> tables;
    if (!ReadAttrList(tables, err))
        return false;
    QStringList existing;
    GetTableNames(existing);
    QSet<QString> existingLower;
    for (const QString& name : existing)
        existingLower.insert(name.toLower());

    // One statement over every side table and a chunk of part types; each table is named once
    // whatever entries share it.
    QStringList selects;
    QSet<QString> seen;
    for (const AttrTableRec& t : tables) {
        const QString lower = t.tblNm.toLower();
        // One missing table would make the whole joined statement fail, and a table named twice
        // would return its rows twice.
        if (t.tblNm.isEmpty() || seen.contains(lower) || !existingLower.contains(lower))
            continue;
        seen.insert(lower);
        // Each select takes the ids from the shared `pt` list, so they are bound once per
        // statement and not once per table.
        selects << QStringLiteral("SELECT ptID, aID, lID, AttrVal FROM %1 WHERE ptID IN (SELECT id FROM pt)")
                       .arg(QuoteIdent(t.tblNm));
    }
    // The engine joins at most 500 selects in one statement: the tables are read in batches.
    struct Row {
        qint64 aID;
        qint64 lID;
        QString value;
    };
    QHash<qint64, QList<Row>> rows;
    const QVariantList ids(qxIds.cbegin(), qxIds.cend());
    constexpr qsizetype kBatch = 200;
    // 450 tables are read in batches of 200, 200 and 50; `rows` collects across the batches, so
    // one part type's values may come from several statements.
    for (qsizetype from = 0; from < selects.size(); from += kBatch) {
        RowListStatement read(adoConn());
        if (!read.Prepare(QStringLiteral("WITH pt (id) AS (VALUES %1) ")
                              + selects.mid(from, kBatch).join(QStringLiteral(" UNION ALL ")),
                          QStringLiteral("(CAST(%2 AS BIGINT))"), 1, ids.size(), err)
            || !read.RunAll(ids, {},
                            [&](qsizetype, QSqlQuery& q) {
                                while (q.next())
                                    rows[q.value(0).toLongLong()].append(
                                        {q.value(1).toLongLong(), q.value(2).toLongLong(),
                                         q.value(3).isNull() ? QString() : q.value(3).toString()});
                                // next() returns false at the end and on an error alike; without
                                // this check a broken read would pass for a short result.
                                if (q.lastError().isValid()) {
                                    SetDbError(err, DbError::From(q.lastError()));
                                    return false;
                                }
                                return true;
                            },
                            err))
            return false;
    }

    QHash<qint64, qsizetype> byId;
    for (qsizetype i = 0; i < tables.size(); ++i)
        byId.insert(tables.at(i).aID, i);
    for (auto part = rows.begin(); part != rows.end(); ++part) {
        // The joined selects and the batches promise no order. Rows with (aID, lID) of (7, 1), (3,
        // 9) and (3, 4) become (3, 4), (3, 9), (7, 1): list order first, then the order of
        // insertion.
        std::sort(part->begin(), part->end(),
                  [](const Row& a, const Row& b) { return a.aID != b.aID ? a.aID < b.aID : a.lID < b.lID; });
        QList<NameValueRec>& out = attrs[part.key()];
        for (const Row& row : std::as_const(*part)) {
            const auto found = byId.constFind(row.aID);
            // A row whose aID is no longer in the list has no name to be returned under, so it is
            // skipped.
            if (found == byId.constEnd())
                continue;
            const AttrTableRec& entry = tables.at(*found);
            NameValueRec attr;
            if (entry.AttrNm.isEmpty()) {
                attr.Name = kPrefixListAttr;
            } else {
                attr.SourceName = entry.AttrNm;
                attr.Name = EncodeAttrName(entry.AttrNm);
            }
            attr.Value = row.value;
            out.append(attr);
        }
    }
    return true;
}

bool GetAttrTableNames(QStringList& names)
{
    names.clear();
    if (!TableExistsInSchema(kListTable))
        return false;
    QList<AttrTableRec> tables;
    if (!ReadAttrList(tables, nullptr))
        return false;
    // Unlike ListedTableNames, this keeps repeated and empty names as the list holds them.
    for (const AttrTableRec& t : tables)
        names.append(t.tblNm);
    return !names.isEmpty();
}

namespace {

// Runs `sql` ("%1" the side table) on each named side table in order, each name checked against
// tblAttrList first; stops at a name it does not list or at a failing statement.
bool DeleteFromListedTables(const QStringList& tableNames, const QString& sql, const QVariantMap& values)
{
    QStringList listed;
    if (!ListedTableNames(listed, nullptr))
        return false;
    for (const QString& name : tableNames) {
        // A table name cannot be a bound value and goes into the SQL text, so it must be in the
        // list first. Deletes already done on earlier names are not undone here when a later one
        // stops the run.
        if (!listed.contains(name, Qt::CaseInsensitive))
            return false;
        if (!RunStatement(adoConn(), sql.arg(QuoteIdent(name)), values))
            return false;
    }
    return true;
}

} // namespace

bool DeletePtypeFromAttrTbls(qint64 qxId, const QStringList& tableNames)
{
    return DeleteFromListedTables(tableNames, QStringLiteral("DELETE FROM %1 WHERE ptID = :pt"),
                                  {{QStringLiteral(":pt"), qxId}});
}

bool DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames)
{
    // The part types are looked up in Parttypes as the delete runs, so this must come before the
    // library's rows leave that table; afterwards the subselect would find none and the values
    // would stay.
    return DeleteFromListedTables(tableNames,
                                  QStringLiteral("DELETE FROM %1 WHERE ptID IN (SELECT QX_ID FROM Parttypes "
                                                 "WHERE \"QX_LIBRARY NAME\" = :lib)"),
                                  {{QStringLiteral(":lib"), library}});
}

void ClearAttrTbls()
{
    QStringList listed;
    if (!ListedTableNames(listed, nullptr))
        return;
    // Only the value rows go; tblAttrList and the tables stay, and the next load finds its entries
    // again.
    for (const QString& name : listed)
        RunStatement(adoConn(), QStringLiteral("DELETE FROM %1").arg(QuoteIdent(name)));
}

bool PartTypeTableServices::GetParttypesFieldNames(QStringList& names)
{
    QStringList columns;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns))
        return false;
    // Cleared only after the columns were read, so a failed read leaves the caller's list as it
    // was.
    names.clear();
    for (const QString& column : columns) {
        if (column != QLatin1String("QX_ID") && column != QLatin1String("QX_ELECTFIELD"))
            names.append(column);
    }
    return !names.isEmpty();
}

bool PartTypeTableServices::GetAttrTableNames(QStringList& names)
{
    // The namespace is needed: the bare name would find this member first and call itself without
    // end.
    return korvane::GetAttrTableNames(names);
}

bool PartTypeTableServices::DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames)
{
    return korvane::DeleteLibraryFromAttrTbls(library, tableNames);
}

} // namespace korvane
