#include "common/UnsavedEdits.h"

#include "common/CommandEnd.h"
#include "common/MessageBox.h"
#include "common/WindowRegistry.h"

#include <QPointer>

namespace korvane {

QString UnsavedEditsQuestion(const QString& edits, EditsAt at)
{
    const QString way = at == EditsAt::RunEnd
                            ? QStringLiteral("Save stores them, then the program ends. Discard ends the program without "
                                             "them. Cancel keeps the program open with them.")
                            : QStringLiteral("Save stores them, then the window closes. Discard closes the window without "
                                             "them. Cancel keeps the window open with them.");
    return edits + QStringLiteral("\r\n\r\n") + way;
}

namespace {

// The windows whose edits the user chose to drop in the command that is running: one command may
// reach the question twice (a window's own close that then ends a command-line run), and the
// answer stands for the command. A later command asks again, as the edits are still there when
// the run did not end.
QList<QPointer<Form>>& DiscardedInThisCommand()
{
    static QList<QPointer<Form>> discarded;
    return discarded;
}

void Discard(Form* form)
{
    QList<QPointer<Form>>& discarded = DiscardedInThisCommand();
    if (discarded.isEmpty())
        AtEndOfCommand([] { DiscardedInThisCommand().clear(); });
    discarded.append(form);
}

} // namespace

bool AskAboutUnsavedEdits(const QList<Form*>& forms, EditsAt at)
{
    // A save may open or close windows: the list is the one the question began with.
    const QList<QPointer<Form>> asked(forms.cbegin(), forms.cend());
    for (const QPointer<Form>& form : asked) {
        if (!form || !form->IsLoaded() || DiscardedInThisCommand().contains(form))
            continue;
        const QString edits = form->UnsavedEdits();
        if (edits.isEmpty())
            continue;
        const MsgAnswer answer = MsgBox(UnsavedEditsQuestion(edits, at), MsgButtons::SaveDiscardCancel,
                                        QStringLiteral("Unsaved edits"), MsgIcon::Question);
        if (answer == MsgAnswer::No) {
            Discard(form);
            continue;
        }
        if (answer == MsgAnswer::Yes && form->SaveUnsavedEdits())
            continue;
        // Kept: the window with its edits is where the user goes on.
        if (form && form->IsLoaded()) {
            form->Show();
            form->SetFocus();
        }
        return false;
    }
    return true;
}

bool AskBeforeClosing(Form* form) { return AskAboutUnsavedEdits({form}, EditsAt::WindowClose); }

} // namespace korvane
