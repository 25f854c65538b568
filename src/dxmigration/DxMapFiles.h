#pragma once
// The map files ("$$$decalstbl.txt", "$$$gatestbl.txt", "$$$ptypestbl.txt") that keep the name
// maps between the steps and between runs: one line per entry, LibName*OldName*NewName*
// LogicFamily*Flag, Windows-1252 text with CR LF. "*" cannot stand in a name: the writer refuses
// such an entry, and the reader takes a line of other than five fields as a bad line.

#include "dxmigration/DxMigrationState.h"

#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kDecalMapFileName = QStringLiteral("$$$decalstbl.txt");
inline const QString kGateMapFileName = QStringLiteral("$$$gatestbl.txt");
inline const QString kPtypeMapFileName = QStringLiteral("$$$ptypestbl.txt");

// Replaces the file with the map's entries. An entry whose fields hold "*", CR or LF is refused
// with a box naming the file, the line it would take, its library and its item: nothing is
// written and the result is false, as for a failed write (its box names the function).
bool WriteFourColAndIntegerTofile(const QString& path, const DxNameMap& map);
// Reads the file into the map. The file is parsed whole first: only when every line is a map
// line do the map and its count change. False, with the map as it was, for an empty file, and
// with a box for a missing or unreadable file or a bad line (naming the path and the row).
bool ReadFourColAndIntegerFromfile(const QString& path, DxNameMap& map);

// The report of fixed names: part-type, gate and decal lines under their headings (empty blocks
// left out). Nothing is shown when all are empty; otherwise a box of the first eleven lines asks
// whether to see the whole list, and Yes writes it to `reportPath` and opens it.
void ShowFixedNames(const QStringList& gateLines, const QStringList& ptypeLines, const QStringList& decalLines,
                    const QString& reportPath);

} // namespace korvane
