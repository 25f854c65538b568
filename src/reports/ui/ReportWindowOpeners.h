#pragma once
// The openers of the reports' windows: "frmReportWriter", "frmReportBuilder" and
// "frmTemplateSettings", made with the run's service bundle.

namespace korvane {

void RegisterReportWindowOpeners();
void UnregisterReportWindowOpeners();

} // namespace korvane
