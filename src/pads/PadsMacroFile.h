#pragma once
// PADS macro files: recorded user-interface steps that the system writes and hands to PADS Logic
// where its automation lacks an operation (opening a part type in the part editor, printing the
// design to PDF). Lines end with CR LF, in the 8-bit code page PADS reads.

#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// Deletes a file when it exists; false when it exists and could not be deleted.
using MacroFileDeleter = std::function<bool(const QString& path)>;

// A text between double quotes in a macro line ends at the next quote or line break: a text
// holding one would change the statement PADS runs. True when the text can stand there.
bool FitsInMacroQuotes(const QString& text);

// The editor macro file to write next in the folder: "OpenDE1.mcr" and "OpenDE2.mcr" take turns
// so that one can be written while PADS may still hold the other.
QString PickOpenDEMacroFile(const QString& folder);

// Has the application run the macro file to its end, then removes the file: an editor macro is
// written afresh for each use and is no file of the user's.
PadsStatus RunEditorMacroAndRemove(IPadsApplication& app, const QString& file, const QString& macroName);

// Writes the part-editor macro for the part type, runs it as "Mac1" and removes it. The library
// name is not used. A part-type name holding a double quote or a line break cannot stand in a macro line:
// nothing is written or run, and the status says so.
PadsStatus OpenPtypeInLogicPartEditor(ILogicApplication& app, const QString& partTypeName, const QString& libraryName,
                                      const QString& macroFolder);

// The PDF file beside a design: a final ".sch" (any case) or else the file's extension is
// replaced by ".pdf"; a name without extension gets ".pdf" appended.
QString PdfPathOfDesign(const QString& designFullName);

// Writes the macro that prints the active design to its PDF file and runs it. False when there is
// no open design, its PDF path cannot stand in a macro line, or WriteAndRunPdfMacro fails.
bool CreatePdfOfDesign(ILogicApplication& app, const MacroFileDeleter& deleteFile = {});

// Writes the lines to the first of "$$var0.mcr" .. "$$var9.mcr" in the application's
// DefaultFilePath that could be freed and runs it as "cPDF". `macroPath` receives the file used,
// or the last one tried when none could be freed; it is left alone when writing fails.
bool WriteAndRunPdfMacro(ILogicApplication& app, const QStringList& lines, QString& macroPath,
                         const MacroFileDeleter& deleteFile = {});

} // namespace korvane
