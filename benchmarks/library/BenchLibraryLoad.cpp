// Loading a large part-type library into a fresh back end, loading it again into the filled one
// (every part type replaced, or nothing rewritten when update-only-changed is on and the time
// stamps are the same), and a baseline that stores the same rows with plain prepared SQLite
// inserts in one transaction, so that the load's rate can be set against the database's own in
// one run (BenchLibraryLoadData.h generates the library). The same load and baseline run on a
// PostgreSQL server when one is named (BenchLibraryLoadServer.cpp). Every case reports part types
// per second ("items_per_second"). The load reads a large file on several threads at once, so the
// load and its baseline are timed by the clock: the CPU time of the calling thread would leave the
// reading out.

#include "BenchLibraryLoadData.h"
#include "TemplateBackend.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace korvane {
namespace {

using bench::BaselineRow;
using bench::BaselineRows;
using bench::kLibrary;
using bench::LibraryFile;
using bench::Load;

// A fresh back end copied from the template, made current, with the two promoted columns.
bool FreshBackend(const QTemporaryDir& dir)
{
    if (!bench::OpenTemplateCopy(dir.filePath(QStringLiteral("bench.mdb"))))
        return false;
    return RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"))
           && RunStatement(adoConn(),
                           QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE"));
}

// A load that stored fewer part types than the file holds measured nothing worth reporting.
bool AllStored(int partTypes)
{
    return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes")).toInt() == partTypes;
}

void BM_LoadIntoFreshBackend(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    LibraryFile(partTypes);
    QTemporaryDir dir;
    // One load before the timed ones, as the baseline makes one pass before its own: the first
    // load of a size in this program also pays for the memory the process takes from the system
    // (a page fault for every page it first touches), which the later passes of either case do not.
    if (!FreshBackend(dir) || !Load(partTypes) || !AllStored(partTypes)) {
        state.SkipWithError("the load did not store every part type");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        state.ResumeTiming();
        const bool loaded = Load(partTypes);
        state.PauseTiming();
        if (!loaded || !AllStored(partTypes)) {
            state.SkipWithError("the load did not store every part type");
            break;
        }
        state.ResumeTiming();
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * partTypes);
}
// Three passes each: a single pass of either case varies by tens of percent on a shared machine,
// and the table sets the medians side by side.
BENCHMARK(BM_LoadIntoFreshBackend)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_ReloadReplacingEveryPartType(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    LibraryFile(partTypes);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        if (!Load(partTypes)) {
            state.SkipWithError("the first load failed");
            break;
        }
        state.ResumeTiming();
        if (!Load(partTypes)) {
            state.SkipWithError("the reload failed");
            break;
        }
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * partTypes);
}
BENCHMARK(BM_ReloadReplacingEveryPartType)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same library again with update-only-changed on: the time stamps are unchanged, so nothing
// is rewritten.
void BM_ReloadUnchanged(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    LibraryFile(partTypes);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            break;
        }
        if (!Load(partTypes, true)) {
            state.SkipWithError("the first load failed");
            break;
        }
        const QVariant lastId = QueryScalar(adoConn(), QStringLiteral("SELECT max(QX_ID) FROM Parttypes"));
        state.ResumeTiming();
        const bool reloaded = Load(partTypes, true);
        state.PauseTiming();
        if (!reloaded || QueryScalar(adoConn(), QStringLiteral("SELECT max(QX_ID) FROM Parttypes")) != lastId) {
            state.SkipWithError("the unchanged reload rewrote part types");
            break;
        }
        state.ResumeTiming();
    }
    ReleaseSharedConnection();
    state.SetItemsProcessed(state.iterations() * partTypes);
}
BENCHMARK(BM_ReloadUnchanged)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the baseline: the rows the load stores, inserted with SQLite's own interface

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement PrepareBaseline(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement);
}

void BindText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool Step(sqlite3_stmt* statement)
{
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

// One line row per line, each with the part type's key.
bool InsertLineRows(sqlite3_stmt* statement, sqlite3_int64 key, const QList<QByteArray>& lines, bool lineFirst)
{
    for (const QByteArray& line : lines) {
        sqlite3_bind_int64(statement, lineFirst ? 2 : 1, key);
        BindText(statement, lineFirst ? 1 : 2, line);
        if (!Step(statement))
            return false;
    }
    return true;
}

bool InsertBaselineRows(sqlite3* db, const QList<BaselineRow>& rows)
{
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const Statement part = PrepareBaseline(
        db, "INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, QX_ELECTFIELD, \"QX_LIBRARY NAME\", "
            "QX_TimeStamp, QX_Abs_value, Value, Manufacturer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const Statement attribute = PrepareBaseline(
        db, "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (?, ?, ?)");
    const Statement gate = PrepareBaseline(db, "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (?, ?)");
    const Statement pin = PrepareBaseline(db, "INSERT INTO QX_Parttypes_SigPins (ID_Parttype, SigLine) VALUES (?, ?)");
    const Statement unused =
        PrepareBaseline(db, "INSERT INTO QX_Parttypes_Unusedpins (ID_Parttype, UnusedPin) VALUES (?, ?)");
    const Statement alpha =
        PrepareBaseline(db, "INSERT INTO QX_Parttypes_AlphaPins (AlphaLine, ID_Parttype) VALUES (?, ?)");
    const Statement units = PrepareBaseline(db, "INSERT INTO QX_Parttypes_Units (ID_Parttype, UnitsWord) VALUES (?, ?)");
    const Statement place = PrepareBaseline(
        db, "INSERT INTO QX_Parttypes_AttrPlaces (ID_Parttype, AttrPos, AttributeName, AttrLine) VALUES (?, ?, ?, ?)");
    if (!part || !attribute || !gate || !pin || !unused || !alpha || !units || !place)
        return false;
    const QByteArray library = kLibrary.toUtf8();
    for (const BaselineRow& row : rows) {
        BindText(part.get(), 1, row.name);
        BindText(part.get(), 2, row.decal);
        BindText(part.get(), 3, row.family);
        BindText(part.get(), 4, row.elect);
        BindText(part.get(), 5, library);
        BindText(part.get(), 6, row.stamp);
        sqlite3_bind_double(part.get(), 7, row.absValue);
        BindText(part.get(), 8, row.value);
        BindText(part.get(), 9, row.manufacturer);
        if (!Step(part.get()))
            return false;
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        for (const auto& [name, value] : row.attributes) {
            sqlite3_bind_int64(attribute.get(), 1, key);
            BindText(attribute.get(), 2, name);
            BindText(attribute.get(), 3, value);
            if (!Step(attribute.get()))
                return false;
        }
        if (!InsertLineRows(gate.get(), key, row.gateLines, false) || !InsertLineRows(pin.get(), key, row.sigPins, false)
            || !InsertLineRows(unused.get(), key, row.unusedPins, false)
            || !InsertLineRows(alpha.get(), key, row.alphaPins, true))
            return false;
        if (!row.units.isEmpty()) {
            sqlite3_bind_int64(units.get(), 1, key);
            BindText(units.get(), 2, row.units);
            if (!Step(units.get()))
                return false;
        }
        for (const bench::BaselinePlace& p : row.places) {
            sqlite3_bind_int64(place.get(), 1, key);
            sqlite3_bind_int64(place.get(), 2, p.pos);
            BindText(place.get(), 3, p.name);
            if (p.line.isNull())
                sqlite3_bind_null(place.get(), 4);
            else
                BindText(place.get(), 4, p.line);
            if (!Step(place.get()))
                return false;
        }
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void BM_BaselinePlainInserts(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    // The reader takes its value-attribute settings from the current back end.
    if (!FreshBackend(dir)) {
        state.SkipWithError("could not make a back end from the template");
        return;
    }
    const QList<BaselineRow> rows = BaselineRows(partTypes);
    // One pass: the template's file with the same two columns, written by a connection of its own;
    // only the inserts are timed.
    const auto pass = [&](bool timed) {
        if (!FreshBackend(dir)) {
            state.SkipWithError("could not make a back end from the template");
            return false;
        }
        ReleaseSharedConnection();
        sqlite3* db = nullptr;
        if (sqlite3_open(dir.filePath(QStringLiteral("bench.mdb")).toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("could not open the back end");
            return false;
        }
        if (timed)
            state.ResumeTiming();
        const bool ok = InsertBaselineRows(db, rows);
        if (timed)
            state.PauseTiming();
        sqlite3_close(db);
        if (!ok || rows.size() != partTypes) {
            state.SkipWithError("the baseline did not store every part type");
            return false;
        }
        return true;
    };
    // One pass before the timed ones, as the load makes one before its own.
    if (!pass(false))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ok = pass(true);
        state.ResumeTiming();
        if (!ok)
            break;
    }
    state.SetItemsProcessed(state.iterations() * partTypes);
}
BENCHMARK(BM_BaselinePlainInserts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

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
