#pragma once
// The project browser frmProjectBrowser, "Project Browser": the hub of the stored projects. It
// lists the project names (filtered by a search text) and the revisions of the chosen project,
// hands the chosen version's ID to the windows that show one version and follow the choice while
// they are loaded and visible, removes one version or all of them, and opens the other project
// windows. Registered under "frmProjectBrowser". It holds no statement: the lists and removals
// are those of projects/ProjectQueries.h.

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectQueries.h"
#include "projects/ProjectWindowsOpen.h"

#include <QString>

#include <functional>

namespace korvane {

class frmProjectBrowser : public Form, public frmProjectBrowserApi {
    Q_OBJECT
public:
    explicit frmProjectBrowser(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return m_caption; }

    // ---- public state
    bool blnWriter = false;           // set by the report writer; not consulted
    QString strSelectedProject;
    QString strSelectedRev;
    qint32 lngPID = 0;

    // ---- controls
    QString txbSearchString;
    QString txbPID;                   // read-only in the view
    QString txbSelProj;               // read-only in the view
    QString txbSelRev;                // read-only in the view
    QueryTable DGProj;
    QueryTable DGRev;
    int DGProjFirstColumnWidth = 2835 - 250;   // twips
    int DGRevFirstColumnWidth = 2835;
    int DGProjWidth = 2835;
    int DGRevWidth = 2835;
    int DGRevLeft = 3540;
    int Label2Left = 3600;
    int ButtonsLeft = 7200;
    int FormWidth = 8685;
    int FormHeight = 7560;
    int GridHeight = 1515;
    bool versionButtonsEnabled = false;    // the six version buttons
    bool mnuInventoryToExcelVisible = false;
    ProgressState Prg;

    // ---- hooks for what lives above this module (tests replace them)
    std::function<QString()> updatePartVols;             // UpdatePartVols2
    std::function<void()> checkSubstAttrsAllProjects;    // none: the button does nothing
    std::function<void(double)> wait;                    // WaitMilliseconds

    // ---- public operations
    void Refreshlist() override;
    void UpdateProjectlist(const QueryTable& list);
    void updRevslist(const QueryTable& list);
    void RevsAction(const QString& revision);

    // ---- handlers
    void Form_Activate() override;
    void txbSearchString_Change();
    void cmdClearF_Click();
    void DGProj_RowColChange(int row);
    void DGProj_KeyUp(int keyCode);
    void DGRev_RowColChange(int row);
    void cmdProjInfo_Click();
    void cmdOpenProjectPartList_Click();
    void cmdVariantManager_Click();
    void cmdVolumes_Click();
    void cmdReportWriter_Click();
    void cmdNewProject_Click();
    void cmdCheckSubst_Click();
    void cmdRemoveProject_Click();
    void cmdClose_Click();
    void mnuMain_Click();
    void mnuExit_Click();
    void mnuLoadNewProject_Click();
    void mnuBatchLoad_Click();
    void mnuUnloadAll_Click();
    void mnuUpdPartVolumes_Click();
    void mnuPartVsLib_Click();
    void mnuInventoryToExcel_Click();
    void Form_Resize(int width, int height);
    void Form_Unload() override;

    bool IsRefreshing() const { return m_refreshing; }

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    bool VersionChosen();   // "No project and revision properly selected..." when not
    void SetVersionButtons(bool enabled);
    void FollowInfo();
    void FollowPartList();
    void FollowVolumes();
    void FollowVariantManager();
    frmReportWriterBrowserApi* CallerReportWriter() const;
    template <class Api> Api* LoadedWindow(const QString& name) const;
    void AfterRemoval();

    Services m_services;
    QString m_caption = QStringLiteral("Project Browser");
    bool m_closing = false;
    bool m_refreshing = false;
};

} // namespace korvane
