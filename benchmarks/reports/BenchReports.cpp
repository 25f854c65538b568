// The report steps that pair rows or parts, on 1,000 and 10,000 parts: the collected list of a
// grouped BOM with a per-part column (a group for every tenth part, so the groups grow with the
// design), the revision compare of two versions (a tenth of the parts changed, some added and
// removed) and the grouping of parts by part type. Beside them the control: one plain read of the
// same cells and parts.

#include "reports/basPartAttributes.h"
#include "reports/basReportOutput.h"
#include "reports/basReportRows.h"
#include "reports/basRevisionCompare.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

// Columns: RefDes, Item Count, Parttype, Value, Footprint; row 0 the titles.
ReportDefRec Definition()
{
    ReportDefRec def;
    for (const char* name : {"RefDes", "Item Count", "Parttype", "Value", "Footprint"})
        def.Columns << ReportColumnRec{QString::fromLatin1(name), QString::fromLatin1(name), QString(), 0};
    def.RefdesDelim = QStringLiteral("\",\"");
    return def;
}

ReportRows Rows(int n)
{
    ReportRows rows(5, n + 1);
    const QStringList titles{QStringLiteral("RefDes"), QStringLiteral("Item Count"), QStringLiteral("Parttype"),
                             QStringLiteral("Value"), QStringLiteral("Footprint")};
    for (int c = 0; c < 5; ++c)
        rows.SetCell(c, 0, titles.at(c));
    for (int r = 1; r <= n; ++r) {
        const int group = r % (n / 10);
        rows.SetCell(0, r, QStringLiteral("R%1").arg(r));
        rows.SetCell(2, r, QStringLiteral("RES%1").arg(group));
        rows.SetCell(3, r, QStringLiteral("%1k").arg(group));
        rows.SetCell(4, r, QStringLiteral("R0603"));
    }
    return rows;
}

QList<DesignPartRec> Parts(int n, int from, bool changed)
{
    QList<DesignPartRec> parts;
    for (int k = from; k < n + from; ++k) {
        DesignPartRec p;
        p.RefDes = QStringLiteral("R%1").arg(k + 1);
        p.Parttype = QStringLiteral("RES%1").arg(k % 100);
        p.LibPtypeName = p.Parttype;
        p.Decal = changed && k % 10 == 0 ? QStringLiteral("R0805") : QStringLiteral("R0603");
        p.NotInstalled = k % 17 == 0;
        parts << p;
    }
    return parts;
}

void BM_CollectedList(benchmark::State& state)
{
    const ReportRows start = Rows(int(state.range(0)));
    const ReportDefRec def = Definition();
    for (auto _ : state) {
        ReportRows rows = start;
        QStringList messages;
        const ReportRows result = MakeCollectedList(rows, def, messages);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectedList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RevisionCompare(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QList<DesignPartRec> older = Parts(n, 0, false);
    const QList<DesignPartRec> newer = Parts(n, n / 20, true);
    for (auto _ : state) {
        const CompareResultList list = CompareMGPartLists(older, newer, nullptr);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RevisionCompare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GroupPartsByPtype(benchmark::State& state)
{
    // One part type per ten parts, so the groups grow with the design.
    QList<DesignPartRec> parts = Parts(int(state.range(0)), 0, false);
    for (qsizetype i = 0; i < parts.size(); ++i)
        parts[i].Parttype = QStringLiteral("PT%1").arg(i / 10);
    for (auto _ : state) {
        const QList<PtypeGroupRec> groups = GroupPartsByPtype(parts);
        benchmark::DoNotOptimize(groups);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupPartsByPtype)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: every cell of the rows read once through the same cell read, and every part's
// designator of both versions.
void BM_Control_PlainRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const ReportRows rows = Rows(n);
    const QList<DesignPartRec> older = Parts(n, 0, false);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 0; r < rows.RowCount(); ++r)
            for (int c = 0; c < rows.ColumnCount(); ++c)
                total += rows.Cell(c, r).size();
        for (const DesignPartRec& p : older)
            total += p.RefDes.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Control_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
