#pragma once
// Opening a PCB decal in the PADS Layout decal editor: a six-line macro written into the macro
// folder and run by PADS Layout. The decal browser and the part browser both use it.

#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The macro lines that open the decal from all libraries.
QStringList DecalEditorMacroLines(const QString& decal);

// Writes the macro into the file PickOpenDEMacroFile picks in `macroFolder` (CR LF, the 8-bit
// code page), has Layout run it under the macro name "OpenDE1.mcr" and removes it. The library is not used:
// the macro searches all libraries. A decal name that cannot stand between the macro's quotes
// (a double quote, CR or LF) fails with nothing written or run.
PadsStatus OpenDecalInDecalEditor(ILayoutApplication& app, const QString& decal, const QString& library,
                                  const QString& macroFolder);

} // namespace korvane
