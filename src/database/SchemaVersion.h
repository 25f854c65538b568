#pragma once
// The schema version mark that a back end carries in QX_Preferences ("AppVerChk"), and how a
// stored mark is compared with the program's own.

#include <QString>

namespace korvane {

// True when the stored mark is at least the program's version (ProgramVersion(), which the
// upkeep writes as the mark). Marks are compared part by part
// as whole numbers ("9.8.0" is newer than "9.7.59"), a missing part counting as 0. An empty mark
// or a part that is not a whole number makes the mark out of date, so the upkeep runs.
bool IsCurrentAppVersion(const QString& stored);

// Part-by-part comparison of two dotted version marks: -1, 0 or 1. Returns false in `ok` when
// either mark is empty or has a part that is not a whole number.
int CompareVersionMarks(const QString& a, const QString& b, bool* ok);

} // namespace korvane
