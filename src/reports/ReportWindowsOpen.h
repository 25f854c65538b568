#pragma once
// The report writer frmReportWriter as its openers drive it: which PADS application it reports
// from. It registers under "frmReportWriter"; the report builder "frmReportBuilder" is opened by
// name alone (common/WindowOpeners.h).

namespace korvane {

class frmReportWriterApi {
public:
    virtual ~frmReportWriterApi() = default;
    // Choose the Logic or the Layout option, with what a click on it does.
    virtual void optLogic_Click() = 0;
    virtual void optLayout_Click() = 0;
};

} // namespace korvane
