/*
 * Edits the per-variant entries of loaded parts in memory and answers the part type questions
 * those edits raise from the Parttypes table. Grid selections become cells in BuildSelectedCells,
 * which SetCellAopts and RemoveAoptsOfCells then apply to the parts. VariantCount and AttrCount
 * say how many leading elements of their lists are in use, so an edit that adds or removes an
 * element has to change list and count together. RewriteVariantAttribute builds its text from the
 * entries as they stand, so it must run after they have been changed.
 */
#include "variants/model/basCellEdits.h"

#include "common/VariantTexts.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "library/formats/PartDataLookups.h"
#include "variants/model/basVariantModel.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

void SplitVariantLabel(const QString& label, QString& name, QString& rev)
{
    const QStringList pieces = label.split(QLatin1Char(':'));
    name = pieces.value(0);
    // "A:2" gives name "A" and revision "2"; "A:2:x" has three pieces, so it gives "A" with an
    // empty revision.
    rev = pieces.size() == 2 ? pieces.at(1) : QString();
}

bool RewriteVariantAttribute(DesignPartRec& part, const QString& variantAttrName)
{
    // Entries past the count are leftovers and must not reach the text; the minimum covers a count
    // larger than the list.
    QList<PartVariantEntry> counted = part.Variants.mid(0, qMin(part.VariantCount, part.Variants.size()));
    const VariantText value = BuildVariantAttrValue(counted);
    // Leaves before any attribute is touched, so a refused text keeps the old value. The entries
    // the caller has already changed are not rolled back.
    if (!value.ok())
        return false;
    const qsizetype count = qMin(part.AttrCount, part.Attributes.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (part.Attributes.at(i).Name.compare(variantAttrName, Qt::CaseInsensitive) == 0) {
            part.Attributes[i].Value = value.Text;
            return true;
        }
    }
    NameValueRec attr;
    attr.Name = variantAttrName;
    attr.Value = value.Text;
    // Cuts uncounted leftovers so that the new attribute lands inside the counted range. With
    // AttrCount 2 and four stored elements, the list shrinks to two, the attribute goes to index 2
    // and the count becomes 3.
    part.Attributes.resize(count);
    part.Attributes.append(attr);
    part.AttrCount = count + 1;
    return true;
}

void SetCellAopts(QList<DesignPartRec>& parts, const QList<SelectedCellRec>& cells, bool installed,
                  const QString& substitute, const QList<StringPairRec>& pairs, const QString& variantAttrName)
{
    // The index can be built once for all cells because the loop changes entries and attributes,
    // not the order of the parts or their designators.
    const QHash<QString, qsizetype> first = FirstPartIdxByRefDes(parts);
    for (const SelectedCellRec& cell : cells) {
        const auto found = first.constFind(cell.RefDes);
        if (found == first.cend())
            continue;
        const auto part = parts.begin() + *found;
        QList<qsizetype> targets;
        // Set when the target entry does not carry the cell's variant yet, so that name and
        // revision are written with the other fields below.
        bool fresh = false;
        if (part->VariantCount <= 0) {
            part->Variants = {PartVariantEntry{}};
            part->VariantCount = 1;
            targets.append(0);
            fresh = true;
        } else {
            const qsizetype count = qMin(part->VariantCount, part->Variants.size());
            qsizetype lastNameless = -1;
            for (qsizetype i = 0; i < count; ++i) {
                const PartVariantEntry& e = part->Variants.at(i);
                if (e.VariantName == cell.VariantName && e.VariantRev == cell.VariantRev)
                    targets.append(i);
                else if (e.VariantName.isEmpty() && e.VariantRev.isEmpty())
                    lastNameless = i;
            }
            // For entries A, nameless, B, nameless and a cell of variant C, index 3 is reused
            // because the last nameless one wins. With only A and B counted, the list is cut to
            // two, C goes to index 2 and the count becomes 3.
            if (targets.isEmpty()) {
                fresh = true;
                if (lastNameless >= 0) {
                    targets.append(lastNameless);
                } else {
                    part->Variants.resize(count);
                    part->Variants.append(PartVariantEntry{});
                    part->VariantCount = count + 1;
                    targets.append(count);
                }
            }
        }
        for (qsizetype i : targets) {
            PartVariantEntry& e = part->Variants[i];
            e.Installed = installed;
            // Both flags follow the same argument: a substituted cell has both true, a
            // not-installed one both false.
            e.HasSubstitute = installed;
            e.Substitute = substitute;
            e.Properties = pairs;
            e.PropertyCount = pairs.size();
            e.Spare2.clear();
            if (fresh) {
                e.VariantName = cell.VariantName;
                e.VariantRev = cell.VariantRev;
            }
        }
        RewriteVariantAttribute(*part, variantAttrName);
    }
}

QList<PartVariantEntry> RemoveAssOptFromAopts(const QList<PartVariantEntry>& entries, const QString& name,
                                              const QString& rev)
{
    // Works on a copy, so the caller's list changes only when the result is assigned back to it.
    QList<PartVariantEntry> result = entries;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result.at(i).VariantName == name && result.at(i).VariantRev == rev) {
            result.removeAt(i);
            break;
        }
    }
    return result;
}

void RemoveAoptsOfCells(QList<DesignPartRec>& parts, const QList<SelectedCellRec>& cells,
                        const QString& variantAttrName)
{
    // Every part of each designator, in list order: a designator may stand on more than one part.
    QHash<QString, QList<qsizetype>> partsOf;
    for (qsizetype i = 0; i < parts.size(); ++i)
        partsOf[parts.at(i).RefDes].append(i);
    for (const SelectedCellRec& cell : cells) {
        for (const qsizetype index : partsOf.value(cell.RefDes)) {
            DesignPartRec& part = parts[index];
            if (part.VariantCount <= 0)
                continue;
            bool changed = false;
            qsizetype i = 0;
            // The index stays put after a removal because the next entry moves into its place.
            // Removing A from A, B, A, C leaves B, C and lowers the count by two.
            while (i < part.VariantCount && i < part.Variants.size()) {
                const PartVariantEntry& e = part.Variants.at(i);
                if (e.VariantRev == cell.VariantRev && e.VariantName == cell.VariantName) {
                    // The first match the helper finds is entry i, since the earlier ones have
                    // already been compared and passed over. The reference e points into the list
                    // replaced here and must not be used afterwards.
                    part.Variants = RemoveAssOptFromAopts(part.Variants, cell.VariantName, cell.VariantRev);
                    --part.VariantCount;
                    changed = true;
                } else {
                    ++i;
                }
            }
            if (changed)
                RewriteVariantAttribute(part, variantAttrName);
        }
    }
}

void RemoveVariantFromParts(QList<DesignPartRec>& parts, const VariantRec& variant, const QString& variantAttrName)
{
    for (DesignPartRec& part : parts) {
        const qsizetype count = qMin(part.VariantCount, part.Variants.size());
        for (qsizetype i = 0; i < count; ++i) {
            const PartVariantEntry& e = part.Variants.at(i);
            if (e.VariantName == variant.Name && e.VariantRev == variant.Rev) {
                part.Variants.removeAt(i);
                --part.VariantCount;
                RewriteVariantAttribute(part, variantAttrName);
                // Stopping here matters: count and e both describe the list as it was before the
                // removal.
                break;
            }
        }
    }
}

QList<SelectedCellRec> BuildSelectedCells(const QStringList& labels, const QStringList& refDeses,
                                          const std::function<int(const QString&)>& rowOfRefDes,
                                          const std::function<int(const QString&)>& colOfLabel)
{
    QList<SelectedCellRec> cells;
    // Designators R1, R2 with labels A, B give R1/A, R1/B, R2/A, R2/B. An empty lookup function
    // leaves row or column at 0.
    for (const QString& refDes : refDeses) {
        for (const QString& label : labels) {
            SelectedCellRec cell;
            cell.RefDes = refDes;
            cell.Row = rowOfRefDes ? rowOfRefDes(refDes) : 0;
            cell.Col = colOfLabel ? colOfLabel(label) : 0;
            SplitVariantLabel(label, cell.VariantName, cell.VariantRev);
            cells.append(cell);
        }
    }
    return cells;
}

QStringList SplitListText(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    // Splitting an empty text would give one empty element, hence the early return. Empty pieces
    // between commas are kept: "R1,,R2" gives three elements.
    if (compact.isEmpty())
        return {};
    return compact.split(QLatin1Char(','));
}

bool SubstDecalMatches(const QString& substitute, const QString& partDecals)
{
    // Asked first, so a substitute without a Parttypes row passes even when the part has no
    // decals.
    if (!PtypeExists(substitute))
        return true;
    if (partDecals.isEmpty())
        return false;
    QString list;
    GetPtypeFieldValue(substitute, QStringLiteral("QX_DECAL"), list);
    return DecalListsShare(list, partDecals);
}

bool DecalListsShare(const QString& substituteDecals, const QString& partDecals)
{
    if (partDecals.isEmpty())
        return false;
    const QStringList theirs = substituteDecals.split(QLatin1Char(':'));
    const QStringList ours = partDecals.split(QLatin1Char(':'));
    // Position in the lists does not matter: "SO8:SOIC8" and "DIP8:SO8" share SO8. The comparison
    // is case-sensitive.
    for (const QString& d : theirs)
        if (ours.contains(d))
            return true;
    return false;
}

namespace {

// A text for LIKE ... ESCAPE '\' that matches itself only.
QString LikeLiteral(const QString& text)
{
    QString out = text;
    // The backslash has to be doubled first; done later, it would also double the ones added for
    // "%" and "_". "A_1%" becomes "A\_1\%".
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}

} // namespace

bool LoadCandidateRows(bool allParts, const QString& basePtype, const QString& baseDecal, const QString& substAttr,
                       QList<CandidateRow>& rows, bool* twoColumns)
{
    rows.clear();
    // The column name goes into the SQL text, since an identifier cannot be bound as a value; it
    // is therefore looked up here and quoted below. If the lookup gives nothing, the query reads
    // names only.
    const QString column = substAttr.isEmpty() ? QString() : FindPtypeColumn(substAttr);
    if (twoColumns)
        *twoColumns = !column.isEmpty();
    QString sql = QStringLiteral("SELECT QX_PTypeName") +
                  (column.isEmpty() ? QString() : QStringLiteral(", ") + QuoteIdent(column)) +
                  QStringLiteral(" FROM Parttypes WHERE QX_PTypeName <> :p");
    QVariantMap values{{QStringLiteral(":p"), basePtype}};
    if (!allParts) {
        // The decal list is exactly D, ends with ":D" or starts with "D:"; "_" and "%" are literal.
        sql += QStringLiteral(" AND (QX_DECAL = :d OR QX_DECAL LIKE :tail ESCAPE '\\' OR QX_DECAL LIKE :head ESCAPE '\\')");
        values.insert(QStringLiteral(":d"), baseDecal);
        // The wildcard is joined on after the escaping so that it stays active. Decal "SO_8" gives
        // the patterns "%:SO\_8" and "SO\_8:%".
        values.insert(QStringLiteral(":tail"), QStringLiteral("%:") + LikeLiteral(baseDecal));
        values.insert(QStringLiteral(":head"), LikeLiteral(baseDecal) + QStringLiteral(":%"));
    }
    sql += QStringLiteral(" ORDER BY ") + CaseBlindOrder(adoConn(), QStringLiteral("QX_PTypeName"));
    QSqlQuery query(adoConn());
    // On failure the rows are already empty and twoColumns is already set.
    if (!RunQuery(query, sql, values))
        return false;
    while (query.next()) {
        CandidateRow row;
        row.Parttype = query.value(0).toString();
        if (!column.isEmpty())
            row.SubstValue = query.value(1).toString();
        rows.append(row);
    }
    return true;
}

} // namespace korvane
