// The write-back of changed part types into their PADS libraries ("Update DB and Lib" of the library
// update from Excel), through the simulated PADS Logic: 1,000 and 10,000 part types of four
// libraries, each library holding as many part types as are written back into it, every one of
// them written again (read from the back end, exported, imported into its library and its row
// stamped). Beside it the control: the same part types read from the back end a chunk at a time
// and written as one part-type file per library, the export the write-back cannot do without.
// Both should grow about tenfold. Then one file of 1,000 changed part types imported into a
// library of 1,000 and 10,000, beside a plain read and write of the same library file. The back
// ends and the libraries are made once per size, outside the timed region.
//
// With KORVANE_BENCH_PG naming a server (ServerDatabase.h), a member's write-back of 3,000 part
// types through a relay that adds 5 ms to each round trip, beside the same write-back direct; and
// the same of a command of a few statements, Copy as New of one part type.

#include "browser/basPtypeCopy.h"
#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "library/formats/PtypeExport.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"
#include "ServerDatabase.h"
#include "TemplateBackend.h"
#include "database/ServerBackend.h"
#include "support/DelayingRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace korvane {
namespace {

constexpr int kLibraries = 4;

QString LibraryOf(int i) { return QStringLiteral("lib%1").arg(i % kLibraries); }

// Counts the boxes: the write-back of part types that are all there shows none.
class CountingBoxes : public IMessageBox {
public:
    MsgAnswer Show(const QString&, const QString&, MsgButtons buttons, MsgIcon) override
    {
        ++shown;
        return DefaultAnswer(buttons);
    }
    int shown = 0;
};

// The part types of the four libraries, each with its gate lines and two attribute rows.
bool FillPartTypes(const QSqlDatabase& db, int n)
{
    bench::RowWriter ptype(db, QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                              "\"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD) VALUES "
                                              "(?, ?, ?, 'RES', ?, '2024-05-06T07:08:09', '0 1 0 0 0')"));
    bench::RowWriter gate(db, QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (?, ?)"));
    bench::RowWriter attr(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                             "VALUES (?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        const int id = i + 1;
        if (!ptype.Write({id, QStringLiteral("PT%1").arg(i), QStringLiteral("R%1").arg(i % 50), LibraryOf(i)})
            || !gate.Write({id, QStringLiteral("GATE 1 2 0")}) || !gate.Write({id, QStringLiteral("RES-H")})
            || !gate.Write({id, QStringLiteral("1 0 U A")}) || !gate.Write({id, QStringLiteral("2 0 U B")})
            || !attr.Write({id, QStringLiteral("Value"), QStringLiteral("%1k").arg(i % 100)})
            || !attr.Write({id, QStringLiteral("Tolerance"), QStringLiteral("%1%").arg(i % 5 + 1)}))
            return false;
    }
    return true;
}

bool MakeBackend(int n)
{
    return bench::SizedBackend(QStringLiteral("writeback"), n, [n](const QSqlDatabase& db) { return FillPartTypes(db, n); });
}

QList<std::pair<QString, QString>> PartTypes(int n)
{
    QList<std::pair<QString, QString>> ptypes;
    for (int i = 0; i < n; ++i)
        ptypes.append({QStringLiteral("PT%1").arg(i), LibraryOf(i)});
    return ptypes;
}

// PADS Logic running in a session of its own with the four libraries, empty, for each size.
struct Pads {
    QTemporaryDir dir;
    std::unique_ptr<PadsSession> session;
};

Pads* StartPads(int n)
{
    static QHash<int, std::shared_ptr<Pads>> started;
    if (const auto it = started.constFind(n); it != started.cend())
        return it->get();
    auto pads = std::make_shared<Pads>();
    pads->session = std::make_unique<PadsSession>(pads->dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = pads->dir.filePath(QStringLiteral("pads"));
    options.FileFolder = pads->dir.filePath(QStringLiteral("designs"));
    if (!pads->session->Start(PadsApp::Logic, options).ok)
        return nullptr;
    const QString ini = options.ProgramFolder + QStringLiteral("/powerlogic.ini");
    for (int l = 0; l < kLibraries; ++l)
        if (!CreateLibraryFiles(pads->dir.filePath(QStringLiteral("libs/lib%1").arg(l)), false, ini, QStringLiteral("9")).ok)
            return nullptr;
    started.insert(n, pads);
    return pads.get();
}

// Every part type written back into a library that holds it already, as the update writes back
// what it changed: the first pass, outside the timed region, fills the libraries.
void BM_WriteBackPartTypes(benchmark::State& state)
{
    const int n = int(state.range(0));
    Pads* pads = MakeBackend(n) ? StartPads(n) : nullptr;
    if (!pads) {
        state.SkipWithError("could not make the back end or start PADS Logic");
        return;
    }
    CountingBoxes boxes;
    IMessageBox* before = SetMessageBoxService(&boxes);
    const std::shared_ptr<ILogicApplication> logic = pads->session->Logic();
    // The rows as a road hands them over: each road knows the rows it writes back.
    WriteBackRequest request;
    request.ptypes = test::RowsOf(PartTypes(n));
    request.app = logic.get();
    const auto writeBack = [&] {
        const QList<PadsLibWrite> results = WritePartTypesBack(request).results;
        return results.count(PadsLibWrite::Written) == n && boxes.shown == 0;
    };
    if (!writeBack()) {
        SetMessageBoxService(before);
        state.SkipWithError("the part types were not all written");
        return;
    }
    for (auto _ : state)
        if (!writeBack()) {
            state.SkipWithError("the part types were not all written");
            break;
        }
    SetMessageBoxService(before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteBackPartTypes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The control: the same part types read a chunk at a time, exported, and written as one file per
// library.
void BM_WriteBackPartTypes_Control(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    QTemporaryDir dir;
    const QList<std::pair<QString, QString>> ptypes = PartTypes(n);
    const QDateTime moment = QDateTime::currentDateTime();
    for (auto _ : state) {
        QHash<QString, QList<QStringList>> byLibrary;
        for (qsizetype from = 0; from < ptypes.size(); from += kRowsPerStatement) {
            const QList<std::pair<QString, QString>> chunk = ptypes.mid(from, kRowsPerStatement);
            QList<qint64> rowIds;
            const QList<std::optional<PtypeItemRec>> items = GetPtypeItemsFromQX(chunk, GetPtypeAttrColumns(), rowIds);
            if (items.size() != chunk.size()) {
                state.SkipWithError("the read failed");
                return;
            }
            for (qsizetype i = 0; i < chunk.size(); ++i)
                byLibrary[chunk[i].second] << PtypeItemToAscii(items[i], false, true, moment);
        }
        for (auto it = byLibrary.cbegin(); it != byLibrary.cend(); ++it)
            if (!WriteLibraryFileLines(dir.filePath(it.key() + QStringLiteral(".p")),
                                       LibraryFileLines(LibraryHeaderLine(PadsLibraryItemKind::PartTypes, QStringLiteral("9")),
                                                        it.value()))
                     .ok) {
                state.SkipWithError("a file could not be written");
                return;
            }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteBackPartTypes_Control)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part-type file of `count` generated part types from `first` on, stamped with `stamp`.
QStringList GeneratedPartTypes(int first, int count, const QString& stamp)
{
    QList<QStringList> items;
    for (int i = first; i < first + count; ++i)
        items << QStringList{QStringLiteral("PT%1 R%2 I RES 2 1 0 0 0").arg(i).arg(i % 50), QStringLiteral("TIMESTAMP ") + stamp,
                             QStringLiteral("\"Value\" %1k").arg(i % 100), QStringLiteral("\"Tolerance\" %1%").arg(i % 5 + 1),
                             QStringLiteral("GATE 1 2 0"), QStringLiteral("RES-H"), QStringLiteral("1 0 U A"),
                             QStringLiteral("2 0 U B")};
    return LibraryFileLines(LibraryHeaderLine(PadsLibraryItemKind::PartTypes, QStringLiteral("9")), items);
}

// A library of PADS Logic holding `n` part types, and a file of 1,000 of them changed, for each size.
struct ImportFiles {
    QTemporaryDir dir;
    std::unique_ptr<PadsSession> session;
    std::shared_ptr<IPadsLibrary> library;
    QString import;
    QString libraryFile;
};

ImportFiles* MakeImportFiles(int n)
{
    static QHash<int, std::shared_ptr<ImportFiles>> made;
    if (const auto it = made.constFind(n); it != made.cend())
        return it->get();
    auto files = std::make_shared<ImportFiles>();
    files->session = std::make_unique<PadsSession>(files->dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = files->dir.filePath(QStringLiteral("pads"));
    options.FileFolder = files->dir.filePath(QStringLiteral("designs"));
    const QString ini = options.ProgramFolder + QStringLiteral("/powerlogic.ini");
    const QString library = files->dir.filePath(QStringLiteral("libs/big"));
    files->libraryFile = library + QStringLiteral(".pt9");
    files->import = files->dir.filePath(QStringLiteral("changed.p"));
    if (!files->session->Start(PadsApp::Logic, options).ok || !CreateLibraryFiles(library, false, ini, QStringLiteral("9")).ok
        || !WriteLibraryFileLines(files->libraryFile, GeneratedPartTypes(0, n, QStringLiteral("2024.05.06.07.08.09"))).ok
        || !WriteLibraryFileLines(files->import, GeneratedPartTypes(n - 1000, 1000, QStringLiteral("2026.03.04.05.06.07"))).ok)
        return nullptr;
    files->library = files->session->Logic()->Libraries()->Item(QStringLiteral("big"));
    if (!files->library)
        return nullptr;
    made.insert(n, files);
    return files.get();
}

// One file of 1,000 changed part types imported into a library holding 1,000 and 10,000 part
// types: the import reads the library, replaces the part types in place and writes it whole.
void BM_ImportIntoLibrary(benchmark::State& state)
{
    ImportFiles* files = MakeImportFiles(int(state.range(0)));
    if (!files) {
        state.SkipWithError("could not make the library");
        return;
    }
    for (auto _ : state)
        if (files->library->Import(files->import, 1).value.size() != 1000) {
            state.SkipWithError("the import failed");
            break;
        }
}
BENCHMARK(BM_ImportIntoLibrary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its control: the library file read as a library and written again, what an import of a text
// library cannot do without.
void BM_ImportIntoLibrary_Control(benchmark::State& state)
{
    ImportFiles* files = MakeImportFiles(int(state.range(0)));
    if (!files) {
        state.SkipWithError("could not make the library");
        return;
    }
    for (auto _ : state) {
        const PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(files->libraryFile);
        QList<QStringList> items;
        for (const PadsLibraryItemText& item : read.value.items)
            items << item.lines;
        if (!read || !WriteLibraryFileLines(files->libraryFile, LibraryFileLines(read.value.headerLine, items)).ok) {
            state.SkipWithError("the library could not be read and written");
            break;
        }
    }
}
BENCHMARK(BM_ImportIntoLibrary_Control)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- on a server: a member's write-back through a relay that adds 5 ms to each round trip (a VPN,
// a link between sites), beside the same write-back on the direct path

// The reason kept for the rest of the run: the library may keep the message's pointer.
void SkipWith(benchmark::State& state, const QString& why)
{
    static std::string message;
    message = why.toStdString();
    state.SkipWithError(message.c_str());
}

// A new server back end of `n` part types, reached through `relay` and made current; "" with
// `error`.
QString ServerBackendThrough(const test::DelayingRelay& relay, int n, QString* error)
{
    const QString address = bench::NewServerDatabase(error);
    if (address.isEmpty())
        return QString();
    DbError err;
    if (!CreateServerBackEnd(address, &err)) {
        *error = err.description;
        return QString();
    }
    const QString through = relay.AddressThrough(address);
    if (!SetDBConnACE12(through)) {
        *error = QStringLiteral("could not connect through the relay");
        return QString();
    }
    Backend::strCurDBPath = through;
    SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
    if (!tx.IsActive() || !FillPartTypes(adoConn(), n) || !tx.Commit()) {
        *error = QStringLiteral("could not fill the back end");
        return QString();
    }
    return through;
}

// The relay to the benchmarks' server that adds `added` to each round trip; every path goes
// through one, the direct one adding nothing, so that two paths differ by the added time alone.
// Null, the benchmark skipped, when there is no server or the relay cannot listen.
std::unique_ptr<test::DelayingRelay> RelayToTheServer(benchmark::State& state, std::chrono::microseconds added)
{
    if (bench::AdminAddress().isEmpty()) {
        state.SkipWithError("no server: set KORVANE_BENCH_PG to an address");
        return nullptr;
    }
    ServerAddress server;
    QString error;
    if (!ParseServerAddress(bench::AdminAddress(), server, &error)) {
        SkipWith(state, error);
        return nullptr;
    }
    auto relay = std::make_unique<test::DelayingRelay>(server.host, server.port > 0 ? server.port : 5432, added);
    if (relay->Port() == 0) {
        state.SkipWithError("the relay could not listen");
        return nullptr;
    }
    return relay;
}

// The write-back of every part type of a server back end reached through a relay that adds
// `added` to each round trip (none: the direct path); the round trips it made ("round_trips").
void WriteBackAlongAPath(benchmark::State& state, std::chrono::microseconds added)
{
    const int n = int(state.range(0));
    const std::unique_ptr<test::DelayingRelay> relayed = RelayToTheServer(state, added);
    if (!relayed)
        return;
    const test::DelayingRelay& relay = *relayed;
    QString error;
    Pads* pads = StartPads(n);
    if (!pads || ServerBackendThrough(relay, n, &error).isEmpty()) {
        SkipWith(state, pads ? error : QStringLiteral("could not start PADS Logic"));
        bench::DropServerDatabase();
        return;
    }
    CountingBoxes boxes;
    IMessageBox* before = SetMessageBoxService(&boxes);
    const std::shared_ptr<ILogicApplication> logic = pads->session->Logic();
    WriteBackRequest request;
    request.ptypes = test::RowsOf(PartTypes(n));
    request.app = logic.get();
    const auto writeBack = [&] {
        return WritePartTypesBack(request).results.count(PadsLibWrite::Written) == n && boxes.shown == 0;
    };
    long long roundTrips = 0;
    if (!writeBack()) {
        state.SkipWithError("the part types were not all written");
    } else {
        for (auto _ : state) {
            const long long at = relay.RoundTrips();
            const bool written = writeBack();
            roundTrips += relay.RoundTrips() - at;
            if (!written) {
                state.SkipWithError("the part types were not all written");
                break;
            }
        }
    }
    SetMessageBoxService(before);
    bench::DropServerDatabase();
    state.SetItemsProcessed(state.iterations() * n);
    if (state.iterations() > 0)
        state.counters["round_trips"] = benchmark::Counter(double(roundTrips) / double(state.iterations()));
}

void BM_ServerWriteBackDirect(benchmark::State& state) { WriteBackAlongAPath(state, std::chrono::microseconds(0)); }
BENCHMARK(BM_ServerWriteBackDirect)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A member 5 ms of round trip away: its write-back within 1.5 times the direct one (tools/bench_table.py).
void BM_ServerWriteBackThroughDelayingRelay(benchmark::State& state)
{
    WriteBackAlongAPath(state, std::chrono::milliseconds(5));
}
BENCHMARK(BM_ServerWriteBackThroughDelayingRelay)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copy as New of one part type of a back end of 100 on a server reached through a relay that adds
// `added` to each round trip (none: the direct path): a command of a few statements, whose time on
// a slow link is its round trips ("round_trips", each copy's).
void CopyAsNewAlongAPath(benchmark::State& state, std::chrono::microseconds added)
{
    constexpr int n = 100;
    const std::unique_ptr<test::DelayingRelay> relayed = RelayToTheServer(state, added);
    if (!relayed)
        return;
    const test::DelayingRelay& relay = *relayed;
    QString error;
    if (ServerBackendThrough(relay, n, &error).isEmpty()) {
        SkipWith(state, error);
        bench::DropServerDatabase();
        return;
    }
    {
        // The fill's prepared rows gave their keys themselves: the counter is moved past them as
        // a statement of the program's moves it.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        if (!tx.IsActive() || !RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, "
                                                                      "\"QX_LIBRARY NAME\") VALUES (:id, 'PTX', 'lib0')"),
                                            {{QStringLiteral(":id"), n + 1}})
            || !tx.Commit()) {
            state.SkipWithError("could not fill the back end");
            bench::DropServerDatabase();
            return;
        }
    }
    long long roundTrips = 0;
    for (auto _ : state) {
        const long long at = relay.RoundTrips();
        QString newName;
        DbError err;
        const CopyOutcome copied = CopyPtypeAsNew(1, QStringLiteral("PT0"), newName, nullptr, &err);
        roundTrips += relay.RoundTrips() - at;
        if (copied != CopyOutcome::Copied) {
            SkipWith(state, QStringLiteral("the part type was not copied: ") + err.description);
            break;
        }
    }
    bench::DropServerDatabase();
    if (state.iterations() > 0)
        state.counters["round_trips"] = benchmark::Counter(double(roundTrips) / double(state.iterations()));
}

void BM_ServerCopyAsNewDirect(benchmark::State& state) { CopyAsNewAlongAPath(state, std::chrono::microseconds(0)); }
BENCHMARK(BM_ServerCopyAsNewDirect)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServerCopyAsNewThroughDelayingRelay(benchmark::State& state)
{
    CopyAsNewAlongAPath(state, std::chrono::milliseconds(5));
}
BENCHMARK(BM_ServerCopyAsNewThroughDelayingRelay)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
