#pragma once
// What the main window's PADS boxes say of the running PADS session: the design open in PADS
// Logic and in PADS Layout ("No session" for an application that does not run), and the PADS
// installation folder, which both applications must share.

#include <QString>

namespace korvane {

struct PadsStatusTexts {
    QString logic;  // the open design of PADS Logic
    QString layout; // the open design of PADS Layout
    QString folder; // the PADS program folder, "No session", or the warning that the two differ
};

// Reads the session. With neither application running the folder is the run's strPadsRoot (looked
// up first when empty), else "No session".
PadsStatusTexts ReadPadsStatus();

} // namespace korvane
