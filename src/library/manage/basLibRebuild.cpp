/*
 * Rebuilds one PADS library kind by kind and works out the kinds, extensions and paths that such a
 * run needs. The small functions hand these back as plain values and RebuildOneLibrary takes them
 * as parameters, so no state is kept between calls. Each kind goes through clearing the export
 * file, export, backup, import, count check and file copy, in that order. The first step that
 * fails ends the run, and kinds finished before it stay replaced.
 */
#include "library/manage/basLibRebuild.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TimeStamps.h"
#include "database/Preferences.h"
#include "library/manage/LibLoad.h"
#include "pads/PadsApplications.h"

namespace korvane {

namespace {

// Serves both as the last part of the temporary library's path and as the name looked up in the
// library list, so both uses must keep the same text.
const QString kTmpLibName = QStringLiteral("qx_tmp");

// The result is false in every case, which lets a caller show the status and fail in a single
// return statement.
bool Refused(const PadsStatus& status)
{
    MsgBox(QStringLiteral("%1 %2").arg(status.number).arg(status.description));
    return false;
}

int CountOf(const std::shared_ptr<IPadsLibraryItems>& items) { return items ? items->Count() : 0; }

} // namespace

// The version word goes only into the library file extensions: with "9", part types get ".pt9"
// while their export extension stays ".p".
QList<RebuildKind> RebuildKinds(const QString& versionWord)
{
    return {
        {PadsLibraryItemKind::PartTypes, QStringLiteral(".p"), QStringLiteral(".pt") + versionWord},
        {PadsLibraryItemKind::PcbDecals, QStringLiteral(".d"), QStringLiteral(".pd") + versionWord},
        {PadsLibraryItemKind::CaeDecals, QStringLiteral(".c"), QStringLiteral(".ld") + versionWord},
        {PadsLibraryItemKind::Lines, QStringLiteral(".l"), QStringLiteral(".ln") + versionWord},
    };
}

QString RebuildBackupRoot(ILogicApplication& logic)
{
    QString root = GetPrefValue(QStringLiteral("backuprootfolder"));
    if (root.isEmpty())
        root = GetLibDirFromLogicIni(logic);
    return root.isEmpty() ? UserDataFolder() : root;
}

QString RebuildBackupFolder(const QString& root)
{
    return JoinPath(root, DateTimeStampText() + QStringLiteral("_backup"));
}

QString RebuildTempLibPath(const QString& root) { return JoinPath(root, kTmpLibName); }

QString RebuildExportBase(const QString& libName) { return JoinPath(GetTempFolder(), libName); }

bool RebuildOneLibrary(IPadsApplication& logic, const QString& base, const QString& libName,
                       const QList<RebuildKind>& kinds, bool backup, const QString& backupFolder,
                       const QString& tmpLibPath)
{
    if (const PadsStatus made = logic.CreateLibrary(tmpLibPath, true); !made)
        return Refused(made);
    for (const RebuildKind& k : kinds) {
        const QString exportFile = base + k.asciiExt;
        // Cleared before the export, so that a leftover of an earlier run cannot pass the
        // existence check that follows it.
        if (!DeleteFileIfExists(exportFile)) {
            MsgBox(QStringLiteral("Temp file \"") + exportFile + QStringLiteral("\" busy. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Export problem:"));
            return false;
        }
        const auto libraries = logic.Libraries();
        const auto lib = libraries ? libraries->Item(libName) : nullptr;
        const auto tmp = libraries ? libraries->Item(kTmpLibName) : nullptr;
        // The message names the temporary library when the requested one was found, and the
        // requested one otherwise, even if both are missing.
        if (!lib || !tmp)
            return Refused(PadsStatus::Error(PadsStatus::NotFound,
                                             QStringLiteral("The library '%1' is not in the library list")
                                                 .arg(lib ? kTmpLibName : libName)));
        const auto items = lib->GetLibraryItems(k.kind, QStringLiteral("*"));
        const int count = CountOf(items);
        if (count > 0) {
            if (const PadsStatus exported = logic.ExportLibraryItems(base, *items); !exported)
                return Refused(exported);
            // A file PADS says it wrote but that is not there is no export to import.
            if (!FileExists(exportFile))
                return false;
        }
        const QString libFile = lib->fullName() + k.fileExt;
        // The old file must be safe before anything overwrites it; a file not there needs no copy.
        if (backup && FileExists(libFile)
            && !CopyFileByApi(libFile,
                              JoinPath(backupFolder, GetFileNameFrPath(lib->fullName()) + k.fileExt), true))
            return false;
        if (count > 0) {
            if (const PadsResult<QStringList> imported = tmp->Import(exportFile, 1); !imported)
                return Refused(imported.status);
            // The temporary library receives this kind in one import, so the counts must agree:
            // 120 items exported but 119 present ends the run before the library's own file is
            // touched.
            if (CountOf(tmp->GetLibraryItems(k.kind, QStringLiteral("*"))) != count)
                return false;
        }
        // From here this kind is replaced. If the third kind fails afterwards, the first two files
        // are new and the last two still hold their old content.
        if (!CopyFileByApi(tmpLibPath + k.fileExt, libFile, true))
            return false;
    }
    return true;
}

} // namespace korvane
