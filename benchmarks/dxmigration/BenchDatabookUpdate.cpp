// The databook's "Update Now" for one table of 1,000 and 10,000 part types: every part type's row
// of the databook table found by its part number for the main-table values and for each of its
// two attributes. The back end (a copy of the template) and the databook (a file of its own, its
// table made by the migration's own table step) are made once per size, outside the timed region.
// Organize's per-part-type read of the back end by library and name runs on the same back end.
// Beside them the control: one plain read of the databook table and of the attribute rows.

#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "dxmigration/DxDatabookUpdate.h"
#include "dxmigration/DxMigrationState.h"
#include "dxmigration/DxTableDefs.h"
#include "library/formats/PtypeExport.h"
#include "TemplateBackend.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

struct Databook {
    QString backend;
    QSqlDatabase target;
    DxTableDefRec def;
    QStringList resident{QStringLiteral("ID_Parttype")};
    DxMigrationState state;
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

bool Make(int n, Databook& book)
{
    book.backend = bench::SizedBackendPath(QStringLiteral("qx"), n);
    const bool filled = bench::SizedBackend(QStringLiteral("qx"), n, [n](const QSqlDatabase& db) {
        bench::RowWriter part(db, QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                 "\"QX_LIBRARY NAME\") VALUES (?, ?, ?, 'RES', ?)"));
        bench::RowWriter attr(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
            if (!part.Write({i, QStringLiteral("RES%1").arg(i), QStringLiteral("R0603"), QStringLiteral("lib%1").arg(i % 4)}))
                return false;
            for (const QString& name : {QStringLiteral("Value"), QStringLiteral("Tolerance")})
                if (!attr.Write({i, name, QStringLiteral("%1-%2").arg(name).arg(i % 50)}))
                    return false;
        }
        return true;
    });
    if (!filled)
        return false;
    for (int i = 1; i <= n; ++i)
        book.state.PtypeMap.Append(RenameRec{QStringLiteral("RES%1").arg(i), QStringLiteral("RES%1").arg(i), QString(), QStringLiteral("RES"), 0});
    // One gate entry: the gate names are taken as legalized.
    book.state.GateMap.Append(RenameRec{QStringLiteral("G"), QStringLiteral("G"), QString(), QString(), 0});
    book.def.DxTable = QStringLiteral("Resistors");
    book.def.LogicFamilies = {QStringLiteral("RES")};
    book.def.SideAttrs = {QStringLiteral("Value"), QStringLiteral("Tolerance")};

    const QString file = Folder().filePath(QStringLiteral("databook%1.mdb").arg(n));
    book.target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("databook%1").arg(n));
    book.target.setDatabaseName(file);
    if (!book.target.open())
        return false;
    QString message;
    if (!CheckandFixDxTableNN(book.target, SourceFieldList(book.resident, book.def.SideAttrs), book.def, {}, false, message))
        return false;
    SqlTransaction tx(book.target);
    bench::RowWriter row(book.target, QStringLiteral("INSERT INTO Resistors (`Part Number`) VALUES (?)"));
    for (int i = 1; i <= n; ++i)
        if (!row.Write({QStringLiteral("RES%1").arg(i)}))
            return false;
    return tx.Commit();
}

Databook* Book(int n)
{
    static QHash<int, Databook*> books;
    if (!books.contains(n)) {
        auto* book = new Databook;
        books.insert(n, Make(n, *book) ? book : nullptr);
    }
    Databook* book = books.value(n);
    return book && bench::UseBackend(book->backend) ? book : nullptr;
}

void BM_UpdateNowOneTable(benchmark::State& state)
{
    Databook* book = Book(int(state.range(0)));
    if (!book) {
        state.SkipWithError("could not make the back end and the databook");
        return;
    }
    for (auto _ : state) {
        DxUpdateRun run;
        SqlTransaction tx(book->target);
        if (!UpdateExtDBbyLF(book->target, book->def, book->resident, {}, book->state, false, run) || !tx.Commit()) {
            state.SkipWithError("the update failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateNowOneTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Organize's read of every part type by library and name, as it exports them one at a time
// (four libraries, so a lookup by library alone would read a quarter of the table).
void BM_OrganizePtypeLookups(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!Book(n)) {
        state.SkipWithError("could not make the back end and the databook");
        return;
    }
    const QStringList columns = GetPtypeAttrColumns();
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            DbError err;
            const PtypeItemRec item = GetPtypeItemFromQX(QStringLiteral("RES%1").arg(i), QStringLiteral("lib%1").arg(i % 4), columns,
                                                         QString(), false, QDateTime(), &err);
            if (err.IsSet()) {
                state.SkipWithError("the lookup failed");
                return;
            }
            benchmark::DoNotOptimize(item);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OrganizePtypeLookups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: the databook table and the attribute rows read once each.
void BM_Control_PlainRead(benchmark::State& state)
{
    Databook* book = Book(int(state.range(0)));
    if (!book) {
        state.SkipWithError("could not make the back end and the databook");
        return;
    }
    for (auto _ : state) {
        qsizetype total = bench::ReadRowsOnce(book->target, QStringLiteral("SELECT * FROM Resistors"), {1});
        total += bench::ReadRowsOnce(
            adoConn(), QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID"), {2});
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Control_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
