/*
 * Checks part attributes of the open PADS design against the library and leaves the differences in
 * VerifyRun().VerifyResults. RunAttributeVerification picks one of three paths, Logic parts,
 * Layout parts by decal, or Layout parts by part type; the free functions narrow the part list and
 * turn it into compare records for CompareItemLists. VerifyResults is shared state that outlives a
 * run: a one-part run starts from a copy of it, so it builds on the set an earlier run left there.
 * Database and PADS failures travel as a RunFailure to the single handler at the end of the run.
 */
#include "verify/AttributeVerifyRun.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TypedArrays.h"
#include "database/Backend.h"
#include "database/IgnoreLists.h"
#include "library/formats/PtypeExport.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/PadsSessions.h"
#include "pads/load/LogicVerifyLoader.h"
#include "verify/LogicExportWatch.h"
#include "verify/VerifyLookups.h"
#include "verify/engine/AttrCompare.h"
#include "verify/engine/DesignCompareRecs.h"
#include "verify/engine/LibCompareRecs.h"
#include "verify/engine/SubstituteCheck.h"
#include "verify/engine/VerifyRunState.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kCompleted = QStringLiteral("Verify completed.");

// A failure inside the run: it ends the run with its number and description.
struct RunFailure {
    // Holds the number of a DbError or a PadsStatus, whichever call failed; both end up in
    // AttrVerifyResult::Number.
    int number = 0;
    QString description;
};

// Bridges the database helpers, which report through a DbError, to the exception that ends the
// run. Call it after each such helper, before its return value is used.
void ThrowIfSet(const DbError& err)
{
    if (err.IsSet())
        throw RunFailure{err.number, err.description};
}

// Drops blank entries so that isEmpty() on the result means no family is suppressed: {""} becomes
// an empty list and the family filter is skipped, while {"", "RES"} becomes {"RES"}.
QStringList NonEmpty(const QStringList& list)
{
    QStringList kept;
    for (const QString& entry : list)
        if (!entry.isEmpty())
            kept.append(entry);
    return kept;
}

// An early end that is no failure: Verified and Failed both stay false, so the caller has just the
// message to show.
AttrVerifyResult Ended(const QString& message)
{
    AttrVerifyResult result;
    result.Message = message;
    return result;
}

// A finished comparison, also used when no difference was found or nothing was left to compare.
AttrVerifyResult Done(const QString& message = kCompleted)
{
    AttrVerifyResult result;
    result.Message = message;
    result.Verified = true;
    return result;
}

// Many designators can share one part type, and Key holds the part type, so the library is asked
// by key rather than once per record.
QStringList DistinctKeys(const QList<CompareRec>& records)
{
    QStringList keys;
    for (const CompareRec& rec : records)
        ArrayPlusItemIfNew(rec.Key, keys);
    return keys;
}

// The count is the one the application gave for its components before reading, so the box can name
// a positive number although no part came through. The callers end with an empty message
// afterwards, as the user has already been told.
void NoPartsBox(int count, const QString& app)
{
    MsgBox(QString::number(count) + QStringLiteral(" parts detected in ") + app +
               QStringLiteral(", none could be extracted.") + QStringLiteral("\r\n") + QStringLiteral("You might run ") +
               app + QStringLiteral(" in demo mode or all parts belong to ignored logic families."),
           MsgButtons::OK, QStringLiteral("No parts ?"));
}

// The set after a one-part run: the part's results merged, or blanked when it no longer differs.
CompareResultSet MergedOnePart(const CompareResultSet& onePart, const QString& partName, bool& stillDiffers)
{
    // Works on a copy; the caller assigns the returned set to VerifyResults, so the shared set is
    // replaced in one step.
    CompareResultSet merged = VerifyRun().VerifyResults;
    // An empty one-part result means the part now matches, so its old entries must be blanked
    // here; merging an empty set would carry no news about the part.
    if (onePart.Count == 0) {
        BlankResultsOfPart(partName, merged);
        stillDiffers = false;
    } else {
        MergeResultSets(onePart, merged);
        stillDiffers = true;
    }
    return merged;
}

} // namespace

// ---- helpers

bool KeepPartsWithLibraryPtypes(QList<DesignPartRec>& parts, QStringList& missing, DbError* err)
{
    // Every part type asked once, a chunk of names per statement.
    QStringList names;
    // Names are gathered with repeats, one per part, and tested against the returned set below.
    for (const DesignPartRec& part : parts)
        names << part.Parttype;
    DbError failure;
    const QSet<QString> stored = StoredPtypeNames(names, &failure);
    // Leaves before either output is assigned, so after a failed read both lists still hold what
    // the caller passed in.
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    QList<DesignPartRec> kept;
    QStringList notStored;
    for (const DesignPartRec& part : parts) {
        if (stored.contains(part.Parttype))
            kept.append(part);
        else
            notStored.append(part.RefDes);
    }
    parts = kept;
    missing = notStored;
    return true;
}

// A part can be both kept and reported. With R1 holding "0603:0805:1206" and just 0603 and 1206
// stored, `parts` gets two R1 copies, one per stored decal, and `missing` gets R1 for 0805.
bool KeepPartsWithLibraryDecals(QList<DesignPartRec>& parts, QStringList& missing, DbError* err)
{
    QStringList decals;
    for (const DesignPartRec& part : parts)
        if (!part.Decal.isEmpty())
            decals << part.Decal.split(QLatin1Char(':'));
    DbError failure;
    const QSet<QString> stored = StoredPcbDecals(decals, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    QList<DesignPartRec> kept;
    QStringList notStored;
    for (const DesignPartRec& part : parts) {
        if (part.Decal.isEmpty())
            continue;
        for (const QString& decal : part.Decal.split(QLatin1Char(':'))) {
            if (stored.contains(decal)) {
                // The copy carries one decal instead of the whole list, so later steps can look it
                // up by its plain name.
                DesignPartRec copy = part;
                copy.Decal = decal;
                kept.append(copy);
            } else if (!notStored.contains(part.RefDes)) {
                notStored.append(part.RefDes);
            }
        }
    }
    parts = kept;
    missing = notStored;
    return true;
}

// Appends to `substitutes` without clearing it; the return value tells whether this call added
// something, not whether the list has entries.
bool BuildVariantSubstituteParts(const QList<DesignPartRec>& parts, QList<DesignPartRec>& substitutes,
                                 const QStringList& suppressed)
{
    bool any = false;
    for (const DesignPartRec& part : parts) {
        if (part.VariantCount <= 0)
            continue;
        for (const PartVariantEntry& entry : part.Variants) {
            // An entry without property pairs has nothing to compare.
            if (entry.Substitute.isEmpty() || entry.Properties.isEmpty())
                continue;
            // The family is looked up for the substitute, not taken from the part, since a
            // replacement may belong to a suppressed family even when the original does not.
            const QString family = GetPtypeLogicFamily(entry.Substitute);
            if (IsFamilySuppressed(family, suppressed))
                continue;
            DesignPartRec record;
            record.RefDes = part.RefDes;
            record.Parttype = entry.Substitute;
            record.LogicFamily = family;
            NameValueRec property;
            // first() needs a non-empty list, which the check on entry.Properties above
            // guarantees. Further pairs of the entry are not carried over.
            property.Name = entry.Properties.first().Name;
            property.Value = entry.Properties.first().Content;
            NameValueRec variant;
            variant.Name = QStringLiteral("VariantName");
            variant.Value = entry.VariantName;
            record.Attributes = {property, variant};
            // Must match the two pairs just stored, because PartsToCompareObjs, for one, reads no
            // more attributes than AttrCount says.
            record.AttrCount = 2;
            substitutes.append(record);
            any = true;
        }
    }
    return any;
}

// Records come out in the order of the parts, one for each, even when every attribute is ignored.
// `progress` may be null.
QList<CompareRec> PartsToCompareObjs(const QList<DesignPartRec>& parts, IProgress* progress, bool addDecal,
                                     bool metric, const QStringList& globalIgnored)
{
    QList<CompareRec> records;
    if (parts.isEmpty())
        return records;
    if (progress)
        progress->SetMax(static_cast<int>(parts.size()));
    // With three parts the maximum is 3 and the bar shows 0, 1, 2, then returns to 0 after the
    // loop, ready for the next step.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (progress)
            progress->SetValue(static_cast<int>(i));
        const DesignPartRec& part = parts[i];
        CompareRec rec;
        rec.Key = part.Parttype;
        rec.ItemName = part.RefDes;
        rec.Source = QStringLiteral("Layout");
        NameValueRec ptype;
        ptype.Name = QStringLiteral("parttype");
        ptype.Value = part.Parttype;
        NameValueRec decal;
        decal.Name = QStringLiteral("decal");
        decal.Value = part.Decal;
        rec.KeyPairs = {ptype, decal};
        // Two pairs are stored but one is counted, so code that goes by the count sees the part
        // type and not the decal.
        rec.KeyPairCount = 1;
        rec.Extra2 = part.Decal;
        // The smaller of the two bounds the loop, so a count of 5 on a list of 3 reads 3 entries
        // instead of running past the end.
        const qsizetype count = qMin<qsizetype>(part.AttrCount, part.Attributes.size());
        for (qsizetype a = 0; a < count; ++a) {
            // A copy, because the value may be converted below while the caller's part must stay
            // as read.
            NameValueRec attr = part.Attributes[a];
            if (IsNameIgnored(attr.Name, globalIgnored))
                continue;
            if (metric)
                attr.Value = ConvertMmValue(attr.Value);
            rec.Attributes.append(attr);
        }
        // Taken before the decal entry is added. Four attributes with one ignored give AttrCount
        // 3, and with `addDecal` a list of 4.
        rec.AttrCount = rec.Attributes.size();
        if (addDecal)
            rec.Attributes.append(DecalListEntry(part.Decal));
        records.append(rec);
    }
    if (progress)
        progress->SetValue(0);
    return records;
}

// Entries are overwritten in place rather than removed, so the list keeps its length and the
// positions of the other results do not shift. Readers must therefore expect results with an empty
// FirstName.
void BlankResultsOfPart(const QString& partName, CompareResultSet& results)
{
    for (CompareResultRec& result : results.Results)
        if (result.FirstName == partName)
            result = CompareResultRec();
}

// ---- the run

AttrVerifyResult AttributeVerifyRun::RunAttributeVerification(bool oneOnly, bool& stillDiffers,
                                                              const QString& partName, const QString& partType)
{
    // Cleared first, so an early end or a failure also reports false.
    stillDiffers = false;
    // The options are copied once, so the whole run works with the same choices even if the
    // Options member changes meanwhile.
    const AttrVerifyOptions options = Options;
    ProgressState* progress = Progress;
    if (progress)
        progress->SetValue(0);
    // The lists are emptied before a session is looked for, so a run that ends early leaves them
    // empty. A one-part run keeps the part list.
    if (m_view)
        m_view->ClearPartsAndGridRows(!oneOnly);

    try {
        DbError err;
        const QStringList suppressed = NonEmpty(GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &err));
        ThrowIfSet(err);
        const QStringList ignored = GetIgnoredAttrs(kGlobalIgnoreList, &err);
        ThrowIfSet(err);
        // The conversion goes to the Layout readers; without the metric option they get a
        // default-constructed one.
        const MetricConversion convert = options.Metric ? MetricConversion(ConvertMmValue) : MetricConversion();

        if (options.Logic) {
            std::shared_ptr<ILogicApplication> app;
            if (!GetLogicApp(app))
                return Ended(QStringLiteral("No Logic session detected. Please open a file and retry."));
            // A missing document or component collection counts as zero parts, so both cases end
            // with the same message as an empty design.
            const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
            const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
            const int count = components ? components->Count() : 0;
            if (count < 1)
                return Ended(QStringLiteral("No parts in current Logic session. Please load a file and retry."));

            if (oneOnly) {
                // The part is fetched by name straight from the document, so this branch needs
                // neither the export nor the watch used by the full run.
                const QList<CompareRec> design =
                    CollectLogicCompareRecs(doc->GetObjects(LogicObjectComponent, partName, false), options.Metric,
                                            progress, true, true, true, ignored, suppressed);
                const QList<CompareRec> library =
                    PtypesToCompareObjects({partType}, {}, options.Metric, progress, true, &err);
                ThrowIfSet(err);
                const CompareResultSet onePart = CompareItemLists(design, library, QStringLiteral("Logic"),
                                                                  QStringLiteral("Library"), true,
                                                                  options.MissingAsEmpty, false);
                VerifyRun().VerifyResults = MergedOnePart(onePart, partName, stillDiffers);
                return Done();
            }

            // The loader must be given this wrapper and not `app`, otherwise LastExport() below
            // would stay empty.
            LogicExportWatch watched(app);
            QList<DesignPartRec> parts;
            if (!LoadLogicPartsForVerify(watched, options.Metric, QString(), false, suppressed, ignored, parts,
                                         progress)) {
                // The loader's plain false is sorted into three cases, and the order matters:
                // LastExport() has to hold a status before `ok` can be read. No export at all and
                // a failed export are errors; a good export without parts ends with the box.
                if (!watched.LastExport())
                    throw RunFailure{PadsStatus::NoDocument, QStringLiteral("The design could not be exported.")};
                if (!watched.LastExport()->ok)
                    throw RunFailure{watched.LastExport()->number, watched.LastExport()->description};
                NoPartsBox(count, QStringLiteral("Logic"));
                return Ended(QString());
            }
            if (!suppressed.isEmpty())
                parts = DropPartsOfLogicFamilies(parts, suppressed);
            // Tested before the library filter, so a remapped part counts even if its part type is
            // not stored. With remapping off, the answer of the earlier run is kept.
            const bool remapped = CurrentRun().blnUseRemapping ? IsAnyPartRemapped(parts) : RemappedFound;
            QStringList missing;
            // False comes with `err` filled, so ThrowIfSet leaves the run here.
            if (!KeepPartsWithLibraryPtypes(parts, missing, &err))
                ThrowIfSet(err);
            QList<DesignPartRec> substitutes;
            // Built from the filtered list, so variants of parts the library lacks add no
            // substitutes.
            const bool anySubstitutes = !parts.isEmpty() && BuildVariantSubstituteParts(parts, substitutes, suppressed);
            const QList<CompareRec> design = PartsToCompareObjs(parts, progress, true, options.Metric, ignored);
            if (design.isEmpty()) {
                // Nothing left to compare: no result, where one unnamed result without pairs was
                // listed as a differing part of a design whose parts the library all lacks.
                VerifyRun().VerifyResults = CompareResultSet();
                NotInLibraryRefs = missing;
                RemappedFound = remapped;
                if (m_view)
                    m_view->FillNotInLibrary(NotInLibraryRefs);
                return Done();
            }
            const QList<CompareRec> library =
                PtypesToCompareObjects(DistinctKeys(design), {}, options.Metric, progress, true, &err);
            ThrowIfSet(err);
            CompareResultSet results = CompareItemLists(design, library, QStringLiteral("Logic"),
                                                        QStringLiteral("Library"), true, options.MissingAsEmpty, false);
            // Substitute differences are added to the local set, and a failure while reading them
            // still leaves the shared results untouched.
            if (anySubstitutes) {
                bool anyFound = false;
                const QList<VerifyDiffRec> diffs = VerifySubstituteAttrs(substitutes, anyFound, &err);
                ThrowIfSet(err);
                if (!diffs.isEmpty())
                    AppendVerifyDiffsToResults(diffs, results);
            }
            // The shared state is written only now, after the last step that can throw, and before
            // the view is called, since the view lists the parts from VerifyResults.
            VerifyRun().VerifyResults = results;
            NotInLibraryRefs = missing;
            RemappedFound = remapped;
            if (m_view) {
                m_view->FillNotInLibrary(NotInLibraryRefs);
                if (results.Count > 0)
                    m_view->ShowPartsWithDifferences();
            }
            return Done();
        }

        std::shared_ptr<ILayoutApplication> app;
        // From here on the design is read from Layout; each Logic path has returned above.
        if (!GetLayoutAppObject(app))
            return Ended(QStringLiteral("No Layout session detected. Please open a file and retry."));
        const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
        const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
        const int count = components ? components->Count() : 0;
        if (count == 0)
            return Ended(QStringLiteral("No parts in current Layout session. Please load a file and retry."));

        if (options.Decals) {
            PadsStatus status;
            QList<DesignPartRec> parts = ReadLayoutPartsWithDecalAttrs(*app, ignored, convert, progress, &status);
            if (!status.ok)
                throw RunFailure{status.number, status.description};
            // The reader delivers the whole design, so a one-part run narrows the list afterwards.
            // If no designator matches, the list is empty and the part's old results are blanked
            // below.
            if (oneOnly) {
                QList<DesignPartRec> named;
                for (const DesignPartRec& part : parts)
                    if (part.RefDes == partName)
                        named.append(part);
                parts = named;
            }
            if (!suppressed.isEmpty())
                parts = DropPartsOfLogicFamilies(parts, suppressed);
            QStringList missing;
            if (!KeepPartsWithLibraryDecals(parts, missing, &err))
                ThrowIfSet(err);
            // The library side is derived from the list already split by decal, so it has to
            // follow KeepPartsWithLibraryDecals.
            const QList<DesignPartRec> libraryParts = PartsWithLibDecalAttrs(options.Metric, ignored, parts, &err);
            ThrowIfSet(err);
            const QList<CompareRec> design = PartsToCompareObjs(parts, progress, false, options.Metric, ignored);
            const QList<CompareRec> library = PartsToCompareObjs(libraryParts, progress, false, options.Metric, ignored);
            const QStringList& shownMissing = oneOnly ? NotInLibraryRefs : missing;
            // A one-part run says nothing about the other parts, so the stored list of missing
            // parts is left alone.
            if (!oneOnly) {
                NotInLibraryRefs = missing;
                if (m_view)
                    m_view->FillNotInLibrary(NotInLibraryRefs);
            }
            if (design.isEmpty()) {
                if (oneOnly) {
                    VerifyRun().VerifyResults = MergedOnePart(CompareResultSet(), partName, stillDiffers);
                    return Done();
                }
                return Ended(shownMissing.isEmpty() ? QStringLiteral("There are no parts in PADS Layout.")
                                                    : QStringLiteral("No common parts for attribute verification."));
            }
            const CompareResultSet results = CompareItemLists(design, library, QStringLiteral("Layout"),
                                                              QStringLiteral("Library"), true, options.MissingAsEmpty,
                                                              true);
            VerifyRun().VerifyResults = oneOnly ? MergedOnePart(results, partName, stillDiffers) : results;
            if (m_view && VerifyRun().VerifyResults.Count > 0 && !oneOnly)
                m_view->ShowPartsWithDifferences();
            return Done();
        }

        QList<CompareRec> design;
        QStringList missing = NotInLibraryRefs;
        if (oneOnly) {
            // One part is collected by name and without the library filter, so NotInLibraryRefs
            // needs no update in this case.
            design = CollectLayoutCompareRecs(doc->GetObjects(LayoutObjectComponent, partName), ignored, suppressed,
                                              progress, true);
        } else {
            QList<DesignPartRec> parts;
            PadsStatus status;
            // False has two meanings here: a status that is not ok is a PADS failure, while an ok
            // status means that no part could be read.
            if (!ReadLayoutPartsWithAttrs(*app, parts, ignored, convert, progress, &status)) {
                if (!status.ok)
                    throw RunFailure{status.number, status.description};
                NoPartsBox(count, QStringLiteral("Layout"));
                return Ended(QString());
            }
            if (!suppressed.isEmpty())
                parts = DropPartsOfLogicFamilies(parts, suppressed);
            if (!KeepPartsWithLibraryPtypes(parts, missing, &err))
                ThrowIfSet(err);
            design = PartsToCompareObjs(parts, progress, true, options.Metric, ignored);
        }
        if (!oneOnly) {
            NotInLibraryRefs = missing;
            if (m_view)
                m_view->FillNotInLibrary(NotInLibraryRefs);
        }
        if (design.isEmpty()) {
            if (oneOnly) {
                // No record for the part means nothing to compare, so merging an empty set blanks
                // its old results and sets stillDiffers to false.
                VerifyRun().VerifyResults = MergedOnePart(CompareResultSet(), partName, stillDiffers);
                return Done();
            }
            if (missing.isEmpty())
                return Ended(QStringLiteral("There are no parts in PADS Layout."));
            // Every part lacks its part type: this run has no differences, not those of the run before.
            VerifyRun().VerifyResults = CompareResultSet();
            return Done();
        }
        const QList<CompareRec> library =
            PtypesToCompareObjects(DistinctKeys(design), {}, options.Metric, progress, true, &err);
        ThrowIfSet(err);
        const CompareResultSet results =
            CompareItemLists(design, library, QStringLiteral("Layout"), QStringLiteral("Library"), true,
                             oneOnly ? true : options.MissingAsEmpty, false);
        VerifyRun().VerifyResults = oneOnly ? MergedOnePart(results, partName, stillDiffers) : results;
        if (m_view && VerifyRun().VerifyResults.Count > 0)
            m_view->ShowPartsWithDifferences();
        return Done();
    } catch (const RunFailure& failure) {
        // Resets the bar, which may have stopped midway. Message stays empty; the caller reads
        // Number and Description instead.
        if (progress)
            progress->SetValue(0);
        AttrVerifyResult result;
        result.Failed = true;
        result.Number = failure.number;
        result.Description = failure.description;
        return result;
    }
}

} // namespace korvane
