/*
 * Holds two function-local statics, each built on its getter's first call.
 */
#include "reports/ReportRunState.h"

namespace korvane {

ReportRunState& ReportRun()
{
    static ReportRunState state;
    return state;
}

ReportDefRec& EditReportDef()
{
    static ReportDefRec def;
    return def;
}

} // namespace korvane
