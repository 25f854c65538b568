#pragma once
// Excel as the system has it: workbooks of the workbook layer. The "running Excel" is the
// workbook file the user chose as source in this run (CurrentRun().strExcelSourceWorkbook; the
// windows that let the user pick a source workbook set it); a started Excel is a new workbook
// that the caller fills and hands to the user.

#include <memory>

namespace korvane {

namespace workbook {
class Workbook;
}

struct ExcelApplication {
    std::shared_ptr<workbook::Workbook> ActiveWorkbook;
    bool Visible = false;
};

// True when a source workbook was chosen and opens, with `app` holding it; false, `app` untouched
// and nothing shown otherwise.
bool GetExcelApp(std::shared_ptr<ExcelApplication>& app);
bool IsExcelRunning();
// The source workbook when one is open, else a new, visible workbook; false only when the
// workbook layer fails.
bool GetOrStartExcel(std::shared_ptr<ExcelApplication>& app);

} // namespace korvane
