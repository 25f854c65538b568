// An ECO file ("*PADS-ECO-...") as the simulated PADS Logic imports it into a design: the small
// Logic design of the tests, read once, takes each input afresh.

#include "FuzzInput.h"

#include "pads/sim/LogicEco.h"

KORVANE_FUZZ_INIT

namespace {

const korvane::LogicDesign& BaseDesign()
{
    static const korvane::LogicDesign design = [] {
        korvane::LogicDesign d;
        QFile file(QStringLiteral(KORVANE_FIXTURES_DIR "/pads/logic-design.txt"));
        if (!file.open(QIODevice::ReadOnly) || !d.Parse(file.readAll(), file.fileName())) {
            std::fprintf(stderr, "the design %s cannot be read\n", qPrintable(file.fileName()));
            std::abort();
        }
        return d;
    }();
    return design;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    LogicDesign design = BaseDesign();
    const QByteArray before = design.Bytes();
    const LogicEcoResult result = ApplyLogicEco(design, fuzz::Lines(data, size), QStringLiteral("fuzz.eco"));
    if (!result.applied)
        fuzz::Require(design.Bytes() == before, "an ECO with problems leaves the design as it was");
    return 0;
}
