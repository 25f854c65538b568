/*
 * Builds the grid of report cells from a list of design parts and a report definition.
 * CollectReportRows drives it: it merges attributes, applies the variant to a copy of the parts,
 * groups that copy by part type, and fills the columns by source, from the library, the part
 * records or linked tables. Part i belongs to grid row i + 1 and grid column c to def.Columns[c].
 * Groups hold positions in the copy, so its order must not change once it is grouped. A cell for
 * which no value is found stays empty.
 */
#include "reports/basReportRows.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

namespace korvane {

namespace {

const QString kDesignTable = QStringLiteral("QX_MG_parts_table");
const QString kNI = QStringLiteral("-NI-");
const QString kName = QStringLiteral(":name");

// Shortest round-trip form, the default locale's decimal separator, no grouping.
QString NumberText(double value)
{
    // Without the option a thousand would carry a group separator. 1234.50 reads "1234.5", or
    // "1234,5" where the locale has a decimal comma.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

void ShowRowsError(const DbError& e)
{
    MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
           QStringLiteral(" in function 'CollectReportRows'."));
}

// Members are zero-based positions in the parts list; the added 1 steps over the header row, so
// member 0 fills row 1.
void FillGroupCells(ReportRows& rows, const PtypeGroupRec& group, int column, const QString& text)
{
    for (qint32 member : group.Members)
        rows.SetCell(column, member + 1, text);
}

// Two pairs of parallel lists: entry i of an index list is the report column that receives the
// value of entry i of the select or name list. Each pair has to grow together.
struct LibraryColumns {
    QStringList ptypeSelect;     // quoted Parttypes columns
    QList<int> ptypeIndexes;
    QStringList attrNames;
    QList<int> attrIndexes;
};

// Library columns split by whether Parttypes has a column of exactly the Attribute's name.
LibraryColumns SplitLibraryColumns(const ReportDefRec& def, const QStringList& ptypeColumns)
{
    LibraryColumns split;
    for (int i = 0; i < def.ColumnCount(); ++i) {
        const ReportColumnRec& column = def.Columns[i];
        // The two library sources are treated alike here. A column marked QX_Attributes is still
        // read from Parttypes when that table has a column of its name.
        if (column.SourceTable != QLatin1String("QX_Attributes") && column.SourceTable != QLatin1String("Parttypes"))
            continue;
        // The comparison is exact: "value" does not match a column "Value" and is looked up as an
        // attribute name instead.
        if (ptypeColumns.contains(column.Attribute)) {
            split.ptypeSelect << QStringLiteral("Parttypes.") + QuoteIdent(column.Attribute);
            split.ptypeIndexes << i;
        } else {
            split.attrNames << column.Attribute;
            split.attrIndexes << i;
        }
    }
    return split;
}

// Each group's first Parttypes row gives its ID and the Parttypes cells of its parts; a chunk of
// groups per statement.
bool FillPtypeColumns(QList<PtypeGroupRec>& groups, const LibraryColumns& split, ReportRows& rows, DbError* err)
{
    QStringList select = split.ptypeSelect;
    // Placed last, so its position in the row equals the number of selected columns: with two
    // Parttypes columns the ID is value 2. It also keeps the select list from being empty when the
    // report uses no Parttypes column, and FillAttrColumns depends on the IDs read here.
    select << QStringLiteral("Parttypes.QX_ID");
    return ReadGroupsFirstRows(
        groups, {select.join(QLatin1Char(',')), QString(), QString()},
        [&](qsizetype first, qsizetype count, const QHash<qsizetype, QVariantList>& found) {
            // `place` counts within the chunk and `first` is where the chunk begins: place 3 of a
            // chunk starting at 200 is group 203.
            for (qsizetype place = 0; place < count; ++place) {
                const auto row = found.constFind(place);
                // A group without a Parttypes row keeps the PtypeID it came with, and its library
                // cells stay empty.
                if (row == found.cend())
                    continue;
                PtypeGroupRec& group = groups[first + place];
                for (qsizetype i = 0; i < split.ptypeIndexes.size(); ++i) {
                    const QVariant& value = row->at(i);
                    if (!value.isNull())
                        FillGroupCells(rows, group, split.ptypeIndexes[i], GetFieldText(value));
                }
                group.PtypeID = row->at(split.ptypeIndexes.size()).toInt();
            }
            return true;
        },
        err);
}

// The first QX_Attributes row of each attribute name of every group's part type: the names with
// their places, a chunk of part types per statement.
bool FillAttrColumns(const QList<PtypeGroupRec>& groups, const LibraryColumns& split, ReportRows& rows, DbError* err)
{
    // Several groups can carry the same part type ID. It is asked for once and its values then go
    // to each of those groups.
    QMultiHash<qint64, qsizetype> groupsOf; // part type -> its groups
    QVariantList ids;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // Has to be tested before the insert below; afterwards the ID would be found every time
        // and `ids` would stay empty.
        if (!groupsOf.contains(groups[g].PtypeID))
            ids << qint64(groups[g].PtypeID);
        groupsOf.insert(groups[g].PtypeID, g);
    }
    QStringList names;
    QVariantMap values;
    // Gives "(0, :a0), (1, :a1)" for two names. The place comes back with each row and leads
    // straight to the report column, and the names themselves are bound, not pasted into the
    // statement.
    for (qsizetype i = 0; i < split.attrNames.size(); ++i) {
        names << QStringLiteral("(%1, :a%1)").arg(i);
        values.insert(QStringLiteral(":a%1").arg(i), split.attrNames[i]);
    }
    const QSqlDatabase db = adoConn();
    // Needs at least one attribute name, since VALUES without a row is not valid SQL;
    // CollectReportRows checks this before the call. The %1 in the WHERE clause is left in the
    // text for the list of part types.
    return RunOverValues(db,
                         QStringLiteral("WITH w (place, attr) AS (VALUES ") + names.join(QStringLiteral(", "))
                             + QStringLiteral(") SELECT a.ID_Parttype, w.place, a.AttributeValue FROM QX_Attributes a JOIN w ON ")
                             + SameNameEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral("w.attr"))
                             + QStringLiteral(" WHERE a.ID_Parttype IN (%1) ORDER BY a.ID"),
                         ids, values,
                         [&](qsizetype, QSqlQuery& q) {
                             // Rows arrive by a.ID, so the first hit of a pair is the one with the
                             // lowest ID. One set per statement is enough, because `ids` holds no
                             // part type twice.
                             QSet<QPair<qint64, qsizetype>> seen;
                             while (q.next()) {
                                 const qint64 id = q.value(0).toLongLong();
                                 const qsizetype place = q.value(1).toLongLong();
                                 if (seen.contains({id, place}))
                                     continue;
                                 // Noted before the Null test: when the first row has a Null value
                                 // the cell stays empty, and a later row of the same name does not
                                 // step in.
                                 seen.insert({id, place});
                                 if (q.value(2).isNull())
                                     continue;
                                 const QString text = GetFieldText(q.value(2));
                                 for (qsizetype g : groupsOf.values(id))
                                     FillGroupCells(rows, groups[g], split.attrIndexes[place], text);
                             }
                             // next() returns false at the end of the rows as well as on an error;
                             // lastError tells the two apart.
                             if (!q.lastError().isValid())
                                 return true;
                             SetDbError(err, DbError::From(q.lastError()));
                             return false;
                         },
                         err);
}

// Value i of a found row belongs to report column indexes[i], so `indexes` must be in the order of
// the query's selected columns. GetSourceColumns and BuildLinkedQuery keep that order between
// them.
bool FillLinkedColumns(const QList<PtypeGroupRec>& groups, const QList<int>& indexes, const GroupRowsQuery& query,
                       ReportRows& rows)
{
    return ReadGroupsFirstRows(groups, query,
                               [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                                   // Visits only the groups that got a row; the key is the group's
                                   // place within the chunk.
                                   for (auto row = found.cbegin(); row != found.cend(); ++row) {
                                       for (qsizetype i = 0; i < indexes.size(); ++i) {
                                           const QVariant& value = row->at(i);
                                           if (!value.isNull())
                                               FillGroupCells(rows, groups[first + row.key()], indexes[i],
                                                              GetFieldText(value));
                                       }
                                   }
                                   return true;
                               });
}

} // namespace

ReportRows::ReportRows(int columns, int rows)
{
    // A size of zero or less leaves the grid without cells, where reads give empty text and writes
    // do nothing.
    if (columns <= 0 || rows <= 0)
        return;
    QStringList column;
    column.resize(rows);
    // The outer list is columns and the inner one rows, hence m_cells[column][row]. The columns
    // share one list until SetCell writes into one of them.
    m_cells = QList<QStringList>(columns, column);
}

QString ReportRows::Cell(int column, int row) const
{
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount())
        return QString();
    return m_cells[column][row];
}

void ReportRows::SetCell(int column, int row, const QString& text)
{
    // Writes outside the grid are dropped. A report without columns makes use of this: its last
    // column is -1.
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount())
        return;
    m_cells[column][row] = text;
}

void CollectNIcolumn(const QList<DesignPartRec>& parts, ReportRows& rows, int column)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].NotInstalled)
            rows.SetCell(column, int(i) + 1, kNI);
    }
}

QString MergeAttrValues(const QList<NameValueRec>& attributes, const ReportDefRec& def, qsizetype position,
                        bool startFromPosition)
{
    if (attributes.isEmpty())
        return QString();
    // The target's own value comes first when asked for and when the position is inside the list;
    // otherwise the text starts empty.
    QString merged = startFromPosition && position >= 0 && position < attributes.size() ? attributes[position].Value
                                                                                           : QString();
    // Entry 0 is the target, so the sources begin at 1. With the target at "10k", sources "5%", ""
    // and "0603" and the delimiter "/", the result is "10k/5%/0603": an empty value brings no
    // delimiter.
    for (qsizetype m = 1; m < def.MergeAttrs.size(); ++m) {
        const QString& source = def.MergeAttrs[m].Attribute;
        for (const NameValueRec& attribute : attributes) {
            if (attribute.Name.compare(source, Qt::CaseInsensitive) != 0)
                continue;
            if (!attribute.Value.isEmpty())
                merged = merged.isEmpty() ? attribute.Value : merged + def.MergeAttrDelim + attribute.Value;
            // Stops at the first attribute of that name even when its value is empty, so a second
            // one of the same name is not consulted.
            break;
        }
    }
    return merged;
}

void ApplyMergeAttrs(QList<DesignPartRec>& parts, const ReportDefRec& def)
{
    if (def.MergeAttrs.isEmpty())
        return;
    const QString& target = def.MergeAttrs.first().Attribute;
    // Each part's own target: loaded lists need not carry their names in one order.
    for (DesignPartRec& part : parts) {
        qsizetype position = -1;
        // The target is matched exactly, while MergeAttrValues matches the sources in any letter
        // case.
        for (qsizetype i = 0; i < part.Attributes.size(); ++i) {
            if (part.Attributes[i].Name == target) {
                position = i;
                break;
            }
        }
        const QString merged = MergeAttrValues(part.Attributes, def, position, position >= 0);
        if (position >= 0) {
            // The merged text begins with the old value and replaces it, so each further pass over
            // the same parts adds the sources once more.
            part.Attributes[position].Value = merged;
        } else {
            // Added even when the merged text is empty, so each part carries the target
            // afterwards. AttrCount has to follow the list.
            NameValueRec added;
            added.Name = target;
            added.Value = merged;
            part.Attributes.append(added);
            part.AttrCount = part.Attributes.size();
        }
    }
}

void SetDesignSourceColumns(ReportDefRec& def)
{
    QStringList designColumns;
    if (!ColumnNames(adoConn(), kDesignTable, designColumns))
        return;  // the re-sourcing is a refinement: without the column list the sources stay
    // A column whose Attribute is a design table column is read from the design whatever source
    // was stored for it. This changes `def`, so it has to run before the sources are grouped and
    // the library columns split.
    for (ReportColumnRec& column : def.Columns) {
        if (designColumns.contains(column.Attribute))
            column.SourceTable = kDesignTable;
    }
    // The merged value exists only in the parts' attribute lists, not in the library or a linked
    // table, so the target's column must read from the design. Only the first column of that name
    // is switched.
    if (def.MergeAttrCount() > 0) {
        for (ReportColumnRec& column : def.Columns) {
            if (column.Attribute == def.MergeAttrs.first().Attribute) {
                column.SourceTable = kDesignTable;
                break;
            }
        }
    }
}

QStringList GroupColumnsBySource(const ReportDefRec& def)
{
    QStringList sources;
    for (const ReportColumnRec& column : def.Columns) {
        // Keeps the order of first appearance, which is the order in which CollectReportRows works
        // through the sources.
        if (!sources.contains(column.SourceTable))
            sources << column.SourceTable;
    }
    return sources;
}

QString ColumnFieldName(const QString& attribute)
{
    // Cuts at the first colon only: "Tbl:Value" gives "Value", "a:b:c" gives "b:c", and a name
    // without a colon stays whole.
    const qsizetype colon = attribute.indexOf(QLatin1Char(':'));
    return colon < 0 ? attribute : attribute.mid(colon + 1);
}

QStringList GetSourceColumns(const QString& source, const ReportDefRec& def, QList<int>& indexes)
{
    QStringList fields;
    indexes.clear();
    for (int i = 0; i < def.ColumnCount(); ++i) {
        // Both lists grow in the same step, so fields[i] is the field for report column
        // indexes[i].
        if (def.Columns[i].SourceTable == source) {
            fields << ColumnFieldName(def.Columns[i].Attribute);
            indexes << i;
        }
    }
    return fields;
}

bool BuildLinkedQuery(const QStringList& fields, const QString& table, GroupRowsQuery& query,
                      const QStringList* ptypeColumns)
{
    // Reset first, so a false return leaves no part of an earlier query behind.
    query = GroupRowsQuery();
    QSqlQuery reg(adoConn());
    // A table registered twice uses the row with the lowest tID. A failed read and a missing
    // registration give the caller the same false.
    if (!RunQuery(reg,
                  QStringLiteral("SELECT IdxFld, IdxFldPads, bCL FROM tblLinkedData WHERE TableNm = :table "
                                 "ORDER BY tID LIMIT 1"),
                  {{QStringLiteral(":table"), table}}) ||
        !reg.next())
        return false;
    const QString idxFld = GetFieldText(reg.value(0));
    const QString idxFldPads = GetFieldText(reg.value(1));
    // An old back end may hold Null here; like a true value it means crosslinked.
    const QVariant bCl = reg.value(2);
    const bool crosslinked = bCl.isNull() || bCl.toLongLong() != 0;

    // Every name that goes into the text is one the schema holds, checked before it is quoted.
    if (SchemaObjectType(adoConn(), table).isEmpty())
        return false;
    QStringList tableColumns;
    if (!ColumnNames(adoConn(), table, tableColumns) || !tableColumns.contains(idxFld))
        return false;
    const QString t = QuoteIdent(table);
    QStringList select;
    for (const QString& field : fields) {
        // One unknown field rejects the whole table, not just its own column.
        if (!tableColumns.contains(field))
            return false;
        select << t + QLatin1Char('.') + QuoteIdent(field);
    }

    if (!crosslinked) {
        QStringList readColumns;
        // Reads the Parttypes columns only when the caller did not bring them. The list is
        // declared outside the inner block because the pointer still refers to it below.
        if (!ptypeColumns) {
            if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), readColumns))
                return false;
            ptypeColumns = &readColumns;
        }
        if (!ptypeColumns->contains(idxFldPads))
            return false;
        query.columns = select.join(QLatin1Char(','));
        // With idxFldPads "PartNo" and idxFld "PN" the table joins on Parttypes.PartNo = table.PN.
        // The LEFT JOIN keeps a part type without a match; its values are Null and leave the cells
        // empty.
        query.joins = QStringLiteral("LEFT JOIN ") + t + QStringLiteral(" ON Parttypes.") + QuoteIdent(idxFldPads) +
                      QStringLiteral(" = ") + t + QLatin1Char('.') + QuoteIdent(idxFld);
    } else {
        // From the part type itself, not from the stored designs: a part type that no stored
        // design uses gets its linked values too.
        query.columns = select.join(QLatin1Char(','));
        // The link takes two steps: the part type's name finds its tblIdxes rows by ptypFld, and
        // their exIDstr finds the row of the linked table. idxFldPads plays no part on this path.
        query.joins = QStringLiteral("LEFT JOIN tblIdxes ON Parttypes.QX_PTypeName = tblIdxes.ptypFld LEFT JOIN ") + t +
                      QStringLiteral(" ON ") + t + QLatin1Char('.') + QuoteIdent(idxFld) +
                      QStringLiteral(" = tblIdxes.exIDstr");
        // Starts with a comma because it continues an existing ordering. Of several crosslinks of
        // one part type, the lowest tblIdxes.ID comes first.
        query.order = QStringLiteral(", tblIdxes.ID");
    }
    return true;
}

bool FindColumnByAttribute(const QString& attribute, const ReportDefRec& def, int& index)
{
    // `index` is written only on a match; otherwise it keeps the caller's value.
    for (int i = 0; i < def.ColumnCount(); ++i) {
        if (def.Columns[i].Attribute == attribute) {
            index = i;
            return true;
        }
    }
    return false;
}

void FillItemCountColumn(ReportRows& rows, int itemCountColumn, int lastColumn)
{
    // Reads the marker from the last column, so the not-installed marks must be in place before
    // this runs. Any text there other than exactly "-NI-" counts as 1.
    for (int row = 1; row < rows.RowCount(); ++row)
        rows.SetCell(itemCountColumn, row, rows.Cell(lastColumn, row) == kNI ? QStringLiteral("0") : QStringLiteral("1"));
}

QString DesignCellText(const DesignPartRec& part, const QString& field)
{
    // The fixed names are tested before the attribute list, so an attribute called "Layer" or
    // "Decal" is never reached. The comparisons are exact: "parttype" is accepted as a second
    // spelling, but "PARTTYPE" is looked up as an attribute.
    if (field == QLatin1String("RefDes"))
        return part.RefDes;
    if (field == QLatin1String("Parttype") || field == QLatin1String("parttype"))
        return part.Parttype;
    if (field == QLatin1String("Decal") || field == QLatin1String("DecalName"))
        return part.Decal;
    if (field == QLatin1String("Xloc"))
        return NumberText(part.Xloc);
    if (field == QLatin1String("Yloc"))
        return NumberText(part.Yloc);
    if (field == QLatin1String("Rotation"))
        return NumberText(part.Rotation);
    if (field == QLatin1String("Layer"))
        return QString::number(part.Layer);
    if (field == QLatin1String("SMT"))
        return part.SMT ? QStringLiteral("True") : QStringLiteral("False");
    if (field == QLatin1String("LFam"))
        return part.LogicFamily;
    for (const NameValueRec& attribute : part.Attributes) {
        // The first attribute of that name wins, even with an empty value.
        if (attribute.Name == field)
            return attribute.Value;
    }
    return QString();
}

// Changes both arguments: merged values are written into the caller's parts and design sources
// into def.Columns. Substitutes and not-installed flags of a variant stay in the local copy. A
// library read that fails gives the empty grid after a box, whereas a linked table that fails only
// leaves its cells empty.
ReportRows CollectReportRows(QList<DesignPartRec>& parts, ReportDefRec& def)
{
    if (parts.isEmpty()) {
        MsgBox(QStringLiteral("No parts were found. Please check and retry."));
        return {};
    }
    if (def.MergeAttrCount() > 0)
        ApplyMergeAttrs(parts, def);

    // Taken after the merge, so the copy carries the merged values as well.
    QList<DesignPartRec> copy = parts;
    const bool isVariant = !def.VariantName.isEmpty();
    if (isVariant) {
        for (DesignPartRec& part : copy) {
            for (const PartVariantEntry& entry : part.Variants) {
                // Name and revision must both match. With several matching entries the last
                // substitute stands, and NotInstalled is only ever set here, never cleared.
                if (entry.VariantName != def.VariantName || entry.VariantRev != def.VariantRev)
                    continue;
                // The substitute has to be in place before the grouping below, so that library and
                // linked values are those of the substitute and not of the original part type.
                if (!entry.Substitute.isEmpty())
                    part.Parttype = entry.Substitute;
                if (!entry.Installed)
                    part.NotInstalled = true;
            }
        }
    }

    const int lastColumn = def.ColumnCount() - 1;
    // One row more than parts: 10 parts give 11 rows, with the headers in row 0.
    ReportRows rows(def.ColumnCount(), int(copy.size()) + 1);
    for (int c = 0; c < def.ColumnCount(); ++c)
        rows.SetCell(c, 0, def.Columns[c].Header);

    QList<PtypeGroupRec> groups = GroupPartsByPtype(copy);
    SetDesignSourceColumns(def);
    const QStringList sources = GroupColumnsBySource(def);

    QStringList ptypeColumns;
    DbError err;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), ptypeColumns, &err)) {
        ShowRowsError(err);
        return {};
    }
    const LibraryColumns split = SplitLibraryColumns(def, ptypeColumns);

    // The mark goes to the last column by its position, not by its Attribute; FillItemCountColumn
    // looks for it there.
    CollectNIcolumn(copy, rows, lastColumn);

    // FillPtypeColumns has to come first, as it stores the part type IDs by which FillAttrColumns
    // selects its rows.
    if (!FillPtypeColumns(groups, split, rows, &err)
        || (!split.attrNames.isEmpty() && !FillAttrColumns(groups, split, rows, &err))) {
        ShowRowsError(err);
        return {};
    }

    bool linkedProblem = false;
    for (const QString& source : sources) {
        // The library sources are filled above and "Item Count" at the end; columns with an empty
        // source or "QX" are not filled by this loop.
        if (source.isEmpty() || source == QLatin1String("QX") || source == QLatin1String("QX_Attributes") ||
            source == QLatin1String("Parttypes") || source == QLatin1String("Item Count"))
            continue;
        if (source == kNI) {
            // Only a variant marks parts: an entry without a name belongs to no variant, so the
            // master list counts every part.
            if (!isVariant)
                continue;
            for (qsizetype i = 0; i < copy.size(); ++i) {
                for (const PartVariantEntry& entry : copy[i].Variants) {
                    if (entry.VariantName == def.VariantName && entry.VariantRev == def.VariantRev && !entry.Installed)
                        rows.SetCell(lastColumn, int(i) + 1, kNI);
                }
            }
            continue;
        }
        QList<int> indexes;
        const QStringList fields = GetSourceColumns(source, def, indexes);
        if (source == kDesignTable || source == QLatin1String("Design")) {
            for (qsizetype i = 0; i < copy.size(); ++i) {
                for (qsizetype f = 0; f < fields.size(); ++f)
                    rows.SetCell(indexes[f], int(i) + 1, DesignCellText(copy[i], fields[f]));
            }
            continue;
        }
        // After one failed read the remaining linked tables are passed over, so the box appears
        // once. Design columns that come later in the list are still filled.
        if (linkedProblem)
            continue;
        // A source whose single field is the part type, in any letter case, is passed over without
        // a query or a box.
        if (fields.size() == 1 && fields.first().toLower() == QLatin1String("parttype"))
            continue;
        GroupRowsQuery query;
        // A failure here concerns this table alone and the next linked table is still tried.
        // Passing the Parttypes columns saves reading the schema again for each table.
        if (!BuildLinkedQuery(fields, source, query, &ptypeColumns)) {
            MsgBox(QStringLiteral("Failed to collect information from table ") + source, MsgButtons::OK,
                   QStringLiteral("Warning..."));
            continue;
        }
        if (!FillLinkedColumns(groups, indexes, query, rows)) {
            MsgBox(QStringLiteral("Problem in extracting data from linked table ") + source +
                       QStringLiteral(".\r\nThe output data will be incomplete.\r\n"
                                      "Please reselect the fields in Report builder and retry."),
                   MsgButtons::OK, QStringLiteral("Linked data problem..."));
            linkedProblem = true;
        }
    }

    // Comes last because it reads the finished marks. Each part row gets 1, or 0 when not
    // installed; with CollectByPartCode the column is left alone here, and MakeCollectedList
    // writes the group counts into it.
    int itemCount = -1;
    if (!def.CollectByPartCode && FindColumnByAttribute(QStringLiteral("Item Count"), def, itemCount))
        FillItemCountColumn(rows, itemCount, lastColumn);
    return rows;
}

} // namespace korvane
