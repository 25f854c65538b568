#include "reports/ReportRunState.h"

namespace korvane {

ReportRunState& ReportRun()
{
    static ReportRunState state;
    return state;
}

} // namespace korvane
