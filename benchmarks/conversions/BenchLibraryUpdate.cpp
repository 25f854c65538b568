// The library update from a sheet: the compare of 1,000 and 10,000 sheet rows against a back end
// of as many part types, each row looked up by the chosen index column ("PartNumber", an
// attribute column of Parttypes), a tenth of the rows with a changed value. Beside it the
// control: one plain read of the same Parttypes rows. Each size has its own copy of the template
// back end, made once per run outside the timed region.

#include "conversions/library_update/LibraryUpdateEngine.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "TemplateBackend.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

bool MakeBackend(int n)
{
    return bench::SizedBackend(QStringLiteral("update"), n, [n](const QSqlDatabase& db) {
        if (!RunStatement(db, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN PartNumber VARCHAR(255)"))
            || !RunStatement(db, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255)")))
            return false;
        bench::RowWriter insert(db, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\", PartNumber, "
                                                   "Value) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i)
            if (!insert.Write({QStringLiteral("PT%1").arg(i), QStringLiteral("lib%1").arg(i % 20), QStringLiteral("PN%1").arg(i),
                               QStringLiteral("%1k").arg(i % 100)}))
                return false;
        return true;
    });
}

QList<AtonPartRec> SheetRows(int n)
{
    QList<AtonPartRec> rows;
    for (int i = 0; i < n; ++i) {
        AtonPartRec row;
        row.ItemCode = QStringLiteral("PN%1").arg(i);
        row.Attributes = {NameValueRec{{}, QStringLiteral("Value"), QStringLiteral("%1k").arg(i % 10 == 0 ? 999 : i % 100)}};
        row.AttrCount = 1;
        rows << row;
    }
    return rows;
}

void BM_CompareByIndexColumn(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    const QStringList columns = GetPtypeAttrColumns();
    const QList<AtonPartRec> sheet = SheetRows(n);
    for (auto _ : state) {
        QList<AtonPartRec> rows = sheet;
        LibraryUpdateResult result;
        if (!CompareUpdateByMainTblN(QStringLiteral("PartNumber"), rows, columns, false, QString(), result, nullptr, {})
            || result.lines.size() != n / 10) {
            state.SkipWithError("the compare did not find the changed rows");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompareByIndexColumn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: every part type's row read once, with the columns the compare reads.
void BM_Control_PlainRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadRowsOnce(adoConn(), QStringLiteral("SELECT QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNumber, Value FROM Parttypes ORDER BY QX_ID"), {3, 4}));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Control_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
