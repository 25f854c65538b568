#include "common/UnsavedEdits.h"

#include "common/CommandEnd.h"
#include "common/MessageBox.h"
#include "common/WindowRegistry.h"

#include <QPointer>

namespace korvane {

QString UnsavedEditsQuestion(const QString& edits, EditsAt at, const QString& incoming)
{
    QString way;
    switch (at) {
    case EditsAt::RunEnd:
        way = QStringLiteral("Save stores them, then the program ends. Discard ends the program without them. Cancel "
                             "keeps the program open with them.");
        break;
    case EditsAt::WindowClose:
        way = QStringLiteral("Save stores them, then the window closes. Discard closes the window without them. Cancel "
                             "keeps the window open with them.");
        break;
    case EditsAt::WindowLoad:
        way = QStringLiteral("Save stores them, then %1 takes their place. Discard lets it take their place without "
                             "storing them. Cancel keeps them, and nothing takes their place.")
                  .arg(incoming);
        break;
    }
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

// The question about each window of `forms` in turn (AskAboutUnsavedEdits).
bool Ask(const QList<Form*>& forms, EditsAt at, const QString& incoming)
{
    // A save may open or close windows: the list is the one the question began with.
    const QList<QPointer<Form>> asked(forms.cbegin(), forms.cend());
    for (const QPointer<Form>& form : asked) {
        if (!form || !form->IsLoaded() || DiscardedInThisCommand().contains(form))
            continue;
        const QString edits = form->UnsavedEdits();
        if (edits.isEmpty())
            continue;
        const MsgAnswer answer = MsgBox(UnsavedEditsQuestion(edits, at, incoming), MsgButtons::SaveDiscardCancel,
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

} // namespace

bool AskAboutUnsavedEdits(const QList<Form*>& forms, EditsAt at) { return Ask(forms, at, QString()); }

bool AskBeforeClosing(Form* form) { return Ask({form}, EditsAt::WindowClose, QString()); }

bool AskBeforeReplacing(Form* form, const QString& incoming) { return Ask({form}, EditsAt::WindowLoad, incoming); }

} // namespace korvane
