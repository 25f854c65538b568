#include "variants/output/layout/SaveToLayoutCommand.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/TypedArrays.h"
#include "common/UiServices.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/basLayoutMerge.h"
#include "variants/model/basSubstChecks.h"
#include "variants/model/basVariantModel.h"
#include "variants/model/basVariantUpdates.h"
#include "variants/output/OutputDesign.h"
#include "variants/output/layout/LayoutVariantFile.h"
#include "variants/output/layout/LayoutVariantUpdate.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QFileInfo>

#include <utility>

namespace korvane {

namespace {

SplitStep& CurrentSplitStep()
{
    static SplitStep step;
    return step;
}

bool RunSplitStep(QList<PartVarUpdate>& layoutUpdates, const QList<DesignPartRec>& vmParts,
                  const QList<DesignPartRec>& layoutParts, const QList<VariantRec>& variants, SplitReport& report,
                  const QStringList& splitStrings, IProgress* progress)
{
    const SplitStep& step = CurrentSplitStep();
    return step ? step(layoutUpdates, vmParts, layoutParts, variants, report, splitStrings, progress)
                : CreateAndAddSplitVariants(layoutUpdates, vmParts, layoutParts, variants, report, splitStrings,
                                            progress);
}


const QString kCrLf = QStringLiteral("\r\n");

// ShowReportLines says its own failures.
void ShowReport(const QStringList& lines) { ShowReportLines(lines); }

bool Cancelled(const QString& text, const QString& title)
{
    return MsgBox(text, MsgButtons::OKCancel, title) == MsgAnswer::Cancel;
}

// What the steps of one run share.
struct SaveToLayoutRun {
    explicit SaveToLayoutRun(IVariantManagerHost& host) : manager(host), design(host.Design()) {}
    IVariantManagerHost& manager;
    LoadedDesign& design;
    DesignWrites writes; // the board the run writes into
    bool split = false;
    // The board as loaded, and its update list.
    QList<DesignPartRec> layoutParts;
    QList<VariantRec> layoutVariants;
    QList<PartVarUpdate> layoutUpdates;
    // The Manager's update list.
    QList<PartVarUpdate> managerUpdates;
    // The board's variants merged with the Manager's.
    QList<VariantRec> merged;
    SplitReport report;
};

// The board open in PADS Layout, checked before anything is read: one Layout, the Manager's own
// board (WriteIntoManagerDesign) with components, the temporary file free, no substitute missing.
bool OpenTheBoard(SaveToLayoutRun& run)
{
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app) || !app) {
        MsgBox(QStringLiteral("Couldn't connect to Layout application. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Layout?"));
        return false;
    }
    if (IsSeveralPadsSessions(QStringLiteral("PADS Layout"))) {
        MsgBox(QStringLiteral("Multiple Layout sessions detected:") + kCrLf + PadsRun().strFoundTitles.join(kCrLf) +
                   kCrLf + QStringLiteral("Please close all except the correct one and retry."),
               MsgButtons::OK, QStringLiteral("Multiple sessions?"));
        return false;
    }
    // The session writes into the board named here only.
    run.writes = WriteIntoManagerDesign(run.manager, PadsDesignApp::Layout, ActiveDocumentFullName(*app));
    if (!run.writes)
        return false;
    {
        const std::shared_ptr<ILayoutDocument> board = app->ActiveDocument();
        const std::shared_ptr<ILayoutComponents> components = board ? board->Components() : nullptr;
        if (!components || components->Count() == 0) {
            app.reset();
            MsgBox(QStringLiteral("No components detected in the current Layout session. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("No parts in Layout?"));
            return false;
        }
    }
    const QString tempFile = LayoutVariantFilePath();
    // Anything left at the path (a folder too) would keep the update from writing its file.
    if (!DeleteFileIfExists(tempFile) || QFileInfo::exists(tempFile)) {
        MsgBox(QStringLiteral("Could not use temp file \"") + tempFile +
                   QStringLiteral("\" busy. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Temp file problem:"));
        return false;
    }
    QStringList missingTypes;
    if (GetMissingSubstPtypes(run.design.vmParts, missingTypes)) {
        MsgBox(QStringLiteral("Substitute parttypes missing from library, cannot write to Layout.") + kCrLf +
               QStringLiteral("Missing parttypes:") + kCrLf + missingTypes.join(QStringLiteral(", ")) +
               QLatin1Char('.') + kCrLf + QStringLiteral("Cannot continue."));
        return false;
    }
    // The update attaches again; nothing stays held in between.
    return true;
}

// The board loaded and its update list; a failed load says its own failure.
bool LoadTheBoard(SaveToLayoutRun& run)
{
    run.split = GetAutoCreateSMDvar();
    StripNamelessVarEntries(run.design.vmParts);
    run.manager.SetCaption(QStringLiteral("Variant Manager...loading Layout variants for checking..."));
    ProjectHeaderRec layoutHeader;
    // The loader empties the list it is given: the window's list is read, never changed.
    QList<VariantPropertyRec> properties = run.manager.VariantProperties();
    QList<DesignPartRec> tableParts;
    bool fromApp = false;
    QString designFile;
    if (!LoadDesignFromPads(run.layoutParts, layoutHeader, run.layoutVariants, properties, fromApp,
                            QStringLiteral("Layout"), designFile, tableParts, run.manager.Progress()))
        return false;
    if (!run.layoutVariants.isEmpty())
        ExtractVariantsFrPartlist(run.layoutParts, run.layoutUpdates, run.layoutVariants, false, true,
                                  QStringLiteral("Layout"));
    return true;
}

// The substitutes' decals, the Manager's update list and the components the board lacks, each
// asked about.
bool ChecksBeforeMerge(SaveToLayoutRun& run)
{
    IVariantManagerHost& manager = run.manager;
    manager.SetCaption(QStringLiteral("Variant Manager"));
    if (!CheckSubstDecals(run.design.vmParts) &&
        Cancelled(QStringLiteral("Substitute validity check was not passed. Non-matching decals detected.") +
                      QLatin1Char('\r') + QStringLiteral("Click 'Ok' to write as 'Installed' or 'Cancel'."),
                  QStringLiteral("Validity check:")))
        return false;
    if (!ExtractVariantsFrPartlist(run.design.vmParts, run.managerUpdates, run.design.vmVariants, false, true,
                                   QStringLiteral("Logic"))) {
        if (!run.split)
            return false;
        if (Cancelled(QStringLiteral("No variants detected in Variant Manager. Only \u2019Split Strings\u2019 variants "
                                     "will be created in Layout."),
                      QStringLiteral("No schematic or user defined variants...")))
            return false;
    }
    manager.SetCaption(QStringLiteral("Component check..."));
    QStringList missingParts;
    if (!CheckVarPartsInLayout(run.layoutParts, run.managerUpdates, missingParts)) {
        manager.SetCaption(QStringLiteral("Component check failed..."));
        if (MsgBox(QStringLiteral("Variant components missing from Layout: ") + missingParts.join(QStringLiteral(", ")) +
                       kCrLf + QStringLiteral("Click 'Ok' to ignore or 'Cancel' to abort and check."),
                   MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return false;
        RemoveMissingVarParts(run.managerUpdates, missingParts);
    }
    return true;
}

// The board's variants and the Manager's merged, with the split variants in split mode. Any
// failure of the split stops here with its report.
bool MergeVariants(SaveToLayoutRun& run)
{
    run.manager.SetCaption(QStringLiteral("Variant Manager...checking new vs existing..."));
    const QList<VariantRec> layoutAsLoaded = run.layoutVariants;
    QList<VariantRec> managerVariants = run.design.vmVariants;
    run.merged = run.layoutVariants;
    if (!run.split) {
        VariantSumData(run.merged, managerVariants);
        VariantPartAdderN(run.layoutUpdates, run.managerUpdates, run.merged);
        return true;
    }
    const QString splitDelimiter = GetSplitNameDelimiter();
    const QStringList splitStrings = GetVarSplitString();
    if (splitStrings.isEmpty() &&
        Cancelled(QStringLiteral("Split Assembly Variants by component type is requested but no split strings "
                                 "found") +
                      kCrLf + QStringLiteral("Click OK to ignore."),
                  QStringLiteral("Missing parameters")))
        return false;
    VariantSumData(run.merged, managerVariants);
    if (run.manager.UseNewMerge())
        VariantPartAdderN(run.layoutUpdates, run.managerUpdates, run.merged);
    else
        VariantPartAdder(run.layoutUpdates, run.managerUpdates, run.merged);

    qsizetype counter = 0;
    if (!AddNewVariantData(splitStrings, run.merged, managerVariants, counter, splitDelimiter,
                           GetMergeBomnumberToName()))
        return false;
    // The records of the parts after a failed split were never filled, and writing them would
    // leave their split items missing on the board.
    if (!RunSplitStep(run.layoutUpdates, run.design.vmParts, run.layoutParts, run.merged, run.report, splitStrings,
                      run.manager.Progress())) {
        run.report.Lines << kCrLf + QStringLiteral("Attributes missing or unrecognized or illegal values detected, "
                                                   "execution interrupted.");
        ShowReport(run.report.Lines);
        return false;
    }
    QStringList layoutOnly;
    return !(GetLayoutOnlyVariants(layoutAsLoaded, managerVariants, layoutOnly) &&
             Cancelled(QStringLiteral("Layout only-variants found. Please check and remove obsolete ones manually if "
                                      "necessary.") +
                           kCrLf + layoutOnly.join(kCrLf) + kCrLf +
                           QStringLiteral("Click Ok to continue or cancel to interrupt (remove manually and retry)."),
                       QStringLiteral("Note:")));
}

// The update written into the board, and the closing box naming it.
void WriteTheBoard(SaveToLayoutRun& run, const QString& delimiter)
{
    if (run.report.Missing) {
        MsgBox(QStringLiteral("Required parameters not found. Cannot save to Layout. See the report, check and retry."),
               MsgButtons::OK, QStringLiteral("Missing parameters..."));
        ShowReport(run.report.Lines);
        return;
    }
    run.manager.SetCaption(QStringLiteral("Variant Manager...adding new variants to Layout..."));
    QString result = SaveVariantsToLayout(run.layoutUpdates, run.merged, delimiter);
    // The board written is named.
    if (result == kUpdateCompleted || result == kNoVariantData)
        result += kCrLf + WrittenIntoText(run.writes.File());
    if (!run.split) {
        if (!result.isEmpty())
            MsgBox(result, MsgButtons::OK, QStringLiteral("kRV "), MsgIcon::Information);
        return;
    }
    if (MsgBox(result + kCrLf + QStringLiteral("Split variants generated. Show report?"), MsgButtons::YesNo,
               QStringLiteral("Split variants report?")) == MsgAnswer::Yes)
        ShowReport(run.report.Lines);
}

// The steps in order; the caller restores the caption. Nothing is written before the last. The
// board is read and written only while it is the one named: each box before may have given the
// user the time to open another board in PADS.
void RunSaveToLayout(IVariantManagerHost& manager, const QString& delimiter)
{
    SaveToLayoutRun run(manager);
    if (OpenTheBoard(run) && NamedDesignStillOpen(run.writes) && LoadTheBoard(run) && ChecksBeforeMerge(run) &&
        MergeVariants(run) && NamedDesignStillOpen(run.writes))
        WriteTheBoard(run, delimiter);
}

} // namespace

SplitOptions ReadSplitOptions(const QStringList& splitStrings)
{
    SplitOptions options;
    options.SplitStrings = splitStrings;
    options.AttrName = GetAttrNmForSMDdata();
    options.SmdString = GetSMDString().toLower();
    options.ThroughString = GetThroughString().toLower();
    options.InstallAlways = GetVarSplitInstallAlways();
    options.InstallNever = GetVarSplitInstallNever();
    options.UseIsSMD = GetUseIsSMD();
    options.Use1pinSmd = CurrentRun().blnUse1pinSmd;
    options.VariantsFromLayout = CurrentRun().blnVariantsFromLayout;
    return options;
}

bool CreateAndAddSplitVariants(QList<PartVarUpdate>& layoutUpdates, const QList<DesignPartRec>& vmParts,
                               const QList<DesignPartRec>& layoutParts, const QList<VariantRec>& variants,
                               SplitReport& report, const QStringList& splitStrings, IProgress* progress)
{
    CurrentRun().blnUse1pinSmd = GetUse1pinSmd();
    const SplitOptions options = ReadSplitOptions(splitStrings);
    if (progress) {
        progress->SetMax(static_cast<int>(layoutParts.size()));
        progress->SetVisible(true);
    }
    if (!SplitBoardParts(layoutParts, layoutUpdates, vmParts, variants, options, report)) {
        // The walk stopped at the part its last report line names; the progress stays there.
        if (progress) {
            const QString last = report.Lines.isEmpty() ? QString() : report.Lines.constLast();
            for (qsizetype i = 0; i < layoutParts.size(); ++i) {
                if (last == QStringLiteral("Failed when processing ") + layoutParts[i].RefDes + QLatin1Char('.')) {
                    progress->SetValue(static_cast<int>(i));
                    break;
                }
            }
        }
        return false;
    }
    if (progress) {
        progress->SetValue(0);
        progress->SetVisible(false);
    }
    return true;
}

SplitStep ReplaceSplitStep(SplitStep step) { return std::exchange(CurrentSplitStep(), std::move(step)); }

void SaveVariantsToLayoutCommand(IVariantManagerHost& manager)
{
    const QString delimiter = GetVarRevDelimiterLayout();
    if (IsDesignPartArrayEmpty(manager.Design().vmParts)) {
        MsgBox(QStringLiteral("No parts in the current project. Please reload and retry."), MsgButtons::OK,
               QStringLiteral("No parts?"));
        return;
    }
    RunSaveToLayout(manager, delimiter);
    manager.SetCaption(QStringLiteral("Variant Manager ") + ProgramVersion());
}

} // namespace korvane
