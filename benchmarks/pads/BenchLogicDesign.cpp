// Editing a large design in the simulated PADS Logic: the design of many parts is opened, 100
// components get a new attribute value each through the object model (as a macro or the program
// changes them), and the design is saved. The changes of a run stay in memory and the working copy
// is written when the run ends, so the open and the save grow with the number of parts and a
// change costs about the same at every size.
//
// A whole-design command changes every component, as the variant output does: its time at 10,000
// parts should be about ten times its time at 1,000, as is that of a plain read of the same file.
//
// The design is generated here: one-gate resistors with their labels, a "Value" attribute, "PCB
// DECAL" and two pins, as PADS Logic writes them.

#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

constexpr int kChanges = 100;

QByteArray GenerateDesign(int parts)
{
    QStringList lines = {QStringLiteral("*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5"),
                         QStringLiteral("*SCH*        GENERAL PARAMETERS OF THE SCHEMATIC DESIGN"),
                         QString(),
                         QStringLiteral("*FIELDS*    USER FIELDS"),
                         QString(),
                         QStringLiteral("\"Title\" Benchmark"),
                         QString(),
                         QStringLiteral("*SHT*   1 $$$NONE -1 $$$NONE"),
                         QStringLiteral("*PARTTYPE*   ITEMS"),
                         QString(),
                         QStringLiteral("RES-10K RES  1   0   0     0"),
                         QStringLiteral("TIMESTAMP 2015.01.19.18.46.26"),
                         QStringLiteral("GATE 1 2 0"),
                         QStringLiteral("RES-H"),
                         QStringLiteral("1 0 U"),
                         QStringLiteral("2 0 U"),
                         QString(),
                         QStringLiteral("*PART*       ITEMS"),
                         QString()};
    for (int k = 1; k <= parts; ++k)
        lines << QStringLiteral("R%1").arg(k).leftJustified(12)
                         + QStringLiteral(" RES-10K          1000  2000    0 0 150 20 150 20 1 2 2 0 0 0")
              << QStringLiteral("\"Default Font\"") << QStringLiteral("\"Default Font\"")
              << QStringLiteral("300 100 0 4 150 20 0 \"Default Font\"") << QStringLiteral("REF-DES")
              << QStringLiteral("\"Value\" 10K") << QStringLiteral("\"PCB DECAL\" R0603")
              << QStringLiteral("0 20 -80 0 0") << QStringLiteral("1 20 -80 0 0") << QString();
    lines << QStringLiteral("*BUSSES*") << QString() << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Writes the generated design of `parts` parts into the folder; its path, "" when it failed.
QString WriteDesign(const QTemporaryDir& dir, int parts)
{
    const QString path = dir.filePath(QStringLiteral("design.txt"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(GenerateDesign(parts)) >= 0 ? path : QString();
}

// Writes the generated design into the folder and starts PADS Logic on a session there; "" when
// either failed.
QString PrepareDesign(const QTemporaryDir& dir, PadsSession& session, int parts)
{
    const QString path = WriteDesign(dir, parts);
    if (path.isEmpty())
        return QString();
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    return session.Start(PadsApp::Logic, options) ? path : QString();
}

// Opens the design, changes the "Value" of 100 components spread over it and saves; the time is
// reported per change.
void BM_OpenChangeAttributesSave(benchmark::State& state)
{
    const int parts = int(state.range(0));
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    const QString path = PrepareDesign(dir, session, parts);
    if (path.isEmpty()) {
        state.SkipWithError("the design could not be written or PADS Logic did not start");
        return;
    }
    // The changes and the save go into the design opened, as a command of the program names its design.
    const DesignWrites writes(PadsDesignApp::Logic, path);
    int round = 0;
    for (auto _ : state) {
        auto logic = session.Logic();
        if (!logic->OpenDocument(path)) {
            state.SkipWithError("the design did not open");
            break;
        }
        auto doc = logic->ActiveDocument();
        auto components = doc->Components();
        const QString value = QStringLiteral("%1K").arg(++round);
        bool failed = false;
        for (int c = 0; c < kChanges && !failed; ++c) {
            const auto component = components->Item(QStringLiteral("R%1").arg(1 + c * parts / kChanges));
            const auto attribute = component ? component->Attributes()->Item(QStringLiteral("Value")) : nullptr;
            failed = !attribute || !attribute->SetValue(value);
        }
        if (failed || !doc->Save()) {
            state.SkipWithError("a change or the save failed");
            break;
        }
    }
    state.SetComplexityN(parts);
    state.counters["per change"] = benchmark::Counter(double(state.iterations()) * kChanges,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenChangeAttributesSave)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opens the design, gives every component a new "Value" through the object model, one call per
// component, and saves; with range(1) set, every component gets a new attribute instead, which
// adds a line to each part.
void BM_ChangeEveryComponent(benchmark::State& state)
{
    const bool add = state.range(1) != 0;
    const int parts = int(state.range(0));
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    const QString path = PrepareDesign(dir, session, parts);
    if (path.isEmpty()) {
        state.SkipWithError("the design could not be written or PADS Logic did not start");
        return;
    }
    // The changes and the save go into the design opened, as a command of the program names its design.
    const DesignWrites writes(PadsDesignApp::Logic, path);
    int round = 0;
    for (auto _ : state) {
        auto logic = session.Logic();
        if (!logic->OpenDocument(path)) {
            state.SkipWithError("the design did not open");
            break;
        }
        auto doc = logic->ActiveDocument();
        auto components = doc->Components();
        const QString value = QStringLiteral("%1K").arg(++round);
        bool failed = false;
        for (int c = 1; c <= parts && !failed; ++c) {
            const auto component = components->Item(QStringLiteral("R%1").arg(c));
            if (add) {
                failed = !component || !component->Attributes()->Add(QStringLiteral("Tolerance %1").arg(round), value);
                continue;
            }
            const auto attribute = component ? component->Attributes()->Item(QStringLiteral("Value")) : nullptr;
            failed = !attribute || !attribute->SetValue(value);
        }
        if (failed || !doc->Save()) {
            state.SkipWithError("a change or the save failed");
            break;
        }
    }
    state.SetComplexityN(parts);
}
BENCHMARK(BM_ChangeEveryComponent)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The control: the same design file read and parsed once.
void BM_ReadDesignControl(benchmark::State& state)
{
    const int parts = int(state.range(0));
    QTemporaryDir dir;
    const QString path = WriteDesign(dir, parts);
    if (path.isEmpty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        LogicDesign design;
        if (!file.open(QIODevice::ReadOnly) || !design.Parse(file.readAll(), path)) {
            state.SkipWithError("the design could not be read");
            break;
        }
        benchmark::DoNotOptimize(design.Components().size());
    }
    state.SetComplexityN(parts);
}
BENCHMARK(BM_ReadDesignControl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
