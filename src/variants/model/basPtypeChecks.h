#pragma once
// The two library look-ups behind the colours of the variant manager's grid, also used without
// that window (the Logic variants of the variant output ask IsPtypInDB): whether a part type is in
// the library, and whether a part's decal is one of a part type's decals. Both read Parttypes
// through the library formats' look-ups with bound values.

#include "common/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

// True when the part type has a row in Parttypes (exact name). A read failure shows "Error in
// function 'IsPtypInDB' : " + number + " " + description (title "Error:") and gives false.
bool IsPtypInDB(const QString& ptypeName);

// True when the part's decal (its Decal text up to the first ":") is one of the part type's
// decals (its QX_DECAL split at ":"), exact. No such part type: false with `notFound` true; an
// empty decal list or an empty part decal: false with `notFound` false. A read failure shows its
// box (as IsPtypInDB, naming 'IsDecalInPtype') and gives false.
bool IsDecalInPtype(const DesignPartRec& part, const QString& ptypeName, bool& notFound);

// The answers of one grid build: a part type is looked up once however many cells show it (the
// library cannot change within a build).
class PtypeCheckCache {
public:
    bool IsPtypInDB(const QString& ptypeName);
    bool IsDecalInPtype(const DesignPartRec& part, const QString& ptypeName, bool& notFound);

private:
    struct Entry {
        bool exists = false;
        bool read = false;      // the decal list was read
        bool notFound = false;
        QStringList decals;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace korvane
