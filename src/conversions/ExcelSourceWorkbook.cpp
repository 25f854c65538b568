/*
 * Asks for an Excel workbook with the open dialog and keeps the choice in the run state, which
 * also supplies the starting folder of the next dialog.
 */
#include "conversions/ExcelSourceWorkbook.h"

#include "common/FileDialogs.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"

namespace korvane {

QString PickExcelSourceWorkbook(const Services& services)
{
    if (!services.fileDialogs)
        return QString();
    const QString start = CurrentRun().strExcelSourceWorkbook;
    bool cancelled = false;
    const QString path = GetOpenFileNameDlg(start.isEmpty() ? QString() : GetFolderFrPath(start), QStringLiteral("Open"),
                                            DlgFilter(QStringLiteral("Excel workbooks (*.xlsx *.xlsm)"),
                                                      QStringLiteral("*.xlsx *.xlsm")),
                                            *services.fileDialogs, false, cancelled);
    // Returning before the assignment keeps the earlier workbook remembered when the user cancels.
    if (cancelled || path.isEmpty())
        return QString();
    CurrentRun().strExcelSourceWorkbook = path;
    return path;
}

} // namespace korvane
