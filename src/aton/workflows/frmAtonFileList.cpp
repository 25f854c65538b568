#include "aton/workflows/frmAtonFileList.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonLibUpdateReport.h"
#include "aton/workflows/AtonLibraryReader.h"
#include "aton/workflows/AtonLibraryRequests.h"
#include "aton/workflows/AtonLibraryUpdate.h"
#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "aton/workflows/AtonPtypeIndex.h"
#include "browser/basSavePtype.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "library/formats/BackEndOnly.h"
#include "pads/PadsSessions.h"

#include <QSet>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <numeric>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kItemCode = QStringLiteral("item_code");
const QString kItemVer = QStringLiteral("item_ver");
const QString kKRV = QStringLiteral("kRV:");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

void UseVersionMissingBox()
{
    MsgBox(QStringLiteral("The field \"item_ver\" must exist in the main table. Please go to Main-Settings fix and then retry."),
           MsgButtons::OK, QStringLiteral("Main table field required..."));
}

} // namespace

bool& AtonFileListSortDescending()
{
    static bool descending = false;
    return descending;
}

frmAtonFileList::frmAtonFileList(const Services& services, AtonRun& run, QObject* parent)
    : Form(kAtonFileListWindowName, parent), m_services(services), m_run(run)
{
    lstFilelist.SetColumns({{QString(), kMinWidthTwips - 2100 - kDateColumnTwips}, {QStringLiteral("Date"), kDateColumnTwips},
                            {QStringLiteral("Sort"), 0}});
    lstFilelist.SetMultiSelect(true);
    lstFilelist.SetLabelEdit(1);
    Prg.SetVisible(false);
    InstallAtonLibraryRequestHandlers(m_run);
    m_mark.start();
}

frmAtonFileList::~frmAtonFileList()
{
    // Termination releases the client: a pending answer is never handled.
    if (m_client)
        krvAtonsvr::Release(m_client);
}

// The view draws at once on every change, so the statuses of a long run show while it goes.
void frmAtonFileList::Redraw() { emit changed(); }

QString frmAtonFileList::SecondsSinceMark()
{
    const QString seconds = QString::number(m_mark.elapsed() / 1000);
    m_mark.restart();
    return seconds;
}

// ---- load and unload

void frmAtonFileList::Form_Load()
{
    m_loading = true;
    chkDebug = GetDebugMode();
    CurrentRun().blnDebug = chkDebug;
    chkUseVer = AtonSetting(QStringLiteral("AtonUseVer")) == QLatin1String("1");
    m_versionFlag = chkUseVer;
    // The stored switch is read as before; the comparison matches attribute names letter case aside
    // whatever it says, so the window no longer offers it.
    CurrentRun().blnAtonIgnoreCase = AtonSetting(QStringLiteral("AtonIgnoreCase")) == QLatin1String("1");
    Getlist();
    m_loading = false;
    Redraw();
}

void frmAtonFileList::ReturnToCaller()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    } else if (Form* mainForm = Windows().Find(QStringLiteral("Main"))) {
        mainForm->Show();
    }
}

void frmAtonFileList::cmdClose_Click() { Windows().Unload(this); }

void frmAtonFileList::Form_Unload()
{
    if (m_client)
        krvAtonsvr::Release(m_client);
    ReturnToCaller();
}

// ---- the list

void frmAtonFileList::Getlist()
{
    m_updateFlag = chkUpdate;
    const QString value = AtonSetting(QStringLiteral("AtonLibraryExportFile"));
    if (!FolderExists(value.trimmed())) {
        MsgBox(QStringLiteral("Please define a valid Aton Library Export folder name in settings and retry."), MsgButtons::OK,
               QStringLiteral("No valid folder defined..."));
        return;
    }
    m_exportFolder = value.trimmed();
    QList<ListViewColumn> columns = lstFilelist.ColumnHeaders();
    columns[0].Text = value;
    lstFilelist.SetColumns(columns);
    QStringList names, dates, keys;
    GetFolderFilesWithDates(m_exportFolder, names, QStringLiteral(".xml"), dates, keys);
    ShowFileList(names, dates, keys);
    if (!names.isEmpty())
        DeselectFirstListItem(lstFilelist);
    Redraw();
}

void frmAtonFileList::ShowFileList(const QStringList& names, const QStringList& dates, const QStringList& sortKeys)
{
    m_names = names;
    m_dates = dates;
    m_sortKeys = sortKeys;
    lstFilelist.Clear();
    if (names.isEmpty())
        return;
    lstFilelist.SetLabelEdit(1);
    lstFilelist.SetColumnWidth(1, kDateColumnTwips);
    lstFilelist.SetColumnWidth(2, 0);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int row = lstFilelist.Add(names.at(i));
        lstFilelist.SetSubItem(row, 1, dates.value(i));
        lstFilelist.SetSubItem(row, 2, sortKeys.value(i));
    }
    if (sorted)
        SortRows();
    ClearListViewSelection(lstFilelist);
}

void frmAtonFileList::lstFilelist_ColumnClick(int column)
{
    const bool byDate = column == 1;
    if (byDate == m_sortByDate)
        AtonFileListSortDescending() = !AtonFileListSortDescending();
    m_sortByDate = byDate;
    sortColumn = byDate ? 2 : 0;
    sorted = true;
    SortRows();
    Redraw();
}

// Puts the rows in the order of the last column sort, keeping their selection and marks. Once
// sorted, the list stays sorted: rows listed again later take the same order.
void frmAtonFileList::SortRows()
{
    QList<ListViewItem> items = lstFilelist.Items();
    const int key = sortColumn;
    const bool descending = AtonFileListSortDescending();
    std::stable_sort(items.begin(), items.end(), [key, descending](const ListViewItem& a, const ListViewItem& b) {
        const QString& x = key == 0 ? a.Text : a.ListSubItems.value(key - 1);
        const QString& y = key == 0 ? b.Text : b.ListSubItems.value(key - 1);
        const int order = QString::compare(x, y, Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    lstFilelist.Clear();
    for (const ListViewItem& item : items) {
        const int row = lstFilelist.Add(item.Text);
        for (qsizetype c = 0; c < item.ListSubItems.size(); ++c)
            lstFilelist.SetSubItem(row, static_cast<int>(c) + 1, item.ListSubItems.at(c));
        lstFilelist.SetSelected(row, item.Selected);
        lstFilelist.SetBold(row, item.Bold);
    }
}

void frmAtonFileList::cmdSelectAll_Click()
{
    for (int row = 0; row < lstFilelist.Count(); ++row)
        lstFilelist.SetSelected(row, true);
}

void frmAtonFileList::cmdUnselectAll_Click()
{
    for (int row = 0; row < lstFilelist.Count(); ++row)
        lstFilelist.SetSelected(row, false);
}

void frmAtonFileList::cmdExplore_Click()
{
    if (m_exportFolder.isEmpty())
        return;
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, m_exportFolder);
}

// ---- check boxes

void frmAtonFileList::chkUseVer_Click(bool ticked)
{
    chkUseVer = ticked;
    if (m_loading)
        return;
    if (ticked) {
        if (!IsFieldInTable(kParttypes, kItemVer)) {
            UseVersionMissingBox();
            chkUseVer = false;
            Redraw();
            return;
        }
        SetAtonSetting(QStringLiteral("AtonUseVer"), QStringLiteral("1"));
        m_versionFlag = true;
    } else {
        SetAtonSetting(QStringLiteral("AtonUseVer"), QStringLiteral("0"));
        m_versionFlag = false;
    }
}

void frmAtonFileList::chkDebug_Click(bool ticked)
{
    chkDebug = ticked;
    CurrentRun().blnDebug = ticked;
    SetDebugMode(ticked);
}

void frmAtonFileList::chkUpdate_Click(bool ticked)
{
    chkUpdate = ticked;
    cmdUpdateCaption = ticked ? QStringLiteral("Update PADS library") : QStringLiteral("Compare PADS library");
    Redraw();
}

void frmAtonFileList::chkRequestbyList_Click(bool ticked)
{
    chkRequestbyList = ticked;
    txbBlockVisible = ticked;
    if (!ticked)
        chkProcessEnabled = false;
    Redraw();
}

// ---- status labels, told by the broker client too

void frmAtonFileList::SetUpdLibStat(const QString& text)
{
    lblStatus = text;
    Redraw();
}

void frmAtonFileList::SetBlockStat(const QString& text)
{
    lblBlockstat = text;
    Redraw();
}

// ---- requests

void frmAtonFileList::cmdRequestLibdata_Click()
{
    CurrentRun().blnDebug = chkDebug;
    m_versionFlag = chkUseVer;
    const bool continueUpdate = chkProcess;
    const bool update = chkUpdate;

    // Every request starts on a new client: the answer of an earlier one is never handled.
    if (m_client)
        krvAtonsvr::Release(m_client);
    m_client = m_run.NewPrivateClient();
    if (!m_client) {
        MsgBox(QStringLiteral("No connetion to Aton services..."), MsgButtons::OK, kKRV);
        return;
    }
    if (!txbBlock.isEmpty()) {
        lBlockSize = GetObjDefaultLng(QVariant(txbBlock));
        if (lBlockSize == 0) {
            MsgBox(QStringLiteral("Please check block size."), MsgButtons::OK, kKRV);
            return;
        }
    }
    const bool hasCode = IsFieldInTable(kParttypes, kItemCode);
    const bool hasVer = IsFieldInTable(kParttypes, kItemVer);
    if (!hasCode && !hasVer) {
        MsgBox(QStringLiteral("Aton index fields \"item_code\" and \"item_ver\" not found in Main table. Please check and retry."),
               MsgButtons::OK, kKRV);
        return;
    }
    if (!hasCode || !hasVer) {
        MsgBox(QStringLiteral("Aton index field ") + Quoted(hasCode ? kItemVer : kItemCode) +
                   QStringLiteral(" not found in Main table. Please check and retry."),
               MsgButtons::OK, kKRV);
        return;
    }
    SetUpdLibStat(QStringLiteral("Requesting data..."));

    krvAtonsvr& c = *m_client;
    AtonLibraryRequests& lib = AtonLibraryRequests::Of(c);
    c.lPrtCnt = 0;
    c.bGetLibRdyAll = false;
    c.iBlkCnt = 0;
    c.lStartRep = 0;
    lib.SetptParts(m_versionFlag, AtonLogPath());
    c.lSecForFileNm = SecondsOfDay();
    c.blnUpdatePADSlib = update;
    c.bContinueUpdate = continueUpdate;
    c.bProcess = true;
    lib.GetLib(chkRequestbyList, lBlockSize);
    Getlist();
}

// ---- compare and update

void frmAtonFileList::cmdUpdate_Click()
{
    if (chkUpdate) {
        // PADS Logic does not run when this fails: the user was asked to start it and said No (the
        // question's way out), or the start failed and said so. PADS Layout will do; without it
        // the update ends with nothing read or written and no further word.
        if (!RequireLogicSession(QString(), QString())) {
            std::shared_ptr<ILayoutApplication> layout;
            if (!GetLayoutApp(layout))
                return;
        }
        m_updateFlag = true;
    } else {
        m_updateFlag = false;
    }
    if (!IsFieldInTable(kParttypes, kItemCode)) {
        MsgBox(QStringLiteral("The index field \"item_code\" not detected in the main table. Please open settings, fix and retry."),
               MsgButtons::OK, QStringLiteral("Missing field in Parttypes table..."));
        return;
    }
    if (m_versionFlag && !IsFieldInTable(kParttypes, kItemVer)) {
        UseVersionMissingBox();
        return;
    }
    QStringList names;
    QList<qint32> rows;
    if (!GetSelFrListViewWithIdx(lstFilelist, names, rows)) {
        MsgBox(QStringLiteral("Please select one or more xml files and retry."), MsgButtons::OK, QStringLiteral("No files selected..."));
        return;
    }
    CurrentRun().blnDebug = chkDebug;
    UpdateLibFrAton(m_updateFlag, names, m_exportFolder, CurrentRun().blnDebug, rows, true, false);
}

void frmAtonFileList::UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                                      bool bUpdatelist, bool bLoop)
{
    UpdateLibFrAton(blnUpdatePADSlib, sFNs, sFFolder, blnDebug, {}, bUpdatelist, bLoop);
}

void frmAtonFileList::UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                                      const QList<qint32>& lIDxs, bool bUpdatelist, bool bLoop)
{
    if (sFNs.isEmpty())
        return;
    const QString logPath = AtonLogPath();
    // 1. The fields to compare.
    const bool allFields = GetPrefBool(QStringLiteral("AtonLibUpdateAllFields"));
    QStringList fields;
    if (!allFields) {
        fields = GetPrefList(kAtonFieldsToUpdateKey);
        if (fields.isEmpty()) {
            MsgBox(QStringLiteral("No attributes to update from preferences found. Nothing to update.\nPlease check and retry."),
                   MsgButtons::OK, QStringLiteral("No attributes defined in preferences..."));
            return;
        }
    }
    for (const QString& key : {kItemCode, kItemVer})
        if (!fields.contains(key))
            fields << key;
    // 2-3.
    AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' begins, input folder: ") + sFFolder);
    QList<PtypeItemCodeRec> index;
    if (!GetptParts(index, m_versionFlag, blnDebug, logPath)) {
        MsgBox(QStringLiteral("No parts with item_code in library? Please check loaded libraries and retry."), MsgButtons::OK,
               QStringLiteral("No parts with item_code?"));
        return;
    }

    QStringList report;
    QStringList section; // the comparison lines of the file in hand
    QStringList processed;
    qint64 totalParts = 0;
    qint64 totalDiffering = 0;
    // The part types the run left in the back end only (name, library), named in a box (not in the
    // report alone) where the run ends.
    QList<std::pair<QString, QString>> leftInBackEndOnly;
    const auto leftInBackEndOnlyText = [&] {
        return BackEndOnlyText(leftInBackEndOnly, QStringLiteral("Running the library update of the same Aton files "
                                                                 "again writes them into their libraries once PADS "
                                                                 "takes them."));
    };
    const auto writeReport = [&]() {
        const QString reportPath = AtonLibUpdateReportPath(sFFolder);
        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to write report to file ") + Quoted(reportPath) +
                          QStringLiteral("."));
        bool written = false;
        if (DeleteFileIfExists(reportPath)) {
            written = WriteAtonLibUpdateReport(report, reportPath);
        } else {
            MsgBox(QStringLiteral("Report file \"") + reportPath + QStringLiteral(" in use. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("Could not write report..."));
        }
        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' report to file ") + Quoted(reportPath) +
                          QStringLiteral(" completed. Time: ") + SecondsSinceMark());
        if (written)
            m_lastReport = reportPath;
        return written ? reportPath : QString();
    };
    // A stop after the back end may have been written: the report records what was done so far.
    const auto stop = [&](const QString& text, const QString& title) {
        MsgBox(text, MsgButtons::OK, title);
        report << text;
        writeReport();
        Prg.SetVisible(false);
        Redraw();
    };

    try {
        for (qsizetype i = 0; i < sFNs.size(); ++i) {
            const QString& name = sFNs.at(i);
            const qint32 row = lIDxs.value(i, 0);
            // 4.1
            if (bUpdatelist) {
                SetListItemBold(lstFilelist, row, true);
                Redraw();
            }
            // 4.2
            QList<AtonPartRec> parts;
            QStringList libraryNames, duplicates, differences, matching;
            section.clear();
            qint32 matchCount = 0;
            const QString path = JoinPath(sFFolder, name);
            if (!FileExists(path))
                continue; // skipped without a word; the row stays bold
            processed << path;
            // 4.3
            SetUpdLibStat(QStringLiteral("Processing Aton XML file ") + name);
            Prg.SetVisible(true);
            m_mark.restart();
            // 4.4
            qint32 count = 0;
            QStringList readFields = fields;
            const qint32 n = PickAtonLibDataFrXMLAll(path, parts, &Prg, count, allFields, readFields, libraryNames, m_versionFlag,
                                                     duplicates, logPath, index);
            totalParts += n;
            AtonDebugModeLine(QStringLiteral("Function 'PickAtonLibDataFrXMLAll' completed for file ") + Quoted(path) +
                              QStringLiteral(", time: ") + SecondsSinceMark());
            if (n <= 0) {
                // 4.5
                AddNoPartsLines(report, name);
            } else {
                // 4.6
                AddPartLines(report, path, parts, n, duplicates);
                // 4.7
                SetUpdLibStat(QStringLiteral("Processing ") + QString::number(n) + QStringLiteral(" parts..."));
                SetUpdLibStat(QString::number(n) + QStringLiteral(" parts found in XML, comparing parts to library..."));
                AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to compare ") + Quoted(path) +
                                  QStringLiteral(" to db contents. Time: ") + SecondsSinceMark());
                // 4.8
                QStringList compareFields = readFields;
                FileTextPage values;
                if (blnUpdatePADSlib) {
                    // What the update would write goes into the PADS library files too: a text
                    // their code page cannot hold stops it before the back end changes.
                    QList<AtonPartRec> trial = parts;
                    QStringList trialFields = readFields, trialReport, trialMatching;
                    qint32 trialMatches = 0;
                    UpdateDBbyAtonParts(kItemCode, trial, trialFields, trialReport, nullptr, trialMatches, false, false,
                                        trialMatching, allFields);
                    const QString refusal = AtonPartsRefusedByLibraryFile(trial);
                    if (!refusal.isEmpty()) {
                        // The report is in that code page too: it says why without the character.
                        MsgBox(refusal, MsgButtons::OK, QStringLiteral("Illegal characters..."));
                        report << QStringLiteral("Update stopped for file ") + Quoted(name) +
                                      QStringLiteral(": a text of its parts cannot be written to the PADS library in its "
                                                     "code page. Nothing was changed.");
                        writeReport();
                        Prg.SetVisible(false);
                        Redraw();
                        return;
                    }
                    // And PADS takes every library the update writes into, or nothing is changed.
                    QList<std::pair<QString, QString>> written;
                    for (const AtonPartRec& part : std::as_const(trial))
                        if (part.Changed)
                            written.append({part.PtypeName, part.LibraryName});
                    // A library PADS does not list is said as the write into it would say it, before
                    // the back end changes.
                    QString unlisted;
                    bool forLogic = true;
                    QString padsRefusal = RunningPadsLibraryWriteRefusal(written, unlisted, forLogic);
                    const QString missing = unlisted.isEmpty() ? QString() : AtonLibraryNotAvailableText(unlisted, forLogic);
                    if (!missing.isEmpty() || !padsRefusal.isEmpty()) {
                        if (!missing.isEmpty()) {
                            padsRefusal = missing;
                            MsgBox(missing + QStringLiteral(" Please check and retry."), MsgButtons::OK,
                                   QStringLiteral("Library missing from Logic path..."));
                        } else {
                            MsgBox(padsRefusal + QStringLiteral(" Nothing was changed."), MsgButtons::OK,
                                   QStringLiteral("PADS library..."));
                        }
                        report << QStringLiteral("Update stopped for file ") + Quoted(name) + QStringLiteral(": ") + padsRefusal
                                      + QStringLiteral(" Nothing was changed.");
                        writeReport();
                        Prg.SetVisible(false);
                        Redraw();
                        return;
                    }
                    values = AtonPartsTextPage(trial, path);
                    // The part-type file goes through the temporary folder: one that cannot take it
                    // stops the update before the back end changes, so that a retry writes both.
                    bool changes = false;
                    for (const AtonPartRec& part : trial)
                        changes = changes || part.Changed;
                    if (const QString temp = JoinPath(GetTempFolder(), kAtonPtypeExportName);
                        changes && !DeleteFileIfExists(temp)) {
                        stop(QStringLiteral("Cannot access temp file '") + temp + QStringLiteral("'. Please check and retry."),
                             QStringLiteral("Temp file not available..."));
                        return;
                    }
                }
                // The records go into the back end only when its code page is the files' too. Every
                // file of the run goes into the same back end: a refusal is said once, naming the
                // file and the way on, and the run ends there, rather than each file being counted
                // as one of no differences with a box of its own.
                if (DbError refused; values.Matters() && !CheckFileTextPage(adoConn(), values, &refused)) {
                    SetUpdLibStat(QStringLiteral("Update stopped for file ") + Quoted(name) +
                                  QStringLiteral(": nothing of it was stored."));
                    stop(BoxTextOf(refused, QStringLiteral("Error ") + QString::number(refused.number) +
                                                QLatin1Char(' ') + refused.description +
                                                QStringLiteral(" in function 'UpdateLibFrAton'")),
                         QStringLiteral("Code page:"));
                    // The files Aton sends on in the same request would be refused alike: they are
                    // listed to be selected and processed once the code page is set.
                    if (bLoop && m_client)
                        m_client->bContinueUpdate = false;
                    return;
                }
                const FileTextScope fileText(values);
                // A part type the back end holds as updated and its PADS library does not.
                const auto backEndOnly = [&](const QString& ptype, const QString& library) {
                    report << QStringLiteral("In the back end only (not written to the PADS library ") + Quoted(library) +
                                  QStringLiteral("): ") + ptype;
                };
                // The changed part types of the file into their PADS libraries (4.11): false when the run
                // stops there, its box shown and the report written.
                // Part types no library took: each is marked until it is written (Library sync shows
                // its library as changed, and its Update keeps their values unless the user says
                // otherwise), named in the report and, where the run ends, in a box.
                const auto leaveInBackEndOnly = [&](const QList<std::pair<QString, QString>>& ptypes) {
                    for (const auto& [ptype, library] : MarkPartTypesInBackEndOnly(ptypes, {})) {
                        backEndOnly(ptype, library);
                        leftInBackEndOnly.append({ptype, library});
                    }
                };
                // A stop before anything goes to PADS leaves every changed part type of the file
                // in the back end only.
                const auto stopBeforePads = [&](const QString& text, const QString& title) {
                    QList<std::pair<QString, QString>> changedParts;
                    for (const AtonPartRec& part : std::as_const(parts))
                        if (part.Changed)
                            changedParts.append({part.PtypeName, part.LibraryName});
                    leaveInBackEndOnly(changedParts);
                    const QString left = leftInBackEndOnlyText();
                    stop(left.isEmpty() ? text : text + u'\n' + left, title);
                };
                const auto updatePads = [&]() {
                    if (libraryNames.isEmpty()) {
                        stopBeforePads(QStringLiteral("Library name list empty for file ") + Quoted(name) + QStringLiteral("."),
                                       QStringLiteral("Problem:"));
                        return false;
                    }
                    const QString temp = JoinPath(GetTempFolder(), kAtonPtypeExportName);
                    if (!DeleteFileIfExists(temp)) {
                        stopBeforePads(QStringLiteral("Cannot access temp file '") + temp +
                                           QStringLiteral("'. Please check and retry."),
                                       QStringLiteral("Temp file not available..."));
                        return false;
                    }
                    SetUpdLibStat(QStringLiteral("Updating Parts to DB..."));
                    AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to Update parts from file ") + Quoted(path) +
                                      QStringLiteral(" to PADS library. Time: ") + SecondsSinceMark());
                    QString failure;
                    bool imported = false;
                    QStringList notExported;
                    QList<std::pair<QString, QString>> notWritten;
                    if (!UpdatePadsLibraryFromParttypes(parts, libraryNames, &Prg, failure, path, &imported, &notExported,
                                                        &notWritten)) {
                        // A library PADS lacks has said so in its own box.
                        if (!failure.isEmpty())
                            report << failure;
                        SetUpdLibStat(QStringLiteral("Updating Parts to PADS failed for file \"") + name + QStringLiteral("."));
                        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton', Update parts from file ") + Quoted(path) +
                                          QStringLiteral(" to PADS library failed:") + failure);
                    } else if (!imported) {
                        const QString text = QStringLiteral("PADS libraries not updated for file ") + Quoted(name) +
                                             QStringLiteral(": no PADS session running.");
                        report << text;
                        SetUpdLibStat(text);
                    } else {
                        const QString text =
                            QStringLiteral("Updating Parts to PADS lib completed for file ") + Quoted(name) + QStringLiteral(".");
                        report << text;
                        SetUpdLibStat(text);
                        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton', Update parts from file ") + Quoted(path) +
                                          QStringLiteral(" to PADS library completed. Time: ") + SecondsSinceMark());
                    }
                    for (const QString& ptype : notExported)
                        report << QStringLiteral("Not exported (not found in the back end): ") + ptype;
                    leaveInBackEndOnly(notWritten);
                    Prg.SetValue(0);
                    return true;
                };
                DbError stoppedBy;
                const qint32 differing = UpdateDBbyAtonParts(kItemCode, parts, compareFields, differences, &Prg, matchCount,
                                                             blnUpdatePADSlib, blnDebug, matching, allFields, &stoppedBy);
                // The back end refused a write (said in its box), the user cancelled a wait for another
                // user's write, or the connection was lost (said in its own box): the run ends here,
                // with no box of its own and no later file. The records stored before the stop go into
                // their PADS libraries too, so that the two agree (but after a lost connection, when
                // the back end cannot be read, and the report names them).
                if (stoppedBy.IsSet()) {
                    bool stored = false;
                    for (const AtonPartRec& part : parts)
                        stored = stored || part.Changed;
                    if (blnUpdatePADSlib && stored) {
                        if (stoppedBy.Kind() == DbFailureKind::Loss) {
                            for (const AtonPartRec& part : parts)
                                if (part.Changed)
                                    backEndOnly(part.PtypeName, part.LibraryName);
                        } else if (!updatePads()) {
                            return;
                        }
                    }
                    const QString text =
                        QStringLiteral("Update stopped for file ") + Quoted(name) +
                        (stoppedBy.Kind() == DbFailureKind::CancelledWait
                             ? QStringLiteral(": the wait for another user's write was cancelled.")
                         : stoppedBy.Kind() == DbFailureKind::Loss
                             ? QStringLiteral(": the connection to the back end was lost.")
                             : QStringLiteral(": the back end refused a write.")) +
                        QStringLiteral(" Parts updated before stay updated; the files after it were not processed.");
                    SetUpdLibStat(text);
                    report << text;
                    writeReport();
                    Prg.SetVisible(false);
                    Redraw();
                    if (const QString left = leftInBackEndOnlyText(); !left.isEmpty())
                        MsgBox(left, MsgButtons::OK, QStringLiteral("PADS library..."));
                    if (bLoop && m_client)
                        m_client->bContinueUpdate = false;
                    return;
                }
                totalDiffering += differing;
                // 4.9
                SetUpdLibStat(QString::number(n) + QStringLiteral(" parts compared, ") + QString::number(differing) +
                              QStringLiteral(" different parts found in file ") + name + QStringLiteral("."));
                AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' compare ") + Quoted(path) +
                                  QStringLiteral(" to db contents completed. ") + QString::number(differing) +
                                  QStringLiteral(" different parts detected. Time: ") + SecondsSinceMark());
                // 4.10
                AddComparisonLines(section, path, differing, differences, matching, blnDebug);
                report << section;
                if (differing > 0)
                    Redraw();
                // The file's part types that an earlier run left in the back end only go into their
                // libraries with the changed ones, so that a run again writes them.
                bool heldBefore = false;
                if (blnUpdatePADSlib) {
                    QList<std::pair<QString, QString>> unchanged;
                    for (const AtonPartRec& part : std::as_const(parts))
                        if (!part.Changed && !part.PtypeName.isEmpty())
                            unchanged.append({part.PtypeName, part.LibraryName});
                    QSet<std::pair<QString, QString>> held;
                    for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesAmong(unchanged))
                        held.insert({ptype.name, ptype.library});
                    for (AtonPartRec& part : parts) {
                        if (part.Changed || !held.contains({part.PtypeName, part.LibraryName}))
                            continue;
                        part.Changed = true;
                        heldBefore = true;
                        report << QStringLiteral("Held in the back end only by an earlier update, written again: ")
                                      + part.PtypeName;
                    }
                }
                // 4.11
                if (blnUpdatePADSlib && (differing > 0 || heldBefore)) {
                    if (differences.isEmpty() && !heldBefore) {
                        Prg.SetVisible(false);
                        SetUpdLibStat(QStringLiteral("Update skipped because no differences found for file \"") + name +
                                      QStringLiteral("."));
                    } else if (!updatePads()) {
                        return;
                    }
                }
            }
            // 4.12-4.13
            section.clear();
            if (bUpdatelist) {
                SetListItemBold(lstFilelist, row, false);
                Redraw();
            }
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error 1 ") + QString::fromLocal8Bit(e.what()) + QStringLiteral(" in function 'UpdateLibFrAton'"));
        const QString reportPath = AtonLibUpdateReportPath(sFFolder);
        if (WriteAtonLibUpdateReport(section, reportPath))
            if (IDesktopService* desktop = DesktopService())
                OpenWithDefaultProgramOrSay(desktop, reportPath);
        Prg.SetVisible(false);
        Redraw();
        return;
    }

    // 5.
    const QString reportPath = writeReport();
    if (!reportPath.isEmpty() && blnUpdatePADSlib)
        RecordAtonLibUpdate(processed);
    // 6.
    const QString total = QStringLiteral("Total ") + QString::number(totalParts) + QStringLiteral(" matching parts. ") +
                          QString::number(totalDiffering) + QStringLiteral(" parts with differences.");
    SetUpdLibStat(total);
    const QString backEndOnlyText = leftInBackEndOnlyText();
    Prg.SetVisible(false);
    Redraw();
    // 7.
    if (bLoop) {
        if (!backEndOnlyText.isEmpty())
            MsgBox(backEndOnlyText, MsgButtons::OK, QStringLiteral("PADS library..."));
        return;
    }
    const QString question = total + QLatin1Char('\n') + (backEndOnlyText.isEmpty() ? QString() : backEndOnlyText + u'\n') +
                             (totalDiffering == 0 ? QStringLiteral("Click \"Yes\" if you want to see matching part lists.")
                                                  : QStringLiteral("Click 'Yes' to open report file(s)."));
    if (MsgBox(question, MsgButtons::YesNo, QStringLiteral("Report:")) == MsgAnswer::Yes && !reportPath.isEmpty())
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, reportPath);
}

} // namespace korvane
