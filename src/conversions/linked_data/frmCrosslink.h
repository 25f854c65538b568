#pragma once
// The window frmCrosslink, "Crosslinks": pairs codes of a linked table with the part types a
// stored project uses (or its variant substitutes) that have no crosslink yet. The grids are
// read-only result models filled by CrosslinkStore; registered under "frmCrosslink".

#include "common/ResultGridModel.h"
#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>

namespace korvane {

class frmCrosslink : public Form {
    Q_OBJECT
public:
    explicit frmCrosslink(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Crosslinks"); }
    static QString NoFilterColumn() { return QStringLiteral("Click one of the titles to type filter"); }
    // Minimum size in twips.
    static constexpr int kMinWidth = 11700;
    static constexpr int kMinHeight = 7400;

    // ---- public state
    QString sTblNm;

    // ---- window state
    qint64 tID = 0;
    QString sIdxFld;
    qint64 lngProjectID = 0;
    QString sFilterCol;

    // ---- controls
    ListViewModel lstL;
    QString txbSelectedTable;
    QString lblTableNumber;
    QString txbFilter;
    ResultGridModel dgProjects;
    QString txbSelectedProject;
    bool chkVariants = false;
    ResultGridModel dgNonLinkedParttypes;
    bool chkActivatePartEditor = false;
    ResultGridModel DataGrid1;
    QString lblCol = NoFilterColumn();
    QString txbExtFilter;
    QString txbSelectedCode;
    QString txbSelectedParttype;
    int gridWidth = 8000;   // twips, of dgProjects and dgNonLinkedParttypes
    int DataGrid1Width = kMinWidth - 1000;
    int DataGrid1Height = kMinHeight - 6500;

    // ---- handlers and operations
    void Form_Load();
    void Form_Activate() override;
    void SelectTable();
    void lstL_Click(int row);
    void SetProjectFilter(const QString& filter);
    void cmdApplyfilter_Click() { SetProjectFilter(txbFilter); }
    void cmdRemoveFilter_Click();
    void dgProjects_SelChange(int row);
    void dgProjects_SelChange() { dgProjects_SelChange(dgProjects.CurrentRow()); }
    void chkVariants_Click(bool ticked);
    void dgNonLinkedParttypes_RowColChange(int row);
    void DataGrid1_HeadClick(int column);
    void DataGrid1_RowColChange(int row);
    void cmdSetExtFilter_Click();
    void cmdRemoveExtFilter_Click();
    void cmdPair_Click();
    // "Close": the window is unloaded, as closing it from its frame does, and the window that
    // opened it comes to the front.
    void cmdClose_Click();
    void Form_Resize(int width, int height);

private:
    Services m_services;
};

// The window frmCrosslinkMaintenance, "Crosslink Maintenance": the crosslinks of one linked
// table, the rows behind a chosen pair, and Unpair. Registered under "frmCrosslinkMaintenance".
class frmCrosslinkMaintenance : public Form {
    Q_OBJECT
public:
    explicit frmCrosslinkMaintenance(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Crosslink Maintenance"); }
    static constexpr int kMinWidth = 11700;
    static constexpr int kMinHeight = 5400;

    // ---- window state
    QString sTable;
    QString sIdxFld;
    qint64 tID = 0;
    QString sCode;
    QString sParttype;

    // ---- controls
    ListViewModel lstL;
    ResultGridModel dgCrosslinks;
    ResultGridModel DataGrid1;
    QString txbSelectedCode;
    QString txbSelectedParttype;
    bool chkActivatePartEditor = false;
    int DataGrid1Width = kMinWidth - 1000;
    int DataGrid1Height = kMinHeight - 4800;

    void Form_Load();
    void lstL_Click(int row);
    void dgCrosslinks_SelChange(int row);
    void cmdUnpair_Click();
    // "Close": as for the Crosslinks window.
    void cmdClose_Click();
    void Form_Resize(int width, int height);

private:
    Services m_services;
};

// Opens the part editor on the part type with `caller` as its caller.
void ShowPartEditorOn(Form* caller, const QString& parttype);

} // namespace korvane
