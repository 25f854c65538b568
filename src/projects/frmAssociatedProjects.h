#pragma once
// The where-used window frmAssociatedProjects, "Associated Projects": the versions that place a
// part type, the variant entries that use it as a substitute, and the designators concerned in a
// chosen version, which the project browser can then show. The part browser and the part editor
// open it from their "Affected Projects" menus through browser/AssociatedProjectsApi.h.
// Registered under "frmAssociatedProjects". The statements are those of projects/PartTypeUse.h.

#include "browser/AssociatedProjectsApi.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "projects/PartTypeUse.h"

#include <QString>

namespace korvane {

class frmAssociatedProjects : public Form, public AssociatedProjectsApi {
    Q_OBJECT
public:
    explicit frmAssociatedProjects(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Associated Projects"); }

    // ---- state
    QString PartType() const { return m_partType; }
    QString strSelProj;
    qint32 lngSelProjID = 0;     // 0: none
    int MainRows = 0;
    int SubstRows = 0;

    // ---- controls
    QString txbPart;
    QString txbSelProj;
    QString txbProjID;
    QueryTable DG;               // Project, Revision, ID
    QueryTable DGSubst;          // Project, Revision, Variant, projID, Substitute
    QueryTable DGParts;          // RefDes

    // ---- arrangement, in twips
    int FormWidth = 11000;
    int FormHeight = 6000;
    int GridHeight = 4400;
    int DGWidth = 4100;
    QList<int> DGWidths{1750, 1750, 0};
    int DGSubstLeft = 5100;
    int DGSubstWidth = 4100;
    QList<int> DGSubstWidths{1166, 1166, 1166, 0, 0};
    int DGPartsLeft = 9400;
    int DGPartsWidth = 1200;
    QList<int> DGPartsWidths{1000};
    int cmdOpenProjectLeft = 9600;

    // ---- operations and handlers
    void SetTxbPart(const QString& text) override;
    void ShowAssocProjects(const QString& partType) override;
    void DG_RowColChange(int row);
    void DGSubst_RowColChange(int row);
    void ShowProjParts(bool asSubstitute, const QString& partType);
    void cmdOpenProject_Click();
    void Form_Resize(int width, int height);

private:
    void SelectRow(const QueryTable& grid, int row, int idColumn, bool asSubstitute);

    Services m_services;
    QString m_partType;
};

} // namespace korvane
