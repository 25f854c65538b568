/*
 * Carries the Aton settings between their stores and the public fields of the form. Form_Activate
 * fills the fields and RecordShown takes a snapshot of them; Apply checks them, writes them
 * through StoreBox and moves the snapshot along with each successful write, so UnsavedEdits needs
 * only a comparison with it. The table in AtonBoxes ties a field, its setting and its label
 * together for all of these steps. The check box handlers write past this path as long as
 * m_loading is false, and the list buttons edit the stored lists and then reread them with
 * RefillLists.
 */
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
#include "common/UnsavedEdits.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"

namespace korvane {

namespace {

const QString kOn = QStringLiteral("1");

// Surrounding blanks are allowed and the decimal sign is a point whatever the user's locale: " 12
// " and "1.5" pass, while "1,5" and empty text do not.
bool IsNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

const QString kEnterTitle = QStringLiteral("Enter field name...");

// A box Apply stores: its member, its setting and the label the window shows beside it.
struct AtonBox {
    // A pointer to member, so the one static table serves any instance: the value is reached with
    // this->*box.field.
    QString frmAtonSetup::*field;
    const char* key;
    const char* label;
};

// RecordShown and UnsavedEdits walk this table, but Apply names its keys by hand. A new box
// therefore needs a row here and its key in Apply; with the row alone, a change to it would stay
// an unsaved edit however often Apply runs. The fields that are only shown have no row.
const QList<AtonBox>& AtonBoxes()
{
    using F = frmAtonSetup;
    // Built on the first call and constant from then on, so the pointers FindBox hands out stay
    // valid.
    static const QList<AtonBox> boxes{
        {&F::txbAtonItemCodeFldNm, "AtonItemCodeFldNm", "Aton Item code Field name"},
        {&F::txbAtonItemIDFldNm, "AtonItemIdFldNm", "Aton item_id Field name"},
        {&F::txbAtonItemVerFldNm, "AtonItemVerFldNm", "Aton item_ver Field name"},
        {&F::txbAtonDocIDFldNm, "AtonDocIDFldNm", "Aton doc_id Field name"},
        {&F::txbAtonDocRevFldNm, "AtonDocRevFldNm", "Aton doc_rev field name"},
        {&F::txbAtonStatusAttrNm, "AtonStatusAttrNm", "Aton Status attribute name in PADS"},
        {&F::txbAtonPartItemAttr, "AtonPartItemAttr", "Aton Item code attribute name in PADS"},
        {&F::txbAtonPartItemVerAttr, "AtonPartItemVerAttr", "Aton Item Version attribute name in PADS"},
        {&F::txbAtonItemIDAttr, "AtonItemIDAttr", "Aton Item ID attribute name in PADS"},
        {&F::txbPtypename, "AtonPtypNm", "Parttype name to keep data for Aton"},
        {&F::txbAtonRefDes, "AtonRefDes", "RefDes string"},
        {&F::txbNotInstalledAttrName, "AtonNotInstalledAttrName", "PADS attribute name for \"not installed\""},
        {&F::txbNotInstalledAttrContents, "AtonNotInstalledAttrContents", "PADS attribute contents for \"not installed\""},
        {&F::txbBomStartValue, "AtonBomStartValue", "Position offset value for BOM"},
        {&F::txbAtonLibraryExportFile, "AtonLibraryExportFile", "Aton Library Export folder"},
        {&F::txbAtonXMLinFolder, "AtonXMLinFolder", "Aton XML input folder"},
        {&F::txbIP, "AtonBrokerIPPort", "Broker IP and port"},
    };
    return boxes;
}

// The comparison is case-sensitive, which matters because key and field can differ in case: the
// setting is AtonItemIdFldNm, the field txbAtonItemIDFldNm. An unknown key gives nullptr.
const AtonBox* FindBox(const QString& key)
{
    for (const AtonBox& box : AtonBoxes())
        if (key == QLatin1String(box.key))
            return &box;
    return nullptr;
}

// The text Apply stores for what a box shows: trimmed; the designator prefix in capitals; an
// offset that is no number as "0".
QString AppliedText(const AtonBox& box, const QString& text)
{
    const QString key = QLatin1String(box.key);
    // " 12 " gives "12"; "abc" and an empty box both give "0".
    if (key == QLatin1String("AtonBomStartValue"))
        return IsNumber(text) ? text.trimmed() : QStringLiteral("0");
    if (key == QLatin1String("AtonRefDes"))
        return text.toUpper().trimmed();
    return text.trimmed();
}

// These two controls are bools and have no row in AtonBoxes, so Apply and UnsavedEdits share their
// labels from here.
const QString kLibDateLabel = QStringLiteral("Check Aton Library file date on startup");
const QString kSaveToLabel = QStringLiteral("Save/Restore id using");

} // namespace

// Reads no settings: the fields keep their defaults until the first Form_Activate.
frmAtonSetup::frmAtonSetup(const Services& services, QObject* parent)
    : Form(kAtonSetupWindowName, parent), m_services(services)
{
}

QString frmAtonSetup::BrokerLabel()
{
    // Built from the same constant that Apply quotes when it refuses an address, so label and
    // message name the same default.
    return QStringLiteral("Broker IP and port (default: ") + kAtonDefaultBaseURL + u')';
}

void frmAtonSetup::Form_Load() { page = 1; }

void frmAtonSetup::TabStrip1_Click(int index)
{
    // Pages count from 1; an index outside 1 to 3 leaves the current page standing.
    if (index >= 1 && index <= 3) {
        page = index;
        emit changed();
    }
}

void frmAtonSetup::Form_Activate()
{
    // While this is set, the check box handlers take over a value without storing it. It has to
    // cover RefillLists below, which emits changed() before the loading is finished.
    m_loading = true;
    // 1-2
    txbPadsupdateExePath = AtonSetting(QStringLiteral("padsupdatepath"));
    txbAtonPartItemAttr = AtonSettingShown(QStringLiteral("AtonPartItemAttr"));
    txbAtonPartItemVerAttr = AtonSettingShown(QStringLiteral("AtonPartItemVerAttr"));
    txbAtonItemIDAttr = AtonSettingShown(QStringLiteral("AtonItemIDAttr"));
    // The same setting also fills txbAtonStatusFieldNm further down. Only this box is written
    // back, so the other one shows the new name after the next activation, not right after Apply.
    txbAtonStatusAttrNm = AtonSetting(QStringLiteral("AtonStatusAttrNm"));
    // 3
    chkAtonLibDate = AtonSwitch(QStringLiteral("AtonLibStartupCheck"));
    // 4: only a number decides; anything else keeps the current choice.
    const QString saveTo = AtonSetting(QStringLiteral("AtonSaveToPtype"));
    // Apply writes "1" for design attributes and "2" for the part type. "1" and "1.0" both select
    // the first, any other number the second.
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
    // No stored value shows as "0". A stored text that is not a number leaves the box as it was.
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
    // The window now shows what is stored: what differs from this later is typed, not applied.
    RecordShown();
    // The folder box was filled after the previous signal, so a second one is needed to show it.
    emit changed();
    if (txbAtonXMLinFolder.isEmpty())
        MsgBox(QStringLiteral("A Folder for Aton BOM not defined. Please check and retry."));
    else if (!FolderExists(txbAtonXMLinFolder))
        MsgBox(QStringLiteral("Folder '") + txbAtonXMLinFolder +
               QStringLiteral("' for Aton BOM does not exist. Please check and retry."));
}

// Rereads both lists whichever one was edited, and drops both selections because the names in them
// may have moved or gone.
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
    // The tick is stored here and is not part of the snapshot, so it never counts as an unsaved
    // edit.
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
    // Follows the tick during loading too; only the storing below is held back.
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
    // Form_Activate reads this box back from GetDebugMode, so the flag of the run and the debug
    // mode are set together to keep them in step.
    CurrentRun().blnDebug = ticked;
    SetDebugMode(ticked);
    // Clearing the tick leaves the last path in the box, so cmdOpenlog_Click can still open that
    // log.
    if (ticked)
        txbDebugLogfile = AtonLogPath();
    emit changed();
}

// ---- Apply

void frmAtonSetup::cmdSave_Click() { Apply(); }

// A refused address stops before the first write, a refused folder only after steps 1 to 3 have
// been written. A setting that cannot be stored does not stop the others: its label is collected
// and reported at the end.
bool frmAtonSetup::Apply()
{
    // An address no request can reach is refused before anything is stored.
    if (!krvAtonsvr::IsUsableBrokerAddress(txbIP)) {
        MsgBox(QStringLiteral("The Aton broker address '") + txbIP.trimmed()
                   + QStringLiteral("' is not valid. Please enter it as http://host:port (or leave it empty for ")
                   + kAtonDefaultBaseURL + QStringLiteral(") and retry."),
               MsgButtons::OK, QStringLiteral("Invalid parameter..."));
        return false;
    }
    QStringList failed;
    // 1
    if (!IsNumber(txbBomStartValue))
        txbBomStartValue = QStringLiteral("0");
    // The box itself was corrected first, because AppliedText changes only the text that is stored
    // and the window would go on showing the invalid offset.
    StoreBox(QStringLiteral("AtonBomStartValue"), failed);
    // 2
    for (const char* key : {"AtonPartItemAttr", "AtonPartItemVerAttr", "AtonStatusAttrNm", "AtonItemIDAttr",
                            "AtonLibraryExportFile", "AtonDocIDFldNm", "AtonDocRevFldNm", "AtonItemCodeFldNm",
                            "AtonItemIdFldNm", "AtonItemVerFldNm", "AtonPtypNm"})
        StoreBox(QLatin1String(key), failed);
    // 3
    txbAtonRefDes = txbAtonRefDes.toUpper();
    // Blanks around the prefix stay in the box: " r " shows as " R " and is stored as "R".
    // UnsavedEdits compares the trimmed text, so this is no difference to it.
    StoreBox(QStringLiteral("AtonRefDes"), failed);
    // Signalled before the folder check, which may return, so the corrected offset and the
    // capitals show even when the folder is refused.
    emit changed();
    // 4
    const QString folder = txbAtonXMLinFolder.trimmed();
    // On refusal the folder, the broker address, the two "not installed" boxes, the library date
    // check and the save option are not written and remain unsaved edits if they were changed.
    if (!CheckInputFolders(folder))
        return false;
    StoreBox(QStringLiteral("AtonXMLinFolder"), failed);
    // 5-8
    for (const char* key : {"AtonBrokerIPPort", "AtonNotInstalledAttrName", "AtonNotInstalledAttrContents"})
        StoreBox(QLatin1String(key), failed);
    // The snapshot moves only after a successful write; after a failure the control still counts
    // as unsaved and can be applied again.
    if (SetAtonSwitch(QStringLiteral("AtonLibStartupCheck"), chkAtonLibDate))
        m_shownLibDate = chkAtonLibDate;
    else
        failed << kLibDateLabel;
    if (SetAtonSetting(QStringLiteral("AtonSaveToPtype"), optSaveToDesignAttrs ? QStringLiteral("1") : QStringLiteral("2")))
        m_shownSaveTo = optSaveToDesignAttrs;
    else
        failed << kSaveToLabel;
    if (!failed.isEmpty()) {
        MsgBox(QStringLiteral("These settings could not be stored: ") + failed.join(QStringLiteral(", ")) +
                   QStringLiteral(". The window keeps them: please check the back end and apply again."),
               MsgButtons::OK, QStringLiteral("Not stored..."));
        return false;
    }
    return true;
}

// A key without a row in AtonBoxes is passed over silently, neither stored nor added to the
// failures.
void frmAtonSetup::StoreBox(const QString& key, QStringList& failed)
{
    const AtonBox* box = FindBox(key);
    if (!box)
        return;
    // The stored text and the snapshot must be this same normalised text, or a box just applied
    // would at once look edited.
    const QString text = AppliedText(*box, this->*box->field);
    if (SetAtonSetting(key, text))
        m_shown.insert(key, text);
    else
        failed << QLatin1String(box->label);
}

void frmAtonSetup::RecordShown()
{
    // Keeps the text as Apply would store it, not as loaded, so blanks around a stored value do
    // not make an untouched box look edited.
    m_shown.clear();
    for (const AtonBox& box : AtonBoxes())
        m_shown.insert(QLatin1String(box.key), AppliedText(box, this->*box.field));
    m_shownLibDate = chkAtonLibDate;
    m_shownSaveTo = optSaveToDesignAttrs;
    m_shownRecorded = true;
}

QString frmAtonSetup::UnsavedEdits() const
{
    // Before the first activation the snapshot is empty, while an empty offset box normalises to
    // "0"; without this test that alone would be reported as an edit.
    if (!m_shownRecorded)
        return {};
    QStringList typed;
    for (const AtonBox& box : AtonBoxes()) {
        // With "R" stored, typing " r " normalises to "R" and is no edit. Typing "u" is one, and
        // is listed as RefDes string "u", the text as typed and not the "U" that Apply would
        // store.
        const QString text = AppliedText(box, this->*box.field);
        if (text != m_shown.value(QLatin1String(box.key)))
            typed << QStringLiteral("%1 \"%2\"").arg(QLatin1String(box.label), (this->*box.field).trimmed());
    }
    if (chkAtonLibDate != m_shownLibDate)
        typed << kLibDateLabel + (chkAtonLibDate ? QStringLiteral(" ticked") : QStringLiteral(" cleared"));
    if (optSaveToDesignAttrs != m_shownSaveTo)
        typed << kSaveToLabel + (optSaveToDesignAttrs ? QStringLiteral(" \"Design attributes\"") : QStringLiteral(" \"Parttype\""));
    if (typed.isEmpty())
        return {};
    return QStringLiteral("The PADS-Aton Settings window holds settings typed and not applied: ") +
           typed.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// False keeps its meaning from Apply: something was refused or could not be stored, so edits may
// remain.
bool frmAtonSetup::SaveUnsavedEdits() { return Apply(); }

// ---- lists

void frmAtonSetup::AddTo(const QString& key, const QString& prompt)
{
    if (!m_services.inputBox)
        return;
    const QString name = m_services.inputBox->InputBox(prompt, kEnterTitle, QString());
    // Cancelling and confirming an empty name end the same way, with list and selection untouched.
    if (name.isEmpty())
        return;
    // Added and Failed both go on to the refill, so the window shows what the store really holds.
    // Duplicate and Empty return early and keep the selection.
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
    // The argument refers to the form's own selection list, which RefillLists clears, so the store
    // has to be changed first.
    DeleteAtonListItems(key, selected);
    RefillLists();
}

// Only a single selected name is moved. With several selected the lists are just reread; with
// none, noSelectionRefills decides between rereading them and doing nothing.
void frmAtonSetup::Move(const QString& key, const QStringList& selected, bool up, bool noSelectionRefills)
{
    if (selected.isEmpty() && !noSelectionRefills)
        return;
    if (selected.size() == 1)
        MoveAtonListItem(key, selected.first(), up);
    // This clears the selection, so moving the same name another step needs it selected again.
    RefillLists();
}

void frmAtonSetup::cmdAdd_Click()
{
    AddTo(kAtonFieldsToUpdateKey, QStringLiteral("Please enter Aton Field to be updated in PADS Parts:"));
}
void frmAtonSetup::cmdDelete_Click() { DeleteFrom(kAtonFieldsToUpdateKey, lstFieldsToUpdFrAtonSelected); }
// Without a selection this button does nothing, while the other three move buttons reread the
// lists.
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
        // Without a desktop service the click has no effect; the message below is only for a
        // missing file.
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

// The namespace must be spelled out: the bare name would find this method and call itself without
// end.
bool frmAtonSetup::SaveAtonScripts() { return korvane::SaveAtonScripts(); }

void frmAtonSetup::txbAtonXMLinFolder_LostFocus()
{
    // Only warns: the text stays in the box, and storing it is left to Apply, which makes its own
    // check.
    if (txbAtonXMLinFolder.isEmpty())
        MsgBox(QStringLiteral("Please define Aton XML input folder for BOM files."));
    else if (!FolderExists(txbAtonXMLinFolder))
        MsgBox(QStringLiteral("Folder '") + txbAtonXMLinFolder + QStringLiteral("' not found. Please check and retry."));
}

void frmAtonSetup::ReturnToCaller()
{
    // The caller may have been closed in the meantime, in which case the main window is shown
    // instead. The reference is cleared after use, so it serves for one return only.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    } else if (Form* mainForm = Windows().Find(QStringLiteral("Main"))) {
        mainForm->Show();
    }
}

void frmAtonSetup::cmdClose_Click()
{
    // Settings typed and not applied are asked about before the window goes; Cancel keeps it.
    if (!AskBeforeClosing(this))
        return;
    Windows().Unload(this);
}

// Returning from the unload handler instead of from cmdClose_Click keeps the way back independent
// of what unloads the window.
void frmAtonSetup::Form_Unload() { ReturnToCaller(); }

} // namespace korvane
