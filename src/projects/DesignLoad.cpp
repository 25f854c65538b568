/*
 * Turns the stored rows of a design version back into records. A caller gets the version's ID by
 * project name and version, then reads the header and the design data with it. LoadDesignDataFrDB
 * first rebuilds the variants with their values, then the parts, and hands the parts to
 * LoadPartsVariantsFrDB for their per-variant entries. The single-part and whole-version loaders
 * share the row reader, the column list and SetPartEntries, so both build entries by the same
 * rules; they differ in how often they query. Statements run on the shared connection, and a
 * failure returns false at once.
 */
#include "projects/DesignLoad.h"

#include "common/workbook/NumberFormats.h"
#include "database/Backend.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

// A stored date as the general date-time text; empty for Null.
QString DateText(const QVariant& stored)
{
    if (stored.isNull())
        return QString();
    // The store keeps dates as ISO text. A text that does not parse as one is returned unchanged,
    // so an odd stored value still shows instead of turning blank.
    const QDateTime moment = QDateTime::fromString(stored.toString(), Qt::ISODate);
    return moment.isValid() ? workbook::DateTimeText(moment, false) : stored.toString();
}

// A stored date; invalid for Null or a text that is no date.
QDateTime StoredDate(const QVariant& stored)
{
    return stored.isNull() ? QDateTime() : QDateTime::fromString(stored.toString(), Qt::ISODate);
}

// A value's name and order come from its definition; a value without one keeps its own.
const char kVariantValues[] =
    "SELECT COALESCE(tblVarAttrNms.AttrName, tblVarAttrs.Attrname), tblVarAttrs.Attrcontent, "
    "COALESCE(tblVarAttrNms.LOrder, tblVarAttrs.LOrder), tblVarAttrs.Attrname "
    "FROM tblVarAttrs LEFT JOIN tblVarAttrNms ON tblVarAttrNms.nmID = tblVarAttrs.nmID "
    "WHERE tblVarAttrs.VarID = :av ORDER BY COALESCE(tblVarAttrNms.LOrder, tblVarAttrs.LOrder), tblVarAttrs.atID";

} // namespace

qint32 GetDesignIDFrNameVer(const QString& projectName, const QString& version, DbError* err)
{
    // With several rows of the same name and version the lowest ID wins, the same pick
    // WriteHeaderRow makes when it looks for the row to overwrite. No row converts to 0, so a
    // caller that must tell "none" from a failed lookup has to pass `err`.
    return QueryScalar(adoConn(),
                       QStringLiteral("SELECT ID FROM QX_MG_design_table WHERE DesignProject_name = :name AND "
                                      "DesignVersion = :version ORDER BY ID LIMIT 1"),
                       {{QStringLiteral(":name"), projectName}, {QStringLiteral(":version"), version}}, nullptr, err)
        .toInt();
}

bool ReadDesignHeaderFrDB(qint32 id, ProjectHeaderRec& header, DbError* err)
{
    QSqlQuery q(adoConn());
    // A failed statement and a missing row both end here with false; only `err` tells them apart.
    // The header is filled after this point, so it is never left half changed.
    if (!RunQuery(q,
                  QStringLiteral("SELECT ActiveDesign, Description, DesignFileName, DesignFilePath, DesignPath, "
                                 "DesignProject_name, DesignVersion, FileDate, ImportDate, ImportApp "
                                 "FROM QX_MG_design_table WHERE ID = :id"),
                  {{QStringLiteral(":id"), id}}, err) ||
        !q.next())
        return false;
    header.Active = q.value(0).isNull() || q.value(0).toInt() != 0;
    header.Description = q.value(1).toString();
    header.DesignName = q.value(2).toString();
    header.FullFileName = q.value(3).toString();
    header.DesignPath = q.value(4).toString();
    // Falls back on DesignName, which therefore has to be set before this line. Only Null falls
    // back: a stored empty project name stays empty.
    header.ProjectName = q.value(5).isNull() ? header.DesignName : q.value(5).toString();
    header.Version = q.value(6).toString();
    // The dates themselves too: a version saved again keeps them.
    header.FileDate = StoredDate(q.value(7));
    header.FileDateText = DateText(q.value(7));
    header.ImportDate = StoredDate(q.value(8));
    header.ImportDateText = DateText(q.value(8));
    header.ImportApp = q.value(9).toString();
    return true;
}

bool LoadVariantPropsFrDB(PartVariantEntry& entry, qint32 avID, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QString::fromLatin1(kVariantValues), {{QStringLiteral(":av"), avID}}, err))
        return false;
    QList<StringPairRec> pairs;
    while (q.next()) {
        StringPairRec pair;
        // The name stored with the value comes first here, the definition's name only when that is
        // Null. LoadDesignDataFrDB takes column 0 and so prefers the definition: with a definition
        // "Tolerance" and a stored "TOLERANCE", the part's pair is named "TOLERANCE" and the
        // variant's property "Tolerance".
        pair.Name = q.value(3).isNull() ? q.value(0).toString() : q.value(3).toString();
        pair.Content = q.value(1).toString();
        pairs << pair;
    }
    if (!pairs.isEmpty()) {
        entry.Properties = pairs;
        entry.PropertyCount = pairs.size();
    }
    return true;
}

namespace {

using ValueCache = QHash<qint32, PartVariantEntry>;

// The entry's values, read once per variant during one load: they belong to the variant, so
// every part's entry for it gets the same pairs.
bool LoadEntryValues(PartVariantEntry& entry, qint32 avID, ValueCache* cache, DbError* err)
{
    // Without a cache each call runs its own query, which is what the single-part loader does.
    if (!cache)
        return LoadVariantPropsFrDB(entry, avID, err);
    auto found = cache->constFind(avID);
    if (found == cache->cend()) {
        PartVariantEntry values;
        if (!LoadVariantPropsFrDB(values, avID, err))
            return false;
        // A variant without values is kept too, as an empty entry, so it is also queried only
        // once. A failed read is not kept.
        found = cache->insert(avID, values);
    }
    // The same rule as the uncached read: an empty result leaves the entry's pairs as they were.
    if (!found->Properties.isEmpty()) {
        entry.Properties = found->Properties;
        entry.PropertyCount = found->PropertyCount;
    }
    return true;
}

// The columns of a deviation row after `first`: the variant's name and revision, the substitute,
// the installed mark and the variant's key.
const char kDeviationColumns[] =
    "QX_MG_AVnames.AVname, QX_MG_AVnames.avRev, QX_MG_AV_tbl.Substitute, QX_MG_AV_tbl.Installed, QX_MG_AV_tbl.avnID "
    "FROM QX_MG_AV_tbl INNER JOIN QX_MG_parts_table ON QX_MG_AV_tbl.PartId = QX_MG_parts_table.ID "
    "LEFT JOIN QX_MG_AVnames ON QX_MG_AVnames.avID = QX_MG_AV_tbl.avnID "
    "WHERE QX_MG_AV_tbl.PartId > 0 AND QX_MG_parts_table.DesignProjectID = :p ";
// Kept apart from the columns so that LoadPartVariants can put its designator condition between
// WHERE and ORDER BY. Within one Order value the rows come in the order they were stored.
const char kDeviationOrder[] = " ORDER BY QX_MG_AVnames.\"Order\", QX_MG_AV_tbl.rowid";

// The entry together with its variant's key, which is needed to fetch the values once the
// deviation query has been read to its end.
struct DeviationRow {
    PartVariantEntry entry;
    qint32 avID = 0;
};

// `first` is the column where the deviation columns start: 0 in the query for one part, 1 in the
// query for the whole version, where the designator stands in front. The five columns must keep
// the order of kDeviationColumns.
DeviationRow ReadDeviationRow(const QSqlQuery& q, int first)
{
    DeviationRow row;
    row.entry.VariantName = q.value(first).toString();
    row.entry.VariantRev = q.value(first + 1).toString();
    const QString substitute = q.value(first + 2).toString();
    row.entry.HasSubstitute = !substitute.isEmpty();
    if (row.entry.HasSubstitute)
        row.entry.Substitute = substitute;
    // The LEFT JOIN gives a Null name when the variant's row is gone. Such an entry counts as
    // installed whatever its mark says; with a name, a mark of 0 or Null reads as not installed.
    row.entry.Installed = row.entry.VariantName.isEmpty() || q.value(first + 3).toInt() != 0;
    row.avID = q.value(first + 4).toInt();
    return row;
}

// The part's entries from its deviation rows, each with its variant's values.
bool SetPartEntries(DesignPartRec& part, QList<DeviationRow> rows, ValueCache* cache, DbError* err)
{
    QList<PartVariantEntry> entries;
    for (DeviationRow& row : rows) {
        // Entries without a variant name are kept but get no values, since there is no variant to
        // read them from.
        if (!row.entry.VariantName.isEmpty() && !LoadEntryValues(row.entry, row.avID, cache, err))
            return false;
        entries << row.entry;
    }
    // Assigned only after every entry has its values, so a failed read leaves the part's former
    // entries in place.
    part.Variants = entries;
    part.VariantCount = entries.size();
    return true;
}

bool LoadPartVariants(DesignPartRec& part, qint32 projectId, ValueCache* cache, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT ") + QLatin1String(kDeviationColumns)
                      + QStringLiteral("AND QX_MG_parts_table.RefDes = :refDes") + QLatin1String(kDeviationOrder),
                  {{QStringLiteral(":p"), projectId}, {QStringLiteral(":refDes"), part.RefDes}}, err))
        return false;
    QList<DeviationRow> rows;
    while (q.next())
        rows << ReadDeviationRow(q, 0);
    // The rows are all in memory by now; the statement is released before SetPartEntries runs
    // further queries on the same connection.
    q.finish();
    return SetPartEntries(part, rows, cache, err);
}

} // namespace

bool LoadPartVariantsFrDB(DesignPartRec& part, qint32 projectId, DbError* err)
{
    return LoadPartVariants(part, projectId, nullptr, err);
}

bool LoadDesignDataFrDB(qint32 projectId, QList<DesignPartRec>& parts, QList<VariantRec>& variants,
                        IProgress* progress, DbError* err)
{
    const QSqlDatabase db = adoConn();
    {
        QSqlQuery q(db);
        if (!RunQuery(q,
                      QStringLiteral("SELECT avID, AVname, avRev, \"Order\", avReleased FROM QX_MG_AVnames WHERE projID = :p "
                                     "ORDER BY \"Order\", avID"),
                      {{QStringLiteral(":p"), projectId}}, err))
            return false;
        // Runs parallel to `variants`: avIDs[i] is the key of variants[i], used below to read that
        // variant's values.
        QList<qint32> avIDs;
        variants.clear();
        while (q.next()) {
            VariantRec v;
            v.Name = q.value(1).toString();
            v.Rev = q.value(2).toString();
            v.Order = q.value(3).toInt();
            v.Released = q.value(4).toInt() != 0;
            variants << v;
            avIDs << q.value(0).toInt();
        }
        q.finish();
        for (qsizetype i = 0; i < variants.size(); ++i) {
            QSqlQuery p(db);
            if (!RunQuery(p, QString::fromLatin1(kVariantValues), {{QStringLiteral(":av"), avIDs[i]}}, err))
                return false;
            while (p.next()) {
                VariantPropertyRec property;
                property.Name = p.value(0).toString();
                property.Value = p.value(1).toString();
                property.LOrder = p.value(2).toInt();
                variants[i].Properties << property;
            }
            variants[i].PropertyCount = variants[i].Properties.size();
        }
    }

    QSqlQuery q(db);
    if (!RunQuery(q,
                  QStringLiteral("SELECT RefDes, Parttype, Decal, Xloc, Yloc, Rotation, Layer, SMT, NonCAD "
                                 "FROM QX_MG_parts_table WHERE DesignProjectID = :p ORDER BY ID"),
                  {{QStringLiteral(":p"), projectId}}, err))
        return false;
    // Cleared only once the part query has succeeded. By then `variants` already holds the new
    // version, so after a failure above the two lists can belong to different versions.
    parts.clear();
    while (q.next()) {
        DesignPartRec part;
        part.RefDes = q.value(0).toString();
        part.Parttype = q.value(1).toString();
        part.Decal = q.value(2).toString();
        part.Xloc = q.value(3).toDouble();
        part.Yloc = q.value(4).toDouble();
        part.Rotation = q.value(5).toDouble();
        part.Layer = q.value(6).toInt();
        part.SMT = q.value(7).toInt() != 0;
        part.NonCAD = q.value(8).toInt() != 0;
        parts << part;
    }
    q.finish();
    return LoadPartsVariantsFrDB(parts, projectId, progress, err);
}

bool LoadPartsVariantsFrDB(QList<DesignPartRec>& parts, qint32 projectId, IProgress* progress, DbError* err)
{
    // Every deviation row of the version in one statement (a part's rows in the Order of their
    // variants), by designator folded as the back end compares them.
    QHash<QString, QList<DeviationRow>> rowsByRefDes;
    {
        QSqlQuery q(adoConn());
        if (!RunQuery(q,
                      QStringLiteral("SELECT QX_MG_parts_table.RefDes, ") + QLatin1String(kDeviationColumns)
                          + QLatin1String(kDeviationOrder),
                      {{QStringLiteral(":p"), projectId}}, err))
            return false;
        while (q.next())
            rowsByRefDes[q.value(0).toString().toLower()] << ReadDeviationRow(q, 1);
    }
    if (progress)
        progress->SetMax(int(parts.size()));
    ValueCache values;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A designator without rows looks up an empty list, which clears the part's entries. Keys
        // are lower case on both sides, so rows stored for "r12" reach a part "R12", and two parts
        // with the same designator each get all of its rows.
        if (!SetPartEntries(parts[i], rowsByRefDes.value(parts[i].RefDes.toLower()), &values, err))
            return false;
        if (progress)
            progress->SetValue(int(i));
    }
    return true;
}

} // namespace korvane
