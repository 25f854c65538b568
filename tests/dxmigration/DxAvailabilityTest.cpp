// "Check decal availability, collect and find new names": collect mode on a two-library session,
// load mode from the map files, the early ends, and a map file that cannot be written.

#include "dxmigration/DxAvailability.h"

#include "DxFixture.h"

#include "common/RunState.h"
#include "database/Preferences.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/frmDxSettings.h"
#include "support/Paths.h"

// Drives the decal check by clicking its button on a loaded form, then reads the shared state, the
// map files on disk and the message boxes. SetUp builds libraries, family rows and part types and
// loads the form last. Answers are scripted with boxes.Expect before the click, because the click
// runs the whole step. Whether a map file exists beforehand decides if the step offers to load or
// goes straight to collecting.
QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

namespace korvane {
namespace {

class DxAvailabilityTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;

    void SetUp() override
    {
        DxFixture::SetUp();
        // Has to match the last character of the library files written below, as in passive.ld9.
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartLogic({QStringLiteral("passive"), QStringLiteral("conn"), QStringLiteral("Capacitors")});
        const auto lib = [this](const QString& file, const QString& fixture) {
            test::WriteBytes(dir.filePath(QStringLiteral("libs/") + file), test::ReadBytes(test::FixturePath(fixture)));
        };
        // passive and conn get the same CAE file, so each CAE name occurs twice and the second one
        // needs a new name.
        lib(QStringLiteral("passive.ld9"), QStringLiteral("pads/lib/tiny.c"));
        lib(QStringLiteral("conn.ld9"), QStringLiteral("pads/lib/tiny.c"));
        lib(QStringLiteral("passive.pd9"), QStringLiteral("dxmigration/libs/mydecals.d"));
        lib(QStringLiteral("conn.pd9"), QStringLiteral("pads/lib/tiny.d"));
        for (const char* name : {"passive", "conn", "Capacitors"})
            lib(QString::fromLatin1(name) + QStringLiteral(".pt9"), QStringLiteral("pads/lib/tiny.p"));
        // The target library holds the same decals as conn, so collecting it would add entries and
        // change the expected map counts.
        lib(QStringLiteral("Capacitors.pd9"), QStringLiteral("pads/lib/tiny.d"));
        lib(QStringLiteral("Capacitors.ld9"), QStringLiteral("pads/lib/tiny.c"));
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
        AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
        // C1 is the main decal, held by passive; GONEALT after the colon is an alternate that no
        // library holds.
        const qint64 p1 = Part(QStringLiteral("CAP 0.1UF"), QStringLiteral("CAP"), QStringLiteral("passive"), QStringLiteral("C1:GONEALT"));
        // The header announces two decal names and one pin line: NAND2 is the main gate decal,
        // GHOSTALT the alternate.
        Gates(p1, {QStringLiteral("GATE 2 1 0"), QStringLiteral("NAND2"), QStringLiteral("GHOSTALT"), QStringLiteral("1 0 U")});
        for (const char* name : {"R1", "R2", "R3"}) {
            const qint64 r = Part(QString::fromLatin1(name), QStringLiteral("RES"), QStringLiteral("conn"), QStringLiteral("R0805"));
            Gates(r, {QStringLiteral("GATE 1 1 0"), QStringLiteral("GHOST"), QStringLiteral("1 0 U")});
        }
        // Comes after the rows, as the grid keeps what it has read; a later change of the rows
        // needs DG.Reload().
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    qint64 Part(const QString& name, const QString& family, const QString& library, const QString& decal)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_DECAL) VALUES (:n, :f, :l, :d)"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":l"), library}, {QStringLiteral(":d"), decal}});
        // The highest ID is that of the new row as long as IDs rise and nothing else inserts in
        // between.
        return QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
    }
    void Gates(qint64 id, const QStringList& lines)
    {
        // No position is stored with a line, so header, decal names and pins have to be inserted
        // in that order.
        for (const QString& l : lines)
            Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (:i, :l)"),
                 {{QStringLiteral(":i"), id}, {QStringLiteral(":l"), l}});
    }
};

TEST_F(DxAvailabilityTest, CollectModeFillsNamesWritesTheMapFilesAndReportsWhatIsMissing)
{
    // Without the folder there is no map file to offer, so the step collects without asking and
    // has to create the folder itself.
    ASSERT_FALSE(QDir(MapFolder()).exists());
    boxes.Expect(MsgAnswer::No, QStringLiteral("Fixed names:"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("3 missing decals:"));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("conn\tNAND2\t_NAND2"))) << "the second copy renamed";
    // GHOSTALT, GHOST and GONEALT make the three. R1, R2 and R3 all use GHOST, but it is listed
    // once, with the first of them. Their R0805 is not missing: they belong to conn, yet the copy
    // in passive counts.
    EXPECT_EQ(boxes.Shown()[1].text,
              QStringLiteral("3 missing decals:\r\nLibrary\tParttype\tGATE  A=alternate gate\r\npassive\tCAP 0.1UF\tGHOSTALT   A\r\n"
                             "conn\tR1\tGHOST\r\n\r\nLibrary:\tParttype\tMissing PCB Decal\r\npassive\tCAP 0.1UF\tGONEALT Alt\r\n"
                             "Click 'Yes' to see the full report."));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Report:"));
    // Every item with its library, the target library "Capacitors" left out.
    QStringList decals;
    for (const RenameRec& e : state.DecalMap.Entries())
        decals << e.LibName + u'/' + e.OldName;
    EXPECT_EQ(decals, (QStringList{QStringLiteral("passive/C1"), QStringLiteral("passive/R0805"), QStringLiteral("conn/SO14"),
                                   QStringLiteral("conn/HDR2")}));
    EXPECT_EQ(state.GateMapCount(), 4) << "the two CAE decals of each library";
    // Each library gives two entries in library order, so index 2 is the first of conn, whose
    // NAND2 clashes with the one at index 0.
    EXPECT_EQ(state.GateMap.At(0).OldName, QStringLiteral("NAND2"));
    EXPECT_EQ(state.GateMap.At(2).NewName, QStringLiteral("_NAND2"));
    EXPECT_EQ(state.GateMap.At(2).Flag, 2);
    EXPECT_EQ(state.PtypeMapCount(), 4);
    // The point becomes an underscore, while the space stays.
    EXPECT_EQ(state.PtypeMap.At(0).NewName, QStringLiteral("CAP 0_1UF"));
    // The working exports went once read: nothing of the run stays beside the designs.
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder() + QStringLiteral("/$$$migrtemp.c")));
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder() + QStringLiteral("/$$$migrtemp.d")));
    DxNameMap read;
    ASSERT_TRUE(ReadFourColAndIntegerFromfile(MapFolder() + kPtypeMapFileName, read));
    EXPECT_EQ(read.At(0).LibName + u'*' + read.At(0).OldName + u'*' + read.At(0).NewName + u'*' + read.At(0).LogicFamily,
              QStringLiteral("passive*CAP 0.1UF*CAP 0_1UF*CAP"));
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("Map files generated."));
    EXPECT_TRUE(form->cmdCheckDecalAvailabilityCurDB.Italic);
    EXPECT_TRUE(form->cmdOrgLibs.Enabled);
    EXPECT_TRUE(form->cmdUpdateNow.Enabled);
}

TEST_F(DxAvailabilityTest, LoadModeReadsTheMapFilesWithoutExporting)
{
    QDir().mkpath(MapFolder());
    // The columns are library, old name, new name, family and flag. GHOST is filed under passive
    // and still serves R1 to R3 of conn, so the library does not count in the gate check.
    test::WriteBytes(MapFolder() + kGateMapFileName,
                     "passive*GHOST*GHOST**0\r\npassive*GHOSTALT*GHOSTALT**0\r\npassive*NAND2*NAND2**0\r\n");
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("map-tiedosto löytyy, käytetäänkö sitä (yes)?"));
    // One box for each absent file, the decal map and the part type map; neither ends the step.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'ReadFourColAndIntegerFromfile' when reading"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'ReadFourColAndIntegerFromfile' when reading"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("missing decals"));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_EQ(boxes.Shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(state.GateMapCount(), 3) << "the gate map file as it stands";
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder() + QStringLiteral("/$$$migrtemp.c")));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("GATE  A=alternate gate"))) << "every gate is in the gate map";
}

TEST_F(DxAvailabilityTest, EarlyEnds)
{
    // The grid lists the families, but no Dx Table is typed beside any: the box says so and what
    // to do ("No logic families?" alone read as if there were none).
    Exec(QStringLiteral("UPDATE QX_Preferences SET Value = NULL WHERE Setting = 'dxdb'"));
    // The grid does not follow a direct change of the table, so it is read again before the click.
    ASSERT_TRUE(form->DG.Reload());
    ASSERT_FALSE(form->DG.MapRows().isEmpty());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No logic family has a Dx Table. Please type the Dx Table of each "
                                               "logic family to migrate in the grid and retry."));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No logic families?"));
    // No family at all.
    Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
    ASSERT_TRUE(form->DG.Reload());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No logic families?"));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    // The families are still deleted, so this box also shows that Logic is looked for before the
    // families.
    session.Quit(PadsApp::Logic);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic to run this function. Please launch and retry."));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_FALSE(form->cmdCheckDecalAvailabilityCurDB.Italic);
}

TEST_F(DxAvailabilityTest, AMapFileThatCannotBeWrittenEndsTheStepWithoutItsMark)
{
    // A folder cannot be opened as a file, so the write fails whatever the file permissions are.
    QDir().mkpath(MapFolder() + kGateMapFileName);  // a folder where the gate map file goes
    boxes.Expect(MsgAnswer::OK, QStringLiteral("WriteFourColAndIntegerTofile"));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_NE(form->lblStatus.Caption, QStringLiteral("Map files generated."));
    EXPECT_FALSE(form->cmdCheckDecalAvailabilityCurDB.Italic);
}

} // namespace
} // namespace korvane
