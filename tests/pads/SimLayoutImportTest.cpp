/*
 * Imports ASCII files into the open board and checks the text it exports afterwards: what a part
 * line adds, what a library supplies and how a faulty file is refused. An import test names a
 * file, passes it to ImportNetList and looks up lines in the export. Where an import is refused,
 * the export taken before it must equal the one taken after, so nothing of the file may stick.
 * Tests that place ATONHOLDER parts add the library first, since the board takes the part type
 * from there. The remaining tests open other boards, remove assembly options and select
 * components.
 */
#include "pads/SimLayoutFixture.h"
#include "common/PadsLineWords.h"
#include "pads/sim/LayoutBoard.h"
#include "support/ScriptedMessageBox.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace korvane;
using korvane::test::AsLines;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

class SimLayoutImportTest : public korvane::test::SimLayoutFixture {};

const QByteArray kHeader = "!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n";

} // namespace

TEST_F(SimLayoutImportTest, APartTypeFromALibraryBringsItsAttributesInItsPartTypeBlock)
{
    addAtonLibrary();
    ASSERT_TRUE(doc()->ImportNetList(FixturePath(QStringLiteral("pads/layout-holder.asc"))).ok);
    const QStringList lines = AsLines(exported());
    const int block = lines.indexOf(QStringLiteral("PARTTYPE ATONHOLDER"));
    // The new block belongs among the part type blocks: after the one the board has for RES-10K
    // and before PCB DEFAULT.
    ASSERT_GT(block, lines.indexOf(QStringLiteral("PARTTYPE RES-10K")));
    EXPECT_LT(block, lines.indexOf(QStringLiteral("PCB DEFAULT")));
    EXPECT_EQ(lines.mid(block, 4), (QStringList{"PARTTYPE ATONHOLDER", "{", "Description Aton holder", "}"}));
    // The attribute needs a dictionary entry as well as a value. The file's text is not built
    // here, so the entry's four lines are compared as the import writes them, with PART PARTTYPE
    // as inheritance.
    const int entry = lines.indexOf(QStringLiteral("ATTRIBUTE Description"));
    ASSERT_GT(entry, lines.indexOf(QStringLiteral("ATTRIBUTES DICTIONARY")));
    EXPECT_EQ(lines.mid(entry, 4),
              (QStringList{"ATTRIBUTE Description", "{", "TYPE FREETEXT N", "INHERITANCE PART PARTTYPE"}));

    // A second component of the part type takes nothing more from the library.
    const QByteArray once = exported();
    // YATON2 has the same part type as the holder imported above, which is on the board by now.
    // The counts of 1 below show that neither the block nor the dictionary entry is written again.
    const QString second = path(QStringLiteral("holder2.asc"));
    WriteBytes(second, kHeader + "*PART*       ITEMS\r\nYATON2  ATONHOLDER\r\n*END*\r\n");
    ASSERT_TRUE(doc()->ImportNetList(second).ok);
    const QStringList after = AsLines(exported());
    EXPECT_EQ(after.count(QStringLiteral("PARTTYPE ATONHOLDER")), 1);
    EXPECT_EQ(after.count(QStringLiteral("ATTRIBUTE Description")), 1);
}

TEST_F(SimLayoutImportTest, TheFilesOwnPartTypeBlockSetsWhatTheLibraryGave)
{
    addAtonLibrary();
    const QString file = path(QStringLiteral("holder.asc"));
    // The part line makes the import fetch ATONHOLDER from the library, whose Description is "Aton
    // holder". The same file then sets Description to "Holder, 2 pins" in its own PARTTYPE block,
    // and that value has to win, comma and blanks included.
    WriteBytes(file, kHeader
                         + "*PART*       ITEMS\r\nYATON1  ATONHOLDER\r\n"
                           "*MISC*      MISCELLANEOUS PARAMETERS\r\n"
                           "ATTRIBUTES DICTIONARY\r\n{\r\nATTRIBUTE Description\r\n{\r\nTYPE FREETEXT N\r\n"
                           "INHERITANCE PARTTYPE\r\n}\r\n}\r\n"
                           "ATTRIBUTE VALUES\r\n{\r\nPARTTYPE ATONHOLDER\r\n{\r\nDescription Holder, 2 pins\r\n}\r\n}\r\n"
                           "*END*\r\n");
    ASSERT_TRUE(doc()->ImportNetList(file).ok);
    const QStringList lines = AsLines(exported());
    const int block = lines.indexOf(QStringLiteral("PARTTYPE ATONHOLDER"));
    ASSERT_GE(block, 0);
    EXPECT_EQ(lines.mid(block, 4), (QStringList{"PARTTYPE ATONHOLDER", "{", "Description Holder, 2 pins", "}"}));
    // The file's dictionary entry stands; none is made beside it.
    EXPECT_EQ(lines.count(QStringLiteral("ATTRIBUTE Description")), 1);
    // This line tells whose entry was kept: the file says PARTTYPE alone, while an entry made for
    // a library attribute says PART PARTTYPE.
    EXPECT_TRUE(lines.contains(QStringLiteral("INHERITANCE PARTTYPE")));
}

TEST_F(SimLayoutImportTest, AFullPartLineAddsTheComponentAsAShortLineDoes)
{
    addAtonLibrary();
    // The labels of a part line take three lines from version 6 on, two before.
    struct Case {
        const char* name;
        // The last number of a part line counts its labels, so the 2 of YATON1 covers six lines in
        // the first case and four in the second. Reading two lines per label in the first would
        // stop at a font line and take it for a part; reading three in the second would run over
        // YATON2 and the end line.
        QByteArray text;
    } cases[] = {
        {"font lines", "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n*PART*       ITEMS\r\n"
                       "YATON1          ATONHOLDER 500 700 90.000 U M 1 -1 0 -1 2\r\n"
                       "VALUE           0           0   0.000  1     60      8 N   LEFT     UP\r\n"
                       "Regular <Romansim Stroke Font>\r\nPart Type\r\n"
                       "VALUE           0         -80   0.000  1     60      8 N   LEFT   DOWN\r\n"
                       "Regular <Romansim Stroke Font>\r\nRef.Des.\r\n"
                       "YATON2          ATONHOLDER 0 0 0.000 U N 0 -1 0 -1 0\r\n"
                       "U1              7400 1000 2000 0.000 U N 1 -1 0 -1 0\r\n*END*\r\n"},
        {"version 5", "!PADS-POWERPCB-V5.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n*PART*       ITEMS\r\n"
                      "YATON1          ATONHOLDER 500 700 90.000 U M 1 -1 0 -1 2\r\n"
                      "VALUE           0           0   0.000  1     60      8 N   LEFT     UP\r\nPart Type\r\n"
                      "VALUE           0         -80   0.000  1     60      8 N   LEFT   DOWN\r\nRef.Des.\r\n"
                      "YATON2          ATONHOLDER 0 0 0.000 U N 0 -1 0 -1 0\r\n*END*\r\n"},
    };
    const QByteArray before = exported();
    for (const Case& c : cases) {
        // Discard drops the edits of the previous case without a question. Without the reopening,
        // YATON1 and YATON2 would already be on the board in the second case.
        SCOPED_TRACE(c.name);
        // The board as it was, without the last case's import.
        ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board, UnsavedEdits::Discard).ok);
        ASSERT_EQ(exported(), before);
        const QString file = path(QStringLiteral("parts.asc"));
        WriteBytes(file, c.text);
        const PadsStatus status = doc()->ImportNetList(file);
        ASSERT_TRUE(status.ok) << status.description.toStdString();
        auto components = doc()->Components();
        // The board has six components, and YATON1 and YATON2 make eight. The U1 in the first case
        // is already there and adds none.
        ASSERT_EQ(components->Count(), 8);
        auto yaton = components->Item(QStringLiteral("YATON1"));
        ASSERT_NE(yaton, nullptr);
        // The part line says 500 700 90.000 and M, yet the component starts at 0 0 with no
        // rotation on layer 1: the import takes the designator and part type and leaves the
        // placement aside.
        EXPECT_DOUBLE_EQ(yaton->PositionX(), 0);
        EXPECT_DOUBLE_EQ(yaton->PositionY(), 0);
        EXPECT_DOUBLE_EQ(yaton->Orientation(), 0);
        EXPECT_EQ(yaton->Layer(), 1);
        const QStringList lines = AsLines(exported());
        // indexOf with a regular expression wants the whole line to match, hence the ".*"; filter,
        // used further down, finds a match anywhere in a line and needs the "^".
        const int line = lines.indexOf(QRegularExpression(QStringLiteral("YATON1 .*")));
        ASSERT_GE(line, 0);
        // Comparing words leaves the column padding out. The last 0 says that the labels were
        // dropped too, which is why the YATON2 line must follow at once.
        EXPECT_EQ(SplitToWords(lines[line]).join(QLatin1Char(' ')), QStringLiteral("YATON1 ATONHOLDER 0 0 0.000 U N 0 -1 0 -1 0"));
        EXPECT_TRUE(lines[line + 1].startsWith(QStringLiteral("YATON2 ")));
        // U1 was there with the same part type: its line is as it was.
        EXPECT_TRUE(lines.contains(QStringLiteral("U1              7400 1000 2000 0.000 U N 1 -1 0 -1 0")));
    }

    // Labels that run into the next section are a fault of the file.
    const QString bad = path(QStringLiteral("bad.asc"));
    WriteBytes(bad, kHeader + "*PART*       ITEMS\r\nYATON3          ATONHOLDER 0 0 0.000 U N 0 -1 0 -1 2\r\n"
                              "VALUE 0 0 0.000 1 60 8 N LEFT UP\r\n*END*\r\n");
    // Taken afresh, because the board now holds the parts of the last case and no longer equals
    // the export from before the loop.
    const QByteArray unchanged = exported();
    const PadsStatus status = doc()->ImportNetList(bad);
    EXPECT_EQ(status.number, PadsStatus::Failed);
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 3: the part's labels run past its section")))
        << status.description.toStdString();
    EXPECT_EQ(exported(), unchanged);
}

TEST_F(SimLayoutImportTest, ALibraryDecalOfTheLaterGrammarIsRefusedByAnOlderBoard)
{
    addAtonLibrary();
    const QString old = path(QStringLiteral("old.pcb"));
    // A small but whole V5.0 board with one decal, one part type and one part. It is opened in
    // place of the fixture board, while the library stays registered with the session.
    WriteBytes(old, "!PADS-POWERPCB-V5.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n*PARTDECAL*  ITEMS\r\n\r\n"
                    "*REMARK* NAME UNITS ORIX ORIY PIECES TERMINALS STACKS TEXT LABELS\r\n\r\n"
                    "R0805            I 0     0      0 2 1 0 0\r\n"
                    "T-40   0     -40   0    \r\nT40    0     40    0    \r\nPAD 0 3\r\n-2 50   S   0  \r\n"
                    "-1 0    R  \r\n0  0    R  \r\n\r\n*PARTTYPE*   ITEMS\r\n\r\n"
                    "RES-10K R0805 I RES  1   0   0     0 Y\r\nG 0 2\r\n1.1.U 2.1.U \r\n\r\n\r\n"
                    "*PART*       ITEMS\r\n\r\nR1              RES-10K 1500 500 0.000 U N 0 -1 0 -1 0\r\n\r\n*END*\r\n");
    ASSERT_TRUE(app()->OpenDocument(old).ok);
    const QByteArray before = exported();
    // The old board gives back its own bytes, so its format is read and written unchanged before
    // the import is tried.
    ASSERT_EQ(before, ReadBytes(old));
    const PadsStatus status = doc()->ImportNetList(FixturePath(QStringLiteral("pads/layout-holder.asc")));
    EXPECT_EQ(status.number, PadsStatus::Failed);
    EXPECT_TRUE(status.description.contains(
        QStringLiteral("line 3: the decal ATONPAD of library atonlib is written in another format than the board")))
        << status.description.toStdString();
    EXPECT_EQ(exported(), before);
    EXPECT_EQ(doc()->Components()->Count(), 1);
}

TEST_F(SimLayoutImportTest, TheApplicationIsItsOwnApplicationObject)
{
    auto self = app()->Application();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->FullName(), app()->FullName());
    // The way from document to application and back must end at the same open board.
    EXPECT_EQ(doc()->Application()->Application()->ActiveDocument()->FullName(), QFileInfo(board).absoluteFilePath());
}

TEST_F(SimLayoutImportTest, OpeningAnotherBoardKeepsTheUnsavedEditsAndABadFileNamesItsLine)
{
    const QString bad = path(QStringLiteral("bad.pcb"));
    WriteBytes(bad, "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n*PART*       ITEMS\r\n"
                    "U9              7400 0 0 0.000 U N 0 -1 0 -1 X\r\n*END*\r\n");
    const PadsStatus refused = app()->OpenDocument(bad);
    EXPECT_EQ(refused.number, PadsStatus::Failed);
    EXPECT_TRUE(refused.description.contains(bad)) << refused.description.toStdString();
    EXPECT_TRUE(refused.description.contains(QStringLiteral("line 3"))) << refused.description.toStdString();
    EXPECT_EQ(doc()->Name(), QStringLiteral("board.pcb"));

    ASSERT_TRUE(doc()->Attributes()->Add(QStringLiteral("Project"), QStringLiteral("KV-9")).ok);
    // Taken after the edit, so it is what the recovery copy must hold byte for byte.
    const QByteArray edited = exported();
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::No, QStringLiteral("Save changes to board.pcb?"));
    // An empty path opens a board without components. The answer No skips saving, but the edits
    // are still written to the recovery folder.
    ASSERT_TRUE(app()->OpenDocument(QString()).ok);
    EXPECT_EQ(doc()->Components()->Count(), 0);
    // Only the start of the file name is checked, so the folder is listed to find the copy; it
    // must be the only file there.
    const QStringList recovered = QDir(session.RecoveryFolder()).entryList(QDir::Files);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_TRUE(recovered[0].startsWith(QStringLiteral("board"))) << recovered[0].toStdString();
    EXPECT_EQ(ReadBytes(session.RecoveryFolder() + QLatin1Char('/') + recovered[0]), edited);
}

TEST_F(SimLayoutImportTest, RemovingTheOnlyOptionLeavesNoOptionLine)
{
    auto options = doc()->AssemblyOptions();
    // Removes the other two first, so that Var1__A is the last option left and its removal is the
    // one that must clear the option lines.
    for (const char* name : {"Var2__A", "BaseOption:1"})
        ASSERT_TRUE(options->Remove(QLatin1String(name)).ok);
    ASSERT_EQ(options->Count(), 1);
    ASSERT_TRUE(options->Remove(QStringLiteral("Var1__A")).ok);
    EXPECT_EQ(options->Count(), 0);
    // Removing an option that is gone reports NotFound, not Failed.
    EXPECT_EQ(options->Remove(QStringLiteral("Var1__A")).number, PadsStatus::NotFound);
    const QStringList lines = AsLines(exported());
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^ASSEMBLY_OPTIONS"))).isEmpty());
    // R1's other attribute stays in its block.
    EXPECT_EQ(doc()->Components()->Item(QStringLiteral("R1"))->Attributes()->Count(), 1);
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("PART R1")), 4), (QStringList{"PART R1", "{", "Value 10K", "}"}));
}

TEST_F(SimLayoutImportTest, SelectingTheComponentsAndClearingThem)
{
    auto components = doc()->Components();
    // Q1 is selected beforehand to show that selecting the whole collection does not list it
    // twice.
    ASSERT_TRUE(components->Item(QStringLiteral("Q1"))->SetSelected(true).ok);
    ASSERT_TRUE(components->Select(true).ok);
    QStringList names;
    for (const auto& c : doc()->GetObjects(LayoutObjectComponent, QString(), true))
        names << c->Name();
    EXPECT_EQ(names, (QStringList{"Q1", "U1", "U2", "R1", "R2", "H1"}));
    ASSERT_TRUE(components->Select(false).ok);
    EXPECT_TRUE(doc()->GetObjects(LayoutObjectComponent, QString(), true).isEmpty());
}

// A library part type whose PCB decal field is empty cannot be placed: the import names it, and
// takes none of the header's other words for its decal.
TEST_F(SimLayoutImportTest, APartTypeWithoutPcbDecalIsRefusedByName)
{
    const QString libs = path(QStringLiteral("libs"));
    QDir().mkpath(libs);
    // The library does get a decal file, so the refusal comes from the part type naming no decal,
    // not from a library without decals.
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/forms/empty-decal.p")), libs + QStringLiteral("/nodecal.p")));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/atonlib.d")), libs + QStringLiteral("/nodecal.d")));
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("layout"), QStringLiteral("nodecal"), libs}, o, e), 0)
        << err.toStdString();
    const QByteArray before = exported();
    const QString file = path(QStringLiteral("nodecal.asc"));
    WriteBytes(file, kHeader + "*PART*       ITEMS\r\nU9  REG3V3\r\n*END*\r\n");
    const PadsStatus status = doc()->ImportNetList(file);
    EXPECT_EQ(status.number, PadsStatus::Failed);
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 3: the part type REG3V3 has no PCB decal")))
        << status.description.toStdString();
    EXPECT_EQ(exported(), before);
}

TEST_F(SimLayoutImportTest, NamesOfTheBoardAndTheFileAreComparedWithoutCase)
{
    addAtonLibrary();
    const QString file = path(QStringLiteral("cases.asc"));
    // Each name differs in case from another spelling in the file, the board or the library: u1 is
    // the board's U1, res-10k its RES-10K, and "PART r9" refers to the R9 added above it.
    WriteBytes(file, kHeader
                         + "*PART*       ITEMS\r\nyaton1  atonholder\r\nYATON2  AtonHolder\r\nu1  7400\r\nR9  res-10k\r\n"
                           "*MISC*      MISCELLANEOUS PARAMETERS\r\n"
                           "ATTRIBUTES DICTIONARY\r\n{\r\nATTRIBUTE Finish\r\n{\r\nTYPE FREETEXT N\r\n}\r\n"
                           "ATTRIBUTE FINISH\r\n{\r\nTYPE FREETEXT N\r\n}\r\n}\r\n"
                           "ATTRIBUTE VALUES\r\n{\r\nPART r9\r\n{\r\nFinish matt\r\n}\r\n"
                           "PARTTYPE atonHOLDER\r\n{\r\nFinish gold\r\n}\r\nDECAL atonpad\r\n{\r\nFinish tin\r\n}\r\n}\r\n"
                           "*END*\r\n");
    const PadsStatus status = doc()->ImportNetList(file);
    ASSERT_TRUE(status.ok) << status.description.toStdString();
    // Six components of the board plus yaton1, YATON2 and R9; u1 adds none.
    EXPECT_EQ(doc()->Components()->Count(), 9);
    const QStringList lines = AsLines(exported());
    // The part type and its decal are taken from the library once, whatever the spelling.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ATONHOLDER "))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ATONPAD "))).size(), 1);
    // One dictionary entry for the two spellings; the designator's block in the board's spelling.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ATTRIBUTE finish$"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
    const int block = lines.indexOf(QStringLiteral("PART R9"));
    ASSERT_GE(block, 0);
    EXPECT_EQ(lines.mid(block, 4), (QStringList{"PART R9", "{", "Finish matt", "}"}));

    // A designator named twice in two spellings is refused, the board as it was.
    const QByteArray before = exported();
    WriteBytes(file, kHeader + "*PART*       ITEMS\r\nR20  RES-10K\r\nr20  RES-10K\r\n*END*\r\n");
    const PadsStatus twice = doc()->ImportNetList(file);
    EXPECT_EQ(twice.number, PadsStatus::Failed);
    EXPECT_TRUE(twice.description.contains(QLatin1String("line 4: r20 is named twice"))) << twice.description.toStdString();
    EXPECT_EQ(exported(), before);
}

// A file cut off before "*END*" imports nothing and names its last line that is not blank; what
// follows "*END*" is not read.
TEST_F(SimLayoutImportTest, TheFileEndsAtItsEndLine)
{
    addAtonLibrary();
    const QByteArray before = exported();
    const QString file = path(QStringLiteral("cut.asc"));
    const QByteArray part = kHeader + "*PART*       ITEMS\r\nYATON1  ATONHOLDER\r\n";
    WriteBytes(file, part + "\r\n");
    const PadsStatus cut = doc()->ImportNetList(file);
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.description.contains(file + QStringLiteral(", line 3: The file ends before its \"*END*\" line")))
        << cut.description.toStdString();
    EXPECT_EQ(exported(), before);

    // The text after the end line holds a second part section without an end line of its own. Were
    // it read, YATON2 would be added or the file refused as cut off.
    WriteBytes(file, part + "*END*\r\n*REMARK* Library Generator Model\r\n*PART*       ITEMS\r\nYATON2  ATONHOLDER");
    ASSERT_TRUE(doc()->ImportNetList(file).ok);
    const QStringList lines = AsLines(exported());
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^YATON1 "))).size(), 1);
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^YATON2 "))).isEmpty());
}
