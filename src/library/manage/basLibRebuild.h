#pragma once
// Rebuilding PADS library files through PADS Logic: every item of every kind is exported to PADS
// ASCII, imported into a fresh temporary library "qx_tmp", and the temporary library's file of that
// kind is copied over the library's own, optionally after a copy of the old file into a dated
// backup folder. A library file is replaced only when its kind went through whole: the export and
// the import succeeded, "qx_tmp" holds as many items as were exported, and, with backups on, the
// old file is safely in the backup folder.

#include "pads/PadsLibraries.h"

#include <QList>
#include <QString>

namespace korvane {

class IPadsApplication;
class ILogicApplication;

// One item kind of a library with its PADS ASCII export extension and its library file extension.
struct RebuildKind {
    PadsLibraryItemKind kind;
    QString asciiExt;  // ".p", ".d", ".c", ".l"
    QString fileExt;   // ".pt" + version word, ".pd", ".ld", ".ln"
};

// The four kinds in rebuild order: part types, PCB decals, schematic decals, lines.
QList<RebuildKind> RebuildKinds(const QString& versionWord);

// The preference `backuprootfolder`, else the LibDir of PADS Logic's INI file. An INI file without
// LibDir would leave the root of the file system; the per-user data folder stands in for it.
QString RebuildBackupRoot(ILogicApplication& logic);
// root + "/" + DateTimeStampText() + "_backup".
QString RebuildBackupFolder(const QString& root);
// root + "/qx_tmp": the temporary library, a path without extension.
QString RebuildTempLibPath(const QString& root);
// The private temporary folder + "/" + library name: PADS adds each kind's extension.
QString RebuildExportBase(const QString& libName);

// Rebuilds one library. False when any kind failed; the files of the kinds not yet replaced are
// then left as they were. A busy temporary export file shows "Temp file "<path>" busy. Please check
// and retry." titled "Export problem:"; a refused automation call shows its number and text.
bool RebuildOneLibrary(IPadsApplication& logic, const QString& base, const QString& libName,
                       const QList<RebuildKind>& kinds, bool backup, const QString& backupFolder,
                       const QString& tmpLibPath);

} // namespace korvane
