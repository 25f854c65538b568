#pragma once
// The Excel windows' choice of the workbook to read: the open dialog starts in the folder of the
// run's last source workbook, and the chosen file becomes the run's source workbook.

#include "common/Services.h"

#include <QString>

namespace korvane {

// The chosen workbook's path; "" when the dialog was cancelled or no dialogs are available.
QString PickExcelSourceWorkbook(const Services& services);

} // namespace korvane
