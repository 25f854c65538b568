/*
 * Keeps the registrations of outside tables and builds the joined query over those marked for the
 * part browser. Names are looked up in the database catalogue, registrations are read into plain
 * structs, and the flag writers use the tID so found to update one row. Where a name occurs more
 * than once, the single-row reads order by the key and take the first, so reads and writes settle
 * on the same row. ReadPartBrowserTables supplies the list that PtypesQuerySql checks and turns
 * into SQL, which BuildPtypesQuery then stores.
 */
#include "conversions/linked_data/LinkedDataStore.h"

#include "database/Backend.h"
#include "database/ProgramTables.h"
#include "database/SavedQueries.h"
#include "database/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// The placeholder for the table name, shared by the bindings below; the SQL texts spell it out as
// :t and must match it.
const QString kT = QStringLiteral(":t");

// Accepts what a back end may hand over for a date: a native date-time, or text such as
// "2024-01-31T08:15:00" or "2024-01-31 08:15:00". Null and unreadable text both give an invalid
// QDateTime, so callers test isValid() instead of expecting an error.
QDateTime ReadDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!moment.isValid())
        moment = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment;
}

QStringList SchemaNames(const QString& type)
{
    QStringList names;
    for (const QString& name : SchemaObjectNames(adoConn(), type)) {
        if (IsUserTable(name))
            names << name;
    }
    // QString's own ordering compares character codes, so capitals come before small letters:
    // "Zeta" sorts ahead of "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

// The name as the schema spells it, or "" when no table or view has it.
QString SchemaName(const QString& name)
{
    // Tables are searched before views, so a table wins should both match when case is ignored.
    for (const QString& type : {QStringLiteral("table"), QStringLiteral("view")}) {
        for (const QString& known : SchemaObjectNames(adoConn(), type)) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return known;
        }
    }
    return QString();
}

} // namespace

// The catalogue is asked only after a statement has failed; without an error the answer is false
// at once.
bool IsMissingLinkedDataTable(const DbError& error)
{
    return error.IsSet() && SchemaObjectType(adoConn(), QStringLiteral("tblLinkedData")).isEmpty();
}

// Null needs its own test because length(NULL) is Null, and Null = 0 does not select the row.
bool DeleteNamelessLinks(DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("DELETE FROM tblLinkedData WHERE TableNm IS NULL OR length(TableNm) = 0"), {},
                        err);
}

bool ReadCurrentTables(QStringList& names, DbError* err)
{
    // Emptied before the query, so a failed read returns false with an empty list, not with the
    // names of an earlier call.
    names.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT TableNm FROM tblLinkedData ORDER BY tID"), {}, err))
        return false;
    while (q.next())
        names << q.value(0).toString();
    return true;
}

QStringList ListUserTablesAndViews() { return SchemaNames(QStringLiteral("table")) + SchemaNames(QStringLiteral("view")); }

QStringList ListUserTables() { return SchemaNames(QStringLiteral("table")); }

bool IsLinkedTable(const QString& name)
{
    // Success is taken from found, not from the value, because the question is whether a row
    // exists.
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT tID FROM tblLinkedData WHERE TableNm = :t"), {{kT, name}}, &found);
    return found;
}

// Asks the database once per table and view, so the time grows with the size of the schema. The
// order of ListUserTablesAndViews carries over.
QStringList ListNewTables()
{
    QStringList names;
    for (const QString& name : ListUserTablesAndViews())
        if (!IsLinkedTable(name))
            names << name;
    return names;
}

// Returns a default struct, with found false and tID 0, when the query fails or has no row;
// callers that need to tell a missing registration apart test found. The value indexes follow the
// column order of the SELECT, so both must be changed together.
LinkedTableReg ReadLinkedTable(const QString& name)
{
    LinkedTableReg reg;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT tID, IdxFld, IdxFldPads, bCL, bPB, bUpd, UpdDate FROM tblLinkedData WHERE TableNm = :t "
                                 "ORDER BY tID LIMIT 1"),
                  {{kT, name}})
        || !q.next())
        return reg;
    reg.found = true;
    reg.tID = q.value(0).toLongLong();
    reg.IdxFld = q.value(1).toString();
    reg.IdxFldPads = q.value(2).toString();
    // The flags count as set for any non-zero number, so a stored -1 is true just like 1. Null
    // converts to 0 and reads as false.
    reg.bCL = q.value(3).toLongLong() != 0;
    reg.bPB = q.value(4).toLongLong() != 0;
    reg.bUpd = q.value(5).toLongLong() != 0;
    reg.UpdDate = ReadDate(q.value(6));
    return reg;
}

LoadedFileReg ReadLoadedFile(const QString& name)
{
    LoadedFileReg reg;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT FullFileName, FileDate, LoadDate, Expiration FROM QX_DataOfLoadedExcelfiles "
                                 "WHERE TableName = :t ORDER BY ID LIMIT 1"),
                  {{kT, name}})
        || !q.next())
        return reg;
    reg.found = true;
    reg.FullFileName = q.value(0).toString();
    reg.FileDate = ReadDate(q.value(1));
    reg.LoadDate = ReadDate(q.value(2));
    // Kept as a QVariant and not converted, so that Null stays distinct from a stored value.
    reg.Expiration = q.value(3);
    return reg;
}

int CountCrosslinks(const QString& name)
{
    // A name without a registration gives tID 0 and the count then covers rows whose idnmID is 0.
    const qint64 tID = ReadLinkedTable(name).tID;
    QSqlQuery q(adoConn());
    // Without the crosslink columns (an older back end) there is nothing to count.
    if (!RunQuery(q, QStringLiteral("SELECT count(*) FROM tblIdxes WHERE idnmID = :id"), {{QStringLiteral(":id"), tID}})
        || !q.next())
        return 0;
    return q.value(0).toInt();
}

// The name is checked against the schema first, so an unknown table returns an empty list without
// a column query being sent.
QStringList TableColumns(const QString& name)
{
    QStringList names;
    if (SchemaName(name).isEmpty())
        return names;
    ColumnNames(adoConn(), name, names);
    return names;
}

// Writes two rows that describe the same table, its registration and its workbook record, inside
// one transaction. Each is looked up by name first and then either inserted or updated by its key,
// so further rows of the same name stay as they are. The UPDATE names just the columns it sets:
// bPB, bUpd and UpdDate of an existing registration keep their values. Each failed write returns
// before Commit.
bool SaveLinkedTable(const QString& name, const QString& idxFld, const QString& idxFldPads, bool crossLinked,
                     const QString& userName, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    const QVariant tID =
        QueryScalar(db, QStringLiteral("SELECT tID FROM tblLinkedData WHERE TableNm = :t ORDER BY tID LIMIT 1"), {{kT, name}}, &found, err);
    if (!found) {
        if (!RunStatement(db,
                          QStringLiteral("INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL) VALUES (:t, :f, :p, :cl)"),
                          {{kT, name}, {QStringLiteral(":f"), idxFld}, {QStringLiteral(":p"), idxFldPads},
                           {QStringLiteral(":cl"), crossLinked ? 1 : 0}},
                          err))
            return false;
    } else if (!RunStatement(db,
                             QStringLiteral("UPDATE tblLinkedData SET TableNm = :t, IdxFld = :f, IdxFldPads = :p, bCL = :cl "
                                            "WHERE tID = :id"),
                             {{kT, name}, {QStringLiteral(":f"), idxFld}, {QStringLiteral(":p"), idxFldPads},
                              {QStringLiteral(":cl"), crossLinked ? 1 : 0}, {QStringLiteral(":id"), tID}},
                             err)) {
        return false;
    }
    // The workbook record stores the same two fields under other names: lnkInPtyp takes the
    // Parttypes column idxFldPads, lnkMyLink the table's own column idxFld. "By" is quoted in the
    // SQL because BY is a keyword.
    const QVariantMap values{{kT, name}, {QStringLiteral(":p"), idxFldPads}, {QStringLiteral(":f"), idxFld}, {QStringLiteral(":by"), userName}};
    bool fileFound = false;
    const QVariant fileId = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_DataOfLoadedExcelfiles WHERE TableName = :t ORDER BY ID LIMIT 1"),
                                        {{kT, name}}, &fileFound, err);
    if (!fileFound) {
        if (!RunStatement(db,
                          QStringLiteral("INSERT INTO QX_DataOfLoadedExcelfiles (TableName, lnkInPtyp, lnkMyLink, \"By\") "
                                         "VALUES (:t, :p, :f, :by)"),
                          values, err))
            return false;
    } else {
        QVariantMap update = values;
        update.insert(QStringLiteral(":id"), fileId);
        if (!RunStatement(db,
                          QStringLiteral("UPDATE QX_DataOfLoadedExcelfiles SET TableName = :t, lnkInPtyp = :p, lnkMyLink = :f, "
                                         "\"By\" = :by WHERE ID = :id"),
                          update, err))
            return false;
    }
    return tx.Commit(err);
}

// The flag is written by tID, so it reaches the very row ReadLinkedTable reports. A missing
// registration is an error here because the part browser needs the index fields, which
// SaveLinkedTable supplies.
bool StorePartBrowserFlag(const QString& name, bool on, DbError* err)
{
    const LinkedTableReg reg = ReadLinkedTable(name);
    if (!reg.found) {
        SetDbError(err, DbError::Refused(QStringLiteral("No current record.")));
        return false;
    }
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblLinkedData SET bPB = :v WHERE tID = :id"),
                        {{QStringLiteral(":v"), on ? 1 : 0}, {QStringLiteral(":id"), reg.tID}}, err);
}

// In contrast to StorePartBrowserFlag, a missing registration is created, holding just the name
// and the flag. Its index fields stay unset until SaveLinkedTable fills them.
bool StoreUpdateFlag(const QString& name, bool on, DbError* err)
{
    const LinkedTableReg reg = ReadLinkedTable(name);
    if (!reg.found)
        return RunStatement(adoConn(), QStringLiteral("INSERT INTO tblLinkedData (TableNm, bUpd) VALUES (:t, :v)"),
                            {{kT, name}, {QStringLiteral(":v"), on ? 1 : 0}}, err);
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblLinkedData SET bUpd = :v WHERE tID = :id"),
                        {{QStringLiteral(":v"), on ? 1 : 0}, {QStringLiteral(":id"), reg.tID}}, err);
}

bool ReadPartBrowserTables(QList<PartBrowserTable>& tables, DbError* err)
{
    tables.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT TableNm, IdxFld, IdxFldPads FROM tblLinkedData WHERE bPB <> 0 ORDER BY tID"), {}, err))
        return false;
    while (q.next())
        tables.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// Wraps the join once more for each table. With A (idxFld X, idxFldPads P) and B (Y, Q) the FROM
// part grows to ((Parttypes LEFT JOIN A ON Parttypes.P=A.X) LEFT JOIN B ON Parttypes.Q=B.Y),
// identifiers quoted. Left joins keep part types that have no match, and a part type matching two
// rows of A appears twice. An empty list still gives a valid SELECT over Parttypes alone, so an
// empty result means failure.
QString PtypesQuerySql(const QList<PartBrowserTable>& tables, QString* error)
{
    const QStringList ptypeColumns = TableColumns(QStringLiteral("Parttypes"));
    QStringList selects{QStringLiteral("Parttypes.*")};
    QString join = QStringLiteral("Parttypes");
    for (const PartBrowserTable& t : tables) {
        const QString table = SchemaName(t.table);
        const QStringList columns = TableColumns(t.table);
        // One bad entry rejects the whole query: a missing table or column would make the stored
        // view fail whenever it is opened.
        if (table.isEmpty() || !columns.contains(t.idxFld, Qt::CaseInsensitive)
            || !ptypeColumns.contains(t.idxFldPads, Qt::CaseInsensitive)) {
            if (error)
                *error = QStringLiteral("No table '%1' with the column '%2', or no Parttypes column '%3'.")
                             .arg(t.table, t.idxFld, t.idxFldPads);
            return {};
        }
        const QString q = QuoteIdent(t.table);
        selects << q + QStringLiteral(".*");
        join = QLatin1Char('(') + join + QStringLiteral(" LEFT JOIN ") + q + QStringLiteral(" ON Parttypes.") + QuoteIdent(t.idxFldPads)
             + QLatin1Char('=') + q + QLatin1Char('.') + QuoteIdent(t.idxFld) + QLatin1Char(')');
    }
    return QStringLiteral("SELECT ") + selects.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + join;
}

bool BuildPtypesQuery(const QList<PartBrowserTable>& tables)
{
    const QString sql = PtypesQuerySql(tables);
    // Stops before the overwrite, so a list that fails the check leaves the stored qryPtypes in
    // place.
    if (sql.isEmpty())
        return false;
    return CreateQueryOverwrite(QStringLiteral("qryPtypes"), sql);
}

// There is no WHERE clause: the text replaces TableName in all rows of tblIdxes, whatever
// registration they belong to.
bool SetCrosslinkTableNames(const QString& text, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("UPDATE tblIdxes SET TableName = :n"), {{QStringLiteral(":n"), text}}, err);
}

} // namespace korvane
