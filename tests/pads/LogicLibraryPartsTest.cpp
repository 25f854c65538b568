// Part types that the design lacks come from the PADS Logic libraries: AddGate, ChangePartType
// and the ECO's part-type change copy them in with their CAE decals.

#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

// A second library: a part type with attributes whose gate uses a decal the design has, and one
// whose decal no library holds.
const char* const kExtraPartTypes = "*PADS-LIBRARY-PART-TYPES-V9*\r\n"
                                    "\r\n"
                                    "RES-LIB R0402:R0603 I RES 2 1 0 0 0\r\n"
                                    "TIMESTAMP 2020.05.06.07.08.09\r\n"
                                    "\"Value\" 1K \r\n"
                                    "\"Tolerance\" 5%\r\n"
                                    "GATE 1 2 0\r\n"
                                    "RES-H\r\n"
                                    "1 0 U\r\n"
                                    "2 0 U\r\n"
                                    "\r\n"
                                    "BROKEN X1 I UND 0 1 0 0 0\r\n"
                                    "TIMESTAMP 2020.05.06.07.08.09\r\n"
                                    "GATE 1 1 0\r\n"
                                    "NOPE\r\n"
                                    "1 0 U\r\n"
                                    "\r\n"
                                    "*END*\r\n";

// Gives each test its own temporary folder with a started Logic session, a design file that is
// written but not opened, and two listed libraries, tiny and extra. The tests act through the
// session's document objects and then judge the outcome by exporting the design. The member order
// matters: session and design are built from paths in dir, so dir must be declared first, and it
// is then also destroyed last, after the session has ended.
class LogicLibraryPartsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString design = dir.filePath(QStringLiteral("amp.txt"));

    // A fatal failure in here keeps the test body from running, so the tests can rely on the
    // session and both libraries being there. The design is only written to disk: a test that does
    // not call Open works on the document the session starts with.
    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        // The ECO test reads its eco.err report from this folder.
        options.FileFolder = dir.filePath(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        const QString libs = dir.filePath(QStringLiteral("libs"));
        for (const char* ext : {".p", ".d", ".c", ".l"})
            WriteBytes(libs + QStringLiteral("/tiny") + QLatin1String(ext),
                       ReadBytes(FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
        // This library has part types but no CAE decal file, and lib add still has to accept it.
        // The decal NOPE that BROKEN refers to is therefore not missed here, only when the part
        // type is placed.
        WriteBytes(libs + QStringLiteral("/extra.p"), kExtraPartTypes);
        // Both libraries share one folder, and the name given picks the files: tiny.* here,
        // extra.* next. The files must be on disk before this call.
        ASSERT_EQ(Padssim({QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("tiny"), libs}), 0);
        ASSERT_EQ(Padssim({QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("extra"), libs}), 0);
    }

    // Runs the command in this process on the fixture's own session, so a library it adds is known
    // to the open document at once. The printed text is dropped; callers get the exit code, 0 for
    // success.
    int Padssim(const QStringList& args)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        return RunPadssim(session, args, out, err);
    }

    // Uses EXPECT because ASSERT needs a function returning void. After a failed open the test is
    // marked failed but goes on with whatever document is active.
    std::shared_ptr<ILogicDocument> Open(const QString& path)
    {
        auto logic = session.Logic();
        EXPECT_TRUE(logic->OpenDocument(path).ok);
        return logic->ActiveDocument();
    }

    // Parses the exported text back, so the checks see what a saved design would hold and not just
    // what the live objects report. Each export overwrites the same export.txt.
    LogicDesign Exported(const std::shared_ptr<ILogicDocument>& doc)
    {
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        EXPECT_TRUE(doc->ExportASCII(out).ok);
        LogicDesign d;
        EXPECT_TRUE(d.Parse(ReadBytes(out), out).ok);
        return d;
    }

    // Serves the before and after comparisons: equal bytes mean that a refused call left no trace
    // in the design, not even a copied part type or decal.
    QByteArray ExportBytes(const std::shared_ptr<ILogicDocument>& doc)
    {
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        EXPECT_TRUE(doc->ExportASCII(out).ok);
        return ReadBytes(out);
    }
};

// Returns a marker for a missing attribute, so that it can be told from one whose value is empty,
// and a null item is not dereferenced.
QString AttributeValue(const std::shared_ptr<ILogicComponent>& c, const QString& name)
{
    const auto a = c->Attributes()->Item(name);
    return a ? a->Value() : QStringLiteral("(none)");
}

} // namespace

TEST(LibraryPartTypeToDesign, HeaderInDesignGrammarLinesAsTheyStand)
{
    const QStringList entry = {QStringLiteral("74HC00 SO14 I TTL 1 1 2 0 0"), QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"),
                               QStringLiteral("\"Value\" 74HC00 "), QStringLiteral("GATE 1 3 0"), QStringLiteral("NAND2"),
                               QStringLiteral("1 0 L A"), QStringLiteral("2 0 L B"), QStringLiteral("3 0 S Y"),
                               QStringLiteral("GND 7"), QStringLiteral("VCC 14")};
    EXPECT_EQ(LibraryPartTypeToDesign(entry),
              (QStringList{QStringLiteral("74HC00 TTL  1   2   0     0"), QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"),
                           QStringLiteral("GATE 1 3 0"), QStringLiteral("NAND2"), QStringLiteral("1 0 L A"),
                           QStringLiteral("2 0 L B"), QStringLiteral("3 0 S Y"), QStringLiteral("GND 7"), QStringLiteral("VCC 14")}));
}

TEST_F(LogicLibraryPartsTest, AddGateCopiesThePartTypeWithItsDecalsIntoAnEmptyDesign)
{
    auto doc = session.Logic()->ActiveDocument();
    // The lower-case name must find 74HC00, and the part must then carry the library's spelling.
    const auto added = doc->ActiveSheet()->AddGate(QStringLiteral("74hc00"), QStringLiteral("IC7"), 0, 100, 200);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    EXPECT_EQ(added.value->Name(), QStringLiteral("IC7"));
    EXPECT_EQ(added.value->Parttype(), QStringLiteral("74HC00"));
    EXPECT_EQ(added.value->PartTypeLogic(), QStringLiteral("TTL"));
    EXPECT_EQ(added.value->PCBDecal(), QStringLiteral("SO14"));
    EXPECT_EQ(AttributeValue(added.value, QStringLiteral("Value")), QStringLiteral("74HC00"));
    EXPECT_EQ(AttributeValue(added.value, QStringLiteral("Description")), QStringLiteral("Quad NAND"));
    // One AddGate call gives the part both gates of its type.
    ASSERT_EQ(added.value->Gates()->Count(), 2);
    EXPECT_EQ(added.value->Gates()->Item(2)->PositionX(), 100);

    // A second part of the type takes the copy already in the design.
    ASSERT_TRUE(doc->ActiveSheet()->AddComponent(QStringLiteral("CONN2"), 0, 0, 2).status.ok);
    ASSERT_TRUE(doc->ActiveSheet()->AddComponent(QStringLiteral("74HC00"), 0, 0, 2).status.ok);

    // Kept in a local because nand below refers into it.
    const LogicDesign d = Exported(doc);
    QStringList decals;
    for (const LogicCaeDecalEntry& e : d.CaeDecals())
        decals << e.name;
    // The comparison also catches duplicates: NAND2 is used by both gates and by two parts, yet
    // may be listed once. PIN came in with CONN2.
    EXPECT_EQ(decals, (QStringList{QStringLiteral("NAND2"), QStringLiteral("PIN")}));
    QStringList types;
    for (const LogicPartTypeEntry& e : d.PartTypes())
        types << e.name;
    EXPECT_EQ(types, (QStringList{QStringLiteral("74HC00"), QStringLiteral("CONN2")}));
    const LogicPartTypeEntry& nand = d.PartTypes()[0];
    ASSERT_EQ(nand.gates.size(), 2);
    EXPECT_EQ(nand.gates[1].decals, QStringList{QStringLiteral("NAND2")});
    EXPECT_EQ(nand.gates[1].pinCount, 3);
    // IC7, the CONN2 part and the second 74HC00.
    EXPECT_EQ(d.Components().size(), 3);
    EXPECT_EQ(d.Lines(d.CaeDecals()[0].first, d.CaeDecals()[0].count).value(4),
              QStringLiteral("0     100   0 0 100 10 \"Default Font\""));
}

TEST_F(LogicLibraryPartsTest, UnknownPartTypeOrDecalGivesNotFoundAndLeavesTheDesign)
{
    auto doc = Open(design);
    const QByteArray before = ExportBytes(doc);
    // The two fail at different stages: NO-SUCH is in no library, while BROKEN is found but its
    // gate's decal is not. The second must be noticed before the part type is copied in.
    for (const char* type : {"NO-SUCH", "BROKEN"}) {
        const auto added = doc->ActiveSheet()->AddGate(QString::fromLatin1(type));
        EXPECT_EQ(added.status.number, PadsStatus::NotFound) << type;
        EXPECT_EQ(added.value, nullptr);
    }
    // The message has to name the missing decal, not just the part type asked for.
    EXPECT_TRUE(doc->ActiveSheet()->AddGate(QStringLiteral("BROKEN")).status.description.contains(QStringLiteral("NOPE")));
    EXPECT_EQ(ExportBytes(doc), before);
    // Neither the refused calls nor the exports may mark the document as changed.
    EXPECT_FALSE(doc->Modified());
}

TEST_F(LogicLibraryPartsTest, AddGateOfADesignPartTypeTakesTheLibraryAttributes)
{
    auto doc = Open(design);
    // RES-22K is in the design but in no library and on no part: nothing to take.
    const auto bare = doc->ActiveSheet()->AddGate(QStringLiteral("RES-22K"), QStringLiteral("R1"));
    ASSERT_TRUE(bare.status.ok);
    // R1 is already a part of this design, so the call succeeds under a free name instead of
    // failing.
    EXPECT_EQ(bare.value->Name(), QStringLiteral("U2"));
    EXPECT_EQ(bare.value->Attributes()->Count(), 0);
    // A part type's header in the design carries no PCB decal, so without a library entry or
    // another part of the type there is none to give.
    EXPECT_EQ(bare.value->PCBDecal(), QString());
    // RES-10K is on R1 and R2: a new one gets R1's.
    const auto copy = doc->ActiveSheet()->AddGate(QStringLiteral("RES-10K"), QStringLiteral("R9"));
    ASSERT_TRUE(copy.status.ok);
    EXPECT_EQ(AttributeValue(copy.value, QStringLiteral("Value")), QStringLiteral("10K"));
    EXPECT_EQ(copy.value->PCBDecal(), QStringLiteral("R0603"));
}

TEST_F(LogicLibraryPartsTest, ChangePartTypeCopiesTheTypeAddsItsMissingAttributesAndItsFirstDecal)
{
    auto doc = Open(design);
    auto r1 = doc->Components()->Item(QStringLiteral("R1"));
    ASSERT_TRUE(r1->ChangePartType(0, 0, QStringLiteral("res-lib")).ok);
    EXPECT_EQ(r1->Parttype(), QStringLiteral("RES-LIB"));
    // The library lists R0402:R0603, and the first of the list is taken.
    EXPECT_EQ(r1->PCBDecal(), QStringLiteral("R0402"));
    // The library's own Value is 1K; an attribute the part already has wins over it.
    EXPECT_EQ(AttributeValue(r1, QStringLiteral("Value")), QStringLiteral("10K")); // kept
    EXPECT_EQ(AttributeValue(r1, QStringLiteral("Tolerance")), QStringLiteral("5%")); // added
    EXPECT_EQ(r1->PartTypeLogic(), QStringLiteral("RES"));

    // Two gates do not fit a one-gate part: nothing is copied.
    const QByteArray before = ExportBytes(doc);
    EXPECT_EQ(r1->ChangePartType(0, 0, QStringLiteral("74HC00")).number, PadsStatus::Failed);
    EXPECT_EQ(r1->ChangePartType(0, 0, QStringLiteral("CONN9")).number, PadsStatus::NotFound);
    EXPECT_EQ(ExportBytes(doc), before);
}

TEST_F(LogicLibraryPartsTest, EcoChangePartTakesANewPartTypeFromTheLibraries)
{
    auto doc = Open(design);
    const QString eco = dir.filePath(QStringLiteral("change.eco"));
    WriteBytes(eco, "*PADS-ECO-V9.0-MILS*\r\n\r\n*CHGPART*\r\nR2 RES-10K RES-10K RES-LIB\r\n\r\n*END*\r\n");
    ASSERT_TRUE(doc->ImportECO(eco).ok);
    auto r2 = doc->Components()->Item(QStringLiteral("R2"));
    EXPECT_EQ(r2->Parttype(), QStringLiteral("RES-LIB"));
    EXPECT_EQ(r2->PCBDecal(), QStringLiteral("R0402"));
    // The library line reads 1K with a blank after it, which is not part of the value.
    EXPECT_EQ(AttributeValue(r2, QStringLiteral("Value")), QStringLiteral("1K"));
    const QString report = QString::fromLatin1(ReadBytes(dir.filePath(QStringLiteral("designs/eco.err"))));
    EXPECT_TRUE(report.contains(QStringLiteral("Part type RES-LIB copied from the libraries"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("**NO ERRORS**")));

    // A part type in neither the design nor a library rejects the whole file.
    const QByteArray before = ExportBytes(doc);
    // The first line alone would be acceptable, since CONN2 is in a library, and just one problem
    // is counted. R1 must still keep its type, and CONN2 must not stay behind in the design.
    WriteBytes(eco, "*PADS-ECO-V9.0-MILS*\r\n\r\n*CHGPART*\r\nR1 RES-10K CONN2\r\nU1 74HC00 NONE\r\n\r\n*END*\r\n");
    EXPECT_FALSE(doc->ImportECO(eco).ok);
    EXPECT_EQ(ExportBytes(doc), before);
    // The second import replaces or extends the same eco.err, so it is read again.
    const QString rejected = QString::fromLatin1(ReadBytes(dir.filePath(QStringLiteral("designs/eco.err"))));
    EXPECT_TRUE(rejected.contains(QStringLiteral("Part type NONE not found"))) << rejected.toStdString();
    EXPECT_TRUE(rejected.contains(QStringLiteral("1 problems found. No changes were made.")));
}
