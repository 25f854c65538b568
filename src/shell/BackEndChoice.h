#pragma once
// Choosing a back end: the back-end dialog, the validation of a file (the schema check, on a
// connection of its own), a new back end copied from the template, moving the shared connection
// onto an accepted file and making it the current one (strCurDBPath and DefaultDB), and the first
// connection of a run to the DefaultDB of the last one.
//
// Validation never moves the back end: a refused candidate leaves the shared connection, the
// current path and DefaultDB with the back end the main window shows. Each step shows its own
// boxes; what the caller shows is handed back.

#include "database/SchemaCheck.h"
#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

class IFileDialogs;

// True for a verdict of the schema check whose one box said why the back end is not taken (an
// upgrade only the owner may run, a server that does not answer, a login without rights): the
// caller says nothing more.
bool GateToldWhy(SchemaGateVerdict verdict);

// The back-end dialog, starting in the current back end's folder, else in the per-user data
// folder where a new back end can be typed. The name chosen or typed; "" when nothing was chosen.
QString AskBackEndFile(IFileDialogs& dialogs);

// The server address the user typed in the main window, in its canonical form; "" with `message`
// saying what is wrong with it (an address holding a password is refused without repeating it).
QString TypedServerAddress(const QString& typed, QString& message);

// The back end a choose or create command works on: the server address typed in the main window
// when there is one (the file dialog cannot take an address), else the back-end dialog's answer.
// "" when nothing usable was given; `message` then says why ("" for a cancelled dialog).
QString AskBackEnd(IFileDialogs& dialogs, const QString& typedAddress, QString& message);

// True when the file is a usable back end (the schema check with the whole upkeep).
bool IsUsableBackEnd(const QString& path, const QString& callerTag);

// What one pass of the back-end dialog came to.
struct BackEndPick {
    bool accepted = false; // valid, connected and made the current back end
    bool gaveUp = false;   // nothing usable was chosen: a start-up ends instead of asking again
    bool cancelled = false; // the dialog was cancelled or the new back end declined: nothing changed
    bool told = false;     // the schema check's one box said why (an upgrade only the owner may run,
                           // a server that does not answer): nothing more is said or removed
    QString message;       // for the caller to show; "" when there is nothing more to say
    QString path;          // the file, ".mdb" appended to a name typed without it
};

// One pass: the name chosen in the dialog (or the typed server address, or an address typed into
// the dialog); an existing back end must pass the schema check; a name that names none becomes a
// copy of the template in `programFolder` (an empty server database gets the schema) only after
// a Yes to a question naming it, and never a name with a wildcard. An accepted file becomes the
// current back end (SetCurrentBackEnd); when it cannot be connected the connection, the current
// path and DefaultDB stay with the back end the window shows.
// `newRequested` (the New button): the user asked for a new back end, so a new name is made without
// the question (never one with a wildcard).
BackEndPick PickBackEnd(IFileDialogs& dialogs, const QString& programFolder, bool& daoOpened,
                        const QString& typedAddress = QString(), bool newRequested = false);

// Browse: the name chosen in the dialog (or the typed server address), a new name copied from the
// template first. A read-only
// file or one that is no back end is refused with its box. The file to add to the known list, or
// "" when there is none.
QString BrowseBackEnd(IFileDialogs& dialogs, const QString& programFolder, const QString& typedAddress = QString());

// Dropped files split into the back ends (returned, in order) and the `refused` others.
QStringList SortOutBackEnds(const QStringList& files, QStringList& refused);
// The report of the files a drop refused: one box naming them; nothing when there are none.
void ReportRefusedBackEnds(const QStringList& refused);

// Makes an accepted file current: the shared connection on it and then strCurDBPath, the status
// text and DefaultDB (SetCurrentBackEnd), with upgradeFields its fields brought up to date (a
// failure has shown its warning and the file stays current). False, with the previous back end
// kept whole, when the file cannot be connected.
bool MakeBackEndCurrent(const QString& path, const QString& connectTag, bool upgradeFields = false);

// True while the shared connection is open on the current back end.
bool SharedConnectionOnCurrent();
// Keeps the shared connection when it is open on the current back end (reopening would pull it
// from under the queries and models of the open windows); otherwise opens it there. False when
// neither way of connecting succeeds, with `why` (for a server, its own answer).
bool ReconnectCurrentBackEnd(const QString& tag12, const QString& tag16, DbError* why = nullptr);
// "Could not establish adodb connection to database '<back end>'.", for a server with its own
// answer `why` on the next line, then "Click 'Cancel' to exit.": true when the user goes on (OK)
// without a connected back end, false for Cancel.
bool GoOnUnconnected(const QString& path, const DbError& why = {});

// How the run's first connection, to the DefaultDB of the last run, came out.
enum class DefaultBackEndOpen {
    Connected,   // validated and the shared connection open on it
    Ask,         // none, gone, refused or not connectable: the back-end dialog follows
    Unconnected, // not openable, and the user goes on without a back end
    EndRun,      // not openable, and the user chose to end the run
};
// The first connection of a run to `path` (DefaultDB), with the tip for a first run, the box for
// a back end that is gone and the question when it cannot be opened. A back end of this program's
// version is not upkept again.
DefaultBackEndOpen OpenDefaultBackEnd(const QString& path, bool& daoOpened);
// After a refused file at start-up: true when the user wants to try another (Yes), false to end
// the run. `why`, what the pass found wrong with the name chosen, is the box's first line; without
// it the box says that the current back end does not appear to be valid.
bool AskForAnotherBackEnd(const QString& why = QString());

// Registers the login in the current back end's user table (a new back end knows nobody yet).
void RegisterLoginInBackEnd();

} // namespace korvane
