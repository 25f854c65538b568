#pragma once
// The debug log and the message list. Long operations collect report lines in a message list
// (a QStringList) and show or write it at their end; in debug mode they append progress and error
// lines to the debug log, a plain text file in the user data folder. Logs are the program's own,
// read by people on this machine and by no PADS program: they are UTF-8, so every character of a
// line is kept whatever the ANSI code page.

#include <QString>
#include <QStringList>

namespace korvane {

// The program's short name and version, "kRV 9.7.65".
QString ProgramVersionText();
// The version alone, "9.7.65", as the back end stores it.
QString ProgramVersion();

// The file name of the debug log, and its path in the user data folder.
QString DebugLogFileName();
QString DebugLogFilePath();

// Appends the text and CR LF, in UTF-8, to the file, creating it when missing. Each call opens and closes
// the file, so a line written just before a crash is on disk. Never fails towards the caller: a
// line that cannot be written is lost.
void AppendToLog(const QString& text, const QString& path);

// Appends the text to the message list and, when `writeLog` is set, writes the whole list to the
// run's debug log path (replacing the file through WriteWholeFile), one element per line in UTF-8
// with CR LF.
void AddToArrayWithLog(QStringList& list, const QString& text, bool writeLog);

} // namespace korvane
