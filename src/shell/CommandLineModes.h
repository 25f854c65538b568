#pragma once
// The command line of a run: the text a PADS launch script or the Aton system passes, and the
// mode word at its start that opens one window in place of the main window ("PartBrowser",
// "VariantsLogic", "RegLogicDoc", ...), a project BOM check ("BOM..."), or an Aton command message
// for the open design (anything longer than 30 characters).
//
// A run started with a command line stays one: the main window hides when the word's window
// opens, and that window ends the run when its work is done (blnEndWhenDone). A word whose window
// this build lacks leaves the main window as it is, so the run never goes on without a visible
// window.

#include <QString>
#include <QStringList>

namespace korvane {

class Form;
class IAtonServices;
class MainWindowApi;

// The program's arguments after its name, joined by single blanks.
QString CommandLineFromArguments(const QStringList& arguments);

// The program's arguments split into the back end of the run and the command line: a first
// argument that is a server address ("postgresql://...") or a back-end file ("....mdb") names the
// back end the run opens in place of DefaultDB (an address in its canonical form); the others,
// joined by single blanks, are the command line. An address that cannot be used (one holding a
// password included) leaves `backEnd` empty and `refusal` saying why, without repeating it.
struct CommandLineArguments {
    QString backEnd;
    QString refusal;
    QString commandLine;
};
CommandLineArguments SplitCommandLineArguments(const QStringList& arguments);

// A command line split into the text handed on and the debug switch: a line ending in "True"
// (case-sensitive) switches debug on, and that suffix is cut with the character before it (the
// blank), so that "PartBrowser True" still opens the part browser.
struct CommandText {
    QString text;
    bool debug = false;
};
CommandText SplitDebugSuffix(const QString& commandLine);

// Acts on the command text: opens the window of its mode word over `main` (hiding it; the words of
// the part browser, reports, variants and verification also set blnFrCmdline of `mainApi`),
// hands a "BOM" text to the Aton services' project BOM check, or an Aton command message to the
// Aton document window. Sets the run's blnEndWhenDone where the opened window ends the run.
void DispatchCommandLine(const QString& commandText, Form& main, MainWindowApi& mainApi, IAtonServices* aton);

} // namespace korvane
