#pragma once
// The library file window frmAtonFileList (caption "Library xml files"): lists the library XML
// files that Aton writes into the export folder (AtonLibraryExportFile), asks Aton for new exports
// through a broker client of its own (replaced at every request), and compares the selected files
// with the library: UpdateLibFrAton reads each file, compares and, with "Update", writes the
// differences into the back end and the PADS libraries, then writes the update report into the
// export folder. The broker client calls Getlist and UpdateLibFrAton when an answer brings a file.
// No SQL here: the back-end work is in the units it calls. The view is ui/frmAtonFileListView.

#include "aton/broker/AtonWindows.h"
#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class AtonRun;
class krvAtonsvr;

// The run-wide direction of the file list's sort (true: descending); false at start.
bool& AtonFileListSortDescending();

class frmAtonFileList : public Form, public IAtonFileListWindow {
    Q_OBJECT
public:
    frmAtonFileList(const Services& services, AtonRun& run, QObject* parent = nullptr);
    ~frmAtonFileList() override;

    QString Caption = QStringLiteral("Library xml files");
    // Sizes in twips: the view's minimum.
    static constexpr int kMinWidthTwips = 5000;
    static constexpr int kMinHeightTwips = 6000;
    static constexpr int kDateColumnTwips = 1900;

    // ---- controls
    ListViewModel lstFilelist; // columns: the export folder, "Date", "Sort" (hidden)
    // lblStatus (IAtonFileListWindow) is the status label lblUpdLibStat; lblBlockstat the block label.
    ProgressState Prg;
    bool chkRequestbyList = true;
    bool chkProcess = false;       // "Continue with update"
    bool chkProcessEnabled = true; // cleared for good once "Request by list" is cleared
    QString txbBlock = QStringLiteral("1000");
    bool txbBlockVisible = true;   // the block box and its label "Parts/block"
    bool chkUseVer = false;
    bool chkUpdate = false;
    bool chkDebug = false;
    QString cmdUpdateCaption = QStringLiteral("Compare PADS library");
    // The row of the sort: 0 by name, 2 by the hidden sort key; `sorted` once a heading was clicked.
    int sortColumn = 0;
    bool sorted = false;

    // ---- window state
    qint32 lBlockSize = 0;
    QString ExportFolder() const { return m_exportFolder; }
    bool UpdateFlag() const { return m_updateFlag; }
    bool VersionFlag() const { return m_versionFlag; }
    const QStringList& FileNames() const { return m_names; }
    // The client of the last request; nullptr before the first.
    krvAtonsvr* Client() const { return m_client; }
    // The report of the last update run ("" when none was written).
    QString LastReportPath() const { return m_lastReport; }

    void Form_Load();
    void Form_Unload() override;

    // IAtonFileListWindow
    void Getlist() override;
    void UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                         bool bUpdatelist, bool bLoop) override;
    void SetUpdLibStat(const QString& text) override;
    void SetBlockStat(const QString& text) override;

    // The full form: `lIDxs` are the 1-based rows of the files, set bold while each is processed
    // when `bUpdatelist`; `bLoop` leaves out the closing question.
    void UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                         const QList<qint32>& lIDxs, bool bUpdatelist, bool bLoop);
    void ShowFileList(const QStringList& names, const QStringList& dates, const QStringList& sortKeys);

    // ---- events
    void lstFilelist_ColumnClick(int column); // 0-based
    void chkUseVer_Click(bool ticked);
    void chkDebug_Click(bool ticked);
    void chkUpdate_Click(bool ticked);
    void chkRequestbyList_Click(bool ticked);
    void chkProcess_Click(bool ticked) { chkProcess = ticked; }
    void txbBlock_Change(const QString& text) { txbBlock = text; }
    void cmdRefresh_Click() { Getlist(); }
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();
    void cmdExplore_Click();
    void cmdRequestLibdata_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();

private:
    void ReturnToCaller();
    void SortRows();
    void Redraw();
    QString SecondsSinceMark();

    Services m_services;
    AtonRun& m_run;
    krvAtonsvr* m_client = nullptr;
    bool m_loading = false;
    bool m_updateFlag = false;
    bool m_versionFlag = false;
    bool m_sortByDate = false;
    QString m_exportFolder;
    QStringList m_names, m_dates, m_sortKeys;
    QString m_lastReport;
    QElapsedTimer m_mark;
};

} // namespace korvane
