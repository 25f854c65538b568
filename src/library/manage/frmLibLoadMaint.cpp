// The library sync window's commands on whole library files: the rebuild through PADS Logic, the
// size check that advises it, the library folder, the export of libraries from the back end and
// the duplicate item check.

#include "library/manage/frmLibLoad.h"

#include "common/DesktopService.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "library/formats/PtypeExport.h"
#include "common/WindowOpeners.h"
#include "library/manage/LibLoad.h"
#include "library/manage/frmDupCheck.h"
#include "library/manage/LibSizeCheck.h"
#include "library/manage/basLibRebuild.h"
#include "pads/PadsSessions.h"

namespace korvane {

// Rebuilds the selected libraries one after another through Logic. The option, the session, the
// selection and the backup folder are checked in that order, so no library is touched until the
// conditions hold.
void frmLibLoad::cmdRebuildLibs_Click()
{
    std::shared_ptr<ILogicApplication> logic;
    if (!optLogic) {
        MsgBox(QStringLiteral("This option requires a Logic session. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Logic required..."));
        return;
    }
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("No Logic active. Please launch and retry."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return;
    }
    // updX puts a library in just one of these two lists, so no name is processed twice. Libraries
    // only in the back end are left out because PADS does not list them.
    const QStringList names = selQXLibsV + selPcbLibListV;
    if (names.isEmpty()) {
        MsgBox(QStringLiteral("No libraries selected for rebuild. Please select one or more and retry."),
               MsgButtons::OK, QStringLiteral("No selection?"));
        return;
    }
    const bool backup = chkMakeBackup;
    const QString root = RebuildBackupRoot(*logic);
    const QString tmpLib = RebuildTempLibPath(root);
    const QString backupFolder = backup ? RebuildBackupFolder(root) : QString();
    // An existing backup folder is used as it is. If a new one cannot be made, the command stops
    // here, so no library is rebuilt without the backup the user asked for.
    if (backup && !FolderExists(backupFolder) && !CreateFolderFso(backupFolder)) {
        MsgBox(QStringLiteral("Could not create backup folder \"") + backupFolder + QStringLiteral("\"."),
               MsgButtons::OK, QStringLiteral("Backup folder problem..."));
        return;
    }
    const QList<RebuildKind> kinds = RebuildKinds(CurrentRun().strLibExtension);
    QStringList rebuilt;
    for (const QString& name : names) {
        lblStatus = QStringLiteral("Processing \"") + name + QStringLiteral("\".");
        emit changed();
        // The first failure stops the run: with A, B and C selected and B failing, A is named as
        // rebuilt and C is not processed.
        if (!RebuildOneLibrary(*logic, RebuildExportBase(name), name, kinds, backup, backupFolder, tmpLib)) {
            // A failed library ends the run without the closing box: say what was done before it.
            lblStatus = QStringLiteral("Failed to process library \"") + name + QStringLiteral("\".");
            emit changed();
            MsgBox(lblStatus + QStringLiteral("\r\n")
                       + (rebuilt.isEmpty() ? QStringLiteral("No library was rebuilt.")
                                            : QStringLiteral("Rebuilt before it: ") + rebuilt.join(QStringLiteral(", "))
                                                  + QLatin1Char('.'))
                       + QStringLiteral(" The libraries after it were not processed."),
                   MsgButtons::OK, QStringLiteral("Problem..."));
            selQXLibsV.clear();
            return;
        }
        rebuilt << name;
    }
    selQXLibsV.clear();
    lblStatus = QStringLiteral("Libraries processed.");
    emit changed();
    MsgBox(QStringLiteral("Completed.\r\nYou may want to remove the temporary lib '") + tmpLib +
           QStringLiteral("' from the PADS search path.\r\nThe files can be removed as well."));
}

// Names are appended, so the caller should pass an empty list; on false it is left unchanged. The
// InBoth records are read instead of the list view, so the result also holds after a comparison
// without display.
bool frmLibLoad::GetInBothLibNames(QStringList& names) const
{
    if (InBoth.isEmpty())
        return false;
    for (const LibFileRec& rec : InBoth)
        names << rec.LibName;
    return true;
}

// Weighs the file size of each in-both library against its number of part types and offers to
// select the oversized ones. It goes no further than selecting: the rebuild itself is started
// through cmdRebuildLibs_Click.
void frmLibLoad::cmdCheckLibSizes_Click()
{
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("You need Logic application for this function. Please load and retry."), MsgButtons::OK,
               QStringLiteral("Logic required..."));
        return;
    }
    QStringList names;
    if (!GetInBothLibNames(names)) {
        MsgBox(QStringLiteral("No libs?"), MsgButtons::OK, QStringLiteral("?"));
        return;
    }
    // The part-type file: the rule weighs the size against the number of part types.
    const QString extension = QStringLiteral(".pt") + CurrentRun().strLibExtension;
    QStringList listed;
    for (const QString& name : names) {
        DbError err;
        const qint64 count = CountLibPtypes(name, &err);
        // Either a number or a text counts as an error. The first one ends the check without a
        // report, even if libraries have already been listed.
        if (err.number != 0 || !err.description.isEmpty()) {
            MsgBox(QStringLiteral("Problem %1, %2").arg(err.number).arg(err.description));
            return;
        }
        if (IsLibFileOversized(GetLibFileSize(*logic, name, extension), count))
            listed << name;
    }
    if (listed.isEmpty()) {
        MsgBox(QStringLiteral("Looks like the library files have a reasonable size. No instant need for rebuild."),
               MsgButtons::OK, QStringLiteral("Library file sizes ok..."));
        return;
    }
    const QString text = QStringLiteral("Libraries that may benefit from rebuild:\r\n") +
                         listed.join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\nClick Yes to select them for rebuild.");
    if (MsgBox(text, MsgButtons::YesNo, QStringLiteral("Report:")) != MsgAnswer::Yes)
        return;
    // Adds to the user's selection without replacing it: names already selected are not added
    // twice, and only names shown in the list view are taken.
    for (const QStringList& row : lstQXLibsV) {
        const QString entry = row.value(0);
        if (listed.contains(entry) && !selQXLibsV.contains(entry))
            selQXLibsV << entry;
    }
    emit changed();
}

void frmLibLoad::cmdExplore_Click()
{
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("No Logic active. Please launch and retry."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return;
    }
    // For version 2007 the folder is qxtmp below LibDir, so a LibDir of C:\Lib gives C:\Lib\qxtmp.
    // For other versions it is the LibDir setting itself, with the user data folder handed over as
    // the fallback.
    const QString folder =
        PadsRun().strPadsVersion == QLatin1String("2007")
            ? JoinPath(GetLogicIniValue(*logic, QStringLiteral("LibDir")), QStringLiteral("qxtmp"))
            : logic->GetIniSetting(QStringLiteral("directories"), QStringLiteral("LibDir"), UserDataFolder());
    // Without a desktop service, or with an empty folder, nothing is opened and no message
    // appears.
    if (IDesktopService* desktop = DesktopService(); desktop && !folder.isEmpty())
        OpenWithDefaultProgramOrSay(desktop, folder);
}

// Writes the selected back end libraries to one folder the user chooses. No PADS session is
// needed, since the data comes from the database.
void frmLibLoad::cmdExport_Click()
{
    const QStringList names = selQXLibsV + selOnlyInKRVV;
    if (names.isEmpty()) {
        // Libraries only in PADS are not in the database: say so rather than doing nothing.
        if (!selPcbLibListV.isEmpty())
            MsgBox(QStringLiteral("Export writes libraries from the database. The selected libraries are only in PADS: "
                                  "please select libraries that are in the database."),
                   MsgButtons::OK, QStringLiteral("Nothing to export..."));
        return;
    }
    QString start = GetExportDirPath();
    // The stored export folder is only a starting point for the dialog and may have been removed
    // since, in which case the dialog starts in the user data folder.
    if (!FolderExists(start))
        start = UserDataFolder();
    IFileDialogs* dialogs = AppServices().fileDialogs;
    // A cancelled dialog and a missing dialog service both give an empty folder, which ends the
    // command without a message.
    const QString folder = dialogs ? BrowseForFolder(start, *dialogs) : QString();
    if (folder.isEmpty())
        return;
    emit changed();
    QStringList report;
    int failed = 0;
    for (const QString& name : names) {
        lblStatus = QStringLiteral("Exporting ") + name + QStringLiteral("...");
        emit changed();
        QString message;
        // A failure is counted and the loop goes on with the next library. With 2 of 5 failing,
        // the status line ends as "Export finished: 2 of 5 libraries not exported."
        if (!ExpLibraryToPtypeFile(name, folder, &prgbar, message))
            ++failed;
        emit changed();
        if (!message.isEmpty())
            report << message;
    }
    // "Completed" only when every library was exported; the report names each outcome.
    lblStatus = failed == 0 ? QStringLiteral("Export completed.")
                            : QStringLiteral("Export finished: %1 of %2 libraries not exported.").arg(failed).arg(names.size());
    emit changed();
    // The choice of box depends on the collected messages, not on the failure count: libraries
    // that returned no message leave the report empty.
    if (report.isEmpty())
        MsgBox(QStringLiteral("Nothing exported."), MsgButtons::OK, QStringLiteral("No data..."));
    else
        MsgBox((failed == 0 ? QStringLiteral("Completed:\r\n") : QStringLiteral("Not every library was exported:\r\n"))
                   + report.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
               MsgButtons::OK, QStringLiteral("Report:"));
}

void frmLibLoad::cmdOpenChkDups_Click()
{
    // The cast gives null when the window could not be loaded or is of another class; this window
    // then stays on screen.
    auto* check = dynamic_cast<frmDupCheck*>(LoadWindow(QStringLiteral("frmDupCheck")));
    if (!check)
        return;
    check->Show();
    check->blnNoEnd = true;
    check->frmCaller = this;
    Hide();
}

} // namespace korvane
