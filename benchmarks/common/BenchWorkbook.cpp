// Writing and reading a large workbook: 100,000 rows of 10 columns (five texts, four numbers and
// a date per row), saved as .xlsx and opened again with every shown text read. The peak memory of
// one case is measured by running it alone under /usr/bin/time -v, for example
//   /usr/bin/time -v bench_workbook --benchmark_filter=Read
// For the peak of the read alone, write its file first and name it, since a child's peak counts
// as its parent's:
//   bench_workbook --write-workbook=/tmp/big.xlsx
//   KORVANE_BENCH_WORKBOOK=/tmp/big.xlsx /usr/bin/time -v bench_workbook --benchmark_filter=Read
// (see docs/workbook.md for the figures).

#include "common/workbook/Workbook.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane::workbook {
namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

void Fill(Worksheet& sheet)
{
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
    for (int r = 1; r <= kRows; ++r) {
        sheet.setText(r, 1, QStringLiteral("PT%1").arg(r));
        sheet.setText(r, 2, QStringLiteral("DEC%1").arg(r % 300));
        sheet.setText(r, 3, QStringLiteral("Resistor"));
        sheet.setText(r, 4, QStringLiteral("Maker %1").arg(r % 50));
        sheet.setText(r, 5, QStringLiteral("%1k").arg(r % 1000));
        sheet.setNumber(r, 6, r);
        sheet.setNumber(r, 7, r * 0.25);
        sheet.setNumber(r, 8, 1.0 / r);
        sheet.setNumber(r, 9, r % 64);
        sheet.setDate(r, 10, day.addDays(r % 3000));
    }
}

const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const char kWriteOnly[] = "--write-workbook=";

bool WriteWorkbook(const QString& file, QString& error)
{
    Workbook book;
    Fill(*book.activeSheet());
    return book.save(file, error);
}

// The workbook the read case opens: KORVANE_BENCH_WORKBOOK when set (written beforehand with
// --write-workbook=<file>), else written once per run by a child process.
const QString& SavedWorkbook()
{
    static const QString path = [] {
        const QString given = qEnvironmentVariable("KORVANE_BENCH_WORKBOOK");
        if (!given.isEmpty())
            return given;
        const QString file = Folder().filePath(QStringLiteral("read.xlsx"));
        const int rc = QProcess::execute(QCoreApplication::applicationFilePath(),
                                         {QString::fromLatin1(kWriteOnly) + file});
        if (rc != 0 || !QFile::exists(file))
            qFatal("Cannot write the workbook to read");
        return file;
    }();
    return path;
}

void Write(benchmark::State& state)
{
    const QString file = Folder().filePath(QStringLiteral("write.xlsx"));
    for (auto _ : state) {
        QString error;
        if (!WriteWorkbook(file, error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kColumns * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(QFile(file).size()) / 1e6;
}

void Read(benchmark::State& state)
{
    const QString file = SavedWorkbook();
    qint64 chars = 0;
    for (auto _ : state) {
        Workbook book;
        QString error;
        if (!book.open(file, error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        Worksheet* sheet = book.activeSheet();
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c)
                chars += sheet->text(r, c).size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kColumns * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(Write)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Read)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvane::workbook

int main(int argc, char** argv)
{
    using korvane::workbook::kWriteOnly;
    using korvane::workbook::WriteWorkbook;
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrncmp(argv[1], kWriteOnly, qstrlen(kWriteOnly)) == 0) {
        QString error;
        const bool ok = WriteWorkbook(QString::fromLocal8Bit(argv[1] + qstrlen(kWriteOnly)), error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
