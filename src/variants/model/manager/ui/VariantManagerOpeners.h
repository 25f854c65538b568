#pragma once
// Registers the openers of "frmVariantManager" and "frmVariantProperties" (common/WindowOpeners.h): the window's logic over
// the run's loaded design, loaded into the registry with its view, its load steps run.

namespace korvane {

struct LoadedDesign;
class IVariantOutputCommands;

// The loaded design of the run, shared by the variant windows; it outlives each of them.
LoadedDesign& RunLoadedDesign();

// `outputCommands` (the variant output's commands, kept by the caller for the run) is handed to
// each Variant Manager opened; null leaves its output buttons disabled.
void RegisterVariantManagerOpeners(IVariantOutputCommands* outputCommands = nullptr);
void UnregisterVariantManagerOpeners();

} // namespace korvane
