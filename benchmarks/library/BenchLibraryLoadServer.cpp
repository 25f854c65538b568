// The library load on a PostgreSQL server, beside the same rows inserted by plain prepared
// statements in one transaction on the same server. Runs when KORVANE_BENCH_PG names a database of
// a server from which the benchmark may create databases of its own
// (postgresql://[user@]host[:port]/database; the password from ~/.pgpass, a service file or
// PGPASSWORD); every case reports a skip otherwise. Each iteration starts on a new empty database
// with the schema of a new back end and the two promoted columns: made on the server, or (the road
// a team takes) a back-end file with those columns copied onto it with CopyBackEndToServer.
//
// A member on a slower network path than the machine's own (a VPN, a link between sites) is the
// load through a relay that adds 5 ms to each round trip (tests/support/DelayingRelay), beside the
// same load on the direct path, of the usual part types and of small ones; both report the round
// trips the load made ("round_trips").

#include "BenchLibraryLoadData.h"
#include "ServerDatabase.h"
#include "TemplateBackend.h"
#include "database/Backend.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "database/SqlHelpers.h"
#include "support/DelayingRelay.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace korvane {
namespace {

using bench::BaselineRow;

using bench::AdminAddress;
using bench::DropServerDatabase;
using bench::NewServerDatabase;

// A new server back end, made current, with the two promoted columns; "" with `error`.
QString FreshServerBackend(QString* error)
{
    const QString address = NewServerDatabase(error);
    if (address.isEmpty())
        return QString();
    DbError err;
    if (!CreateServerBackEnd(address, &err) || !SetDBConnACE12(address)) {
        *error = err.description.isEmpty() ? QStringLiteral("could not connect") : err.description;
        return QString();
    }
    Backend::strCurDBPath = address;
    if (!RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"))
        || !RunStatement(adoConn(),
                         QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE"))) {
        *error = QStringLiteral("could not add the promoted columns");
        return QString();
    }
    return address;
}

// A back-end file of the template with the two promoted columns, copied onto a new empty database
// as a team moves onto a server, and made current; "" with `error`.
QString CopiedServerBackend(QString* error)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copied.mdb"));
    if (!bench::OpenTemplateCopy(file)
        || !RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"))
        || !RunStatement(adoConn(),
                         QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE"))) {
        *error = QStringLiteral("could not make a back-end file from the template");
        return QString();
    }
    const QString address = NewServerDatabase(error);
    if (address.isEmpty())
        return QString();
    DbError err;
    if (!CopyBackEndToServer(file, address, {}, nullptr, &err) || !SetDBConnACE12(address)) {
        *error = err.description.isEmpty() ? QStringLiteral("could not connect") : err.description;
        return QString();
    }
    Backend::strCurDBPath = address;
    return address;
}

bool AllStored(int partTypes)
{
    return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes")).toInt() == partTypes;
}

// The reason kept for the rest of the run: the library may keep the message's pointer.
void SkipWith(benchmark::State& state, const QString& why)
{
    static std::string message;
    message = why.toStdString();
    state.SkipWithError(message.c_str());
}

// One load of the library into each back end `make` gives, timed alone.
void LoadIntoNewBackend(benchmark::State& state, QString (*make)(QString*))
{
    const int partTypes = static_cast<int>(state.range(0));
    if (AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return;
    }
    bench::LibraryFile(partTypes);
    for (auto _ : state) {
        state.PauseTiming();
        QString error;
        if (make(&error).isEmpty()) {
            SkipWith(state, error);
            break;
        }
        state.ResumeTiming();
        const bool loaded = bench::Load(partTypes);
        state.PauseTiming();
        if (!loaded || !AllStored(partTypes)) {
            state.SkipWithError("the load did not store every part type");
            break;
        }
        state.ResumeTiming();
    }
    DropServerDatabase();
    state.SetItemsProcessed(state.iterations() * partTypes);
}

void BM_ServerLoadIntoFreshBackend(benchmark::State& state) { LoadIntoNewBackend(state, FreshServerBackend); }
BENCHMARK(BM_ServerLoadIntoFreshBackend)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first load into a back end copied from a file, as a team makes its server back end: the
// copy leaves the server's statistics of the empty part-type tables behind, which a new back end
// has none of.
void BM_ServerLoadIntoCopiedBackend(benchmark::State& state) { LoadIntoNewBackend(state, CopiedServerBackend); }
BENCHMARK(BM_ServerLoadIntoCopiedBackend)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same library loaded again into the copied back end: every part type replaced.
void BM_ServerReloadReplacingEveryPartType(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    if (AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return;
    }
    bench::LibraryFile(partTypes);
    for (auto _ : state) {
        state.PauseTiming();
        QString error;
        if (CopiedServerBackend(&error).isEmpty()) {
            SkipWith(state, error);
            break;
        }
        if (!bench::Load(partTypes)) {
            state.SkipWithError("the first load failed");
            break;
        }
        state.ResumeTiming();
        const bool reloaded = bench::Load(partTypes);
        state.PauseTiming();
        if (!reloaded || !AllStored(partTypes)) {
            state.SkipWithError("the reload did not store every part type");
            break;
        }
        state.ResumeTiming();
    }
    DropServerDatabase();
    state.SetItemsProcessed(state.iterations() * partTypes);
}
BENCHMARK(BM_ServerReloadReplacingEveryPartType)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One first load of the library into a back end copied from a file, made current through a relay
// that adds `added` to each round trip (none: the direct path).
void LoadAlongAPath(benchmark::State& state, std::chrono::microseconds added,
                    bench::PartTypeSize size = bench::PartTypeSize::Usual)
{
    const int partTypes = static_cast<int>(state.range(0));
    if (AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return;
    }
    ServerAddress server;
    QString error;
    if (!ParseServerAddress(AdminAddress(), server, &error)) {
        SkipWith(state, error);
        return;
    }
    // Every path goes through a relay, the direct one adding nothing: the two differ by the added time alone.
    test::DelayingRelay relay(server.host, server.port > 0 ? server.port : 5432, added);
    if (relay.Port() == 0) {
        state.SkipWithError("the relay could not listen");
        return;
    }
    bench::LibraryFile(partTypes, size);
    long long roundTrips = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString address = CopiedServerBackend(&error);
        if (address.isEmpty()) {
            SkipWith(state, error);
            break;
        }
        ReleaseSharedConnection();
        const QString through = relay.AddressThrough(address);
        if (!SetDBConnACE12(through)) {
            state.SkipWithError("could not connect through the relay");
            break;
        }
        Backend::strCurDBPath = through;
        const long long before = relay.RoundTrips();
        state.ResumeTiming();
        const bool loaded = bench::Load(partTypes, false, size);
        state.PauseTiming();
        roundTrips += relay.RoundTrips() - before;
        if (!loaded || !AllStored(partTypes)) {
            state.SkipWithError("the load did not store every part type");
            break;
        }
        state.ResumeTiming();
    }
    DropServerDatabase();
    state.SetItemsProcessed(state.iterations() * partTypes);
    if (state.iterations() > 0)
        state.counters["round_trips"] = benchmark::Counter(double(roundTrips) / double(state.iterations()));
}

void BM_ServerLoadDirect(benchmark::State& state) { LoadAlongAPath(state, std::chrono::microseconds(0)); }
BENCHMARK(BM_ServerLoadDirect)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A member 5 ms of round trip away: its load within 1.5 times the direct one (tools/bench_table.py).
void BM_ServerLoadThroughDelayingRelay(benchmark::State& state)
{
    LoadAlongAPath(state, std::chrono::milliseconds(5));
}
BENCHMARK(BM_ServerLoadThroughDelayingRelay)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two loads of a library of small part types (11 to 15 rows each): the round trips the
// load makes whatever the rows weigh most here.
void BM_ServerLoadDirectSmallPartTypes(benchmark::State& state)
{
    LoadAlongAPath(state, std::chrono::microseconds(0), bench::PartTypeSize::Small);
}
BENCHMARK(BM_ServerLoadDirectSmallPartTypes)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServerLoadThroughDelayingRelaySmallPartTypes(benchmark::State& state)
{
    LoadAlongAPath(state, std::chrono::milliseconds(5), bench::PartTypeSize::Small);
}
BENCHMARK(BM_ServerLoadThroughDelayingRelaySmallPartTypes)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the baseline: the rows the load stores, inserted by plain prepared statements of the driver

// The statement prepared on the server; false with the driver's error.
bool Prepare(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.prepare(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

bool Run(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// The rows in one transaction on a connection of their own, each statement prepared once.
bool InsertBaselineRows(const QString& address, const QList<BaselineRow>& rows, QString* error)
{
    DbError err;
    QSqlDatabase db = OpenBackendFile(address, &err);
    if (!db.isOpen()) {
        *error = err.description;
        return false;
    }
    bool ok = false;
    {
        QSqlQuery begin(db);
        ok = begin.exec(QStringLiteral("BEGIN"));
        QSqlQuery part(db), attribute(db), gate(db), pin(db), unused(db), alpha(db), units(db), place(db);
        ok = ok
             && Prepare(part,
                        QStringLiteral("INSERT INTO \"Parttypes\" (\"QX_PTypeName\", \"QX_DECAL\", \"QX_LogicFamily\", "
                                       "\"QX_ELECTFIELD\", \"QX_LIBRARY NAME\", \"QX_TimeStamp\", \"QX_Abs_value\", "
                                       "\"Value\", \"Manufacturer\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                       "RETURNING \"QX_ID\""),
                        error)
             && Prepare(attribute,
                        QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", "
                                       "\"AttributeValue\") VALUES (?, ?, ?)"),
                        error)
             && Prepare(gate,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_Gates\" (\"ID_Parttype\", \"GateLine\") VALUES (?, ?)"),
                        error)
             && Prepare(pin,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_SigPins\" (\"ID_Parttype\", \"SigLine\") "
                                       "VALUES (?, ?)"),
                        error)
             && Prepare(unused,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_Unusedpins\" (\"ID_Parttype\", \"UnusedPin\") "
                                       "VALUES (?, ?)"),
                        error)
             && Prepare(alpha,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_AlphaPins\" (\"ID_Parttype\", \"AlphaLine\") "
                                       "VALUES (?, ?)"),
                        error)
             && Prepare(units,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_Units\" (\"ID_Parttype\", \"UnitsWord\") "
                                       "VALUES (?, ?)"),
                        error)
             && Prepare(place,
                        QStringLiteral("INSERT INTO \"QX_Parttypes_AttrPlaces\" (\"ID_Parttype\", \"AttrPos\", "
                                       "\"AttributeName\", \"AttrLine\") VALUES (?, ?, ?, ?)"),
                        error);
        const QString library = bench::kLibrary;
        const auto lines = [&](QSqlQuery& q, qint64 key, const QList<QByteArray>& rows) {
            for (const QByteArray& line : rows) {
                q.bindValue(0, key);
                q.bindValue(1, QString::fromUtf8(line));
                if (!Run(q, error))
                    return false;
            }
            return true;
        };
        for (qsizetype r = 0; ok && r < rows.size(); ++r) {
            const BaselineRow& row = rows.at(r);
            part.bindValue(0, QString::fromUtf8(row.name));
            part.bindValue(1, QString::fromUtf8(row.decal));
            part.bindValue(2, QString::fromUtf8(row.family));
            part.bindValue(3, QString::fromUtf8(row.elect));
            part.bindValue(4, library);
            part.bindValue(5, QString::fromUtf8(row.stamp));
            part.bindValue(6, row.absValue);
            part.bindValue(7, QString::fromUtf8(row.value));
            part.bindValue(8, QString::fromUtf8(row.manufacturer));
            ok = Run(part, error) && part.next();
            if (!ok)
                break;
            const qint64 key = part.value(0).toLongLong();
            for (const auto& [name, value] : row.attributes) {
                attribute.bindValue(0, key);
                attribute.bindValue(1, QString::fromUtf8(name));
                attribute.bindValue(2, QString::fromUtf8(value));
                ok = ok && Run(attribute, error);
            }
            ok = ok && lines(gate, key, row.gateLines) && lines(pin, key, row.sigPins)
                 && lines(unused, key, row.unusedPins) && lines(alpha, key, row.alphaPins);
            if (ok && !row.units.isEmpty()) {
                units.bindValue(0, key);
                units.bindValue(1, QString::fromUtf8(row.units));
                ok = Run(units, error);
            }
            for (const bench::BaselinePlace& p : row.places) {
                place.bindValue(0, key);
                place.bindValue(1, p.pos);
                place.bindValue(2, QString::fromUtf8(p.name));
                place.bindValue(3, p.line.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(p.line)));
                ok = ok && Run(place, error);
            }
        }
        QSqlQuery end(db);
        ok = end.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    }
    CloseDBConn(db);
    return ok;
}

void BM_ServerBaselinePlainInserts(benchmark::State& state)
{
    const int partTypes = static_cast<int>(state.range(0));
    if (AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return;
    }
    QString error;
    // The reader takes its value-attribute settings from the current back end.
    if (FreshServerBackend(&error).isEmpty()) {
        SkipWith(state, error);
        return;
    }
    const QList<BaselineRow> rows = bench::BaselineRows(partTypes);
    for (auto _ : state) {
        state.PauseTiming();
        const QString address = FreshServerBackend(&error);
        if (address.isEmpty()) {
            SkipWith(state, error);
            break;
        }
        ReleaseSharedConnection();
        state.ResumeTiming();
        const bool ok = InsertBaselineRows(address, rows, &error);
        state.PauseTiming();
        if (!ok || rows.size() != partTypes) {
            SkipWith(state, QStringLiteral("the baseline did not store every part type: ") + error);
            break;
        }
        state.ResumeTiming();
    }
    DropServerDatabase();
    state.SetItemsProcessed(state.iterations() * partTypes);
}
BENCHMARK(BM_ServerBaselinePlainInserts)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace korvane
