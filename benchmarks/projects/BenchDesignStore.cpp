// Saving a large design as a stored version (again and again over itself, as a user who stores
// each revision twice does) and loading it back. The design is generated with a fixed seed: 5,000
// parts with three attributes, four variants, every fifth part deviating in two of them.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"
#include "projects/DesignStore.h"
#include "TemplateBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace korvane {
namespace {

// Times a save and a load of the same generated design, each against its own fresh copy of the
// template back end. Both cases add the design's attribute columns first, then go through the
// shared connection; the load case saves once outside the timed loop to get the id it reads back.
// Making the back end and the design is never timed, and both report their rate in parts.
constexpr int kParts = 5000;

struct Design {
    ProjectHeaderRec header;
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
};

// Draws come straight from the generator with `%`, one per statement: std::mt19937 gives the same
// sequence on every platform for a given seed, while the standard distributions may differ, so
// results stay comparable between machines. Reordering the draws changes the design.
Design Generate()
{
    std::mt19937 random(20240707);
    Design d;
    d.header.DesignName = QStringLiteral("bench.sch");
    d.header.FullFileName = QStringLiteral("/jobs/bench.sch");
    d.header.DesignPath = QStringLiteral("/jobs");
    d.header.ProjectName = QStringLiteral("BENCH");
    d.header.Version = QStringLiteral("1");
    d.header.ImportApp = QStringLiteral("Logic");
    for (int v = 0; v < 4; ++v) {
        VariantRec variant;
        variant.Name = QStringLiteral("V%1").arg(v);
        variant.Order = v;
        VariantPropertyRec customer;
        customer.Name = QStringLiteral("Customer");
        customer.Value = QStringLiteral("C%1").arg(v);
        variant.Properties << customer;
        d.variants << variant;
    }
    for (int p = 0; p < kParts; ++p) {
        DesignPartRec part;
        part.RefDes = QStringLiteral("R%1").arg(p);
        part.Parttype = QStringLiteral("RES-%1").arg(random() % 300);
        part.Decal = QStringLiteral("0603");
        // Gives 0.0 to 9999.9 in steps of 0.1; a draw of 12345 becomes 1234.5.
        part.Xloc = double(random() % 100000) / 10.0;
        part.Yloc = double(random() % 100000) / 10.0;
        for (const char* name : {"Value", "Pkg.Type", "Tolerance"}) {
            NameValueRec a;
            a.Name = QLatin1String(name);
            a.Value = QStringLiteral("v%1").arg(random() % 1000);
            part.Attributes << a;
        }
        // Parts 0, 5, 10 and so on deviate, 1,000 of the 5,000. Each gets two entries: not
        // installed in V1, and installed in V3 with the substitute RES-ALT. V0 and V2 get no
        // entry.
        if (p % 5 == 0) {
            for (int v : {1, 3}) {
                PartVariantEntry e;
                e.VariantName = QStringLiteral("V%1").arg(v);
                e.Installed = v == 3;
                e.Substitute = v == 3 ? QStringLiteral("RES-ALT") : QString();
                part.Variants << e;
            }
        }
        d.parts << part;
    }
    return d;
}

bool FreshBackend(const QTemporaryDir& dir)
{
    if (!bench::OpenTemplateCopy(dir.filePath(QStringLiteral("bench.mdb"))))
        return false;
    // One column per attribute name used in Generate(). Pkg.Type is spelled Pkg__Type here, since
    // an unquoted SQL column name cannot hold a dot.
    for (const char* column : {"Value", "Pkg__Type", "Tolerance"}) {
        if (!RunStatement(adoConn(), QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN ") + QLatin1String(column) +
                                         QStringLiteral(" VARCHAR(255) COLLATE NOCASE")))
            return false;
    }
    return true;
}

void BM_SaveVersion(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!FreshBackend(dir)) {
        state.SkipWithError("no back end");
        return;
    }
    Design d = Generate();
    for (auto _ : state) {
        qint32 id = 0;
        // Name and version never change, so only the first pass meets an empty back end; later
        // ones save over the stored version.
        if (SaveDesignVersion(d.header, d.parts, d.variants, true, id) != VersionSave::Saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kParts);
    // Runs before `dir` goes out of scope and deletes the folder holding the database file.
    ReleaseSharedConnection();
}

void BM_LoadVersion(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!FreshBackend(dir)) {
        state.SkipWithError("no back end");
        return;
    }
    Design d = Generate();
    qint32 id = 0;
    if (SaveDesignVersion(d.header, d.parts, d.variants, true, id) != VersionSave::Saved) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        // Declared inside the loop so that each load starts with empty lists.
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        if (!LoadDesignDataFrDB(id, parts, variants)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(parts);
    }
    state.SetItemsProcessed(state.iterations() * kParts);
    ReleaseSharedConnection();
}

BENCHMARK(BM_SaveVersion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadVersion)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, because Qt loads its SQL drivers as plugins.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
