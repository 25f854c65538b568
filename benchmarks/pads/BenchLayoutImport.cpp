// The design ASCII import of the simulated PADS Layout on generated boards of 1,000 and 10,000
// parts, written as a version 10 export writes them: the import sets a "Part Number" on every part
// (a new line in each part's block, a new block for every tenth part, which has none), replaces
// one assembly option token of every part and appends another, and gives a few part types their
// first attribute block. A second import places one new part for every ten on the board, each
// with its attribute block. Beside them a plain parse of the same board is the control:
// time(10,000) / time(1,000) of an import should stay near the control's and never above 20.

#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LayoutImport.h"
#include "pads/sim/LayoutLibraryFiles.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace korvane {
namespace {

// One part type per ten parts.
int PartTypesFor(int parts) { return std::max(1, parts / 10); }

QByteArray Joined(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

QStringList DecalEntry(const QString& name)
{
    return {name.leftJustified(16) + QStringLiteral(" I 0     0     0 0 0 0 2 1 0"),
            QStringLiteral("TIMESTAMP 2020.01.01.00.00.00"), QStringLiteral("T-40   0     -40   0     1"),
            QStringLiteral("T40    0     40    0     2"), QStringLiteral("PAD 0 3 P 0    "), QStringLiteral("-2 50   S   0  "),
            QStringLiteral("-1 0    R  "), QStringLiteral("0  0    R  ")};
}

// The board: decals, part types, parts (every fifth with its two labels), the sections of the
// "*MISC*" part a version 10 export writes, and the attribute values of every kind.
QByteArray Board(int parts)
{
    const int types = PartTypesFor(parts);
    QStringList lines = {QStringLiteral("!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0"),
                         QStringLiteral("*PARTDECAL*  ITEMS"), QString(),
                         QStringLiteral("*REMARK* NAME UNITS ORIX ORIY ATTRS LABELS PIECES TEXT TERMINALS STACKS MAXLAYERS"),
                         QString()};
    lines << DecalEntry(QStringLiteral("R0603")) << QString() << DecalEntry(QStringLiteral("R0805")) << QString()
          << QString() << QStringLiteral("*PARTTYPE*   ITEMS") << QString()
          << QStringLiteral("*REMARK* NAME DECALNM UNITS TYPE GATES SIGPINS PINNMS FLAGS ECO")
          << QStringLiteral("*REMARK* G/S SWAPTYPE PINS") << QStringLiteral("*REMARK* PIN.SWAPTYPE.PINTYPE.FUNCNAME")
          << QStringLiteral("*REMARK* SIGPIN PIN WIDTH SIGNAME") << QString();
    for (int t = 1; t <= types; ++t)
        lines << QStringLiteral("PT%1 R0603:R0805 I RES  1   0   0     0 Y").arg(t) << QStringLiteral("G 0 2")
              << QStringLiteral("1.1.U 2.1.U ") << QString();
    lines << QString() << QString() << QStringLiteral("*PART*       ITEMS") << QString()
          << QStringLiteral("*REMARK* REFNM PTYPENM X Y ORI GLUE MIRROR ALT CLSTID CLSTATTR BROTHERID LABELS")
          << QStringLiteral("*REMARK* .REUSE. INSTANCE RPART")
          << QStringLiteral("*REMARK* VISIBLE XLOC YLOC ORI HEIGTH WIDTH LEVEL MIRRORED HJUST VJUST RIGHTREADING")
          << QString();
    for (int k = 1; k <= parts; ++k) {
        const bool labels = k % 5 == 0;
        lines << QStringLiteral("R%1").arg(k).leftJustified(16)
                     + QStringLiteral("PT%1 %2 %3 0.000 U N 0 -1 0 -1 %4").arg(1 + k % types).arg(100 * (k % 100)).arg(100 * (k / 100)).arg(labels ? 2 : 0);
        if (labels)
            lines << QStringLiteral("VALUE           0           0   0.000  1     60      8 N   LEFT     UP")
                  << QStringLiteral("Regular <Romansim Stroke Font>") << QStringLiteral("Part Type")
                  << QStringLiteral("VALUE           0         -80   0.000  1     60      8 N   LEFT   DOWN")
                  << QStringLiteral("Regular <Romansim Stroke Font>") << QStringLiteral("Ref.Des.");
    }
    lines << QString() << QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS") << QString()
          << QStringLiteral("LAYER MILS") << QStringLiteral("{") << QStringLiteral("LAYER 1") << QStringLiteral("{")
          << QStringLiteral("LAYER_NAME Top") << QStringLiteral("LAYER_TYPE ROUTING") << QStringLiteral("}")
          << QStringLiteral("}") << QString() << QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS") << QString()
          << QStringLiteral("ATTRIBUTES DICTIONARY") << QStringLiteral("{") << QStringLiteral("ATTRIBUTE Value")
          << QStringLiteral("{") << QStringLiteral("TYPE FREETEXT N") << QStringLiteral("INHERITANCE PART PARTTYPE")
          << QStringLiteral("ECO_REGISTRATION Y") << QStringLiteral("READONLY N") << QStringLiteral("SYSTEM Y")
          << QStringLiteral("HIDDEN N") << QStringLiteral("}") << QStringLiteral("}") << QString()
          << QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS") << QString() << QStringLiteral("ATTRIBUTE VALUES")
          << QStringLiteral("{");
    // Every tenth part has no block yet.
    for (int k = 1; k <= parts; ++k)
        if (k % 10 != 0)
            lines << QStringLiteral("PART R%1").arg(k) << QStringLiteral("{") << QStringLiteral("Value %1k").arg(k)
                  << QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,U") << QStringLiteral("}");
    lines << QStringLiteral("DECAL R0603") << QStringLiteral("{") << QStringLiteral("Height 0.9mm") << QStringLiteral("}");
    // Half the part types have a block.
    for (int t = 1; t <= types; t += 2)
        lines << QStringLiteral("PARTTYPE PT%1").arg(t) << QStringLiteral("{") << QStringLiteral("Value 10k")
              << QStringLiteral("}");
    lines << QStringLiteral("PCB DEFAULT") << QStringLiteral("{")
          << QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,I") << QStringLiteral("Project KV-1")
          << QStringLiteral("}") << QStringLiteral("}") << QString() << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return Joined(lines);
}

// The import: a dictionary entry for the new attribute, a "Part Number" and two option tokens per
// part (one replacing the part's token, one it lacks), a description for ten part types that
// have no block and a new option on the board.
QByteArray Import(int parts)
{
    const int types = PartTypesFor(parts);
    QStringList lines = {QStringLiteral("!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0"),
                         QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS"),
                         QStringLiteral("ATTRIBUTES DICTIONARY"), QStringLiteral("{"),
                         QStringLiteral("ATTRIBUTE \"Part Number\""), QStringLiteral("{"),
                         QStringLiteral("TYPE FREETEXT N"), QStringLiteral("INHERITANCE PART PARTTYPE"),
                         QStringLiteral("}"), QStringLiteral("}"), QStringLiteral("ATTRIBUTE VALUES"), QStringLiteral("{")};
    for (int k = 1; k <= parts; ++k)
        lines << QStringLiteral("PART R%1").arg(k) << QStringLiteral("{")
              << QStringLiteral("\"Part Number\" RC0603-%1").arg(k)
              << QStringLiteral("ASSEMBLY_OPTIONS Var2__A,S,PT1;Var3__A,I") << QStringLiteral("}");
    for (int t = 2; t <= std::min(types, 20); t += 2)
        lines << QStringLiteral("PARTTYPE PT%1").arg(t) << QStringLiteral("{")
              << QStringLiteral("Description Resistor %1").arg(t) << QStringLiteral("}");
    lines << QStringLiteral("PCB DEFAULT") << QStringLiteral("{")
          << QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,I;Var3__A,I") << QStringLiteral("}")
          << QStringLiteral("}") << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return Joined(lines);
}

// An import that adds one new part for every ten on the board, each with its "Part Number".
QByteArray NewPartsImport(int parts)
{
    QStringList lines = {QStringLiteral("!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0"),
                         QStringLiteral("*PART*       ITEMS")};
    for (int k = 1; k <= parts / 10; ++k)
        lines << QStringLiteral("N%1 PT%2").arg(k).arg(1 + k % PartTypesFor(parts));
    lines << QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS") << QStringLiteral("ATTRIBUTE VALUES")
          << QStringLiteral("{");
    for (int k = 1; k <= parts / 10; ++k)
        lines << QStringLiteral("PART N%1").arg(k) << QStringLiteral("{")
              << QStringLiteral("Value %1k").arg(k) << QStringLiteral("}");
    lines << QStringLiteral("}") << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return Joined(lines);
}

struct Files {
    QByteArray board;
    QString import;
    QString newParts;
};

// The generated board and import, made once per size.
const Files& FilesFor(int parts)
{
    static QTemporaryDir dir;
    static QHash<int, Files> made;
    if (!made.contains(parts)) {
        Files files{Board(parts), dir.filePath(QStringLiteral("import-%1.asc").arg(parts)),
                    dir.filePath(QStringLiteral("new-parts-%1.asc").arg(parts))};
        QFile file(files.import);
        if (file.open(QIODevice::WriteOnly))
            file.write(Import(parts));
        QFile newParts(files.newParts);
        if (newParts.open(QIODevice::WriteOnly))
            newParts.write(NewPartsImport(parts));
        made.insert(parts, files);
    }
    return made[parts];
}

void Finish(benchmark::State& state, int parts)
{
    state.SetComplexityN(parts);
    state.SetItemsProcessed(state.iterations() * parts);
}

// The control: the board parsed and indexed once, nothing else.
void BM_Control_ParseBoard(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const Files& files = FilesFor(parts);
    for (auto _ : state) {
        PadsResult<LayoutBoard> board = LayoutBoard::Parse(files.board, QString());
        if (!board || board.value.Parts().size() != parts) {
            state.SkipWithError("the board did not parse");
            break;
        }
        benchmark::DoNotOptimize(board);
    }
    Finish(state, parts);
}

// Imports `file` of the generated files into a copy of the board per pass; `applied` checks the
// board afterwards against the board before.
template <typename Applied>
void RunImport(benchmark::State& state, QString Files::*file, Applied applied)
{
    const int parts = int(state.range(0));
    const Files& files = FilesFor(parts);
    const LayoutBoard original = LayoutBoard::Parse(files.board, QString()).value;
    const LayoutLibraryLookup libraries;
    for (auto _ : state) {
        state.PauseTiming();
        LayoutBoard board = original;
        state.ResumeTiming();
        const PadsStatus status = ImportDesignAscii(board, files.*file, libraries);
        if (!status || !applied(board, original, parts)) {
            state.SkipWithError("the import was not applied");
            break;
        }
        benchmark::DoNotOptimize(board);
    }
    Finish(state, parts);
}

void BM_ImportDesignAscii(benchmark::State& state)
{
    RunImport(state, &Files::import, [](const LayoutBoard& board, const LayoutBoard& original, int parts) {
        return board.Blocks().size() == original.Blocks().size() + parts / 10 + std::min(PartTypesFor(parts), 20) / 2;
    });
}

// New parts placed on the board with their attribute blocks.
void BM_ImportNewParts(benchmark::State& state)
{
    RunImport(state, &Files::newParts, [](const LayoutBoard& board, const LayoutBoard& original, int parts) {
        return board.Parts().size() == parts + parts / 10 && board.Blocks().size() == original.Blocks().size() + parts / 10;
    });
}

BENCHMARK(BM_Control_ParseBoard)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDesignAscii)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportNewParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

BENCHMARK_MAIN();
