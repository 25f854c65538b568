// A part-type library export (".p") as library management reads it, up to the records that go
// to the back end.

#include "FuzzInput.h"

#include "library/formats/PartTypeAsciiReader.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QStringList lines = fuzz::Lines(data, size);
    // One logic family with a value attribute of its own, the rest with the default one.
    PairTable valueAttrs;
    StringPairRec pair;
    pair.Name = QStringLiteral("RES");
    pair.Content = QStringLiteral("Value");
    valueAttrs << pair;
    QList<PtypeItemRec> items;
    QString errorText;
    bool empty = false;
    PartTypesFromLines(lines, QStringLiteral("fuzz.p"), QStringLiteral("fuzz"), valueAttrs,
                       QStringLiteral("VALUE"), items, errorText, empty);
    for (const QString& line : lines) {
        GetQuotedAttrName(line);
        GetAttrValueFrLine(line);
    }
    return 0;
}
