// Loading a generated PCB decal library (read and stored with its whole drawing: attributes,
// labels, pieces with their corners, terminals and pad stacks) into a fresh back end, and loading it
// again into the filled one (every decal replaced, with its drawing or, as the library window loads
// decals, its row, attributes and geometry row only), at 1,000 and 10,000 decals. The library is
// generated here: decals of 2 to 32 terminals, two labels, an outline and a silk line, one pad stack
// of three layers. Beside them two controls at the same sizes: the file's lines read once, and the
// same rows written by the prepared inserts alone (no search, no delete, no geometry row) into a
// fresh back end. time(10x) / time(1x) of a load should stay near the controls' (README). Each case
// reports decals per second ("items_per_second"); every size runs three times and reports its mean,
// median and fastest pass, as one pass moves by a third on a busy shared machine.

#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/DecalTables.h"
#include "library/formats/PcbDecalReader.h"
#include "TemplateBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace korvane {
namespace {

const QString kLibrary = QStringLiteral("benchdecals");

QStringList GenerateDecals(int count)
{
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> terminalCount(2, 32);
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PCB-DECALS-V9*"), QString()};
    for (int d = 0; d < count; ++d) {
        const int terminals = terminalCount(random);
        const int rows = (terminals + 1) / 2;
        lines << QStringLiteral("DEC%1 I 0 0 2 2 2 0 %2 1").arg(d).arg(terminals);
        lines << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05");
        lines << QStringLiteral("\"Geometry.Height\" %1mil").arg(50 + random() % 200);
        lines << QStringLiteral("\"Value\" V%1").arg(random() % 1000);
        for (const QString& label : {QStringLiteral("REF-DES"), QStringLiteral("PART-TYPE")}) {
            lines << QStringLiteral("-20 60 0 0 50 5 26 0 34 \"Regular <Romansim Stroke Font>\"") << label;
        }
        const int top = (rows - 1) * 100;
        lines << QStringLiteral("CLOSED 5 10 26") << QStringLiteral("-50 -50") << QStringLiteral("350 -50")
              << QStringLiteral("350 %1").arg(top + 50) << QStringLiteral("-50 %1").arg(top + 50)
              << QStringLiteral("-50 -50");
        lines << QStringLiteral("OPEN 2 6 26 -1") << QStringLiteral("-100 -50") << QStringLiteral("100 50");
        for (int t = 0; t < terminals; ++t) {
            const int x = t < rows ? 0 : 300;
            const int y = (t < rows ? t : t - rows) * 100;
            lines << QStringLiteral("T%1 %2 %1 %2 %3").arg(x).arg(y).arg(t + 1);
        }
        lines << QStringLiteral("PAD 0 3 P 35") << QStringLiteral("-2 60 R") << QStringLiteral("-1 60 R")
              << QStringLiteral("0 60 R");
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

const QString& DecalFile(int count)
{
    static QTemporaryDir dir;
    static QMap<int, QString> paths;
    auto it = paths.find(count);
    if (it == paths.end()) {
        const QString file = dir.filePath(QStringLiteral("decals%1.d").arg(count));
        WriteArrayToFile(GenerateDecals(count), file);
        it = paths.insert(count, file);
    }
    return *it;
}

// 1,000 and 10,000 decals, each three times: the mean, the median and the fastest pass, which
// other work on a shared machine disturbs least.
void AtBothSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

bool FreshBackend(const QTemporaryDir& dir)
{
    return bench::OpenTemplateCopy(dir.filePath(QStringLiteral("bench.mdb")));
}

DecalReadResult Read(int count)
{
    const QString& path = DecalFile(count);
    return PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path);
}

// Reads the file and stores every decal with its drawing, or only its row, attributes and geometry
// row (as the library window loads decals).
DecalLoadResult Load(int count, bool headerOnly = false)
{
    const DecalReadResult read = Read(count);
    if (!read.Loaded())
        return {};
    bool duplicates = false;
    return AddDecalsToDecalTable(read.decals, kLibrary, {}, headerOnly, duplicates, nullptr);
}

bool AllStored(const DecalLoadResult& result, int count)
{
    return result.status == LibraryLoadStatus::Loaded && result.added + result.updated == count
           && QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_PCB_Decals")).toInt() == count;
}

void BM_DecalLoadIntoFreshBackend(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    DecalFile(count);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        state.ResumeTiming();
        const DecalLoadResult result = Load(count);
        state.PauseTiming();
        if (!AllStored(result, count)) {
            state.SkipWithError("the load did not store every decal");
            break;
        }
        state.ResumeTiming();
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DecalLoadIntoFreshBackend)->Apply(AtBothSizes);

void ReloadEveryDecal(benchmark::State& state, bool headerOnly)
{
    const int count = static_cast<int>(state.range(0));
    DecalFile(count);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        Load(count, headerOnly);
        state.ResumeTiming();
        const DecalLoadResult result = Load(count, headerOnly);
        state.PauseTiming();
        if (!AllStored(result, count)) {
            state.SkipWithError("the reload did not replace every decal");
            break;
        }
        state.ResumeTiming();
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_DecalReloadReplacingEveryDecal(benchmark::State& state)
{
    ReloadEveryDecal(state, false);
}
BENCHMARK(BM_DecalReloadReplacingEveryDecal)->Apply(AtBothSizes);

void BM_DecalHeaderReloadReplacingEveryDecal(benchmark::State& state)
{
    ReloadEveryDecal(state, true);
}
BENCHMARK(BM_DecalHeaderReloadReplacingEveryDecal)->Apply(AtBothSizes);

// The control of the reading: every line of the same file read once.
void BM_Control_PlainRead(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString& path = DecalFile(count);
    for (auto _ : state) {
        const QList<DecalFileLine> lines = ReadDecalAsciiToArray(path);
        qsizetype total = 0;
        for (const DecalFileLine& line : lines)
            total += line.Text.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Control_PlainRead)->Apply(AtBothSizes);

// Every row of the decals through the load's prepared inserts, nothing else, under the lock of the
// library's load as the load's own inserts.
bool InsertRows(const QList<DecalItemRec>& decals)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db, WriteScope::LibraryLoad(LibraryKind::Decals, kLibrary));
    DecalRowInserts inserts(db);
    if (!tx.IsActive() || !inserts.Prepare(false))
        return false;
    for (const DecalItemRec& decal : decals) {
        const DecalHeaderRec& h = decal.Header;
        qint64 key = 0;
        if (!AddDecalRow(inserts, decal, kLibrary, key) || !AddDecalAttributeRows(inserts, decal.Attributes, h.AttrCount, key)
            || !AddDecalTerminalRows(inserts, decal.Terminals, h.TerminalCount, key)
            || !AddDecalTextRows(inserts, decal.Texts, key) || !AddDecalLabelRows(inserts, decal.Labels, h.LabelCount, key))
            return false;
        for (const DecalPieceRec& piece : decal.Pieces) {
            qint64 pieceKey = 0;
            if (!AddDecalPieceRow(inserts, piece, key, pieceKey))
                return false;
            for (const DecalCoordRec& coord : piece.Coords) {
                if (!AddPieceCoordRow(inserts, coord, pieceKey))
                    return false;
            }
        }
        for (const DecalStackRec& stack : decal.Stacks) {
            qint64 stackKey = 0;
            if (!AddDecalStackRow(inserts, stack, key, stackKey))
                return false;
            for (const DecalStackLayerRec& layer : stack.LayerLines) {
                if (!AddStackLayerLineRow(inserts, layer, stackKey))
                    return false;
            }
        }
    }
    return tx.Commit();
}

// The control of the writing: the same rows inserted into a fresh back end, read beforehand.
void BM_Control_PlainInserts(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const DecalReadResult read = Read(count);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!read.Loaded() || !FreshBackend(dir)) {
            state.SkipWithError("could not read the decals or make a back end from the template");
            break;
        }
        state.ResumeTiming();
        if (!InsertRows(read.decals)) {
            state.SkipWithError("the inserts failed");
            break;
        }
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Control_PlainInserts)->Apply(AtBothSizes);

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
