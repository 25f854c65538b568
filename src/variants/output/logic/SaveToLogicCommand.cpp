#include "variants/output/logic/SaveToLogicCommand.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "database/IgnoreLists.h"
#include "database/Preferences.h"
#include "library/formats/PtypeRecords.h"
#include "pads/DesignPartsLogic.h"
#include "pads/ListProbes.h"
#include "pads/LogicObjects.h"
#include "pads/PadsSessions.h"
#include "pads/PadsStatus.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/basLayoutMerge.h"
#include "variants/model/basVarProperties.h"
#include "variants/model/basVariantModel.h"
#include "variants/model/basVariantUpdates.h"
#include "variants/output/OutputDesign.h"
#include "variants/output/logic/RestoreVisibility.h"
#include "variants/output/logic/SaveToLogicSteps.h"
#include "variants/output/logic/VariantDisplayTexts.h"
#include "variants/output/logic/VariantLogicWriters.h"
#include "variants/output/logic/VariantVisibility.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/table/SaveTableToLogic.h"
#include "variants/output/table/VarTableNames.h"
#include "variants/output/table/VarTableSettings.h"
#include "variants/output/table/VarTableSheets.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <cmath>

namespace korvane {

SaveToLogicState& SaveToLogicStateOf(IVariantManagerHost& manager, SaveToLogicState& spare)
{
    std::unique_ptr<IVariantOutputState>* slot = manager.OutputStateSlot();
    if (!slot)
        return spare;
    if (auto* state = dynamic_cast<SaveToLogicState*>(slot->get()))
        return *state;
    *slot = std::make_unique<SaveToLogicState>();
    return static_cast<SaveToLogicState&>(**slot);
}

QStringList SheetLinesForPage(const QStringList& sheetNames)
{
    QStringList lines;
    for (qsizetype i = 0; i < sheetNames.size(); ++i)
        lines << QString::number(i + 1) + QStringLiteral(": ") + sheetNames.at(i);
    return lines;
}

bool PageNameFromAnswer(const QString& answer, const QStringList& lines, QString& pageName)
{
    double number = 0;
    if (!ParseSettingNumber(answer, &number))
        return false;
    const double position = RoundHalfEven(number - 1);
    if (!(position >= 0 && position < double(lines.size())))
        return false;
    pageName = lines.at(qsizetype(position)).split(QStringLiteral(": ")).value(1);
    return true;
}

bool NeedsSchematicReread(const QString& loadSource, const QString& loadedFile, const QString& documentFullName)
{
    return !(loadSource == kLoadSourceLogic && !loadedFile.isEmpty() && IsSameDesignFile(loadedFile, documentFullName));
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMissingDefinition = QStringLiteral("Missing definition");

// Where a step leaves the run: on to the next step, or stopped before anything needs undoing (no
// closing at all), at the closing, or on the error path.
enum class RunEnd { GoOn, Stop, Closing, Error };

// What the steps of one run share.
struct SaveToLogicRun {
    SaveToLogicRun(IVariantManagerHost& host, SaveToLogicState& kept) : manager(host), state(kept) {}
    IVariantManagerHost& manager;
    SaveToLogicState& state;
    std::shared_ptr<ILogicApplication> app;
    bool captionSaved = false;
    QString startCaption;
    bool hidden = false;
    QStringList report;
    PadsStatus error;
    QStringList changed; // what the run has changed in the schematic so far, for the error box
    DesignWrites writes; // the schematic the run writes into

    // The schematic open in Logic.
    std::shared_ptr<ILogicDocument> document;
    std::shared_ptr<ILogicComponents> components;
    QString fullName;
    // The settings of the run.
    bool table = false;
    bool visibility = false;
    bool split = false;
    bool distributed = false;
    QString tempLib;
    QString tablePage;
    QString infoAttr;
    QString savingAttr;
    QString displayAttr;
    QString displayText;
    // The parts the run starts from: the schematic re-read, else the Manager's; the old table's
    // components (the Manager's list, or one of the run's own).
    bool reread = false;
    QList<DesignPartRec> spareTableParts;
    QList<DesignPartRec>* tableParts = nullptr;
    QList<PartVarUpdate> updates;
    QString tablePrefix;
    bool removeOthers = true;
    QString noSheetPage; // the table's page when no variant part names a sheet
    QStringList oldRefs;

    const QList<DesignPartRec>& SourceParts() const { return reread ? state.SchematicParts : manager.Design().vmParts; }
    // The caption after a long step: the starting one, told when Logic runs hidden.
    QString AfterStepCaption() const
    {
        return hidden ? startCaption + QStringLiteral(". Logic running on background") : startCaption;
    }
};

bool MissingDefinition(const QString& text)
{
    MsgBox(text, MsgButtons::OK, kMissingDefinition);
    return false;
}

// The page of the single table; false after the box of an answer that picks no sheet (an empty
// one confirmed with OK among them), and false with no box on Cancel.
bool AskTablePage(ILogicDocument& document, QString& pageName)
{
    QStringList names;
    if (const std::shared_ptr<ILogicSheets> sheets = document.Sheets())
        for (int i = 1; i <= sheets->Count(); ++i)
            if (const std::shared_ptr<ILogicSheet> sheet = sheets->Item(i))
                names << sheet->Name();
    const QStringList lines = SheetLinesForPage(names);
    IInputBox* input = AppServices().inputBox;
    const std::optional<QString> answer =
        input ? input->InputBoxOrCancel(QStringLiteral("Please type the page number for the Variant table") + kCrLf +
                                            lines.join(kCrLf),
                                        QStringLiteral("Page for Variant table?"), QString::number(names.size()))
              : std::optional<QString>(QString());
    if (!answer)
        return false;
    if (PageNameFromAnswer(*answer, lines, pageName))
        return true;
    MsgBox(QStringLiteral("No valid page number entered. Please retry."), MsgButtons::OK, QString());
    return false;
}

QStringList ComponentNames(ILogicComponents& components)
{
    QStringList names;
    for (int i = 1; i <= components.Count(); ++i)
        if (const std::shared_ptr<ILogicComponent> c = components.Item(i))
            names << c->Name();
    return names;
}

// The records whose part the schematic lacks: OK drops them, Cancel stops the run.
bool CheckVarPartsInLogic(ILogicComponents& components, QList<PartVarUpdate>& updates)
{
    QStringList missing;
    QSet<QString> listed;
    for (const PartVarUpdate& u : updates)
        if (!components.Item(u.RefDes) && !listed.contains(u.RefDes)) {
            listed.insert(u.RefDes);
            missing << u.RefDes;
        }
    if (missing.isEmpty())
        return true;
    if (MsgBox(QStringLiteral("Variant components missing from Logic: ") + missing.join(QStringLiteral(", ")) + kCrLf +
                   QStringLiteral("Click 'Ok' to ignore or 'Cancel' to abort and check."),
               MsgButtons::OKCancel, QStringLiteral("Component check failed...")) == MsgAnswer::Cancel)
        return false;
    RemoveMissingVarParts(updates, missing);
    return true;
}

// The checks that must pass before the schematic is first changed; each refusal shows one box.
bool ChecksBeforeChanges(ILogicApplication& app, ILogicComponents& components, QList<PartVarUpdate>& updates,
                         const LoadedDesign& design, bool table, const QStringList& attrNames, QString& tablePrefix,
                         bool& removeOthers)
{
    if (GetVarAttrFieldPrefix().isEmpty())
        return MissingDefinition(QStringLiteral("No prefix defined for the variant design fields (setting "
                                                "'VarAttrFieldPrefix'). Open Variant settings and check."));
    if (table) {
        tablePrefix = GetVarDisplayParttype().toUpper();
        if (tablePrefix.isEmpty())
            return MissingDefinition(QStringLiteral("No parttypename prefix defined for the variant table (setting "
                                                    "'VarDisplayParttype'). Open Variant settings and check."));
        if (!updates.isEmpty() && !CheckTableSettings())
            return false;
    }
    const QStringList refused = CheckVariantTextsForLogic(updates, design.vmVariants, attrNames);
    if (!refused.isEmpty()) {
        MsgBox(QStringLiteral("These texts cannot be written to Logic (\":\" or \";\", a line break, or '\"' in an "
                              "attribute name, or a character that code page ") + UserAnsiCodePage() + QStringLiteral(" cannot hold):") +
                   kCrLf + refused.join(kCrLf) + kCrLf + QStringLiteral("Please correct them and retry."),
               MsgButtons::OK, QStringLiteral("Illegal character..."));
        return false;
    }
    if (!CheckVarPartsInLogic(components, updates))
        return false;
    // Both ECO files of the run go to this path: one that cannot be cleared stops the run here.
    if (!ClearEcoFile(VariantEcoFilePath()))
        return false;
    removeOthers = true;
    if (table) {
        const QStringList others = ListOtherTableParts(app, tablePrefix);
        removeOthers = others.isEmpty() || AskRemoveOtherTableParts(tablePrefix, others);
    }
    return true;
}

// Steps 1 and 2: the settings, PADS Logic, its schematic with components, and the schematic the
// run writes into.
RunEnd OpenTheSchematic(SaveToLogicRun& run)
{
    // Every setting the run needs is checked before anything else, all named in one box.
    if (!CheckSaveToLogicSettings(run.manager.CreateTableChecked()))
        return RunEnd::Stop;
    if (IsSeveralPadsSessions(QStringLiteral("PADS Logic"))) {
        MsgBox(QStringLiteral("Multiple Logic sessions detected:") + kCrLf + PadsRun().strFoundTitles.join(kCrLf) +
                   kCrLf + QStringLiteral("Please close all except the correct one and retry."),
               MsgButtons::OK, QStringLiteral("Multiple sessions?"));
        return RunEnd::Stop;
    }
    if (!GetLogicAppObject(run.app) || !run.app) {
        MsgBox(QStringLiteral("No Logic Active. Please launch with the schematic file and retry."));
        return RunEnd::Stop;
    }
    run.document = run.app->ActiveDocument();
    run.components = run.document ? run.document->Components() : nullptr;
    if (!run.components || run.components->Count() == 0) {
        MsgBox(QStringLiteral("No components in the current Logic schematic. Please load the master schematic and "
                              "retry."));
        return RunEnd::Stop;
    }
    run.fullName = run.document->FullName();
    // The schematic written is the Manager's own (WriteIntoManagerDesign); the session writes into
    // the one named here only.
    run.writes = WriteIntoManagerDesign(run.manager, PadsDesignApp::Logic, run.fullName);
    if (!run.writes)
        return RunEnd::Closing;
    run.startCaption = run.manager.Caption();
    run.captionSaved = true;
    return RunEnd::GoOn;
}

// Steps 3 and 4: the temporary library, the table's mode and page, Logic hidden, the attribute
// names.
bool ReadRunSettings(SaveToLogicRun& run)
{
    run.visibility = run.manager.UpdateVisibilityChecked();
    run.tempLib = GetVarTempLib();
    if (!CheckVarTempLib(*run.app, run.tempLib))
        return false;
    run.table = run.manager.CreateTableChecked();
    const std::optional<long long> mode = GetVarTblDistributed();
    if (run.table && !mode)
        return MissingDefinition(QStringLiteral("The variant table mode (setting 'VarTblDistributed') is '") +
                                 GetPrefValue(VarKey::VarTblDistributed) +
                                 QStringLiteral("', not a number. Open Variant settings and check."));
    run.hidden = GetHideLogicDuringUpdate();
    if (run.hidden)
        run.app->SetVisible(false);
    run.split = GetVarSplitHugetbl();
    run.distributed = mode && IsDistributedTable(*mode);
    if (run.table && !run.distributed && !AskTablePage(*run.document, run.tablePage))
        return false;

    run.state.VarInfoAttrName = GetAVAttrName();
    run.infoAttr = run.state.VarInfoAttrName;
    if (run.infoAttr.isEmpty())
        return MissingDefinition(
            QStringLiteral("No parttypename defined for variant display part. Open Variant settings and check."));
    run.savingAttr = GetVarAttrForOrigVis();
    if (run.savingAttr.isEmpty()) {
        if (MsgBox(QStringLiteral("Attribute name for saving attribute visibility was not defined.") + kCrLf +
                       QStringLiteral("Press OK to use 'VARATTRVISIBILITY' or Cancel to interrupt"),
                   MsgButtons::OKCancel, QStringLiteral("Ok to use a default parameter?")) == MsgAnswer::Cancel)
            return false;
        run.savingAttr = kDefaultVisibilityAttr;
        // The setting is stored before the schematic is touched: Cancel on the wait for another
        // user's write ends the run there, with nothing written.
        DbError stored;
        if (!SetPrefValue(VarKey::VarAttrForOrigVis, run.savingAttr, &stored) && stored.cancelled)
            return false;
    }
    // Each part gets these attributes: two that PADS takes for one would hold one value, the one
    // written last.
    QString first;
    QString second;
    if (FindAttrsPadsTakesForOne({run.infoAttr, GetVarDispAttr(), run.savingAttr}, first, second))
        return MissingDefinition(PadsTakesForOneText(first, second) +
                                 QStringLiteral(" Nothing was written. Open Variant settings and check."));
    return true;
}

// Step 5, the re-read: the Manager's parts stand for the schematic only when its last load read
// this very file; otherwise the schematic is exported and read.
RunEnd ReadSchematicParts(SaveToLogicRun& run)
{
    IVariantManagerHost& manager = run.manager;
    run.tableParts = manager.VariantTablePartList() ? manager.VariantTablePartList() : &run.spareTableParts;
    run.reread = NeedsSchematicReread(manager.LoadSource(), manager.LoadedFile(), run.fullName);
    if (!run.reread)
        return RunEnd::GoOn;
    const QString exportPath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc");
    if (!DeleteFileIfExists(exportPath) || QFileInfo::exists(exportPath)) {
        MsgBox(QStringLiteral("Could not remove temp file'") + exportPath + QStringLiteral("'.") + kCrLf, MsgButtons::OK,
               QStringLiteral("Temp file busy?"));
        return RunEnd::Closing;
    }
    // The export goes once it has been read, whatever the read came to.
    const auto removeExport = qScopeGuard([&exportPath] { DeleteFileIfExists(exportPath); });
    const QStringList families = GetIgnoredAttrs(QStringLiteral("SuppressedLF"));
    const PadsStatus exported = run.document->ExportASCII(exportPath);
    if (!exported.ok) {
        run.error = exported;
        return RunEnd::Error;
    }
    IProgress* progress = manager.Progress();
    if (progress)
        progress->SetVisible(true);
    LogicReadSettings readSettings;
    readSettings.RemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    readSettings.VarDisplayParttype = GetVarDisplayParttype();
    readSettings.DesignFile = run.fullName;  // the reader's boxes name the schematic, not the export
    QList<DesignPartRec> parts;
    QList<DesignPartRec> readTableParts;
    if (!ReadAttrsFrLogicFile(exportPath, families, {}, {}, parts, readTableParts, progress, readSettings) ||
        parts.isEmpty()) {
        MsgBox(QStringLiteral("No parts?"), MsgButtons::OK, QStringLiteral("No parts..."));
        return RunEnd::Closing;
    }
    run.state.SchematicParts = parts;
    *run.tableParts = readTableParts;
    return RunEnd::GoOn;
}

// Step 6: the update list of the Manager's variants.
void BuildUpdateList(SaveToLogicRun& run)
{
    LoadedDesign& design = run.manager.Design();
    if (IProgress* progress = run.manager.Progress())
        progress->SetValue(0);
    StripNamelessVarEntries(design.vmParts);
    ExtractVariantsFrPartlist(design.vmParts, run.updates, design.vmVariants, run.table, false, QStringLiteral("Logic"));
    StripEmptyLVars(run.updates);
    qsizetype propertyCount = 0;
    SyncProperties(design, propertyCount);
    run.displayAttr = GetVarDispAttr();
    run.displayText = GetVarDispAttrText();
}

// Step 8: the variant attributes and the design fields, the schematic's first changes.
RunEnd WriteVariantAttributes(SaveToLogicRun& run)
{
    IVariantManagerHost& manager = run.manager;
    LoadedDesign& design = manager.Design();
    ILogicApplication& app = *run.app;
    if (run.table && !run.updates.isEmpty()) {
        DisplayTextOptions options;
        options.showMerged = GetVarShowMergedAttrs();
        options.indicator = GetVariantIndicator();
        options.delimiter = StripEnclosingQuotes(GetVarMergeDelimiter());
        options.visibleNames = GetUseVisibleAttrsforMerge();
        options.notInstalledText = GetVariantNIDispText();
        options.savingAttr = run.savingAttr;
        SaveOrigVisibility(app, design.vmParts, run.savingAttr, run.displayAttr);
        ComposeVariantDisplayTexts(run.updates, design.vmParts, options,
                                   [](DesignPartRec& part, const QString& attr, const QStringList& preferred,
                                      QStringList& names) { return PickVisibleAttrNames(part, names, attr, preferred); });
    }
    run.oldRefs = GetOldRefs(run.SourceParts(), run.updates, run.infoAttr);

    const QString background = run.hidden ? QStringLiteral(" Logic running on background.") : QString();
    manager.SetCaption(run.startCaption + QStringLiteral("...Updating attributes, this may take some time.") +
                       background);
    const QString attributes = UpdateVariantAttributes(app, run.updates, run.oldRefs, run.infoAttr, run.savingAttr,
                                                       run.displayAttr, run.displayText, manager.Progress());
    manager.SetCaption(run.AfterStepCaption());
    // A variant attribute file that was busy, not written or refused left the schematic as it was:
    // nothing more is written on top of it.
    if (attributes.isEmpty() || attributes.startsWith(kVariantAttributesNotUpdated)) {
        run.error = PadsStatus::Error(PadsStatus::Failed,
                                      attributes.isEmpty() ? QStringLiteral("Variant attributes not updated.") : attributes);
        return RunEnd::Error;
    }
    run.report << attributes;
    run.changed << QStringLiteral("the variant attributes (") + attributes + QLatin1Char(')');
    if (!WriteVariantFieldsToLogic(app, design.vmVariants)) {
        run.changed << QStringLiteral("the variant design fields (partly)");
        run.error = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Variant design fields not written."));
        return RunEnd::Error;
    }
    run.changed << QStringLiteral("the variant design fields");
    return RunEnd::GoOn;
}

// The names gone from the schematic between two listings: each name left takes away one of the
// same name before.
QStringList RemovedNames(const QStringList& before, const QStringList& after)
{
    QHash<QString, int> left;
    for (const QString& name : after)
        ++left[name];
    QStringList removed;
    for (const QString& name : before) {
        const auto it = left.find(name);
        if (it != left.end() && *it > 0)
            --*it;
        else
            removed << name;
    }
    return removed;
}

// Step 9: the old table removed, the indicators, the visibility and the new table.
RunEnd WriteVariantTable(SaveToLogicRun& run)
{
    IVariantManagerHost& manager = run.manager;
    LoadedDesign& design = manager.Design();
    ILogicApplication& app = *run.app;
    IProgress* progress = manager.Progress();
    GetSheetExtents(app, run.state.SheetExtentW, run.state.SheetExtentH);
    const QStringList namesBefore = ComponentNames(*run.components);
    RemoveVariantTableParts(app, run.tablePrefix, run.removeOthers, *run.tableParts, &design.vmParts);
    const QStringList removed = RemovedNames(namesBefore, ComponentNames(*run.components));
    if (!removed.isEmpty())
        run.changed << QStringLiteral("the old variant table removed (") + removed.join(QStringLiteral(", ")) +
                           QLatin1Char(')');
    CopySheetNamesToUpdates(run.SourceParts(), run.updates);
    const PadsStatus indicated = SetVarIndicatorByEco(app, run.updates, run.displayAttr, run.displayText, progress);
    if (!indicated.ok) {
        run.error = indicated;
        return RunEnd::Error;
    }
    if (progress)
        progress->SetVisible(true);
    run.changed << QStringLiteral("the variant indicators");
    if (run.visibility) {
        manager.SetCaption(run.startCaption +
                           QStringLiteral("...Updating attribute visibility, this may take some time.") +
                           (run.hidden ? QStringLiteral(" Logic running on background...") : QString()));
        VisibilityNames names;
        names.savingAttr = run.savingAttr;
        names.displayAttr = run.displayAttr;
        names.displayText = run.displayText;
        names.variantAttr = run.infoAttr;
        ShowAttrs(app, run.updates, design.vmParts, run.oldRefs, names, progress);
        manager.SetCaption(run.AfterStepCaption());
        run.changed << QStringLiteral("the attribute visibility");
    }
    if (!run.hidden) {
        app.SetVisible(true);
        if (const std::shared_ptr<ILogicView> view = run.document->ActiveView())
            view->Refresh();
    }
    if (run.updates.isEmpty())
        return RunEnd::Closing;
    VarTableRunInput input;
    input.VariantParts = run.updates;
    input.Distributed = run.distributed;
    input.TablePage = run.tablePage;
    input.Split = run.split;
    input.TempLib = run.tempLib;
    input.SheetWidth = run.state.SheetExtentW;
    input.SheetHeight = run.state.SheetExtentH;
    input.Variants = design.vmVariants;
    input.Removed = *run.tableParts;
    input.NoSheetPage = run.noSheetPage;
    PadsStatus failure;
    const QString line = SaveTableToLogic(app, input, design.vmParts, progress, &failure);
    if (!failure.ok) {
        run.error = failure;
        return RunEnd::Error;
    }
    run.report << line;
    return RunEnd::Closing;
}

// The page of a table whose variant parts name no sheet, asked before the first write: Cancel ends
// the run with nothing written; an empty answer confirmed with OK goes on without the table.
bool AskNoSheetPage(SaveToLogicRun& run)
{
    if (!run.table || run.updates.isEmpty())
        return true;
    QList<PartVarUpdate> updates = run.updates;
    CopySheetNamesToUpdates(run.SourceParts(), updates);
    if (!CollectVarPartSheets(updates).isEmpty())
        return true;
    const std::optional<QString> page = AskVarTablePageName();
    if (!page)
        return false;
    run.noSheetPage = *page;
    return true;
}

// The steps in order; the first that does not go on ends the run. Nothing changes the schematic
// before step 8.
RunEnd RunSaveToLogic(SaveToLogicRun& run)
{
    if (const RunEnd opened = OpenTheSchematic(run); opened != RunEnd::GoOn)
        return opened;
    if (!ReadRunSettings(run))
        return RunEnd::Closing;
    // The re-read exports the schematic open: the one named, after the boxes of the settings.
    if (!NamedDesignStillOpen(run.writes))
        return RunEnd::Closing;
    if (const RunEnd read = ReadSchematicParts(run); read != RunEnd::GoOn)
        return read;
    BuildUpdateList(run);
    if (!ChecksBeforeChanges(*run.app, *run.components, run.updates, run.manager.Design(), run.table,
                             {run.infoAttr, run.savingAttr, run.displayAttr}, run.tablePrefix, run.removeOthers))
        return RunEnd::Closing;
    if (!AskNoSheetPage(run))
        return RunEnd::Closing;
    // The boxes above gave the user time to open another schematic in PADS: the run writes into
    // the one it named only.
    if (!NamedDesignStillOpen(run.writes))
        return RunEnd::Closing;
    // From here on the schematic changes.
    if (const RunEnd written = WriteVariantAttributes(run); written != RunEnd::GoOn)
        return written;
    return run.table ? WriteVariantTable(run) : RunEnd::Closing;
}

// Logic shown again at the end: through a new attach when it was hidden.
void ShowLogicAgain(SaveToLogicRun& run)
{
    if (!run.hidden) {
        if (run.app)
            run.app->SetVisible(true);
        return;
    }
    std::shared_ptr<ILogicApplication> again;
    if (!GetLogicAppObject(again) || !again) {
        MsgBox(QStringLiteral("Failed to activate Logic..."));
        return;
    }
    again->SetVisible(true);
}

} // namespace

void SaveToLogicCommand(IVariantManagerHost& manager)
{
    SaveToLogicState spare;
    SaveToLogicRun run(manager, SaveToLogicStateOf(manager, spare));
    const RunEnd end = RunSaveToLogic(run);
    if (end == RunEnd::Stop)
        return;
    if (end == RunEnd::Closing) {
        if (IProgress* progress = manager.Progress())
            progress->SetValue(0);
        // A table that could not be drawn is no completed run.
        const bool tableFailed = std::any_of(run.report.cbegin(), run.report.cend(), [](const QString& line) {
            return line.startsWith(kTableNotCompleted);
        });
        if (!run.report.isEmpty())
            MsgBox((tableFailed ? QStringLiteral("Not completed:") : QStringLiteral("Completed:")) + kCrLf +
                       run.report.join(kCrLf) + kCrLf + WrittenIntoText(run.writes.File()),
                   MsgButtons::OK, QStringLiteral("Report:"));
    }
    ShowLogicAgain(run);
    run.app.reset();
    if (run.captionSaved)
        manager.SetCaption(run.startCaption);
    if (end == RunEnd::Error)
        MsgBox(QStringLiteral("Error %1 %2 in function 'cmdSaveToLogic'.").arg(run.error.number).arg(run.error.description) +
               (run.changed.isEmpty() ? QString()
                                      : kCrLf + QStringLiteral("Left changed in the schematic (not saved): ") +
                                            run.changed.join(QStringLiteral("; ")) + QLatin1Char('.')));
}

} // namespace korvane
