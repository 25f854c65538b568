#pragma once
// Reaching PADS Logic and PADS Layout: attach and running tests, starting PADS Logic and opening
// a design in it, the PADS version checks and the library-file version word, and the test for
// several open PADS main windows. All of it goes through the session of the service bundle
// (pads/PadsSessionService.h).
//
// An application object is obtained per operation and dropped at its end; every attach reads the
// session anew, so a PADS that quit and started again is found again.

#include "pads/PadsApplications.h"
#include "pads/PadsStatus.h"

#include <QString>
#include <QStringList>

class QIODevice;

#include <memory>
#include <optional>

namespace korvane {

class IMessageBox;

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

// ---- Which design ----
//
// Whether a stored set, a window or a command belongs to the design open in PADS is decided by
// one rule, IsSameDesignFile, and every write into an open design goes through the design the
// running command names (DesignWrites below).

// The application a design is open in.
enum class PadsDesignApp { Logic, Layout };
// "PADS Logic", "PADS Layout".
QString PadsAppName(PadsDesignApp app);
// "Logic", "Layout": the word the design store and the windows record a design's application by.
QString PadsAppWord(PadsDesignApp app);
// The application an application object stands for.
inline PadsDesignApp PadsAppOf(const ILogicApplication&) { return PadsDesignApp::Logic; }
inline PadsDesignApp PadsAppOf(const ILayoutApplication&) { return PadsDesignApp::Layout; }

// Two design files are one design when their paths, "\" read as "/", made absolute and cleaned
// ("." and ".." resolved, doubled separators one, no trailing separator), are equal. Letter case
// counts as this system's file systems count it ("A.sch" and "a.sch" are two files), except
// between two Windows paths (a drive letter or "//server/share" first), which PADS on Windows
// reads ignoring case. Two empty names (untitled designs) are one; an empty name and a file are
// not.
bool IsSameDesignFile(const QString& a, const QString& b);

// ---- What a design file is ----
//
// The PADS sessions open a design by its first line, whatever its name ends in. That one rule is
// asked wherever a file is taken for a design: by the sessions when they open one, by the batch
// load when it looks for designs, and by "Open original file".

// The application whose ASCII design the first line says the file is: "*PADS-LOGIC" or
// "*PADS-POWERLOGIC" (the older Logic exports) PADS Logic; "!PADS-" PADS Layout, unless the words
// after its mark name the file something other than a design (LayoutFirstLineRefusal: the netlist
// PADS Logic writes for PADS Layout). nullopt for any other line.
std::optional<PadsDesignApp> DesignAppOfFirstLine(const QString& firstLine);
// Why a file of that first line is no design that `app` opens: "" when it is one; else "Not a PADS
// Logic design", "Not a PADS Layout design", or the Layout refusal naming what the line says.
QString NotADesignOfAppText(PadsDesignApp app, const QString& firstLine);
// The first line of an open file as the rule reads it: at most 255 bytes, its line end taken off.
QString ReadDesignFirstLine(QIODevice& file);
// The application whose session opens the file, by its first line; nullopt for a file no session
// opens as a design, or one that cannot be read.
std::optional<PadsDesignApp> AsciiDesignAppOfFile(const QString& file);

// The application a design file belongs to, for "Open original file": ".sch" PADS Logic and
// ".pcb" PADS Layout (any letter case: the kinds of PADS's own design files, whatever they hold),
// and for any other name the application whose session opens it (AsciiDesignAppOfFile). nullopt
// for anything else, or a file that cannot be read.
std::optional<PadsDesignApp> DesignAppOfFile(const QString& file);

// The file of the design open in the application ("" when it is untitled); nullopt when the
// application does not run.
std::optional<QString> OpenDesignFile(PadsDesignApp app);

// ---- Writes go into the design named ----
//
// Every write into a design open in PADS (object-model setters, ECO and ASCII imports, assembly
// options, saves) is made for the design the running command names. While a DesignWrites lives,
// the session lets writes into that application's open design through only while the open design
// is the one named; writes with no design named, or with another design open, are refused with
// the reason (DesignWriteAllowed) and change nothing. Scopes nest: the innermost of an
// application counts.
// A command's answer to "which design do I write into" is the scope itself: it cannot be dropped
// ([[nodiscard]]), nor tested while it goes (a temporary has no truth value), so a command that
// asked keeps the design it was answered.
class [[nodiscard]] DesignWrites {
public:
    // Names nothing: writes stay refused.
    DesignWrites() = default;
    DesignWrites(PadsDesignApp app, const QString& file);
    // Whatever the application has open, whenever the write comes: the user's own hand in PADS
    // (padssim), never a command of the program.
    static DesignWrites AnyOpenDesign(PadsDesignApp app);
    DesignWrites(DesignWrites&& other) noexcept;
    DesignWrites& operator=(DesignWrites&& other) noexcept;
    DesignWrites(const DesignWrites&) = delete;
    DesignWrites& operator=(const DesignWrites&) = delete;
    ~DesignWrites();

    // A design (or any open design) is named.
    explicit operator bool() const& { return m_id != 0; }
    explicit operator bool() const&& = delete;
    PadsDesignApp App() const { return m_app; }
    // The design named; "" for an untitled one.
    QString File() const { return m_file; }
    // The command saved the design named under another name, or opened another design to write
    // into: its writes go there from now on.
    void Rename(const QString& file);

private:
    void Release();
    quint64 m_id = 0;
    PadsDesignApp m_app = PadsDesignApp::Logic;
    QString m_file;
};

// How a command begins to write into PADS: names `expected` for its writes when the application
// has it open. Otherwise shows `lead` + " \"<expected>\", but PADS Logic has \"<open>\" open.
// Nothing was written." (+ " " + `advice`) titled "Another design open?" and names nothing.
// The box goes through `boxes` when given (a window's own service), else the program's.
DesignWrites WriteIntoDesign(PadsDesignApp app, const QString& expected, const QString& lead,
                             const QString& advice = QString(), IMessageBox* boxes = nullptr);
// After a box the command showed before its first write: the design `writes` names is still the
// one open (the user may have opened another in PADS while the box waited). Otherwise shows "This
// command writes into \"<named>\", but PADS Logic has \"<open>\" open. Nothing was written. Please
// open it in PADS Logic and retry." ("Another design open?") and gives false; false with no box when
// nothing is named (the command already said why).
bool NamedDesignStillOpen(const DesignWrites& writes, IMessageBox* boxes = nullptr);
// For commands that act on whatever the user has open (the part browser's Add to Logic, the
// PADS Fields window): names the design open now, so that a design opened meanwhile gets
// nothing. Names nothing when the application does not run.
DesignWrites WriteIntoOpenDesign(PadsDesignApp app);
// The text that ends the refusal of another design: " \"<expected>\", but PADS Logic has
// \"<open>\" open. Nothing was written." (an untitled design, a design of no file, an
// application that does not run said as such).
QString OtherDesignOpenText(PadsDesignApp app, const QString& expected, const std::optional<QString>& open);
// "\"<file>\"", or "an untitled design" for "".
QString DesignNameText(const QString& file);

// What the session asks before every write into the open design of `app` (`openFile` its file,
// "" untitled): success, or the refusal (5) saying which design was named and which is open.
PadsStatus DesignWriteAllowed(PadsDesignApp app, const QString& openFile);

// The command writing into a design of `app` now, as a mark the session can keep: its outermost
// scope that names a design ("<process>:<scope>"); "" when none does, as while only the user's
// hand (AnyOpenDesign) writes. The session records it with a document's first unsaved change, so
// that the changes a command made itself are told from the user's.
QString DesignWritesCommand(PadsDesignApp app);
// The command of that mark still runs in this process. "" is no command: the user's hand.
bool DesignWritesCommandRunning(const QString& mark);

// ---- A command that reads a design by its file ----
//
// A command that reads the open design from its file (copies it, opens it again, saves it under
// other names) or writes files named after it goes by the design's file. An untitled design has
// none: the command is refused before anything is written, the user told to save the design under
// a name first. RequireDesignFile says so ("Untitled design?", through `boxes` when given) and
// gives UntitledDesign; success for a design with a file.
PadsStatus RequireDesignFile(PadsDesignApp app, const QString& openFile, IMessageBox* boxes = nullptr);
// "PADS Logic has an untitled design open: it has no file to go by. Please save it under a name
// in PADS Logic and retry. Nothing was written."
QString UntitledDesignText(PadsDesignApp app);

// ---- Unsaved changes are decided before a design is replaced ----
//
// Before a command replaces the design open in PADS (opens another or the same again, reads it
// from its file, saves it under another name) the unsaved changes of that design are decided:
// opening through the application asks PADS's own question "Save changes to <file>?" (Yes saves
// them into the design's file, No drops them, a copy kept in the recovery folder, Cancel keeps the
// design open and changed and gives 18, PadsStatus::UnsavedChanges); with no one to ask the open
// is refused with 18.
//
// The one road of every command that goes on from the open design as its file holds it:
// ReopenToDecideUnsavedEdits. An untitled design is refused first (RequireDesignFile, its box
// shown, UntitledDesign): reopening it would open a new blank design in its place. A design with
// unsaved changes is then opened again from its file, so that PADS asks. Success when there was
// nothing to ask or the answer was Yes or No, 18 on Cancel, else the failed save or open.
template <class App>
PadsStatus ReopenToDecideUnsavedEdits(App& app, IMessageBox* boxes = nullptr)
{
    const auto document = app.ActiveDocument();
    if (!document)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No design is open"));
    const QString file = document->FullName();
    if (PadsStatus named = RequireDesignFile(PadsAppOf(app), file, boxes); !named)
        return named;
    if (!document->Modified())
        return PadsStatus::Success();
    return app.OpenDocument(file);
}

// A design-file step that ended where the user stopped it or was told why: Cancel at PADS's
// question about unsaved changes (18), or an untitled design refused with its box (UntitledDesign).
// Nothing more is said.
inline bool StoppedAndSaid(const PadsStatus& status)
{
    return status.number == PadsStatus::UnsavedChanges || status.number == PadsStatus::UntitledDesign;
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
