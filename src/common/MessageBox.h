#pragma once
// The message-box service. Every box the system shows goes through it, so that views show it
// with Qt and tests answer it from a script.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// The first button is the default one (Enter), but in YesNoDefaultNo (Yes and No) and
// YesNoCancelDefaultNo (Yes, No and Cancel) No is the default, for a question whose Yes changes
// what cannot be taken back by a reflex (data held nowhere else replaced or dropped) and whose No
// keeps it.
// SaveDiscardCancel answers Yes for Save and No for Discard.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoDefaultNo, YesNoCancelDefaultNo, SaveDiscardCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { OK, Cancel, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // An empty title stands for the application's display name.
    virtual MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) = 0;
    // True for a service that keeps its boxes to show them later (database/HeldBoxes): no user
    // answers them now.
    virtual bool ShowsLater() const { return false; }
};

// The answer of the default button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

// A transaction that holds write locks of the back end never waits for its user: no box, question
// or dialog opens while one is open, or the transaction would sit idle on the answer, and every
// other user's write of what it holds with it (on a server the session is ended after a while,
// and the command's work with it). A command asks before its transaction and tells what came of
// it after. Every box of the message service (MsgBoxThrough) and every input box and file dialog
// (common/UiServices.h) is told to the check as it opens, named ("the box \"Nothing was
// saved.\""); the back-end module puts the check in place with its first transaction, and reports
// a breach as it reports a write without its locks (the tests fail on it), on a file as on a
// server. Without a check nothing is looked at.
void SetBoxOpeningCheck(std::function<void(const QString& box)> check);
void BoxOpens(const QString& box);

// A box names what the user chose (the design, the board, the library, the workbook) and never a
// working file of the program's own: the export PADS wrote for it in the temporary folder is no
// file the user knows, and it is gone once the command ends. Working files are named only where
// the file itself is what the user must act on (it is busy, it cannot be written); those texts are
// listed here, each as the words before and after the file's path. A working file is one whose
// name begins with "$$" (every working file of the program is named so; KeptFileNames are the few
// such names of files kept for the user) or any file of the temporary folder (common/Folders.h).
struct WorkingFileBoxText {
    QString before;  // the words up to the path
    QString after;   // the words after it
};
const QList<WorkingFileBoxText>& WorkingFileBoxTexts();
// The names beginning "$$" that are no working files: files the program keeps for the user in a
// folder of the user's (the PADS migration's maps, exchange table and listings), named in any box.
const QStringList& KeptFileNames();
// The working file (or the temporary folder) that `text` names outside the listed texts; "" when
// it names none.
QString WorkingFileNamedIn(const QString& text);
// Every text of a box, a question, an input box or a dialog that is shown (message text and title,
// prompt, dialog title) is checked as it opens (`box` says which, as for BoxOpens): one that names
// a working file outside the listed texts is a fault of the program, told to the handler (the
// tests' fails the test) and to the warning log. Returns the handler it replaces.
std::function<void(const QString&)> SetWorkingFileBreachHandler(std::function<void(const QString& breach)> handler);
void CheckBoxNamesNoWorkingFile(const QString& box, const QString& text);
// How a box names the ASCII export the program had PADS write of the user's design or library (a
// working file): "<the user's file> (its ASCII export)", a faulty line of it following as the
// reader gives it ("File: /libs/common.pt9 (its ASCII export), line 12").
QString AsciiExportOf(const QString& usersFile);
// `text` (a reader's or PADS's words about the working file, made where only that file is known)
// with every mention of the working file's path naming the user's file as AsciiExportOf does; as
// it stands when the user's file is not known.
QString InPlaceOfWorkingFile(QString text, const QString& workingFile, const QString& usersFile);

// The message box of the run's service bundle (common/Services.h). With none, a box is answered
// with its default button and otherwise ignored.
IMessageBox* MessageBoxService();
// Puts the service into the run's bundle and returns the one it replaces; nullptr removes it.
IMessageBox* SetMessageBoxService(IMessageBox* service);

// After a box that tells a failure which leaves the rest of the command nothing to do (a lost
// server connection: "Korvane: connection lost"), the command says nothing more: its boxes with
// only an OK button are not shown until it has ended (common/CommandEnd.h: control back in the
// event loop it was called from; a modal box or progress window on its way does not end it);
// questions still are, and so are the boxes of a command another window starts inside one of its
// event loops. Without an application object it lasts until HushEnded().
void HushNoticesForThisCommand();
void HushEnded();
bool NoticesHushed();

// A failure the user knows of already (the command's wait for another user's write that he
// cancelled himself, database/WriteWait.h): a box of the command that is running (not one of a
// command started inside its event loops) that tells it again, quoting `failure` as the callers'
// error boxes quote a back-end error ("Error 0 <failure> in function ..."), and has only an OK button,
// is not shown. A box of the command's own words (what it did and did not do) still is.
void FailureToldForThisCommand(const QString& failure);

// Shows a box through the service in force, in the order of the original's MsgBox(prompt, buttons, title).
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = QString(),
                 MsgIcon icon = MsgIcon::None);
// The same through a window's own service (from the bundle it was made with), or the one in force
// when that is null: a window's boxes are hushed as every other.
MsgAnswer MsgBoxThrough(IMessageBox* service, const QString& text, MsgButtons buttons = MsgButtons::OK,
                        const QString& title = QString(), MsgIcon icon = MsgIcon::None);

} // namespace korvane
