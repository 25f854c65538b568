// The design readers on generated exports of 1,000 and 10,000 parts: the PADS Logic reader, the
// Layout ASCII parts reader and the two Layout verification parsers. Each reads the file from disk
// as a user's load does. Beside them a plain linear read of the same file's lines (read and split
// into words) is the control: time(10,000) / time(1,000) of a reader should stay near the
// control's and never above 20.

#include "common/PadsLineWords.h"
#include "common/TextFiles.h"
#include "pads/DesignPartsLayout.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LayoutPartAttrs.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace korvane {
namespace {

// One part type per five parts, as in a design of mostly passives.
int PartTypesFor(int parts) { return std::max(1, parts / 5); }

// Joins the lines with CR LF and adds one more after the last, so every line is terminated. The
// file is opened without QIODevice::Text because text mode on Windows would turn each LF into
// another CR LF and double the CR. The text is written as Latin-1, so the generators must keep to
// characters of that set.
void WriteLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// A PADS Logic export on one sheet: every tenth part has two gates.
QStringList LogicDesign(int parts)
{
    QStringList lines = {QStringLiteral("*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5"),
                         QStringLiteral("*SHT*   1 $$$NONE -1 $$$NONE"), QStringLiteral("*PARTTYPE*   ITEMS"),
                         QString()};
    // These names must cover every type number the parts below use, so both loops take their count
    // from PartTypesFor: 1,000 parts give PT1 to PT200.
    for (int t = 1; t <= PartTypesFor(parts); ++t)
        lines << QStringLiteral("PT%1 FAM%2  1   0   0     0").arg(t).arg(t % 7)
              << QStringLiteral("TIMESTAMP 2015.01.19.18.46.26") << QStringLiteral("GATE 1 2 0")
              << QStringLiteral("GD%1").arg(t) << QStringLiteral("1 0 U") << QStringLiteral("2 0 U") << QString();
    lines << QString() << QStringLiteral("*PART*       ITEMS") << QString() << QString() << QString();
    // Appends one complete item: the header line with the reference padded to 12 columns, two
    // fonts, three attributes, two pin lines and the empty line that ends it. It writes into
    // `lines` by reference, so the order of the calls is the order in the file.
    auto item = [&lines](const QString& refDes, int type) {
        lines << refDes.leftJustified(12) + QStringLiteral(" PT%1 1000  2000  0 0 150 20 150 20 0 3 2 0 0 0").arg(type)
              << QStringLiteral("\"Default Font\"") << QStringLiteral("\"Default Font\"")
              << QStringLiteral("\"Value\" 10K") << QStringLiteral("\"Tolerance\" 5%")
              << QStringLiteral("\"PCB DECAL\" R0603") << QStringLiteral("0 20 -80 0 0")
              << QStringLiteral("1 20 -80 0 0") << QString();
    };
    const int types = PartTypesFor(parts);
    for (int k = 1; k <= parts; ++k) {
        // The remainder runs from 0 to types - 1, so the type stays within 1 to types. With 200
        // types, part 199 gets PT200 and part 200 starts again at PT1.
        const int type = 1 + k % types;
        // A part with two gates is written as two items, such as U10-A and U10-B, so 1,000 parts
        // make 1,100 items. BM_LogicParts still expects 1,000 records, which means the reader has
        // to join the gates of a part.
        if (k % 10 == 0) {
            item(QStringLiteral("U%1-A").arg(k), type);
            item(QStringLiteral("U%1-B").arg(k), type);
        } else {
            item(QStringLiteral("R%1").arg(k), type);
        }
    }
    lines << QString() << QStringLiteral("*BUSSES*") << QString() << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return lines;
}

// A PADS Layout export with part types, part lines and the attribute blocks of every kind: each
// part's PART block carries a value and its assembly options.
QStringList LayoutDesign(int parts)
{
    const int types = PartTypesFor(parts);
    QStringList lines = {QStringLiteral("!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0"),
                         QStringLiteral("*PARTDECAL*  ITEMS"), QString(), QStringLiteral("*PARTTYPE*   ITEMS"),
                         QString()};
    // arg() replaces every %1 of the string at once, so type 3 becomes "PT3 D3:D3B" and names two
    // decals. Only the first of them, D3, gets an attribute block further down.
    for (int t = 1; t <= types; ++t)
        lines << QStringLiteral("PT%1 D%1:D%1B I RES  1   0   0     0 Y").arg(t) << QStringLiteral("G 0 2")
              << QStringLiteral("1.1.U 2.1.U ") << QString();
    lines << QString() << QStringLiteral("*PART*       ITEMS") << QString();
    for (int k = 1; k <= parts; ++k)
        lines << QStringLiteral("R%1").arg(k).leftJustified(16)
                     + QStringLiteral("PT%1 1500 500 0.000 U N 0 -1 0 -1 0").arg(1 + k % types);
    lines << QString() << QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS") << QString()
          << QStringLiteral("ATTRIBUTE VALUES") << QStringLiteral("{");
    // The checks in the benchmarks depend on this block: its three option tokens are the variant
    // count of 3 that BM_LayoutAsciiParts expects. PT1 in the last token exists at every size, as
    // there is at least one part type.
    for (int k = 1; k <= parts; ++k)
        lines << QStringLiteral("PART R%1").arg(k) << QStringLiteral("{") << QStringLiteral("Value %1k").arg(k)
              << QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,U;Var3__A,S,PT1") << QStringLiteral("}");
    for (int t = 1; t <= types; ++t)
        lines << QStringLiteral("DECAL D%1").arg(t) << QStringLiteral("{") << QStringLiteral("Height 0.9mm")
              << QStringLiteral("}");
    for (int t = 1; t <= types; ++t)
        lines << QStringLiteral("PARTTYPE PT%1").arg(t) << QStringLiteral("{") << QStringLiteral("Value 10k")
              << QStringLiteral("Tolerance 5%") << QStringLiteral("}");
    // The first closing brace ends the PCB DEFAULT block, the second ends ATTRIBUTE VALUES, which
    // was opened before the part blocks.
    lines << QStringLiteral("PCB DEFAULT") << QStringLiteral("{")
          << QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,I;Var3__A,I") << QStringLiteral("}")
          << QStringLiteral("}") << QString() << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return lines;
}

// The generated files, written once per size.
QString DesignFile(bool logic, int parts)
{
    // Both statics last until the program ends. The folder is deleted with its files when `dir` is
    // destroyed, so the paths handed out stay usable for every benchmark of the run.
    static QTemporaryDir dir;
    static QHash<QString, QString> written;
    const QString name = (logic ? QStringLiteral("logic-%1.txt") : QStringLiteral("layout-%1.asc")).arg(parts);
    // The library may call a benchmark function several times while it settles the number of
    // passes, and several benchmarks share a file. Looking the name up first keeps each file from
    // being generated again; the name holds both kind and size, as in "logic-1000.txt".
    if (!written.contains(name)) {
        const QString path = dir.filePath(name);
        WriteLines(path, logic ? LogicDesign(parts) : LayoutDesign(parts));
        written.insert(name, path);
    }
    return written.value(name);
}

void Finish(benchmark::State& state, int parts)
{
    state.SetComplexityN(parts);
    // Turns the result into parts per second: 20 passes over 1,000 parts count as 20,000 items. A
    // reader that grows linearly shows about the same rate at both sizes.
    state.SetItemsProcessed(state.iterations() * parts);
}

// The control: the file's lines read and split into words, nothing else.
void BM_Control_ReadLines(benchmark::State& state, bool logic)
{
    const int parts = int(state.range(0));
    const QString path = DesignFile(logic, parts);
    for (auto _ : state) {
        qsizetype words = 0;
        for (const QString& line : ReadTextFileToArray(path))
            words += SplitToWords(line).size();
        // Makes the sum count as used, so the compiler can't drop the counting.
        benchmark::DoNotOptimize(words);
    }
    Finish(state, parts);
}

void BM_LogicParts(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const QString path = DesignFile(true, parts);
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with empty lists and the size check
        // counts one read only.
        QList<DesignPartRec> read;
        QList<DesignPartRec> table;
        if (!ReadAttrsFrLogicFile(path, {}, {}, {}, read, table, nullptr, {}) || read.size() != parts) {
            // SkipWithError only marks the run as failed; the loop has to be left by the break.
            state.SkipWithError("the design did not read back every part");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    Finish(state, parts);
}

void BM_LayoutAsciiParts(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const QString path = DesignFile(false, parts);
    for (auto _ : state) {
        std::optional<DesignExportFault> fault;
        // This reader takes lines, not a path, so the file is read within the timed pass to keep
        // it comparable with the others. "__" is the separator the generated option tokens carry,
        // as in "Var1__A".
        const QList<DesignPartRec> read = ReadPartsFrAsciiExport(ReadTextFileToArray(path), QStringLiteral("__"), fault);
        // The order matters: last() may not be called on an empty list, and the size check before
        // it rules that out.
        if (fault || read.size() != parts || read.last().VariantCount != 3) {
            state.SkipWithError("the export did not read back every part with its options");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    Finish(state, parts);
}

void BM_LayoutPartAttrs(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const QString path = DesignFile(false, parts);
    for (auto _ : state) {
        std::optional<DesignExportFault> fault;
        const QList<DesignPartRec> read = ReadPartAttrsFrLayoutFile(path, {}, {}, nullptr, fault);
        if (fault || read.size() != parts || read.last().Attributes.size() != 3) {
            state.SkipWithError("the export did not read back every part with its attributes");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    Finish(state, parts);
}

void BM_LayoutDecalAttrs(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const QString path = DesignFile(false, parts);
    for (auto _ : state) {
        std::optional<DesignExportFault> fault;
        const QList<DesignPartRec> read = ReadDecalAttrsFrLayoutFile(path, {}, {}, nullptr, fault);
        // Two records are expected per part, 2,000 for 1,000 parts, although the file has only 200
        // decal blocks: the result grows with the parts, not with the distinct decals.
        if (fault || read.size() != 2 * parts || read.first().Attributes.size() != 1) {
            state.SkipWithError("the export did not read back every part and decal");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    Finish(state, parts);
}

// The captured name becomes part of the reported one, BM_Control_ReadLines/logic/1000, and `true`
// selects the Logic file. Each control is registered just before the readers of the same file, so
// their times stand together in the output.
BENCHMARK_CAPTURE(BM_Control_ReadLines, logic, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogicParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Control_ReadLines, layout, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAsciiParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPartAttrs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutDecalAttrs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

BENCHMARK_MAIN();
