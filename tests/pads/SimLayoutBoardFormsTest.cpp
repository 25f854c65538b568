// Boards in the forms later PADS Layout versions write, and what a board file cannot hold: a board
// of several "*MISC*" sections gives the attributes of its last one, and keeps the bytes of the
// others; names and values the file cannot hold, and imports that would break the file, change
// nothing; a netlist is no board, and the board's content ends at its last "*END*" line.

#include "pads/SimLayoutFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace korvane;
using korvane::test::AsLines;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

class SimLayoutBoardForms : public korvane::test::SimLayoutFixture {
protected:
    void OpenV10()
    {
        v10 = path(QStringLiteral("v10.pcb"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board-v10.asc")), v10));
        QFile::setPermissions(v10, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(app()->OpenDocument(v10).ok);
    }
    QString v10;
};

const QByteArray kHeader = "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n";

} // namespace

TEST_F(SimLayoutBoardForms, AV10BoardGivesTheAttributesOfItsLastMiscSection)
{
    OpenV10();
    EXPECT_EQ(exported(), ReadBytes(v10)) << "an unchanged board gives back its bytes";
    auto r2 = doc()->Components()->Item(QStringLiteral("R2"));
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->Attributes()->Count(), 2);
    EXPECT_EQ(r2->Attributes()->Item(QStringLiteral("Part Number"))->Value(), QStringLiteral("RC0805-10K"));
    EXPECT_EQ(doc()->AssemblyOptions()->Count(), 3);
    EXPECT_EQ(doc()->Attributes()->Item(QStringLiteral("Project"))->Value(), QStringLiteral("KV-1"));

    // An edit goes into the last section; every line before it stays as it was.
    ASSERT_TRUE(r2->Attributes()->Item(QStringLiteral("Value"))->SetValue(QStringLiteral("22K")).ok);
    ASSERT_TRUE(doc()->Components()->Item(QStringLiteral("U1"))->Attributes()->Add(QStringLiteral("Value"),
                                                                                   QStringLiteral("7400")).ok);
    const QStringList before = AsLines(ReadBytes(v10));
    const QStringList after = AsLines(exported());
    const qsizetype values = before.indexOf(QStringLiteral("ATTRIBUTE VALUES"));
    ASSERT_GT(values, before.lastIndexOf(QStringLiteral("ATTRIBUTES DICTIONARY")));
    EXPECT_EQ(after.mid(0, values + 2), before.mid(0, values + 2));
    EXPECT_EQ(after.indexOf(QStringLiteral("ATTRIBUTE VALUES")), values);
    EXPECT_TRUE(after.contains(QStringLiteral("PART U1")));
    EXPECT_EQ(doc()->Components()->Item(QStringLiteral("R2"))->Attributes()->Item(QStringLiteral("Value"))->Value(),
              QStringLiteral("22K"));
}

TEST_F(SimLayoutBoardForms, NamesAndValuesTheBoardCannotHoldAreRefusedBeforeAnyChange)
{
    const QByteArray before = exported();
    auto r2 = doc()->Components()->Item(QStringLiteral("R2"));
    for (const char* name : {"}", "{", "*END*", "*PART*", "*MISC*x", "a\"b"}) {
        SCOPED_TRACE(name);
        const PadsStatus added = r2->Attributes()->Add(QString::fromLatin1(name), QString());
        EXPECT_EQ(added.number, PadsStatus::Failed);
        EXPECT_EQ(doc()->Attributes()->Add(QString::fromLatin1(name), QStringLiteral("1")).number, PadsStatus::Failed);
    }
    // A value is the rest of its line, read without blanks at either end: such blanks are refused.
    for (const char* value : {"  pad  ", " pad", "pad "}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(r2->Attributes()->Add(QStringLiteral("Finish"), QString::fromLatin1(value)).number, PadsStatus::Failed);
        EXPECT_EQ(r2->Attributes()->Item(QStringLiteral("Value"))->SetValue(QString::fromLatin1(value)).number,
                  PadsStatus::Failed);
    }
    EXPECT_EQ(exported(), before);
    EXPECT_FALSE(doc()->Modified());
    // A name with a blank is quoted, and a section word inside quotes is text.
    EXPECT_TRUE(r2->Attributes()->Add(QStringLiteral("*END* note"), QStringLiteral("x y")).ok);
    EXPECT_EQ(r2->Attributes()->Item(QStringLiteral("*END* note"))->Value(), QStringLiteral("x y"));
}

TEST_F(SimLayoutBoardForms, AnImportThatWouldBreakTheBoardIsRefusedWhole)
{
    const QByteArray before = exported();
    const struct {
        const char* what;
        QByteArray body;
        const char* problem;
    } cases[] = {
        {"a dictionary entry holding a section line",
         "*MISC*\r\nATTRIBUTES DICTIONARY\r\n{\r\nATTRIBUTE Finish\r\n{\r\n*PART*\r\n}\r\n}\r\n*END*\r\n",
         "line 5: the entry is not closed"},
        {"a substitute that is neither on the board nor in a library",
         "*MISC*\r\nATTRIBUTE VALUES\r\n{\r\nPART R1\r\n{\r\nASSEMBLY_OPTIONS Var1__A,S,NOPE-1\r\n}\r\n}\r\n*END*\r\n",
         "line 7: the substitute part type NOPE-1 is neither on the board nor in a library"},
        {"an attribute line that would begin a section",
         "*MISC*\r\nATTRIBUTE VALUES\r\n{\r\nPART R1\r\n{\r\n*END* 1\r\n}\r\n}\r\n*END*\r\n",
         "line 7: the attribute line \"*END* 1\" would break the board"},
        {"an attribute line that would close its block",
         "*MISC*\r\nATTRIBUTE VALUES\r\n{\r\nPART R1\r\n{\r\n\"}\"\r\n}\r\n}\r\n*END*\r\n",
         "line 7: the attribute line \"\"}\"\" would break the board"},
        {"a label count beyond the file", "*PART*       ITEMS\r\nR9 RES-10K 0 0 0.000 U N 0 -1 0 -1 2000000000\r\n*END*\r\n",
         "line 3: the part's labels run past its section"},
        {"the largest label count", "*PART*       ITEMS\r\nR9 RES-10K 0 0 0.000 U N 0 -1 0 -1 2147483647\r\n*END*\r\n",
         "line 3: the part's labels run past its section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("import.asc"));
        WriteBytes(file, kHeader + c.body);
        QElapsedTimer timer;
        timer.start();
        const PadsStatus status = doc()->ImportNetList(file);
        EXPECT_LT(timer.elapsed(), 5000) << "the count is compared before any label is walked";
        EXPECT_EQ(status.number, PadsStatus::Failed);
        EXPECT_TRUE(status.description.contains(QLatin1String(c.problem))) << status.description.toStdString();
        EXPECT_EQ(exported(), before);
        EXPECT_FALSE(doc()->Modified());
    }
}

// PADS Layout opens designs: the netlist PADS Logic writes for it (part lines of a designator and
// "PARTTYPE@DECAL", without positions) is imported into a board, and opened it is refused naming
// what its first line says it is; the open board and the file stay as they were. A board whose
// first line names nothing, as other programs write it, still opens.
TEST_F(SimLayoutBoardForms, ANetlistIsRefusedNamingWhatItIs)
{
    const QString netlist = path(QStringLiteral("filter.asc"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-netlist.asc")), netlist));
    const QByteArray before = ReadBytes(netlist);
    const PadsStatus opened = app()->OpenDocument(netlist);
    EXPECT_EQ(opened.number, PadsStatus::Failed);
    EXPECT_EQ(opened.description,
              QStringLiteral("Not a PADS Layout design: the file is a \"NETLIST FILE FROM PADS LOGIC V9.5\": file ") + netlist
                  + QStringLiteral(", line 1"));
    EXPECT_EQ(doc()->FullName(), QFileInfo(board).absoluteFilePath());
    EXPECT_EQ(ReadBytes(netlist), before);

    QByteArray bare = ReadBytes(board);
    bare.replace("! DESIGN DATABASE ASCII FILE 1.0", "!");
    const QString named = path(QStringLiteral("bare.pcb"));
    WriteBytes(named, bare);
    ASSERT_TRUE(bare.startsWith("!PADS-POWERPCB-V9.0-MILS!\r\n"));
    ASSERT_TRUE(app()->OpenDocument(named).ok);
    EXPECT_EQ(exported(), bare);
}

// What follows the board's "*END*" line is no content, and the last such line ends it: a section
// the board lacks goes right before that line, never after the first "*END*" among its lines, nor
// among the lines after it.
TEST_F(SimLayoutBoardForms, ASectionTheBoardLacksGoesBeforeItsLastEndLine)
{
    const QByteArray bytes = kHeader
                             + "*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN\r\n\r\nUNITS        0\r\n\r\n*END*\r\n\r\n"
                               "*TEXT*       FREE TEXT\r\n\r\n*END*     OF ASCII OUTPUT FILE\r\n"
                               "*REMARK* Library Generator Model\r\n*MISC*      MISCELLANEOUS PARAMETERS\r\n";
    const QString file = path(QStringLiteral("ends.pcb"));
    WriteBytes(file, bytes);
    ASSERT_TRUE(app()->OpenDocument(file).ok);
    ASSERT_TRUE(doc()->Attributes()->Add(QStringLiteral("Project"), QStringLiteral("KV-2")).ok);
    const QStringList before = AsLines(bytes);
    const QStringList after = AsLines(exported());
    const qsizetype end = before.indexOf(QStringLiteral("*END*     OF ASCII OUTPUT FILE"));
    // Every line up to the last "*END*" stays; the new section stands before it; what follows it
    // stays as it was.
    EXPECT_EQ(after.mid(0, end), before.mid(0, end));
    EXPECT_EQ(after.mid(end, 1), QStringList{QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS")});
    const qsizetype newEnd = after.indexOf(QStringLiteral("*END*     OF ASCII OUTPUT FILE"));
    ASSERT_GT(newEnd, end);
    EXPECT_EQ(after.mid(newEnd), before.mid(end));
    EXPECT_EQ(doc()->Attributes()->Item(QStringLiteral("Project"))->Value(), QStringLiteral("KV-2"));
}
