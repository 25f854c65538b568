#include "browser/basPartEditorData.h"

#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PtypeRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace korvane {

const QString kPtypeGoneText =
    QStringLiteral("This part type is no longer in the database: another user has deleted it. Nothing was saved.");

const DbRefusalCause kPtypeGone{"the part type's row is gone"};
const DbRefusalCause kAttrGone{"the attribute row is gone"};

QString AttrGoneText(const QString& name)
{
    return QStringLiteral("The attribute '") + name
           + QStringLiteral("' is no longer on this part type: it was renamed or deleted meanwhile. Nothing was saved.");
}

bool IsPtypeGone(const DbError& err)
{
    return err.Refuses(kPtypeGone);
}

bool IsAttrGone(const DbError& err)
{
    return err.Refuses(kAttrGone);
}

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kKey = QStringLiteral(":key");
const QString kName = QStringLiteral(":name");
const QString kValue = QStringLiteral(":value");

// The nine columns of Parttypes itself; the part editor shows four of them under names of their
// own and leaves the rest out.
const QStringList& FixedColumns()
{
    static const QStringList columns{
        QStringLiteral("QX_PTypeName"),  QStringLiteral("QX_DECAL"),     QStringLiteral("QX_LogicFamily"),
        QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("QX_TimeStamp"), QStringLiteral("qxObsolete"),
        QStringLiteral("QX_ID"),         QStringLiteral("QX_ELECTFIELD"), QStringLiteral("QX_Abs_value")};
    return columns;
}

QString TextOf(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("") : value.toString();
}

bool IsPtypeColumn(const QString& column, DbError* err)
{
    QStringList columns;
    if (!ColumnNames(adoConn(), kParttypes, columns, err))
        return false;
    return !column.isEmpty() && columns.contains(column);
}

} // namespace

QString PtypeEntryColumn(int index, const QString& entryName)
{
    switch (index) {
    case 0: return QStringLiteral("QX_PTypeName");
    case 1: return QStringLiteral("QX_DECAL");
    case 2: return QStringLiteral("QX_LogicFamily");
    case 3: return QStringLiteral("QX_LIBRARY NAME");
    default: return entryName;
    }
}

namespace {

// The entries of the first part type `condition` finds (in QX_ID order).
bool ReadPtypeEntriesWhere(const QString& condition, const QVariantMap& values, PtypeEntries& out, DbError* err)
{
    out = PtypeEntries();
    QSqlQuery row(adoConn());
    if (!RunQuery(row, QStringLiteral("SELECT * FROM Parttypes WHERE %1 ORDER BY QX_ID LIMIT 1").arg(condition), values,
                  err))
        return false;
    if (!row.next())
        return true;
    const QSqlRecord rec = row.record();
    out.found = true;
    out.qxId = rec.value(QStringLiteral("QX_ID")).toLongLong();
    out.columnCount = rec.count();
    const QStringList shown{QStringLiteral("Parttype"), QStringLiteral("Decal"), QStringLiteral("LogicFamily"),
                            QStringLiteral("Library")};
    for (int i = 0; i < shown.size(); ++i) {
        NameValueRec e;
        e.Name = shown.at(i);
        e.Value = TextOf(rec.value(PtypeEntryColumn(i, QString())));
        out.entries.append(e);
    }
    for (int c = 0; c < rec.count(); ++c) {
        const QString column = rec.fieldName(c);
        if (column.isEmpty() || FixedColumns().contains(column))
            continue;
        // A part type without the attribute shows "---", whether the column says so or was left
        // Null by the move to the main table.
        NameValueRec e;
        e.Name = column;
        e.Value = IsNoAttrInColumn(rec.value(c)) ? kNoAttrInColumn : rec.value(c).toString();
        out.entries.append(e);
    }
    out.mainCount = static_cast<int>(out.entries.size());

    QSqlQuery attrs(adoConn());
    if (!RunQuery(attrs,
                  QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :key "
                                 "ORDER BY rowid"),
                  {{kKey, out.qxId}}, err))
        return false;
    while (attrs.next()) {
        NameValueRec e;
        e.Name = TextOf(attrs.value(0));
        e.Value = TextOf(attrs.value(1));
        out.entries.append(e);
    }
    // A back end with attribute side tables keeps the part type's attributes there.
    QList<NameValueRec> side;
    if (!ReadAttrsFromAttrTbls(out.qxId, side, err))
        return false;
    for (const NameValueRec& attr : side) {
        NameValueRec e;
        e.Name = attr.SourceName.isEmpty() ? attr.Name : attr.SourceName;
        e.Value = attr.Value;
        bool listed = false;
        const QVariant aID = QueryScalar(adoConn(),
                                         // The first comparison finds the name through its index, the
                                         // second keeps the exact spelling only.
                                         QStringLiteral("SELECT aID FROM tblAttrList WHERE AttrNm = :name AND %1 "
                                                        "ORDER BY aID LIMIT 1")
                                             .arg(CaseExactEquals(adoConn(), QStringLiteral("AttrNm"),
                                                                  QStringLiteral(":exact"))),
                                         {{kName, attr.SourceName}, {QStringLiteral(":exact"), attr.SourceName}},
                                         &listed, err);
        if (err && err->IsSet())
            return false;
        e.AttrTableIdx = listed ? aID.toLongLong() : -1;
        out.entries.append(e);
    }
    return true;
}

} // namespace

bool ReadPtypeEntries(const QString& name, PtypeEntries& out, DbError* err)
{
    return ReadPtypeEntriesWhere(QStringLiteral("QX_PTypeName = :name"), {{kName, name}}, out, err);
}

bool ReadPtypeEntriesById(qint64 qxId, PtypeEntries& out, DbError* err)
{
    return ReadPtypeEntriesWhere(QStringLiteral("QX_ID = :key"), {{kKey, qxId}}, out, err);
}

qint64 FindPtypeRow(const QString& name, const QString& library, DbError* err)
{
    bool found = false;
    const QVariant id = QueryScalar(adoConn(),
                                    QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :name AND "
                                                   "`QX_LIBRARY NAME` = :library ORDER BY QX_ID LIMIT 1"),
                                    {{kName, name}, {QStringLiteral(":library"), library}}, &found, err);
    return found ? id.toLongLong() : 0;
}

namespace {

// Inside the caller's transaction: false with the refusal when the part type row is gone.
bool PtypeStillThere(qint64 qxId, DbError* err)
{
    bool found = false;
    DbError readErr;
    QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_ID = :key"), {{kKey, qxId}}, &found, &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return false;
    }
    if (!found)
        SetDbError(err, DbError::Refused(kPtypeGoneText, kPtypeGone));
    return found;
}

// One write of a part type's rows, in the part type's turn: it waits for another user's save of
// the same part type and for a load of its library (which may replace it), not for other writes.
// A part type that is gone when its turn comes is refused with kPtypeGoneText.
bool RunPtypeStatement(qint64 qxId, const QString& sql, const QVariantMap& values, DbError* err)
{
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(qxId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    return PtypeStillThere(qxId, err) && RunStatement(adoConn(), sql, values, err) && tx.Commit(err);
}

} // namespace

bool IsPtypeRowThere(qint64 qxId)
{
    // A read that failed says nothing of the row: it counts as there.
    DbError err;
    return PtypeStillThere(qxId, &err) || !IsPtypeGone(err);
}

bool SavePtypeColumn(qint64 qxId, const QString& column, const QString& value, DbError* err)
{
    DbError checkErr;
    if (!IsPtypeColumn(column, &checkErr)) {
        SetDbError(err, checkErr.IsSet() ? checkErr
                                         : DbError::Refused(QStringLiteral("No column '%1' in Parttypes").arg(column)));
        return false;
    }
    // A number column (a server's) takes the value by the rule the library update writes it by: Null
    // for no value ("---" or blank), a number as such, any other text refused in the same words.
    QVariant bound = value;
    const StrictNumbers numbers = StrictNumberColumn(adoConn(), QStringLiteral("Parttypes"), column);
    if (numbers != StrictNumbers::No
        && !NumberColumnValue(QStringLiteral("Parttypes"), column, numbers,
                              value == QLatin1String("---") ? QString() : value, &bound, err))
        return false;
    // A new name is the back end's alone: it is looked at and stored under the names lock, which
    // a copy and a load's check of the names it adds take too (LoadNameCheck.h).
    const bool rename = column.compare(QStringLiteral("QX_PTypeName"), Qt::CaseInsensitive) == 0;
    // A part type moved into another library waits for a load of that library as for one of its
    // own: the load's part types, its count and its time stamp are the file's alone.
    const bool move = column.compare(QStringLiteral("QX_LIBRARY NAME"), Qt::CaseInsensitive) == 0;
    WriteScope scope = WriteScope::PartTypeEdit(qxId);
    if (move)
        scope.Plus(WriteLock::Library(LibraryKind::PartTypes, value, true));
    if (rename)
        scope.Plus(WriteLock::Names(LibraryKind::PartTypes));
    SqlTransaction tx(adoConn(), scope);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // A part type replaced or deleted while the save waited is said as such, before its name is
    // looked for (the row that replaced it holds that name now).
    if (!PtypeStillThere(qxId, err))
        return false;
    // A library the back end holds under another spelling is that library: a second spelling of it
    // would make its loads refused and its part types two libraries' in PADS's eyes.
    if (move) {
        QString held;
        if (!LibraryHeldInOtherCase(adoConn(), LibraryKind::PartTypes, value, held, err))
            return false;
        if (!held.isEmpty()) {
            SetDbError(err, DbError::Refused(MoveInOtherCaseText(value, held) + QStringLiteral(" Nothing was saved.")));
            return false;
        }
    }
    // The name it has already (a save of the "Parttype" entry unchanged) is no new name.
    bool sameName = false;
    if (rename) {
        DbError readErr;
        const QVariant current = QueryScalar(adoConn(), QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = :key"),
                                             {{kKey, qxId}}, nullptr, &readErr);
        if (readErr.IsSet()) {
            SetDbError(err, readErr);
            return false;
        }
        sameName = current.toString() == value;
    }
    if (rename && !sameName) {
        bool held = false;
        DbError readErr;
        const QVariant library = QueryScalar(adoConn(),
                                             QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_PTypeName = :value "
                                                            "AND QX_ID <> :key ORDER BY QX_ID LIMIT 1"),
                                             {{kValue, value}, {kKey, qxId}}, &held, &readErr);
        if (readErr.IsSet()) {
            SetDbError(err, readErr);
            return false;
        }
        if (held) {
            SetDbError(err, DbError::Refused(QStringLiteral("The part-type name '%1' is held by the library '%2' already. "
                                                            "Nothing was saved.")
                                                 .arg(value, library.toString())));
            return false;
        }
    }
    QSqlQuery query(adoConn());
    if (!RunQuery(query, QStringLiteral("UPDATE Parttypes SET %1 = :value WHERE QX_ID = :key").arg(QuoteIdent(column)),
                  {{kValue, bound}, {kKey, qxId}}, err))
        return false;
    if (query.numRowsAffected() < 1) {
        SetDbError(err, DbError::Refused(kPtypeGoneText, kPtypeGone));
        return false;
    }
    return MarkWrittenBack(adoConn(), {qxId}, err) && tx.Commit(err);
}


namespace {

// The part type's attribute row of `name`: the one spelt so, else the first of the attribute's
// other spellings (FindAttrSpelling), so that of a part type holding "Value" and "VALUE" each is
// changed by its own name. The back end's "=" gives the candidates; a server's may fold more
// letters than the rule, so they are sifted again.
bool FindAttrRow(qint64 qxId, const QString& name, QVariant& id, bool& found, DbError* err)
{
    found = false;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID, AttributeName FROM QX_Attributes WHERE ID_Parttype = :key AND "
                                 "AttributeName = :name ORDER BY ID"),
                  {{kKey, qxId}, {kName, name}}, err))
        return false;
    QVariantList ids;
    QStringList names;
    while (q.next()) {
        ids << q.value(0);
        names << q.value(1).toString();
    }
    if (q.lastError().isValid()) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    const qsizetype at = FindAttrSpelling(names, name);
    found = at >= 0;
    if (found)
        id = ids.at(at);
    return true;
}

// The attribute row held as `heldAs` (the name when empty) gets the name as written and the value;
// a missing row is added, unless the editor loaded it (`loaded`): a row gone meanwhile was renamed
// or deleted by another user's write, and is refused as such.
bool SaveAttrRow(qint64 qxId, const QString& name, const QString& value, bool loaded, const QString& heldAs,
                 DbError* err)
{
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(qxId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    if (!PtypeStillThere(qxId, err))
        return false;
    bool found = false;
    QVariant id;
    if (!FindAttrRow(qxId, heldAs.isEmpty() ? name : heldAs, id, found, err))
        return false;
    if (!found && loaded) {
        SetDbError(err, DbError::Refused(AttrGoneText(name), kAttrGone));
        return false;
    }
    bool ok = false;
    if (found)
        ok = RunStatement(adoConn(),
                          QStringLiteral("UPDATE QX_Attributes SET AttributeName = :name, AttributeValue = :value "
                                         "WHERE ID = :id"),
                          {{kName, name}, {kValue, value}, {QStringLiteral(":id"), id}}, err);
    else
        ok = RunStatement(adoConn(),
                          QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                         "VALUES (:key, :name, :value)"),
                          {{kKey, qxId}, {kName, name}, {kValue, value}}, err);
    return ok && MarkWrittenBack(adoConn(), {qxId}, err) && tx.Commit(err);
}

} // namespace

bool SavePtypeAttr(qint64 qxId, const QString& name, const QString& value, DbError* err)
{
    return SaveAttrRow(qxId, name, value, false, QString(), err);
}

bool SaveLoadedPtypeAttr(qint64 qxId, const QString& name, const QString& value, DbError* err, const QString& heldAs)
{
    return SaveAttrRow(qxId, name, value, true, heldAs, err);
}

bool ClearPtypeColumn(qint64 qxId, const QString& column, DbError* err)
{
    if (!IsPtypeColumn(column, err))
        return false;
    return RunPtypeStatement(qxId, QStringLiteral("UPDATE Parttypes SET %1 = '---' WHERE QX_ID = :key").arg(QuoteIdent(column)),
                             {{kKey, qxId}}, err);
}

bool DeletePtypeAttr(qint64 qxId, const QString& name, DbError* err)
{
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(qxId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    QVariant id;
    if (!PtypeStillThere(qxId, err) || !FindAttrRow(qxId, name, id, found, err))
        return false;
    return (!found
            || RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Attributes WHERE ID = :id"),
                            {{QStringLiteral(":id"), id}}, err))
           && tx.Commit(err);
}

namespace {

// The side table of a tblAttrList entry (and the attribute's name); false (with `err` when the
// read failed) when the entry or its table does not exist.
bool SideTableOf(qint64 aID, QString& table, DbError* err, QString* attribute = nullptr)
{
    QSqlQuery entry(adoConn());
    if (!RunQuery(entry, QStringLiteral("SELECT tblNm, AttrNm FROM tblAttrList WHERE aID = :a"), {{QStringLiteral(":a"), aID}},
                  err))
        return false;
    const bool found = entry.next();
    table = found ? entry.value(0).toString() : QString();
    if (attribute)
        *attribute = found ? entry.value(1).toString() : QString();
    if (!found || table.isEmpty() || SchemaObjectType(adoConn(), table) != QStringLiteral("table")) {
        if (err && !err->IsSet())
            *err = DbError::Refused(QStringLiteral("No attribute side table for entry %1").arg(aID));
        return false;
    }
    return true;
}

} // namespace

bool SavePtypeSideAttr(qint64 qxId, qint64 aID, const QString& value, DbError* err)
{
    QString table;
    QString attribute;
    if (!SideTableOf(aID, table, err, &attribute))
        return false;
    const QVariantMap keys{{kKey, qxId}, {QStringLiteral(":a"), aID}, {kValue, value}};
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(qxId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    if (!PtypeStillThere(qxId, err))
        return false;
    // The editor lists only the side-table rows the part type has: a row gone meanwhile was
    // deleted by another user's write, and is not added again.
    bool found = false;
    DbError readErr;
    QueryScalar(adoConn(), QStringLiteral("SELECT lID FROM %1 WHERE ptID = :key AND aID = :a").arg(QuoteIdent(table)),
                {{kKey, qxId}, {QStringLiteral(":a"), aID}}, &found, &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return false;
    }
    if (!found) {
        SetDbError(err, DbError::Refused(AttrGoneText(attribute), kAttrGone));
        return false;
    }
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE %1 SET AttrVal = :value WHERE ptID = :key AND aID = :a").arg(QuoteIdent(table)),
                        keys, err)
           && MarkWrittenBack(adoConn(), {qxId}, err) && tx.Commit(err);
}

bool DeletePtypeSideAttr(qint64 qxId, qint64 aID, DbError* err)
{
    QString table;
    if (!SideTableOf(aID, table, err))
        return false;
    return RunPtypeStatement(qxId, QStringLiteral("DELETE FROM %1 WHERE ptID = :key AND aID = :a").arg(QuoteIdent(table)),
                             {{kKey, qxId}, {QStringLiteral(":a"), aID}}, err);
}

} // namespace korvane
