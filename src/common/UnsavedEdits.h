#pragma once
// The question asked before a window's unsaved edits would be lost: when the run ends (Exit, the
// main window's close box, the end of a command-line run), when a window that holds them is
// unloaded by its own close, and when a load into the window (a design handed over by another
// window, another part type shown, another version opened) would put something else in their
// place. Each window says what it holds (Form::UnsavedEdits) and stores it
// (Form::SaveUnsavedEdits); the question is the same everywhere.

#include <QList>
#include <QString>

namespace korvane {

class Form;

// What the question is asked before: the end of the run, the close of the window asked about, or
// a load into it that replaces what it shows.
enum class EditsAt { RunEnd, WindowClose, WindowLoad };

// For each loaded window of `forms`, in their order, that holds unsaved edits: the window's words
// and the way on, buttons Save, Discard and Cancel, titled "Unsaved edits". Save stores them
// through the window. True when every such window was saved or discarded: the run may end (the
// window close). False on Cancel and on a save that did not land (the window said why): nothing
// more is asked, and that window is shown and given the focus with its edits.
bool AskAboutUnsavedEdits(const QList<Form*>& forms, EditsAt at);

// Before a window that holds unsaved edits is unloaded by its own close: asks about it alone.
bool AskBeforeClosing(Form* form);

// Before a load into `form` puts `incoming` (singular: "the part type \"R10K\"") in the place of what the
// window holds unsaved: asks about it alone, in its own words. True when nothing would be lost or
// the edits were saved or discarded: the load goes on and replaces them. False on Cancel and on a
// save that did not land: the load stops and the window keeps its edits (shown and focused).
// Every load that replaces what a window shows asks through here, whoever starts it.
bool AskBeforeReplacing(Form* form, const QString& incoming);

// The question's text for a window whose edits are `edits` (UnsavedEdits); `incoming` names what
// a load would put in their place (EditsAt::WindowLoad).
QString UnsavedEditsQuestion(const QString& edits, EditsAt at, const QString& incoming = QString());

} // namespace korvane
