#pragma once
// "Organize Logic libraries": the target libraries (one per Dx table and the decal library) made in
// the subfolder of PADS Logic's default file folder, and the part types of the back end copied into
// them under their new names through part-type transfer files that PADS Logic imports.

#include "dxmigration/DxMigrationState.h"
#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

class IProgress;

using DxStatus = std::function<void(const QString&)>;

void ResetCopyStats(CopyStatsRec& stats);

// The full name (folder + name, no extension) of the library that PADS Logic lists by that name;
// false, without a message, when it lists none.
bool GetLogicLibFullName(ILogicApplication& logic, const QString& name, QString& fullName);
// PADS Logic creates the library (existing files are left untouched); a failure shows
// "Error <n> <description> in function 'CreateonePadsLib'." and gives false.
bool CreateonePadsLib(ILogicApplication& logic, const QString& path);
// False, with the report lines, when PADS Logic lists a target library whose ".pt9" file is missing.
bool CheckLibSearchPathFiles(ILogicApplication& logic, const QStringList& targets, QStringList& report);
// Paths compare after both separators are read as "/", the path is cleaned and lower-cased.
QString NormalizedLibraryPath(const QString& path);
// Creates "<DefaultFilePath>/<subfolder>" and the target libraries PADS Logic does not list yet;
// a library listed from another folder stops it (the report is then only that library's lines).
bool MakeLibraries(ILogicApplication& logic, const QStringList& targets, const QString& decalLib, const QString& subFolder,
                   QStringList& report, const DxStatus& status = {});

// Writes positions 0 through `last` of the lines (CR LF, Windows-1252, written whole through a
// temporary file); false, without a message, on any failure.
bool WriteLinesUpToIndex(const QStringList& lines, const QString& path, qint64 last);
// Appends the lines from the second to the last but one, less the empty lines at either end of
// them (the frame PADS puts around the part types), then one empty line.
void AppendItemLines(QStringList& buffer, const QStringList& asciiLines);
// PADS Logic imports the file into the library (same-named items replaced, new ones appended).
// A library it cannot reach: "No access to Logic library '<library>'. ..."; a failed import asks
// OK/Cancel, and Cancel ends the program through the main window's exit. True when imported.
bool ImportLibToLogic(ILogicApplication& logic, const QString& libName, const QString& path);
// The third line of an exported gate (its header) takes the gate's new name from GateMap.
bool FixGateNameInAscArray(QStringList& lines, DxMigrationState& state);

// Each family's part types, named through the maps, written to `workFile` ("$$$dxptype.p") and
// imported into the library of the family's Dx table. False when a family failed (a working file
// that could not be deleted or written, or a Cancel to the import question).
bool CollectAndCopyParttypes(ILogicApplication& logic, const QList<RenameRec>& families, DxMigrationState& state,
                             const QString& workFile, QStringList& report, bool legalize, const DxStatus& status = {},
                             IProgress* prg = nullptr, IProgress* prg2 = nullptr, IProgress* progressBar1 = nullptr);

} // namespace korvane
