// The split of a board into SMD and leaded variants: every board part gets its item in every split
// variant. Each part's step aligns the part records with the variant list first; a split over the
// whole board aligns them all once and then only the record the previous part wrote, so the run
// should grow with the number of parts times the variants, where aligning every record for every
// part (one CreateAddnewVariants per part) grows with the square of the parts.

#include "variants/model/basLayoutMerge.h"
#include "variants/model/basSplitVariants.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

struct Board {
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    SplitOptions options;
};

// `parts` parts, every third one with install string TH, the others SMD, six variants each split
// into SMD and TH.
Board MakeBoard(int parts)
{
    Board b;
    b.options.SplitStrings = {QStringLiteral("SMD"), QStringLiteral("TH")};
    b.options.AttrName = QStringLiteral("PKG");
    b.options.SmdString = QStringLiteral("smd");
    b.options.ThroughString = QStringLiteral("th");
    for (int k = 0; k < parts; ++k) {
        DesignPartRec p;
        p.RefDes = QStringLiteral("R%1").arg(k + 1);
        p.Parttype = QStringLiteral("RES");
        NameValueRec a;
        a.Name = QStringLiteral("PKG");
        a.Value = k % 3 == 0 ? QStringLiteral("TH") : QStringLiteral("SMD");
        p.Attributes = {a};
        p.AttrCount = 1;
        b.parts << p;
    }
    QList<VariantRec> vm;
    for (int v = 0; v < 6; ++v) {
        VariantRec r;
        r.Name = QStringLiteral("V%1").arg(v);
        r.Source = QStringLiteral("Logic");
        vm << r;
    }
    qsizetype counter = 0;
    AddNewVariantData(b.options.SplitStrings, b.variants, vm, counter, QStringLiteral("_"), false);
    return b;
}

void BM_SplitBoard(benchmark::State& state)
{
    const Board b = MakeBoard(int(state.range(0)));
    for (auto _ : state) {
        QList<PartVarUpdate> list;
        SplitReport report;
        if (!SplitBoardParts(b.parts, list, b.parts, b.variants, b.options, report) || list.size() != b.parts.size()) {
            state.SkipWithError("the split did not give every part a record");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitBoard)->Arg(500)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SplitOnePartAtATime(benchmark::State& state)
{
    const Board b = MakeBoard(int(state.range(0)));
    for (auto _ : state) {
        QList<PartVarUpdate> list;
        SplitReport report;
        for (const DesignPartRec& p : b.parts)
            CreateAddnewVariants(p, list, b.parts, b.variants, b.options, report);
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitOnePartAtATime)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// One part's step on a board whose every part has its record: the step aligns every record with
// the variant list and finds the part among the loaded parts and the records by reading them, so
// it grows with the number of parts, and a run of one step per part with their square. Between
// 2,000 and 4,000 parts the records (some 4 KB each with fourteen variants) outgrow the processor's
// cache and the step takes about three times as long once; the largest pair of sizes, 4,000 and
// 40,000, lies above that.
void BM_SplitOnePartOnBoard(benchmark::State& state)
{
    const Board b = MakeBoard(int(state.range(0)));
    QList<PartVarUpdate> list;
    SplitReport report;
    if (!SplitBoardParts(b.parts, list, b.parts, b.variants, b.options, report)) {
        state.SkipWithError("the board could not be split");
        return;
    }
    const DesignPartRec& last = b.parts.constLast();
    for (auto _ : state) {
        if (!CreateAddnewVariants(last, list, b.parts, b.variants, b.options, report) || list.size() != b.parts.size()) {
            state.SkipWithError("the step did not keep one record per part");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitOnePartOnBoard)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
} // namespace korvane

BENCHMARK_MAIN();
