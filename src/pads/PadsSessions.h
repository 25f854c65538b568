#pragma once
// Reaching PADS Logic and PADS Layout: attach and running tests, starting PADS Logic and opening
// a design in it, the PADS version checks and the library-file version word, and the test for
// several open PADS main windows. All of it goes through the session of the service bundle
// (pads/PadsSessionService.h).
//
// An application object is obtained per operation and dropped at its end; every attach reads the
// session anew, so a PADS that quit and started again is found again.

#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// Run-wide PADS state. The library-file version word `strLibExtension` is the run's
// (CurrentRun().strLibExtension), shared with the main window that sets it at start-up.
struct PadsRunState {
    QString strPadsVersion;           // "9" once a version check found PADS above version 9
    bool blnPadsVerOk = false;        // the last version check made by LogicTests
    bool blnPadsRootEnvExists = false; // PADS_ROOT names an existing folder
    QString strTitleSought;           // what the window enumeration looks for
    QStringList strFoundTitles;       // titles collected by the last enumeration
};

// The state of this run; the test main resets it before every test.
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
// The file of the application's open design; "" for an untitled one or none.
template <class App>
QString ActiveDocumentFullName(App& app)
{
    const auto document = app.ActiveDocument();
    return document ? document->FullName() : QString();
}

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
