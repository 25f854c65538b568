// A library XML file that Aton exports, as the library comparison reads it against the part types
// of the loaded libraries (PickAtonLibDataFrXMLAll, and the broker client's copy): the count it
// gives is the records it appended, and the unchanged file read again gives the same records.

#include "FuzzInput.h"
#include "FuzzRecords.h"

#include "aton/workflows/AtonLibraryReader.h"

KORVANE_FUZZ_INIT

namespace {

// Part types of two libraries, the item codes of the tests' library file among them; one code is
// carried by two part types.
QList<korvane::PtypeItemCodeRec> Index()
{
    using korvane::PtypeItemCodeRec;
    return {
        PtypeItemCodeRec{QStringLiteral("RES100"), QStringLiteral("passive"), QStringLiteral("R-100"), QStringLiteral("A")},
        PtypeItemCodeRec{QStringLiteral("CAP10N"), QStringLiteral("passive"), QStringLiteral("C-200"), QStringLiteral("B")},
        PtypeItemCodeRec{QStringLiteral("CAP10N_2"), QStringLiteral("other"), QStringLiteral("C-200"), QStringLiteral("B")},
        PtypeItemCodeRec{QStringLiteral("LM358"), QStringLiteral("other"), QStringLiteral("U-300"), QString()},
        PtypeItemCodeRec{QStringLiteral("ONE"), QStringLiteral("other"), QStringLiteral("1"), QStringLiteral("1")},
    };
}

struct LibraryRead {
    qint32 result = 0;
    qint32 count = 0;
    QList<korvane::AtonPartRec> parts;
    QStringList libraries;
    QStringList duplicates;

    QStringList Described() const
    {
        return QStringList{QString::number(result), QString::number(count)} + korvane::fuzz::Described(parts)
             + libraries + duplicates;
    }
};

LibraryRead Read(const QString& path, bool clientCopy, bool useVersion)
{
    using namespace korvane;
    static const QList<PtypeItemCodeRec> index = Index();
    const QStringList fields = {QStringLiteral("Value"), QStringLiteral("TC")};
    LibraryRead read;
    // Records from a position after one already there, as a second file of a run appends.
    read.parts.resize(1);
    read.count = 1;
    const QString log = fuzz::ScratchFolder() + QStringLiteral("/aton.log");
    read.result = clientCopy ? PickAtonLibDataFrXMLAllN(path, read.parts, nullptr, read.count, false, fields,
                                                        read.libraries, useVersion, read.duplicates, log, index)
                             : PickAtonLibDataFrXMLAll(path, read.parts, nullptr, read.count, false, fields,
                                                       read.libraries, useVersion, read.duplicates, log, index);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("library.xml"));
    for (const bool clientCopy : {false, true}) {
        for (const bool useVersion : {false, true}) {
            const LibraryRead read = Read(path, clientCopy, useVersion);
            fuzz::Require(read.result == 0 || read.result == read.count, "the library reader gives its record count");
            fuzz::Require(read.parts.size() == read.count, "the library reader appends one record per count");
            fuzz::Require(Read(path, clientCopy, useVersion).Described() == read.Described(),
                          "an unchanged library file read twice gives the same records");
        }
    }
    return 0;
}
