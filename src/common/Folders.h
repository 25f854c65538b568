#pragma once
// The three folders the system works in: the program's read-only resources, the user's own data,
// and the temporary folder of the "$$$" working files.

#include <QString>

namespace korvane {

// Read-only resources (the back-end template "qxdb.1", launch-script templates): the folder beside
// the executable in the build tree, <prefix>/share/korvane when installed. Nothing is ever written
// here.
QString ProgramFolder();

// The per-user data folder (debug log, "krvfilelist.txt", column-width files, load reports, map
// files), created on first use. Everything the original kept in its program folder lives here.
QString UserDataFolder();

// A file of the per-user data folder, by name.
QString UserDataFile(const QString& fileName);

// The folder of the working files: TEMP, else TMP, else a private folder of the user's own
// (mode 0700) under the system's temporary folder. No separator is added to an environment value.
QString GetTempFolder();

// The folders the scripts for PADS Logic ("basLogic") and PADS Layout ("basLayout") are written
// to, in the per-user data folder.
QString LogicScriptFolder();
QString LayoutScriptFolder();
// The file name of the program that the PADS launch scripts start.
QString KorvaneExeFile();
// The folder of the running korvane executable, written with "/" and without a trailing one.
QString KorvaneExeFolder();

} // namespace korvane
