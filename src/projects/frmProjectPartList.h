#pragma once
// The project part list frmProjectPartList, "Project partlist": the parts of one stored version
// (every column of QX_MG_parts_table but the two keys) with their count, or in part-type mode the
// distinct part types, one of which can be shown in the part editor. Registered under
// "frmProjectPartList". Its statement is ProjectPartTable (projects/ProjectQueries.h).

#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectQueries.h"
#include "projects/ProjectWindowsOpen.h"

#include <QList>
#include <QString>

namespace korvane {

class frmProjectPartList : public Form, public frmProjectPartListApi {
    Q_OBJECT
public:
    explicit frmProjectPartList(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Project partlist"); }

    qint32 lngCurProjID = 0;
    bool bClose = false;
    bool chkShowParttypes = false;        // part-type mode
    bool chkShowPartInEditor = false;     // editor link
    bool chkShowPartInEditorEnabled = true;
    QString txbProj;
    QString txbRev;
    QString txbPartCount;
    QueryTable DG;
    QList<int> DGWidths;                  // twips, one per column
    int FormWidth = 13800;
    int FormHeight = 6000;
    int DGWidth = 13000;
    int DGHeight = 2800;
    int cmdCloseLeft = 12000;

    void LoadFrDB(qint32 id) override;
    void SetProjectTexts(const QString& project, const QString& revision) override;
    // The widths of the columns listed (3000 for the one column of part-type mode).
    QList<int> BuildPartListSelect(const QStringList& columns) const;
    void Form_Load();
    void Form_Activate() override;
    void Form_Resize(int width, int height);
    // The view has set the boxes to their new state before.
    void chkShowParttypes_Click();
    void chkShowPartInEditor_Click();
    void DG_RowColChange(int row);
    void mnuProjInfo_Click();
    void mnuVariants_Click();
    void mnuMain_Click();
    void cmdClose_Click();
    void Form_Unload() override;

private:
    void Arrange(int width, int height);

    Services m_services;
};

// The width of a part-list column by its exact name (300 for a design-attribute column).
int PartListColumnWidth(const QString& column);

} // namespace korvane
