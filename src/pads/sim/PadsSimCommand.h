#pragma once
// The padssim command line: the user's own actions in the simulated PADS (starting and quitting
// the applications, opening and closing designs) and the other windows on the desktop.

#include <QStringList>

class QTextStream;

namespace korvane {

class PadsSession;

// Runs one command (the arguments after the program name). 0 on success; 1 with a message on
// `err` otherwise.
int RunPadssim(PadsSession& session, const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace korvane
