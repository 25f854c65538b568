#pragma once
// The PADS program folder of the running PADS session and the library version word it implies.
// They read only the PADS session and the run state, so library management and the shell share
// them.

#include <QString>

namespace korvane {

// Sets the run's strPadsRoot to the program folder of the running PADS Logic, else of the running
// PADS Layout, without a trailing separator; "" when neither runs. True when it is not empty.
bool FindPADSRoot();

// The PADS version word of library file names for a PADS folder: "07" when it contains "2007",
// else "9" when it contains "9." or "PADSVX" (case-sensitive), else `current` unchanged.
QString LibExtensionForPadsRoot(const QString& padsRoot, const QString& current);

// The library version word of the PADS version the session reports ("07" for 2007, else "9"):
// the running PADS Logic's, else the running PADS Layout's, else the version the machine's session
// holds; `current` unchanged when no session is known.
QString LibExtensionForSession(const QString& current);

} // namespace korvane
