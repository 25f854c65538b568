// The part browser's search, a project's store and load, and one statement, on both engines: a
// back-end file and a PostgreSQL server (when KORVANE_BENCH_PG names a database of a server from
// which the benchmark may create a database of its own; the server's cases report a skip
// otherwise). Each engine's back end is made once per run, outside the timed regions (the server's
// as a copy of the file's through CopyBackEndToServer), with 100,000 part types generated with a
// fixed seed (twelve logic families, E24 values over eight decades, six attribute rows each) and
// the browser's column preferences; the project is 5,000 parts with three attributes and four
// variants. The argument is the engine: 0 file, 1 server.
//
// BM_OneStatement is one lookup by key through RunQuery (the statement put into the server's form,
// with its look at the schema stamp, and sent); BM_OneStatementPrepared the same lookup prepared once
// and run again, the driver's round trip alone. Their difference on a server is the per-statement
// cost of this program's own work there.

#include "browser/frmPartFinder.h"
#include "common/Services.h"
#include "database/Backend.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"
#include "projects/DesignStore.h"
#include "TemplateBackend.h"
#include "browser/SearchPartTypes.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <random>

namespace korvane {
namespace {

constexpr int kPartTypes = 100000;
constexpr int kParts = 5000;

QString AdminAddress() { return qEnvironmentVariable("KORVANE_BENCH_PG"); }
QString ServerDatabaseName() { return QStringLiteral("korvane_bench_server_%1").arg(QCoreApplication::applicationPid()); }

// The part types, their attributes, the browser preferences and the project store's columns.
bool Fill(const QSqlDatabase& db)
{
    if (!bench::FillSearchPartTypes(db, kPartTypes, 20261214, false))
        return false;
    for (const char* column : {"Value", "Pkg__Type", "Tolerance"}) {
        if (!RunStatement(db, QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN ") + QLatin1String(column)
                                  + QStringLiteral(" VARCHAR(255) COLLATE NOCASE")))
            return false;
    }
    return true;
}

bool ServerAdmin(const QString& sql)
{
    QSqlDatabase db = OpenBackendFile(AdminAddress());
    bool ok = db.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(sql);
    }
    CloseDBConn(db);
    return ok;
}

// The server's back end of the run: a database of its own holding a copy of the file's back end of
// the run; its address, or "".
QString ServerBackend()
{
    static QString address;
    static bool tried = false;
    if (tried)
        return address;
    tried = true;
    ServerAddress parts;
    if (AdminAddress().isEmpty() || !ParseServerAddress(AdminAddress(), parts))
        return QString();
    ReleaseSharedConnection();
    const QString name = ServerDatabaseName();
    if (!ServerAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name))
        || !ServerAdmin(QStringLiteral("CREATE DATABASE %1").arg(name)))
        return QString();
    parts.database = name;
    // The file's back end of the run, copied onto the server by the program's own copy (a statement
    // per row through the server's rewriting would take a quarter of an hour).
    if (!bench::SizedBackend(QStringLiteral("engines"), kPartTypes, Fill))
        return QString();
    const QString file = bench::SizedBackendPath(QStringLiteral("engines"), kPartTypes);
    ReleaseSharedConnection();
    DbError err;
    if (!CopyBackEndToServer(file, parts.Text(), {}, nullptr, &err) || !bench::UseBackend(parts.Text())) {
        qWarning("%s", qPrintable(err.description));
        return QString();
    }
    // The server's statistics of the copied rows, which its planner needs at once (its own
    // analysis would follow a minute later); sent as written, a command of the server's own.
    QSqlQuery analyze(adoConn());
    if (!analyze.exec(QStringLiteral("ANALYZE"))) {
        qWarning("%s", qPrintable(analyze.lastError().text()));
        return QString();
    }
    address = parts.Text();
    return address;
}

// Makes the engine's back end current; false (with the reason given to `state`) when there is none.
bool UseEngine(benchmark::State& state)
{
    if (state.range(0) == 0) {
        if (!bench::SizedBackend(QStringLiteral("engines"), kPartTypes, Fill)) {
            state.SkipWithError("could not make the back-end file");
            return false;
        }
        return true;
    }
    if (AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return false;
    }
    const QString address = ServerBackend();
    if (address.isEmpty() || !bench::UseBackend(address)) {
        state.SkipWithError("could not make the server's back end");
        return false;
    }
    return true;
}

void Search(benchmark::State& state, bool byValue)
{
    if (!UseEngine(state))
        return;
    frmPartFinder finder(AppServices());
    finder.AdoConnection = adoConn();
    finder.cboFamilyfilter = QStringLiteral("RES");
    if (byValue) {
        finder.txtSearchValue = QStringLiteral("10k");
        finder.txtPlusMinus = QStringLiteral("5");
    }
    for (auto _ : state) {
        finder.lngRecCount = -1;
        finder.CollectRecords(true, true);
        if (finder.lngRecCount < 0) {
            state.SkipWithError("the search failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPartTypes);
    state.counters["rows"] = static_cast<double>(finder.lngRecCount);
}

void BM_PartSearchRes10kTol5(benchmark::State& state) { Search(state, true); }
void BM_PartSearchFamilyOnly(benchmark::State& state) { Search(state, false); }

struct Design {
    ProjectHeaderRec header;
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
};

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
        d.variants << variant;
    }
    for (int p = 0; p < kParts; ++p) {
        DesignPartRec part;
        part.RefDes = QStringLiteral("R%1").arg(p);
        part.Parttype = QStringLiteral("RES%1_%2").arg(p % 300).arg(p + 1);
        part.Decal = QStringLiteral("0603");
        for (const char* name : {"Value", "Pkg.Type", "Tolerance"}) {
            NameValueRec a;
            a.Name = QLatin1String(name);
            a.Value = QStringLiteral("v%1").arg(random() % 1000);
            part.Attributes << a;
        }
        if (p % 5 == 0) {
            PartVariantEntry e;
            e.VariantName = QStringLiteral("V1");
            part.Variants << e;
        }
        d.parts << part;
    }
    return d;
}

void BM_ProjectStore(benchmark::State& state)
{
    if (!UseEngine(state))
        return;
    Design d = Generate();
    for (auto _ : state) {
        qint32 id = 0;
        if (SaveDesignVersion(d.header, d.parts, d.variants, true, id) != VersionSave::Saved) {
            state.SkipWithError("the store failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_ProjectLoad(benchmark::State& state)
{
    if (!UseEngine(state))
        return;
    Design d = Generate();
    qint32 id = 0;
    if (SaveDesignVersion(d.header, d.parts, d.variants, true, id) != VersionSave::Saved) {
        state.SkipWithError("the store failed");
        return;
    }
    for (auto _ : state) {
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        if (!LoadDesignDataFrDB(id, parts, variants) || parts.size() != kParts) {
            state.SkipWithError("the load failed");
            return;
        }
        benchmark::DoNotOptimize(parts);
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_OneStatement(benchmark::State& state)
{
    if (!UseEngine(state))
        return;
    qint64 id = 0;
    for (auto _ : state) {
        id = id % kPartTypes + 1;
        bool found = false;
        benchmark::DoNotOptimize(QueryScalar(adoConn(), QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = :id"),
                                             {{QStringLiteral(":id"), id}}, &found));
        if (!found) {
            state.SkipWithError("the lookup failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OneStatementPrepared(benchmark::State& state)
{
    if (!UseEngine(state))
        return;
    QSqlQuery q(adoConn());
    if (!PrepareQuery(q, QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = ?"))) {
        state.SkipWithError("could not prepare");
        return;
    }
    qint64 id = 0;
    for (auto _ : state) {
        id = id % kPartTypes + 1;
        q.addBindValue(id);
        if (!q.exec() || !q.next()) {
            state.SkipWithError("the lookup failed");
            return;
        }
        benchmark::DoNotOptimize(q.value(0));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PartSearchRes10kTol5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartSearchFamilyOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OneStatementPrepared)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace korvane

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    korvane::ReleaseSharedConnection();
    if (!korvane::AdminAddress().isEmpty())
        korvane::ServerAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(korvane::ServerDatabaseName()));
    return 0;
}
