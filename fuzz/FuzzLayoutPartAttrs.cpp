// The export of the open board that the design verification reads ("$$$korvanetmp.asc"): the
// parts with their PART and PARTTYPE attributes, and the parts per decal with their DECAL
// attributes; the same records when the unchanged file is read again.

#include "FuzzInput.h"
#include "FuzzRecords.h"

#include "pads/LayoutPartAttrs.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("$$$korvanetmp.asc"));
    const QStringList ignored = {QStringLiteral("Cost"), QStringLiteral("Note*")};
    const MetricConversion toMils = [](const QString& value) { return value.chopped(2) + QStringLiteral("mil"); };

    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, ignored, toMils, nullptr);
    const QList<DesignPartRec> decalParts = ReadDecalAttrsFrLayoutFile(path, ignored, toMils, nullptr);
    fuzz::Require(fuzz::Described(ReadPartAttrsFrLayoutFile(path, ignored, toMils, nullptr)) == fuzz::Described(parts),
                  "an unchanged Layout export read twice gives the same parts");
    fuzz::Require(fuzz::Described(ReadDecalAttrsFrLayoutFile(path, ignored, toMils, nullptr))
                      == fuzz::Described(decalParts),
                  "an unchanged Layout export read twice gives the same parts per decal");

    // The look-ups the verification makes in the records.
    for (const DesignPartRec& part : parts) {
        fuzz::Require(FindPartByRefDes(parts, part.RefDes).has_value(), "a part is found by its designator");
        FindPartsByDecal(parts, part.Decal.section(u':', 0, 0));
        FindPartsByPtype(parts, part.Parttype);
        StripFromAtSign(part.Parttype);
    }
    return 0;
}
