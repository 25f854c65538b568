/*
 * Runs a report: checks the request, reads the definition, settles where the outputs go, then
 * collects the rows and writes a file for each master list or variant. The questions about
 * existing files come before the writing loop, so a Cancel there leaves the old files as they
 * were. One definition record serves the whole run, and the loop sets its variant name and
 * revision anew for each output. With autonaming, the check for old files and the loop build their
 * paths through MakeOutputFileName with the same arguments, so the files asked about are the ones
 * written.
 */
#include "reports/ReportRun.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/Sorting.h"
#include "reports/basReportDefs.h"
#include "reports/basReportOutput.h"
#include "reports/basReportRows.h"
#include "reports/basTemplateSettings.h"

#include <QDir>
#include <QFile>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Both the entry looked for in Outputs and the one put in when nothing is selected. The comparison
// is exact; another text is taken as a variant.
const QString kMasterList = QStringLiteral("Master List");
// After the path of an output that left no file, in the status.
const QString kNotWritten = QStringLiteral(" (not written)");

class CommonFiles : public IReportFiles {
public:
    // The korvane:: prefix is needed: the plain name would find this method itself, which would
    // then call itself without end.
    bool FileExists(const QString& path) override { return korvane::FileExists(path); }
    bool CanReplaceFile(const QString& path) override { return korvane::FileCanBeReplaced(path); }
};

// One output written over its old file. A read-only old output is overwritten too, as the question
// about it says: it is made writable for its successor, and read-only again when none was written.
// `write` shows no box: the program may end while a box stands, and the old file would stay
// writable then.
bool WriteOverOldOutput(const QString& path, const std::function<bool()>& write)
{
    // The mode the old file had, put back whole. Qt's user flags say what the user running the
    // program may do (root may write any file) and setting one sets the owner's bit: the owner's
    // flags alone are the file's mode.
    const QString local = ToLocalPath(path);
    // Has to be read before MakeFileWritable changes it. For a file of mode 0444 seen by its
    // owner, Qt reports ReadUser besides the owner, group and other read flags; clearing ReadUser
    // leaves just those three.
    const QFileDevice::Permissions mode =
        QFile::permissions(local) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    bool madeWritable = false;
    MakeFileWritable(path, &madeWritable);
    const bool written = write();
    // Both conditions count: a file whose mode was not changed needs nothing put back, and after a
    // successful write the new file keeps the mode it has.
    if (madeWritable && !written)
        QFile::setPermissions(local, mode);
    return written;
}

// One name taken into a path: separators and control characters become "_".
QString SafeNamePart(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        // Both kinds of slash are replaced on every platform, one character for one: "A/B\C"
        // becomes "A_B_C".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return safe;
}

// The folder text with "/" separators and one trailing "/".
QString FolderWithSeparator(const QString& folder)
{
    QString local = ToLocalPath(folder);
    if (!local.endsWith(QLatin1Char('/')))
        local += QLatin1Char('/');
    return local;
}

// The name text of an output: ":" written "_".
QString NameText(const QString& output)
{
    // Works on a copy, since replace changes the text it is called on: "Var1:2" gives "Var1_2" and
    // the caller's entry keeps its colon.
    return QString(output).replace(QLatin1Char(':'), QLatin1Char('_'));
}

} // namespace

IReportFiles& CommonReportFiles()
{
    // Made at the first call and kept until the program ends, so the returned reference stays
    // valid for the whole run.
    static CommonFiles files;
    return files;
}

// Returns the extension with its dot, or an empty text when none is set. DirectToExcel wins over
// the stored extension: with it set, "txt" still gives ".xlsx". Otherwise "txt" and ".txt" both
// give ".txt".
QString ReportOutputExtension(const ReportDefRec& def)
{
    if (def.DirectToExcel)
        return QStringLiteral(".xlsx");
    if (def.ReportExt.isEmpty())
        return QString();
    return def.ReportExt.startsWith(QLatin1Char('.')) ? def.ReportExt : QStringLiteral(".") + def.ReportExt;
}

// Joins folder, project, revision, output text and extension. Folder "/out", project "P1",
// revision "A", text "Var_2" and extension ".txt" give "/out/P1_A_Var_2.txt"; with an empty
// revision its part and its underscore drop out, giving "/out/P1_Var_2.txt".
QString MakeOutputFileName(const QString& nameText, const QString& folder, const QString& projectName,
                           const QString& projectRev, const ReportDefRec& def)
{
    const QString ext = ReportOutputExtension(def);
    QString name = SafeNamePart(projectName);
    if (!projectRev.isEmpty())
        name += QStringLiteral("_") + SafeNamePart(projectRev);
    // Each part goes through SafeNamePart before it is joined, so a slash in a name cannot add a
    // folder level. The folder does not, because its separators are wanted.
    name += QStringLiteral("_") + SafeNamePart(nameText) + SafeNamePart(ext);
    return FolderWithSeparator(folder) + name;
}

// Checks that an Excel report has a place for everything it is set to print. The result true also
// covers a definition without a name and a report that is not for Excel, which are not checked
// further; the caller must therefore look at nameSet too. Missing settings are gathered and shown
// in one box, and the result is then false.
bool CheckExcelTemplateDef(const ReportDefRec& def, bool& nameSet)
{
    nameSet = !def.ID_SettingName.isEmpty();
    if (!nameSet || !def.DirectToExcel)
        return true;
    const ReportTemplateRec& tpl = def.Template;
    QStringList lines;
    if (!def.VariantName.isEmpty() && tpl.VarNmInsCell.isEmpty())
        lines << QStringLiteral(" - No variant name insertion cell defined.");
    if (!def.VariantRev.isEmpty() && tpl.VarRevInsCell.isEmpty())
        lines << QStringLiteral(" - No variant revision insertion cell defined.");
    if (def.InclFields && tpl.FieldInsertionRow == 0)
        lines << QStringLiteral(" - No Field insertion row defined.");
    // Rows count from 1, so 0 (not defined) and negative numbers are both refused.
    if (def.AttributeHeaders && tpl.HeaderRow < 1)
        lines << QStringLiteral(" - No Titles insertion row defined.");
    if (def.Date && tpl.DateInsCell.isEmpty())
        lines << QStringLiteral(" - No Date insertion row defined.");
    if (def.InclRev && tpl.RevInsCell.isEmpty())
        lines << QStringLiteral(" - No Revision insertion cell defined.");
    if (def.JobFileName && tpl.ProjNmInsCell.isEmpty())
        lines << QStringLiteral(" - No Project name insertion cell defined.");
    // The parts would start at row 1, over the project name and the titles. (Without any template
    // settings the run refuses the report for its titles row once its rows are collected.)
    if (tpl.ColTitlesInsertionRow != 0 && tpl.PartInsertionRow < 1)
        lines << QStringLiteral(" - No Part insertion row defined.");
    // These lines join the same list, so the user sees missing and out-of-range settings in one
    // box.
    lines << TemplateSettingsOutOfRange(tpl);
    if (lines.isEmpty())
        return true;
    MsgBox(QStringLiteral("Missing report definitions:") + kCrLf + lines.join(kCrLf) + kCrLf +
           QStringLiteral("Please check and retry."));
    return false;
}

void SortReportPartsByRefDes(QList<DesignPartRec>& parts)
{
    // Replaces the caller's list. RunReport passes the loaded parts themselves, so they keep this
    // order after the run.
    parts = SortPartsByRefDes(parts);
}

// Turns a typed file name into the full path of a single output. `path` is set only when the
// result is true; on a refusal it keeps what it held. With folder "/out", "a.txt" gives
// "/out/a.txt", while an absolute name is taken as it stands and the folder is left out.
bool PrepareOutputFile(const QString& folder, const QString& fileName, QString& path, IReportFiles& files,
                       bool directToExcel)
{
    // The box appears only for a name without an extension, since && stops at the first false
    // part. An answer other than OK ends the run.
    if (GetFileExtension(fileName).isEmpty() &&
        MsgBox(QStringLiteral("Entered filename does not include extension. Click Ok to ignore or Cancel to fix and "
                              "retry"),
               MsgButtons::OKCancel, QStringLiteral("No extension, ignore?")) != MsgAnswer::OK)
        return false;
    const QString local = ToLocalPath(fileName);
    const QString candidate = QDir::isAbsolutePath(local) ? local : FolderWithSeparator(folder) + local;
    // Every question first; the old file stays whatever comes, and only its successor replaces it.
    if (directToExcel && GetFileExtension(candidate).toLower() != QLatin1String(".xlsx") &&
        MsgBox(QStringLiteral("Report is set to write direct to Excel. However, the file extension differs from "
                              "\".xlsx\"") +
                   kCrLf + QStringLiteral("Click OK to ignore or Cancel to fix and retry."),
               MsgButtons::OKCancel, QStringLiteral("Warning. Non-default file extension...")) != MsgAnswer::OK)
        return false;
    // No FileExists test comes first, so CanReplaceFile must answer true for a path where no file
    // stands yet; otherwise no new output could be written.
    if (!files.CanReplaceFile(candidate)) {
        MsgBox(QStringLiteral("Could not overwrite file \"") + candidate + QStringLiteral("\".") + kCrLf +
                   QStringLiteral("It could be reserved by an application. Please check and retry."),
               MsgButtons::OK, QStringLiteral("File busy?"));
        return false;
    }
    path = candidate;
    return true;
}

// Asks once about all the old files in the way of auto-named outputs, then tests whether each can
// be replaced. It deletes nothing; the files stay until RunReport writes over them. The result is
// true when none exists, or when the user agrees and none is reserved.
bool ClearAutoNamedOutputs(const QStringList& outputs, const QString& folder, const QString& projectName,
                           const QString& projectRev, const ReportDefRec& def, IReportFiles& files)
{
    QStringList existing;
    for (const QString& output : outputs) {
        const QString path = MakeOutputFileName(NameText(output), folder, projectName, projectRev, def);
        // Two outputs can come to the same path, as "V:1" and "V_1" do; contains keeps that path
        // from being listed twice.
        if (files.FileExists(path) && !existing.contains(path))
            existing << path;
    }
    if (existing.isEmpty())
        return true;
    if (MsgBox(QStringLiteral("Some output files exist:") + kCrLf + existing.join(kCrLf) + kCrLf +
                   QStringLiteral("Click OK to overwrite or Cancel."),
               MsgButtons::OKCancel, QStringLiteral("Output files exist...")) != MsgAnswer::OK)
        return false;
    // Every file is tried before the box is shown, so the user gets the full list of reserved ones
    // while no output has been written yet.
    QStringList reserved;
    for (const QString& path : existing) {
        if (!files.CanReplaceFile(path))
            reserved << path;
    }
    if (reserved.isEmpty())
        return true;
    MsgBox(QStringLiteral("Some outputfiles were reserved:") + kCrLf + reserved.join(kCrLf) + kCrLf +
               QStringLiteral("Please check that they are not reserved by application or delete manually and retry."),
           MsgButtons::OK, QStringLiteral("Could not overwrite some files..."));
    return false;
}

// Returns the status text after the last finished output, or an empty text when the run ended
// before the first. curDef is overwritten by the definition read here and keeps the run's values
// afterwards. The loaded parts in source are changed only by the sorting, when SortByRefDes is
// set.
QString RunReport(const ReportRunRequest& request, ReportDefRec& curDef, ReportRunState& source,
                  const ReportRunServices& services)
{
    // A caller that gives no Files gets the ordinary file tests.
    IReportFiles& files = services.Files ? *services.Files : CommonReportFiles();
    const QString folder = request.SaveFolder;
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("No save folder defined. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No save folder?"));
        return QString();
    }
    if (!FolderExists(folder)) {
        MsgBox(QStringLiteral("The folder \"") + folder +
                   QStringLiteral("\" not reachable. Please type another folder name and retry."),
               MsgButtons::OK, QStringLiteral("No such folder?"));
        return QString();
    }
    // A copy, because the request is const and an empty selection may be replaced by the master
    // list.
    QStringList outputs = request.Outputs;
    if (outputs.isEmpty()) {
        if (MsgBox(QStringLiteral("No master or variant selected for output, click OK to run master list report or "
                                  "Cancel to interrupt."),
                   MsgButtons::OKCancel, QStringLiteral("No source selection...")) != MsgAnswer::OK)
            return QString();
        outputs = QStringList{kMasterList};
    }
    if (request.Report.isEmpty()) {
        MsgBox(QStringLiteral("No report selected. Please select a report and retry."), MsgButtons::OK,
               QStringLiteral("No report selected..."), MsgIcon::Information);
        return QString();
    }
    DbError readError;
    curDef = ReadReportDefinition(request.Report, &readError);
    // Must follow the read, which replaces the whole record.
    curDef.ProjectID = request.ProjectID;
    if (readError.IsSet()) {
        MsgBox(QStringLiteral("The report \"") + request.Report + QStringLiteral("\" could not be read: ") +
                   QString::number(readError.number) + QLatin1Char(' ') + readError.description,
               MsgButtons::OK, QStringLiteral("No report selected..."));
        return QString();
    }
    bool nameSet = false;
    // CheckExcelTemplateDef has shown its own box by now, so the run ends without another.
    if (!CheckExcelTemplateDef(curDef, nameSet))
        return QString();
    // A report without column rows or names row reads as no definition at all.
    if (!nameSet) {
        MsgBox(QStringLiteral("No report selected. Please select a report and retry."), MsgButtons::OK,
               QStringLiteral("No report selected..."), MsgIcon::Information);
        return QString();
    }
    // Only checked here: old files are tested by PrepareOutputFile and ClearAutoNamedOutputs, for
    // the real output path and after their questions.
    if (!curDef.DirectToExcel && request.OutputFile.isEmpty()) {
        MsgBox(QStringLiteral("Please type output filename and retry."), MsgButtons::OK,
               QStringLiteral("Output filename missing..."));
        return QString();
    }
    const bool hasNI = std::any_of(curDef.Columns.cbegin(), curDef.Columns.cend(),
                                   [](const ReportColumnRec& c) { return c.Attribute == QLatin1String("-NI-"); });
    // Adds the "-NI-" column at the end unless the definition has one already: columns A, B become
    // A, B, -NI-. Its ID stays 0, which marks it as not stored.
    if (!hasNI) {
        ReportColumnRec ni;
        ni.Attribute = ni.Header = ni.SourceTable = QStringLiteral("-NI-");
        curDef.Columns << ni;
    }
    // Without autonaming the run has a single path, and a second output would overwrite the first.
    if (outputs.size() > 1 && !request.Autonaming) {
        MsgBox(QStringLiteral("Autonaming disabled. Please select just one variant and retry."), MsgButtons::OK,
               QStringLiteral("Multiple output..."));
        return QString();
    }
    if (curDef.InclFields)
        GetFieldNamesForReport(request.Report); // read as specified; no design-field values reach the writers
    curDef.PrintRevisionHistory = request.RevisionHistory;
    if (source.ReportParts.isEmpty()) {
        MsgBox(QStringLiteral("No parts loaded. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No loaded parts?"));
        return QString();
    }
    const QString projectName = source.ReportHeader.ProjectName;
    const QString projectRev = source.ReportHeader.Version;
    // Name and revision come from the loaded parts and go into the definition and the file names
    // alike, so the two agree.
    curDef.ProjectName1 = projectName;
    curDef.ProjectRev = projectRev;

    // Stays empty with autonaming, where the loop makes a path for each output.
    QString fixedPath;
    if (request.Autonaming) {
        if (!ClearAutoNamedOutputs(outputs, folder, projectName, projectRev, curDef, files))
            return QString();
    } else {
        if (!PrepareOutputFile(folder, request.OutputFile, fixedPath, files, curDef.DirectToExcel))
            return QString();
    }

    const int n = int(outputs.size());
    // Slot 0 holds the heading and slot k the path of output k, hence one more than the number of
    // outputs.
    QStringList list(n + 1);
    list[0] = QStringLiteral("Processed:");
    if (request.SortByRefDes)
        SortReportPartsByRefDes(source.ReportParts);

    QString stat;
    for (int k = 1; k <= n; ++k) {
        const QString& output = outputs[k - 1];
        if (output == kMasterList) {
            // The record still holds the variant of the previous round, so the master list has to
            // clear both fields.
            curDef.VariantName.clear();
            curDef.VariantRev.clear();
        } else {
            // An output text is a name, optionally followed by a colon and a revision. "Var1:2"
            // gives "Var1" and "2", and "Var1" gives an empty revision. In "Var1:2:x" the part
            // after the second colon is dropped, so the revision is again "2".
            const qsizetype colon = output.indexOf(QLatin1Char(':'));
            curDef.VariantName = colon < 0 ? output : output.left(colon);
            curDef.VariantRev = colon < 0 ? QString() : output.mid(colon + 1).section(QLatin1Char(':'), 0, 0);
        }
        const QString path = request.Autonaming
                                 ? MakeOutputFileName(NameText(output), folder, projectName, projectRev, curDef)
                                 : fixedPath;
        // Each output works on its own copy, so nothing done to it in one round reaches the next.
        // Qt lists share their data until one of them is changed, which keeps the copy cheap.
        QList<DesignPartRec> parts = source.ReportParts;
        ReportRows rows = CollectReportRows(parts, curDef);
        // Ends the whole run and not just this output. stat then names the outputs finished so
        // far, and is empty in the first round.
        if (rows.IsEmpty())
            return stat;
        // The status callbacks are optional, and an unset one is passed over.
        if (services.ClearStatus)
            services.ClearStatus();
        if (curDef.DirectToExcel && curDef.Template.ColTitlesInsertionRow == 0) {
            MsgBox(QStringLiteral("Column titles insertion row not defined. Please open Report builder, check and "
                                  "retry."),
                   MsgButtons::OK, QStringLiteral("Report Writer"));
            return stat;
        }
        if (!curDef.DirectToExcel && path.isEmpty()) {
            MsgBox(QStringLiteral("No output filename defined. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("No output?"));
            return stat;
        }
        // The status names an output that left no file as such (its writer's box said why).
        bool written = false;
        // A file is written only from two rows up. With a single row `written` stays false, and
        // the path gets the kNotWritten mark in the status.
        if (rows.RowCount() > 1) {
            if (curDef.CollectByPartCode) {
                QStringList messages;
                rows = MakeCollectedList(rows, curDef, messages);
                // Shown before the write begins, because no box may stand while the old file is
                // made writable.
                if (!messages.isEmpty())
                    MsgBox(QStringLiteral("Report:") + kCrLf + messages.join(kCrLf));
            }
            ReportOutputFailure failure;
            // The lambda takes its variables by reference, which holds because it runs within this
            // call. The writer leaves its reason in `failure` and the box is shown further down.
            // Revision history is asked for only when FromStoredProject and PrintRevisionHistory
            // are both set.
            written = WriteOverOldOutput(path, [&] {
                return WriteReportFile(rows, curDef, path, DesignFieldPairs(), services.Progress,
                                       request.FromStoredProject && curDef.PrintRevisionHistory, failure);
            });
            // Said once the old file has its mode again.
            if (!written)
                ShowReportOutputFailure(failure);
        }
        // The heading is rewritten for each output. With k = 2 and n = 3 it reads "Processed 2 of
        // 3:", and mid(0, 3) below takes the heading and two paths, leaving out the third slot,
        // which is still empty.
        list[0] = QStringLiteral("Processed %1 of %2:").arg(k).arg(n);
        list[k] = written ? path : path + kNotWritten;
        stat = list.mid(0, k + 1).join(kCrLf);
        if (services.ShowStat)
            services.ShowStat(stat);
    }
    return stat;
}

} // namespace korvane
