#pragma once
// The window frmLibraryExcelConversion, "Library - Excel conversion": one library of the running
// PADS Logic (or PADS Layout) to a library sheet, an edited sheet back to a part-type file (.p),
// and that file loaded into a PADS Logic library. The sheet is the one of
// conversions/excel_library/LibrarySheet.h; workbooks are files that the user picks or that the
// window saves and opens with the desktop. Registered under "frmLibraryExcelConversion". The
// comparison with the back end is conversions/excel_library/ConversionCompare.h: no statement here.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "common/workbook/Workbook.h"
#include "library/manage/LibCompare.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One worksheet of a workbook as the sheet listing gives it.
struct WorkbookSheetEntry {
    QString workbookName;
    QString sheetName;
    bool partTypeSheet = false;
};

// Every worksheet of the workbook in tab order (chart sheets are not worksheets); empty without a
// workbook.
QList<WorkbookSheetEntry> ListWorkbookSheets(workbook::Workbook* book);
// True when A1, B1 and C1 hold exactly "Parttype", "Decal" and "LogicFam".
bool IsPartTypeSheet(const workbook::Worksheet* sheet);
// True for a name that can stand as a library file name beside others: not empty, no separator,
// no "..", no wildcard ("*", "?") and no control character.
bool IsPlainLibraryName(const QString& name);
// The first free "<library>.xlsx", "<library>_1.xlsx", ... in the folder.
QString FreeWorkbookPath(const QString& folder, const QString& library);

class frmLibraryExcelConversion : public Form {
    Q_OBJECT
public:
    explicit frmLibraryExcelConversion(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Library - Excel conversion"); }

    // ---- the controls as state
    bool optLogic = true;
    bool optLayout = false;
    QString lblStat;
    QString lblPadsINI;
    ListViewModel lstPcbLibListV; // "Application Libraries"
    QString txbSelectedLib;
    QString txbNewlib;
    bool cmdConvertToExcelEnabled = true;
    bool cmdConvertFromExcelEnabled = true;
    QString lblList;
    bool lblListVisible = false;
    bool lblListBold = false;
    ListViewModel lstSheets;      // "Workbook", "Sheet"
    bool lstSheetsVisible = false;
    bool cmdConvertFromListVisible = false;
    bool cmdCreateCopyAndLoadEnabled = false;
    QString Label5;
    QString lblStatus;
    ProgressState prgbar;

    // The .p file the last conversion from a sheet wrote and reached its ready state with; read by
    // "Load to library". Empty from the start of a conversion until it is ready.
    QString partTypeFile;
    // The libraries of the INI's library list, as the list shows them.
    QList<LibFileRec> libraryList;
    // The workbook whose part-type sheets the sheet list shows.
    QString listedWorkbook;

    // ---- the library list and "To Excel"
    void updX(bool blnDec, bool blnLogic);
    void lstPcbLibListV_Click();
    void optLogic_Click();
    void optLayout_Click();
    void cmdReadLibList_Click();
    void cmdConvertToExcel_Click();
    void cmdCreateCopyAndLoad_Click();

    // ---- from a sheet to a part-type file
    void cmdConvertFromExcel_Click();
    void cmdConvertFromList_Click();
    // The LibDir of the running PADS Logic's "powerlogic.ini"; "" when there is none.
    QString GetDefaultLibDir();
    // The save dialog "Save to"; true with `file` set when a name was chosen.
    bool AskPartTypeFileName(const QString& filter, const QString& folder, QString& file);
    // Converts the sheet into a part-type file the user names. False when it ended before the file
    // was ready: a failure has shown its box, and a Cancel (of the save dialog or a time-stamp
    // question) ends it with nothing written and nothing more said; `message` is empty then.
    bool ConvertSheetToPartTypeFile(workbook::Workbook* book, const QString& workbookName, const QString& sheetName,
                                    const QString& folder, QString& message);
    // The first selected row of the sheet list; false when none is selected.
    bool GetSelectedSheet(QString& workbookName, QString& sheetName) const;

    // ---- leaving
    void cmdClose_Click();
    void mnuMain_Click();
    void mnuPartBrowser_Click();

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void SetStatus(const QString& text);
    void ExportLibraryToSheet(const QString& library, const QString& exportFile, const QString& workbookFolder);
    bool OpenWorkbook(const QString& path, workbook::Workbook& book);

    Services m_services;
};

} // namespace korvane
