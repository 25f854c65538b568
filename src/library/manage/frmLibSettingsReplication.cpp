// The Library Paths window's replication: the run, the check that the INI's libraries lie in the
// sync folder, the switch, the excluded list and the replication branch of the path check.

#include "library/manage/frmLibSettings.h"

#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "library/manage/IniLibList.h"
#include "library/manage/basReplication.h"

#include <utility>

namespace korvane {

namespace {

const QString kSyncFolderKey = QStringLiteral("TWSyncFolder");

// The sync folder with the separator the replicated paths are joined with.
QString SyncPrefix(const QString& syncFolder) { return JoinPath(syncFolder, QString()); }

QString PathLines(const QList<LibraryRec>& libs)
{
    QStringList paths;
    for (const LibraryRec& rec : libs)
        paths << rec.LibPath;
    return paths.join(QLatin1Char('\n'));
}

} // namespace

void frmLibSettings::ReplicateNow(bool bDisp) { RunReplication(bDisp, false, false); }

void frmLibSettings::RunReplication(bool bDisp, bool pathsDecided, bool showSaveText)
{
    const QString syncFolder = GetRegSetting(kSyncFolderKey);
    if (syncFolder.isEmpty()) {
        MsgBox(QStringLiteral("Replication folder '") + QStringLiteral("' not defined. Please check and retry."));
        return;
    }
    if (!FolderExists(syncFolder)) {
        MsgBox(QStringLiteral("Replication folder '") + syncFolder + QStringLiteral("' unreachable. Please check and retry."));
        return;
    }
    QList<LibraryRec> libs;
    ReadLibPathfrDB(libs);
    if (libs.isEmpty()) {
        MsgBox(QStringLiteral("Replication problem: No original paths found from the current database. Please check "
                              "replication settings."));
        return;
    }
    libs = WithoutExcluded(libs, GetMyExcludedReplicas());
    QStringList lines;
    bool nothingLeft = false;
    bool switchAfterCopy = false;
    ReplicationCopy copy;
    if (libs.isEmpty()) {
        lines << QStringLiteral("No libs to replicate.");
        nothingLeft = true;
    } else {
        QList<LibraryRec> unreachable;
        for (const LibraryRec& rec : libs) {
            if (!FileExists(rec.LibPath + QStringLiteral(".pt9")))
                unreachable << rec;
        }
        if (!unreachable.isEmpty() && unreachable.size() < libs.size()) {
            if (MsgBox(QStringLiteral("Some of the libraries unreachable:\n") + PathLines(unreachable)
                           + QStringLiteral("\nContinue with others?"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
                return;
        } else if (!unreachable.isEmpty()) {
            MsgBox(QStringLiteral("Failed to reach libraries: \n") + PathLines(unreachable)
                   + QStringLiteral("\nmake sure that the drive is mapped."));
        }
        switchAfterCopy = pathsDecided;
        if (!pathsDecided) {
            // The check may ask where the INI files should point; its answer belongs to this run.
            m_runPaths = RunPaths::Unasked;
            ++m_replicateDepth;
            LoadChecks(true, QStringLiteral("replicatenow"), bDisp);
            --m_replicateDepth;
            const RunPaths decided = std::exchange(m_runPaths, RunPaths::Unasked);
            if (decided == RunPaths::Cancelled)
                return;
            switchAfterCopy = decided == RunPaths::SwitchAfterCopy;
        }
        lines = CopyNewerLibFiles(libs, true, &copy);
    }
    const bool noMessage = GetRegBool(QStringLiteral("NoRepMessage"));
    if (Visible()) {
        txbStatus = lines.join(QLatin1Char(','));
        txbStatusBold = false;
        emit changed();
    }
    // Copied first, switched after: a cancelled copy leaves both INI files as they were, and a
    // library whose files did not reach the sync folder keeps its own path.
    if (switchAfterCopy && !copy.cancelled)
        SwitchToReplicas(QStringLiteral("loadchekcs"), copy.failedLibs, showSaveText);
    if (!lines.isEmpty() && (nothingLeft || !noMessage))
        MsgBox(lines.join(QLatin1Char('\n')));
}

bool frmLibSettings::SwitchToReplicas(const QString& strCaller, const QSet<QString>& failedLibs, bool showSaveText)
{
    const QString syncFolder = GetRegSetting(kSyncFolderKey);
    const ReplicaSwitch replicas = SwitchReplicatedLibraries(m_remapSource, RemappedLibArr, syncFolder, failedLibs);
    const QString kept = replicas.kept.join(QStringLiteral(", "));
    if (replicas.switched.isEmpty()) {
        CurLibArr = m_remapSource;
        ShowLibList(CurLibArr);
        emit changed();
        if (!replicas.kept.isEmpty())
            MsgBox(QStringLiteral("No library path was changed: the replication folder '") + syncFolder
                   + QStringLiteral("' does not hold the files of ") + kept
                   + QStringLiteral(". PADS keeps finding them in their own folders."));
        return false;
    }
    RemappedLibArr = replicas.libraries;
    CurLibArr = RemappedLibArr;
    PadsLibSelect = 3;
    const SaveToInisResult result = SaveToInis(strCaller, 3);
    if (showSaveText && !result.text.isEmpty())
        MsgBox(result.text);
    if (!result.written) {
        // Nothing was written: the list shown is the one PADS still reads.
        CurLibArr = m_remapSource;
        PadsLibSelect = 0;
        ShowLibList(CurLibArr);
        emit changed();
        return false;
    }
    ShowLibList(CurLibArr);
    txbStatus = QStringLiteral("Library paths updated with changes");
    if (!replicas.kept.isEmpty())
        txbStatus += QStringLiteral(". Kept in their own folders (their files are not in the replication folder): ") + kept;
    txbStatusBold = false;
    emit changed();
    if (!replicas.kept.isEmpty())
        MsgBox(QStringLiteral("Library paths now pointing to the replication folder '") + syncFolder + QStringLiteral("': ")
               + replicas.switched.join(QStringLiteral(", "))
               + QStringLiteral(".\nThese keep their own folders, as the replication folder does not hold their files: ")
               + kept + QLatin1Char('.'));
    return true;
}

bool frmLibSettings::CheckLibPathsForReplication(const QString& iniPath, QString& status, int& code, MsgAnswer& answer)
{
    const QStringList lines = ReadFileToArray(iniPath, QStringLiteral("chk,CheckLibPathsForReplication"));
    bool synFound = false;
    int synValue = 0;
    const QList<LibraryRec> iniLibs = GetLibPFrINI(lines, QStringLiteral("chk,LoadChecks"), true, false, synFound, synValue);
    const QString prefix = SyncPrefix(GetRegSetting(kSyncFolderKey));
    // The stored list, not the window's copy: at start-up the window is loaded but never activated,
    // and an empty copy would point the excluded libraries into the sync folder too.
    ExcludedReplicas = GetMyExcludedReplicas();

    ReplicaLibArr.clear();
    if (ExcludedReplicas.isEmpty()) {
        ReplicaLibArr = iniLibs;
    } else {
        for (const LibraryRec& rec : iniLibs) {
            if (!ExcludedReplicas.contains(rec.LibPath))
                AddToPadsLibArr({rec}, ReplicaLibArr, QStringLiteral("CheckLibPathsForReplication"));
        }
    }
    status = QStringLiteral("Replication in use. Paths may be different");
    bool allInPlace = true;
    for (const LibraryRec& rec : ReplicaLibArr) {
        if (!rec.Folder.startsWith(prefix, Qt::CaseSensitive))
            allInPlace = false;
    }
    if (allInPlace) {
        txbStatus.clear();
        return true;
    }
    answer = MsgBox(QStringLiteral("Current library path(s) do not point to replication folder. Click \n\n"
                                   "'Yes' to set paths and Replicate\n'No' just to set paths\n'Cancel' for no action."),
                    MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel)
        return false;
    QSet<QString> replicated;
    for (const LibraryRec& rec : ReplicaLibArr)
        replicated.insert(rec.LibName);
    m_remapSource = iniLibs;
    RemappedLibArr = iniLibs;
    for (LibraryRec& rec : RemappedLibArr) {
        if (replicated.contains(rec.LibName)) {
            rec.LibPath = prefix + rec.LibName;
            rec.Folder = prefix;
        }
    }
    code = 3;
    txbStatus.clear();
    return false;
}

void frmLibSettings::LoadChecksReplication(const QString& /*strCaller*/, bool bDisp)
{
    if (GetRegSetting(kSyncFolderKey).isEmpty()) {
        MsgBox(QStringLiteral("Please define the replication folder."));
        return;
    }
    QString status;
    int code = 0;
    MsgAnswer answer = MsgAnswer::Cancel;
    if (CheckLibPathsForReplication(IniFilePath, status, code, answer)) {
        if (bDisp) {
            txbStatus = QStringLiteral("Replication in use. Paths can be different.");
            txbStatusBold = false;
        }
        return;
    }
    const bool inRun = m_replicateDepth > 0;
    if (code != 3) {
        CurLibArr = IniLibArr;
        // "Cancel for no action": the run that asked ends here, before its copy question.
        if (inRun)
            m_runPaths = RunPaths::Cancelled;
        return;
    }
    if (answer == MsgAnswer::Yes) {
        CurLibArr = IniLibArr;
        // The files are copied first and the paths switched after, for what reached the sync
        // folder: by the run that asked, or by a run started here.
        if (inRun) {
            m_runPaths = RunPaths::SwitchAfterCopy;
            return;
        }
        ++m_replicateDepth;
        RunReplication(true, true, false);
        --m_replicateDepth;
        emit changed();
        return;
    }
    // "No": just the paths, of the libraries whose files already lie in the sync folder.
    SwitchToReplicas(QStringLiteral("loadchekcs"), {}, false);
}

void frmLibSettings::UseReplication()
{
    if (chkUseReplication) {
        SaveRegBool(QStringLiteral("UseReplicas"), true);
        const QString syncFolder = GetRegSetting(kSyncFolderKey);
        if (syncFolder.isEmpty() || !FolderExists(syncFolder)) {
            MsgBox(QStringLiteral("Please select a replication folder."));
            return;
        }
        txbSyncFolder = syncFolder;
        ExcludedReplicas = GetMyExcludedReplicas();
        QString status;
        int code = 0;
        MsgAnswer answer = MsgAnswer::Cancel;
        if (!CheckLibPathsForReplication(IniFilePath, status, code, answer)) {
            if (answer == MsgAnswer::Cancel) {
                emit changed();
                return;
            }
            if (answer == MsgAnswer::Yes) {
                ++m_replicateDepth;
                RunReplication(true, true, true);
                --m_replicateDepth;
            } else {
                SwitchToReplicas(QStringLiteral("loadchecks"), {}, true);
            }
        }
        txbStatus = status;
        txbStatusBold = false;
        emit changed();
        return;
    }
    SaveRegBool(QStringLiteral("UseReplicas"), false);
    // The lists as the settings files and the back end hold them now: a replication run may have
    // pointed PADS at the replicas since they were read, and nothing refreshes those once
    // replication is off.
    ReadLibPathfrDB(DbLibArr);
    ReadIniLists(false);
    bool identical = false;
    CompareLibPaths(IniLibArr, DbLibArr, identical);
    if (!identical
        && MsgBox(QStringLiteral("Replication off. Update library paths from database to Pads?"), MsgButtons::YesNo)
               == MsgAnswer::Yes) {
        CurLibArr = DbLibArr;
        PadsLibSelect = 1;
        const SaveToInisResult result = SaveToInis(QStringLiteral("usereplication"), 1);
        if (!result.text.isEmpty())
            MsgBox(result.text);
        ShowLibList(DbLibArr);
        txbStatus = result.text;
        txbStatusBold = false;
    }
    emit changed();
}

void frmLibSettings::chkUseReplication_Click(bool ticked)
{
    chkUseReplication = ticked;
    if (!blnLoading)
        UseReplication();
}

void frmLibSettings::chkNoMessage_Click(bool ticked)
{
    chkNoMessage = ticked;
    if (!blnLoading)
        SaveRegBool(QStringLiteral("NoRepMessage"), ticked);
}

void frmLibSettings::cmdBrowseToLocalSyncFolder_Click()
{
    const QString folder =
        m_services.fileDialogs ? SelectFolderDlg(*m_services.fileDialogs, QStringLiteral("Browse to local sync folder.")) : QString();
    // A cancelled picker keeps the folder chosen before.
    if (folder.isEmpty())
        return;
    SaveRegSetting(kSyncFolderKey, folder);
    txbSyncFolder = folder;
    emit changed();
}

void frmLibSettings::cmdAddtoExcludelist_Click()
{
    ExcludedReplicas.clear();
    for (int row : lstLibSelected) {
        if (row >= 0 && row < lstLib.size())
            ExcludedReplicas << lstLib.at(row);
    }
    DbError err;
    if (!ExcludedReplicas.isEmpty() && !AddExcludedReplicas(ExcludedReplicas, adoConn(), &err))
        MsgBox(QStringLiteral("Error %1 %2 in function 'AddExcludedReplicas'.").arg(err.number).arg(err.description));
    // The whole stored list: the libraries excluded before stay excluded.
    ExcludedReplicas = GetMyExcludedReplicas();
    lstMonitorlibs = ExcludedReplicas;
    emit changed();
}

void frmLibSettings::cmdClearExcludes_Click()
{
    DbError err;
    if (!ClearExcludedReplicas(adoConn(), &err))
        MsgBox(QStringLiteral("Error %1 %2 in function 'cmdClearExcludes_Click'.").arg(err.number).arg(err.description));
    ExcludedReplicas.clear();
    lstMonitorlibs.clear();
    emit changed();
}

} // namespace korvane
