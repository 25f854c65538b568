/*
 * Holds the known back ends in memory between their text file and a list box. Reading replaces the
 * entries, and the adding methods change memory only, so their caller has to write the file and
 * refill the box afterwards. Removing saves by itself but leaves the box to the caller.
 */
#include "shell/KnownBackEnds.h"

#include "common/ListHelpers.h"
#include "common/ListModels.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "shell/BackEndFiles.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"

namespace korvane {

QString KnownBackEnds::FilePath() { return KnownDbListPath(); }

void KnownBackEnds::Read(const QString& callerTag)
{
    strKnownDBs = ReadFileToArray(FilePath(), callerTag);
    // A server address written into the file by hand is listed without a password.
    for (QString& entry : strKnownDBs)
        if (IsServerAddress(entry))
            entry = ShownBackendName(entry);
}

bool KnownBackEnds::Write() const { return WriteArrayToFile(strKnownDBs, FilePath()); }

bool KnownBackEnds::Add(const QString& path) { return AddStrIfNew(path, strKnownDBs); }

void KnownBackEnds::AddSorted(const QString& path)
{
    // The sort below runs even when the path was listed already, so the order can change without
    // an addition.
    AddStrIfNew(path, strKnownDBs);
    SortStringArray(strKnownDBs, false);
}

void KnownBackEnds::Remove(const QStringList& entries)
{
    bool anyLeft = false;
    strKnownDBs = ArrayAMinusArrayB(strKnownDBs, entries, anyLeft);
    Write();
}

void KnownBackEnds::FillList(ListViewModel& list) const
{
    FillListViewFromArray(list, strKnownDBs);
    ClearListViewSelection(list);
}

} // namespace korvane
