// The Variant Manager's whole-column edits and the Layout merges on a board of 1,000 and 10,000
// parts: a column of Set Substitute, the Remove of that column, the two merges of the board's
// variant records with the manager's and the check that every record's part is on the board. Each
// case stands beside a control: one plain walk over the same parts that reads every designator,
// so time(10x) / time(1x) of a case can be set against the control's.

#include "variants/model/basCellEdits.h"
#include "variants/model/basLayoutMerge.h"

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

constexpr int kVariants = 4;

QList<VariantRec> Variants()
{
    QList<VariantRec> list;
    for (int v = 0; v < kVariants; ++v) {
        VariantRec r;
        r.Name = QStringLiteral("V%1").arg(v);
        r.Source = QStringLiteral("Logic");
        list << r;
    }
    return list;
}

// `n` parts R1..Rn, each of part type RES<k % 50> and one attribute.
QList<DesignPartRec> Parts(int n)
{
    QList<DesignPartRec> parts;
    parts.reserve(n);
    for (int k = 0; k < n; ++k) {
        DesignPartRec p;
        p.RefDes = QStringLiteral("R%1").arg(k + 1);
        p.Parttype = QStringLiteral("RES%1").arg(k % 50);
        p.Decal = QStringLiteral("R0603");
        p.Attributes = {NameValueRec{{}, QStringLiteral("Value"), QStringLiteral("10k")}};
        p.AttrCount = 1;
        parts << p;
    }
    return parts;
}

// One column: every part in variant V1.
QList<SelectedCellRec> Column(const QList<DesignPartRec>& parts)
{
    QList<SelectedCellRec> cells;
    cells.reserve(parts.size());
    for (qsizetype r = 0; r < parts.size(); ++r) {
        SelectedCellRec c;
        c.Row = int(r) + 1;
        c.Col = 3;
        c.RefDes = parts.at(r).RefDes;
        c.VariantName = QStringLiteral("V1");
        cells << c;
    }
    return cells;
}

// Variant records for the parts from `from` on, every `step`th one, each with an item per variant.
QList<PartVarUpdate> Records(int n, int from, int step)
{
    QList<PartVarUpdate> list;
    const QList<VariantRec> variants = Variants();
    for (int k = from; k < n; k += step) {
        PartVarUpdate u;
        u.RefDes = QStringLiteral("R%1").arg(k + 1);
        u.Parttype = QStringLiteral("RES");
        for (const VariantRec& v : variants) {
            VariantItem item;
            item.VariantName = v.Name;
            item.Source = v.Source;
            item.HasData = k % 3 == 0;
            u.Items << item;
        }
        list << u;
    }
    return list;
}

void BM_SetSubstituteColumn(benchmark::State& state)
{
    const QList<DesignPartRec> start = Parts(int(state.range(0)));
    const QList<SelectedCellRec> cells = Column(start);
    const QList<StringPairRec> pairs{StringPairRec{QStringLiteral("PartNumber"), QStringLiteral("PN-1")}};
    for (auto _ : state) {
        QList<DesignPartRec> parts = start;
        SetCellAopts(parts, cells, true, QStringLiteral("RES_SUB"), pairs, QStringLiteral("AV"));
        RemoveAoptsOfCells(parts, cells, QStringLiteral("AV"));
        benchmark::DoNotOptimize(parts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetSubstituteColumn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// `which`: 0 the new merge, 1 the old merge, 2 the check that the records' parts are on the board.
void LayoutMerge(benchmark::State& state, int which)
{
    const int n = int(state.range(0));
    const QList<VariantRec> variants = Variants();
    const QList<DesignPartRec> boardParts = Parts(n);
    // The board holds every second part's record, the manager every third part's from the second on.
    const QList<PartVarUpdate> board = Records(n, 0, 2);
    const QList<PartVarUpdate> manager = Records(n, 1, 3);
    for (auto _ : state) {
        QList<PartVarUpdate> b = board, m = manager;
        QStringList missing;
        if (which == 0)
            VariantPartAdderN(b, m, variants);
        else if (which == 1)
            VariantPartAdder(b, m, variants);
        else if (CheckVarPartsInLayout(boardParts, m, missing))
            RemoveMissingVarParts(b, missing);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
void BM_LayoutMergeNew(benchmark::State& state) { LayoutMerge(state, 0); }
void BM_LayoutMergeOld(benchmark::State& state) { LayoutMerge(state, 1); }
void BM_LayoutPartsCheck(benchmark::State& state) { LayoutMerge(state, 2); }
BENCHMARK(BM_LayoutMergeNew)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMergeOld)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPartsCheck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: a copy of the parts and one read of each designator.
void BM_Control_PlainWalk(benchmark::State& state)
{
    const QList<DesignPartRec> start = Parts(int(state.range(0)));
    for (auto _ : state) {
        QList<DesignPartRec> parts = start;
        qsizetype total = 0;
        for (const DesignPartRec& p : std::as_const(parts))
            total += p.RefDes.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Control_PlainWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

BENCHMARK_MAIN();
