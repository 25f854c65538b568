#include "projects/frmBatchLoad.h"

#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "projects/ProjectWindowsOpen.h"

namespace korvane {

namespace {

const QString kSetting = QStringLiteral("BatchLoadDefaultFolder");

// Where the conversion writes a schematic's ASCII text: beside it, its last four characters
// replaced by ".txt" (C:\jobs\board.sch gives C:\jobs\board.txt).
QString AsciiTextPath(const QString& design) { return design.left(design.size() - 4) + QStringLiteral(".txt"); }

} // namespace

frmBatchLoad::frmBatchLoad(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmBatchLoad"), parent), m_services(services)
{
    lstFiles.SetColumns({{QStringLiteral("File"), ListWidth}});
    lstFiles.SetCheckboxes(true);
    lstFiles.SetLabelEdit(1);
}

MsgAnswer frmBatchLoad::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

IFileDialogs* frmBatchLoad::Dialogs() const
{
    return m_services.fileDialogs ? m_services.fileDialogs : AppServices().fileDialogs;
}

void frmBatchLoad::Form_Load()
{
    optLogic = true;
    optLayout = false;
    lstFiles.SetColumnWidth(0, ListWidth);
    m_rootFolder = GetRegSetting(kSetting);
    txbHome = m_rootFolder;
    cmdFindVisible = !m_rootFolder.isEmpty() && FolderExists(m_rootFolder);
    CurrentRun().blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    emit changed();
}

bool frmBatchLoad::ChooseRoot()
{
    IFileDialogs* dialogs = Dialogs();
    const QString path =
        dialogs ? SelectFolderDlg(*dialogs, QStringLiteral("Please browse to select root folder...")) : QString();
    // Cancel chooses nothing: the root shown before stays, and so does Find.
    if (path.isEmpty())
        return false;
    txbHome = path;
    m_rootFolder = path;
    emit changed();
    if (IsPartitionRoot(path) &&
        Box(QStringLiteral("A partition root is selected, are you sure this is the right place to start file search?"),
            QStringLiteral("Entire partition selected for search?"), MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    SaveRegSetting(kSetting, path);
    return true;
}

void frmBatchLoad::cmdBrowse_Click()
{
    if (!ChooseRoot())
        return;
    cmdFind_Click();
    cmdFindVisible = true;
    emit changed();
}

void frmBatchLoad::cmdFind_Click()
{
    if (m_rootFolder.isEmpty()) {
        if (!Dialogs()) {
            Box(QStringLiteral("Please select root folder and retry."), QStringLiteral("No root folder?"));
            return;
        }
        // Cancel of the folder picker, or No to a partition root, ends Find: nothing is searched
        // and no further box comes.
        if (!ChooseRoot())
            return;
    }
    m_foundPaths.clear();
    m_files.clear();
    m_rowMap.clear();
    m_searchedApp = optLogic ? PadsDesignApp::Logic : PadsDesignApp::Layout;
    m_assoc.clear();
    CollectDesignFiles(m_rootFolder, *m_searchedApp, m_foundPaths, &prg, pumpEvents);
    prg.SetValue(0);
    prg.SetMax(30);
    lstFiles.Clear();
    emit changed();
    if (m_foundPaths.isEmpty()) {
        // Name what was looked for: the designs the session opens, by their first line.
        const QString kind = *m_searchedApp == PadsDesignApp::Logic
                                 ? QStringLiteral("PADS Logic designs (files whose first line begins \"*PADS-LOGIC\" "
                                                  "or \"*PADS-POWERLOGIC\")")
                                 : QStringLiteral("PADS Layout designs (files whose first line begins \"!PADS-\")");
        Box(QStringLiteral("No design files found from tree.\r\nSearched for ") + kind + QStringLiteral(" in \"") +
            m_rootFolder + QStringLiteral("\" and its subfolders."));
        return;
    }
    CheckFilesLoaded();
    m_assoc = QList<BatchFileRec>(m_files.size());
    FillFileList();
    ClearListViewSelection(lstFiles);
    emit changed();
}

void frmBatchLoad::optLogic_Click()
{
    optLogic = true;
    optLayout = false;
    chkLinkCaption = QStringLiteral("Link Layout file");
    emit changed();
}

void frmBatchLoad::optLayout_Click()
{
    optLogic = false;
    optLayout = true;
    chkLinkCaption = QStringLiteral("Link Logic file");
    emit changed();
}

void frmBatchLoad::chkIgnLoaded_Click()
{
    if (chkIgnLoaded && !m_foundPaths.isEmpty()) {
        CheckFilesLoaded();
        SetIdxForPicking();
    }
    FillFileList();
    ClearListViewSelection(lstFiles);
    emit changed();
}

void frmBatchLoad::chkConvToAscii_Click()
{
    cmdLoadCaption = chkConvToAscii ? QStringLiteral("Conv to ascii") : QStringLiteral("Load");
    emit changed();
}

void frmBatchLoad::CheckFilesLoaded()
{
    m_files.clear();
    for (const QString& path : m_foundPaths)
        m_files.append(BatchFileRec{path, {}, false, false});
    // The linked test looks for the other application's files.
    const QString other = optLogic ? QStringLiteral(".pcb") : QStringLiteral(".sch");
    for (BatchFileRec& record : m_files)
        if (!CheckFileLoaded(record, chkLink, other))
            break;
}

void frmBatchLoad::SetIdxForPicking()
{
    m_rowMap.clear();
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (!m_files.at(i).Loaded)
            m_rowMap.append(static_cast<qint32>(i));
}

void frmBatchLoad::FillFileList()
{
    lstFiles.Clear();
    m_rowMap.clear();
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const BatchFileRec& record = m_files.at(i);
        if (chkIgnLoaded) {
            if (record.Loaded)
                continue;
            lstFiles.Add(record.FilePath);
        } else {
            const int row = lstFiles.Add(record.FilePath);
            lstFiles.SetBold(row, record.Loaded);
            if (record.Linked)
                lstFiles.SetForeColor(row, kBlue);
        }
        m_rowMap.append(static_cast<qint32>(i));
    }
    ClearListViewSelection(lstFiles);
    emit changed();
}

void frmBatchLoad::lstFiles_ItemCheck(int row, bool checked)
{
    if (!checked || !chkLink || !lstFiles.IsValidRow(row))
        return;
    const qint32 index = m_rowMap.value(row, -1);
    if (index < 0 || index >= m_assoc.size())
        return;
    IFileDialogs* dialogs = Dialogs();
    if (!dialogs)
        return;
    const QString filter = optLogic ? DlgFilter(QStringLiteral("Layout files (*.pcb)"), QStringLiteral("*.pcb *.PCB"))
                                    : DlgFilter(QStringLiteral("Logic files (*.sch)"), QStringLiteral("*.sch *.SCH"));
    const QStringList chosen = GetOpenFileNamesDlg(GetFolderFrPath(lstFiles.Item(row).Text),
                                                   QStringLiteral("Select associated file"), filter, *dialogs, false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    m_assoc[index] = BatchFileRec{chosen.first(), GetDesignFileDate(chosen.first()), false, false};
    lstFiles.SetForeColor(row, kBlue);
    emit changed();
}

void frmBatchLoad::cmdSelAll_Click()
{
    for (int row = 0; row < lstFiles.Count(); ++row)
        lstFiles.SetChecked(row, true);
}

void frmBatchLoad::cmdUnselect_Click()
{
    for (int row = 0; row < lstFiles.Count(); ++row)
        lstFiles.SetChecked(row, false);
}

QList<frmBatchLoad::RunRow> frmBatchLoad::RowsToProcess() const
{
    QList<RunRow> rows;
    for (int row = 0; row < lstFiles.Count(); ++row)
        if (lstFiles.Item(row).Checked)
            rows.append({row, lstFiles.Item(row).Text});
    if (rows.isEmpty())
        for (int row = 0; row < lstFiles.Count(); ++row)
            if (lstFiles.Item(row).Selected)
                rows.append({row, lstFiles.Item(row).Text});
    return rows;
}

void frmBatchLoad::AfterSave(const RunRow& row, qint32 id)
{
    const qint32 index = m_rowMap.value(row.row, -1);
    if (id > 0 && index >= 0 && index < m_assoc.size())
        SaveLinkedFiledata(m_assoc.at(index), id);
}

void frmBatchLoad::Refuse(const RunRow& row, const QString& reason)
{
    m_outcome.Refused.append({row.path, reason});
}

void frmBatchLoad::RefuseUnopened(const RunRow& row, const QString& application, const PadsStatus& opened)
{
    QString why = opened.description;
    while (why.endsWith(u'.'))
        why.chop(1);
    Refuse(row, application + QStringLiteral(" could not open it: ") + why + u'.');
}

qint32 frmBatchLoad::StoreOpenDesign(const RunRow& row, const QString& source, QString& result)
{
    DesignSet& set = MgDesign();
    bool fromApp = false;
    bool variantFields = false;
    QString designFile;
    // What the reading and storing have to say about this design goes to the closing report when
    // it is not stored: a batch runs on to its end without waiting at a box.
    DesignNotices notices;
    // Each file starts from an empty set: a read that fails early leaves nothing of the previous
    // design to be stored under this file's row.
    set.Clear();
    result = CallLoadDataGeneral(source, set.parts, set.header, set.variants, set.properties, fromApp, designFile,
                                 variantFields, true, false, &prg);
    const bool read = result.isEmpty() && DesignSetHolds(set, row.path);
    bool cancelled = false;
    const qint32 id = read ? SaveBatchDesign(set, &cancelled) : 0;
    if (id > 0) {
        notices.Release(true);
        ++m_outcome.Stored;
        return id;
    }
    if (cancelled) {
        // The user cancelled the wait for another user's write: the run ends here, this design
        // neither stored nor counted, and every design after it left alone.
        notices.Release(false);
        --m_outcome.Processed;
        m_waitCancelled = true;
        m_stopped = QStringLiteral("Batch load stopped at \"") + row.path +
                    QStringLiteral("\": the wait for another user's write to the back end was cancelled; this design "
                                   "is not stored.");
        return 0;
    }
    // An empty board's box would send the user to load a file: here the design itself is the
    // answer.
    QString reason = result == kLoadNoComponents ? QStringLiteral("it holds no components.") : notices.Reason();
    notices.Release(false);
    if (reason.isEmpty())
        reason = read ? QStringLiteral("it could not be stored.")
             : result.isEmpty() ? QStringLiteral("PADS did not read it as the design open.")
                                : QStringLiteral("its parts could not be read.");
    Refuse(row, reason);
    return 0;
}

bool frmBatchLoad::LogicRun(const QList<RunRow>& rows, bool convert, bool& failed, bool& cyan, int& converted, int& none,
                            int& alreadyText)
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app)) {
        Box(QStringLiteral("Logic not running. Please launch and retry."), QStringLiteral("No Logic session..."));
        return false;
    }
    if (IsWindowTitleFound(QStringLiteral("- Demonstration - PADS Logic")) &&
        Box(QStringLiteral("Logic running in demo mode. You might not be able to read BOM from files exceeding the size "
                           "of the demo limit"),
            QStringLiteral("Warning!"), MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return false;
    for (const RunRow& row : rows) {
        // A design whose ASCII text would be written over itself is ASCII text already: the
        // conversion leaves the file as it is.
        if (convert && IsSameDesignFile(AsciiTextPath(row.path), row.path)) {
            ++alreadyText;
            continue;
        }
        // A file PADS cannot open is a design not read; nothing of the previous document is read.
        const PadsStatus opened = app->OpenDocument(row.path);
        if (StoppedByUnsavedChanges(opened, row))
            return true;
        if (!convert)
            ++m_outcome.Processed;
        if (!opened.ok) {
            lstFiles.SetForeColor(row.row, kRed);
            if (!convert) {
                failed = true;
                lstFiles.SetSelected(row.row, false);
                RefuseUnopened(row, QStringLiteral("PADS Logic"), opened);
            }
            emit changed();
            continue;
        }
        if (convert) {
            const auto document = app->ActiveDocument();
            const auto components = document ? document->Components() : nullptr;
            if (components && components->Count() > 0) {
                // A refused export (demonstration mode, a folder that cannot be written) is no conversion.
                if (document->ExportASCII(AsciiTextPath(row.path), 0).ok) {
                    lstFiles.SetBold(row.row, true);
                    ++converted;
                } else {
                    lstFiles.SetForeColor(row.row, kRed);
                }
            } else {
                lstFiles.SetForeColor(row.row, kCyan);
                ++none;
            }
            emit changed();
            continue;
        }
        QString result;
        const qint32 id = StoreOpenDesign(row, QStringLiteral("Logic"), result);
        if (m_waitCancelled)
            break;
        if (id > 0) {
            lstFiles.SetBold(row.row, true);
        } else {
            lstFiles.SetForeColor(row.row, result == kLoadComponentsNotLoaded ? kCyan : kRed);
            cyan = cyan || result == kLoadComponentsNotLoaded;
            failed = true;
        }
        lstFiles.SetSelected(row.row, false);
        AfterSave(row, id);
        emit changed();
    }
    app->OpenDocument(QString());
    return true;
}

bool frmBatchLoad::LayoutRun(const QList<RunRow>& rows, bool convert)
{
    if (convert) {
        // Boards are not converted; the run ends before anything is opened or stored.
        Box(QStringLiteral("PCB file to ascii translation not implemented"));
        return false;
    }
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app)) {
        Box(QStringLiteral("Layout not running. Please launch and retry."), QStringLiteral("No Layout session..."));
        return false;
    }
    for (const RunRow& row : rows) {
        qint32 id = 0;
        const PadsStatus opened = app->OpenDocument(row.path);
        if (StoppedByUnsavedChanges(opened, row))
            return true;
        ++m_outcome.Processed;
        if (opened.ok) {
            QString result;
            id = StoreOpenDesign(row, QStringLiteral("Layout"), result);
            if (m_waitCancelled)
                break;
        } else {
            RefuseUnopened(row, QStringLiteral("PADS Layout"), opened);
        }
        if (id > 0)
            lstFiles.SetBold(row.row, true);
        else
            lstFiles.SetItalic(row.row, true);
        lstFiles.SetSelected(row.row, false);
        AfterSave(row, id);
        emit changed();
    }
    app->OpenDocument(QString());
    return true;
}

bool frmBatchLoad::StoppedByUnsavedChanges(const PadsStatus& opened, const RunRow& row)
{
    // PADS asked whether to save the unsaved changes of the design it had open, and was told to
    // keep it: the run ends there, and that design stays open as it is (PADS is not asked to
    // close it at the end).
    if (opened.ok || opened.number != PadsStatus::UnsavedChanges)
        return false;
    m_stopped = QStringLiteral("Batch load stopped before \"") + row.path + QStringLiteral("\": ") + opened.description +
                QLatin1Char('.');
    return true;
}

void frmBatchLoad::cmdLoad_Click()
{
    const bool convert = chkConvToAscii;
    chkConvToAscii_Click();
    const QList<RunRow> rows = RowsToProcess();
    if (rows.isEmpty()) {
        Box(QStringLiteral("No selections."));
        return;
    }
    // Each design is read into the design set the project window shows: parts that window loaded
    // and has not stored are asked about before the run begins.
    if (!convert && !AskProjectWindowBeforeReplacingSet(QStringLiteral("each design the batch load reads")))
        return;
    bool failed = false;
    bool cyan = false;
    int converted = 0;
    int none = 0;
    int alreadyText = 0;
    m_stopped.clear();
    m_waitCancelled = false;
    m_outcome = BatchOutcome();
    const bool ran = m_searchedApp == PadsDesignApp::Layout
                         ? LayoutRun(rows, convert)
                         : LogicRun(rows, convert, failed, cyan, converted, none, alreadyText);
    if (!ran)
        return;
    if (!m_foundPaths.isEmpty()) {
        // The rows keep their marks and the map stays as it is: the records keep their order.
        CheckFilesLoaded();
        ClearListViewSelection(lstFiles);
    }
    emit changed();
    const QString crlf = QStringLiteral("\r\n");
    QString report;
    if (!convert) {
        // The marks of the rows in the list: a Logic design not stored is red, or cyan when its parts
        // could not be read.
        const QString legend = failed ? QStringLiteral("Projects with no parts marked in red.") +
                                            (cyan ? crlf + QStringLiteral("Unloaded projects displayed in Cyan.") : QString())
                                      : QString();
        report = BatchLoadReport(m_outcome, legend);
    } else if (converted > 0) {
        report = QString::number(converted) + QStringLiteral(" projects with components converted.");
        if (none > 0)
            report += crlf + QString::number(none) + QStringLiteral(" projects with no components (not converted).");
    } else if (none > 0) {
        report = QStringLiteral("No components in selected projects.");
    } else if (alreadyText == 0) {
        report = QStringLiteral("0 projects with no components (not converted).");
    }
    if (convert && alreadyText > 0)
        report += (report.isEmpty() ? QString() : crlf) + QString::number(alreadyText) +
                  QStringLiteral(" projects already in ASCII text (not converted).");
    // A Cancel before the run stored or refused anything ends it without a further box.
    if (m_waitCancelled && m_outcome.Processed == 0)
        return;
    if (!m_stopped.isEmpty()) {
        // What the run did before it stopped, in the closing box's own words; a conversion that
        // stopped before its first design has nothing to tell.
        const bool nothingConverted = convert && converted == 0 && none == 0 && alreadyText == 0;
        Box(nothingConverted ? m_stopped : m_stopped + crlf + crlf + report, QStringLiteral("Batch load stopped"));
        return;
    }
    Box(report);
}

void frmBatchLoad::cmdOpenProjects_Click()
{
    Form* browser = LoadWindow(QStringLiteral("frmProjectBrowser"));
    if (!browser)
        return;
    browser->Show();
    if (auto* api = dynamic_cast<frmProjectBrowserApi*>(browser))
        api->Refreshlist();
    browser->SetFocus();
}

void frmBatchLoad::cmdClose_Click()
{
    m_closing = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
    Windows().Unload(this);
}

void frmBatchLoad::Form_Unload()
{
    if (m_closing)
        return;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        return;
    }
    UnloadAllForms();
}

void frmBatchLoad::Form_Resize(int width, int height)
{
    if (height <= 3000 || width <= 7000)
        return;
    ListWidth = width - 2150;
    ListHeight = height - 2400;
    ButtonsLeft = width - 1600;
    lstFiles.SetColumnWidth(0, ListWidth);
    emit changed();
}

} // namespace korvane
