// The simulated PADS session and the design readers walk a design file through one scan per
// format: a damaged or cut-off file is taken or refused by all of them alike, at the same line.

#include "common/TextFiles.h"
#include "pads/DesignPartsLayout.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LogicDesign.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

// A change of a fixture: the text replaced (the first time it stands), or the file cut after
// that many lines when `from` is null; the line (1-based) every reader names, 0 for a file all
// take.
struct Damage {
    const char* what;
    const char* from;
    const char* to;
    int line;
};

QByteArray Damaged(const QByteArray& whole, const Damage& d)
{
    QByteArray bytes = whole;
    if (d.from) {
        const qsizetype at = bytes.indexOf(d.from);
        EXPECT_GE(at, 0) << d.from;
        bytes.replace(at, qstrlen(d.from), d.to);
        return bytes;
    }
    const int keep = QByteArray(d.to).toInt();
    qsizetype end = 0;
    for (int k = 0; k < keep; ++k)
        end = bytes.indexOf('\n', end) + 1;
    return bytes.left(end);
}

// The line a PadsStatus of a refused file names; 0 when it was taken.
int StatusLine(const PadsStatus& status)
{
    if (status.ok)
        return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("line (\\d+)")).match(status.description);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The line a reader's box names; 0 when none was shown.
int BoxLine(const ScriptedMessageBox& boxes)
{
    if (boxes.Count() == 0)
        return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(", line (\\d+)")).match(boxes.Last().text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(DesignScan, TheLogicSessionAndTheLogicReaderTakeOrRefuseEachDesignAlike)
{
    const QByteArray whole = ReadBytes(FixturePath(QStringLiteral("pads/logic-reader.txt")));
    const Damage cases[] = {
        {"whole", "", "", 0},
        {"cut in the part section", nullptr, "77", 77},
        {"cut in the last part", nullptr, "192", 192},
        {"a part line of 13 words", "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2 0 0 0",
         "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2", 73},
        {"a coordinate that is no number", "R10          RES-10K          1000  2000",
         "R10          RES-10K          nan   2000", 73},
        {"a kind that is no number", "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2 0 0 0",
         "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2 x 0 0", 73},
        {"a coordinate with a decimal comma", "R10          RES-10K          1000  2000",
         "R10          RES-10K          1000,5  2000", 0},
        {"labels beyond an int's lines", "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2 0 0 0",
         "R10          RES-10K          1000  2000  0 0 150 20 150 20 2000000000 3 2 0 0 0", 73},
        {"pins that run into the next header", "U2-B         74HC00           5000  2000  0 0 150 20 150 20 0 3 2 0 0 0",
         "U2-B         74HC00           5000  2000  0 0 150 20 150 20 0 3 6 0 0 0", 191},
        {"a gate whose pin count is no number", "GATE 1 2 0\r\nRES-H", "GATE 1 x 0\r\nRES-H", 20},
        // What follows "*END*" is no content, even a part section.
        {"lines after *END*", "OF ASCII OUTPUT FILE",
         "OF ASCII OUTPUT FILE\r\n*REMARK* Library Generator Model\r\n*PART*       ITEMS\r\n"
         "X9           RES-10K          0     0     0 0 150 20 150 20 0 3 2 0 0 0",
         0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.txt"));
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = Damaged(whole, c);
        LogicDesign design;
        const int session = StatusLine(design.Parse(bytes, path));

        WriteBytes(path, bytes);
        ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        QList<DesignPartRec> parts;
        QList<DesignPartRec> table;
        const bool read =
            ReadAttrsFrLogicFile(path, {}, {}, {}, parts, table, nullptr, LogicReadSettings{QString(), QStringLiteral("VT")});
        EXPECT_EQ(session, c.line);
        EXPECT_EQ(read ? 0 : BoxLine(boxes), c.line);
        if (c.line == 0) {
            EXPECT_EQ(parts.size(), design.Components().size() - table.size());
            EXPECT_EQ(parts.size(), 7);
            EXPECT_EQ(design.Bytes(), bytes); // the session writes the file back as it stands
        }
    }
}

// The board's own index, the design loader's reader and the verification's part reader take each
// damaged variant of the fixture, or refuse it at the same line.
void ExpectLayoutRoadsAlike(const char* fixture, std::initializer_list<Damage> cases)
{
    const QByteArray whole = ReadBytes(FixturePath(QLatin1String(fixture)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.asc"));
    // The decals of a board taken: each name with the drills of its pins.
    const auto decals = [](const LayoutBoard& board) {
        QStringList read;
        for (const LayoutDecalInfo& decal : board.Decals()) {
            read << decal.name;
            for (const double drill : decal.pinDrills)
                read.last() += u' ' + QString::number(drill);
        }
        return read;
    };
    const QStringList wholeDecals = decals(LayoutBoard::Parse(whole, path).value);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = Damaged(whole, c);
        const PadsResult<LayoutBoard> board = LayoutBoard::Parse(bytes, path);
        EXPECT_EQ(StatusLine(board.status), c.line);
        if (c.line == 0) {
            EXPECT_EQ(decals(board.value), wholeDecals);
            EXPECT_EQ(board.value.Bytes(), bytes);
        }

        WriteBytes(path, bytes);
        std::optional<DesignExportFault> fault;
        const QList<DesignPartRec> options = ReadPartsFrAsciiExport(ReadTextFileToArray(path), QStringLiteral("__"), fault);
        EXPECT_EQ(fault ? int(fault->line + 1) : 0, c.line);

        ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        std::optional<DesignExportFault> partFault;
        const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, {}, {}, nullptr, partFault);
        EXPECT_EQ(partFault ? int(partFault->line + 1) : 0, c.line);
        EXPECT_EQ(BoxLine(boxes), c.line);
        if (c.line == 0) {
            EXPECT_EQ(parts.size(), board.value.Parts().size());
            EXPECT_EQ(options.size(), board.value.Parts().size());
        }
    }
}

TEST(DesignScan, TheLayoutSessionAndTheLayoutReadersTakeOrRefuseEachBoardAlike)
{
    ExpectLayoutRoadsAlike("pads/layout-reader.asc", {
        {"whole", "", "", 0},
        {"cut in the part section", nullptr, "54", 54},
        {"a label count that is no number", "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 0",
         "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 x", 53},
        {"labels beyond an int's lines", "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 0",
         "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 2147483647", 53},
        {"labels that run past the part section", "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 0",
         "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 20", 53},
        {"a block that never closes", "Project KV-1\r\n}\r\n}\r\n", "Project KV-1\r\n", 104},
        {"a block without its opening brace", "PCB DEFAULT\r\n{\r\n", "PCB DEFAULT\r\n", 105},
        // A file whose first line names it a netlist is no board, whatever it holds.
        {"a netlist's first line", "DESIGN DATABASE ASCII FILE 1.0", "NETLIST FILE FROM PADS LOGIC V9.5", 1},
        {"a first line that names nothing", " DESIGN DATABASE ASCII FILE 1.0", "", 0},
        // What follows "*END*" is no content, even a part section.
        {"lines after *END*", "OF ASCII OUTPUT FILE",
         "OF ASCII OUTPUT FILE\r\n*REMARK* Library Generator Model\r\n*PART*       ITEMS\r\n"
         "X9              RES-10K 0 0 0.000 U N 0 -1 0 -1 0",
         0},
    });
}

// Boards other programs write: footprints alone, and a V10 board whose label fonts have no "<...>"
// and whose part types follow each other without empty lines. A cut-off variant is refused at its
// last line, a count that runs out of its section at the line that holds it.
TEST(DesignScan, BoardsOfOtherProgramsAreTakenOrRefusedAlike)
{
    ExpectLayoutRoadsAlike("pads/layout-footprint-only.asc", {
        {"whole", "", "", 0},
        {"cut inside the decal's labels", nullptr, "35", 35},
    });
    ExpectLayoutRoadsAlike("pads/layout-v10-250l-mils.asc", {
        {"whole", "", "", 0},
        // The board's own decal form passes over lines of blanks, as every walk of a board does.
        {"a line of blanks among a piece's corners", "-55    -28   \r\n55     -28   ",
         "-55    -28   \r\n    \r\n55     -28   ", 0},
        {"a line of blanks among the labels", "Regular,H=114,D=22 default\r\nPart Type",
         "Regular,H=114,D=22 default\r\n \r\nPart Type", 0},
        {"a line of blanks among a pad stack's layers", "PAD 0 3\r\n", "PAD 0 3\r\n\t\r\n", 0},
        {"cut between two part types", nullptr, "152", 152},
        {"cut inside a part's labels", nullptr, "185", 185},
        {"labels that run past the part section", "J2               HDR1X4 2800 500 180.000 G N 0 -1 0 -1 2",
         "J2               HDR1X4 2800 500 180.000 G N 0 -1 0 -1 4", 232},
        {"a pad stack whose layers run out of the decal", "PAD 1 3", "PAD 1 9", 136},
    });
}

// Part lines without a part-type section are a damaged export to the readers, refused at the
// first part line; a board without either section is an empty board.
TEST(DesignScan, PartLinesWithoutPartTypesAreRefusedByTheReaders)
{
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/layout-v10-250l-mils.asc")));
    bytes.replace("*PARTTYPE*   ITEMS", "*PARTTYPES*  ITEMS");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.asc"));
    WriteBytes(path, bytes);
    std::optional<DesignExportFault> fault;
    EXPECT_TRUE(ReadPartsFrAsciiExport(ReadTextFileToArray(path), QStringLiteral("__"), fault).isEmpty());
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line + 1, 169);
    EXPECT_EQ(fault->description, QStringLiteral("The export holds no part types (*PARTTYPE*)"));

    ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    std::optional<DesignExportFault> partFault;
    EXPECT_TRUE(ReadPartAttrsFrLayoutFile(path, {}, {}, nullptr, partFault).isEmpty());
    ASSERT_TRUE(partFault);
    EXPECT_EQ(partFault->line + 1, 169);
    EXPECT_EQ(BoxLine(boxes), 169);
    EXPECT_EQ(ReadBytes(path), bytes);
}

} // namespace
