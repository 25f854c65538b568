#pragma once
// The PADS INI library search list and logic families as library management reads them: the
// records of the "[Library_List]" block with their file dates, the logic-family block, and the
// back end's copy of the list (the list setting "librarypaths").

#include "library/manage/LibCompare.h"
#include "pads/PadsLibraryList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The INI's library list for the library comparison: PathOrStatus = LibPath, LibName, TimeStamp =
// the part-type (`decals` false) or decal file's date. `logic` does not change the result. An
// unreadable file shows "Could not read ini file from '<path>'" titled "Error in reading ini
// file"; it and a missing file give no records. synFound/synValue get the block's SYN row and
// stay as they were without one.
QList<LibFileRec> ReadLibListFrIni(const QString& iniPath, bool logic, bool decals, bool& synFound, int& synValue);

// The library list of INI lines already read; the lines are not changed.
QList<LibraryRec> GetLibPFrINI(const QStringList& lines, const QString& caller, bool logic, bool decals,
                               bool& synFound, int& synValue, QStringList* missing = nullptr);

// The records of the block in order, "Empty filename" rows skipped, the SYN row (the last one
// when there are several) into synFound/synValue. FileDate is the time of the library's file
// (LibraryFileOf); a missing file leaves it null. The file counts as missing only when the library
// has no file of any kind (a library of decals only lacks no part-type file); the missing files go
// to NoteMissingLibraryFiles after the last row, or, with `missing`, to the caller instead. A
// library named exactly "con" gets the reserved-name warning and stays in the list.
QList<LibraryRec> PickLibPathsFrIni(const QStringList& lines, const QString& tag, bool logic, bool decals,
                                    bool& synFound, int& synValue, QStringList* missing = nullptr);

// The one notice of missing library files for the whole run, whichever window read the list: one
// box "Warning! Following library files were not found:" naming the files, shown only when the
// libraries missing differ from those of the last list noted. A library counts once whatever kind
// of its file was asked for; an empty list is noted too, so a library found again and then lost
// again is named again.
void NoteMissingLibraryFiles(const QStringList& missing);

// The part-type (or, with `decals`, decal) file of a library: LibPath + ".pt"/".pd" + the run's
// library version word. A run that has no word yet takes the PADS session's (and keeps it); without
// one either, the file of any version word that exists, else the one of version word "9".
QString LibraryFileOf(const QString& libPath, bool decals);

// The non-empty lines strictly between the first line holding "[Logic_Family" (searched from the
// second line on) and the first later line holding "[macros]" in any letter case.
QStringList PickLFFrStr(const QStringList& lines, const QString& caller);
// PickLFFrStr, and `iniLibDir` set to the file's LibDir value.
QStringList GetLogFamFrINI(const QStringList& lines, const QString& caller, QString& iniLibDir);

// The back end's copy: one record per "librarypaths" value (name after its last separator, folder
// up to and including it, date null). False with `recs` emptied when there are no rows; a database
// error shows "Error in function ReadLibPathfrDB" and gives false too.
bool ReadLibPathfrDB(QList<LibraryRec>& recs);

void AppendLibraryRec(const LibraryRec& rec, QList<LibraryRec>& list);
// True when the record's LibPath is an element of the list (exact, case-sensitive).
bool IsLibPathInList(const LibraryRec& rec, const QStringList& list);

} // namespace korvane
