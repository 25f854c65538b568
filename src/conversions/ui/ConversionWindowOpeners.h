#pragma once
// The openers of the conversion windows "frmLibraryExcelConversion", "frmUpdateLib" and
// "frmIndexSelector": each its logic made with the run's services and its view, loaded and not shown.

namespace korvane {

void RegisterConversionWindowOpeners();
void UnregisterConversionWindowOpeners();

} // namespace korvane
