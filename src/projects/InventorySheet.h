#pragma once
// The inventory price sheet: every part type with its stock quantity and unit price, a line value
// per row and the grand total, as a workbook the spreadsheet program computes. Called by the
// project browser and the volume window.

#include "common/UiServices.h"

#include <QString>

namespace korvane {

// Lists the part types (with all of them, or only those with a quantity above 0) on a new sheet:
// titles "Parttypename", "Qty", "Unit Price", "Total" (bold), one row per listed stock row with the
// line formula =1*(+Br*Cr) (left out with `allPartTypes` false when the price is 0 or Null), then
// "Total:" with =SUM(D2:Dn+1) (both bold). Saves it as a unique "Inventory" workbook in the
// temporary folder, opens it with the default program and shows "Completed. See Excel.". With no
// part type at all no workbook is made and the message still comes. A database or write failure
// shows its text and not the closing message. `savedPath` receives the file written.
void WriteInventoryToExcel(IProgress* progress, bool allPartTypes, QString* savedPath = nullptr);

} // namespace korvane
