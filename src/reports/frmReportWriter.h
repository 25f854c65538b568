#pragma once
// The Report Writer frmReportWriter, "Report Writer": picks the report source (a stored project
// handed in by the project browser, the design open in PADS Logic, or the board open in PADS
// Layout), one report, the master list and/or variants, the output folder and file, and runs the
// report (reports/ReportRun). Its loaders fill the run-wide report source ReportRun(). No SQL:
// stored projects are read through the design store of projects, the report list beside the
// report definitions. Registered under "frmReportWriter".

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectWindowsOpen.h"
#include "reports/ReportRecords.h"
#include "reports/ReportRun.h"
#include "reports/ReportWindowsOpen.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IPadsSession;

class frmReportWriter : public Form, public frmReportWriterApi, public frmReportWriterBrowserApi {
    Q_OBJECT
public:
    explicit frmReportWriter(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Report Writer"); }

    // ---- controls
    bool optLoadedProject = false;
    bool optLogic = false;
    bool optLayout = false;
    QString txbProject;
    QString txbRevision;
    QString txbParts;
    QString txbSaveFolder;
    QString txtOutputFile;
    ListViewModel lstVariants;   // "Master List and/or Variants", several selected at once
    ListViewModel lstReports;    // "Report name"
    bool chkDefaultFolder = false;
    bool chkRevisionHistory = false;
    bool chkRefdesSort = false;
    bool chkAutonaming = true;
    bool cmdRunnewEnabled = false;
    bool cmdViewVisible = true;
    bool cmdExploreVisible = true;
    QString lblStatus;
    QString lblStat;
    ProgressState prgbar;

    // ---- public variables
    bool blnProject = false;
    qint32 lngProjID = 0;

    // ---- private state of the window, open for its tests
    bool blnLoading = false;
    QString strCurReport;
    ReportDefRec CurReportDef;
    QStringList strSelVariants;   // selected entries, ":" written "_"
    bool blnMasterOnly = false;
    QString strOutFolder;
    QList<VariantRec> LoadedVariants;
    QList<VariantPropertyRec> LoadedVariantProps;
    // The file interface the run deletes and tests with; the common helpers when not set.
    IReportFiles* files = nullptr;

    // ---- events
    void Form_Load();
    void Form_Activate() override;
    // The mouse release over "Loaded Project"; the view has set optLoadedProject before.
    void optLoadedProject_MouseUp();
    void optLogic_Click() override;
    void optLayout_Click() override;
    void cmdReload_Click();
    void txbProject_Change(const QString& text);
    void lstReports_ItemClick(int row);
    // The view has set the entries' selection before.
    void lstVariants_ItemClick(int row);
    void chkAutonaming_Click();
    void chkDefaultFolder_Click();
    void cmdSaveDefaultOutF_Click();
    void cmdView_Click();
    void cmdExplore_Click();
    void cmdRunnew_Click();
    void cmdClose_Click();
    // The close box: the Close button's steps; the caller unloads the window afterwards.
    void Form_QueryUnload();
    void mnuSaveAsProject_Click();
    void mnuMain_Click();
    void mnuClose_Click();
    void mnuExit_Click();
    void mnuReportBuilder_Click();

    // ---- procedures
    void RefreshReportList();
    void ChooseReport(const QString& report);
    void ShowAutoName(bool masterOnly);
    void CheckcmdRunnewEnable();

    // ---- the report sources
    // Every source gives its parts in natural order of their designators (C2 before C10), as the
    // Logic reader delivers them: a stored version and a board too, so that one design's report
    // lists its designators in one order whatever it was read from ("Sort by Refdes" ticked or not).
    void LoadProjectPartsAndUpdDisp(const QString& project, const QString& revision);
    int LoadProjectParts(const QString& project, const QString& revision);
    void UpdVarList() override;
    void LoadFrLogic();
    void LoadFrLayout();
    void UpdVarListFrMem();
    // Each part takes the value of its first attribute named strRemapAttribute (names in lower
    // case) as part type when it is not empty. The message list is not used.
    bool SetRemapPtypes(QList<DesignPartRec>& parts, QStringList& messages);
    // With UseFilename: OutputFilename = the design file without extension + suffix + ReportExt
    // (a "." put before a ReportExt that lacks one).
    static void SetFixedOutputName(ReportDefRec& def, const QString& designFile, const QString& suffix);

    // ---- the project browser's hand-over
    void SetProjectText(const QString& project) override;
    void SetRevisionText(const QString& revision) override;
    void OpenProject(const QString& project, const QString& revision, qint32 id) override;

private:
    IPadsSession& Pads() const;
    void ClearSource();
    void ShowProjectBrowser();
    void RecordSelectedVariants();
    QString VariantEntryText(const QString& name, const QString& rev) const;
    // The main window shown with blnFrApp set (no valid caller).
    void ShowMainFromApp();
    void EndProgram();

    Services m_services;
};

} // namespace korvane
