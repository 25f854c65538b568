// A name map file of the databook migration ("$$$ptypestbl.txt" and its two siblings) as the
// migration reads it between steps and runs: a refused file leaves the map as it was, and a map
// that was read, written back and read again is the same map.

#include "FuzzInput.h"

#include "dxmigration/DxMapFiles.h"

KORVANE_FUZZ_INIT

namespace {

QStringList Entries(const korvane::DxNameMap& map)
{
    QStringList out;
    for (const korvane::RenameRec& e : map.Entries())
        out << e.LibName + QLatin1Char('|') + e.OldName + QLatin1Char('|') + e.NewName + QLatin1Char('|')
                   + e.LogicFamily + QLatin1Char('|') + QString::number(e.Flag);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, kPtypeMapFileName);
    DxNameMap map;
    map.Append(RenameRec{QStringLiteral("OLD"), QStringLiteral("NEW"), QStringLiteral("lib"), QString(), 1});
    const QStringList before = Entries(map);
    if (!ReadFourColAndIntegerFromfile(path, map)) {
        fuzz::Require(Entries(map) == before, "a refused map file leaves the map as it was");
        return 0;
    }
    const QStringList read = Entries(map);
    fuzz::Require(!read.isEmpty(), "a map file that is read gives entries");
    for (const RenameRec& e : map.Entries())
        fuzz::Require(map.FindOldName(e.OldName) >= 0, "every entry is found by its old name");

    // Written back (a name holding CR or LF is refused by the writer) and read again.
    const QString copy = fuzz::ScratchFolder() + QLatin1Char('/') + kGateMapFileName;
    if (WriteFourColAndIntegerTofile(copy, map)) {
        DxNameMap again;
        fuzz::Require(ReadFourColAndIntegerFromfile(copy, again) && Entries(again) == read,
                      "a map written back reads as the same map");
    }
    return 0;
}
