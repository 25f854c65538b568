/*
 * Tests the simulated PADS Layout through its object model: a session starts the application, the
 * application opens a board, and the document hands out components, attributes, assembly options,
 * selection and view. Most tests make a change or an import and then compare the exported text
 * with the bytes taken before it or with a fixture file, so both the returned status and the
 * resulting board are checked. Objects taken from the document stay in use across later changes
 * and have to show them. The edits live in a working copy, and the board file on disk changes when
 * the document is saved. The padssim commands are run against the same session, so their effects
 * are checked through the session state and the document.
 */
#include "pads/sim/SimLayoutDocument.h"

#include "common/PadsLineWords.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/PadsSimLibCommand.h"
#include "pads/sim/SimApplications.h"
#include "pads/SimLayoutFixture.h"
#include "support/CodePageScope.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::AsLines;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;

namespace {

// Adds nothing of its own; it gives the tests here a suite name. What they share, such as doc(),
// app(), session, board, path() and exported(), is inherited from the fixture.
class SimLayoutTest : public korvane::test::SimLayoutFixture {};

} // namespace

// Builds its own session instead of using the fixture, because it opens a real export rather than
// the small fixture board. It first compares whole exports, then rereads the part lines by hand so
// the object model is checked against a second, independent reading of the text.
TEST(SimLayoutSample, TheRealExportOpensAndExportsByteForByte)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v5_partsandattr.asc");
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    auto app = session.Layout();
    ASSERT_TRUE(app->OpenDocument(sample).ok);
    auto doc = app->ActiveDocument();
    // Both flag values have to reproduce the input exactly. Each gets its own output file, so the
    // second comparison cannot pass on what the first export left behind.
    for (int flags : {-130688, 524672}) {
        const QString out = dir.filePath(QStringLiteral("out%1.asc").arg(flags));
        ASSERT_TRUE(doc->ExportASCII(out, flags).ok);
        EXPECT_EQ(ReadBytes(out), ReadBytes(sample));
    }

    // The members agree with the part lines and the PART blocks as the readers take them.
    QStringList lines = QString::fromLatin1(ReadBytes(sample)).split(QLatin1Char('\n'));
    QList<QStringList> partLines;
    // The header is matched by pattern because descriptive text may follow *PART* on the same
    // line. The scan starts on the line after it and stops at *MISC*.
    const int partSection = lines.indexOf(QRegularExpression(QStringLiteral("^\\*PART\\*.*")));
    for (int i = partSection + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("*MISC*")); ++i) {
        const QStringList w = SplitToWords(lines[i]);
        // A part line is recognised by having exactly twelve words and no leading asterisk; the
        // last word is its label count. With a count of 2, i moves on by 4 and the loop's own step
        // then lands on the next part line, so label lines are not taken for parts.
        if (w.size() == 12 && !lines[i].startsWith(QLatin1Char('*'))) {
            partLines << w;
            i += 2 * w[11].toInt(); // a label is two lines in exports of this age
        }
    }
    auto components = doc->Components();
    // This has to stop the test on a mismatch, since the loop below indexes partLines once per
    // component and would run past its end if there were more components than lines.
    ASSERT_EQ(components->Count(), partLines.size());
    EXPECT_EQ(components->Count(), 253);
    int i = 0;
    for (const auto& component : *components) {
        const QStringList& w = partLines[i++];
        EXPECT_EQ(component->Name(), w[0]);
        // The second word may carry a decal after an at sign: "7400@SO14" gives "7400". A word
        // without the sign is returned whole.
        EXPECT_EQ(component->Parttype(), w[1].section(QLatin1Char('@'), 0, 0));
        // The seventh word is the mirror mark: N means the part sits on layer 1, and the test
        // takes any other word as layer 2.
        EXPECT_EQ(component->Layer(), w[6] == QLatin1String("N") ? 1 : 2);
    }
    auto r1 = components->Item(QStringLiteral("R1"));
    EXPECT_EQ(r1->Attributes()->Count(), 2);
    EXPECT_EQ(r1->Attributes()->Item(QStringLiteral("Value"))->Value(), QStringLiteral("4.7K"));
    // Items count from 1, so the first of R1's two attributes is Tolerance, although Value was the
    // one looked up by name just before.
    EXPECT_EQ(r1->Attributes()->Item(1)->Name(), QStringLiteral("Tolerance"));
    EXPECT_EQ(r1->Decal(), QStringLiteral("0805"));
    EXPECT_EQ(r1->PartTypeLogic(), QStringLiteral("RES")); // the family, after the units word
    EXPECT_EQ(r1->Layer(), 2);
    auto j1 = components->Item(QStringLiteral("J1"));
    EXPECT_EQ(j1->Pins()->Count(), 34);
    EXPECT_DOUBLE_EQ(j1->Pins()->Item(1)->DrillSize(), 1333500);
    EXPECT_FALSE(j1->IsSMD());
    EXPECT_EQ(doc->Parttypes()->Count(), 9);
    EXPECT_EQ(doc->Parttypes()->Item(QStringLiteral("pc104hole"))->Components()->Count(), 4);
}

// A document that has not been edited must export the very bytes of its file. Opening a path that
// does not exist reports FileNotFound through the status number.
TEST_F(SimLayoutTest, TheDocumentNamesItsFileAndTheApplication)
{
    EXPECT_EQ(doc()->Name(), QStringLiteral("board.pcb"));
    EXPECT_EQ(doc()->FullName(), QFileInfo(board).absoluteFilePath());
    EXPECT_EQ(doc()->Application()->Name(), QStringLiteral("PADS Layout"));
    EXPECT_EQ(exported(), ReadBytes(board));
    EXPECT_EQ(app()->OpenDocument(path(QStringLiteral("missing.pcb"))).number, PadsStatus::FileNotFound);
}

TEST_F(SimLayoutTest, ComponentsAnswerForTheirPartLinesDecalsAndPins)
{
    // One row per component on the fixture board. pin1Drill is compared when the decal has pins;
    // the -1 in the H1 row is a filler that no check reads.
    struct Case {
        const char* ref;
        const char* partType;
        const char* decal;
        int layer;
        int pins;
        double pin1Drill;
        bool smd;
    } cases[] = {
        {"U1", "7400", "SO14", 1, 2, 0, true},      // alternate 1 of DIP14:SO14:TSSOP14
        {"U2", "7400", "SO14", 1, 2, 0, true},      // "7400@SO14" whatever the index
        {"R1", "RES-10K", "R0805", 1, 2, 0, true},
        {"R2", "RES-10K", "R0805", 2, 2, 0, true},  // mirrored
        {"Q1", "LM7805", "TO220", 1, 3, 0, false},  // pin 1 undrilled, the others drilled
        {"H1", "MTHOLE", "HOLE", 1, 0, -1, false},  // a decal without pins
    };
    auto components = doc()->Components();
    ASSERT_EQ(components->Count(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        // The reference is lowered on purpose, so "u1" has to find U1: the lookup ignores case.
        auto comp = components->Item(QString::fromLatin1(c.ref).toLower());
        ASSERT_NE(comp, nullptr);
        EXPECT_EQ(comp->Parttype(), QLatin1String(c.partType));
        EXPECT_EQ(comp->Decal(), QLatin1String(c.decal));
        EXPECT_EQ(comp->Layer(), c.layer);
        EXPECT_EQ(comp->Pins()->Count(), c.pins);
        // Asking a decal without pins for pin 1 gives null, so the drill check has to be kept off
        // that path or it would dereference the null pointer.
        if (c.pins == 0)
            EXPECT_EQ(comp->Pins()->Item(1), nullptr);
        else
            EXPECT_DOUBLE_EQ(comp->Pins()->Item(1)->DrillSize(), c.pin1Drill);
        EXPECT_EQ(comp->IsSMD(), c.smd);
    }
    auto q1 = components->Item(QStringLiteral("Q1"));
    // Q1 shows why IsSMD cannot be decided from pin 1 alone: that pin has drill 0, but pin 2 has
    // drill 40, and the part therefore does not count as surface mounted.
    EXPECT_DOUBLE_EQ(q1->Pins()->Item(2)->DrillSize(), 40);
    EXPECT_FALSE(q1->PartTypeECORegistered());
    EXPECT_DOUBLE_EQ(q1->Orientation(), 270);
    EXPECT_DOUBLE_EQ(q1->CenterX(), 4000);
    auto u1 = components->Item(QStringLiteral("U1"));
    EXPECT_TRUE(u1->PartTypeECORegistered());
    EXPECT_EQ(u1->PartTypeLogic(), QStringLiteral("TTL"));
    // The alternates keep their order in the part type, and they are numbered from zero: DIP14 is
    // 0 and SO14 is 1, which is how U1 comes to have SO14 as its decal.
    EXPECT_EQ(u1->DecalCompatibleList(), (QStringList{"DIP14", "SO14", "TSSOP14"}));
    EXPECT_EQ(u1->Parent()->Name(), QStringLiteral("board.pcb"));

    // A part type that no component uses is still listed and answers with a count of 0 rather than
    // being absent. The next lookup shows that part type names ignore case too.
    EXPECT_EQ(doc()->Parttypes()->Item(QStringLiteral("RES-1K"))->Components()->Count(), 0);
    EXPECT_EQ(doc()->Parttypes()->Item(QStringLiteral("res-10k"))->Components()->Count(), 2);
}

// Covers attributes at both levels, component and board. The component half also checks where in
// the file a newly made PART block lands, since a correct block in the wrong place would go unseen
// by the object model.
TEST_F(SimLayoutTest, AttributesAreTheBlockLinesAndAFirstAddMakesTheBlockInThePartRun)
{
    auto r1 = doc()->Components()->Item(QStringLiteral("R1"));
    EXPECT_EQ(r1->Attributes()->Count(), 1); // ASSEMBLY_OPTIONS is not one of them
    auto r2 = doc()->Components()->Item(QStringLiteral("R2"));
    EXPECT_EQ(r2->Attributes()->Item(QStringLiteral("part number"))->Value(), QStringLiteral("RC0805-10K"));

    auto u1 = doc()->Components()->Item(QStringLiteral("U1"));
    EXPECT_EQ(u1->Attributes()->Count(), 0);
    ASSERT_TRUE(u1->Attributes()->Add(QStringLiteral("Value"), QStringLiteral("7400N")).ok);
    // The second Add differs from the first in case alone, so it has to overwrite. The count stays
    // 1, and the exported line keeps the first spelling, "Value", with the new text 74HC00.
    ASSERT_TRUE(u1->Attributes()->Add(QStringLiteral("value"), QStringLiteral("74HC00")).ok);
    EXPECT_EQ(u1->Attributes()->Count(), 1);
    EXPECT_EQ(u1->Attributes()->Item(1)->Value(), QStringLiteral("74HC00"));
    const QStringList lines = AsLines(exported());
    const int block = lines.indexOf(QStringLiteral("PART U1"));
    // The new block must follow the existing PART blocks and come before the first DECAL block
    // checked below. If the block were missing, indexOf would give -1 and this assertion would
    // fail, so the mid() call further down starts at a real line.
    ASSERT_GT(block, lines.indexOf(QStringLiteral("PART R2")));
    EXPECT_LT(block, lines.indexOf(QStringLiteral("DECAL R0805")));
    EXPECT_EQ(lines.mid(block, 4), (QStringList{"PART U1", "{", "Value 74HC00", "}"}));

    // Board attributes: a new name gets its dictionary entry; an existing one is set, not doubled.
    auto attrs = doc()->Attributes();
    EXPECT_EQ(attrs->Count(), 1);
    ASSERT_TRUE(attrs->Add(QStringLiteral("Aton Item"), QStringLiteral("IT-7")).ok);
    ASSERT_TRUE(attrs->Add(QStringLiteral("Project"), QStringLiteral("KV-2")).ok);
    // Two names were added but the count rises from 1 to 2: "Aton Item" is new, while Project was
    // already there and merely got a new value.
    EXPECT_EQ(attrs->Count(), 2);
    EXPECT_EQ(doc()->Attributes()->Item(QStringLiteral("project"))->Value(), QStringLiteral("KV-2"));
    const QStringList after = AsLines(exported());
    EXPECT_TRUE(after.contains(QStringLiteral("ATTRIBUTE \"Aton Item\"")));
    // A name with a space is written in double quotes, both in the dictionary entry and on the
    // value line, because the space would otherwise end the name. A name such as Value above is
    // written bare.
    EXPECT_TRUE(after.contains(QStringLiteral("\"Aton Item\" IT-7")));
    EXPECT_EQ(r1->Attributes()->Delete(QStringLiteral("Cost")).number, PadsStatus::NotFound);
}

TEST_F(SimLayoutTest, OptionStatesComeFromThePartBlocks)
{
    auto options = doc()->AssemblyOptions();
    ASSERT_EQ(options->Count(), 3);
    EXPECT_EQ(options->Item(1)->Name(), QStringLiteral("BaseOption:1"));
    auto var1 = options->Item(2);
    // Option states are asked per component. R1 carries a token for this option that marks it as
    // not installed; a reference that is not on the board gives null instead of a default state.
    EXPECT_FALSE(var1->Components(QStringLiteral("R1"))->Installed());
    EXPECT_TRUE(var1->Components(QStringLiteral("R2"))->Installed()); // no token: installed as drawn
    EXPECT_EQ(var1->Components(QStringLiteral("R99")), nullptr);
    EXPECT_EQ(options->Remove(QStringLiteral("Var9")).number, PadsStatus::NotFound);
}

TEST_F(SimLayoutTest, RemovingFromTheEndThenImportingTheOptionsFileSetsTheVariants)
{
    // Every option behind the last base option goes, from the end backwards.
    auto options = doc()->AssemblyOptions();
    // The count is taken once, before the loop, because each removal shrinks the list. With three
    // options the first pass removes item 3, the second item 2, and the third finds the base
    // option and leaves it.
    const int n = options->Count();
    for (int k = 0; k < n; ++k) {
        auto last = options->Item(options->Count());
        if (!last->Name().contains(QStringLiteral("BaseOption:"))) {
            const QStringList before = AsLines(exported());
            ASSERT_TRUE(options->Remove(last->Name()).ok);
            const QStringList afterRemove = AsLines(exported());
            EXPECT_NE(before, afterRemove);
            // The comma after the name matters: looking for "Var1__A," does not match a longer
            // name that merely begins the same way, such as "Var1__AB,I". A leftover token in a
            // PART block or in the board default would be caught here.
            for (const QString& line : afterRemove)
                EXPECT_FALSE(line.startsWith(QStringLiteral("ASSEMBLY_OPTIONS")) && line.contains(last->Name() + ','));
        }
    }
    EXPECT_EQ(options->Count(), 1);

    const QString file = FixturePath(QStringLiteral("pads/layout-variants.asc"));
    ASSERT_TRUE(doc()->ImportNetList(file).ok);
    // The options object was fetched before the removals and the import, yet it reports the
    // imported options, so it reads the document on each call instead of keeping a snapshot.
    ASSERT_EQ(options->Count(), 3);
    EXPECT_EQ(options->Item(2)->Name(), QStringLiteral("Var1__A"));
    auto var2 = options->Item(QStringLiteral("Var2__A"));
    EXPECT_TRUE(var2->Components(QStringLiteral("R1"))->Substituted());
    EXPECT_EQ(var2->Components(QStringLiteral("R1"))->SubstitutePartType(), QStringLiteral("RES-1K"));
    EXPECT_FALSE(options->Item(2)->Components(QStringLiteral("R2"))->Installed());

    const QByteArray first = exported();
    EXPECT_EQ(first, ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc"))));
    EXPECT_TRUE(AsLines(first).contains(QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,S,RES-1K")));
    // Importing the same file again has to leave the text as it is; tokens are replaced, not
    // appended.
    ASSERT_TRUE(doc()->ImportNetList(file).ok);
    EXPECT_EQ(exported(), first);

    // The edits are in the working copy only until the board is saved.
    EXPECT_TRUE(doc()->Modified());
    EXPECT_EQ(ReadBytes(board), ReadBytes(FixturePath(QStringLiteral("pads/layout-board.asc"))));
    ASSERT_TRUE(doc()->SaveNoLock().ok);
    EXPECT_FALSE(doc()->Modified());
    EXPECT_EQ(ReadBytes(board), first);
}

TEST_F(SimLayoutTest, AFileWithProblemsChangesNothingAndListsThemByLine)
{
    const QString bad = path(QStringLiteral("bad.asc"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
            "*MISC*      MISCELLANEOUS PARAMETERS\r\n"
            "ATTRIBUTE VALUES\r\n{\r\n"
            "PART R1\r\n{\r\nASSEMBLY_OPTIONS Var1__A;Var2__A,X\r\n}\r\n"
            "PART R77\r\n{\r\nValue 1\r\n}\r\n"
            "PCB DEFAULT\r\n{\r\nASSEMBLY_OPTIONS Var1__A,I;Var3__A,I\r\n}\r\n"
            "}\r\n*SIGNAL*\r\n*END*\r\n");
    f.close();
    const QByteArray before = exported();
    const PadsStatus status = doc()->ImportNetList(bad);
    EXPECT_EQ(status.number, PadsStatus::Failed);
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 7: the option token \"Var1__A\" has no state")));
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 7: the option token \"Var2__A,X\" has an unknown state")));
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 9: R77 is not on the board")));
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 18: the section *SIGNAL* cannot be imported")));
    EXPECT_EQ(exported(), before);
    EXPECT_FALSE(doc()->Modified());

    // Without the problems the board default gains the new option only.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening with WriteOnly empties the file first, so nothing of the earlier text remains.
    // Var1__A is already known, so the three options become four, with Var3__A at the end.
    f.write("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n*MISC*\r\nATTRIBUTE VALUES\r\n{\r\n"
            "PCB DEFAULT\r\n{\r\nASSEMBLY_OPTIONS Var1__A,I;Var3__A,I\r\n}\r\n}\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    f.close();
    ASSERT_TRUE(doc()->ImportNetList(bad).ok);
    auto options = doc()->AssemblyOptions();
    ASSERT_EQ(options->Count(), 4);
    EXPECT_EQ(options->Item(4)->Name(), QStringLiteral("Var3__A"));
}

TEST_F(SimLayoutTest, TheHolderFileAddsAComponentFromALayoutLibrary)
{
    // The library has to be in place before the import, because the part type and decal of YATON1
    // are taken from it and copied into the board.
    addAtonLibrary();
    ASSERT_TRUE(doc()->ImportNetList(FixturePath(QStringLiteral("pads/layout-holder.asc"))).ok);
    auto yaton = doc()->Components()->Item(QStringLiteral("YATON1"));
    ASSERT_NE(yaton, nullptr);
    EXPECT_EQ(yaton->Parttype(), QStringLiteral("ATONHOLDER"));
    EXPECT_EQ(yaton->Decal(), QStringLiteral("ATONPAD"));
    EXPECT_TRUE(yaton->IsSMD());
    EXPECT_EQ(yaton->Layer(), 1);
    EXPECT_EQ(doc()->Parttypes()->Item(QStringLiteral("ATONHOLDER"))->Components()->Count(), 1);
    EXPECT_EQ(app()->Libraries()->Item(1)->GetLibraryItems(PadsLibraryItemKind::PartTypes, QStringLiteral("ATONHOLDER"))->Count(), 1);

    const QString second = path(QStringLiteral("holder2.asc"));
    QFile f(second);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The part line gives just a reference and a part type. The fixture board has six components,
    // so with YATON1 and this one the count becomes 8.
    f.write("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n*PART*       ITEMS\r\nYATON2  ATONHOLDER\r\n*END*\r\n");
    f.close();
    ASSERT_TRUE(doc()->ImportNetList(second).ok);
    EXPECT_EQ(doc()->Components()->Count(), 8);
    const QStringList lines = AsLines(exported());
    // Two components now use ATONHOLDER, but its definition and that of its decal must appear once
    // each. The second import has to find the entries the first one brought in rather than copy
    // them from the library again.
    EXPECT_EQ(lines.count(QStringLiteral("ATONHOLDER ATONPAD I UND 1 0 0 0 Y")), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ATONPAD "))).size(), 1);

    // The board reads back as a board, the new part lines in the part section.
    QTemporaryDir again;
    const QString copy = again.filePath(QStringLiteral("b.pcb"));
    ASSERT_TRUE(doc()->ExportASCII(copy, 0).ok);
    // Reading the export with LayoutBoard directly, outside the session, shows that the text is a
    // well-formed board and not just one that the document object can interpret.
    const PadsResult<LayoutBoard> read = LayoutBoard::Read(copy);
    ASSERT_TRUE(read.status.ok) << read.status.description.toStdString();
    EXPECT_EQ(read.value.Parts().last().refDes, QStringLiteral("YATON2"));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two different refusals: a part type that cannot be found, and a reference already on the
    // board with another type. RES-1K is a known type, so the second line fails because an import
    // does not change the type of a placed part.
    f.write("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n*PART*       ITEMS\r\nYATON3  NOSUCHTYPE\r\n"
            "R1  RES-1K\r\n*END*\r\n");
    f.close();
    const QByteArray before = exported();
    const PadsStatus status = doc()->ImportNetList(second);
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 3: the part type NOSUCHTYPE")));
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 4: R1 is on the board with the part type RES-10K")));
    EXPECT_EQ(exported(), before);
}

TEST_F(SimLayoutTest, SelectionByPartTypeAndDecalFramesTheComponents)
{
    ASSERT_TRUE(doc()->SelectObjects(LayoutObjectPartType, QStringLiteral("RES-10K"), true).ok);
    // Selecting adds to what is already selected: the resistors from the first call remain and U1
    // and U2 join them, which gives the four names below.
    ASSERT_TRUE(doc()->SelectObjects(LayoutObjectPcbDecal, QStringLiteral("SO14"), true).ok);
    QStringList names;
    for (const auto& c : doc()->GetObjects(LayoutObjectComponent, QString(), true))
        names << c->Name();
    EXPECT_EQ(names, (QStringList{"R1", "R2", "U1", "U2"}));
    EXPECT_TRUE(doc()->Components()->Item(QStringLiteral("U2"))->Selected());
    // One decal name gives two objects, since SO14 is placed twice, by U1 and U2.
    EXPECT_EQ(doc()->GetObjects(LayoutObjectPcbDecal, QStringLiteral("SO14"), false).size(), 2);

    auto view = doc()->ActiveView();
    ASSERT_TRUE(view->SetExtentsToSelection().ok);
    EXPECT_DOUBLE_EQ(view->TopLeftX(), 1000);
    // Y grows upwards: the top edge, 2000, is larger than the bottom edge, 500, while X runs from
    // 1000 on the left to 3000 on the right.
    EXPECT_DOUBLE_EQ(view->TopLeftY(), 2000);
    EXPECT_DOUBLE_EQ(view->BottomRightX(), 3000);
    EXPECT_DOUBLE_EQ(view->BottomRightY(), 500);
    // Pan takes the new centre itself, not a distance. The frame above is centred on X 2000, so an
    // offset of 10 would give 2010, whereas 10 is expected. The view is fetched anew to show that
    // the position is kept by the document side.
    view->Pan(10, 20);
    EXPECT_DOUBLE_EQ(doc()->ActiveView()->CenterX(), 10);

    EXPECT_EQ(doc()->SelectObjects(3, QString(), true).number, PadsStatus::Failed);
    ASSERT_TRUE(doc()->SelectObjects(LayoutObjectAll, QString(), false).ok);
    EXPECT_TRUE(doc()->GetObjects(LayoutObjectComponent, QString(), true).isEmpty());
    ASSERT_TRUE(doc()->Components()->Item(QStringLiteral("Q1"))->SetSelected(true).ok);
    // Called without arguments, SelectObjects clears the selection, which is why Q1 is selected
    // just before.
    ASSERT_TRUE(doc()->SelectObjects().ok);
    EXPECT_FALSE(doc()->Components()->Item(QStringLiteral("Q1"))->Selected());

    // The user's selection in PADS: parts of the board only, as the board spells them.
    const struct {
        QStringList refs;
        int rc;
        QStringList selected;
    } selections[] = {
        {{QStringLiteral("u2"), QStringLiteral("R1"), QStringLiteral("U2")}, 0, {QStringLiteral("U2"), QStringLiteral("R1")}},
        {{QStringLiteral("R1"), QStringLiteral("R99")}, 1, {QStringLiteral("U2"), QStringLiteral("R1")}},
        {{}, 0, {}},
    };
    for (const auto& c : selections) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunPadssim(session, QStringList{QStringLiteral("select"), QStringLiteral("layout")} + c.refs, o, e), c.rc)
            << c.refs.join(u' ').toStdString();
        EXPECT_EQ(session.State(PadsApp::Layout).Selection, c.selected) << c.refs.join(u' ').toStdString();
    }
}

TEST_F(SimLayoutTest, ABusyLayoutRefusesEveryChange)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunPadssim(session, {QStringLiteral("busy"), QStringLiteral("layout"), QStringLiteral("on")}, o, e), 0);
    const QByteArray before = exported();
    auto r1 = doc()->Components()->Item(QStringLiteral("R1"));
    // The calls run while this array is being filled, so the busy state has to be on before it and
    // off after the checks. SetValue goes through Item, so it needs R1 to own a Value attribute
    // beforehand; the refused Add in the row above cannot supply one.
    const PadsStatus refused[] = {
        doc()->AssemblyOptions()->Remove(QStringLiteral("Var2__A")),
        doc()->ImportNetList(FixturePath(QStringLiteral("pads/layout-variants.asc"))),
        r1->Attributes()->Add(QStringLiteral("Value"), QStringLiteral("1K")),
        r1->Attributes()->Item(QStringLiteral("Value"))->SetValue(QStringLiteral("1K")),
        doc()->Attributes()->Add(QStringLiteral("Project"), QStringLiteral("X")),
        r1->SetSelected(true),
        doc()->SelectObjects(LayoutObjectPartType, QStringLiteral("RES-10K"), true),
        doc()->SaveNoLock(),
    };
    for (const PadsStatus& status : refused)
        EXPECT_EQ(status.number, kLayoutRefusedChange);
    EXPECT_EQ(exported(), before);
    EXPECT_FALSE(r1->Selected());
    ASSERT_EQ(RunPadssim(session, {QStringLiteral("busy"), QStringLiteral("layout"), QStringLiteral("off")}, o, e), 0);
    // The same removal that was refused first in the array now succeeds, so the refusals came from
    // the busy state and not from the arguments.
    EXPECT_TRUE(doc()->AssemblyOptions()->Remove(QStringLiteral("Var2__A")).ok);
}

// A line break would split the board's attribute line, a double quote would end a quoted name
// early: such a text is refused before the working copy changes.
TEST_F(SimLayoutTest, EverySetterRefusesTextTheBoardCannotHoldAndChangesNothing)
{
    auto r1 = doc()->Components()->Item(QStringLiteral("R1"));
    // Gives the SetValue rows an attribute to work on. It has to come before the export is taken,
    // so that the comparison at the end includes it.
    ASSERT_TRUE(r1->Attributes()->Add(QStringLiteral("Tolerance"), QStringLiteral("5%")).ok);
    const QByteArray before = exported();
    const struct {
        const char* what;
        PadsStatus status;
    } cases[] = {
        {"value with LF", r1->Attributes()->Item(QStringLiteral("Tolerance"))->SetValue(QStringLiteral("A\nB"))},
        {"value with CR", r1->Attributes()->Item(QStringLiteral("Tolerance"))->SetValue(QStringLiteral("A\rB"))},
        {"board attribute value", doc()->Attributes()->Add(QStringLiteral("Project"), QStringLiteral("KV\n2"))},
        {"name with a quote", r1->Attributes()->Add(QStringLiteral("Tol\"x"), QStringLiteral("1"))},
        {"name with LF", r1->Attributes()->Add(QStringLiteral("Tol\nx"), QStringLiteral("1"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.number, PadsStatus::Failed) << c.what;
    EXPECT_EQ(exported(), before);
    EXPECT_EQ(r1->Attributes()->Item(QStringLiteral("Tolerance"))->Value(), QStringLiteral("5%"));
    // Had the line feed in "A\nB" reached the board, the block would hold a second line, B, which
    // would read back as an attribute of that name.
    EXPECT_FALSE(r1->Attributes()->Item(QStringLiteral("B")));
}

TEST_F(SimLayoutTest, DemonstrationModeWritesNothingAndSavingNeedsAWritableNamedBoard)
{
    // An edit is made first, so the working copy differs from the board file and the later save
    // has something to write.
    ASSERT_TRUE(doc()->Attributes()->Add(QStringLiteral("Project"), QStringLiteral("KV-3")).ok);
    session.Update(PadsApp::Layout, [](PadsAppState& s) {
        s.Demo = true;
        return PadsStatus::Success();
    });
    const QString out = path(QStringLiteral("demo.asc"));
    EXPECT_EQ(doc()->ExportASCII(out, -130688).number, PadsStatus::DemoMode);
    // The status alone is not enough: a refused export must not leave an empty or partial file
    // behind either.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(doc()->SaveNoLock().number, PadsStatus::DemoMode);
    session.Update(PadsApp::Layout, [](PadsAppState& s) {
        s.Demo = false;
        return PadsStatus::Success();
    });
    QFile::setPermissions(board, QFile::ReadOwner);
    // A user with full rights, such as root, can write the file in spite of its mode, so the check
    // runs just where the read-only mode takes effect. The write permission is restored afterwards
    // because the padssim save below needs it.
    if (!QFileInfo(board).isWritable())
        EXPECT_EQ(doc()->SaveNoLock().number, PadsStatus::PermissionDenied);
    QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);

    // padssim save layout writes the working copy into the board file.
    QString o1, e1;
    QTextStream o(&o1), e(&e1);
    ASSERT_EQ(RunPadssim(session, {QStringLiteral("save"), QStringLiteral("layout")}, o, e), 0) << e1.toStdString();
    EXPECT_TRUE(AsLines(ReadBytes(board)).contains(QStringLiteral("Project KV-3")));

    ASSERT_TRUE(app()->OpenDocument(QString()).ok);
    // After this last open the document has no components and no board file to write to, so saving
    // gives the general Failed instead of PermissionDenied.
    EXPECT_EQ(doc()->SaveNoLock().number, PadsStatus::Failed);
    EXPECT_EQ(doc()->Components()->Count(), 0);
}

TEST_F(SimLayoutTest, TheDecalEditorMacroOpensADecalOfALayoutLibrary)
{
    addAtonLibrary();
    const QString macro = path(QStringLiteral("OpenDE2.mcr"));
    // Writes the macro with the given decal name in the EditFilter line. The file object ends with
    // the lambda, which closes the file before RunMacro reads it. ASSERT_TRUE leaves just the
    // lambda, not the test.
    auto write = [&](const QString& decal) {
        QFile f(macro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Application.ExecuteCommand (\"Open Decal\")\r\n"
                               "DlgGetPCBDecalFromLibrary.Filter = (\"All Libraries\")\r\n"
                               "DlgGetPCBDecalFromLibrary.EditFilter =\"%1\"\r\n"
                               "DlgGetPCBDecalFromLibrary.Apply.Click()\r\n"
                               "DlgGetPCBDecalFromLibrary.Ok.Click()\r\n"
                               "DecalPartTypeListDlg.Ok.Click()\r\n")
                    .arg(decal)
                    .toLatin1());
    };
    write(QStringLiteral("ATONPAD"));
    ASSERT_TRUE(app()->RunMacro(macro, QStringLiteral("OpenDE1.mcr")).ok);
    EXPECT_EQ(session.State(PadsApp::Layout).EditorItem, QStringLiteral("ATONPAD"));
    write(QStringLiteral("NOPAD"));
    EXPECT_EQ(app()->RunMacro(macro, QStringLiteral("OpenDE1.mcr")).number, PadsStatus::NotFound);
    // A decal that no library holds gives NotFound and leaves the editor on the item opened
    // before, not on an empty one.
    EXPECT_EQ(session.State(PadsApp::Layout).EditorItem, QStringLiteral("ATONPAD"));
}

// A character the board's code page cannot hold refuses the change, naming it and the file; the
// board keeps its bytes (no "?").
TEST_F(SimLayoutTest, ACharacterTheCodePageCannotHoldRefusesTheChange)
{
    // Fixes the code page so the result does not depend on the machine running the test;
    // windows-1252 has no place for U+4E2D.
    test::CodePageScope page(QStringLiteral("windows-1252"));
    const QByteArray before = exported();
    auto u1 = doc()->Components()->Item(QStringLiteral("U1"));
    const PadsStatus added = u1->Attributes()->Add(QStringLiteral("Value"), QStringLiteral("74HC00 \u4E2D"));
    EXPECT_FALSE(added.ok);
    EXPECT_TRUE(added.description.startsWith(QStringLiteral("The character \"\u4E2D\" in \""))) << added.description.toStdString();
    // U1 had no attributes, so this Add would also have created its PART block. The count of 0 and
    // the unchanged export show that no part of that was left behind.
    EXPECT_EQ(u1->Attributes()->Count(), 0);
    EXPECT_EQ(exported(), before);
}
