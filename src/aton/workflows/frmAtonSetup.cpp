#include "aton/workflows/frmAtonSetup.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonScripts.h"
#include "aton/broker/AtonSettings.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"

namespace korvane {

namespace {

const QString kOn = QStringLiteral("1");

bool IsNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

void StoreTrimmed(const QString& key, const QString& text) { SetAtonSetting(key, text.trimmed()); }

const QString kEnterTitle = QStringLiteral("Enter field name...");

} // namespace

frmAtonSetup::frmAtonSetup(const Services& services, QObject* parent)
    : Form(kAtonSetupWindowName, parent), m_services(services)
{
}

QString frmAtonSetup::BrokerLabel()
{
    return QStringLiteral("Broker IP and port (default: ") + kAtonDefaultBaseURL + u')';
}

void frmAtonSetup::Form_Load() { page = 1; }

void frmAtonSetup::TabStrip1_Click(int index)
{
    if (index >= 1 && index <= 3) {
        page = index;
        emit changed();
    }
}

void frmAtonSetup::Form_Activate()
{
    m_loading = true;
    // 1-2
    txbPadsupdateExePath = AtonSetting(QStringLiteral("padsupdatepath"));
    txbAtonPartItemAttr = AtonSettingShown(QStringLiteral("AtonPartItemAttr"));
    txbAtonPartItemVerAttr = AtonSettingShown(QStringLiteral("AtonPartItemVerAttr"));
    txbAtonItemIDAttr = AtonSettingShown(QStringLiteral("AtonItemIDAttr"));
    txbAtonStatusAttrNm = AtonSetting(QStringLiteral("AtonStatusAttrNm"));
    // 3
    chkAtonLibDate = AtonSwitch(QStringLiteral("AtonLibStartupCheck"));
    // 4: only a number decides; anything else keeps the current choice.
    const QString saveTo = AtonSetting(QStringLiteral("AtonSaveToPtype"));
    if (IsNumber(saveTo))
        optSaveToDesignAttrs = saveTo.trimmed().toDouble() == 1.0;
    // 5
    chkAllFieldsDesign = AtonSwitch(QStringLiteral("AtonDesignAllFields"));
    chkAllFieldsForParts = AtonSwitch(QStringLiteral("AtonLibUpdateAllFields"));
    chkGeneratePDF = AtonSwitch(QStringLiteral("AtonGeneratePDF"));
    chkGenerateAscii = AtonSwitch(QStringLiteral("AtonGenerateAscii"));
    // 6
    chkUseNotInstalled = AtonSwitch(QStringLiteral("AtonUseNotInstalled"));
    notInstalledVisible = chkUseNotInstalled;
    if (chkUseNotInstalled)
        txbNotInstalledAttrName = AtonSetting(QStringLiteral("AtonNotInstalledAttrName"));
    // 7-8
    txbAtonLibraryExportFile = AtonSetting(QStringLiteral("AtonLibraryExportFile"));
    chkDebug = GetDebugMode();
    txbDebugLogfile = AtonLogPath();
    // 9
    txbAtonDocIDFldNm = AtonSettingShown(QStringLiteral("AtonDocIDFldNm"));
    txbAtonDocRevFldNm = AtonSettingShown(QStringLiteral("AtonDocRevFldNm"));
    txbAtonItemCodeFldNm = AtonSettingShown(QStringLiteral("AtonItemCodeFldNm"));
    txbAtonItemIDFldNm = AtonSettingShown(QStringLiteral("AtonItemIdFldNm"));
    txbAtonItemVerFldNm = AtonSettingShown(QStringLiteral("AtonItemVerFldNm"));
    // 10
    txbIP = AtonSettingShown(QStringLiteral("AtonBrokerIPPort"));
    // 11
    const QString bomStart = AtonSetting(QStringLiteral("AtonBomStartValue"));
    if (bomStart.isEmpty())
        txbBomStartValue = QStringLiteral("0");
    else if (IsNumber(bomStart))
        txbBomStartValue = bomStart;
    // 12
    txbAtonStatusFieldNm = AtonSetting(QStringLiteral("AtonStatusAttrNm"));
    txbPtypename = AtonSetting(QStringLiteral("AtonPtypNm"));
    txbAtonRefDes = AtonSetting(QStringLiteral("AtonRefDes"));
    txbAtonItemIDAttr = AtonSettingShown(QStringLiteral("AtonItemIDAttr"));
    // 14-15 before the box of 13, so the window is whole while it shows.
    txbNotInstalledAttrName = AtonSetting(QStringLiteral("AtonNotInstalledAttrName"));
    txbNotInstalledAttrContents = AtonSetting(QStringLiteral("AtonNotInstalledAttrContents"));
    RefillLists();
    m_loading = false;
    emit changed();
    // 13
    txbAtonXMLinFolder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    emit changed();
    if (txbAtonXMLinFolder.isEmpty())
        MsgBox(QStringLiteral("A Folder for Aton BOM not defined. Please check and retry."));
    else if (!FolderExists(txbAtonXMLinFolder))
        MsgBox(QStringLiteral("Folder '") + txbAtonXMLinFolder +
               QStringLiteral("' for Aton BOM does not exist. Please check and retry."));
}

void frmAtonSetup::RefillLists()
{
    lstDesignFieldsToUpdFrAton = GetPrefList(kAtonDesFieldsToUpdateKey);
    lstDesignFieldsToUpdFrAtonSelected.clear();
    lstFieldsToUpdFrAton = GetPrefList(kAtonFieldsToUpdateKey);
    lstFieldsToUpdFrAtonSelected.clear();
    emit changed();
}

// ---- check boxes: stored at once; set from the stores they store nothing

void frmAtonSetup::chkAllFieldsDesign_Click(bool ticked)
{
    chkAllFieldsDesign = ticked;
    if (!m_loading)
        SetAtonSwitch(QStringLiteral("AtonDesignAllFields"), ticked);
}

void frmAtonSetup::chkAllFieldsForParts_Click(bool ticked)
{
    chkAllFieldsForParts = ticked;
    if (!m_loading)
        SetAtonSwitch(QStringLiteral("AtonLibUpdateAllFields"), ticked);
}

void frmAtonSetup::chkGeneratePDF_Click(bool ticked)
{
    chkGeneratePDF = ticked;
    if (!m_loading)
        SetAtonSwitch(QStringLiteral("AtonGeneratePDF"), ticked);
}

void frmAtonSetup::chkGenerateAscii_Click(bool ticked)
{
    chkGenerateAscii = ticked;
    if (!m_loading)
        SetAtonSwitch(QStringLiteral("AtonGenerateAscii"), ticked);
}

void frmAtonSetup::chkUseNotInstalled_Click(bool ticked)
{
    chkUseNotInstalled = ticked;
    notInstalledVisible = ticked;
    if (!m_loading)
        SetAtonSwitch(QStringLiteral("AtonUseNotInstalled"), ticked);
    emit changed();
}

void frmAtonSetup::chkDebug_Click(bool ticked)
{
    chkDebug = ticked;
    if (m_loading)
        return;
    CurrentRun().blnDebug = ticked;
    SetDebugMode(ticked);
    if (ticked)
        txbDebugLogfile = AtonLogPath();
    emit changed();
}

// ---- Apply

void frmAtonSetup::cmdSave_Click()
{
    // An address no request can reach is refused before anything is stored.
    if (!krvAtonsvr::IsUsableBrokerAddress(txbIP)) {
        MsgBox(QStringLiteral("The Aton broker address '") + txbIP.trimmed()
                   + QStringLiteral("' is not valid. Please enter it as http://host:port (or leave it empty for ")
                   + kAtonDefaultBaseURL + QStringLiteral(") and retry."),
               MsgButtons::OK, QStringLiteral("Invalid parameter..."));
        return;
    }
    // 1
    if (!IsNumber(txbBomStartValue))
        txbBomStartValue = QStringLiteral("0");
    StoreTrimmed(QStringLiteral("AtonBomStartValue"), txbBomStartValue);
    // 2
    StoreTrimmed(QStringLiteral("AtonPartItemAttr"), txbAtonPartItemAttr);
    StoreTrimmed(QStringLiteral("AtonPartItemVerAttr"), txbAtonPartItemVerAttr);
    StoreTrimmed(QStringLiteral("AtonStatusAttrNm"), txbAtonStatusAttrNm);
    StoreTrimmed(QStringLiteral("AtonItemIDAttr"), txbAtonItemIDAttr);
    StoreTrimmed(QStringLiteral("AtonLibraryExportFile"), txbAtonLibraryExportFile);
    StoreTrimmed(QStringLiteral("AtonDocIDFldNm"), txbAtonDocIDFldNm);
    StoreTrimmed(QStringLiteral("AtonDocRevFldNm"), txbAtonDocRevFldNm);
    StoreTrimmed(QStringLiteral("AtonItemCodeFldNm"), txbAtonItemCodeFldNm);
    StoreTrimmed(QStringLiteral("AtonItemIdFldNm"), txbAtonItemIDFldNm);
    StoreTrimmed(QStringLiteral("AtonItemVerFldNm"), txbAtonItemVerFldNm);
    StoreTrimmed(QStringLiteral("AtonPtypNm"), txbPtypename);
    // 3
    txbAtonRefDes = txbAtonRefDes.toUpper();
    StoreTrimmed(QStringLiteral("AtonRefDes"), txbAtonRefDes);
    emit changed();
    // 4
    const QString folder = txbAtonXMLinFolder.trimmed();
    if (!CheckInputFolders(folder))
        return;
    SetAtonSetting(QStringLiteral("AtonXMLinFolder"), folder);
    // 5-8
    StoreTrimmed(QStringLiteral("AtonBrokerIPPort"), txbIP);
    StoreTrimmed(QStringLiteral("AtonNotInstalledAttrName"), txbNotInstalledAttrName);
    StoreTrimmed(QStringLiteral("AtonNotInstalledAttrContents"), txbNotInstalledAttrContents);
    SetAtonSwitch(QStringLiteral("AtonLibStartupCheck"), chkAtonLibDate);
    SetAtonSetting(QStringLiteral("AtonSaveToPtype"), optSaveToDesignAttrs ? QStringLiteral("1") : QStringLiteral("2"));
}

// ---- lists

void frmAtonSetup::AddTo(const QString& key, const QString& prompt)
{
    if (!m_services.inputBox)
        return;
    const QString name = m_services.inputBox->InputBox(prompt, kEnterTitle, QString());
    if (name.isEmpty())
        return;
    switch (AddAtonListItem(key, name)) {
    case AtonListAdd::Duplicate:
        MsgBox(QStringLiteral("Field exists in the list. Please try another one."), MsgButtons::OK,
               QStringLiteral("Duplicate name..."));
        return;
    case AtonListAdd::Empty:
        return;
    case AtonListAdd::Added:
    case AtonListAdd::Failed:
        break;
    }
    RefillLists();
}

void frmAtonSetup::DeleteFrom(const QString& key, const QStringList& selected)
{
    DeleteAtonListItems(key, selected);
    RefillLists();
}

void frmAtonSetup::Move(const QString& key, const QStringList& selected, bool up, bool noSelectionRefills)
{
    if (selected.isEmpty() && !noSelectionRefills)
        return;
    if (selected.size() == 1)
        MoveAtonListItem(key, selected.first(), up);
    RefillLists();
}

void frmAtonSetup::cmdAdd_Click()
{
    AddTo(kAtonFieldsToUpdateKey, QStringLiteral("Please enter Aton Field to be updated in PADS Parts:"));
}
void frmAtonSetup::cmdDelete_Click() { DeleteFrom(kAtonFieldsToUpdateKey, lstFieldsToUpdFrAtonSelected); }
void frmAtonSetup::cmdUp_Click() { Move(kAtonFieldsToUpdateKey, lstFieldsToUpdFrAtonSelected, true, false); }
void frmAtonSetup::cmdDown_Click() { Move(kAtonFieldsToUpdateKey, lstFieldsToUpdFrAtonSelected, false, true); }
void frmAtonSetup::cmdRefreshList_Click() { RefillLists(); }

void frmAtonSetup::cmdAddDesFld_Click()
{
    AddTo(kAtonDesFieldsToUpdateKey, QStringLiteral("Please enter Aton Design Field to be updated in PADS document:"));
}
void frmAtonSetup::cmdDeleteDesField_Click()
{
    DeleteFrom(kAtonDesFieldsToUpdateKey, lstDesignFieldsToUpdFrAtonSelected);
}
void frmAtonSetup::cmdUpDesField_Click()
{
    Move(kAtonDesFieldsToUpdateKey, lstDesignFieldsToUpdFrAtonSelected, true, true);
}
void frmAtonSetup::cmdDownDesField_Click()
{
    Move(kAtonDesFieldsToUpdateKey, lstDesignFieldsToUpdFrAtonSelected, false, true);
}
void frmAtonSetup::cmdRefreshDes_Click() { RefillLists(); }

// ---- the rest

void frmAtonSetup::cmdOpenlog_Click()
{
    const QString path = txbDebugLogfile.trimmed();
    if (FileExists(path)) {
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, path);
    } else {
        MsgBox(QStringLiteral("File not found."));
    }
}

void frmAtonSetup::cmdUpdPMenu_Click()
{
    if (SaveAtonScripts())
        MsgBox(QStringLiteral("Scripts added to Tools-Basic Scripts Menus"));
}

bool frmAtonSetup::SaveAtonScripts() { return korvane::SaveAtonScripts(); }

void frmAtonSetup::txbAtonXMLinFolder_LostFocus()
{
    if (txbAtonXMLinFolder.isEmpty())
        MsgBox(QStringLiteral("Please define Aton XML input folder for BOM files."));
    else if (!FolderExists(txbAtonXMLinFolder))
        MsgBox(QStringLiteral("Folder '") + txbAtonXMLinFolder + QStringLiteral("' not found. Please check and retry."));
}

void frmAtonSetup::ReturnToCaller()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    } else if (Form* mainForm = Windows().Find(QStringLiteral("Main"))) {
        mainForm->Show();
    }
}

void frmAtonSetup::cmdClose_Click() { Windows().Unload(this); }

void frmAtonSetup::Form_Unload() { ReturnToCaller(); }

} // namespace korvane
