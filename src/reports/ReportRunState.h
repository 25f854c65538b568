#pragma once
// The Report Writer's report source for the whole run: its own copy of one design's parts and
// header. The Report Writer's loaders fill it and the report run reads it (and sorts its parts by
// reference designator when asked). State of the run, not a service; the tests' run-state reset
// puts it back empty.

#include "common/Records.h"
#include "reports/ReportRecords.h"

#include <QList>

namespace korvane {

struct ReportRunState {
    QList<DesignPartRec> ReportParts;
    ProjectHeaderRec ReportHeader;
};

// The run's one report source.
ReportRunState& ReportRun();

// The Report Builder's working definition (editReportDef): the report it edits, shared with the
// Template Settings window, which copies it when it opens and replaces it when it saves. Apart
// from the report source, so that a new source never drops the definition under edit.
ReportDefRec& EditReportDef();

} // namespace korvane
