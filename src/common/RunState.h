#pragma once
// The flags and paths of one run that several subsystems read: the debug switch and log paths,
// the command-line run, the PADS folder, the Aton state, the library check flags and the copies of
// settings that the General Settings window keeps current. They live here, below every subsystem,
// so that a window can read them without linking the shell. The main window fills most of them at
// start-up and activation; the windows named beside each member change them during the run.

#include <QString>
#include <QStringList>

namespace korvane {

struct RunState {
    // Debug log.
    bool blnDebug = false;       // the command line ended in "True", or the Debug mode box is on
    QString strDebugLogPath;     // where debug-log lines go (the Variant Manager points it elsewhere)
    QString strAtonLogPath;      // where the Aton broker link and Aton windows log

    // Command-line runs.
    bool blnCmdLineRun = false;  // a mode word started this activation: its window ends the program
    bool blnEndWhenDone = false; // the opened window ends the program when its work is done

    // PADS (the back end's own status is Backend::strDBStatus).
    QString strPadsRoot;         // the PADS installation folder
    QString strLibExtension;     // PADS version word of library file names: "07" or "9"
    bool blnUseLog = false;      // preference UseLog: usage rows go to tblLogs

    // Excel.
    QString strExcelSourceWorkbook; // the workbook file the user chose as source in this run

    // Aton.
    bool blnAtonEnabled = false;
    bool blnAtonModuleOK = false;
    QString strAtonBaseURL;      // base address of broker requests; set when an Aton window activates
    bool blnAtonAllFields = false; // document requests take every field of an answer (AtonDesignAllFields)
    QString strAtonModulePath;   // the separate Aton interface module (per-user setting padsupdatepath)
    bool blnAtonIgnoreCase = false; // the stored AtonIgnoreCase switch; the library comparison matches names letter case aside whatever it says

    // Library checks at start-up.
    bool blnTrackLibPaths = false;      // registry TrackLibPaths
    bool blnChecklibdates = false;      // registry Checklibdates
    bool blnIgnoreLibPathCheck = false; // the user chose to skip the path check for this run
    bool blnLibsChanged = false;        // the library load window found a "Changed" library
    bool blnPadsSessionLibs = false;    // the last comparison found a running PADS Logic or PADS Layout
    bool blnLibLoadClosed = false;      // the user closed the library load window once
    QStringList strMissingLibsNoted;    // the libraries the last notice of missing library files named
    // The library-Excel conversion window: the last library-list refresh found a running PADS
    // Logic; and the window handed control back to the main window (the main window reads neither).
    bool blnLogicActive = false;
    bool blnReturnedToMain = false;

    // Copies of settings, kept current by the General Settings window.
    bool blnUseVolumes = false;
    bool blnUseInventory = false;
    bool blnUseRemapping = false;
    bool blnAttrTables = false;
    bool blnDxTables = false;
    QString strUrlAttributeName; // the part-type datasheet attribute
    QStringList strUrlPaths;     // the datasheet folders
    // The datasheet links of the part type selected last in the part editor or the part browser:
    // its link list (replaced by the full path when its first reachable entry was found in a
    // datasheet folder), and whether the list holds more than one entry.
    QString DatasheetLink;
    bool SeveralDatasheetLinks = false;

    // The design loaded in the variant manager. The variant manager sets blnVariantsFromLayout at
    // each load from PADS (true from PADS Layout, false from PADS Logic; a load from the back end
    // leaves it); the design loader adds the split attribute while it is true. blnUse1pinSmd is
    // the last value of the preference Use1pinSmd, set by the Layout parts reader and the variant
    // manager, and by the variant settings window from its two SMD check boxes.
    bool blnVariantsFromLayout = false;
    bool blnUse1pinSmd = false;

    // The project window's load from PADS Layout sets it just before it calls the design loader
    // and clears it right after (and before a load from PADS Logic): while it is set, the Layout
    // parts reader reads every component through PADS whatever VarIgnoreCoords says.
    bool blnProjectLayoutLoad = false;

    // Design loading. strRemapAttribute and strRemapIdxAttribute are the settings RemapAttribute and
    // RemapIdxAttribute as the design loader last read them while remapping was on (the Logic reader
    // takes the name it remaps by from its caller and keeps it here); strRevField is the setting
    // RevField, read once while empty and kept for the run. blnLogicParseProblem is set by the Logic
    // design reader at a malformed part line; the project window clears it before each load, the
    // Layout path of the design loader clears it, and the Logic path reads it.
    QString strRemapAttribute;
    QString strRemapIdxAttribute;
    QString strRevField;
    bool blnLogicParseProblem = false;
};

// The state of this run; the test main resets it before every test.
RunState& CurrentRun();

} // namespace korvane
