// The "Launch scripts" tab: the scripts wanted for PADS Logic and PADS Layout, the folder of the
// PADS INI files, and installing the scripts with their registration in those INI files.

#include "shell/frmGeneralSettings.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "pads/PadsSessions.h"
#include "shell/PadsIniMacros.h"

#include <QDir>

namespace korvane {

namespace {

const QString kIniPathKey = QStringLiteral("PadsIniPath");
const QString kNoIniFolder = QStringLiteral("Could not define the location of PADS ini files. Please launch Logic and retry.");

LaunchScriptRec Script(const char* caption, const char* file, const char* word)
{
    return {true, QString::fromLatin1(caption), QString::fromLatin1(file), QString::fromLatin1(word), KorvaneExeFile()};
}

} // namespace

void frmGeneralSettings::InitLaunchScriptTables()
{
    LogicScripts = {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Variants", "Variants.bas", "VariantsLogic"),
        Script("Reports", "Reports.bas", "ReportsLogic"),
    };
    LayoutScripts = {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Reports", "Reports.bas", "ReportsLayout"),
    };
    chkKRVCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                      QStringLiteral("Variants"), QStringLiteral("Bills of Materials")};
    chkPCBLayoutCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                            QStringLiteral("Bills of Materials")};
    chkKRV = QList<bool>(LogicScripts.size(), true);
    chkPCBLayout = QList<bool>(LayoutScripts.size(), true);
    emit changed();
}

void frmGeneralSettings::ReadScriptChecks()
{
    for (qsizetype i = 0; i < LogicScripts.size(); ++i)
        LogicScripts[i].Selected = chkKRV.value(i);
    for (qsizetype i = 0; i < LayoutScripts.size(); ++i)
        LayoutScripts[i].Selected = chkPCBLayout.value(i);
}

bool frmGeneralSettings::AnyLogicScriptSelected() const
{
    return std::any_of(LogicScripts.begin(), LogicScripts.end(), [](const LaunchScriptRec& r) { return r.Selected; });
}

bool frmGeneralSettings::AnyLayoutScriptSelected() const
{
    return std::any_of(LayoutScripts.begin(), LayoutScripts.end(), [](const LaunchScriptRec& r) { return r.Selected; });
}

void frmGeneralSettings::SetLogicScriptCheck(int index, bool on)
{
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

QString frmGeneralSettings::LogicScriptFolder() { return UserDataFolder() + QStringLiteral("/basLogic"); }
QString frmGeneralSettings::LayoutScriptFolder() { return UserDataFolder() + QStringLiteral("/basLayout"); }

QString frmGeneralSettings::IniFileInFolder(const QString& folder, const QString& name)
{
    QString clean = QString(folder).replace(u'\\', u'/');
    // Doubled separators (an escaped path stored as typed) stand for one; a leading pair is kept.
    for (qsizetype i = clean.indexOf(QLatin1String("//"), 1); i > 0; i = clean.indexOf(QLatin1String("//"), 1))
        clean.remove(i, 1);
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean + u'/' + name;
}

void frmGeneralSettings::RefreshIniPath()
{
    QString folder = GetRegSetting(kIniPathKey);
    if (!FolderExists(folder)) {
        folder.clear();
        SaveRegSetting(kIniPathKey, QString());
    }
    if (folder.isEmpty()) {
        QString program;
        std::shared_ptr<ILogicApplication> logic;
        std::shared_ptr<ILayoutApplication> layout;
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
    SaveRegSetting(kIniPathKey, QString());
    txbINIpath.clear();
    emit changed();
}

void frmGeneralSettings::cmdAddScriptsToPads_Click()
{
    QString folder = GetRegSetting(kIniPathKey);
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
    const QString logicIni = IniFileInFolder(folder, QStringLiteral("powerlogic.ini"));
    const QString layoutIni = IniFileInFolder(folder, QStringLiteral("powerpcb.ini"));

    ReadScriptChecks();

    const QString logicFolder = LogicScriptFolder();
    const QString layoutFolder = LayoutScriptFolder();
    if (!FolderExists(logicFolder) && !CreateFolderFso(logicFolder)) {
        MsgBox(QStringLiteral("Could not create a folder for Logic macros at '") + logicFolder +
                   QStringLiteral("'. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder problem..."));
        return;
    }
    if (!FolderExists(layoutFolder) && !CreateFolderFso(layoutFolder)) {
        MsgBox(QStringLiteral("Could not create a folder for Layout macros at '") + layoutFolder +
                   QStringLiteral("'. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder problem..."));
        return;
    }

    // The completion message promises that PADS finds the scripts: it is not shown when an INI
    // file or a script could not be read or written.
    bool allDone = true;
    const auto install = [&allDone](const QList<LaunchScriptRec>& scripts, const QString& ini, const QString& scriptFolder,
                                    const QString& tag) {
        const IniRegistration result = RegisterScriptsInIniFile(ini, scripts, scriptFolder, tag);
        if (result == IniRegistration::ReadFailed || result == IniRegistration::WriteFailed)
            allDone = false;
        if (!WriteLaunchScripts(scripts, scriptFolder))
            allDone = false;
    };
    if (AnyLogicScriptSelected())
        install(LogicScripts, logicIni, logicFolder, QStringLiteral("cmdAddScriptsToPads Logic"));
    if (AnyLayoutScriptSelected())
        install(LayoutScripts, layoutIni, layoutFolder, QStringLiteral("cmdAddScriptsToPads Layout"));

    if (allDone)
        MsgBox(QStringLiteral("Completed. If Logic or Layout is running please close and restart without doing anything "
                              "else to enable macros."),
               MsgButtons::OK, ProgramVersionText());
}

} // namespace korvane
