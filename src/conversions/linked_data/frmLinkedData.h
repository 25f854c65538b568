#pragma once
// The window frmLinkedData, "Linked Data": registers tables of the back end as linked data
// (tblLinkedData), with the table's index column and the Parttypes column that holds the same
// value, marks them crosslinked, part-browser or update sources, keeps the part-browser root query
// qryPtypes, reloads an update source from its workbook through the Excel loader and opens the two
// crosslink windows. Registered under "frmLinkedData". Its statements are in LinkedDataStore.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "conversions/LinkedDataOpen.h"
#include "conversions/linked_data/LinkedDataStore.h"

#include <QString>
#include <QStringList>

namespace korvane {

class frmLinkedData : public Form, public frmLinkedDataApi {
    Q_OBJECT
public:
    explicit frmLinkedData(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Linked Data"); }
    static QString BuildCrosslinksOff() { return QStringLiteral("Build Crosslinks (select crosslinked table to enable)"); }
    static QString BuildCrosslinksOn() { return QStringLiteral("Build crosslinks"); }
    // What "List new" writes into every crosslink row: "Korvane" and the year.
    static QString ListNewText();

    // ---- window state
    QStringList arrCurrentTbls;
    QStringList arrNewTbls;
    bool bFilling = false;

    // ---- controls (sSelTbl, txbLatest, txbID and txbIDP are in frmLinkedDataApi)
    ListViewModel lstL;
    ListViewModel lstLinked;
    ListViewModel lstPT;
    QString lbl1 = QStringLiteral("Current tables");
    // Below the list after "List new" found none: where a new table comes from. Empty otherwise.
    QString lblNewTablesWayOn;
    static QString NoNewTablesWayOn();
    QString txbLinkCount;
    QString txbExp;
    bool chkCross = false;
    bool chkPB = false;
    bool optLinked = false;
    bool optUpd = false;
    bool fratypeEnabled = false;
    bool optLinkedEnabled = false;
    bool optUpdEnabled = false;
    bool chkCrossEnabled = false;
    bool chkPBEnabled = false;
    bool lblLatestEnabled = false;
    bool txbLatestEnabled = false;
    bool lblExpEnabled = false;
    bool txbExpEnabled = false;
    bool cmdUpdateNowEnabled = false;
    bool mnuBuildCrosslinksEnabled = false;
    QString mnuBuildCrosslinksCaption = BuildCrosslinksOff();

    // ---- handlers and operations
    void Form_Activate() override;
    // False when the list could not be read (the missing table's upgrade included).
    bool ShowCurrentTbls();
    // The store registered a new table: the list shows the current linked tables, it among them.
    void LinkedTableStored(const QString& name) override;
    void mnuCurrentTables_Click();
    void mnuListNew_Click();
    void lstL_Click(int row);
    void ShowLinkedTable();
    void lstLinked_Click(int row);
    void lstPT_Click(int row);
    void cmdSave_Click();
    void chkPB_Click(bool ticked);
    void chkCross_Click(bool ticked);
    void optLinked_Click();
    void optUpd_Click();
    void SaveTableType();
    void SetBuildCrosslinksMenu();
    void fratype_Click();
    void cmdUpdateNow_Click();
    void OpenLinkedDataLoader();
    void cmdList_Click();
    void mnuNewFromExcel_Click() { OpenLinkedDataLoader(); }
    void mnuBuildCrosslinks_Click();
    void mnuCrosslinkMaint_Click();
    void cmdClose_Click();
    void mnuClose_Click() { cmdClose_Click(); }

    // The index fields or the cross-linked box changed from the registration shown and not saved.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

private:
    // Save's write; false when nothing was stored (its box said why).
    bool SaveRegistration();

    Services m_services;
    // The registration of the table shown as the back end holds it (as read, or as last saved).
    LinkedTableReg m_shownReg;
};

// The window frmLinkedTables, "Linked Tables": one button that shows the Excel loader.
class frmLinkedTables : public Form {
    Q_OBJECT
public:
    explicit frmLinkedTables(QObject* parent = nullptr) : Form(QStringLiteral("frmLinkedTables"), parent) {}
    static QString Caption() { return QStringLiteral("Linked Tables"); }
    // "Load or update".
    void cmdLoad_Click();
};

} // namespace korvane
