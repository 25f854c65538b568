// The steps of the "General Settings" tab that change a setting as it is made, the location of
// the known-database list, and the tab's other buttons.

#include "shell/frmGeneralSettings.h"

#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "database/SchemaPrimitives.h"
#include "library/formats/RecalcAbsValues.h"
#include "variants/model/VariantManagerWindow.h"

namespace korvane {

// ---- Change steps of the "General Settings" tab ----

void frmGeneralSettings::chkUpdateLibdates_Click()
{
    // The registry keeps the choice for later runs, while the CurrentRun field makes it count in
    // this one.
    SaveRegBool(QStringLiteral("Checklibdates"), chkUpdateLibdates.Value);
    CurrentRun().blnChecklibdates = chkUpdateLibdates.Value;
}

void frmGeneralSettings::chkAutoupdateLibDB_Click()
{
    // Stored as the text "-1" or "0". No field of CurrentRun is changed here.
    SaveRegSetting(QStringLiteral("AutoupdateLibDB"), chkAutoupdateLibDB.Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void frmGeneralSettings::chkTrackLibPaths_Click()
{
    // `run` is a reference, so the shared run state itself changes. The two flags are set as
    // opposites: check on gives track true and ignore false, check off gives track false and
    // ignore true.
    RunState& run = CurrentRun();
    SaveRegBool(QStringLiteral("TrackLibPaths"), chkTrackLibPaths.Value);
    run.blnTrackLibPaths = chkTrackLibPaths.Value;
    // Turning the check on makes the main window run it again at its next activation.
    run.blnIgnoreLibPathCheck = !chkTrackLibPaths.Value;
}

void frmGeneralSettings::chkUseVolumes_Click()
{
    // This switch is kept through the preferences and not in the registry; the run state gets the
    // same value for the current session.
    SetPrefBool(QStringLiteral("UseVolumes"), chkUseVolumes.Value);
    CurrentRun().blnUseVolumes = chkUseVolumes.Value;
}

void frmGeneralSettings::chkUseInventory_Click()
{
    SetPrefBool(QStringLiteral("UseInventory"), chkUseInventory.Value);
    CurrentRun().blnUseInventory = chkUseInventory.Value;
}

// Turning the option off only stores it and leaves an existing "Remapped" column alone. Turning it
// on also offers to add that column to the loaded part data.
void frmGeneralSettings::chkUseRemapping_Click()
{
    const bool on = chkUseRemapping.Value;
    CurrentRun().blnUseRemapping = on;
    // Cancel on the wait for another user's write ends the command: no question about a column.
    DbError stored;
    // The store is the first operand, so it is attempted for on and off alike. Only a cancelled
    // wait ends the command early when turning on; after another kind of store failure the
    // question is still asked.
    if ((!SetPrefBool(QStringLiteral("UseRemapping"), on, &stored) && stored.cancelled) || !on)
        return;
    if (MsgBox(QStringLiteral("Do you want to save Remapped parameter to loaded part data?"), MsgButtons::YesNo,
               QStringLiteral("Add a parameter?"), MsgIcon::Question) != MsgAnswer::Yes)
        return;
    if (!CheckAndAddFieldDao(QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped"), dbBoolean, true, 0))
        MsgBox(QStringLiteral("Failed to add parameter to loaded projects parts table.\nYou might not have exclusive "
                              "access to the database."),
               MsgButtons::OK, QStringLiteral("Fail?"));
}

void frmGeneralSettings::chkCheckOnS_Click() { SaveRegBool(QStringLiteral("QxExCheck"), chkCheckOnS.Value); }

void frmGeneralSettings::chkDebugmode_Click()
{
    // The mode is applied to the run state and to the debug log together; this step writes no
    // setting.
    CurrentRun().blnDebug = chkDebugmode.Value;
    SetDebugMode(chkDebugmode.Value);
}

void frmGeneralSettings::cboAnsiCodePage_Click(const QString& codePage)
{
    // An empty canonical form means the entry cannot be used as a code page. Choosing the page
    // already shown also ends here, so the offer to change the back end does not come up for
    // nothing.
    const QString page = CanonicalCodePage(codePage);
    if (page.isEmpty() || page == cboAnsiCodePage)
        return;
    SetUserAnsiCodePage(page);
    // The current back end's text follows, or the setting goes back to the back end's page.
    OfferCodePageChange();
    // Read back instead of taking `page`, because the offer above may have put the setting back to
    // another page.
    cboAnsiCodePage = UserAnsiCodePage();
    emit changed();
}

void frmGeneralSettings::txbLocalFolder_Change(const QString& text)
{
    // Stored at each change of the text, so no separate save step is needed.
    txbLocalFolder = text;
    SetPrefValue(QStringLiteral("LocalFolder"), text);
}

void frmGeneralSettings::txbRemapAttribute_Change(const QString& text)
{
    txbRemapAttribute = text;
    SetPrefValue(QStringLiteral("RemapAttribute"), text);
}

// Only takes over the text and offers the check button; the location is stored later by
// cmdCheckfilelist_Click. When the browse command fills the box, m_fillingFilelist keeps the
// button from appearing.
void frmGeneralSettings::txbFilelistLoc_Change(const QString& text)
{
    txbFilelistLoc = text;
    if (!m_fillingFilelist)
        cmdCheckfilelistVisible = true;
    emit changed();
}

void frmGeneralSettings::txtPtypeValueField_LostFocus()
{
    // Stored when the box loses focus, not at each keystroke as with the two boxes above.
    SetPrefValue(QStringLiteral("AbsValAttributeNm"), txtPtypeValueField);
}

void frmGeneralSettings::txtUrlAttribute_LostFocus()
{
    // The run state follows the preference, so both hold the same attribute name.
    SetPrefValue(QStringLiteral("UrlAttributeName"), txtUrlAttribute);
    CurrentRun().strUrlAttributeName = txtUrlAttribute;
}

void frmGeneralSettings::txtDecalUrlAttribute_LostFocus()
{
    SetPrefValue(QStringLiteral("DecalUrlAttributeName"), txtDecalUrlAttribute);
}

// ---- The known-database list location ----

void frmGeneralSettings::cmdBrowseFileList_Click()
{
    // The dialog opens at the stored location if that folder still exists, otherwise at the user
    // data folder.
    QString start = GetRegSetting(QStringLiteral("KrvFilelistLocation"));
    if (start.isEmpty() || !FolderExists(start))
        start = UserDataFolder();
    // Without a dialog service the result is empty, just as after Cancel, and leads to the same
    // question.
    const QString chosen = m_services.fileDialogs ? BrowseForFolder(start, *m_services.fileDialogs) : QString();
    // The question is asked only for an empty choice. Yes goes on with the empty path, which is
    // how the stored location gets cleared; any other answer leaves it unchanged.
    if (chosen.isEmpty() &&
        MsgBox(QStringLiteral("Do you want to reset Filelist location?"), MsgButtons::YesNo,
               QStringLiteral("Cancelled"), MsgIcon::Question) != MsgAnswer::Yes) {
        cmdCheckfilelistVisible = false;
        emit changed();
        return;
    }
    SaveRegSetting(QStringLiteral("KrvFilelistLocation"), chosen);
    if (MainWindowApi* main = MainWindow())
        main->UpdateFilelist();
    // The flag is raised for just this call: a folder picked in the dialog needs no check, and
    // without the flag the change step would show the check button again.
    m_fillingFilelist = true;
    txbFilelistLoc_Change(chosen);
    m_fillingFilelist = false;
    cmdCheckfilelistVisible = false;
    emit changed();
}

void frmGeneralSettings::cmdCheckfilelist_Click()
{
    // A typed path is stored only if the folder exists. The button disappears either way and comes
    // back with the next edit of the box.
    if (FolderExists(txbFilelistLoc)) {
        SaveRegSetting(QStringLiteral("KrvFilelistLocation"), txbFilelistLoc);
        if (MainWindowApi* main = MainWindow())
            main->UpdateFilelist();
    } else {
        MsgBox(QStringLiteral("Path \"") + txbFilelistLoc + QStringLiteral("\" does not exist. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Path not found"));
    }
    cmdCheckfilelistVisible = false;
    emit changed();
}

// ---- Other buttons ----

void frmGeneralSettings::cmdRecalc_Click()
{
    // Without an attribute name there is nothing to extract values from, so the run stops before
    // the progress bar is shown.
    if (txtPtypeValueField.isEmpty()) {
        MsgBox(QStringLiteral("No Attribute defined for calculating search values. Please check and retry."),
               MsgButtons::OK, QStringLiteral("No definition..."));
        return;
    }
    prgRecalc.SetVisible(true);
    emit changed();
    QStringList messages;
    const int count = RecalcAbsValues(true, QString(), QString(), &prgRecalc, messages);
    prgRecalc.SetVisible(false);
    emit changed();
    // With 12 parts and no messages the report is "Values extracted for 12 parts."; messages
    // follow below it, one to a line.
    QString text = QStringLiteral("Values extracted for ") + QString::number(count) + QStringLiteral(" parts.");
    if (!messages.isEmpty())
        text += u'\n' + messages.join(u'\n');
    MsgBox(text, MsgButtons::OK, QStringLiteral("Report:"));
}

void frmGeneralSettings::cmdResetVMsize_Click()
{
    // An open window is resized directly and the command ends there. If it is not loaded, or
    // cannot be reached through its interface, the default size goes into the stored width and
    // height instead.
    if (isFormLoaded(QStringLiteral("frmVariantManager"))) {
        if (auto* vm = dynamic_cast<IVariantManagerWindow*>(Windows().Find(QStringLiteral("frmVariantManager")))) {
            vm->SetWindowSize(kVariantMgWidth, kVariantMgHeight);
            return;
        }
    }
    SetVariantMgW(kVariantMgWidth);
    SetVariantMgH(kVariantMgHeight);
}

} // namespace korvane
