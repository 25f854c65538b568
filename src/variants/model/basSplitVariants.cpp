/*
 * Adds split variants to the variant list and works out the state of the board's parts in them.
 * AddNewVariantData extends and merges the list first; the part functions then depend on its
 * order, because items and source variants are addressed by position. For one part, SplitOnePart
 * finds the install value and rejects an unknown one, then UpdatePartItems aligns the records and
 * stores what VariantSetVN decides for the variants that do not come from the layout. The report
 * passes through the part functions and collects lines and the Missing flag, which can be set even
 * when a function answers true.
 */
#include "variants/model/basSplitVariants.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/VariantTexts.h"
#include "library/formats/PartDataLookups.h"
#include "pads/ListProbes.h"
#include "variants/model/basLayoutMerge.h"
#include "variants/model/basVariantModel.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

// The number the old run-time gave for an index beyond a list's end.
constexpr int kSubscriptOutOfRange = 9;

const QString kLayout = QStringLiteral("Layout");
const QString kNotInLogic = QStringLiteral("Not in Logic");

// Adds the line unless the report holds it already (also when a caller put it there).
void AddLine(SplitReport& report, const QString& refDes, const QString& text)
{
    // SeenLines mirrors the first LinesSeen entries of Lines. A list that has become shorter no
    // longer matches the mirror, so it is rebuilt from the start.
    if (report.LinesSeen > report.Lines.size()) {
        report.SeenLines.clear();
        report.LinesSeen = 0;
    }
    // Lines appended directly to the report, as SplitOnePart does, are taken into the set here
    // before the duplicate test.
    for (; report.LinesSeen < report.Lines.size(); ++report.LinesSeen)
        report.SeenLines.insert(report.Lines.at(report.LinesSeen));
    const QString line = refDes + QLatin1Char('\t') + text;
    if (report.SeenLines.contains(line))
        return;
    report.Lines.append(line);
    report.SeenLines.insert(line);
    ++report.LinesSeen;
}

QString BoolWord(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Not installed is itself a recorded state, so HasData is true and the part type holds the marker
// text.
void SetNotInstalled(VariantItem& item)
{
    item.PartType = kNotInstalled;
    item.HasData = true;
}

// As drawn means no deviation from the design: no part type and no data. It also wipes a
// substitution or omission that the item carried before.
void SetAsDrawn(VariantItem& item)
{
    item.PartType.clear();
    item.HasData = false;
}

// Copies the identity of the variant, not a state: PartType and HasData stay as they are. Without
// withSource the item's Source is left alone too.
void FromVariant(VariantItem& item, const VariantRec& v, bool withSource)
{
    item.VariantName = v.Name;
    item.VariantRev = v.Rev;
    if (withSource)
        item.Source = v.Source;
    item.SourceIndex = v.SourceIndex;
    item.SourceVariantName = v.SourceVariantName;
}

// A failure inside the split of a part: the box of the operation, and the missing flag, so that
// the caller stops the save.
bool Fail(SplitReport& report, const QString& function, const QString& description, const QString& refDes)
{
    report.Missing = true;
    MsgBox(QStringLiteral("Error in function '%1', error: %2 %3, processing %4")
               .arg(function)
               .arg(kSubscriptOutOfRange)
               .arg(description, refDes));
    return false;
}

} // namespace

bool GetBomNumberForSplit(const QString& splitString, const QList<VariantPropertyRec>& properties, QString& value)
{
    // The underscore ties the match to a name part: for "SMT" a property "BOM_SMT" matches and
    // "BOMSMT" does not. A match with an empty value is passed over and the search goes on.
    const QString needle = QLatin1Char('_') + splitString;
    for (const VariantPropertyRec& p : properties) {
        if (p.Name.contains(needle) && !p.Value.isEmpty()) {
            value = p.Value;
            return true;
        }
    }
    return false;
}

// Appends one variant per split string, then one per pair of existing variant and split string.
// With the strings SMT and THT, the delimiter "-" and one variant A, vmVariants becomes A, SMT,
// THT, A-SMT, A-THT.
bool AddNewVariantData(const QStringList& splitStrings, QList<VariantRec>& variants, QList<VariantRec>& vmVariants,
                       qsizetype& counter, const QString& delimiter, bool mergeBom)
{
    if (!splitStrings.isEmpty()) {
        // The copy fixes the variants to derive from. Looping over vmVariants itself would also
        // combine the split variants just appended with the split strings.
        const QList<VariantRec> existing = vmVariants;
        for (qsizetype s = 0; s < splitStrings.size(); ++s) {
            VariantRec split;
            split.Name = splitStrings.at(s);
            split.SplitIndex = s;
            split.SplitCreated = true;
            split.Source = QStringLiteral("Split");
            split.SplitString = splitStrings.at(s);
            vmVariants.append(split);
        }
        for (qsizetype i = 0; i < existing.size(); ++i) {
            const VariantRec& source = existing.at(i);
            for (qsizetype s = 0; s < splitStrings.size(); ++s) {
                const QString& str = splitStrings.at(s);
                VariantRec derived;
                derived.Name = source.Name + delimiter + str;
                QString bom;
                // With mergeBom, a BOM value of 17 found for SMT turns A-SMT into A-SMT_17.
                if (mergeBom && GetBomNumberForSplit(str, source.Properties, bom))
                    derived.Name += QLatin1Char('_') + bom;
                derived.SplitIndex = s;
                derived.SplitCreated = true;
                // This is the position in vmVariants. It stays valid after the merge below, which
                // puts the variants of vmVariants first and in their order; VariantSetVN uses it
                // to reach the source variant's item.
                derived.SourceIndex = i;
                derived.SplitMarker = QStringLiteral("VariantSplit");
                derived.Source = QStringLiteral("Split");
                derived.SplitString = str;
                derived.SourceVariantName = source.Name;
                vmVariants.append(derived);
            }
        }
        // In the example with two strings and one existing variant, the counter grows by 2 * (1 +
        // 1) = 4.
        if (!existing.isEmpty())
            counter += splitStrings.size() * (1 + existing.size());
    }
    VariantSumData(variants, vmVariants);
    return true;
}

QString GetPartAttrValueNoCase(const QList<DesignPartRec>& parts, const QString& refDes, const QString& attrName)
{
    for (const DesignPartRec& part : parts) {
        if (part.RefDes != refDes)
            continue;
        // AttrCount may differ from the size of the list; the smaller of the two keeps the index
        // inside it.
        const qsizetype limit = std::min(part.AttrCount, part.Attributes.size());
        for (qsizetype i = 0; i < limit; ++i)
            if (part.Attributes.at(i).Name.compare(attrName, Qt::CaseInsensitive) == 0)
                return part.Attributes.at(i).Value;
        // The first part with this RefDes decides: without the attribute the answer is empty, and
        // a later part of the same name is not asked.
        return QString();
    }
    return QString();
}

// Tries the sources from the most specific to the most general: the loaded part at the index, the
// loaded parts with the attribute name in any case, then the library by part type and by id. The
// first hit wins and is reported. False leaves install empty, which VariantSetVN takes as a sign
// to decide by the SMT flag if an option allows it.
bool GetSplitVarInstallString(const DesignPartRec& boardPart, const QList<DesignPartRec>& loaded, qsizetype index,
                              const SplitOptions& options, SplitReport& report, QString& install)
{
    const QString& refDes = boardPart.RefDes;
    install.clear();
    if (index >= 0 && index < loaded.size()) {
        const QString value = GetAttributeFromMGPart(loaded.at(index), options.AttrName).Value;
        if (!value.isEmpty()) {
            install = value;
            AddLine(report, refDes,
                    (options.VariantsFromLayout ? QStringLiteral("Layout attribute used: ")
                                                : QStringLiteral("Logic attribute used: "))
                        + value);
            return true;
        }
    }
    const QString anyCase = GetPartAttrValueNoCase(loaded, refDes, options.AttrName);
    if (!anyCase.isEmpty()) {
        install = anyCase;
        AddLine(report, refDes, QStringLiteral("Logic's data used:   ") + anyCase);
        return true;
    }
    // The id is handed from the first library look-up to the second, so the two calls must keep
    // this order.
    qint64 ptypeId = 0;
    QString value;
    if (GetPtypeFieldOrID(boardPart.Parttype, options.AttrName, value, ptypeId)) {
        install = value;
        AddLine(report, refDes, QStringLiteral("Library's data used"));
        return true;
    }
    if (GetAttrValueByID(ptypeId, options.AttrName, value)) {
        install = value;
        AddLine(report, refDes, QStringLiteral("Library's data used: ") + value);
        return true;
    }
    // Nothing is decided here, the line just records which flag will be used. With neither option
    // enabled there is no basis for a decision, so Missing is set, yet the split of the part
    // continues.
    if (options.UseIsSMD) {
        AddLine(report, refDes, QStringLiteral("No attr, 'IsSMT' used= ") + BoolWord(boardPart.SMT));
    } else if (options.Use1pinSmd) {
        AddLine(report, refDes, QStringLiteral("No attr, 'IsSMT by pin 1' used= ") + BoolWord(boardPart.SMT));
    } else {
        report.Missing = true;
        AddLine(report, refDes, QStringLiteral("No attr, no 'IsSMT' or 'IsSMT by pin 1' enabled."));
    }
    return false;
}

// The index is written on a hit alone, so a caller can preset it to -1 and keep that value when
// nothing is found.
bool FindDesignPartIdx(const QString& refDes, const QList<DesignPartRec>& parts, qsizetype& index)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).RefDes == refDes) {
            index = i;
            return true;
        }
    }
    return false;
}

bool FindRdesFrLVars(const QString& refDes, const QList<PartVarUpdate>& list, qsizetype& index)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).RefDes == refDes) {
            index = i;
            return true;
        }
    }
    return false;
}

// Decides the item of one part in variant v; the first rule that applies ends the decision. The
// caller passes a fresh item, and partItems must be aligned to variants, since v and SourceIndex
// are used as positions in both lists. False comes from an index out of range, which Fail has
// already shown.
bool VariantSetVN(const DesignPartRec& boardPart, qsizetype v, VariantItem& item, const QList<VariantItem>& partItems,
                  bool hasRecord, const QList<VariantRec>& variants, const QString& install,
                  const SplitOptions& options, bool foundInLoaded, SplitReport& report)
{
    const QString& refDes = boardPart.RefDes;
    const QString function = QStringLiteral("VariantSetVN");
    if (v < 0 || v >= variants.size())
        return Fail(report, function, QStringLiteral("Subscript out of range: no variant %1").arg(v), refDes);
    const VariantRec& variant = variants.at(v);

    // 1. Not on the schematic.
    if (!foundInLoaded) {
        // The install value plays no part here: a part missing from the loaded design is not
        // installed in split and ordinary variants alike.
        item.VariantName = variant.Name;
        item.VariantRev = variant.Rev;
        SetNotInstalled(item);
        item.Source = kNotInLogic;
        AddLine(report, refDes, QStringLiteral("Not exist in schematic"));
        return true;
    }
    // 2. Never installed.
    if (IsStrInArrNoCase(install, options.InstallNever)) {
        // Source is not copied, so the fresh item keeps its empty one.
        FromVariant(item, variant, false);
        SetNotInstalled(item);
        return true;
    }
    if (!variant.SplitCreated) {
        if (hasRecord) {
            // 4. The merged state stays.
            if (v >= partItems.size())
                return Fail(report, function, QStringLiteral("Subscript out of range: the part has no item %1").arg(v),
                            refDes);
            // The whole item is taken over, including a substitution, so that the split leaves
            // ordinary variants as the merge made them.
            item = partItems.at(v);
        } else {
            // 5. Installed as drawn.
            FromVariant(item, variant, true);
            item.HasData = false;
        }
        return true;
    }

    // 3a. The start state: the source variant's substitution or omission carries over. An item
    // with data and no part type is an explicit "installed as drawn" item and starts as drawn.
    const bool derived = !variant.SourceVariantName.isEmpty();
    // A plain split variant such as SMT has no source variant and starts as drawn; a derived one
    // such as A-SMT may start from the item of A.
    bool carried = false;
    if (derived && hasRecord) {
        if (variant.SourceIndex < 0 || variant.SourceIndex >= partItems.size())
            return Fail(report, function,
                        QStringLiteral("Subscript out of range: no item for the source variant %1 of %2")
                            .arg(variant.SourceIndex)
                            .arg(variant.Name),
                        refDes);
        // The source variant stands before its derived ones in the list, so its item in the record
        // has already been settled when the derived variant is reached.
        const VariantItem& source = partItems.at(variant.SourceIndex);
        if (source.HasData && !source.PartType.isEmpty()) {
            item.HasData = true;
            item.VariantName = variant.Name;
            item.VariantRev = variant.Rev;
            item.PartType = source.PartType;
            item.SourceIndex = variant.SourceIndex;
            item.SourceVariantName = variant.SourceVariantName;
            carried = true;
        }
    }
    // Without a carried state the item gets just the variant's identity, and the rules below fill
    // in the rest.
    if (!carried)
        FromVariant(item, variant, true);

    // Suppose A substitutes the part and install is "smt". A-SMT matches and keeps the
    // substitution, A-THT becomes not installed, and the plain SMT variant is as drawn. A value
    // from InstallAlways gives as drawn in all three, dropping the substitution.
    const bool matchesSplit = variant.SplitString.compare(install, Qt::CaseInsensitive) == 0;
    if (!install.isEmpty()) {
        // 3b.
        if (IsStrInArrNoCase(install, options.InstallAlways))
            SetAsDrawn(item);
        else if (!matchesSplit)
            SetNotInstalled(item);
        else if (!derived)
            SetAsDrawn(item);
    } else if (options.UseIsSMD || options.Use1pinSmd) {
        // 3c.
        if (variant.SplitIndex < 0 || variant.SplitIndex >= options.SplitStrings.size())
            return Fail(report, function,
                        QStringLiteral("Subscript out of range: no split string %1 for %2")
                            .arg(variant.SplitIndex)
                            .arg(variant.Name),
                        refDes);
        // The split string is lowered before the comparison, so SmdString and ThroughString have
        // to be lower case to match. SplitIndex counts in the list given to AddNewVariantData, so
        // options must hold the same strings in the same order.
        const QString t = options.SplitStrings.at(variant.SplitIndex).toLower();
        bool installed = false;
        if (t == options.SmdString)
            installed = boardPart.SMT;
        else if (t == options.ThroughString)
            installed = !boardPart.SMT;
        // A split string equal to neither of the two words leaves installed false, so the part is
        // not installed in that variant.
        if (installed)
            SetAsDrawn(item);
        else
            SetNotInstalled(item);
    } else {
        // 3d.
        AddLine(report, refDes, QStringLiteral("No attribute value (IsSMD disabled)."));
        // The item keeps its start state and the function still answers true; the flag is what
        // tells the caller that the value was lacking.
        report.Missing = true;
    }
    return true;
}

namespace {

// Which records the alignment before a part touches. VariantUpdateVdataN aligns every record each
// time; a split run over the whole board aligns them all once and afterwards only the record the
// previous part wrote, which is all that changed since: the same lists, without aligning every
// record again for every part.
// The variant list is the same for every record and every part of a run: whether its variants are
// distinct is read once, not once per record.
struct Alignment {
    // False aligns all records on every call, as a single-part entry needs, because it knows
    // nothing of what changed before.
    bool incremental = false;
    bool done = false;            // every record was aligned once
    qsizetype written = -1;       // the record the previous part wrote
    // Filled on first use and never reset, so one Alignment must serve a single variant list.
    std::optional<bool> distinct; // VariantsDistinct of the variant list

    void Apply(QList<PartVarUpdate>& board, const QList<VariantRec>& variants)
    {
        // An empty board leaves done false, so the first part that meets any records aligns them
        // all.
        if (board.isEmpty())
            return;
        if (!distinct)
            distinct = VariantsDistinct(variants);
        if (!incremental || !done) {
            for (PartVarUpdate& u : board)
                VariantDataSync(u.Items, variants, *distinct);
            done = true;
        } else if (written >= 0 && written < board.size()) {
            // The items just written may differ from their variants in Source, InBoth and
            // SourceIndex; aligning the record again restores these.
            VariantDataSync(board[written].Items, variants, *distinct);
        }
    }
};

// The RefDes lookups of one split. A run over the whole board hashes the loaded parts and the
// records once and keeps the record hash up to date as records are added, so each part is found
// without reading every name; the single-part entries read the lists as FindDesignPartIdx and
// FindRdesFrLVars do. Both compare RefDes exactly (case counts) and give the first of equal names.
struct RefDesIndex {
    static void KeepFirst(QHash<QString, qsizetype>& hash, const QString& refDes, qsizetype i)
    {
        if (!hash.contains(refDes))   // an earlier equal name stays
            hash.insert(refDes, i);
    }

    bool hashed = false;
    QHash<QString, qsizetype> loaded;
    QHash<QString, qsizetype> records;

    // The hashes store positions. They stay right as long as records are appended at the end and
    // reported through Added; inserting or removing a record during a run would shift them.
    void Build(const QList<DesignPartRec>& loadedParts, const QList<PartVarUpdate>& board)
    {
        hashed = true;
        loaded.reserve(loadedParts.size());
        for (qsizetype i = 0; i < loadedParts.size(); ++i)
            KeepFirst(loaded, loadedParts.at(i).RefDes, i);
        records.reserve(board.size());
        for (qsizetype i = 0; i < board.size(); ++i)
            KeepFirst(records, board.at(i).RefDes, i);
    }

    bool FindLoaded(const QString& refDes, const QList<DesignPartRec>& loadedParts, qsizetype& index) const
    {
        if (!hashed)
            return FindDesignPartIdx(refDes, loadedParts, index);
        const auto it = loaded.constFind(refDes);
        if (it == loaded.cend())
            return false;
        index = it.value();
        return true;
    }

    bool FindRecord(const QString& refDes, const QList<PartVarUpdate>& board, qsizetype& index) const
    {
        if (!hashed)
            return FindRdesFrLVars(refDes, board, index);
        const auto it = records.constFind(refDes);
        if (it == records.cend())
            return false;
        index = it.value();
        return true;
    }

    // Must follow each append directly, since it takes the last record of the board as the new
    // one.
    void Added(const QList<PartVarUpdate>& board)
    {
        if (hashed)
            KeepFirst(records, board.constLast().RefDes, board.size() - 1);
    }
};

// Writes the part's item for the variants in list order, creating the record when there is none.
// When VariantSetVN fails midway, the items already written stay in the board.
bool UpdatePartItems(const DesignPartRec& boardPart, QList<PartVarUpdate>& board, const QList<VariantRec>& variants,
                     const QString& install, const SplitOptions& options, bool foundInLoaded, SplitReport& report,
                     Alignment& alignment, RefDesIndex& names)
{
    // Has to come before the loop: aligned records have one item per variant, which makes Items[v]
    // below valid.
    alignment.Apply(board, variants);
    qsizetype record = -1;
    if (!board.isEmpty()) {
        qsizetype found = -1;
        if (names.FindRecord(boardPart.RefDes, board, found))
            record = found;
    }
    const QList<VariantItem> none;
    for (qsizetype v = 0; v < variants.size(); ++v) {
        // Variants that come from the layout are not split; their items stay as the alignment left
        // them.
        if (variants.at(v).Source == kLayout)
            continue;
        VariantItem item;
        if (!VariantSetVN(boardPart, v, item, record >= 0 ? board.at(record).Items : none, record >= 0, variants,
                          install, options, foundInLoaded, report))
            return false;
        // The record is created at the first variant that is not skipped, so a list of layout
        // variants alone adds none. From the next variant on, VariantSetVN sees a record and reads
        // the installed items just created.
        if (record < 0) {
            PartVarUpdate added;
            added.RefDes = boardPart.RefDes;
            VariantDataSync(added.Items, variants);   // one installed item per variant
            // For a part missing from the loaded design, item.Source is the "Not in Logic" text,
            // so the record shows why it was added.
            added.Source = foundInLoaded ? QStringLiteral("splitfunc") : item.Source;
            board.append(added);
            record = board.size() - 1;
            names.Added(board);
        }
        board[record].Items[v] = item;
    }
    // Tells the next Apply which record to align again; -1 when the part has none.
    alignment.written = record;
    return true;
}

bool SplitOnePart(const DesignPartRec& boardPart, QList<PartVarUpdate>& board, const QList<DesignPartRec>& loaded,
                  const QList<VariantRec>& variants, const SplitOptions& options, SplitReport& report,
                  Alignment& alignment, RefDesIndex& names)
{
    qsizetype index = -1;
    const bool found = names.FindLoaded(boardPart.RefDes, loaded, index);
    QString install;
    if (found) {
        // The result is not needed, because an empty install says the same. A part that was not
        // found skips the look-up and goes on with an empty value.
        GetSplitVarInstallString(boardPart, loaded, index, options, report, install);
        if (!install.isEmpty() && !IsStrInArrNoCase(install, options.SplitStrings)
            && !IsStrInArrNoCase(install, options.InstallAlways) && !IsStrInArrNoCase(install, options.InstallNever)) {
            // An unknown value stops the split before any item of this part is written. Guessing a
            // state would put a wrong assembly on the board.
            report.Lines << boardPart.RefDes + QStringLiteral("\tUnrecognized value: ") + install;
            report.Missing = true;
            MsgBox(QStringLiteral("Illegal parameter found in '%1' attribute. Please check and retry.").arg(boardPart.RefDes),
                   MsgButtons::OK, QStringLiteral("Parameter check ..."));
            return false;
        }
    }
    return UpdatePartItems(boardPart, board, variants, install, options, found, report, alignment, names);
}

} // namespace

bool VariantUpdateVdataN(const DesignPartRec& boardPart, QList<PartVarUpdate>& board, const QList<VariantRec>& variants,
                         const QString& install, const SplitOptions& options, bool foundInLoaded, SplitReport& report)
{
    // A fresh Alignment aligns all records, and an unbuilt RefDesIndex searches the lists
    // directly, so calls do not depend on one another.
    Alignment all;
    RefDesIndex lists;
    return UpdatePartItems(boardPart, board, variants, install, options, foundInLoaded, report, all, lists);
}

// The single-part form of the split: it looks up and checks the install value itself, whereas
// VariantUpdateVdataN takes it as given.
bool CreateAddnewVariants(const DesignPartRec& boardPart, QList<PartVarUpdate>& board,
                          const QList<DesignPartRec>& loaded, const QList<VariantRec>& variants,
                          const SplitOptions& options, SplitReport& report)
{
    Alignment all;
    RefDesIndex lists;
    return SplitOnePart(boardPart, board, loaded, variants, options, report, all, lists);
}

// Runs all parts with one shared alignment and one name index. It stops at the first failing part,
// and the records of earlier parts stay changed. True means that no part failed, not that all
// values were present: report.Missing has to be checked as well.
bool SplitBoardParts(const QList<DesignPartRec>& boardParts, QList<PartVarUpdate>& board,
                     const QList<DesignPartRec>& loaded, const QList<VariantRec>& variants,
                     const SplitOptions& options, SplitReport& report)
{
    Alignment alignment;
    alignment.incremental = true;
    RefDesIndex names;
    // Built before the loop, as the records added later are entered one at a time by Added.
    names.Build(loaded, board);
    for (const DesignPartRec& part : boardParts) {
        if (!SplitOnePart(part, board, loaded, variants, options, report, alignment, names)) {
            report.Lines << QStringLiteral("Failed when processing ") + part.RefDes + QLatin1Char('.');
            return false;
        }
    }
    return true;
}

} // namespace korvane
