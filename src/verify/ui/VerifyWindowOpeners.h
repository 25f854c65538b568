#pragma once
// The openers of the verification windows: "frmDesignVerifyNew", "frmDesignVerifyAttrs",
// "frmDesignVerifyLocalAttrs", "frmVerifyUpdateSelAttrs", the long-value viewer
// "frmShowLongAttribute" and the selection dialog "frmSelectDialog", each its logic made with the
// run's services and its view, loaded and not shown.

namespace korvane {

void RegisterVerifyWindowOpeners();
void UnregisterVerifyWindowOpeners();

} // namespace korvane
