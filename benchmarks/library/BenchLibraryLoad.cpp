// Loading a large part-type library into a fresh back end, and loading it again into the filled
// one (every part type replaced). The library is generated here with a fixed seed: 10,000 part
// types of 10 attributes (two of them the promoted columns Value and Manufacturer) and 2 to 64
// pins each.

#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace korvane {
namespace {

constexpr int kPartTypes = 10000;
const QString kLibrary = QStringLiteral("benchlib");

QStringList GenerateLibrary()
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pinCount(2, 64);
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < kPartTypes; ++p) {
        const int pins = pinCount(random);
        lines << QStringLiteral("PT%1 DEC%2:DEC%2-ALT I BEN 10 1 0 0 0").arg(p).arg(pins);
        lines << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05");
        lines << QStringLiteral("\"Value\" %1k").arg(random() % 1000);
        lines << QStringLiteral("\"Manufacturer\" Maker %1").arg(random() % 50);
        for (int a = 0; a < 8; ++a)
            lines << QStringLiteral("\"Attr.%1\" value %2").arg(a).arg(random() % 100000);
        lines << QStringLiteral("GATE 1 %1 0").arg(pins) << QStringLiteral("GDEC%1").arg(pins);
        for (int n = 1; n <= pins; ++n)
            lines << QStringLiteral("%1 0 U").arg(n);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

// The library file, written once per run.
const QString& LibraryFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("$$$korvanetmp.p"));
        WriteArrayToFile(GenerateLibrary(), file);
        return file;
    }();
    return path;
}

// A fresh back end copied from the template, made current, with the two promoted columns.
bool FreshBackend(const QTemporaryDir& dir)
{
    const QString target = dir.filePath(QStringLiteral("bench.mdb"));
    QFile::remove(target);
    if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qxdb.1")), target))
        return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    if (!SetDBConnACE12(target))
        return false;
    Backend::strCurDBPath = target;
    return RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"))
           && RunStatement(adoConn(),
                           QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE"));
}

bool Load()
{
    QStringList notInLib, messages;
    bool duplicates = false;
    return ImportParttypeAsciiToQX(LibraryFile(), {QStringLiteral("Value"), QStringLiteral("Manufacturer")}, kLibrary,
                                   false, notInLib, false, nullptr, messages, duplicates)
        .Loaded();
}

// A load that stored fewer part types than the file holds measured nothing worth reporting.
bool AllStored()
{
    return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes")).toInt() == kPartTypes;
}

void BM_LoadIntoFreshBackend(benchmark::State& state)
{
    LibraryFile();
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        state.ResumeTiming();
        const bool loaded = Load();
        state.PauseTiming();
        if (!loaded || !AllStored()) {
            state.SkipWithError("the load did not store every part type");
            break;
        }
        state.ResumeTiming();
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * kPartTypes);
}
BENCHMARK(BM_LoadIntoFreshBackend)->Unit(benchmark::kMillisecond);

void BM_ReloadReplacingEveryPartType(benchmark::State& state)
{
    LibraryFile();
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        if (!Load()) {
            state.SkipWithError("the first load failed");
            break;
        }
        state.ResumeTiming();
        if (!Load()) {
            state.SkipWithError("the reload failed");
            break;
        }
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * kPartTypes);
}
BENCHMARK(BM_ReloadReplacingEveryPartType)->Unit(benchmark::kMillisecond);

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
