#pragma once
// The Report Writer's report source for the whole run: its own copy of one design's parts and
// header. The Report Writer's loaders fill it and the report run reads it (and sorts its parts by
// reference designator when asked). State of the run, not a service; the tests' run-state reset
// puts it back empty.

#include "common/Records.h"

#include <QList>

namespace korvane {

struct ReportRunState {
    QList<DesignPartRec> ReportParts;
    ProjectHeaderRec ReportHeader;
};

// The run's one report source.
ReportRunState& ReportRun();

} // namespace korvane
