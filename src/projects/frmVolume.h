#pragma once
// The volume window frmVolume, "Volume": the main volume of the revision chosen in the project
// browser and the volumes of its assembly variants, the rebuild of the part-type volumes, and the
// inventory outtake for a number of boards of the revision or of the chosen variant. Registered
// under "frmVolume"; the project browser drives it through frmVolumeBrowserApi. No statement of
// its own: they are those of projects/PartVolumes.h and projects/Outtake.h.

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectQueries.h"
#include "projects/ProjectWindowsOpen.h"

#include <QString>

namespace korvane {

class frmVolume : public Form, public frmVolumeBrowserApi {
    Q_OBJECT
public:
    explicit frmVolume(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return m_caption; }

    // ---- public state
    qint32 lngPID = -1;
    QString sSelProj;
    QString sSelProjVer;
    qint32 SelAvID() const { return m_lngSelAvID; }
    QString SelVar() const { return m_sSelVar; }
    QString SelVarRev() const { return m_sSelVarRev; }

    // ---- controls
    QString txbProject;
    QString txbRev;
    QString txbSelVar;
    QString txbMainVol;
    bool txbMainVolEnabled = false;
    QString txbOuttake;
    bool outtakeVisible = false;   // Label4, txbOuttake and cmdOuttake
    ProgressState prg;
    QueryTable DG;                 // Variant, Revision, Qty, qtyvID, avID
    QList<int> DGWidths{1800, 1200, 900, 0, 0};
    int DGCurrentColumn = 2;
    // Arrangement, in twips.
    int FormWidth = 6585;
    int FormHeight = 6480;
    int DGHeight = 3980;
    int DGWidth = 5785;
    int ButtonsLeft = 5185;
    int BoxesLeft = 4185;

    // ---- frmVolumeBrowserApi
    void SetVersion(const QString& project, const QString& revision, qint32 id) override;
    void CheckMyItemsVariants() override;
    void ShowMyItemsVariants() override;
    void SetMainVolEnabled(bool enabled) override;
    void ClearVersion() override;

    // ---- handlers
    void DG_RowColChange(int row, int column);
    void DG_HeadClick(int column);
    // A Qty cell edited to `text`: stored when it is a whole number, else refused and shown again.
    void DG_QtyEdit(int row, const QString& text);
    void txbMainVol_LostFocus();
    void cmdUpdParts_Click();
    void cmdOuttake_Click();
    void mnuInventoryToExcel_Click();
    void Form_Activate() override;
    void ResizeControls(int width, int height);
    void cmdClose_Click();
    void Form_Unload() override;

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);

    Services m_services;
    QString m_caption = QStringLiteral("Volume");
    qint32 m_lngSelAvID = 0;
    QString m_sSelVar;
    QString m_sSelVarRev;
    bool m_closing = false;
};

} // namespace korvane
