#pragma once
// Item time stamps of one library: which part types or PCB decals PADS holds newer than the back
// end ("Changed"), which it holds and the back end does not ("new"), and which the back end holds
// and PADS no longer does ("missing"). PADS exports the library's items of the kind, the export's
// TIMESTAMP lines are read, and the back end's items of the library are compared with them.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IPadsApplication;

// The items read or compared, and whether that succeeded. A failure is never an empty list of
// changes: `ok` is false, and `errorText` holds what the failing step did not report itself
// (empty when its own box has been shown: an unreadable file, a failed export).
struct ItemStampsResult {
    bool ok = true;
    QList<ItemTimeStampRec> items;
    int errorNumber = 0;
    QString errorText;
};

// The error number of a malformed item in a library file.
inline constexpr int kMalformedItemError = 5;

// Exports the library's items of the kind from PADS Logic into `exportPath` and compares them with
// the back end's (decals from QX_PCB_Decals when the kind is not 0, part types otherwise). A
// failed step shows one box, critical, titled "kRV ": "<text> <number> in function
// GetChangedPartsTimeStampsLogic" (a failed export and an unreadable file only their own), and
// the result is not ok.
ItemStampsResult GetChangedPartsTimeStampsLogic(const QString& libName, IPadsApplication& logic, int kind,
                                                const QString& exportPath);
// The same through PADS Layout, its box naming GetChangedPartsTimeStamps.
ItemStampsResult GetChangedPartsTimeStamps(const QString& libName, IPadsApplication& layout, int kind,
                                           const QString& exportPath);

// Name and time stamp of every item of a PADS library ASCII file, in file order: an empty line
// with at least two lines after it before the file's "*END*" line (what follows "*END*" is no
// item, common/PadsFileEnd.h) opens an item, whose first word is the name and whose next line's
// second word is the "yyyy.mm.dd.hh.mm.ss" time stamp. A missing file gives no items. An
// unreadable file shows ReadFileToArray's box; a file without its "*END*" line (cut off while it
// was written, an empty file too) and a malformed item (no name, no time-stamp word, a time stamp
// that is not six whole numbers) give error 5 with errorText naming the file and its 1-based line
// (the file's last line that is not blank, or the item's), and no box. Each is not ok.
ItemStampsResult GetItemTimeStampsFrFile(const QString& path);

// The library's decals of QX_PCB_Decals: ItemName, TimeStamp.
QList<ItemTimeStampRec> GetDecalTimeStampsFrDB(const QString& libName, DbError* err = nullptr);
// The library's part types: ItemName = DbName = PtypeName = the stored name, or, for a generic
// part type ("\" first) with a QX_PrefixList attribute of exactly that name, one entry per name
// the list stands for with DbName = PtypeName = the generic part type's name.
QList<ItemTimeStampRec> GetPtypeTimeStampsFrDB(const QString& libName, DbError* err = nullptr);

// File items against back-end items by exact, case-sensitive name: "new" (not in the back end)
// and "Changed" (strictly later in the file, with the back end's DbName) in file order, then
// "missing" (not in the file) in back-end order. No file items: the back-end items as they are;
// no back-end items: every file item "new".
QList<ItemTimeStampRec> CompareItemTimeStamps(const QList<ItemTimeStampRec>& fileItems,
                                              const QList<ItemTimeStampRec>& dbItems);

// The part names a generic part type stands for: with the list "74LS 74HC ?4ALS" the name \00
// gives 74LS00, 74HC00, 74ALS00, 54ALS00 ("?" gives a "7" and a "5" name). Blanks are collapsed
// and "@" removed; a name without a leading "\" or a blank list gives nothing.
QStringList ExpandPrefixList(const QString& prefixList, const QString& ptypeName);

} // namespace korvane
