// A PADS Layout design export as the design loader reads its parts and their assembly options
// (ReadPartsFrAsciiExport): every record a part line of the file, no part of a refused file, and
// the same records and fault when the unchanged lines are read again.

#include "FuzzInput.h"
#include "FuzzRecords.h"

#include "pads/DesignPartsLayout.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QStringList lines = fuzz::Lines(data, size);
    const QString delimiter = QStringLiteral("_");
    std::optional<DesignExportFault> fault;
    const QList<DesignPartRec> parts = ReadPartsFrAsciiExport(lines, delimiter, fault);
    fuzz::Require(!fault || parts.isEmpty(), "a refused Layout export gives no parts");
    for (const DesignPartRec& part : parts) {
        fuzz::Require(!part.RefDes.isEmpty(), "a Layout part record has a designator");
        fuzz::Require(part.Layer == 1 || part.Layer == 2, "a Layout part is on the top or the bottom");
        fuzz::Require(part.SourceKind == 1, "a Layout part record comes from PADS Layout");
    }
    std::optional<DesignExportFault> again;
    fuzz::Require(fuzz::Described(ReadPartsFrAsciiExport(lines, delimiter, again)) == fuzz::Described(parts)
                      && again.has_value() == fault.has_value(),
                  "unchanged Layout design lines read twice give the same parts");

    // The line readers on every line.
    for (const QString& line : lines) {
        DesignPartRec rec;
        bool found = false;
        ReadPartLine(line, rec, found);
        QStringList words;
        fuzz::Require(SplitToWordsCount(line, words) == words.size(), "a word count is the number of words");
    }
    return 0;
}
