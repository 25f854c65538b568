#pragma once
// The files around the choice of a back end: the template a new back end is copied from, and the
// list of known back ends "krvfilelist.txt".

#include <QString>

namespace korvane {

// The template's file name in the program folder.
inline constexpr char kTemplateFileName[] = "qxdb.1";
// The known back-end list's file name.
inline constexpr char kKnownDbListFileName[] = "krvfilelist.txt";

// Creates a new back end at `path` (".mdb" appended when needed) as a copy of the template in
// `programFolder`; for a server address, the schema in the server's empty database (`message`
// says why not, naming the address). A missing template sets `message` to "Initial database <source> not found.";
// a failing copy leaves `message` as it was. An existing file at `path` is never replaced.
bool CopyTemplateBackEnd(const QString& programFolder, QString& path, QString& message);

// The known back-end list: in the folder of the per-user setting KrvFilelistLocation, else in the
// per-user data folder. Computed afresh on every call.
QString KnownDbListPath();

} // namespace korvane
