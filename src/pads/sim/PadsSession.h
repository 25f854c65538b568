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

class QLockFile;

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
    // PADS Logic: the command that made the first unsaved change (DesignWritesCommand); "" for the
    // user's hand. Its changes are the user's once it ended.
    QString ChangedBy;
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

// What becomes of the unsaved changes of the design that an open replaces.
enum class UnsavedEdits {
    Refuse,  // the open is refused with PadsStatus::UnsavedChanges; the design stays open as it is
    Save,    // saved into the design's file first; when that fails the design stays open as it is
    Discard, // dropped (a copy still goes to the recovery folder)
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
    // Edits a document of this thread keeps in memory (SetPendingEdits) are written to the working
    // copy first, so the file read by its path holds them.
    QString WorkingCopy(PadsApp app) const;
    // The path alone, for the documents that keep those edits.
    QString WorkingCopyPath(PadsApp app) const;
    QString RecoveryFolder() const;

    // The running application; null when it does not run. Never starts anything, never reports.
    std::shared_ptr<ILogicApplication> Logic() const;
    std::shared_ptr<ILayoutApplication> Layout() const;

    PadsAppState State(PadsApp app) const;
    // Reads the group, lets `change` alter it and writes the file, all under the session lock.
    // Nothing is written when `change` answers a failure.
    PadsStatus Update(PadsApp app, const std::function<PadsStatus(PadsAppState&)>& change);

    // Running and Visible on, the folders and INI file made (NewIniLines, when it is missing); a
    // running application is left as it is.
    PadsStatus Start(PadsApp app, const PadsStartOptions& options = {});
    // The application named by a program file ("powerlogic", "powerpcb", any case, ".exe"
    // optional); its program folder becomes the file's folder when that exists.
    PadsStatus StartByProgramFile(const QString& path);
    // Running off; unsaved edits go to a recovery file first.
    PadsStatus Quit(PadsApp app);
    // The design becomes the application's document; "" gives an untitled one. A document with
    // unsaved changes is replaced only as `edits` says (the applications ask the user first:
    // OpenAskingAboutUnsavedEdits); discarded changes still go to a recovery file. 53 missing file,
    // 5 not a design of the application, 91 application not running, 18 unsaved changes refused;
    // a design that cannot be read is refused before anything of the open one is touched.
    PadsStatus OpenDocument(PadsApp app, const QString& path, UnsavedEdits edits = UnsavedEdits::Refuse);
    // "<file name>" of the application's document, "Untitled" for none.
    QString DocumentTitle(PadsApp app) const;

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
    // The lines of an INI file that Start makes: the sections a PADS INI has, empty ("[General]",
    // "[Logic_Family_List]", "[macros]" with "ScriptCount=0", "[Library_List]", "[Options]").
    static QStringList NewIniLines();

private:
    PadsStatus SaveRecovery(PadsApp app, const PadsAppState& state);
    // The application's own Save of its document.
    PadsStatus SaveDocument(PadsApp app);
    void Log(const QString& line) const;

    QString m_file;
};

// The one check of every setter of the simulated applications: a name or value that the design
// or board file cannot hold is refused with 5 before anything changes. No text may hold a line
// break (the files are read line by line); a name may not hold a double quote either, since
// both files quote names.
PadsStatus CheckWritableName(const QString& name);
PadsStatus CheckWritableValue(const QString& value);

// A document that keeps a run of edits in memory, holding the document lock, registers how to
// write them to its working copy; WritePendingEdits has them written (but not the ones of
// `except`), before this thread reads the file or edits it through another document.
void SetPendingEdits(const QString& workingCopy, const void* owner, std::function<void()> write);
void ClearPendingEdits(const QString& workingCopy, const void* owner);
void WritePendingEdits(const QString& workingCopy, const void* except = nullptr);

// Held across a read, change and write of an application's working copy, so that two processes
// editing the same document at once both keep their edit. A process that holds it already (an
// edit inside an edit) passes through. locked() is false when another process kept it for 30 s.
class PadsDocumentLock {
public:
    PadsDocumentLock(const PadsSession& session, PadsApp app);
    ~PadsDocumentLock();
    PadsDocumentLock(const PadsDocumentLock&) = delete;
    PadsDocumentLock& operator=(const PadsDocumentLock&) = delete;

    bool locked() const { return m_locked; }
    // 70 naming the document when the lock was not had.
    PadsStatus Refusal() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    bool m_held = false; // taken by this object, released by it
};

} // namespace korvane
