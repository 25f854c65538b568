#pragma once
// The question asked before a window's unsaved edits would be lost: when the run ends (Exit, the
// main window's close box, the end of a command-line run) and when a window that holds them is
// unloaded by its own close. Each window says what it holds (Form::UnsavedEdits) and stores it
// (Form::SaveUnsavedEdits); the question is the same everywhere.

#include <QList>
#include <QString>

namespace korvane {

class Form;

// What the question is asked before: the end of the run, or the close of the window asked about.
enum class EditsAt { RunEnd, WindowClose };

// For each loaded window of `forms`, in their order, that holds unsaved edits: the window's words
// and the way on, buttons Save, Discard and Cancel, titled "Unsaved edits". Save stores them
// through the window. True when every such window was saved or discarded: the run may end (the
// window close). False on Cancel and on a save that did not land (the window said why): nothing
// more is asked, and that window is shown and given the focus with its edits.
bool AskAboutUnsavedEdits(const QList<Form*>& forms, EditsAt at);

// Before a window that holds unsaved edits is unloaded by its own close: asks about it alone.
bool AskBeforeClosing(Form* form);

// The question's text for a window whose edits are `edits` (UnsavedEdits).
QString UnsavedEditsQuestion(const QString& edits, EditsAt at);

} // namespace korvane
