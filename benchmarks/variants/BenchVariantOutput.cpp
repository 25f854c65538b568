// The steps of Save to Logic that pair the update records with the loaded parts, on designs of
// 1,000 and 10,000 parts with a record for every second part: the parts that carried variant
// information before (GetOldRefs), the sheet names copied to the records and the merged display
// texts (a substitute of every fourth record, its part type among the loaded parts). Beside them
// the control: one plain walk over the same parts and records. The display texts read their
// settings from a copy of the template back end.

#include "database/Backend.h"
#include "variants/output/logic/SaveToLogicSteps.h"
#include "variants/output/logic/VariantDisplayTexts.h"
#include "variants/output/logic/VariantLogicWriters.h"
#include "TemplateBackend.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

struct Design {
    QList<DesignPartRec> parts;
    QList<PartVarUpdate> updates;
};

Design MakeDesign(int n)
{
    Design d;
    d.parts.reserve(n);
    for (int k = 0; k < n; ++k) {
        DesignPartRec p;
        p.RefDes = QStringLiteral("U%1").arg(k + 1);
        p.Parttype = QStringLiteral("PT%1").arg(k);
        p.SheetNames = {QStringLiteral("Sheet%1").arg(k % 20)};
        p.Attributes = {NameValueRec{{}, QStringLiteral("VarInfo"), QStringLiteral("x")},
                        NameValueRec{{}, QStringLiteral("Value"), QStringLiteral("v%1").arg(k)}};
        p.AttrCount = 2;
        d.parts << p;
    }
    for (int k = 0; k < n; k += 2) {
        PartVarUpdate u;
        u.RefDes = QStringLiteral("U%1").arg(k + 1);
        u.Parttype = QStringLiteral("PT%1").arg(k);
        VariantItem item;
        item.VariantName = QStringLiteral("V1");
        item.HasData = k % 4 == 0;
        if (item.HasData)
            item.PartType = QStringLiteral("PT%1").arg(n - 1 - k); // another loaded part's type
        u.Items = {item};
        d.updates << u;
    }
    return d;
}

bool Backend()
{
    static QTemporaryDir dir;
    static const bool ok = bench::OpenTemplateCopy(dir.filePath(QStringLiteral("output.mdb")));
    return ok;
}

void BM_OldRefsAndSheetNames(benchmark::State& state)
{
    const Design d = MakeDesign(int(state.range(0)));
    for (auto _ : state) {
        QList<PartVarUpdate> updates = d.updates;
        const QStringList refs = GetOldRefs(d.parts, updates, QStringLiteral("varinfo"));
        CopySheetNamesToUpdates(d.parts, updates);
        benchmark::DoNotOptimize(refs);
        benchmark::DoNotOptimize(updates);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OldRefsAndSheetNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MergedDisplayTexts(benchmark::State& state)
{
    if (!Backend()) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const Design d = MakeDesign(int(state.range(0)));
    DisplayTextOptions options;
    options.showMerged = true;
    options.delimiter = QStringLiteral(" ");
    options.indicator = QStringLiteral("*");
    options.notInstalledText = QStringLiteral("NI");
    for (auto _ : state) {
        QList<PartVarUpdate> updates = d.updates;
        QList<DesignPartRec> parts = d.parts;
        ComposeVariantDisplayTexts(updates, parts, options, {});
        benchmark::DoNotOptimize(updates);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergedDisplayTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: one read of every part's designator and every record's.
void BM_Control_PlainWalk(benchmark::State& state)
{
    const Design d = MakeDesign(int(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        for (const DesignPartRec& p : d.parts)
            total += p.RefDes.size() + p.SheetNames.size();
        for (const PartVarUpdate& u : d.updates)
            total += u.RefDes.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Control_PlainWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
