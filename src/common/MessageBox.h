#pragma once
// The message-box service. Every box the system shows goes through it, so that views show it
// with Qt and tests answer it from a script.

#include <QString>

namespace korvane {

// The first button is the default one (Enter), but in YesNoDefaultNo: Yes and No, No the default,
// for a question whose Yes changes what cannot be taken back by a reflex.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { OK, Cancel, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // An empty title stands for the application's display name.
    virtual MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) = 0;
};

// The answer of the default button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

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

// Shows a box through the service in force, in the order of the original's MsgBox(prompt, buttons, title).
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = QString(),
                 MsgIcon icon = MsgIcon::None);
// The same through a window's own service (from the bundle it was made with), or the one in force
// when that is null: a window's boxes are hushed as every other.
MsgAnswer MsgBoxThrough(IMessageBox* service, const QString& text, MsgButtons buttons = MsgButtons::OK,
                        const QString& title = QString(), MsgIcon icon = MsgIcon::None);

} // namespace korvane
