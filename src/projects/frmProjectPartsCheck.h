#pragma once
// The parts-versus-library check frmProjectPartsCheck, "Project parts vs Library": the part types
// that stored projects use and the library lacks, the versions that use a chosen part type, and
// the designators carrying it in one version, which can be opened in their design in PADS with the
// part selected. The part browser opens it reduced ("Projects using part") through
// browser/ProjectPartsCheckApi.h. Registered under "frmProjectPartsCheck". The statements are those
// of projects/PartTypeUse.h.

#include "browser/ProjectPartsCheckApi.h"
#include "common/ListModels.h"
#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "projects/PartTypeUse.h"

#include <QString>

namespace korvane {

class frmProjectPartsCheck : public Form, public ProjectPartsCheckApi {
    Q_OBJECT
public:
    explicit frmProjectPartsCheck(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return m_caption; }

    // ---- public state (openers set sPtyp, lprojID, sCaller and frmCaller)
    QString sPtyp;
    qint32 lprojID = 0;          // -1 or 0: none
    QString sProjpc;
    QString sProjpv;
    QString sCaller;             // "pb", "pbdg", "prob", "proj" or ""

    // ---- controls
    QString txbPart;
    QString txbSelectedProject;
    QueryTable DGProjParts;      // Ptype
    QueryTable DGProj;           // Project Name, Rev, ProjID
    ListViewModel lstRefdes;
    bool cmdOpenProjectEnabled = true;
    bool chkOpenByClick = false;
    bool chkOpenBoth = false;
    bool DGProjPartsVisible = true;
    bool Label3Visible = true;

    // ---- arrangement, in twips
    int FormWidth = 10000;
    int FormHeight = 6000;
    int GridHeight = 3400;
    int DGProjPartsColumnWidth = 2750;
    int DGProjWidth = 3900;
    QList<int> DGProjWidths{2920, 970, 0};
    int lstRefdesLeft = 8200;
    int cmdOpenProjectLeft = 8600;
    int Label5Left = 8200;

    // ---- operations and handlers
    void Form_Load();
    void Form_Activate() override;
    void LoadMissingPtypes();
    void DGProjParts_RowColChange(int row);
    void PartSelect();
    void DGProj_RowColChange(int row);
    void ProjRowChange(int row);
    void DGProjExec(qint32 projectId);
    void cmdOpenProject_Click();
    // "Close": the window is unloaded, as its frame's close does.
    void cmdClose_Click();
    // The view has set the list's selection before.
    void lstRefdes_Click() { OpenFileByRefdes(); }
    void OpenFileByRefdes();
    bool OpenDesAndSelectPart(const QString& fullPath, const QString& fileName, const QString& refDes);
    // The view has set the box to its new state before.
    void chkOpenBoth_Click();
    void Form_Resize(int width, int height);

    // ---- ProjectPartsCheckApi
    void ShowProjectsUsingPart(Form* caller, long projectId, const QString& callerTag, const QString& partType,
                               const QString& projectText) override;
    void ClearSelectedProject() override;

    bool IsBusy() const { return m_busy; }

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    void Arrange();

    Services m_services;
    QString m_caption = QStringLiteral("Project parts vs Library");
    bool m_busy = false;
    bool m_suppress = false;
    // sCaller when the window was last shown: the activation sees the window as it was shown.
    QString m_callerAtShow;
};

} // namespace korvane
