// A PCB decal library export (".d") as library management reads it into decal records.

#include "FuzzInput.h"

#include "library/formats/PcbDecalReader.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    // The lines the file reader keeps (ReadDecalAsciiToArray over the same text).
    const QStringList all = fuzz::Lines(data, size);
    QList<DecalFileLine> lines;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& line = all.at(i);
        if (line.isEmpty() || line.startsWith(QStringLiteral("*PADS-LIBRARY-"))
            || line.startsWith(QStringLiteral("*END*")))
            continue;
        lines.append(DecalFileLine{line, i + 1});
    }
    PCBDecalAsciiToPD_Items(lines, nullptr, QStringLiteral("fuzz.d"));
    return 0;
}
