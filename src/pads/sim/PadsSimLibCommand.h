#pragma once
// "padssim lib": the user's registration of a library in PADS (its LIB row in the application's
// INI, and its library files made from exported ".p", ".d", ".c", ".l" files), and a listing of
// the libraries as the application sees them.

#include <QStringList>

class QTextStream;

namespace korvane {

class PadsSession;

extern const char* const kPadssimLibUsage;

// Runs "lib add logic|layout|both <name> <folder>" or "lib list logic|layout" (the arguments after
// "lib"). 0 on success; 1 with a message on `err` otherwise.
int RunPadssimLib(PadsSession& session, const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace korvane
