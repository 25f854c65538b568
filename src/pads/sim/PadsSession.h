#pragma once
// The simulated PADS session: which of PADS Logic and PADS Layout run, with which folders and
// version, which design each has open, and the other windows on the desktop. It all lives in the
// session file "padssession.ini" beside the per-user settings, so the program, the padssim tool
// and the tests (in processes of their own) see one session. Nothing is kept in memory between
// calls: every call reads the file, every change rewrites it whole under a lock.

#include "pads/PadsApplications.h"
#include "pads/PadsStatus.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvane {

enum class PadsApp { Logic, Layout };

// One application's group of the session file, as stored. Empty texts stand for the defaults,
// which the accessors below give.
struct PadsAppState {
    bool Running = false;
    QString Version;
    QString ProgramFolder;
    QString IniFolder;
    QString FileFolder;
    QString Document;       // the open design's file; "" for an untitled one
    bool Modified = false;
    bool Visible = false;
    bool Demo = false;
    bool Busy = false;      // busy with a command of its own: changes are refused
    QStringList Selection;  // designators in selection order
    QString ActiveSheet;
    QString View;           // view centre and extents, as the design model writes them
    QString EditorItem;     // the part type open in the part editor

    QString version() const;       // "9.5" when none is stored
    QString programFolder() const; // per-user data folder + "/pads/" + version
    QString iniFolder() const;     // the program folder
    QString fileFolder() const;    // per-user data folder + "/pads/designs"
};

// What Start sets; options not given keep the stored value.
struct PadsStartOptions {
    QString Version;
    QString ProgramFolder;
    QString IniFolder;
    QString FileFolder;
    std::optional<bool> Demo;
    QString Design; // opened once the application runs
};

class PadsSession {
public:
    // The session of the current user: "padssession.ini" in the folder of the settings file.
    PadsSession();
    explicit PadsSession(const QString& sessionFile);

    static QString DefaultSessionFile();
    QString SessionFile() const { return m_file; }
    // The working copies of the open designs and the recovered edits lie in "padssim" beside the
    // session file.
    QString WorkFolder() const;
    QString WorkingCopy(PadsApp app) const;
    QString RecoveryFolder() const;

    // The running application; null when it does not run. Never starts anything, never reports.
    std::shared_ptr<ILogicApplication> Logic() const;
    std::shared_ptr<ILayoutApplication> Layout() const;

    PadsAppState State(PadsApp app) const;
    // Reads the group, lets `change` alter it and writes the file, all under the session lock.
    // Nothing is written when `change` answers a failure.
    PadsStatus Update(PadsApp app, const std::function<PadsStatus(PadsAppState&)>& change);

    // Running and Visible on, the folders and INI files made; a running application is left as it is.
    PadsStatus Start(PadsApp app, const PadsStartOptions& options = {});
    // The application named by a program file ("powerlogic", "powerpcb", any case, ".exe"
    // optional); its program folder becomes the file's folder when that exists.
    PadsStatus StartByProgramFile(const QString& path);
    // Running off; unsaved edits go to a recovery file first.
    PadsStatus Quit(PadsApp app);
    // The design becomes the application's document; "" gives an untitled one. Unsaved edits of
    // the document it replaces go to a recovery file first. 53 missing file, 5 not a design of
    // the application, 91 application not running.
    PadsStatus OpenDocument(PadsApp app, const QString& path);

    // One main-window title per running application, then the other windows.
    QStringList WindowTitles() const;
    QString MainWindowTitle(PadsApp app) const;
    QStringList OtherWindows() const;
    PadsStatus AddWindow(const QString& title);
    PadsStatus ClearWindows();

    // The session as padssim prints it.
    QString StatusText() const;

    static QString AppName(PadsApp app);        // "PADS Logic", "PADS Layout"
    static QString ProgramFileName(PadsApp app); // "powerlogic.exe", "powerpcb.exe"
    static QString IniFileName(PadsApp app);     // "powerlogic.ini", "powerpcb.ini"

private:
    PadsStatus SaveRecovery(PadsApp app, const PadsAppState& state);
    void Log(const QString& line) const;

    QString m_file;
};

} // namespace korvane
