#pragma once
// The PADS-Aton settings window frmAtonSetup (caption "PADS-Aton Settings"): the settings of the
// link between the parts database, PADS and Aton on three pages. Every activation reloads every
// control from the stores (AtonSettings); Apply stores the boxes (what is typed and not applied is
// an unsaved edit, asked about at the end of the run and at Close), the check boxes store at once and
// the list buttons edit the two ordered lists. "Update PADS menus" writes the Aton menu scripts
// (SaveAtonScripts). The view is ui/frmAtonSetupView.

#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kAtonSetupWindowName = QStringLiteral("frmAtonSetup");

class frmAtonSetup : public Form {
    Q_OBJECT
public:
    explicit frmAtonSetup(const Services& services, QObject* parent = nullptr);

    QString Caption = QStringLiteral("PADS-Aton Settings");
    // The visible page: 1 "ID Attributes and Fields", 2 "Transfer attributes and fields",
    // 3 "Input/output folders, Misc".
    int page = 1;

    // Page 1, Logic frame.
    QString txbAtonItemCodeFldNm;
    QString txbAtonItemIDFldNm;
    QString txbAtonItemVerFldNm;
    QString txbAtonDocIDFldNm;
    QString txbAtonDocRevFldNm;
    QString txbAtonStatusFieldNm; // shown only
    // Page 1, Layout frame.
    QString txbAtonStatusAttrNm;
    QString txbAtonPartItemAttr;
    QString txbAtonPartItemVerAttr;
    QString txbAtonItemIDAttr;
    bool optSaveToDesignAttrs = true; // else optSaveToPtyp
    QString txbPtypename;
    QString txbAtonRefDes;
    // Page 2.
    QStringList lstFieldsToUpdFrAton;
    QStringList lstFieldsToUpdFrAtonSelected;
    QStringList lstDesignFieldsToUpdFrAton;
    QStringList lstDesignFieldsToUpdFrAtonSelected;
    bool chkAllFieldsForParts = false;
    bool chkAllFieldsDesign = false;
    // Page 3.
    bool chkUseNotInstalled = false;
    bool notInstalledVisible = false; // the two boxes and Label6, Label7
    QString txbNotInstalledAttrName;
    QString txbNotInstalledAttrContents;
    bool chkGenerateAscii = false;
    bool chkGeneratePDF = false;
    QString txbBomStartValue;
    QString txbAtonLibraryExportFile;
    bool chkAtonLibDate = false;
    QString txbAtonXMLinFolder;
    QString txbIP;
    bool chkDebug = false;
    QString txbDebugLogfile;
    QString txbPadsupdateExePath; // shown only

    // The label beside the broker box.
    static QString BrokerLabel();

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;

    void TabStrip1_Click(int index);
    // "Apply".
    void cmdSave_Click();
    // Apply: true when every box was stored. False when the broker address or the folder was
    // refused (nothing more stored after it) or a setting could not be stored (said in a box).
    bool Apply();
    // Settings asked about first (AskBeforeClosing); Cancel keeps the window.
    void cmdClose_Click();
    void cmdOpenlog_Click();
    void cmdUpdPMenu_Click();
    void txbAtonXMLinFolder_LostFocus();

    void chkAllFieldsDesign_Click(bool ticked);
    void chkAllFieldsForParts_Click(bool ticked);
    void chkGeneratePDF_Click(bool ticked);
    void chkGenerateAscii_Click(bool ticked);
    void chkUseNotInstalled_Click(bool ticked);
    void chkDebug_Click(bool ticked);

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdRefreshList_Click();
    void cmdAddDesFld_Click();
    void cmdDeleteDesField_Click();
    void cmdUpDesField_Click();
    void cmdDownDesField_Click();
    void cmdRefreshDes_Click();

    // Writes and registers the Aton menu scripts for PADS Logic and PADS Layout; true when both
    // sets were written and registered.
    bool SaveAtonScripts();

    // The boxes Apply stores (and "Check Aton Library file date on startup", "Save/Restore id
    // using") whose text, as Apply would store it, differs from what the last activation or Apply
    // showed as stored; each named with its label and text. Save is Apply.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

private:
    void AddTo(const QString& key, const QString& prompt);
    void DeleteFrom(const QString& key, const QStringList& selected);
    void Move(const QString& key, const QStringList& selected, bool up, bool noSelectionRefills);
    void RefillLists();
    void ReturnToCaller();

    // Stores the box of that setting as Apply does; its label goes to `failed` when refused.
    void StoreBox(const QString& key, QStringList& failed);
    // What the boxes show is what is stored (the end of an activation).
    void RecordShown();

    Services m_services;
    bool m_loading = false; // the check boxes are being set from the stores
    // Per setting the text stored as the window showed it; the two controls Apply stores with them.
    QHash<QString, QString> m_shown;
    bool m_shownLibDate = false;
    bool m_shownSaveTo = true;
    bool m_shownRecorded = false;
};

} // namespace korvane
