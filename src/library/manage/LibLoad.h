#pragma once
// Loading, updating and unloading whole libraries of the back end from the running PADS
// application: part-type libraries through the part-type import, PCB decal libraries through the
// decal reader and writer, each followed by the library's time stamp in QX_Libraries. A library is
// stamped only when its export succeeded and the loader stored it (or stored it as an empty
// library), so a failed export or import never makes a library look in step. No box here opens
// while a write transaction is open.
#include "database/PartTableServices.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvane {

class IProgress;
class ILogicApplication;

// What a load shows while it runs, and its debug lines.
struct LibLoadUi {
    IProgress* progress = nullptr;
    std::function<void(const QString&)> status;  // the window's status label
    bool debug = false;                           // progress lines to the debug log
    QStringList* debugLines = nullptr;            // the window's debug-line list
};

// The export targets: "$$$korvanetmp.p" and "$$$korvanetmp.d" in the temporary folder.
QString PtypeExportPath();
QString DecalExportPath();

// Loads the part-type libraries `names` in order through PADS Logic (`logic`) or PADS Layout.
// Each library's report lines are appended to `report`, all of them in their order. A library is
// stamped (kind 0, the time of its ".pt" file read right after the export) only when the import
// stored it or emptied it; its name then goes to `loaded`.
// - A library the application does not list: "<name> not found in PADS Logic " (or "... Layout "),
//   titled "kRV ", and the loader stops.
// - A PADS Logic export that fails: "Error in LoadSelectedPtypeLibs: <n> <text>" titled "kRV "
//   (a malformed library file named with its line). A PADS Layout export that fails has shown its
//   "Problem:" box. Either way, and after an import that failed, the next library follows and the
//   report ends with "Libraries not loaded: <names>". An application that has gone skips the library.
// True only when every library was loaded.
bool LoadSelectedPtypeLibs(const QStringList& names, QStringList& report, bool logic, bool& duplicates,
                           QStringList* loaded = nullptr, const LibLoadUi& ui = {});

// Loads the PCB decal libraries `names` (empty names skipped) through PADS Logic (`logic`) or
// PADS Layout: whole libraries, or with `byTimeStamps` only those whose item time stamps differ
// (a library without differences gives "No differences in TimeStamps, library: <name>" and is
// stamped again; decals PADS no longer holds get the library "Ex_<name>"). A complete export
// without decals gives "No Layout decals in Library <name>" and is stamped. A failed export, an
// unreadable or malformed export and a failed store are neither stored nor stamped, and the next
// library follows. Stamps are kind 1 from the application's decal-file time. The names of the
// decals written go to `addedDecals`, the libraries loaded to `loaded`. Returns the report.
QStringList LoadSelectedDecalLibs(bool logic, const QStringList& names, bool skipDetail, bool byTimeStamps,
                                  bool& duplicates, QStringList& addedDecals, QStringList* loaded = nullptr,
                                  const LibLoadUi& ui = {});

// The back end holds part types (kind 0) or Decals rows (kind 1) of the library.
bool LibraryHeldInDb(const QString& name, int kind);

// What the user said, before anything was removed, about the part types held in the back end only
// (library/formats/BackEndOnly.h) of the part-type libraries an unload is to remove.
struct UnloadWord {
    QStringList unload;                // the libraries to unload, in the order given
    QStringList kept;                  // those the user kept whole (No, Enter)
    QStringList unread;                // those whose marks could not be read (their box said why): kept too
    QHash<QString, QSet<qint64>> drop; // by library: the marks named in its question that the user let go (Yes)
};
// Asks once about each library of `names` that holds such part types, in the order given, before
// any transaction: "The library '<L>' holds <n> part types held in the back end only: PADS may not
// have taken their values:" with their first 20 names, as the load asks, and "Click Yes to unload
// the library with them (...), No to keep the library whole in the back end (...), or Cancel to
// unload nothing." (YesNoCancelDefaultNo, "Back end only..."). Yes lets the unload drop the marks
// named; No and Enter keep that library whole while the other libraries go on; Cancel: false, and
// nothing is to be unloaded (a user who cancels a question of a command expects the command not to
// have run). A library whose marks could not be read is kept (its box said why).
bool AskBeforeUnloadingBackEndOnly(const QStringList& names, UnloadWord& word);
// The words, after the unload, for the libraries the user kept whole: "The library '<L>' was not
// unloaded: it is kept whole in the back end, as answered, ..."; "" for none.
QString KeptWholeText(const QStringList& kept);

// Removes a part-type library: its Parttypes rows with their child and side-table rows (one
// transaction), then its kind-0 QX_Libraries row. Shows "Error <n> <text> in function
// 'cmdUnload'." after the transaction has ended when it fails. The library's part types held in
// the back end only are read again in that transaction, under the library's lock: a mark that
// `dropBackEndOnly` does not name (set or renewed after the question, or with no question asked)
// keeps the library whole, and a box titled "Back end only..." says so after the transaction, in
// the words of the one or the other.
bool UnloadPtypeLibrary(const QString& name, IPartTableServices& parts, IProgress* progress,
                        const QSet<qint64>& dropBackEndOnly = {});

// Removes a decal library's Decals rows and their QX_PCB_Decals_Attributes rows in one
// transaction; its QX_PCB_Decals rows stay. A failure rolls back and then shows
// "Error <n> <text> in function 'UnloadDecals'.". `kind` is not used.
bool UnloadDecals(const QString& name, int kind);

// Unloads the library of the kind (0 part types, 1 decals) when the back end holds any of it, and
// removes its time stamp of that kind only when nothing of it is left: after a failed unload (or
// one refused for part types held in the back end only) the stamp stays with the rows it belongs
// to. `dropBackEndOnly` as for UnloadPtypeLibrary.
bool UnloadLibrary(const QString& name, int kind, IPartTableServices& parts, IProgress* progress,
                   const QSet<qint64>& dropBackEndOnly = {});

// "LibDir" of the "powerlogic.ini" in the folder of the Logic program (no trailing separator), ""
// when the key is absent. A file that gives no lines shows "Could not find ini file, will use
// application folder for backup." titled "No ini?" and gives the per-user data folder.
QString GetLibDirFromLogicIni(ILogicApplication& logic);
// The value of `key` in that file; "" when the file gives no lines. No box.
QString GetLogicIniValue(ILogicApplication& logic, const QString& key);

// Shows the report of a Load: with `duplicates` it goes to "Duplicatesreport.txt" (for a decal
// load with the "Added Decals:" section) and is opened, without a box; otherwise up to 16 lines
// of a part-type load in an OK box, a decal load to "loadreport.txt" opened; 17 lines or more the
// Yes/No box "Library load report..." with the first 15 lines and "...", Yes writing and opening
// "loadreport.txt". False when a report file could not be replaced ("Temp file busy?") or written
// (the code page's refusal in its box): the report of the last load then stays, and is not opened.
bool ShowLoadReport(const QStringList& report, bool duplicates, bool decalLoad, const QStringList& addedDecals);

} // namespace korvane
