#pragma once
// Library change detection: the libraries of a running PADS application and of the back end, the
// split into only-in-PADS, in-both and only-in-the-back-end, against the time stamps recorded at
// each load in QX_Libraries (read and written through library/formats/LibraryTimeStamps.h, which
// this header brings along). A library is "Changed" when the file time recorded at its last load
// differs, in either direction, from its file's time now.

#include "database/SqlHelpers.h"
#include "library/formats/LibraryTimeStamps.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace korvane {

class IPadsApplication;

// One library in a comparison.
struct LibFileRec {
    // From PADS: the library's full path without extension. From the back end: empty. In the
    // in-both result: "Changed" or empty.
    QString PathOrStatus;
    QString LibName;      // the key of every comparison, compared exactly
    // From PADS: the time of the library's file of the compared kind; from the back end: the time
    // stored in QX_Libraries. Null when there is no file or no row.
    QDateTime TimeStamp;
    // From PADS only: the time of the library's PCB decal file, whatever the kind; null otherwise.
    QDateTime SecondDate;
};

// The libraries of a running PADS Logic, in search order, with the times of the file
// fullName + `extension` (".pt9", ".pd9") and of its PCB decal file (".pd" + the run's library
// version word). False when the library walk fails; the records after the failing one stay empty.
bool ReadLibListFrSession(IPadsApplication& app, const QString& extension, QList<LibFileRec>& list);
// The same through a running PADS Layout.
bool ListAppLibraries(IPadsApplication& app, const QString& extension, QList<LibFileRec>& list);

// The back end's libraries of part types (`decals` false, from Parttypes) or PCB decals (true,
// from Decals), distinct names in name order, each with its stored time stamp of that kind. Part
// types without a library name give one record with an empty name. A database error gives an
// empty list and fills `err`: never a list read in part.
QList<LibFileRec> ReadLibListFrDB(bool decals, DbError* err = nullptr);

// The records of `a` whose name is in no record of `b` (without regard to case, `SameNameNoCase`, as
// the back end holds library names); all of `a` when `b` is empty.
QList<LibFileRec> GetLibsNotIn(const QList<LibFileRec>& a, const QList<LibFileRec>& b);
// The records of the back-end list whose name (in any case) the PADS list holds, each with PathOrStatus
// "Changed" when its time differs from that of the first PADS record of the name, else empty.
// A "Changed" one sets CurrentRun().blnLibsChanged; nothing clears it here.
QList<LibFileRec> GetLibsInBoth(const QList<LibFileRec>& dbList, const QList<LibFileRec>& padsList);

// The time of a library's file of one kind (0 ".pt", 1 ".pd", then the run's library version
// word) named from the library's fullName as the application reports it; null for an unknown
// library, another kind or a missing file.
QDateTime GetLogicLibFileDate(IPadsApplication& app, const QString& libName, int kind);
QDateTime GetLayoutLibFileDate(IPadsApplication& app, const QString& libName, int kind);

} // namespace korvane
