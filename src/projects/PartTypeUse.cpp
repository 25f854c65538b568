/*
 * Answers where part types are used by running fixed SELECT statements on the shared connection
 * adoConn(); nothing here writes to the database. The functions are independent of each other,
 * except that PartTypeRefDes supplies the two designator lists that MergeRefDes joins into one.
 * Failures go back as false with the details in `err`, while GetProjFileByExt turns them into an
 * empty string.
 */
#include "projects/PartTypeUse.h"

#include "database/Backend.h"

#include <QHash>

#include <QSqlQuery>

namespace korvane {

namespace {

// Gives the first column of the rows as text, a Null as "". The list is cleared before the query,
// so a failed read leaves it empty and not with the entries of an earlier call.
bool ReadColumn(const QString& sql, const QVariantMap& values, QStringList& out, DbError* err)
{
    out.clear();
    QueryTable table;
    if (!ReadQueryTable(adoConn(), sql, values, table, err))
        return false;
    for (const QVariantList& row : table.rows)
        out << row.value(0).toString();
    return true;
}

} // namespace

// The LEFT JOIN with "IS NULL" keeps the names that found no Parttypes row. UNION drops duplicates
// within and between the halves, so a type both placed and substituted comes once. "ORDER BY 1"
// sorts the combined result by its single column.
bool MissingPartTypes(QueryTable& table, DbError* err)
{
    return ReadQueryTable(
        adoConn(),
        QStringLiteral("SELECT p.Parttype AS Ptype FROM QX_MG_parts_table p LEFT JOIN Parttypes t "
                       "ON p.Parttype = t.QX_PTypeName WHERE t.QX_PTypeName IS NULL "
                       "UNION "
                       "SELECT a.Substitute AS Ptype FROM QX_MG_AV_tbl a INNER JOIN QX_MG_AVnames n ON a.avnID = n.avID "
                       "LEFT JOIN Parttypes t ON a.Substitute = t.QX_PTypeName "
                       "WHERE length(a.Substitute) > 0 AND t.QX_PTypeName IS NULL AND a.Installed <> 0 "
                       "ORDER BY 1"),
        {}, table, err);
}

// The first half reaches the version through the part, the second through the variant's projID. A
// version that uses the type both ways gives the same row in each half, and UNION keeps one. The
// column names come from the first SELECT, and "ORDER BY 3" sorts by the version ID.
bool VersionsUsingPartType(const QString& partType, QueryTable& table, DbError* err)
{
    return ReadQueryTable(
        adoConn(),
        QStringLiteral("SELECT d.DesignProject_name AS \"Project Name\", d.DesignVersion AS Rev, p.DesignProjectID AS ProjID "
                       "FROM QX_MG_design_table d INNER JOIN QX_MG_parts_table p ON d.ID = p.DesignProjectID "
                       "WHERE p.Parttype = :part "
                       "UNION "
                       "SELECT d.DesignProject_name, d.DesignVersion, n.projID FROM QX_MG_AV_tbl a "
                       "INNER JOIN QX_MG_AVnames n ON a.avnID = n.avID INNER JOIN QX_MG_design_table d ON n.projID = d.ID "
                       "WHERE a.Substitute = :subst ORDER BY 3"),
        {{QStringLiteral(":part"), partType}, {QStringLiteral(":subst"), partType}}, table, err);
}

// GROUP BY makes the designators distinct and MIN(ID) places each at its earliest part: R1
// substituted in two variants comes once. When the first read fails the second is not run, and
// `substituted` keeps what the caller had in it.
bool PartTypeRefDes(const QString& partType, qint32 id, QStringList& own, QStringList& substituted, DbError* err)
{
    const QVariantMap values{{QStringLiteral(":part"), partType}, {QStringLiteral(":id"), id}};
    return ReadColumn(QStringLiteral("SELECT RefDes FROM QX_MG_parts_table WHERE Parttype = :part AND "
                                     "DesignProjectID = :id GROUP BY RefDes ORDER BY MIN(ID)"),
                      values, own, err) &&
           ReadColumn(QStringLiteral("SELECT p.RefDes FROM QX_MG_AV_tbl a INNER JOIN QX_MG_parts_table p ON a.PartId = p.ID "
                                     "WHERE a.Substitute = :part AND p.DesignProjectID = :id "
                                     "GROUP BY p.RefDes ORDER BY MIN(p.ID)"),
                      values, substituted, err);
}

// Own C1, R1, R2 with substituted R1, R9 gives "C1", "R1 =V", "R2", "R9 =V".
QStringList MergeRefDes(const QStringList& own, const QStringList& substituted)
{
    const QString mark = QStringLiteral(" =V");
    QStringList out = own;
    // Only the entries of the own list are searched, each designator at its first place.
    QHash<QString, qsizetype> firstAt;
    firstAt.reserve(own.size());
    // The test keeps the first index of a repeated designator; a plain insert would replace it
    // with the last one.
    for (qsizetype i = 0; i < own.size(); ++i)
        if (!firstAt.contains(own.at(i)))
            firstAt.insert(own.at(i), i);
    for (const QString& refDes : substituted) {
        const auto at = firstAt.constFind(refDes);
        // The index found in `own` also fits `out`, which starts as a copy and grows only at its
        // end. A designator given twice in `substituted` and present in `own` would get two marks,
        // so the list should be distinct, as PartTypeRefDes makes it.
        if (at != firstAt.cend())
            out[*at] += mark;
        else
            out << refDes + mark;
    }
    return out;
}

// The lowest rowid decides when several files have the ending. An empty result does not tell a
// failed query from a version without such a file.
QString GetProjFileByExt(bool schematic, qint32 id)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT FileName FROM QX_MG_Project_files_tbl WHERE DesignID = :id AND "
                                 "FileName LIKE :ending ORDER BY rowid LIMIT 1"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":ending"), schematic ? QStringLiteral("%.sch") : QStringLiteral("%.pcb")}}) ||
        !q.next())
        return QString();
    return q.value(0).toString();
}

// The column comes back under the alias "Project", the name a reader of the table has to use.
bool ProjectNameListById(qint32 id, QueryTable& table, DbError* err)
{
    return ReadQueryTable(adoConn(), QStringLiteral("SELECT DesignProject_name AS Project FROM QX_MG_design_table WHERE ID = :id"),
                          {{QStringLiteral(":id"), id}}, table, err);
}

// There is no DISTINCT, so two variants of one version that use the substitute give two rows. The
// inner joins leave out an entry whose variant or version row no longer exists.
bool SubstituteEntriesOfPartType(const QString& partType, QueryTable& table, DbError* err)
{
    return ReadQueryTable(
        adoConn(),
        QStringLiteral("SELECT d.DesignProject_name AS Project, d.DesignVersion AS Revision, n.AVname AS Variant, "
                       "n.projID AS projID, a.Substitute AS Substitute FROM QX_MG_AV_tbl a "
                       "INNER JOIN QX_MG_AVnames n ON a.avnID = n.avID INNER JOIN QX_MG_design_table d ON n.projID = d.ID "
                       "WHERE a.Substitute = :part ORDER BY a.rowid"),
        {{QStringLiteral(":part"), partType}}, table, err);
}

// The join yields a row per placed part; DISTINCT brings a version with ten such parts down to one
// row.
bool VersionsPlacingPartType(const QString& partType, QueryTable& table, DbError* err)
{
    return ReadQueryTable(
        adoConn(),
        QStringLiteral("SELECT DISTINCT d.DesignProject_name AS Project, d.DesignVersion AS Revision, d.ID AS ID "
                       "FROM QX_MG_design_table d INNER JOIN QX_MG_parts_table p ON d.ID = p.DesignProjectID "
                       "WHERE p.Parttype = :part ORDER BY d.ID"),
        {{QStringLiteral(":part"), partType}}, table, err);
}

// Both statements bind the same two names, so one value map serves either branch. Unlike
// PartTypeRefDes nothing is grouped, and the rows keep the order in which the entries or parts
// were stored.
bool ProjPartsOfPartType(bool asSubstitute, const QString& partType, qint32 id, QueryTable& table, DbError* err)
{
    const QVariantMap values{{QStringLiteral(":part"), partType}, {QStringLiteral(":id"), id}};
    if (asSubstitute)
        return ReadQueryTable(adoConn(),
                              QStringLiteral("SELECT p.RefDes AS RefDes FROM QX_MG_AV_tbl a INNER JOIN QX_MG_parts_table p "
                                             "ON a.PartId = p.ID WHERE a.Substitute = :part AND p.DesignProjectID = :id "
                                             "ORDER BY a.rowid"),
                              values, table, err);
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT RefDes FROM QX_MG_parts_table WHERE DesignProjectID = :id AND "
                                         "Parttype = :part ORDER BY ID"),
                          values, table, err);
}

} // namespace korvane
