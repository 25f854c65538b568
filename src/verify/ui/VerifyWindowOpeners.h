#pragma once
// The openers of the verification windows: "frmDesignVerifyNew" and "frmDesignVerifyLocalAttrs",
// each its logic made with the run's services and its view, loaded and not shown.

namespace korvane {

void RegisterVerifyWindowOpeners();
void UnregisterVerifyWindowOpeners();

} // namespace korvane
