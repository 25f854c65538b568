/*
 * Fills the caller's part and variant lists from the open board by joining two sources. Component
 * data comes from the PADS objects one by one, while the state of each part in the assembly
 * options comes from an ASCII export and is matched to the components by designator. With
 * coordinates ignored, the export alone supplies the parts. Parts are gathered in local lists and
 * handed over only on success, whereas variants go straight into the caller's list before the
 * export is read.
 */
#include "pads/load/LayoutPartsLoader.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "database/ColumnLists.h"
#include "database/Preferences.h"
#include "pads/ComponentAttrValues.h"
#include "pads/LayoutPartsExport.h"
#include "pads/PadsApplications.h"

#include <QHash>

namespace korvane {

namespace {

void EndProgress(IProgress* progress)
{
    if (!progress)
        return;
    progress->SetValue(0);
    progress->SetVisible(false);
}

// A name shorter than ten characters is compared whole and so cannot match; "BaseOption 2" is cut
// to "baseoption" and does.
bool IsBaseOption(const QString& name) { return name.left(10).toLower() == QLatin1String("baseoption"); }

void AppendBoardVariants(ILayoutDocument& doc, const QString& delimiter, QList<VariantRec>& variants)
{
    const std::shared_ptr<ILayoutAssemblyOptions> options = doc.AssemblyOptions();
    if (!options)
        return;
    // Counts accepted options only, so skipped ones leave no gap: "BaseOption", "A", "B" give A
    // order 0 and B order 1 when both labels parse.
    int order = 0;
    for (const std::shared_ptr<ILayoutAssemblyOption>& option : *options) {
        const QString name = option ? option->Name() : QString();
        if (name.isEmpty() || IsBaseOption(name))
            continue;
        VariantRec variant;
        if (!ParseAssyOptionLabel(name, variant, delimiter))
            continue;
        variant.Order = order++;
        variant.Source = QStringLiteral("Layout");
        variants.append(variant);
    }
}

DesignPartRec PartOfComponent(ILayoutComponent& comp, const QStringList& attrNames, bool use1pinSmd)
{
    DesignPartRec rec;
    rec.RefDes = comp.Name();
    rec.Parttype = comp.Parttype();
    rec.Decal = comp.Decal();
    rec.SMT = use1pinSmd ? IsSmdByPin1Drill(comp) : comp.IsSMD();
    rec.Layer = comp.Layer();
    rec.Xloc = comp.CenterX();
    rec.Yloc = comp.CenterY();
    rec.Rotation = comp.Orientation();
    rec.SourceKind = 1;
    rec.ECORegistered = comp.PartTypeECORegistered();
    rec.Attributes = GetCompUserAttrs(attrNames, comp, rec.AttrCount);
    return rec;
}

} // namespace

bool ReadPartsFrLayoutApp(ILayoutApplication& app, QList<DesignPartRec>& parts, QList<VariantRec>& variants,
                          IProgress* progress)
{
    RunState& run = CurrentRun();
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
    // No active document, no component list and an empty board all end as 0 and share one message.
    const int count = components ? components->Count() : 0;
    if (count == 0) {
        MsgBox(QStringLiteral("No parts found in current Layout session.\r\nPlease check and retry."), MsgButtons::OK,
               QStringLiteral("No valid Layout file?"));
        EndProgress(progress);
        return false;
    }

    const bool ignoreCoords = !run.blnProjectLayoutLoad && GetPrefBool(QStringLiteral("VarIgnoreCoords"));
    int userCount = 0;
    QStringList attrNames = GetDesignPartsUserFields(userCount, false);
    if (run.blnVariantsFromLayout) {
        const QString smdAttr = GetPrefValue(QStringLiteral("AttrNmForSMDdata"));
        if (!smdAttr.isEmpty())
            attrNames.append(smdAttr);
    }
    // Kept in the run state as well as used here; it must be set before the component loop, which
    // passes it on for each part.
    run.blnUse1pinSmd = GetPrefBool(QStringLiteral("Use1pinSmd"));
    if (progress) {
        progress->SetMax(count);
        progress->SetVisible(true);
    }

    // One rule for every option name of the board: the board's list and the per-part states
    // are split alike, so each part's entries name the board's variants.
    const QString delimiter = GetPrefValue(QStringLiteral("VarRevDelimiterLayout"));
    AppendBoardVariants(*doc, delimiter, variants);

    if (ignoreCoords) {
        const QList<DesignPartRec> exported = ReadPartsFrLayoutViaAscii(app, delimiter);
        EndProgress(progress);
        if (exported.isEmpty())
            return false;
        parts = exported;
        return true;
    }

    QList<DesignPartRec> records;
    records.reserve(count);
    int done = 0;
    for (const std::shared_ptr<ILayoutComponent>& comp : *components) {
        // One missing component gives up the whole read instead of being skipped, so the caller
        // never gets a partial part list.
        if (!comp) {
            EndProgress(progress);
            return false;
        }
        records.append(PartOfComponent(*comp, attrNames, run.blnUse1pinSmd));
        if (progress)
            progress->SetValue(++done);
    }

    const QList<DesignPartRec> exported = ReadPartsFrLayoutViaAscii(app, delimiter);
    if (exported.isEmpty()) {
        EndProgress(progress);
        return false;
    }
    // The first export part of each designator: walked from the end, the first one is kept.
    QHash<QString, qsizetype> firstOf;
    // Inserting an existing key replaces its value: with R1 at indexes 4 and 0, index 4 goes in
    // first and 0 then overwrites it.
    for (qsizetype i = exported.size() - 1; i >= 0; --i)
        firstOf.insert(exported.at(i).RefDes, i);
    // Works on the records in place; a component whose designator the export lacks stays in the
    // list with its variant fields untouched.
    for (DesignPartRec& rec : records) {
        const auto found = firstOf.constFind(rec.RefDes);
        if (found == firstOf.constEnd())
            continue;
        rec.Variants = exported.at(*found).Variants;
        rec.VariantCount = exported.at(*found).VariantCount;
    }
    // The caller's list is replaced only here, after every step that can fail.
    parts = records;
    EndProgress(progress);
    return true;
}

} // namespace korvane
