// The part browser's search on a back end of 100,000 part types generated here with a fixed seed
// (made once per run in the temporary folder, outside the timed region): about twelve logic
// families with RES and CAP the largest, numeric values from the E24 series over eight decades,
// decals and libraries, six attribute rows per part type, browser preferences for 'default'
// (Parttype, Decal, Library, LogicFamily) and for RES (Parttype, Decal and three attribute
// columns), and volumes for a fifth of the part types.
//
// Each search is CollectRecords of the part browser's headless logic: the statement built from the
// filter bar, run, and every row fetched into the grid's result for its exact count. Each case stands beside a baseline: one
// hand-written statement returning the same rows and columns from the same tables with the same
// indexes. Reports the part types searched (items_per_second) and the rows found. The searches
// that return a large share of the part types run on a back end of 10,000 part types too, made
// alike, so that their time at 100,000 can be set against it.

#include "browser/PartSearchQuery.h"
#include "browser/basPartFinderData.h"
#include "browser/frmPartFinder.h"
#include "common/Services.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "TemplateBackend.h"
#include "browser/SearchPartTypes.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>


namespace korvane {
namespace {

constexpr int kPartTypes = 100000;

bool Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}

// The part types, their attributes and volumes, and the browser preferences, as the head of this
// file says.
bool Fill(const QSqlDatabase& db, int partTypes)
{
    return bench::FillSearchPartTypes(db, partTypes, 20261212, true) && Exec(db, QStringLiteral("ANALYZE"));
}

// The back end of the run for that many part types, made once from the template in the program
// folder.
bool MakeBackend(int partTypes = kPartTypes)
{
    return bench::SizedBackend(QStringLiteral("search"), partTypes,
                               [partTypes](const QSqlDatabase& db) { return Fill(db, partTypes); });
}

// Runs the statement and fetches every row; the number of rows.
qint64 RunAll(const RecordSource& source)
{
    QSqlQuery query(adoConn());
    query.setForwardOnly(true);
    if (!RunQuery(query, source.sql, source.values))
        return -1;
    qint64 rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    return rows;
}

PartSearchInputs Inputs(int which)
{
    PartSearchInputs inputs;
    if (which == 2) {
        inputs.txtSearchValue = QStringLiteral("100n");
        inputs.txtPlusMinus = QStringLiteral("10");
        inputs.cboFamilyfilter = QStringLiteral("CAP");
    } else {
        inputs.txtSearchValue = QStringLiteral("10k");
        inputs.txtPlusMinus = QStringLiteral("5");
        inputs.cboFamilyfilter = QStringLiteral("RES");
        inputs.blnUseVolumes = which == 1;
    }
    return inputs;
}

// The hand-written statements returning the same rows and columns.
RecordSource Baseline(int which)
{
    const QString last = QStringLiteral(
        "(SELECT a.AttributeValue FROM QX_Attributes a WHERE a.ID_Parttype = p.QX_ID AND a.AttributeName = '%1' "
        "ORDER BY a.rowid DESC LIMIT 1) AS %1");
    if (which == 2)
        return {QStringLiteral("SELECT p.QX_ID, p.QX_PTypeName AS Parttype, p.QX_DECAL AS Decal, "
                               "p.\"QX_LIBRARY NAME\" AS Library, p.QX_LogicFamily AS LogicFamily FROM Parttypes p "
                               "WHERE p.QX_Abs_value BETWEEN 9e-08 AND 1.1e-07 AND p.QX_LogicFamily = 'CAP' "
                               "ORDER BY p.QX_PTypeName ASC"),
                {}};
    QString sql = QStringLiteral("SELECT p.QX_ID, p.QX_PTypeName AS Parttype, p.QX_DECAL AS Decal, ") +
                  last.arg(QStringLiteral("Tolerance")) + QStringLiteral(", ") + last.arg(QStringLiteral("Power")) +
                  QStringLiteral(", ") + last.arg(QStringLiteral("Package"));
    if (which == 1)
        sql += QStringLiteral(", q.Qty AS Vol FROM Parttypes p LEFT JOIN tblPartQtys q ON p.QX_PTypeName = q.pTyp");
    else
        sql += QStringLiteral(" FROM Parttypes p");
    sql += QStringLiteral(" WHERE p.QX_Abs_value BETWEEN 9500 AND 10500 AND p.QX_LogicFamily = 'RES' "
                          "ORDER BY p.QX_PTypeName ASC");
    return {sql, {}};
}

void Search(benchmark::State& state, int which)
{
    if (!MakeBackend()) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const PartSearchInputs inputs = Inputs(which);
    frmPartFinder finder(AppServices());
    finder.AdoConnection = adoConn();
    finder.txtSearchValue = inputs.txtSearchValue;
    finder.txtPlusMinus = inputs.txtPlusMinus;
    finder.cboFamilyfilter = inputs.cboFamilyfilter;
    finder.blnUseVolumes = inputs.blnUseVolumes;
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

void BaselineSearch(benchmark::State& state, int which)
{
    if (!MakeBackend()) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const RecordSource source = Baseline(which);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = RunAll(source);
        if (rows < 0) {
            state.SkipWithError("the statement failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPartTypes);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Res10kTol5Crosstab(benchmark::State& state) { Search(state, 0); }
void BM_Res10kTol5Crosstab_Baseline(benchmark::State& state) { BaselineSearch(state, 0); }
void BM_Res10kTol5CrosstabVolumes(benchmark::State& state) { Search(state, 1); }
void BM_Res10kTol5CrosstabVolumes_Baseline(benchmark::State& state) { BaselineSearch(state, 1); }
void BM_Cap100nTol10DefaultColumns(benchmark::State& state) { Search(state, 2); }
void BM_Cap100nTol10DefaultColumns_Baseline(benchmark::State& state) { BaselineSearch(state, 2); }

// Searches that return a large share of the back end, at 10,000 and 100,000 part types: the
// family alone (about a third of the part types, browser columns with three attribute columns)
// and Find by any attribute (a text held by about half of the part types' attribute rows). Their
// controls read the same rows with one plain statement each.
void BM_FamilyOnly(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    frmPartFinder finder(AppServices());
    finder.AdoConnection = adoConn();
    finder.cboFamilyfilter = QStringLiteral("RES");
    for (auto _ : state) {
        finder.lngRecCount = -1;
        finder.CollectRecords(true, true);
        if (finder.lngRecCount < 0) {
            state.SkipWithError("the search failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rows"] = static_cast<double>(finder.lngRecCount);
}

void BM_FamilyOnly_Control(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const RecordSource source{QStringLiteral("SELECT QX_ID, QX_PTypeName, QX_DECAL FROM Parttypes WHERE QX_LogicFamily = 'RES'"), {}};
    qint64 rows = 0;
    for (auto _ : state)
        rows = RunAll(source);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_FindByAnyAttribute(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    QStringList names;
    for (auto _ : state) {
        if (!FindPtypesByAnyAttribute(adoConn(), QStringLiteral("Tolerance-1"), names)) {
            state.SkipWithError("the search failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rows"] = static_cast<double>(names.size());
}

void BM_FindByAnyAttribute_Control(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const RecordSource source{QStringLiteral("SELECT ID_Parttype, AttributeValue FROM QX_Attributes"), {}};
    qint64 rows = 0;
    for (auto _ : state)
        rows = RunAll(source);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rows"] = static_cast<double>(rows);
}

// Warmed up first, as the control is: a single timed pass at 10x otherwise pays the first growth
// of the heap to the size of the rows read (page faults and fresh malloc arenas), which a
// running program has paid once, and the 1x case (many passes) does not.
BENCHMARK(BM_FamilyOnly)->MinWarmUpTime(0.5)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyOnly_Control)->MinWarmUpTime(0.5)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByAnyAttribute)->MinWarmUpTime(0.5)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByAnyAttribute_Control)->MinWarmUpTime(0.5)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Res10kTol5Crosstab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Res10kTol5Crosstab_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Res10kTol5CrosstabVolumes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Res10kTol5CrosstabVolumes_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cap100nTol10DefaultColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cap100nTol10DefaultColumns_Baseline)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    korvane::ReleaseSharedConnection();
    return 0;
}
