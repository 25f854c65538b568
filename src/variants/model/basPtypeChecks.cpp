/*
 * Answers whether a part type is in the library and whether a part's decal is one of its decals.
 * The free functions and the cache all go through ReadPtype, which shows a failed read itself, so
 * the callers just answer false. The cache keeps successful reads by part type name, including the
 * answer that a type does not exist.
 */
#include "variants/model/basPtypeChecks.h"

#include "common/MessageBox.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartDataLookups.h"

namespace korvane {

namespace {

void ShowLookupError(const char* function, const DbError& err)
{
    MsgBox(QStringLiteral("Error in function '%1' : %2 %3")
               .arg(QLatin1String(function))
               .arg(err.number)
               .arg(err.description),
           MsgButtons::OK, QStringLiteral("Error:"));
}

// Exists, with the decal list when asked; false on a read failure (shown).
bool ReadPtype(const QString& ptypeName, const char* function, bool& exists, QStringList* decals)
{
    DbError err;
    exists = PtypeExists(ptypeName, &err);
    if (err.IsSet()) {
        ShowLookupError(function, err);
        return false;
    }
    if (exists && decals) {
        // Splitting an empty text would give one empty entry, so an empty field is turned into an
        // empty list instead.
        QString list;
        GetPtypeFieldValue(ptypeName, QStringLiteral("QX_DECAL"), list); // Null reads empty
        *decals = list.isEmpty() ? QStringList() : list.split(QLatin1Char(':'));
    }
    return true;
}

bool DecalAmong(const DesignPartRec& part, const QStringList& decals)
{
    if (part.Decal.isEmpty())
        return false;
    // A part with the decal text "R0603:R0805" is looked up as "R0603".
    return decals.contains(part.Decal.section(QLatin1Char(':'), 0, 0));
}

} // namespace

bool IsPtypInDB(const QString& ptypeName)
{
    bool exists = false;
    return ReadPtype(ptypeName, "IsPtypInDB", exists, nullptr) && exists;
}

bool IsDecalInPtype(const DesignPartRec& part, const QString& ptypeName, bool& notFound)
{
    bool exists = false;
    QStringList decals;
    if (!ReadPtype(ptypeName, "IsDecalInPtype", exists, &decals))
        return false;
    // A failed read has returned before this, leaving notFound as the caller set it.
    notFound = !exists;
    return exists && DecalAmong(part, decals);
}

bool PtypeCheckCache::IsPtypInDB(const QString& ptypeName)
{
    auto it = m_entries.find(ptypeName);
    if (it == m_entries.end()) {
        Entry e;
        // The decals are read although this question does not need them, so that the entry also
        // serves a later IsDecalInPtype.
        QStringList decals;
        if (!ReadPtype(ptypeName, "IsPtypInDB", e.exists, &decals))
            return false; // not kept: the next cell asks again
        e.read = true;
        e.notFound = !e.exists;
        e.decals = decals;
        it = m_entries.insert(ptypeName, e);
    }
    return it->exists;
}

bool PtypeCheckCache::IsDecalInPtype(const DesignPartRec& part, const QString& ptypeName, bool& notFound)
{
    auto it = m_entries.find(ptypeName);
    if (it == m_entries.end()) {
        Entry e;
        if (!ReadPtype(ptypeName, "IsDecalInPtype", e.exists, &e.decals))
            return false;
        e.read = true;
        e.notFound = !e.exists;
        it = m_entries.insert(ptypeName, e);
    }
    notFound = it->notFound;
    return it->exists && DecalAmong(part, it->decals);
}

} // namespace korvane
