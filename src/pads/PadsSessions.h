#pragma once
// Reaching PADS Logic and PADS Layout: attach and running tests, starting PADS Logic and opening
// a design in it, the PADS version checks and the library-file version word, the readiness test
// of the new-part feature, and the test for several open PADS main windows.
//
// An application object is obtained per operation and dropped at its end; every attach reads the
// session anew, so a PADS that quit and started again is found again.

#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class IFileDialogs;
namespace workbook {
class Workbook;
}

// Run-wide PADS state. The library-file version word `strLibExtension` is the run's
// (CurrentRun().strLibExtension), shared with the main window that sets it at start-up.
struct PadsRunState {
    QString strPadsVersion;           // "9" once a version check found PADS above version 9
    bool blnPadsVerOk = false;        // the last version check made by LogicTests
    bool blnPadsRootEnvExists = false; // PADS_ROOT names an existing folder
    QString strTitleSought;           // what the window enumeration looks for
    QStringList strFoundTitles;       // titles collected by the last enumeration
    QString strExcelSourceWorkbook;   // the workbook file the user chose as source in this run
};

// The state of this run. Tests reset it with `PadsRun() = PadsRunState{}`.
PadsRunState& PadsRun();

// Attach: true when the application runs, with `app` set to it; false, `app` untouched and
// nothing shown when it does not. Nothing is ever started.
bool GetLogicApp(std::shared_ptr<ILogicApplication>& app);
bool GetLogicAppObject(std::shared_ptr<ILogicApplication>& app);
bool GetLayoutApp(std::shared_ptr<ILayoutApplication>& app);
bool GetLayoutApp2(std::shared_ptr<ILayoutApplication>& app);
bool GetLayoutAppObject(std::shared_ptr<ILayoutApplication>& app);
bool IsLogicRunning();
bool IsLayoutRunning();

// Makes sure PADS Logic runs, asking first, and opens the design file when one is given.
bool RequireLogicSession(const QString& prompt, const QString& designFile);
bool LaunchLogic();
bool OpenDocInLogic(const QString& designFile);

void CheckPADSRootEnv();
bool SetstrLibExtensionByVersion(QString& folderOrVersion);
void StripLastCharIfBackslash(QString& text);
// The number of a dotted version text: "9.5.1" gives 9.51, "9.10" 9.1, a text without "." 0.
// A part that is not a number sets *ok false (and gives 0).
double VersionTextToNumber(const QString& text, bool* ok = nullptr);
// True when the first library's full path (its first text field, without extension) + ".pt9"
// names an existing file; false for no libraries.
bool IsPt9Library(const QStringList& libraryPaths);
bool CheckPadsVerByLogic(ILogicApplication& app);
bool CheckPadsVerByLayout(ILayoutApplication& app);
// The new-part feature is ready: PADS Logic runs and a valid back end is open at the end.
bool LogicTests(IFileDialogs& owner);

// Excel as the system has it: workbooks of the workbook layer. The "running Excel" is the
// workbook file the user chose as source in this run (PadsRun().strExcelSourceWorkbook); a
// started Excel is a new workbook that the caller fills and hands to the user.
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

// More than one PADS main window of the application ("PADS Logic" or "PADS Layout") is open.
bool IsSeveralPadsSessions(const QString& appText);
// Some window's title contains the text (case-sensitive).
bool IsWindowTitleFound(const QString& text);
// Fills strFoundTitles with the window titles that contain strTitleSought.
void CollectWindowTitles();
// Counts the main windows of the application among the titles and leaves the distinct counted
// titles in `titles`.
int CountPadsMainWindows(QStringList& titles, const QString& appText);

} // namespace korvane
