// The attribute dictionary of a PADS Layout board whose entries hold nested blocks (a list type's
// values, and a value with a block of its own), in a board laid out as PADS V10 writes one: every
// reader takes it whole, and a block whose braces do not balance is refused by all of them at its
// first line, leaving the files and the open board as they were.

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "pads/DesignPartsLayout.h"
#include "pads/LayoutDesignScan.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/PadsApplications.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/CodePageScope.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Attrs;
using korvane::test::Find;
using korvane::test::FixturePath;
using korvane::test::Names;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

const QString kFixture = QStringLiteral("pads/layout-v10-nested.asc");

int StatusLine(const PadsStatus& status)
{
    if (status.ok)
        return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("line (\\d+)")).match(status.description);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int Padssim(PadsSession& session, const QStringList& args, QString* err = nullptr)
{
    QString o, e;
    QTextStream out(&o), errors(&e);
    const int rc = RunPadssim(session, args, out, errors);
    if (err)
        *err = e;
    return rc;
}

class LayoutDictionaryBlocksTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    const QByteArray whole = ReadBytes(FixturePath(kFixture));

    void TearDown() override { QFile::remove(LayoutVerifyExportPath()); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(LayoutDictionaryBlocksTest, EveryReaderTakesTheNestedEntriesWhole)
{
    const QString board = Write(QStringLiteral("board.asc"), whole);
    const QStringList lines = ReadTextFileToArray(board);
    const LayoutDesignScan scan = ScanLayoutDesign(lines);
    ASSERT_FALSE(scan.fault) << scan.fault->description.toStdString();
    // Two list entries, one of them with a block inside a value; the entries after them stand.
    EXPECT_EQ(scan.dictNames, (QStringList{"Rules.Fanout.Alignment", "Rules.Fanout.Alignment.Multi-Row", "Assembly.Side",
                                           "Cost", "MFR1 P/N", "Value"}));
    EXPECT_EQ(lines.at(scan.dictClose + 1), QStringLiteral("ATTRIBUTE VALUES"));
    EXPECT_EQ(scan.decals.size(), 2);
    EXPECT_EQ(scan.partTypes.size(), 2);
    EXPECT_EQ(scan.parts.size(), 3);
    EXPECT_EQ(scan.blocks.size(), 5);

    ScriptedMessageBox boxes; // any box fails the test
    std::optional<DesignExportFault> fault;
    const QList<DesignPartRec> loaded = ReadPartsFrAsciiExport(lines, QStringLiteral("__"), fault);
    EXPECT_FALSE(fault);
    EXPECT_EQ(Names(loaded, u','), QStringLiteral("R1,R2,E1"));
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(board, {}, {}, nullptr);
    ASSERT_EQ(Names(parts, u','), QStringLiteral("R1,R2,E1"));
    // An empty value ("Cost ") is read as empty; the part type's quoted name keeps its blank.
    EXPECT_EQ(Attrs(parts[0]), QStringLiteral("Cost=;Value=1K00;Description=RES,SMD,1K00,1%,1/16W,0402;MFR1 P/N=generic"));
    EXPECT_EQ(Attrs(parts[1]), QStringLiteral("Description=RES,SMD,1K00,1%,1/16W,0402;MFR1 P/N=generic;Value=1K00"));
    EXPECT_EQ(Attrs(parts[2]), QStringLiteral("Cost=;Value=3.5MM HOLE"));
    EXPECT_EQ(boxes.Count(), 0);

    // The session opens it, exports it back byte for byte and edits it: a new board attribute gets
    // its entry after the nested ones, which stay as they were.
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board}), 0);
    const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
    ASSERT_TRUE(doc);
    const QString out = dir.filePath(QStringLiteral("out.asc"));
    ASSERT_TRUE(doc->ExportASCII(out, kLayoutVerifyExportFlags).ok);
    EXPECT_EQ(ReadBytes(out), whole);
    EXPECT_EQ(doc->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(QStringLiteral("Value"))->Value(),
              QStringLiteral("1K00"));
    ASSERT_TRUE(doc->Attributes()->Add(QStringLiteral("Finish"), QStringLiteral("ENIG")).ok);
    ASSERT_TRUE(doc->ExportASCII(out, kLayoutVerifyExportFlags).ok);
    const LayoutDesignScan edited = ScanLayoutDesign(ReadTextFileToArray(out));
    ASSERT_FALSE(edited.fault);
    EXPECT_EQ(edited.dictNames, scan.dictNames + QStringList{"Finish"});
    const QByteArray after = ReadBytes(out);
    const qsizetype nested = whole.indexOf("ATTRIBUTE Assembly.Side");
    EXPECT_EQ(after.mid(nested, whole.indexOf("ATTRIBUTE Cost") - nested),
              whole.mid(nested, whole.indexOf("ATTRIBUTE Cost") - nested));
}

// A change of the fixture and the line (1-based) every reader names; 0 for a board all take.
TEST_F(LayoutDictionaryBlocksTest, ABlockWhoseBracesDoNotBalanceIsRefusedAtItsFirstLineByEveryReader)
{
    const struct {
        const char* what;
        const char* from;
        const char* to;
        int line;
    } cases[] = {
        {"a list block without its closing brace", "Aligned\nAlternate\n}\n", "Aligned\nAlternate\n", 244},
        {"an entry without its closing brace", "HIDDEN Y\n}\nATTRIBUTE Assembly.Side", "HIDDEN Y\nATTRIBUTE Assembly.Side",
         258},
        {"a block inside a value without its closing brace", "Secondary\n}\n", "Secondary\n", 268},
        {"an entry cut by a section line", "INHERITANCE PART DECAL\nECO_REGISTRATION N\nREADONLY Y\nSYSTEM Y\nHIDDEN Y\n}\n"
                                           "ATTRIBUTE Assembly.Side",
         "INHERITANCE PART DECAL\n*PART*\nREADONLY Y\nSYSTEM Y\nHIDDEN Y\n}\nATTRIBUTE Assembly.Side", 258},
        {"a list block with one closing brace too many", "Aligned\nAlternate\n}\n", "Aligned\nAlternate\n}\n}\n", 252},
        {"the dictionary without its closing brace", "}\n}\nATTRIBUTE VALUES", "}\nATTRIBUTE VALUES", 242},
        {"a part block without its closing brace", "Value 1K00\n}\nPART E1", "Value 1K00\nPART E1", 315},
        {"a board cut off in the dictionary", "Secondary\n", nullptr, 275},
    };
    const QString board = Write(QStringLiteral("board.asc"), whole);
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board}), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = whole;
        const qsizetype at = bytes.indexOf(c.from);
        ASSERT_GE(at, 0);
        if (c.to)
            bytes.replace(at, qstrlen(c.from), c.to);
        else
            bytes.truncate(at + qstrlen(c.from));
        const QString damaged = Write(QStringLiteral("damaged.asc"), bytes);

        const PadsResult<LayoutBoard> parsed = LayoutBoard::Parse(bytes, damaged);
        EXPECT_EQ(StatusLine(parsed.status), c.line) << parsed.status.description.toStdString();
        std::optional<DesignExportFault> fault;
        EXPECT_TRUE(ReadPartsFrAsciiExport(ReadTextFileToArray(damaged), QStringLiteral("__"), fault).isEmpty());
        EXPECT_EQ(fault ? int(fault->line + 1) : 0, c.line);
        ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        std::optional<DesignExportFault> partFault;
        ReadPartAttrsFrLayoutFile(damaged, {}, {}, nullptr, partFault);
        EXPECT_EQ(partFault ? int(partFault->line + 1) : 0, c.line);
        EXPECT_EQ(boxes.Count(), 1);

        // padssim refuses to open it, naming the file and line; the open board stays, unchanged,
        // and neither file is touched.
        QString err;
        EXPECT_EQ(Padssim(session, {QStringLiteral("open"), QStringLiteral("layout"), damaged}, &err), 1);
        EXPECT_TRUE(err.contains(damaged + QStringLiteral(", line %1").arg(c.line))) << err.toStdString();
        const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->FullName(), board);
        EXPECT_FALSE(doc->Modified());
        EXPECT_EQ(ReadBytes(damaged), bytes);
        EXPECT_EQ(ReadBytes(board), whole);
    }
}

// Text of another code page goes through every reader and back unchanged.
TEST_F(LayoutDictionaryBlocksTest, ValuesInAnotherCodePageComeBackUnchanged)
{
    test::CodePageScope chinese(QStringLiteral("GBK"));
    QByteArray bytes = whole;
    // "电阻" and a list value "顶层" in GBK.
    const QByteArray resistor("\xB5\xE7\xD7\xE8");
    const QByteArray top("\xB6\xA5\xB2\xE3");
    bytes.replace("Value 3.5MM HOLE", "Value " + resistor);
    bytes.replace("Top\n{\n", top + "\n{\n");
    const QString board = Write(QStringLiteral("board.asc"), bytes);
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board}), 0);
    const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Components()->Item(QStringLiteral("E1"))->Attributes()->Item(QStringLiteral("Value"))->Value(),
              QString::fromUtf8("电阻"));
    const QString out = dir.filePath(QStringLiteral("out.asc"));
    ASSERT_TRUE(doc->ExportASCII(out, kLayoutVerifyExportFlags).ok);
    EXPECT_EQ(ReadBytes(out), bytes);
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(board, {}, {}, nullptr);
    const DesignPartRec* e1 = Find(parts, QStringLiteral("E1"));
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(Attrs(*e1), QStringLiteral("Cost=;Value=") + QString::fromUtf8("电阻"));
}

// A decal is counted from its header line: its terminals and pad stacks are where the counts put
// them, whatever a label's text reads, and a count that runs past the section refuses the board at
// the line holding it.
TEST_F(LayoutDictionaryBlocksTest, DecalsAreCountedFromTheirHeaders)
{
    QByteArray bytes = whole;
    const qsizetype hole = bytes.indexOf("HOLE3R5          M");
    const qsizetype label = bytes.indexOf("Ref.Des.\n", hole);
    bytes.replace(label, qstrlen("Ref.Des."), "PAD 1 3 P 9");
    const QString board = Write(QStringLiteral("board.asc"), bytes);
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board}), 0);
    const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
    ASSERT_TRUE(doc);
    const auto e1 = doc->Components()->Item(QStringLiteral("E1"));
    ASSERT_EQ(e1->Pins()->Count(), 1);
    EXPECT_DOUBLE_EQ(e1->Pins()->Item(1)->DrillSize(), 3600000);
    const auto r1 = doc->Components()->Item(QStringLiteral("R1"));
    ASSERT_EQ(r1->Pins()->Count(), 2);
    EXPECT_TRUE(r1->IsSMD());

    const struct {
        const char* what;
        const char* from;
        const char* to;
        int line;
    } cases[] = {
        {"a corner count beyond the section", "OPEN   2   75000 0   20", "OPEN   200   75000 0   20", 91},
        {"a pad stack with a layer line too few", "PAD 1 3 P 3600000", "PAD 1 4 P 3600000", 102},
        {"a pad stack's layer count that is no number", "PAD 1 3 P 3600000", "PAD 1 x P 3600000", 102},
        {"a terminal count beyond the section", "HOLE3R5          M 0     0      1  1 2 0 1",
         "HOLE3R5          M 0     0      1  1000 2 0 1", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = whole;
        const qsizetype at = damaged.indexOf(c.from);
        ASSERT_GE(at, 0);
        damaged.replace(at, qstrlen(c.from), c.to);
        const QString path = Write(QStringLiteral("damaged.asc"), damaged);
        EXPECT_EQ(StatusLine(LayoutBoard::Parse(damaged, path).status), c.line);
        std::optional<DesignExportFault> fault;
        EXPECT_TRUE(ReadPartsFrAsciiExport(ReadTextFileToArray(path), QStringLiteral("__"), fault).isEmpty());
        EXPECT_EQ(fault ? int(fault->line + 1) : 0, c.line);
        EXPECT_EQ(Padssim(session, {QStringLiteral("open"), QStringLiteral("layout"), path}), 1);
        EXPECT_EQ(session.Layout()->ActiveDocument()->FullName(), board);
    }
}

// A value the board file cannot hold (over several lines, blanks at an end) is refused on the board
// with nested entries as on any other: the board and its export stay as they were. Names with quotes'
// neighbours (semicolons, blanks) are written so that every reader takes them back.
TEST_F(LayoutDictionaryBlocksTest, ValuesTheBoardCannotHoldLeaveItAsItWas)
{
    const QString board = Write(QStringLiteral("board.asc"), whole);
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board}), 0);
    const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
    ASSERT_TRUE(doc);
    const auto value = doc->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(QStringLiteral("Value"));
    ASSERT_TRUE(value);
    const QString out = dir.filePath(QStringLiteral("out.asc"));
    for (const QString& refused : {QStringLiteral("1K\n00"), QStringLiteral("1K\r\n00"), QStringLiteral(" 1K00")}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(value->SetValue(refused).ok);
        EXPECT_FALSE(doc->Components()->Item(QStringLiteral("E1"))->Attributes()->Add(QStringLiteral("Note"), refused).ok);
        EXPECT_FALSE(doc->Modified());
        ASSERT_TRUE(doc->ExportASCII(out, kLayoutVerifyExportFlags).ok);
        EXPECT_EQ(ReadBytes(out), whole);
    }
    ASSERT_TRUE(doc->Components()->Item(QStringLiteral("E1"))->Attributes()->Add(QStringLiteral("Part No; rev"), QStringLiteral("A;B")).ok);
    ASSERT_TRUE(doc->ExportASCII(out, kLayoutVerifyExportFlags).ok);
    const LayoutDesignScan scan = ScanLayoutDesign(ReadTextFileToArray(out));
    ASSERT_FALSE(scan.fault);
    EXPECT_EQ(scan.dictNames.size(), 6);
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(out, {}, {}, nullptr);
    const DesignPartRec* e1 = Find(parts, QStringLiteral("E1"));
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(Attrs(*e1), QStringLiteral("Cost=;Value=3.5MM HOLE;Part No; rev=A;B"));
    EXPECT_EQ(ReadBytes(board), whole); // nothing saved
}
