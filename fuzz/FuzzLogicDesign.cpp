// A PADS Logic design export as the simulated PADS Logic opens it: the index of its sections, the
// promise that an unchanged design gives back its bytes, and the edits the session makes.

#include "FuzzInput.h"

#include "pads/sim/LogicDesign.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QByteArray bytes = fuzz::Bytes(data, size);
    LogicDesign design;
    if (!design.Parse(bytes, QStringLiteral("fuzz.txt")))
        return 0;
    fuzz::Require(design.Bytes() == bytes, "an unchanged Logic design gives back the bytes it was read from");

    design.SheetSize();
    for (const LogicPartItem& item : design.Items())
        item.gateNumber();
    for (const LogicPartTypeEntry& type : design.PartTypes())
        design.Lines(type.first, type.count);
    for (const LogicCaeDecalEntry& decal : design.CaeDecals())
        design.Lines(decal.first, decal.count);

    // The edits of the session, each on the design the one before left.
    if (!design.Components().isEmpty()) {
        const QString refdes = design.Components().first().refdes;
        design.SetAttribute(refdes, QStringLiteral("Value"), QStringLiteral("10k"));
        design.SetLabelVisible(design.Components().first().items.value(0), QStringLiteral("Value"), true);
        design.DeleteAttribute(refdes, QStringLiteral("Value"));
        if (!design.PartTypes().isEmpty())
            design.SetPartType(refdes, design.PartTypes().first().name, QStringLiteral("DIP14"));
        design.RenameComponent(refdes, QStringLiteral("FZ1"));
        design.RemoveComponent(QStringLiteral("FZ1"));
    }
    if (!design.PartTypes().isEmpty() && !design.Sheets().isEmpty())
        design.AddComponent(QStringLiteral("FZ2"), 0, 0, 100, 200, {{QStringLiteral("Value"), QStringLiteral("1")}},
                            QStringLiteral("DIP14"));
    design.SetField(QStringLiteral("Title"), QStringLiteral("fuzz"));
    design.DeleteField(QStringLiteral("Title"));
    design.Bytes();
    return 0;
}
