/*
 * Turns the parts of an open design into compare records, and design parts into copies that carry
 * the attributes the library stores for their decals. A record takes its name and key from the
 * part object, then walks the attribute list, filtering and trimming it. The two collecting
 * functions loop over a part list, leave out suppressed families, drive the progress and call the
 * one-part builders. The decal functions read the shared back-end connection instead and put the
 * same ignore test on the stored names. Remapping comes from the current run, so it must be set
 * before Logic parts are collected.
 */
#include "verify/engine/DesignCompareRecs.h"

#include "verify/engine/AttrCompare.h"

#include "common/RunState.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeExport.h"
#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"

#include <QHash>
#include <QSqlQuery>

namespace korvane {

namespace {

NameValueRec Entry(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// The value of the Logic part's attribute of that name; "" when it has none.
QString LogicAttrValue(ILogicComponent& part, const QString& name)
{
    const std::shared_ptr<IPadsAttributes> attrs = part.Attributes();
    // A part may give no attribute list, and a list no such entry. Both end as an empty string,
    // which the caller cannot tell from an attribute whose value is empty.
    const std::shared_ptr<IPadsAttribute> attr = attrs ? attrs->Item(name) : nullptr;
    return attr ? attr->Value() : QString();
}

QStringList LocalNamesIf(bool skipLocal) { return skipLocal ? GetLocalAttrNames() : QStringList(); }

} // namespace

bool IsNameIgnored(const QString& name, const QStringList& globalIgnored)
{
    if (name.isEmpty())
        return true;
    // Blank entries are passed over, so an empty row in the list ignores nothing.
    for (const QString& pattern : globalIgnored)
        if (!pattern.isEmpty() && IsLikeIgnoreCase(name, pattern))
            return true;
    return false;
}

bool IsFamilySuppressed(const QString& family, const QStringList& suppressed)
{
    // The comparison respects letter case: an entry "TTL" leaves the family "ttl" in. Because
    // blank entries are skipped, a part with an empty family is never suppressed.
    for (const QString& entry : suppressed)
        if (!entry.isEmpty() && entry == family)
            return true;
    return false;
}

CompareRec LogicPartToCompareRec(ILogicComponent& part, const QStringList& globalIgnored, bool metric, bool skipLocal,
                                 bool addDecal)
{
    const QStringList localNames = LocalNamesIf(skipLocal);
    const RunState& run = CurrentRun();
    CompareRec rec;
    rec.Key = part.Parttype();
    rec.ItemName = part.Name();
    // The decal entry is added outside the loop, so neither the ignore list nor the local names
    // can remove it.
    if (addDecal)
        rec.Attributes.append(DecalListEntry(part.PCBDecal()));
    if (const std::shared_ptr<IPadsAttributes> attrs = part.Attributes()) {
        for (const std::shared_ptr<IPadsAttribute>& attr : *attrs) {
            if (!attr)
                continue;
            const QString rawName = attr->Name();
            // Names dropped here never reach the remap test below. A remap attribute that is
            // itself ignored, or local while local names are skipped, therefore leaves the part
            // type as the key.
            if (IsNameIgnored(rawName, globalIgnored) || (skipLocal && IsLocalAttribute(localNames, rawName)))
                continue;
            NameValueRec entry = Entry(rawName.trimmed(), attr->Value().trimmed());
            // The key is copied before the conversion below: a remap value "10mm" stays "10mm" as
            // the key even if the attribute's own value is converted. The attribute is still
            // appended like the others. If several names match, the last one sets the key.
            if (run.blnUseRemapping && !run.strRemapAttribute.isEmpty() &&
                entry.Name.compare(run.strRemapAttribute, Qt::CaseInsensitive) == 0)
                rec.Key = entry.Value;
            if (metric)
                entry.Value = ConvertMmValue(entry.Value);
            rec.Attributes.append(entry);
        }
    }
    // Counted after the loop, so the decal entry is included: with addDecal and three attributes
    // kept, the count is 4.
    rec.AttrCount = rec.Attributes.size();
    return rec;
}

QList<CompareRec> CollectLogicCompareRecs(const QList<std::shared_ptr<ILogicComponent>>& parts, bool metric,
                                          IProgress* progress, bool collectAttrs, bool skipLocal, bool addDecal,
                                          const QStringList& globalIgnored, const QStringList& suppressed)
{
    QList<CompareRec> records;
    if (progress && !parts.isEmpty())
        progress->SetMax(static_cast<int>(parts.size()));
    int done = 0;
    const RunState& run = CurrentRun();
    for (const std::shared_ptr<ILogicComponent>& part : parts) {
        if (!part || IsFamilySuppressed(part->PartTypeLogic(), suppressed))
            continue;
        // Only kept parts advance the value, while the maximum counts the whole list. With ten
        // parts, two of them suppressed, it climbs to 8 and then returns to 0.
        if (progress)
            progress->SetValue(++done);
        CompareRec rec;
        if (collectAttrs) {
            rec = LogicPartToCompareRec(*part, globalIgnored, metric, skipLocal, addDecal);
            // The pair shows the real part type even when remapping has replaced Key, so the
            // record carries both.
            rec.KeyPairs = {Entry(QStringLiteral("parttype"), part->Parttype())};
        } else {
            // Key stays empty on this path; the part type or remap value goes into the key pair
            // alone. A part without the remap attribute gets an empty value, not its part type.
            const QString key = run.blnUseRemapping ? LogicAttrValue(*part, run.strRemapAttribute) : part->Parttype();
            rec.KeyPairs = {Entry(QStringLiteral("parttype"), key)};
        }
        rec.KeyPairCount = 1;
        rec.Source = QStringLiteral("PowerLogic");
        rec.ItemName = part->Name();
        records.append(rec);
    }
    if (progress)
        progress->SetValue(0);
    return records;
}

CompareRec LayoutPartToCompareRec(ILayoutComponent& component, const QStringList& globalIgnored, bool skipLocal,
                                  bool addDecal)
{
    const QStringList localNames = LocalNamesIf(skipLocal);
    // Source is not filled for Layout parts and stays empty, unlike the Logic records.
    CompareRec rec;
    rec.Key = component.Parttype();
    rec.KeyPairs = {Entry(QStringLiteral("decal"), component.Decal())};
    rec.KeyPairCount = 1;
    rec.ItemName = component.Name();
    // The compatible decals become one value: "SO8" and "SOIC8" give "SO8:SOIC8". Their order is
    // part of the text, so it matters to a plain text comparison.
    if (addDecal)
        rec.Attributes.append(DecalListEntry(component.DecalCompatibleList().join(QLatin1Char(':'))));
    if (const std::shared_ptr<IPadsAttributes> attrs = component.Attributes()) {
        for (const std::shared_ptr<IPadsAttribute>& attr : *attrs) {
            if (!attr)
                continue;
            const QString rawName = attr->Name();
            if (IsNameIgnored(rawName, globalIgnored) || (skipLocal && IsLocalAttribute(localNames, rawName)))
                continue;
            rec.Attributes.append(Entry(rawName.trimmed(), attr->Value().trimmed()));
        }
    }
    rec.AttrCount = rec.Attributes.size();
    return rec;
}

QList<CompareRec> CollectLayoutCompareRecs(const QList<std::shared_ptr<ILayoutComponent>>& components,
                                           const QStringList& globalIgnored, const QStringList& suppressed,
                                           IProgress* progress, bool addDecal)
{
    QList<CompareRec> records;
    if (progress && !components.isEmpty())
        progress->SetMax(static_cast<int>(components.size()));
    int done = 0;
    for (const std::shared_ptr<ILayoutComponent>& component : components) {
        if (!component || IsFamilySuppressed(component->PartTypeLogic(), suppressed))
            continue;
        if (progress)
            progress->SetValue(++done);
        records.append(LayoutPartToCompareRec(*component, globalIgnored, true, addDecal));
    }
    if (progress)
        progress->SetValue(0);
    return records;
}

QList<NameValueRec> GetDecalAttrsForCompare(const QString& decal, const QStringList& globalIgnored, bool metric,
                                            qsizetype& count, DbError* err)
{
    QList<NameValueRec> attrs;
    // Cleared before anything can fail, so each early return leaves a count of 0 with the empty
    // list.
    count = 0;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return attrs;
    }
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT a.Name, a.Value FROM QX_PCB_Decals_Attributes a "
                                 "INNER JOIN QX_PCB_Decals d ON a.ID_Decal = d.ID WHERE d.DecalName = :decal "
                                 "ORDER BY a.ID"),
                  {{QStringLiteral(":decal"), decal}}, err))
        return attrs;
    while (q.next()) {
        const QVariant value = q.value(1);
        const QString name = q.value(0).toString();
        // The value is tested before any conversion, and an attribute without a value is treated
        // as absent rather than as an empty entry.
        if (value.isNull() || value.toString().isEmpty() || IsNameIgnored(name, globalIgnored))
            continue;
        attrs.append(Entry(name, metric ? ConvertMmValue(value.toString()) : value.toString()));
    }
    count = attrs.size();
    return attrs;
}

QList<DesignPartRec> PartsWithLibDecalAttrs(bool metric, const QStringList& globalIgnored,
                                            const QList<DesignPartRec>& parts, DbError* err)
{
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return {};
    }
    // The attribute rows of every decal the parts name, each decal asked once and a chunk of them
    // per statement (a statement per part is a round trip each on a server), as
    // GetDecalAttrsForCompare reads them.
    QStringList decals;
    // Maps a decal name to its slot in decals and attrsOf. Parts with decals A, B, A give decals
    // [A, B] and slots 0 and 1; the third part reuses slot 0. Names differing only in letter case
    // get separate slots.
    QHash<QString, qsizetype> placeOf;
    for (const DesignPartRec& part : parts) {
        if (!placeOf.contains(part.Decal)) {
            placeOf.insert(part.Decal, decals.size());
            decals << part.Decal;
        }
    }
    // Sized before the read, so a decal without stored attributes keeps an empty list in its slot.
    QList<QList<NameValueRec>> attrsOf(decals.size());
    const bool read = ReadRowsOfTexts(
        adoConn(),
        {QStringLiteral("QX_PCB_Decals"), QStringLiteral("DecalName"), QStringLiteral("a.Name, a.Value"),
         QStringLiteral("INNER JOIN QX_PCB_Decals_Attributes a ON a.ID_Decal = QX_PCB_Decals.ID"), QStringLiteral("a.ID")},
        decals,
        [&](qsizetype first, qsizetype, const QHash<qsizetype, QList<QVariantList>>& found) {
            for (auto rows = found.cbegin(); rows != found.cend(); ++rows) {
                // The row key counts within the chunk and first is where the chunk starts in
                // decals. In a chunk starting at 200, key 3 fills slot 203. Without the offset,
                // later chunks would write into the first slots.
                QList<NameValueRec>& attrs = attrsOf[first + rows.key()];
                for (const QVariantList& row : *rows) {
                    const QVariant value = row.at(1);
                    const QString name = row.at(0).toString();
                    if (value.isNull() || value.toString().isEmpty() || IsNameIgnored(name, globalIgnored))
                        continue;
                    attrs.append(Entry(name, metric ? ConvertMmValue(value.toString()) : value.toString()));
                }
            }
            return true;
        },
        err);
    // A failed read gives no copies at all, even if some chunks had already been stored, so no
    // part is returned with attributes half read.
    if (!read)
        return {};
    QList<DesignPartRec> copies;
    for (const DesignPartRec& part : parts) {
        DesignPartRec copy = part;
        // The first loop gave each part's decal a slot, so the lookup cannot miss. The part's own
        // attributes are replaced, not merged, and the list passed in stays unchanged.
        copy.Attributes = attrsOf.at(placeOf.value(part.Decal));
        copy.AttrCount = copy.Attributes.size();
        copies.append(copy);
    }
    return copies;
}

} // namespace korvane
