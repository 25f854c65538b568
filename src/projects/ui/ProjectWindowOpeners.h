#pragma once
// The openers of the projects' windows: "frmProject", "frmProjectBrowser", "frmProjectInfo",
// // "frmProjectPartList", "frmProjectPartsCheck", "frmAssociatedProjects", "frmBatchLoad" and
// "frmVolume", each its logic made with the run's services and its view, loaded and not shown.

namespace korvane {

void RegisterProjectWindowOpeners();
void UnregisterProjectWindowOpeners();

} // namespace korvane
