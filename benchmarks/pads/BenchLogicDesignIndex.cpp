// Reading a PADS Logic design of many parts: the design is indexed once on reading and again
// after every edit, so reading it, and an edit of one component, should grow with the number of
// parts and no faster. The designs are generated here: one-gate parts with their labels, "PCB
// DECAL" and two pins, as PADS Logic writes them.

#include "pads/sim/LogicDesign.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

QByteArray GenerateDesign(int parts)
{
    QStringList lines = {QStringLiteral("*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5"),
                         QStringLiteral("*SHT*   1 $$$NONE -1 $$$NONE"), QStringLiteral("*PART*       ITEMS"), QString()};
    for (int k = 1; k <= parts; ++k)
        lines << QStringLiteral("R%1").arg(k).leftJustified(12)
                         + QStringLiteral(" RES-10K          1000  2000    0 0 150 20 150 20 1 2 2 0 0 0")
              << QStringLiteral("\"Default Font\"") << QStringLiteral("\"Default Font\"")
              << QStringLiteral("300 100 0 4 150 20 0 \"Default Font\"") << QStringLiteral("REF-DES")
              << QStringLiteral("\"Value\" 10K") << QStringLiteral("\"PCB DECAL\" R0603")
              << QStringLiteral("0 20 -80 0 0") << QStringLiteral("1 20 -80 0 0") << QString();
    lines << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void BM_ReadDesign(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const QByteArray bytes = GenerateDesign(parts);
    // One read before the timed ones: a first read also pays for the memory the process takes from
    // the system (a page fault for every page it touches first), about as long again as the read
    // itself. The largest design's first pass alone outlasts the minimum time and would be the
    // only pass timed, while the smaller ones are timed on memory already taken.
    {
        LogicDesign warm;
        if (!warm.Parse(bytes, QStringLiteral("bench.txt"))) {
            state.SkipWithError("the design could not be read");
            return;
        }
    }
    for (auto _ : state) {
        LogicDesign design;
        if (!design.Parse(bytes, QStringLiteral("bench.txt")) || design.Components().size() != parts) {
            state.SkipWithError("the design did not read back every part");
            break;
        }
        benchmark::DoNotOptimize(design);
    }
    state.SetComplexityN(parts);
    state.SetItemsProcessed(state.iterations() * parts);
}
BENCHMARK(BM_ReadDesign)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity()->Unit(benchmark::kMillisecond);

// One attribute of the middle part changed back and forth: the edit itself touches one item, the
// index is built again over the whole design.
void BM_EditOnePart(benchmark::State& state)
{
    const int parts = int(state.range(0));
    LogicDesign design;
    if (!design.Parse(GenerateDesign(parts), QStringLiteral("bench.txt"))) {
        state.SkipWithError("the design could not be read");
        return;
    }
    const QString middle = QStringLiteral("R%1").arg(parts / 2);
    int round = 0;
    for (auto _ : state) {
        const QString value = (++round % 2) ? QStringLiteral("22K") : QStringLiteral("10K");
        if (!design.SetAttribute(middle, QStringLiteral("Value"), value)) {
            state.SkipWithError("the part was not found");
            break;
        }
    }
    state.SetComplexityN(parts);
}
BENCHMARK(BM_EditOnePart)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

BENCHMARK_MAIN();
