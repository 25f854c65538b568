// A PADS Logic design export as the design loader reads its parts (ReadAttrsFrLogicFile), with
// the part-type tables it reads beside them: one record per designator, a result that says
// whether parts were delivered, and the same records when the unchanged file is read again.

#include "FuzzInput.h"
#include "FuzzRecords.h"

#include "pads/DesignPartsLogic.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("design.txt"));
    // An ignored name and an ignored prefix; values in millimetres converted as the loader does.
    const QStringList ignored = {QStringLiteral("Cost"), QStringLiteral("Note*")};
    const MetricConversion toMils = [](const QString& value) { return value.chopped(2) + QStringLiteral("mil"); };
    LogicReadSettings settings;
    settings.VarDisplayParttype = QStringLiteral("VARTABLE");

    QList<DesignPartRec> parts;
    QList<DesignPartRec> tableParts;
    const bool read = ReadAttrsFrLogicFile(path, {}, ignored, toMils, parts, tableParts, nullptr, settings);
    fuzz::Require(read == !parts.isEmpty(), "the Logic design reader succeeds exactly when it delivers parts");
    fuzz::Require(fuzz::OneRecordPerDesignator(parts), "the Logic design reader delivers one record per designator");
    for (const DesignPartRec& part : parts)
        fuzz::Require(part.AttrCount == part.Attributes.size(), "a Logic part's attribute count is its attributes'");

    QList<DesignPartRec> again;
    QList<DesignPartRec> tableAgain;
    const bool readAgain = ReadAttrsFrLogicFile(path, {}, ignored, toMils, again, tableAgain, nullptr, settings);
    fuzz::Require(readAgain == read && fuzz::Described(again) == fuzz::Described(parts)
                      && fuzz::Described(tableAgain) == fuzz::Described(tableParts),
                  "an unchanged Logic design read twice gives the same parts");

    // The part-type tables over the file's lines, as the reader takes them.
    const QStringList lines = fuzz::Lines(data, size);
    QList<bool> ecoFlags;
    const QList<LogicFamilyRow> families = ReadLogicFamiliesFrAscii(lines, ecoFlags);
    fuzz::Require(ecoFlags.size() == families.size(), "one ECO flag per logic family row");
    const QList<LogicGateDecalRow> decals = ReadLogicDecalsFrAscii(lines);
    for (const LogicFamilyRow& row : families) {
        bool eco = false;
        GetLogicFamilyFrTable(families, row.PartType, ecoFlags, eco);
        GetGateDecalsOfPtype(decals, row.PartType);
    }
    return 0;
}
