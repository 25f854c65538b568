#pragma once
// Which of PADS Logic and PADS Layout run, found before the PADS INI files are rewritten, and the
// start of those that ran once the files are written.

#include <QString>

namespace korvane {

// What IsPADSRunning found; the caller starts with the defaults and hands it to LaunchPADS.
struct PadsRunningState {
    bool logicRunning = false;
    bool layoutRunning = false;
    QString logicExe;          // the running PADS Logic's program file
    QString layoutExe;         // the running PADS Layout's program file
    double logicVersion = 0;   // VersionTextToNumber of the running PADS Logic's version
};

// Sets only the values of the applications that run.
void IsPADSRunning(PadsRunningState& state);

// The program file LaunchPADS starts for one application: above Logic version 9.5 the recorded
// file up to its first "SDD_HOME", then "SDD_HOME\common\win32\bin\" and "powerlogic.exe" or
// "powerpcb.exe" (separators by the path rule: "\" when the text holds "\" and no "/"); else the
// recorded file.
QString PadsProgramToStart(const QString& recordedExe, double logicVersion, bool logic);

// Starts, through the PADS session, each application that was found running with a program file.
void LaunchPADS(const PadsRunningState& state);

} // namespace korvane
