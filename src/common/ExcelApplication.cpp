/*
 * Hands out a workbook in place of a running spreadsheet program: the chosen source file if it
 * opens, otherwise a new one.
 */
#include "common/ExcelApplication.h"

#include "common/RunState.h"
#include "common/workbook/Workbook.h"

#include <QFileInfo>

namespace korvane {

bool GetExcelApp(std::shared_ptr<ExcelApplication>& app)
{
    const QString source = CurrentRun().strExcelSourceWorkbook;
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // Filled in a local and moved to `app` only after the open succeeds, which keeps the caller's
    // pointer intact on failure.
    auto running = std::make_shared<ExcelApplication>();
    running->ActiveWorkbook = std::make_shared<workbook::Workbook>();
    QString error;
    if (!running->ActiveWorkbook->open(source, error))
        return false;
    app = std::move(running);
    return true;
}

bool IsExcelRunning()
{
    std::shared_ptr<ExcelApplication> app;
    // Opens the whole source workbook and drops it again, so a check costs as much as GetExcelApp
    // itself.
    return GetExcelApp(app);
}

bool GetOrStartExcel(std::shared_ptr<ExcelApplication>& app)
{
    if (GetExcelApp(app))
        return true;
    // A new workbook stands for the Excel the original started; a running one is not made visible.
    auto started = std::make_shared<ExcelApplication>();
    started->ActiveWorkbook = std::make_shared<workbook::Workbook>();
    if (!started->ActiveWorkbook->activeSheet())
        return false;
    started->Visible = true;
    app = std::move(started);
    return true;
}

} // namespace korvane
