// The "Launch scripts" tab: the scripts offered for PADS Logic and PADS Layout, the folder of the
// PADS INI files and the scripts' registration there.

#include "shell/frmGeneralSettings.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

// One key for the remembered folder: RefreshIniPath, cmdEraseInipath_Click and
// cmdAddScriptsToPads_Click all work on it, and an empty value means "not known".
const QString kIniPathKey = QStringLiteral("PadsIniPath");
const QString kNoIniFolder = QStringLiteral("Could not define the location of PADS ini files. Please launch Logic and retry.");

} // namespace

// ---- "Launch scripts" tab ----

void frmGeneralSettings::InitLaunchScriptTables()
{
    // The script tables must be filled first, since the check lists take their length from them.
    LogicScripts = LogicLaunchScripts();
    LayoutScripts = LayoutLaunchScripts();
    chkKRVCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                      QStringLiteral("Variants"), QStringLiteral("Bills of Materials")};
    chkPCBLayoutCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                            QStringLiteral("Bills of Materials")};
    // One check per script, all on at the start. Check i belongs to script i, so the order of a
    // script table may not change without its checks.
    chkKRV = QList<bool>(LogicScripts.size(), true);
    chkPCBLayout = QList<bool>(LayoutScripts.size(), true);
    emit changed();
}

// Copies the checks into the script records; until then a click changes only the check lists. An
// index past the end of a check list reads as false, so such a script counts as not selected.
void frmGeneralSettings::ReadScriptChecks()
{
    for (qsizetype i = 0; i < LogicScripts.size(); ++i)
        LogicScripts[i].Selected = chkKRV.value(i);
    for (qsizetype i = 0; i < LayoutScripts.size(); ++i)
        LayoutScripts[i].Selected = chkPCBLayout.value(i);
}

void frmGeneralSettings::SetLogicScriptCheck(int index, bool on)
{
    // An index outside the list is ignored, though the window is still told to redraw.
    if (index >= 0 && index < chkKRV.size())
        chkKRV[index] = on;
    emit changed();
}

void frmGeneralSettings::SetLayoutScriptCheck(int index, bool on)
{
    if (index >= 0 && index < chkPCBLayout.size())
        chkPCBLayout[index] = on;
    emit changed();
}

void frmGeneralSettings::cmdAllLogic_Click()
{
    // fill without a size overwrites the values and keeps the length, so the pairing with the
    // scripts holds.
    chkKRV.fill(true);
    emit changed();
}

void frmGeneralSettings::cmdNoneLogic_Click()
{
    chkKRV.fill(false);
    emit changed();
}

void frmGeneralSettings::cmdAllLayout_Click()
{
    chkPCBLayout.fill(true);
    emit changed();
}

void frmGeneralSettings::cmdNoneLayout_Click()
{
    chkPCBLayout.fill(false);
    emit changed();
}

// Uses the remembered folder while it exists, and otherwise finds it from a PADS program and
// remembers that.
void frmGeneralSettings::RefreshIniPath()
{
    QString folder = GetRegSetting(kIniPathKey);
    // A folder that is gone is erased from the registry as well, so it stays forgotten even if no
    // program can be reached below.
    if (!FolderExists(folder)) {
        folder.clear();
        SaveRegSetting(kIniPathKey, QString());
    }
    if (folder.isEmpty()) {
        QString program;
        std::shared_ptr<ILogicApplication> logic;
        std::shared_ptr<ILayoutApplication> layout;
        // Logic is tried first, and Layout only when Logic cannot be had. If neither answers, the
        // box keeps its text and the stored folder stays empty.
        if (GetLogicApp(logic)) {
            program = logic->FullName();
        } else if (GetLayoutApp(layout)) {
            program = layout->FullName();
        } else {
            MsgBox(kNoIniFolder, MsgButtons::OK, ProgramVersionText());
            return;
        }
        folder = PickPathFromFullFilename(program);
        SaveRegSetting(kIniPathKey, folder);
    }
    txbINIpath = folder;
    emit changed();
}

void frmGeneralSettings::cmdEraseInipath_Click()
{
    // With the stored value empty, the next refresh or registration has to ask PADS for the folder
    // again.
    SaveRegSetting(kIniPathKey, QString());
    txbINIpath.clear();
    emit changed();
}

void frmGeneralSettings::cmdAddScriptsToPads_Click()
{
    QString folder = GetRegSetting(kIniPathKey);
    // Only an empty setting leads to a question to Logic, and Layout is not a substitute here. The
    // folder is Logic's own default system path, which is then remembered and shown.
    if (folder.isEmpty()) {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic)) {
            MsgBox(kNoIniFolder, MsgButtons::OK, ProgramVersionText());
            return;
        }
        folder = logic->DefaultSystemPath();
        SaveRegSetting(kIniPathKey, folder);
        txbINIpath = folder;
        emit changed();
    }
    // Must come before the installation, which is handed the script records and not the check
    // lists.
    ReadScriptChecks();
    // The message says of each script what became of it: registered, there already or failed.
    // A missing script folder has said so already and nothing was installed.
    QList<ScriptOutcome> outcomes;
    // The installation is the first operand, so it has run and filled `outcomes` before the list
    // is tested. A failure with some outcomes is therefore still reported script by script.
    if (InstallLaunchScripts(LogicScripts, LayoutScripts, folder, QStringLiteral("cmdAddScriptsToPads"), &outcomes) ||
        !outcomes.isEmpty())
        MsgBox(LaunchScriptsReport(outcomes), MsgButtons::OK, ProgramVersionText());
}

} // namespace korvane
