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

// Steps 3 to 20; the caller restores the caption.
void RunSaveToLayout(IVariantManagerHost& manager, const QString& delimiter)
{
    LoadedDesign& design = manager.Design();

    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app) || !app) {
        MsgBox(QStringLiteral("Couldn't connect to Layout application. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Layout?"));
        return;
    }
    if (IsSeveralPadsSessions(QStringLiteral("PADS Layout"))) {
        MsgBox(QStringLiteral("Multiple Layout sessions detected:") + kCrLf + PadsRun().strFoundTitles.join(kCrLf) +
                   kCrLf + QStringLiteral("Please close all except the correct one and retry."),
               MsgButtons::OK, QStringLiteral("Multiple sessions?"));
        return;
    }
    // The board written is the Manager's own: another board of the Manager's design is refused, a
    // board under another name than a schematic's is asked about. The session writes into the
    // board named here only.
    DesignWrites writes;
    {
        const QString open = ActiveDocumentFullName(*app);
        const ManagerDesign mine = ManagerDesignOf(manager);
        switch (MatchManagerDesign(mine, PadsDesignApp::Layout, open)) {
        case DesignMatch::OtherOfApp:
            writes = WriteIntoDesign(PadsDesignApp::Layout, mine.File, ManagerVariantsLead(),
                                     QStringLiteral("Please open it in PADS Layout and retry."));
            if (!writes)
                return;
            break;
        case DesignMatch::Unrelated:
            if (!AskWriteIntoOtherDesign(mine, PadsDesignApp::Layout, open))
                return;
            writes = DesignWrites(PadsDesignApp::Layout, open);
            break;
        case DesignMatch::Same:
        case DesignMatch::NoneNamed:
        case DesignMatch::Counterpart:
            writes = DesignWrites(PadsDesignApp::Layout, open);
            break;
        }
    }
    {
        const std::shared_ptr<ILayoutDocument> board = app->ActiveDocument();
        const std::shared_ptr<ILayoutComponents> components = board ? board->Components() : nullptr;
        if (!components || components->Count() == 0) {
            app.reset();
            MsgBox(QStringLiteral("No components detected in the current Layout session. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("No parts in Layout?"));
            return;
        }
    }
    const QString tempFile = LayoutVariantFilePath();
    // Anything left at the path (a folder too) would keep the update from writing its file.
    if (!DeleteFileIfExists(tempFile) || QFileInfo::exists(tempFile)) {
        MsgBox(QStringLiteral("Could not use temp file \"") + tempFile +
                   QStringLiteral("\" busy. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Temp file problem:"));
        return;
    }
    QStringList missingTypes;
    if (GetMissingSubstPtypes(design.vmParts, missingTypes)) {
        MsgBox(QStringLiteral("Substitute parttypes missing from library, cannot write to Layout.") + kCrLf +
               QStringLiteral("Missing parttypes:") + kCrLf + missingTypes.join(QStringLiteral(", ")) +
               QLatin1Char('.') + kCrLf + QStringLiteral("Cannot continue."));
        return;
    }
    // The update attaches again; nothing stays held in between.
    app.reset();

    const bool split = GetAutoCreateSMDvar();
    StripNamelessVarEntries(design.vmParts);

    manager.SetCaption(QStringLiteral("Variant Manager...loading Layout variants for checking..."));
    QList<DesignPartRec> layoutParts;
    ProjectHeaderRec layoutHeader;
    QList<VariantRec> layoutVariants;
    // The loader empties the list it is given: the window's list is read, never changed.
    QList<VariantPropertyRec> properties = manager.VariantProperties();
    QList<DesignPartRec> tableParts;
    bool fromApp = false;
    QString designFile;
    if (!LoadDesignFromPads(layoutParts, layoutHeader, layoutVariants, properties, fromApp,
                            QStringLiteral("Layout"), designFile, tableParts, manager.Progress()))
        return;

    QList<PartVarUpdate> layoutUpdates;
    if (!layoutVariants.isEmpty())
        ExtractVariantsFrPartlist(layoutParts, layoutUpdates, layoutVariants, false, true, QStringLiteral("Layout"));

    manager.SetCaption(QStringLiteral("Variant Manager"));
    if (!CheckSubstDecals(design.vmParts) &&
        Cancelled(QStringLiteral("Substitute validity check was not passed. Non-matching decals detected.") +
                      QLatin1Char('\r') + QStringLiteral("Click 'Ok' to write as 'Installed' or 'Cancel'."),
                  QStringLiteral("Validity check:")))
        return;

    QList<PartVarUpdate> managerUpdates;
    if (!ExtractVariantsFrPartlist(design.vmParts, managerUpdates, design.vmVariants, false, true,
                                   QStringLiteral("Logic"))) {
        if (!split)
            return;
        if (Cancelled(QStringLiteral("No variants detected in Variant Manager. Only \u2019Split Strings\u2019 variants "
                                     "will be created in Layout."),
                      QStringLiteral("No schematic or user defined variants...")))
            return;
    }

    manager.SetCaption(QStringLiteral("Component check..."));
    QStringList missingParts;
    if (!CheckVarPartsInLayout(layoutParts, managerUpdates, missingParts)) {
        manager.SetCaption(QStringLiteral("Component check failed..."));
        if (MsgBox(QStringLiteral("Variant components missing from Layout: ") + missingParts.join(QStringLiteral(", ")) +
                       kCrLf + QStringLiteral("Click 'Ok' to ignore or 'Cancel' to abort and check."),
                   MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return;
        RemoveMissingVarParts(managerUpdates, missingParts);
    }

    manager.SetCaption(QStringLiteral("Variant Manager...checking new vs existing..."));
    const QList<VariantRec> layoutAsLoaded = layoutVariants;
    QList<VariantRec> managerVariants = design.vmVariants;
    QList<VariantRec> merged = layoutVariants;
    SplitReport report;

    if (!split) {
        VariantSumData(merged, managerVariants);
        VariantPartAdderN(layoutUpdates, managerUpdates, merged);
    } else {
        const QString splitDelimiter = GetSplitNameDelimiter();
        const QStringList splitStrings = GetVarSplitString();
        if (splitStrings.isEmpty() &&
            Cancelled(QStringLiteral("Split Assembly Variants by component type is requested but no split strings "
                                     "found") +
                          kCrLf + QStringLiteral("Click OK to ignore."),
                      QStringLiteral("Missing parameters")))
            return;
        VariantSumData(merged, managerVariants);
        if (manager.UseNewMerge())
            VariantPartAdderN(layoutUpdates, managerUpdates, merged);
        else
            VariantPartAdder(layoutUpdates, managerUpdates, merged);

        qsizetype counter = 0;
        if (!AddNewVariantData(splitStrings, merged, managerVariants, counter, splitDelimiter,
                               GetMergeBomnumberToName()))
            return;
        // Any failure of the split stops here: the records of the parts after it were never
        // filled, and writing them would leave their split items missing on the board.
        if (!RunSplitStep(layoutUpdates, design.vmParts, layoutParts, merged, report, splitStrings,
                          manager.Progress())) {
            report.Lines << kCrLf + QStringLiteral("Attributes missing or unrecognized or illegal values detected, "
                                                   "execution interrupted.");
            ShowReport(report.Lines);
            return;
        }
        QStringList layoutOnly;
        if (GetLayoutOnlyVariants(layoutAsLoaded, managerVariants, layoutOnly) &&
            Cancelled(QStringLiteral("Layout only-variants found. Please check and remove obsolete ones manually if "
                                     "necessary.") +
                          kCrLf + layoutOnly.join(kCrLf) + kCrLf +
                          QStringLiteral("Click Ok to continue or cancel to interrupt (remove manually and retry)."),
                      QStringLiteral("Note:")))
            return;
    }

    if (report.Missing) {
        MsgBox(QStringLiteral("Required parameters not found. Cannot save to Layout. See the report, check and retry."),
               MsgButtons::OK, QStringLiteral("Missing parameters..."));
        ShowReport(report.Lines);
        return;
    }

    manager.SetCaption(QStringLiteral("Variant Manager...adding new variants to Layout..."));
    QString result = SaveVariantsToLayout(layoutUpdates, merged, delimiter);
    // The board written is named.
    if (result == kUpdateCompleted || result == kNoVariantData)
        result += kCrLf + WrittenIntoText(writes.File());
    if (!split) {
        if (!result.isEmpty())
            MsgBox(result, MsgButtons::OK, QStringLiteral("kRV "), MsgIcon::Information);
        return;
    }
    if (MsgBox(result + kCrLf + QStringLiteral("Split variants generated. Show report?"), MsgButtons::YesNo,
               QStringLiteral("Split variants report?")) == MsgAnswer::Yes)
        ShowReport(report.Lines);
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
