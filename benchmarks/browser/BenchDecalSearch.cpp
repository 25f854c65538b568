// The decal browser's searches by the beginning of the name (the name box and the pin-count combo
// of a name prefix) on back ends of 10,000 and 100,000 decals, generated with a fixed seed: names
// of about thirty package families with pin counts and suffixes in both letter cases. Beside each
// search, the same statement with the plain case-blind LIKE alone, which reads the whole Decals
// table: the form the search had before its name ranges.

#include "browser/basDecalSearch.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "TemplateBackend.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <random>

namespace korvane {
namespace {

const char* const kFamilies[] = {"SOIC", "SOT", "SOD", "SSOP", "TSSOP", "QFP", "LQFP", "TQFP", "QFN", "DFN",
                                 "BGA", "DIP", "SIP", "TO", "DPAK", "R0402", "R0603", "R0805", "R1206", "C0402",
                                 "C0603", "C0805", "C1206", "LED", "HDR", "CONN", "XTAL", "SW", "IND", "FUSE"};

bool MakeBackend(int n)
{
    return bench::SizedBackend(QStringLiteral("decals"), n, [n](const QSqlDatabase& db) {
        std::mt19937 random(20261213);
        std::uniform_int_distribution<int> family(0, int(std::size(kFamilies)) - 1), pins(2, 256), lower(0, 3);
        bench::RowWriter decal(db, QStringLiteral("INSERT INTO Decals (QX_DECAL, QX_PinCount, QX_PinPitch, "
                                                  "\"QX_LIBRARY NAME\") VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            const int count = pins(random);
            QString name = QStringLiteral("%1%2_%3").arg(QLatin1String(kFamilies[family(random)])).arg(count).arg(i);
            // A quarter of the libraries write their names in small letters.
            if (lower(random) == 0)
                name = name.toLower();
            if (!decal.Write({name, count, 0.5 + (i % 5) * 0.25, QStringLiteral("lib%1").arg(i % 40)}))
                return false;
        }
        return RunStatement(db, QStringLiteral("ANALYZE"));
    });
}

// The decals of one family whose pin count begins with 8 ("SOIC8", about 1 in 700 of the
// decals) and the pin counts of a three-letter prefix ("SSO", one family in thirty).
constexpr const char* kName = "soic8";
constexpr const char* kPrefix = "SSO";

void BM_DecalNamePrefix(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        DecalFilter filter{.name = QLatin1String(kName)};
        DecalQuery query;
        QList<QStringList> rows;
        if (BuildDecalQuery(filter, query) != DecalFilterError::None || !RunDecalQuery(query, rows)) {
            state.SkipWithError("the search failed");
            return;
        }
        found = rows.size();
    }
    state.counters["rows"] = double(found);
}

// The same search with the LIKE alone.
void BM_DecalNamePrefix_LikeOnly(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT QX_DECAL, QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`, "
                                        "`QX_RowPitch o-o`, QX_Height, QX_Dim_X, QX_Dim_Y, `QX_LIBRARY NAME` FROM Decals "
                                        "WHERE QX_DECAL LIKE :name ESCAPE '\\' ORDER BY QX_DECAL"),
                      {{QStringLiteral(":name"), QLatin1String(kName) + QLatin1Char('%')}})) {
            state.SkipWithError("the statement failed");
            return;
        }
        found = 0;
        while (q.next()) {
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++found;
        }
    }
    state.counters["rows"] = double(found);
}

void BM_PinCountsForPrefix(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        DbError err;
        found = PinCountsForPrefix(QLatin1String(kPrefix), &err).size();
        if (err.IsSet()) {
            state.SkipWithError("the search failed");
            return;
        }
    }
    state.counters["rows"] = double(found);
}

void BM_PinCountsForPrefix_LikeOnly(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT DISTINCT QX_PinCount FROM Decals WHERE QX_DECAL LIKE :p ESCAPE '\\'"),
                      {{QStringLiteral(":p"), QLatin1String(kPrefix) + QLatin1Char('%')}})) {
            state.SkipWithError("the statement failed");
            return;
        }
        found = 0;
        while (q.next())
            ++found;
    }
    state.counters["rows"] = double(found);
}

BENCHMARK(BM_DecalNamePrefix)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecalNamePrefix_LikeOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinCountsForPrefix)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinCountsForPrefix_LikeOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
