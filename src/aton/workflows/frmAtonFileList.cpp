/*
 * Lists the .xml files of the Aton library export folder, asks the broker for new library data,
 * and starts the compare or update of the selected files. Getlist checks the folder and fills the
 * list, and later steps use the folder it stored in m_exportFolder. A request runs on a private
 * client whose counters and switches are set before the fetch begins, after which the folder is
 * listed again. The update button hands the selected names and rows to UpdateLibFrAton, with
 * m_updateFlag telling an update from a compare and m_versionFlag telling whether item_ver is
 * needed.
 */
#include "aton/workflows/frmAtonFileList.h"
#include "aton/workflows/frmAtonFileListTexts.h"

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
#include "library/manage/PartTypeWriteBack.h"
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

using atonfilelist::kItemCode;
using atonfilelist::kItemVer;
using atonfilelist::Quoted;

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kKRV = QStringLiteral("kRV:");

void UseVersionMissingBox()
{
    MsgBox(QStringLiteral("The field \"item_ver\" must exist in the main table. Please go to Main-Settings fix and then retry."),
           MsgButtons::OK, QStringLiteral("Main table field required..."));
}

} // namespace

// The direction lives in a function static, so it is shared by all callers and outlasts a single
// window: a list closed in descending order is sorted descending when opened and sorted again. It
// starts ascending.
bool& AtonFileListSortDescending()
{
    static bool descending = false;
    return descending;
}

frmAtonFileList::frmAtonFileList(const Services& services, AtonRun& run, QObject* parent)
    : Form(kAtonFileListWindowName, parent), m_services(services), m_run(run)
{
    // The third column has width 0: it holds the sort key that belongs to the date, so rows can be
    // ordered by it without the user seeing it. The columns must exist before Getlist, which
    // changes the text of the first one.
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

// Gives the whole seconds since the previous call, or since the window was built, and starts
// counting anew. The division drops the rest: 2999 ms gives "2", and the lost 999 ms are not
// carried into the next span.
QString frmAtonFileList::SecondsSinceMark()
{
    const QString seconds = QString::number(m_mark.elapsed() / 1000);
    m_mark.restart();
    return seconds;
}

// ---- load and unload

void frmAtonFileList::Form_Load()
{
    // While this is set, chkUseVer_Click takes over the tick but neither checks the table nor
    // writes the setting, so loading can't change what is stored.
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

// Shows the window that opened this one, or else the main window. The caller is forgotten once
// shown, so a second call goes to the main window.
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
    // Without a valid folder the method stops here, leaving the rows and m_exportFolder from an
    // earlier listing as they were.
    if (!FolderExists(value.trimmed())) {
        MsgBox(QStringLiteral("Please define a valid Aton Library Export folder name in settings and retry."), MsgButtons::OK,
               QStringLiteral("No valid folder defined..."));
        return;
    }
    m_exportFolder = value.trimmed();
    // The first header shows the folder as it is written in the settings, while the trimmed form
    // is the one used for file access.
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

// Takes three parallel lists, where index i describes one file. A shorter date or key list leaves
// blank cells, because value(i) gives an empty string beyond the end. The members keep the order
// passed in; sorting moves only the rows on screen.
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
    // A list filled again after a column click takes the same order; before the first click the
    // rows stay as the folder listing gave them.
    if (sorted)
        SortRows();
    ClearListViewSelection(lstFilelist);
}

// A click on the column already in use turns the direction round; a click on the other one keeps
// the direction and changes the key. The date column sorts by hidden column 2, and any other
// column by the file name.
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
    // Sub-items start at column 1, so key 2 reads index 1, the hidden sort key. Both directions
    // use a strict comparison, since std::stable_sort requires that equal rows compare false
    // either way; equal rows then keep their previous order.
    std::stable_sort(items.begin(), items.end(), [key, descending](const ListViewItem& a, const ListViewItem& b) {
        const QString& x = key == 0 ? a.Text : a.ListSubItems.value(key - 1);
        const QString& y = key == 0 ? b.Text : b.ListSubItems.value(key - 1);
        const int order = QString::compare(x, y, Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    // The rows are rebuilt from the sorted copy, so text, sub-items, selection and bold must each
    // be put back by hand. Anything else a row may carry has to be added here too.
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
    // The folder is empty until Getlist has found a valid one, and then there is nothing to open.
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
    // Ticking needs the item_ver field in the main table. If it is missing, the tick is taken back
    // and both the stored setting and m_versionFlag keep their values.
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

// Changes the caption only. The choice takes effect when cmdUpdate_Click or Getlist copies the
// tick into m_updateFlag.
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
    // An empty box keeps the block size already held. A filled one must give a number other than
    // 0, or the request stops before anything is sent.
    if (!txbBlock.isEmpty()) {
        lBlockSize = GetObjDefaultLng(QVariant(txbBlock));
        if (lBlockSize == 0) {
            MsgBox(QStringLiteral("Please check block size."), MsgButtons::OK, kKRV);
            return;
        }
    }
    const bool hasCode = IsFieldInTable(kParttypes, kItemCode);
    const bool hasVer = IsFieldInTable(kParttypes, kItemVer);
    // Both index fields are required here, whatever the version switch says. This test catches the
    // case where both are missing, so the next one has exactly one name to report: with item_code
    // present and item_ver absent, it names item_ver.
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
    // The counters and ready flag start from zero, and the switches are set, before GetLib starts
    // the work that relies on them. Anything new that the client needs for a request belongs above
    // that call.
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
    // The checks run from the PADS session through the table fields to the selection, so nothing
    // is handed over until all of them pass. A compare skips the session check.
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
    // The version field matters only while versions are in use; item_code is needed in both cases.
    if (m_versionFlag && !IsFieldInTable(kParttypes, kItemVer)) {
        UseVersionMissingBox();
        return;
    }
    QStringList names;
    QList<qint32> rows;
    // Fills names and rows side by side: the names are joined with m_exportFolder in the call
    // below, and the rows tell which list entries they came from.
    if (!GetSelFrListViewWithIdx(lstFilelist, names, rows)) {
        MsgBox(QStringLiteral("Please select one or more xml files and retry."), MsgButtons::OK, QStringLiteral("No files selected..."));
        return;
    }
    CurrentRun().blnDebug = chkDebug;
    UpdateLibFrAton(m_updateFlag, names, m_exportFolder, CurrentRun().blnDebug, rows, true, false);
}

} // namespace korvane
