// The batch load's "already stored?" check, run for every file the search finds: 1,000 and 10,000
// design files against a design table holding as many stored versions (each file's path stored,
// in another letter case for every tenth, which compares unequal). Each size has its own copy of
// the template back end, made once per run outside the timed region. Beside it the control: one
// plain read of the design table's rows.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "projects/BatchLoadFiles.h"
#include "TemplateBackend.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

QString PathOf(int i) { return QStringLiteral("/designs/project%1/board%1.sch").arg(i); }

bool MakeBackend(int n)
{
    return bench::SizedBackend(QStringLiteral("batch"), n, [n](const QSqlDatabase& db) {
        bench::RowWriter insert(db, QStringLiteral("INSERT INTO QX_MG_design_table (DesignProject_name, DesignVersion, "
                                                   "DesignFilePath, FileDate) VALUES (?, '1', ?, '2026-01-01 10:00:00')"));
        for (int i = 0; i < n; ++i)
            if (!insert.Write({QStringLiteral("project%1").arg(i), i % 10 == 0 ? PathOf(i).toUpper() : PathOf(i)}))
                return false;
        return true;
    });
}

void BM_CheckFilesLoaded(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    QList<BatchFileRec> files;
    for (int i = 0; i < n; ++i)
        files << BatchFileRec{PathOf(i), {}, false, false};
    for (auto _ : state) {
        for (BatchFileRec& file : files)
            if (!CheckFileLoaded(file, false, QStringLiteral(".pcb"))) {
                state.SkipWithError("the check failed");
                return;
            }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CheckFilesLoaded)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: every stored version's row read once.
void BM_Control_PlainRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadRowsOnce(adoConn(), QStringLiteral("SELECT ID, FileDate, DesignFilePath FROM QX_MG_design_table ORDER BY ID"), {2}));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Control_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
