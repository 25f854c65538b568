/*
 * Writes a design version to the back end: the header row, the design-file record, the variants
 * with their values, the parts and the deviation rows that join parts to variants.
 * SaveDesignVersion does all of it in one transaction, while SaveDesignDataToDB writes the header
 * alone. The steps depend on each other: the header gives the project ID, the variants give the
 * list of keys parallel to the variant list, the parts get their PartID, and the deviation rows
 * need all three. Parts marked NonCAD are passed over throughout, their stored rows staying as
 * they are. Header messages are collected and shown after the transaction has ended.
 */
#include "projects/DesignStore.h"

#include "common/CPath.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/ColumnLists.h"
#include "database/RowBatch.h"
#include "database/SqlDialect.h"
#include "projects/ProjectFiles.h"

#include <QPair>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace korvane {

namespace {

// Exists is no failure: the version was found and left alone because overwriting was not allowed,
// yet the transaction is still committed for the design-file record.
enum class HeaderWrite { Written, Exists, Failed };

QString HeaderBoxText(const DbError& e)
{
    return BoxTextOf(e, QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
                            QStringLiteral(" in function 'SaveDesignDataToDB'."));
}

// The error of writing into a row that is not there, as the engine of the old back end named it.
DbError NoCurrentRow()
{
    DbError e;
    e.number = 3021;
    e.description = QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                   "operation requires a current record.");
    return e;
}

// The folder as the store keeps it: no trailing separator, a root keeping its own.
QString StoredFolder(const QString& folder)
{
    CPath path(folder);
    return path.RemoveBackslash();
}

// Finds or writes the header row; the boxes to show once the transaction has ended go to `boxes`,
// and the failure they tell to `failure`, so that the caller knows what was told.
HeaderWrite WriteHeaderRow(const QSqlDatabase& db, ProjectHeaderRec& header, qint32& id, bool overwrite, bool byId,
                           qint32 knownId, QStringList& boxes, DbError* failure = nullptr)
{
    // With `byId` the row is the one numbered `knownId`, and its name and version may change.
    // Otherwise the row is looked up by name and version, and a missing one is inserted.
    DbError err;
    bool found = false;
    QVariant rowId;
    if (byId) {
        rowId = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_MG_design_table WHERE ID = :id"),
                            {{QStringLiteral(":id"), knownId}}, &found, &err);
        // An UPDATE that matches no row succeeds without writing anything, so a row that has gone
        // must be turned into an error here.
        if (!err.IsSet() && !found)
            err = NoCurrentRow();
    } else {
        rowId = QueryScalar(db,
                            QStringLiteral("SELECT ID FROM QX_MG_design_table WHERE DesignProject_name = :name AND "
                                           "DesignVersion = :version ORDER BY ID LIMIT 1"),
                            {{QStringLiteral(":name"), header.ProjectName}, {QStringLiteral(":version"), header.Version}},
                            &found, &err);
    }
    if (err.IsSet()) {
        boxes << HeaderBoxText(err);
        SetDbError(failure, err);
        return HeaderWrite::Failed;
    }

    const QString folder = StoredFolder(header.DesignPath);
    HeaderWrite result = HeaderWrite::Written;
    qint32 rowOf = found ? rowId.toInt() : 0;
    // Only a lookup by name and version can end as Exists; with `byId` the row is rewritten
    // whatever `overwrite` says.
    if (found && !byId && !overwrite) {
        result = HeaderWrite::Exists;
    } else {
        // Shared by UPDATE and INSERT. The author is the user saving now, so an overwrite replaces
        // the earlier one. The description is in neither statement, so an overwrite keeps the
        // stored text.
        QVariantMap values{{QStringLiteral(":name"), header.ProjectName},
                           {QStringLiteral(":version"), header.Version},
                           {QStringLiteral(":file"), header.DesignName},
                           {QStringLiteral(":fileDate"), StoreDateText(header.FileDate)},
                           {QStringLiteral(":importDate"), StoreDateText(header.ImportDate)},
                           {QStringLiteral(":author"), GetEnvUserName()},
                           {QStringLiteral(":active"), header.Active ? 1 : 0},
                           {QStringLiteral(":folder"), folder},
                           {QStringLiteral(":fullName"), header.FullFileName},
                           {QStringLiteral(":app"), header.ImportApp}};
        bool ok = false;
        if (found) {
            // Added for the UPDATE alone, as the INSERT has no such placeholder.
            values.insert(QStringLiteral(":id"), rowOf);
            ok = RunStatement(db,
                              QStringLiteral("UPDATE QX_MG_design_table SET DesignProject_name = :name, DesignVersion = "
                                             ":version, DesignFileName = :file, FileDate = :fileDate, ImportDate = "
                                             ":importDate, Author = :author, ActiveDesign = :active, DesignPath = :folder, "
                                             "DesignFilePath = :fullName, ImportApp = :app WHERE ID = :id"),
                              values, &err);
        } else {
            QSqlQuery q(db);
            ok = RunQuery(q,
                          QStringLiteral("INSERT INTO QX_MG_design_table (DesignProject_name, DesignVersion, DesignFileName, "
                                         "FileDate, ImportDate, Author, ActiveDesign, DesignPath, DesignFilePath, ImportApp) "
                                         "VALUES (:name, :version, :file, :fileDate, :importDate, :author, :active, :folder, "
                                         ":fullName, :app)"),
                          values, &err);
            if (ok)
                rowOf = q.lastInsertId().toInt();
        }
        if (!ok) {
            boxes << HeaderBoxText(err);
            SetDbError(failure, err);
            return HeaderWrite::Failed;
        }
        // Set before the transaction is committed; both callers keep the former ID and put it back
        // when the save fails.
        header.ID = rowOf;
    }
    id = rowOf;

    // This runs for Exists as well, with `id` being the row found. A save by known ID leaves the
    // file records alone.
    if (!byId) {
        // The design file is recorded whether or not the header was written; a failure there is
        // told but leaves the header's result as it is.
        QString boxText;
        if (!detail::RecordProjectFiles(db, id, {header.FullFileName}, folder, boxText))
            boxes << boxText;
    }
    return result;
}

void ShowBoxes(const QStringList& boxes)
{
    // Called after the block that holds the transaction has closed, so that no transaction stays
    // open while a box waits for the user.
    for (const QString& text : boxes)
        MsgBox(text);
}

QList<qint32> PartIds(const QList<DesignPartRec>& parts)
{
    QList<qint32> ids;
    ids.reserve(parts.size());
    for (const DesignPartRec& p : parts)
        ids << p.PartID;
    return ids;
}

void RestorePartIds(QList<DesignPartRec>& parts, const QList<qint32>& ids)
{
    // Restores by position, so the list must not be reordered or shortened between PartIds and
    // this call.
    for (qsizetype i = 0; i < parts.size() && i < ids.size(); ++i)
        parts[i].PartID = ids[i];
}

// A design read from PADS holds no NUL character: one is damage, which no back end keeps (a server
// refuses the text, a file would keep what PADS never wrote). Refused before anything is written,
// naming the part and where in it; none (an empty DbError) when no text that the parts' rows
// store (the attributes of the part table's `columns` among them) holds one.
DbError NulInParts(const QList<DesignPartRec>& parts, const QStringList& columns)
{
    // Stops at the first part with a hit and names one place in it, checked in this order:
    // designator, part type or decal, then attributes, then substitutes. NonCAD parts are skipped
    // because their rows are not written.
    const QChar nul(0);
    for (const DesignPartRec& part : parts) {
        if (part.NonCAD)
            continue;
        QString where;
        if (part.RefDes.contains(nul) || part.Parttype.contains(nul) || part.Decal.contains(nul))
            where = QStringLiteral("its designator, part type or decal");
        for (const QString& column : columns) {
            qsizetype k = 0;
            // Only attributes that have a column are looked at, since the others never reach the
            // part table.
            if (where.isEmpty() && FindAttrForColumn(column, part.Attributes, k) && part.Attributes[k].Value.contains(nul))
                where = QStringLiteral("its attribute '%1'").arg(part.Attributes[k].Name);
        }
        for (const PartVariantEntry& entry : part.Variants)
            if (where.isEmpty() && entry.Substitute.contains(nul))
                where = QStringLiteral("its substitute in the variant '%1'").arg(entry.VariantName);
        if (where.isEmpty())
            continue;
        // A copy, because replace() changes the string in place. The NUL is shown as a visible \0
        // in the message, which would otherwise carry the very character it complains about.
        QString refDes = part.RefDes;
        where.replace(nul, QStringLiteral("\\0"));
        DbError refused = DbError::Refused(QStringLiteral("The part '%1' of the design holds a NUL character in %2, which "
                                                          "a PADS design never holds; the design file is damaged. "
                                                          "Nothing was saved.")
                                               .arg(refDes.replace(nul, QStringLiteral("\\0")), where));
        refused.whole = true;
        return refused;
    }
    return DbError();
}

} // namespace

// `id` changes only after a successful commit. `exists` is set to true but never to false, so the
// caller has to clear it first. True can still come with a box, when the header was saved but
// recording the design file failed.
bool SaveDesignDataToDB(ProjectHeaderRec& header, qint32& id, bool overwrite, bool& exists, bool byId, qint32 knownId)
{
    const QSqlDatabase db = adoConn();
    const qint32 headerId = header.ID;
    QStringList boxes;
    HeaderWrite result = HeaderWrite::Failed;
    {
        // Declared before the transaction and so destroyed after it: the text scope covers the
        // rollback or commit as well.
        const FileTextScope fileText(db, header.TextPage);
        SqlTransaction tx(db);
        if (!tx.IsActive()) {
            // A lost server connection has been told in its own box.
            if (!tx.Error().alreadySaid)
                boxes << HeaderBoxText(tx.Error());
        } else {
            qint32 written = id;
            result = WriteHeaderRow(db, header, written, overwrite, byId, knownId, boxes);
            DbError err;
            if (result == HeaderWrite::Failed) {
                tx.Rollback();
            } else if (!tx.Commit(&err)) {
                boxes << HeaderBoxText(err);
                result = HeaderWrite::Failed;
            } else {
                id = written;
            }
            if (result == HeaderWrite::Failed)
                header.ID = headerId;
        }
    }
    ShowBoxes(boxes);
    if (result == HeaderWrite::Exists)
        exists = true;
    return result == HeaderWrite::Written;
}

bool SaveDesignPartsAndVariants(QList<DesignPartRec>& parts, const QList<VariantRec>& variants, qint32 projectId,
                                DbError* err)
{
    // SaveDesignParts overwrites the PartIDs as it goes. They are kept here because after a
    // rollback the new ones would name rows that do not exist.
    const QList<qint32> before = PartIds(parts);
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    QList<qint32> avIDs;
    // The order matters. Dropped variants go first, so that one renamed only in letter case is not
    // found again by the folding lookup. SaveVariantsAndProperties then fills `avIDs` and
    // SaveDesignParts the PartIDs, and SaveVariantPartRows needs both. The chain stops at the
    // first failure, with that step's error in `err`.
    const bool ok = DeleteDroppedVariants(variants, projectId, err) &&
                    SaveVariantsAndProperties(variants, avIDs, projectId, err) && SaveDesignParts(parts, projectId, err) &&
                    SaveVariantPartRows(parts, variants, avIDs, projectId, err) && tx.Commit(err);
    if (!ok) {
        tx.Rollback();
        RestorePartIds(parts, before);
    }
    return ok;
}

// Header trouble is both shown in a box and put in `err`; a failure in the parts or variants, or
// in the commit, is only in `err`, for the caller to tell. On Exists no part or variant has been
// touched, and the caller can call again with `overwrite` set.
VersionSave SaveDesignVersion(ProjectHeaderRec& header, QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                              bool overwrite, qint32& id, DbError* err, bool byId, qint32 knownId)
{
    const QSqlDatabase db = adoConn();
    const qint32 headerId = header.ID;
    QStringList boxes;
    VersionSave result = VersionSave::Failed;
    {
        // The design's text goes in only in the code page the back end records.
        const FileTextScope fileText(db, header.TextPage);
        SqlTransaction tx(db);
        if (!tx.IsActive()) {
            // A lost server connection has been told in its own box.
            if (!tx.Error().alreadySaid)
                boxes << HeaderBoxText(tx.Error());
            SetDbError(err, tx.Error());
        } else {
            qint32 written = id;
            // `written` holds the row's ID until the commit, so `id` keeps its old value on every
            // failing path.
            const HeaderWrite h = WriteHeaderRow(db, header, written, overwrite, byId, knownId, boxes, err);
            if (h == HeaderWrite::Failed) {
                tx.Rollback();
            } else if (h == HeaderWrite::Exists) {
                // The design-file row lands now, before the caller asks whether to overwrite.
                if (tx.Commit(err)) {
                    id = written;
                    result = VersionSave::Exists;
                }
            } else if (SaveDesignPartsAndVariants(parts, variants, written, err) && tx.Commit(err)) {
                id = written;
                result = VersionSave::Saved;
            } else {
                tx.Rollback();
            }
            if (result != VersionSave::Saved)
                header.ID = headerId;
        }
    }
    ShowBoxes(boxes);
    return result;
}

// Compares name and revision exactly, letter case included: "Lite" is not "LITE".
// DeleteDroppedVariants relies on this to treat a change of case as a new variant.
bool IsVariantInList(const QString& name, const QString& rev, const QList<VariantRec>& variants)
{
    for (const VariantRec& v : variants) {
        if (v.Name == name && v.Rev == rev)
            return true;
    }
    return false;
}

qint32 GetAvIDForPartVariant(const PartVariantEntry& entry, const QList<VariantRec>& variants,
                             const QList<qint32>& avIDs)
{
    // avIDs[i] must belong to variants[i]; lists of different length cannot be matched, so the
    // answer is 0. An entry whose name and revision are not in the list gives 0 as well, and
    // SaveVariantPartRows stores that 0 as the variant key.
    if (variants.size() != avIDs.size())
        return 0;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (variants[i].Name == entry.VariantName && variants[i].Rev == entry.VariantRev)
            return avIDs[i];
    }
    return 0;
}

bool FindAttrForColumn(const QString& column, const QList<NameValueRec>& attributes, qsizetype& index)
{
    // Column names stand for attribute names with each dot written as two underscores, letter case
    // ignored: the attribute "Part.Height" matches the column "PART__HEIGHT". The first match
    // wins, and `index` is left alone when there is none.
    const QString wanted = column.toLower();
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        QString name = attributes[i].Name;
        name.replace(QLatin1Char('.'), QStringLiteral("__"));
        if (name.toLower() == wanted) {
            index = i;
            return true;
        }
    }
    return false;
}

bool DeleteDroppedVariants(const QList<VariantRec>& variants, qint32 projectId, DbError* err)
{
    const QSqlDatabase db = adoConn();
    QSqlQuery q(db);
    if (!RunQuery(q, QStringLiteral("SELECT avID, AVname, avRev FROM QX_MG_AVnames WHERE projID = :p ORDER BY avID"),
                  {{QStringLiteral(":p"), projectId}}, err))
        return false;
    // The keys are collected first and the query finished before anything is deleted from the
    // table it reads. An empty variant list drops every stored variant of the version.
    QList<qint32> dropped;
    while (q.next()) {
        if (variants.isEmpty() || !IsVariantInList(q.value(1).toString(), q.value(2).toString(), variants))
            dropped << q.value(0).toInt();
    }
    q.finish();
    for (const qint32 avID : dropped) {
        const QVariantMap v{{QStringLiteral(":av"), avID}};
        // The deviation rows go by variant key, so those of NonCAD parts go too, although
        // SaveDesignParts leaves such rows in place.
        if (!RunStatement(db, QStringLiteral("DELETE FROM QX_MG_AVnames WHERE avID = :av"), v, err) ||
            !RunStatement(db, QStringLiteral("DELETE FROM QX_MG_AV_tbl WHERE avnID = :av"), v, err) ||
            !RunStatement(db, QStringLiteral("DELETE FROM tblVarAttrs WHERE VarID = :av"), v, err))
            return false;
    }
    return true;
}

bool SaveVariantsAndProperties(const QList<VariantRec>& variants, QList<qint32>& avIDs, qint32 projectId, DbError* err)
{
    const QSqlDatabase db = adoConn();
    // Gets one key per variant in list order, which GetAvIDForPartVariant depends on. A variant
    // listed twice finds the row of its first pass: with key 7 the list becomes 7, 7, and the
    // second pass replaces the values written by the first.
    avIDs.clear();
    for (const VariantRec& variant : variants) {
        DbError readErr;
        bool found = false;
        // The lookup folds case, as the back end compares texts: a variant renamed only in letter
        // case was dropped by DeleteDroppedVariants and is inserted anew here.
        const QVariant stored = QueryScalar(db,
                                            QStringLiteral("SELECT avID FROM QX_MG_AVnames WHERE projID = :p AND AVname = "
                                                           ":name AND avRev = :rev ORDER BY avID LIMIT 1"),
                                            {{QStringLiteral(":p"), projectId},
                                             {QStringLiteral(":name"), variant.Name},
                                             {QStringLiteral(":rev"), variant.Rev}},
                                            &found, &readErr);
        // A local error is used because `err` may be null, and a failed lookup must not be taken
        // for "not stored", which would insert a second row.
        if (readErr.IsSet()) {
            SetDbError(err, readErr);
            return false;
        }
        qint32 avID = stored.toInt();
        if (!found) {
            // A stored variant keeps the order and released mark of its first save.
            QSqlQuery q(db);
            if (!RunQuery(q,
                          QStringLiteral("INSERT INTO QX_MG_AVnames (projID, AVname, avRev, avReleased, \"Order\") VALUES "
                                         "(:p, :name, :rev, :released, :order)"),
                          {{QStringLiteral(":p"), projectId},
                           {QStringLiteral(":name"), variant.Name},
                           {QStringLiteral(":rev"), variant.Rev},
                           {QStringLiteral(":released"), variant.Released ? 1 : 0},
                           {QStringLiteral(":order"), variant.Order}},
                          err))
                return false;
            avID = q.lastInsertId().toInt();
        }
        avIDs << avID;

        // The values are replaced as a whole, so a property no longer in the design disappears
        // from the store.
        if (!RunStatement(db, QStringLiteral("DELETE FROM tblVarAttrs WHERE VarID = :av"),
                          {{QStringLiteral(":av"), avID}}, err))
            return false;
        for (const VariantPropertyRec& property : variant.Properties) {
            // The value is tied to the definition of the same name (ignoring case), so that the
            // loaders find its order; a value without a definition keeps its own name and order.
            if (!RunStatement(db,
                              QStringLiteral("INSERT INTO tblVarAttrs (VarID, nmID, Attrcontent, Attrname, Attrtype, LOrder) "
                                             "VALUES (:av, (SELECT nmID FROM tblVarAttrNms WHERE AttrName = :defName ORDER "
                                             "BY nmID LIMIT 1), :value, :name, :type, :order)"),
                              {{QStringLiteral(":av"), avID},
                               {QStringLiteral(":defName"), property.Name},
                               {QStringLiteral(":name"), property.Name},
                               {QStringLiteral(":value"), property.Value},
                               {QStringLiteral(":type"), property.Visible ? QStringLiteral("Y") : QStringLiteral("N")},
                               {QStringLiteral(":order"), property.LOrder}},
                              err))
                return false;
        }
    }
    return true;
}

bool SaveDesignParts(QList<DesignPartRec>& parts, qint32 projectId, DbError* err)
{
    const QSqlDatabase db = adoConn();
    DbError readErr;
    int count = 0;
    QStringList columns = GetDesignPartsUserFields(count, false, &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return false;
    }
    // Checked before the deletes below, so damaged text is refused while the stored parts are
    // still there.
    if (const DbError damaged = NulInParts(parts, columns); damaged.IsSet()) {
        SetDbError(err, damaged);
        return false;
    }
    // Remapped is written from the part's flag while remapping is in use, and only when the
    // column is there (the user may have declined to add it).
    QString remappedColumn;
    if (CurrentRun().blnUseRemapping) {
        for (const QString& c : columns) {
            if (c.compare(QStringLiteral("Remapped"), Qt::CaseInsensitive) == 0)
                remappedColumn = c;
        }
        // Taken out of the attribute columns, so that an attribute of the same name cannot put the
        // column into the INSERT a second time.
        columns.removeAll(remappedColumn);
    }

    const QVariantMap version{{QStringLiteral(":p"), projectId}};
    // The deviation rows of the part rows that go would otherwise stay behind for readers that
    // select by version.
    if (!RunStatement(db,
                      QStringLiteral("DELETE FROM QX_MG_AV_tbl WHERE PartId IN (SELECT ID FROM QX_MG_parts_table WHERE "
                                     "DesignProjectID = :p AND NonCAD = 0)"),
                      version, err) ||
        !RunStatement(db, QStringLiteral("DELETE FROM QX_MG_parts_table WHERE DesignProjectID = :p AND NonCAD = 0"),
                      version, err))
        return false;

    // On a server the rows go in batches (database/RowBatch.h): each row gets its key from the
    // table's counter first, and the rows of the same columns go together.
    const bool batched = EngineOf(db) == BackendEngine::PostgreSql;
    // The number of rows that will need a key, given to the key source with each request.
    qsizetype toWrite = 0;
    for (const DesignPartRec& part : parts)
        toWrite += part.NonCAD ? 0 : 1;
    ServerKeys keys(db, QStringLiteral("QX_MG_parts_table"));
    // Declared before `batches`, whose inserts hold a pointer to it, so it outlives them.
    ServerPlans plans(db);
    // One prepared insert per distinct column list. A part lacking an attribute leaves that column
    // out, so R1 with a "Value" attribute and C1 without one end up in two batches.
    QList<QPair<QStringList, std::shared_ptr<BatchInsert>>> batches;

    for (DesignPartRec& part : parts) {
        if (part.NonCAD)
            continue; // its stored row stayed
        // `names` and `row` grow in step: row[i] is the value of the column names[i], which both
        // ways of writing below rely on.
        QStringList names{QStringLiteral("DesignProjectID"), QStringLiteral("RefDes"), QStringLiteral("Parttype"),
                          QStringLiteral("Xloc"), QStringLiteral("Yloc"), QStringLiteral("Rotation"),
                          QStringLiteral("Layer"), QStringLiteral("SMT"), QStringLiteral("Decal")};
        QVariantList row{projectId, part.RefDes, part.Parttype, part.Xloc, part.Yloc, part.Rotation,
                         part.Layer, part.SMT ? 1 : 0, part.Decal};
        if (!remappedColumn.isEmpty()) {
            names << remappedColumn;
            row << (part.Remapped ? 1 : 0);
        }
        for (qsizetype c = 0; c < columns.size(); ++c) {
            qsizetype k = 0;
            if (!FindAttrForColumn(columns[c], part.Attributes, k))
                continue;
            names << columns[c];
            row << part.Attributes[k].Value;
        }
        if (batched) {
            qint64 key = 0;
            if (!keys.Next(key, toWrite, err))
                return false;
            auto batch = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == names; });
            if (batch == batches.end()) {
                auto insert = std::make_shared<BatchInsert>(db, &plans);
                if (!insert->Prepare(QStringLiteral("QX_MG_parts_table"), QStringList{keys.Column()} + names, err))
                    return false;
                batches.append({names, insert});
                batch = batches.end() - 1;
            }
            BatchInsert& insert = *batch->second;
            // The key takes place 0, so row[i] is bound at 1 + i: the designator, row[1], goes to
            // place 2.
            insert.BindInt(0, key);
            for (qsizetype i = 0; i < row.size(); ++i)
                insert.BindValue(static_cast<int>(1 + i), row.at(i));
            if (!insert.Exec(err))
                return false;
            // The key was drawn before the insert, so the part knows its ID even while its row may
            // still wait in the batch.
            part.PartID = static_cast<qint32>(key);
            continue;
        }
        // Column names cannot be bound, so they are quoted as identifiers, while the values go
        // through places numbered from :v0. The nine fixed columns take :v0 to :v8, and the first
        // further column takes :v9.
        QStringList quoted;
        QStringList places;
        QVariantMap values;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString place = QStringLiteral(":v") + QString::number(i);
            quoted << QuoteIdent(names.at(i));
            places << place;
            values.insert(place, row.at(i));
        }
        QSqlQuery q(db);
        if (!RunQuery(q,
                      QStringLiteral("INSERT INTO QX_MG_parts_table (") + quoted.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (") + places.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      values, err))
            return false;
        part.PartID = q.lastInsertId().toInt();
    }
    // Sends what the batches still hold. It has to happen before returning, because the deviation
    // rows written next refer to these part rows.
    for (const auto& batch : batches)
        if (!batch.second->Send(err))
            return false;
    return true;
}

// Needs the PartIDs set by SaveDesignParts and the `avIDs` of SaveVariantsAndProperties. The old
// deviation rows of these parts are already gone, so this only inserts.
bool SaveVariantPartRows(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                         const QList<qint32>& avIDs, qint32 projectId, DbError* err)
{
    const QSqlDatabase db = adoConn();
    // On a server the rows go in batches (database/RowBatch.h), in the order written here.
    BatchInsert insert(db);
    if (!insert.Prepare(QStringLiteral("QX_MG_AV_tbl"),
                        {QStringLiteral("PartId"), QStringLiteral("avnID"), QStringLiteral("Substitute"),
                         QStringLiteral("Installed"), QStringLiteral("DesID")},
                        err))
        return false;
    for (const DesignPartRec& part : parts) {
        if (part.NonCAD)
            continue; // its row and its deviation rows stayed as they were
        for (const PartVariantEntry& entry : part.Variants) {
            insert.BindInt(0, part.PartID);
            insert.BindInt(1, GetAvIDForPartVariant(entry, variants, avIDs));
            insert.BindText(2, entry.Substitute);
            insert.BindInt(3, entry.Installed ? 1 : 0);
            insert.BindInt(4, projectId);
            if (!insert.Exec(err))
                return false;
        }
    }
    // Rows may still be waiting in the batch, so the save has succeeded only when this has.
    return insert.Send(err);
}

bool GetExtraMGPartFields(QStringList& names)
{
    // Columns outside this list count as extra, compared ignoring case. NonCAD is not in it and is
    // therefore reported along with the columns users added.
    static const QStringList standard{QStringLiteral("ID"),       QStringLiteral("DesignProjectID"),
                                      QStringLiteral("RefDes"),   QStringLiteral("Parttype"),
                                      QStringLiteral("Decal"),    QStringLiteral("Xloc"),
                                      QStringLiteral("Yloc"),     QStringLiteral("Rotation"),
                                      QStringLiteral("Layer"),    QStringLiteral("SMT")};
    QStringList columns;
    if (!ColumnNames(adoConn(), QStringLiteral("QX_MG_parts_table"), columns))
        return false;
    QStringList extra;
    for (const QString& c : columns) {
        if (!standard.contains(c, Qt::CaseInsensitive))
            extra << c;
    }
    // False means either that the columns could not be read or that there are no extra ones;
    // `names` keeps its content in both cases.
    if (extra.isEmpty())
        return false;
    names = extra;
    return true;
}

} // namespace korvane
