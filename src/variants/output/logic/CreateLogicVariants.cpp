#include "variants/output/logic/CreateLogicVariants.h"

#include "common/CPath.h"
#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "library/formats/PartDataLookups.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "pads/DesignFieldOps.h"
#include "pads/LogicEcoImport.h"
#include "pads/LogicObjects.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/basVariantModel.h"
#include "variants/output/OutputDesign.h"
#include "variants/output/logic/LogicVariantCreation.h"
#include "variants/output/logic/RestoreVisibility.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <optional>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The bytes of a file the run is about to replace, to put back when its successor fails; none
// when no file is there (or it cannot be read, and then nothing can be put back either).
std::optional<QByteArray> FormerBytes(const QString& path)
{
    QFile old(ToLocalPath(path));
    if (!QFileInfo(old).isFile() || !old.open(QIODevice::ReadOnly))
        return std::nullopt;
    return old.readAll();
}

// Puts back what was at `path` before the run: the former bytes whole, or no file when there was
// none. True when the path holds what it held.
bool PutBack(const QString& path, const std::optional<QByteArray>& former)
{
    if (!former)
        return QFile::remove(ToLocalPath(path)) || !QFileInfo::exists(ToLocalPath(path));
    return WriteWholeFile(path, [&former](QFileDevice& file) { return file.write(*former) == former->size(); });
}

void DebugLine(const QString& text)
{
    if (!GetDebugMode())
        return;
    const QString path = CurrentRun().strDebugLogPath;
    AppendToLog(text, path.isEmpty() ? DebugLogFilePath() : path);
}

// A failure of a Logic or file call the command makes itself: one box chosen by its kind, and
// what the run leaves behind (`left`, lines of their own) when anything.
void ShowFailure(const PadsStatus& status, const QString& left = QString())
{
    QString text;
    switch (status.number) {
    case 424:
        text = QStringLiteral("Could not save Schematic variant. Make sure that Logic is not in demo mode and retry.");
        break;
    case 91:
        text = QStringLiteral("A problem in removing NI part attributes. Please check if all substituted parts are "
                              "available in Logic libraries.");
        break;
    case 70:
        text = QStringLiteral("could not copy file");
        break;
    default:
        text = QStringLiteral("Failed to create eco file, error:") + QString::number(status.number) +
               QStringLiteral(", ") + status.description;
        break;
    }
    MsgBox(left.isEmpty() ? text : text + kCrLf + left);
}

// The design field of that name, when the open schematic has it.
void SetLogicDocField(ILogicApplication& app, const QString& field, const QString& value)
{
    if (field.trimmed().isEmpty() || !HasDesignField(app, field))
        return;
    SetDesignFieldQuiet(app, field, value);
}

// The field that shows the variant's name: the stored setting, else asked. A blank answer
// confirmed with OK skips the field; Cancel gives no value, and the run ends before it writes.
std::optional<QString> AskFieldName()
{
    const QString stored = GetAVFieldNameForLogic();
    if (!stored.isEmpty())
        return stored;
    IInputBox* input = AppServices().inputBox;
    if (!input)
        return QString();
    return input->InputBoxOrCancel(QStringLiteral("Please enter the name of the field to show variant name in "
                                                  "schematic (or leave blank to skip):"),
                                   QString(), QString());
}

int ReadMode()
{
    // GetVarLogicMod gives 2 when the setting is missing or no number.
    return static_cast<int>(GetVarLogicMod());
}

// The question after a change that failed, with the report opened on OK. `masterOpen`: the master
// is open in Logic again; `left`: what the failed variant left behind, when anything.
void AskToShowReport(ILogicApplication& app, const QString& message, const QString& report, bool masterOpen,
                     const QString& left = QString())
{
    if (MsgBox(QStringLiteral("Problem '") + message + QStringLiteral("' in creating Logic variant.") + kCrLf +
                   (masterOpen ? QStringLiteral("Original file open in Logic.")
                               : QStringLiteral("The original file could not be opened in Logic again.")) +
                   kCrLf + (left.isEmpty() ? QString() : left + kCrLf) + QStringLiteral("Click OK to see error log."),
               MsgButtons::OKCancel, QStringLiteral("Error...")) == MsgAnswer::OK) {
        Q_UNUSED(app);
        // The report stays for the program that shows it.
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, report);
        return;
    }
    // Declined: Logic's report of the refused change has nothing more to tell.
    DropEcoReport(report);
}

// The master without a final ".sch" (any case), else without its extension, else the whole
// name: the rule by which the session names the PDF of the open schematic.
QString Base(const QString& master)
{
    if (master.endsWith(QLatin1String(".sch"), Qt::CaseInsensitive))
        return master.left(master.size() - 4);
    const QFileInfo info(master);
    if (!info.suffix().isEmpty())
        return master.left(master.size() - info.suffix().size() - 1);
    return master;
}

bool UnsafeForFileName(const QString& text)
{
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return true;
    for (const QChar c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The run reads the master from its file and opens it again at its end: an untitled master is
// refused and its unsaved changes (the user's edits, Save to Logic's output) are decided before
// (ReopenToDecideUnsavedEdits), PADS asking to save or drop them. False, with nothing run, on
// Cancel, after the refusal of an untitled design, or after the box of a failed save or open.
bool MasterChangesDecided(ILogicApplication& app)
{
    const PadsStatus decided = ReopenToDecideUnsavedEdits(app);
    if (decided.ok)
        return true;
    if (!StoppedAndSaid(decided))
        ShowFailure(decided);
    return false;
}

void OneVariantRun(ILogicApplication& app, IVariantManagerHost& manager, int mode)
{
    LoadedDesign& design = manager.Design();
    const QString selected = manager.SelectedVariantsText();
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("Please select an Assembly Variant first."));
        return;
    }
    if (selected.contains(QLatin1Char(','))) {
        MsgBox(QStringLiteral("More than one variant selected. Please select just one and retry."));
        return;
    }
    const QStringList fields = selected.split(QLatin1Char(':'));
    const QString name = fields.at(0);
    const QString rev = fields.size() == 2 ? fields.at(1) : QString();
    VariantRec chosen;
    chosen.Name = name;
    chosen.Rev = rev;
    if (!CheckVariantFileNames({chosen}))
        return;
    const std::optional<QString> fieldName = AskFieldName();
    if (!fieldName)
        return;
    const QString suffix = QLatin1Char('_') + QString(selected).replace(QLatin1Char(':'), QLatin1Char('_'));

    QStringList substitutes;
    for (const DesignPartRec& part : design.vmParts)
        for (const PartVariantEntry& e : part.Variants)
            if (e.VariantName == name && e.VariantRev == rev && !e.Substitute.isEmpty())
                substitutes << e.Substitute;
    const QSet<QString> existing = ExistingPtypes(substitutes);
    QStringList missing;
    for (const QString& substitute : substitutes)
        if (!existing.contains(substitute))
            missing << substitute;
    if (!missing.isEmpty() &&
        MsgBox(QStringLiteral("Following substituted parttypes were not found in current DB:") + kCrLf +
                   missing.join(QStringLiteral(", ")) + kCrLf +
                   QStringLiteral("Might not be able to create variant schematic. Click OK to try anyway or Cancel."),
               MsgButtons::OKCancel, QStringLiteral("Missing substitutes in library...")) == MsgAnswer::Cancel)
        return;

    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    if (!document)
        return ShowFailure(PadsStatus::Error(424, QString()));
    // The variant comes out of the Manager's own schematic (WriteIntoManagerDesign), and out of
    // that one only: it is checked again after every box before the copy.
    const DesignWrites named = WriteIntoManagerDesign(manager, PadsDesignApp::Logic, document->FullName());
    if (!named || !NamedDesignStillOpen(named))
        return;
    const QString openName = document->Name();
    const QString master = named.File();

    const QString stripped = QString(openName).remove(QStringLiteral(".sch"));
    if (stripped.size() > suffix.size() && stripped.endsWith(suffix) &&
        MsgBox(QStringLiteral("The current Logic schematic name looks like variant, are you sure that the open "
                              "schematic is the master schematic?"),
               MsgButtons::YesNo, QStringLiteral("kRV ")) != MsgAnswer::Yes)
        return;

    QString target = MakeVariantFileName(selected, document->Name());
    if (!document->Path().isEmpty()) {
        target = JoinPathOrUrl(document->Path(), target);
        if (QFileInfo::exists(target) &&
            MsgBox(QStringLiteral("There is already Logic variant file for assembly option '") + selected +
                       QStringLiteral("'. Overwrite ?"),
                   MsgButtons::YesNo, QStringLiteral("kRV ")) == MsgAnswer::No)
            return;
    } else {
        target.clear();
    }
    // A master without a folder gives no target to copy to.
    if (target.isEmpty()) {
        MsgBox(QStringLiteral("could not copy file"));
        return;
    }
    // The copy is of the master's file: changes not saved into it are decided first, once the
    // master is known to be still open.
    if (!NamedDesignStillOpen(named) || !MasterChangesDecided(app) || !NamedDesignStillOpen(named))
        return;
    // A file the run replaces is put back when the variant fails; a new one is removed.
    const std::optional<QByteArray> former = FormerBytes(target);
    if (!CopyFileByApi(master, target, true)) {
        MsgBox(QStringLiteral("could not copy file"));
        return;
    }
    // The master open again and the target as it was before the copy; the text says what is left.
    const auto undoCopy = [&]() -> QPair<bool, QString> {
        const bool masterOpen = app.OpenDocument(master).ok;
        // PADS kept the copy open (the user cancelled its question about the copy's changes): the
        // file stays as PADS has it.
        if (!masterOpen && IsSameDesignFile(ActiveDocumentFullName(app), target))
            return {false, QStringLiteral("The file '") + target +
                               QStringLiteral("' is left open in PADS Logic with its unsaved changes.")};
        const bool undone = PutBack(target, former);
        return {masterOpen, undone ? QString()
                                   : QStringLiteral("The file '") + target +
                                         QStringLiteral("' is left as an unchanged copy of the master.")};
    };
    if (const PadsStatus opened = app.OpenDocument(target); !opened.ok)
        return ShowFailure(opened, undoCopy().second);
    // The copy is the design written; the master never is.
    const DesignWrites writes(PadsDesignApp::Logic, ActiveDocumentFullName(app));
    SetLogicDocField(app, *fieldName, VariantFieldLabel(name, rev));

    QString report;
    GetEcoErrPath(app, report);
    QString message;
    if (CreateLogicVariant(app, design.vmParts, name, rev, mode, message, report, manager.Progress())) {
        const auto variant = app.ActiveDocument();
        if (const PadsStatus saved = variant ? variant->Save() : PadsStatus::Error(424, QString()); !saved.ok)
            return ShowFailure(saved, undoCopy().second);
        MsgBox(QStringLiteral("Logic Variant file is ready for printing.") + kCrLf + WrittenIntoText(writes.File()),
               MsgButtons::OK, QStringLiteral("Completed."));
        return;
    }
    const auto [masterOpen, left] = undoCopy();
    AskToShowReport(app, message, report, masterOpen, left);
}

} // namespace

bool CheckVariantFileNames(const QList<VariantRec>& variants)
{
    QStringList refused;
    for (const VariantRec& v : variants)
        if (UnsafeForFileName(v.Name) || UnsafeForFileName(v.Rev))
            refused << VariantFieldLabel(v.Name, v.Rev);
    if (refused.isEmpty())
        return true;
    MsgBox(QStringLiteral("Variant names and revisions become file names and cannot hold \"/\", \"\\\", control "
                          "characters, or be \".\" or \"..\". Please change:") +
               kCrLf + refused.join(kCrLf),
           MsgButtons::OK, QStringLiteral("Illegal character..."));
    return false;
}

bool CheckVariantPdfNames(const QList<VariantRec>& variants)
{
    const QString codePage = UserAnsiCodePage();
    const auto refusedText = [&codePage](const QString& text) {
        return !FitsInMacroQuotes(text) || !FirstCharNotIn(text, codePage).isEmpty();
    };
    QStringList refused;
    for (const VariantRec& v : variants)
        if (refusedText(v.Name) || refusedText(v.Rev))
            AddStrIfNew(VariantFieldLabel(v.Name, v.Rev), refused);
    if (refused.isEmpty())
        return true;
    MsgBox(QStringLiteral("Variant names and revisions name the variants' PDF files in the macro that has PADS Logic print "
                          "them, which is written in code page %1: these hold a double quote or a character that code "
                          "page cannot hold. Nothing was written. Please change:")
                   .arg(codePage) +
               kCrLf + refused.join(kCrLf),
           MsgButtons::OK, QStringLiteral("Illegal character..."));
    return false;
}

QString MakeVariantFileName(const QString& selected, const QString& schematicName)
{
    CPath path(schematicName);
    const QString extension = path.GetExtension();
    const QString stem = path.RemoveExtension();
    const qsizetype colon = selected.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? selected : selected.left(colon);
    return stem + QLatin1Char('_') + name + QLatin1Char('.') + extension;
}

QString VariantSchematicPath(const QString& master, const VariantRec& variant)
{
    QString path = Base(master) + QLatin1Char('_') + variant.Name;
    if (!variant.Rev.isEmpty())
        path += QLatin1Char('_') + variant.Rev;
    return path + QStringLiteral(".sch");
}

QString VariantPdfPath(const QString& master, const VariantRec& variant)
{
    QString path = VariantSchematicPath(master, variant);
    return path.left(path.size() - 4) + QStringLiteral(".pdf");
}

QString WorkingCopyPath(const QString& master) { return Base(master) + QStringLiteral("_$OF.sch"); }

QString VariantFieldLabel(const QString& name, const QString& rev)
{
    return rev.isEmpty() ? name : name + QStringLiteral(", ") + rev;
}

bool ClearVariantTargetFiles(const QString& master, const QList<VariantRec>& variants)
{
    QStringList targets;
    for (const VariantRec& v : variants)
        targets << VariantSchematicPath(master, v) << VariantPdfPath(master, v);
    for (const QString& path : std::as_const(targets)) {
        // An earlier run's file stays until the run writes its successor; anything but a file
        // there (a folder) would never be replaced.
        const QFileInfo info(ToLocalPath(path));
        if (!FileCanBeReplaced(path) || (info.exists() && !info.isFile())) {
            MsgBox(QStringLiteral("Could not overwrite file \"") + path +
                       QStringLiteral("\". Please make sure that file is not busy and retry."),
                   MsgButtons::OK, QStringLiteral("File reserved..."));
            return false;
        }
    }
    return true;
}

bool AllSubstPtypesInDB(const QList<DesignPartRec>& parts, QStringList& missing)
{
    QStringList names;
    for (const DesignPartRec& part : parts) {
        const qsizetype count = qMin(part.VariantCount, part.Variants.size());
        for (qsizetype i = 0; i < count; ++i)
            if (part.Variants.at(i).HasSubstitute)
                AddStrIfNew(part.Variants.at(i).Substitute, names);
    }
    DbError err;
    const QSet<QString> existing = ExistingPtypes(names, &err);
    if (err.IsSet())
        return false;
    bool allThere = true;
    for (const QString& name : names) {
        if (!existing.contains(name)) {
            missing << name;
            allThere = false;
        }
    }
    return allThere;
}

void CreateAllVariantsw(ILogicApplication& app, const DesignWrites& named, const QList<DesignPartRec>& parts,
                        const QList<VariantRec>& variants, int mode, IProgress* progress)
{
    const std::shared_ptr<ILogicDocument> opened = app.ActiveDocument();
    if (!opened)
        return ShowFailure(PadsStatus::Error(424, QString()));
    if (!CheckVariantFileNames(variants) || !CheckVariantPdfNames(variants))
        return;
    // Every question comes before the first file is touched: Cancel leaves everything as it was.
    const std::optional<QString> fieldName = AskFieldName();
    if (!fieldName)
        return;
    // The master is the design named for the run; one the user opened while a box waited gets
    // nothing.
    if (!NamedDesignStillOpen(named) || !MasterChangesDecided(app) || !NamedDesignStillOpen(named))
        return;
    const QString master = named.File();
    QString report;
    GetEcoErrPath(app, report);
    if (!ClearVariantTargetFiles(master, variants))
        return;
    const QString workingCopy = WorkingCopyPath(master);
    DebugLine(QStringLiteral("\r\nStrMsg 'CreateAllVariantsw': root tempfilename=") + workingCopy);

    // The run writes into the open master (never saved under its own name), then into the working
    // copy and each variant's schematic as it saves them.
    DesignWrites writes(PadsDesignApp::Logic, master);
    if (const PadsStatus prepared = PrepareVariantWorkingCopy(app, parts); !prepared.ok)
        return ShowFailure(prepared);
    // The master as opened again when its changes were decided.
    const std::shared_ptr<ILogicDocument> masterDocument = app.ActiveDocument();
    if (const PadsStatus saved =
            masterDocument ? masterDocument->SaveAs(workingCopy) : PadsStatus::Error(424, QString());
        !saved.ok)
        return ShowFailure(saved);
    writes.Rename(ActiveDocumentFullName(app));

    // A variant's schematic of an earlier run stays until this run saves the variant's own over
    // it. One the run could not finish gets back what was at its name before (the earlier file, or
    // no file), so that no file named like a variant holds anything else; every stop says in its
    // box what is left.
    QStringList made;
    std::optional<QByteArray> former;
    const auto stopLeaving = [&](const QString& schematic, bool masterOpen = true) {
        QStringList left;
        if (!made.isEmpty())
            left << QStringLiteral("Variant schematics made before the stop: ") + made.join(QStringLiteral(", ")) +
                        QLatin1Char('.');
        if (!schematic.isEmpty() && !masterOpen && IsSameDesignFile(ActiveDocumentFullName(app), schematic)) {
            // PADS kept the failed variant open (the user cancelled its question about its changes):
            // the file stays as PADS has it.
            left << QStringLiteral("The file '") + schematic +
                        QStringLiteral("' of the failed variant is left open in PADS Logic with its unsaved changes.");
        } else if (!schematic.isEmpty()) {
            if (!PutBack(schematic, former))
                left << QStringLiteral("The file '") + schematic + QStringLiteral("' is left without the variant's changes.");
            else if (former)
                left << QStringLiteral("The file '") + schematic + QStringLiteral("' of the failed variant is left as it was before the run.");
            else
                left << QStringLiteral("No file of the failed variant is left ('") + schematic + QStringLiteral("').");
        }
        if (QFileInfo::exists(workingCopy))
            left << QStringLiteral("The working copy '") + workingCopy + QStringLiteral("' is left.");
        return left.join(kCrLf);
    };
    // A Logic call failed once the variant's file was saved: the master is opened again before the
    // file goes.
    const auto failVariant = [&](const PadsStatus& status, const QString& schematic) {
        const bool masterOpen = app.OpenDocument(master).ok;
        ShowFailure(status, stopLeaving(schematic, masterOpen));
    };
    // The user interrupted the run: the master open again, the working copy taken back (unless
    // PADS still has it open), and the box names what the run leaves: the variants made, each
    // with its PDF where one was printed.
    QStringList pdfs;
    const auto interrupt = [&] {
        const bool masterOpen = app.OpenDocument(master).ok;
        if (!IsSameDesignFile(ActiveDocumentFullName(app), workingCopy))
            QFile::remove(workingCopy);
        QStringList left;
        for (const QString& file : made + pdfs)
            if (QFileInfo::exists(file))
                left << WrittenIntoText(file);
        if (QFileInfo::exists(workingCopy))
            left << QStringLiteral("The working copy '") + workingCopy + QStringLiteral("' is left.");
        if (!masterOpen)
            left << QStringLiteral("The original file could not be opened in Logic again.");
        MsgBox(QStringLiteral("Create Logic Variants was interrupted: the variants after the last one made were not made.") +
                   kCrLf + left.join(kCrLf),
               MsgButtons::OK, QStringLiteral("Interrupted."));
    };
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const VariantRec& v = variants.at(i);
        if (i > 0) {
            if (const PadsStatus reopened = app.OpenDocument(workingCopy); !reopened.ok)
                return ShowFailure(reopened, stopLeaving(QString()));
            writes.Rename(ActiveDocumentFullName(app));
        }
        SetLogicDocField(app, *fieldName, VariantFieldLabel(v.Name, v.Rev));
        const QString schematic = VariantSchematicPath(master, v);
        former = FormerBytes(schematic);
        // A read-only file of an earlier run is overwritten too, as every target that can be
        // replaced is: it is made writable just before the run writes its successor.
        MakeFileWritable(schematic);
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        if (const PadsStatus saved = document ? document->SaveAs(schematic) : PadsStatus::Error(424, QString());
            !saved.ok)
            return failVariant(saved, schematic);
        writes.Rename(ActiveDocumentFullName(app));
        DebugLine(QStringLiteral("StrMsg 'CreateAllVariantsw' Save done:") + schematic +
                  QStringLiteral(", about to create variant schematic"));
        if (progress)
            progress->SetVisible(true);
        QString message;
        if (!CreateLogicVariant(app, parts, v.Name, v.Rev, mode, message, report, progress)) {
            DebugLine(QStringLiteral("StrMsg 'CreateAllVariantsw' Variant file ") + schematic +
                      QStringLiteral(" creation failed."));
            // The variant's file holds no variant: it goes (the working copy stays for the report).
            const bool masterOpen = app.OpenDocument(master).ok;
            AskToShowReport(app, message, report, masterOpen, stopLeaving(schematic, masterOpen));
            return;
        }
        DebugLine(QStringLiteral("StrMsg 'CreateAllVariantsw' Variant file ") + schematic +
                  QStringLiteral(" creation successful, about to save and create pdf."));
        const std::shared_ptr<ILogicDocument> variant = app.ActiveDocument();
        if (const PadsStatus saved = variant ? variant->Save() : PadsStatus::Error(424, QString()); !saved.ok)
            return failVariant(saved, schematic);
        made << schematic;
        MakeFileWritable(VariantPdfPath(master, v));
        if (CreatePdfOfDesign(app)) {
            pdfs << PdfPathOfDesign(variant->FullName());
            continue;
        }
        // A PDF of an earlier run shows the schematic this variant's has just replaced.
        QFile::remove(ToLocalPath(VariantPdfPath(master, v)));
        if (MsgBox(QStringLiteral("Failed to generate PDF from file ") + variant->FullName() + QLatin1Char('.') + kCrLf +
                       QStringLiteral("Click \"Ok\" to continue or \"Cancel\" to interrupt."),
                   MsgButtons::OKCancel, QStringLiteral("Problem:")) == MsgAnswer::Cancel)
            return interrupt();
    }
    if (progress)
        progress->SetVisible(false);
    DebugLine(QStringLiteral("StrMsg 'CreateAllVariantsw' completed, returns the original file to Logic."));
    if (const PadsStatus reopened = app.OpenDocument(master); !reopened.ok)
        return ShowFailure(reopened, stopLeaving(QString()));
    QFile::remove(workingCopy);
    // The run names what it wrote.
    QStringList written;
    for (const QString& schematic : made)
        written << WrittenIntoText(schematic);
    MsgBox(QStringLiteral("Logic Variant files are ready for printing.") + kCrLf + written.join(kCrLf), MsgButtons::OK,
           QStringLiteral("Completed."));
}

void CreateLogicVariantsCommand(IVariantManagerHost& manager)
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app) || !app) {
        MsgBox(QStringLiteral("No Logic Active. Please launch with the schematic file and retry."));
        return;
    }
    const std::shared_ptr<ILogicDocument> document = app->ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    if (!components || components->Count() == 0) {
        MsgBox(QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
        return;
    }
    LoadedDesign& design = manager.Design();
    if (design.vmParts.isEmpty()) {
        MsgBox(QStringLiteral("No parts in the current project. Please reload and retry."), MsgButtons::OK,
               QStringLiteral("No parts?"));
        return;
    }
    if (design.vmVariants.isEmpty()) {
        MsgBox(QStringLiteral("No Variant definitions found."), MsgButtons::OK, QStringLiteral("No Variant definitions..."));
        return;
    }
    const int mode = ReadMode();
    StripNamelessVarEntries(design.vmParts);
    GetVarClearAttrs(); // read as the command always did; nothing depends on it

    // Both runs read the master from its file and name their files after it: an untitled master,
    // which has none, is refused before anything is asked.
    if (!RequireDesignFile(PadsDesignApp::Logic, document->FullName()))
        return;
    const MsgAnswer which =
        MsgBox(QStringLiteral("Click \"Yes\" to process all variants or \"No\" just the selected variant."),
               MsgButtons::YesNoCancel, QStringLiteral("All or just one"));
    if (which == MsgAnswer::Cancel)
        return;
    if (which == MsgAnswer::No) {
        OneVariantRun(*app, manager, mode);
        return;
    }
    // The variants go out of the Manager's own schematic (WriteIntoManagerDesign), and out of that
    // one only: the run checks it again after every box before it writes.
    const DesignWrites named = WriteIntoManagerDesign(manager, PadsDesignApp::Logic, document->FullName());
    if (!named)
        return;
    QStringList missing;
    if (!AllSubstPtypesInDB(design.vmParts, missing) &&
        MsgBox(QStringLiteral("Following substitutes were not found in kRV's library, substitution might fail in "
                              "Logic:") +
                   kCrLf + missing.join(kCrLf) + kCrLf + QStringLiteral("Click Ok to try anyway or Cancel to interrupt."),
               MsgButtons::OKCancel, QStringLiteral("Missing substituted parttypes...")) == MsgAnswer::Cancel)
        return;
    CreateAllVariantsw(*app, named, design.vmParts, design.vmVariants, mode, manager.Progress());
}

} // namespace korvane
