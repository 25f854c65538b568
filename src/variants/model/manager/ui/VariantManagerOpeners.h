#pragma once
// Registers the openers of "frmVariantManager" and "frmVariantProperties" (common/WindowOpeners.h): the window's logic over
// the run's loaded design, loaded into the registry with its view, its load steps run.

namespace korvane {

struct LoadedDesign;

// The loaded design of the run, shared by the variant windows; it outlives each of them.
LoadedDesign& RunLoadedDesign();

void RegisterVariantManagerOpeners();
void UnregisterVariantManagerOpeners();

} // namespace korvane
