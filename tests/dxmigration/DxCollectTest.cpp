// The collection of the availability check on the two-library session: item names taken from the
// exports through the library text reader, the golden map files of a whole collect run, the report,
// the libraries that fail (interrupt questions, lines of libraries that cannot be opened, failed
// and cut-off exports) and the connector part types that the gate check passes.

#include "dxmigration/DxAvailability.h"
#include "dxmigration/DxLibraryCopy.h"

#include "DxFixture.h"

#include "common/RunState.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/frmDxSettings.h"
#include "support/Paths.h"
#include "support/ScriptedUiServices.h"

// Tests the name collection at three levels: the whole step through a button click, the collectors
// called with a library list, and the small readers and catalog helpers alone. A collector looks
// up each library, exports its items to a work file, adds their names to a DxNameMap and leaves no
// work file behind. FindNamesFrArray, also tested alone, cuts such an export into item blocks.
// Failures come from DoubleLogic, from a malformed library file or from an altered export.
// Expected boxes are scripted before the call that raises them.
QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

namespace korvane {
namespace {

class DxCollectTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;

    void SetUp() override
    {
        DxFixture::SetUp();
        // Completes the suffixes of the library files copied below, such as pt9 and ld9, and has
        // to change together with them.
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartLogic({QStringLiteral("passive"), QStringLiteral("conn"), QStringLiteral("Capacitors")});
        for (const char* file : {"passive.pt9", "conn.pt9", "passive.ld9", "passive.pd9", "conn.ld9", "conn.pd9", "conn.ln9", "Capacitors.pt9",
                                 "Capacitors.pd9", "Capacitors.ld9", "Capacitors.ln9"})
            test::WriteBytes(dir.filePath(QStringLiteral("libs/") + QString::fromLatin1(file)),
                             test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/libs/") + QString::fromLatin1(file))));
        // Capacitors is also a library of the session and is therefore passed over as a target;
        // Resistors is a target that the session does not list.
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
        AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
        const QString passive = QStringLiteral("passive");
        const QString conn = QStringLiteral("conn");
        // The gate header counts what follows it: GATE 1 2 0 stands for one decal name and two pin
        // lines.
        Part(QStringLiteral("CAP0.1UF"), QStringLiteral("CAP"), passive, QStringLiteral("C0805"), {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
        // R0805 is the main decal and R0603, after the colon, the alternate; passive holds both,
        // so this part type stays out of the report.
        Part(QStringLiteral("RES10K"), QStringLiteral("RES"), passive, QStringLiteral("R0805:R0603"), {"GATE 1 2 0", "RES", "1 0 U", "2 0 U"});
        // GHOST: a gate that no library holds, first met as an alternate, used by three part types.
        Part(QStringLiteral("RES1K"), QStringLiteral("RES"), passive, QStringLiteral("R0805"), {"GATE 2 2 0", "RES", "GHOST", "1 0 U", "2 0 U"});
        // R1206 is in no library and is named by this part type and the next, which shows how a
        // PCB decal missing twice is reported.
        Part(QStringLiteral("RES2K"), QStringLiteral("RES"), conn, QStringLiteral("R0805:R1206"), {"GATE 1 2 0", "GHOST", "1 0 U", "2 0 U"});
        Part(QStringLiteral("RES3K"), QStringLiteral("RES"), conn, QStringLiteral("R0603:R1206"), {"GATE 1 2 0", "GHOST", "1 0 U", "2 0 U"});
        // A connector whose decal no library holds: the gate check passes connectors.
        Part(QStringLiteral("HDR3"), QStringLiteral("CONN"), conn, QStringLiteral("HDR2"), {"CONN 1 3", "HDR3 1", "1 0 U", "2 0 U", "3 0 U"});
        // Created once the rows are in the database, because Form_Load fills the grid from them.
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    // Stores a part type with its gate lines. The lines carry no position, so the order of the
    // list is the order in which the gate check has to find them.
    void Part(const QString& name, const QString& family, const QString& library, const QString& decal,
              std::initializer_list<const char*> gates)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_DECAL) VALUES (:n, :f, :l, :d)"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":l"), library}, {QStringLiteral(":d"), decal}});
        // Relies on rising IDs and on no other insert in between, so that the highest ID belongs
        // to the row just written.
        const qint64 id = QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
        for (const char* l : gates)
            Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (:i, :l)"),
                 {{QStringLiteral(":i"), id}, {QStringLiteral(":l"), QString::fromLatin1(l)}});
    }
    // Gives library and old name only, so a test can check which items were collected, and in what
    // order, apart from the new names they were given.
    static QStringList Entries(const DxNameMap& map)
    {
        QStringList out;
        for (const RenameRec& e : map.Entries())
            out << e.LibName + u'/' + e.OldName;
        return out;
    }
    // A Logic on the same session file whose failures can be switched on: failingExportOf names
    // items whose export fails, fading names a library that disappears, and visible is the number
    // of look-ups that still find it. Each call makes a new one, so a failure set in one test does
    // not reach another.
    std::shared_ptr<test::DoubleLogic> Double() { return std::make_shared<test::DoubleLogic>(session.SessionFile()); }
    // Sets just the name, which is enough for the collectors to look a library up; the other
    // fields keep their defaults.
    static QList<LibFileRec> Libs(std::initializer_list<const char*> names)
    {
        QList<LibFileRec> out;
        for (const char* n : names) {
            LibFileRec rec;
            rec.LibName = QString::fromLatin1(n);
            out << rec;
        }
        return out;
    }
};

TEST_F(DxCollectTest, ACollectRunWritesTheGoldenMapFilesAndReportsTheMissingDecals)
{
    boxes.Expect(MsgAnswer::No, QStringLiteral("Fixed names:"));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("3 missing decals:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report written to Excel."));
    desktop.Expect(QStringLiteral(".xlsx"));
    // Taken before the click, as the comparison after the run needs the folder as it was.
    const QStringList designFilesBefore = test::FilesIn(ProjectFolder());
    // Has to watch from before the click: both bars are back at 0 when the step ends, so their
    // final value cannot show that they moved.
    test::ProgressWatch items(form->prg2);
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_TRUE(items.Moved()) << "the item bar moves while the names are collected and checked";
    ASSERT_EQ(boxes.Shown().size(), 3u);

    // Names in the letter case of the exports, the same item in two libraries as two entries, the
    // target library "Capacitors" left out.
    EXPECT_EQ(Entries(state.GateMap), (QStringList{"passive/RES", "passive/CAP", "passive/OPAMP.1", "conn/HDR2", "conn/RES"}));
    EXPECT_EQ(Entries(state.DecalMap),
              (QStringList{"passive/R0805", "passive/R0603", "passive/C0805", "passive/SO8(W)", "conn/C0805", "conn/HDR2"}));
    // Part types come from the database rows of SetUp, grouped by the library each row names.
    EXPECT_EQ(Entries(state.PtypeMap),
              (QStringList{"passive/CAP0.1UF", "passive/RES10K", "passive/RES1K", "conn/RES2K", "conn/RES3K", "conn/HDR3"}));
    // Compared byte for byte, so the column order, the separators and the line ends are fixed
    // along with the names.
    for (const QString& file : {kGateMapFileName, kDecalMapFileName, kPtypeMapFileName})
        EXPECT_EQ(test::ReadBytes(MapFolder() + file), test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/collect/") + file)))
            << file.toStdString();
    // The exports of the CAE and PCB decals went once their names were read: the design folder
    // holds what it held before the run.
    EXPECT_EQ(test::FilesIn(ProjectFolder()), designFilesBefore);

    const QString fixed = boxes.Shown()[0].text;
    // Two rules give the new names. Points and parentheses become underscores, so SO8(W) turns
    // into SO8_W_. A name that an earlier library already has gets a leading underscore, so the
    // RES of conn turns into _RES while that of passive stays.
    for (const char* line : {"passive\tOPAMP.1\tOPAMP_1", "conn\tRES\t_RES", "passive\tCAP0.1UF\tCAP0_1UF", "passive\tSO8(W)\tSO8_W_",
                             "conn\tC0805\t_C0805"})
        EXPECT_TRUE(fixed.contains(QString::fromLatin1(line))) << line;
    // One gate line and two PCB lines make the three. GHOST is listed at its first use only, in
    // RES1K, and is marked A because it is the alternate there, though RES2K and RES3K have it as
    // their main gate. R1206 is listed for each part type that names it.
    EXPECT_EQ(boxes.Shown()[1].text,
              QStringLiteral("3 missing decals:\r\nLibrary\tParttype\tGATE  A=alternate gate\r\npassive\tRES1K\tGHOST   A\r\n"
                             "\r\nLibrary:\tParttype\tMissing PCB Decal\r\nconn\tRES2K\tR1206 Alt\r\nconn\tRES3K\tR1206 Alt\r\n"
                             "Click 'Yes' to see the full report."));
    ASSERT_EQ(desktop.Opened().size(), 1u) << "the report workbook";
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("Map files generated."));
    EXPECT_TRUE(form->cmdCheckDecalAvailabilityCurDB.Italic);
    EXPECT_EQ(form->prg.Value(), 0);
    EXPECT_EQ(form->prg2.Value(), 0);
}

TEST_F(DxCollectTest, TheStatusNamesEachLibraryOfTheCollection)
{
    QStringList statuses;
    const auto logic = session.Logic();
    ASSERT_TRUE(logic);
    QStringList messages;
    DxNameMap map;
    // Called before each library and once at the end, so two libraries give three texts for each
    // collector. The callback is optional; the other tests leave it out.
    const auto status = [&](const QString& t) { statuses << t; };
    ASSERT_TRUE(CollectGatenamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.c"), map,
                                         messages, status));
    // Adds to the map of the gate run, which does not matter here because only the status texts
    // are compared.
    ASSERT_TRUE(CollectPCBDecalnamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"),
                                             map, messages, status));
    EXPECT_EQ(statuses, (QStringList{"Collecting Gate Decal catalog from library 'passive'.",
                                     "Collecting Gate Decal catalog from library 'conn'.", "Collecting Gate Decal catalog completed",
                                     "Collecting PCB Decal catalog from library 'passive'.",
                                     "Collecting PCB Decal catalog from library 'conn'.", "Collecting PCB Decal catalog completed"}));
}

TEST_F(DxCollectTest, FindNamesFrArrayGivesTheReadersBlocksAndRefusesCutOffOrMalformedExports)
{
    const auto logic = session.Logic();
    const auto passive = logic->Libraries()->Item(QStringLiteral("passive"));
    const QString file = ProjectFolder() + QStringLiteral("/export.c");
    // The text comes from a real export of passive, so the reader is tested on what the collectors
    // hand it.
    ASSERT_TRUE(logic->ExportLibraryItems(file, *passive->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QString())).ok);
    QByteArray whole = test::ReadBytes(file);
    whole.replace("\r\n\r\n*END*", "\r\n\r\n\r\n\r\n*END*\r\n\r\n");  // empty lines after the items change nothing
    test::WriteBytes(file, whole);
    const QList<ItemBlockRec> blocks = FindNamesFrArray(file, QStringLiteral("test"));
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].Name, QStringLiteral("RES"));
    EXPECT_EQ(blocks[0].FirstRow, 2);
    EXPECT_EQ(blocks[0].LastRow, 12);
    EXPECT_EQ(blocks[2].Name, QStringLiteral("OPAMP.1")) << "the last item is read like the others";
    EXPECT_EQ(blocks[2].Lines.size(), 9);
    EXPECT_TRUE(boxes.Shown().empty());

    struct Case {
        const char* what;
        QByteArray text;
        const char* line;
    };
    const QByteArray noEnd = whole.left(whole.indexOf("*END*"));
    QByteArray tooMany = whole;
    tooMany.replace("OPAMP.1          32000 32000 100 10 100 10 0 1 0 1", "OPAMP.1          32000 32000 100 10 100 10 0 1 0 3");
    // The export ends its items with two empty lines, as PADS does, four here: the cut file's last
    // line is 39, its last line that is not blank 35.
    const Case cases[] = {{"cut before *END*", noEnd, "line 35"}, {"a count past the end", tooMany, "line 27"}};
    for (const Case& c : cases) {
        test::WriteBytes(file, c.text);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'FindNamesFrArray'."));
        // The first two items are intact in both cases, yet nothing is returned: a damaged export
        // is refused as a whole, so part of a library cannot pass for all of it.
        EXPECT_TRUE(FindNamesFrArray(file, QStringLiteral("test")).isEmpty()) << c.what;
        EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 5 "))) << c.what;
        EXPECT_TRUE(boxes.Last().text.contains(file)) << c.what;
        EXPECT_TRUE(boxes.Last().text.contains(QString::fromLatin1(c.line))) << c.what << ": " << boxes.Last().text.toStdString();
    }
}

// A library generator's files: the remark and data line after "*END*" are no block; cut off before
// "*END*", the file is refused naming its last line.
TEST_F(DxCollectTest, AGeneratorsExportGivesItsItemsUpToTheEndLine)
{
    const struct {
        const char* file;
        const char* name;
        int lines;
        int lastLine; // of the file cut before "*END*"
    } cases[] = {{"generated.p", "LOGIC-AND2", 12, 14}, {"generated.d", "SOT23-5-GEN", 23, 25}, {"generated.c", "AND2-GEN", 20, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = test::FixturePath(QStringLiteral("pads/generated/") + QLatin1String(c.file));
        // Boxes add up over the cases, so silence is shown by an unchanged count and not by an
        // empty list.
        const int shown = boxes.Count();
        const QList<ItemBlockRec> blocks = FindNamesFrArray(path, QStringLiteral("test"));
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_EQ(blocks[0].Name, QString::fromLatin1(c.name));
        EXPECT_EQ(blocks[0].Lines.size(), c.lines);
        EXPECT_EQ(boxes.Count(), shown);

        const QByteArray whole = test::ReadBytes(path);
        // Keeps the suffix of the source file, so generated.d is cut to cut.d.
        const QString cut = ProjectFolder() + QStringLiteral("/cut") + QLatin1String(c.file).right(2);
        test::WriteBytes(cut, whole.left(whole.indexOf("*END*")));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'FindNamesFrArray'."));
        // Starts as true, so a false afterwards has to come from the reader. The flag tells a
        // refused file from an export without items, as the list is empty for both.
        bool ok = true;
        EXPECT_TRUE(FindNamesFrArray(cut, QStringLiteral("test"), &ok).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The file ends before its \"*END*\" line"))) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("%1, line %2").arg(cut).arg(c.lastLine))) << boxes.Last().text.toStdString();
    }
}

TEST_F(DxCollectTest, PickFirstWrdFrRow)
{
    // The name runs up to the first space, so the parentheses stay in it; a row without a space is
    // a name as a whole.
    EXPECT_EQ(PickFirstWrdFrRow(QStringLiteral("SO8(W)  I 0 0"), QStringLiteral("x")), QStringLiteral("SO8(W)"));
    EXPECT_EQ(PickFirstWrdFrRow(QStringLiteral("HDR2"), QStringLiteral("x")), QStringLiteral("HDR2"));
    // A leading space gives an empty name without a box. That differs from an empty row, which is
    // reported together with the caller named in the second argument.
    EXPECT_EQ(PickFirstWrdFrRow(QStringLiteral(" HDR2"), QStringLiteral("x")), QString());
    EXPECT_TRUE(boxes.Shown().empty());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Function PickFirstWrdFrRow was called by 'FindNamesFrArray' by empty row."));
    EXPECT_EQ(PickFirstWrdFrRow(QString(), QStringLiteral("FindNamesFrArray")), QString());
}

TEST_F(DxCollectTest, ALibraryThatCannotBeExportedOrReadAddsNothing)
{
    auto logic = Double();
    // R0805 is in passive but not in conn, so naming it makes one export fail and leaves the other
    // alone.
    logic->failingExportOf = QStringList{QStringLiteral("R0805")};  // passive's PCB decals
    QStringList messages;
    DxNameMap map;
    // True means that the collection ran to its end, not that each library gave names.
    ASSERT_TRUE(CollectPCBDecalnamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"),
                                             map, messages));
    EXPECT_EQ(Entries(map), (QStringList{"conn/C0805", "conn/HDR2"}));
    EXPECT_TRUE(boxes.Shown().empty()) << "a failed export is silent";
    // The failing library alone: its half-written export does not stay in the design folder.
    const QStringList designFilesBefore = test::FilesIn(ProjectFolder());
    // The run above cannot show this, because the export of conn follows to the same path and
    // would clear away what passive left there.
    DxNameMap alone;
    ASSERT_TRUE(CollectPCBDecalnamesFromLibs(*logic, Libs({"passive"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"), alone,
                                             messages));
    EXPECT_EQ(alone.Count(), 0);
    EXPECT_EQ(test::FilesIn(ProjectFolder()), designFilesBefore);

    // A malformed library file: its listing fails, which is asked about.
    test::WriteBytes(dir.filePath(QStringLiteral("libs/passive.pd9")), "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\nBAD I 0\r\n\r\n*END*\r\n");
    DxNameMap again;
    // Unlike a failed export, a failed listing is put to the user; No leaves out passive and goes
    // on with conn.
    boxes.Expect(MsgAnswer::No, QStringLiteral("in function 'CollectDecalCatalogFromLibViaAsc', processing 'passive'., interrupt?"));
    // The plain session is enough here, since the failure now lies in the library file itself.
    ASSERT_TRUE(CollectPCBDecalnamesFromLibs(*session.Logic(), Libs({"passive", "conn"}),
                                             ProjectFolder() + QStringLiteral("/$$$migrtemp.d"), again, messages));
    EXPECT_EQ(Entries(again), (QStringList{"conn/C0805", "conn/HDR2"}));
}

TEST_F(DxCollectTest, InterruptQuestionsEndTheCollectionOnYesAndGoOnOnNo)
{
    auto logic = Double();
    logic->fading = QStringLiteral("passive");  // gone at its first look-up
    // One text serves both runs, so they differ in nothing but the answer.
    const QString question = QStringLiteral("Error 9 Library 'passive' is not in PADS Logic's library list in function "
                                            "'CollectDecalCatalogFromLibViaAsc', processing 'passive'., interrupt?");
    QStringList messages;
    DxNameMap map;
    boxes.Expect(MsgAnswer::No, question);
    EXPECT_TRUE(CollectPCBDecalnamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"),
                                             map, messages));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(Entries(map), (QStringList{"conn/C0805", "conn/HDR2"})) << "No: the next library";

    DxNameMap stopped;
    // Set back before the second run, so that passive is lost at the same look-up as in the first.
    logic->visible = 0;
    boxes.Expect(MsgAnswer::Yes, question);
    // Yes returns false at once: conn could be read but is not reached, so the map stays empty.
    EXPECT_FALSE(CollectPCBDecalnamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"),
                                              stopped, messages));
    EXPECT_EQ(stopped.Count(), 0) << "Yes: the collection ends";

    // The gate collection: a library PADS Logic cannot return by name ends it with its error box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CollectGatenamesFromLibs'"));
    EXPECT_FALSE(CollectGatenamesFromLibs(*logic, Libs({"passive"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.c"), stopped,
                                          messages));
}

TEST_F(DxCollectTest, ALibraryThatGetLogicLibraryCannotOpenIsListedAfterTheCollection)
{
    auto logic = Double();
    logic->fading = QStringLiteral("conn");
    // The library is looked up twice, once by the collector and once when it is opened; 0 would
    // fail at the first of these and end the gate collection with an error instead.
    logic->visible = 1;  // found by the collection's own look-up, gone when the library is opened
    QStringList messages;
    DxNameMap map;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Gate collect from 'conn' failed. Could not open library. Please check 'Allow Search' "
                                               "in Logic Library manager and retry."));
    // Returns true although conn failed: its line waits for the box after the last library, and
    // the names taken from passive are kept.
    EXPECT_TRUE(CollectGatenamesFromLibs(*logic, Libs({"passive", "conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.c"), map,
                                         messages));
    EXPECT_EQ(Entries(map), (QStringList{"passive/RES", "passive/CAP", "passive/OPAMP.1"}));

    // The first run has used up the look-up and left its line in messages; both are set back so
    // that the PCB collector starts afresh.
    logic->visible = 1;
    messages.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Decal collect from 'conn' failed. Could not open library."));
    EXPECT_TRUE(CollectPCBDecalnamesFromLibs(*logic, Libs({"conn"}), ProjectFolder() + QStringLiteral("/$$$migrtemp.d"), map, messages));
}

TEST_F(DxCollectTest, ALibraryWithoutCaeDecalsIsPassedWithoutAnExport)
{
    const auto logic = session.Logic();
    QStringList messages;
    DxNameMap map;
    const QString file = ProjectFolder() + QStringLiteral("/$$$migrtemp.c");
    // A library without CAE decals is no failure: the call returns true and leaves the map empty.
    ASSERT_TRUE(CollectGatenamesFromLibs(*logic, Libs({"Capacitors"}), file, map, messages));
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(DxCollectTest, TheGateCheckPassesConnectorsUnlessTheCatalogHoldsTheirDecals)
{
    const qint64 id = QueryScalar(be.Db(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'HDR3'")).toLongLong();
    QList<GateUseRec> uses;
    // With an empty catalog the connector adds no use and the call still succeeds, which is why
    // HDR3 is absent from the report of the collect run.
    ASSERT_TRUE(CollectJustGateNamesByQX_ID(QStringLiteral("HDR3"), id, QStringLiteral("conn"), uses, DxCatalog()));
    EXPECT_TRUE(uses.isEmpty());
    DxCatalog catalog;
    catalog.Add(CatalogEntry{QStringLiteral("HDR3"), QString(), QStringLiteral("Decals")});
    // The same list is passed again, still empty, so the single use found afterwards comes from
    // this call.
    ASSERT_TRUE(CollectJustGateNamesByQX_ID(QStringLiteral("HDR3"), id, QStringLiteral("conn"), uses, catalog));
    ASSERT_EQ(uses.size(), 1);
    EXPECT_EQ(uses[0].GateName, QStringLiteral("HDR3"));
    EXPECT_EQ(uses[0].PtypeName, QStringLiteral("HDR3"));
    EXPECT_EQ(uses[0].LibName, QStringLiteral("conn")) << "the part type's library when the catalog names none";
    // False means that the gate is already listed. The name decides: the entry has the library
    // conn and this call gives none, yet it counts as the same gate.
    EXPECT_FALSE(AddNewGateToArrayN(QStringLiteral("HDR3"), QString(), uses));
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST_F(DxCollectTest, EarlyEndsOfTheStep)
{
    // Every source library a target: nothing said, the maps keep their contents.
    state.GateMap.Append(RenameRec{QStringLiteral("KEEP"), QStringLiteral("KEEP"), QStringLiteral("old"), QString(), 0});
    StartLogic({QStringLiteral("Capacitors")});
    // Capacitors is the target of the CAP row, so no source library is left. The step ends before
    // it clears the maps, which is what the KEEP entry shows.
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_TRUE(boxes.Shown().empty());
    // RenameRec takes the library as its third value, while the map files have it in the first
    // column.
    EXPECT_EQ(Entries(state.GateMap), QStringList{QStringLiteral("old/KEEP")});

    // An empty library list: the gate collection fails with its box.
    StartLogic(QStringList());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 9 The library list is empty in function 'CollectGatenamesFromLibs'"));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    // The step ends with the gates, and the spelling here has to follow the status text exactly.
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("interupted when collecting gate names"));
    EXPECT_FALSE(form->cmdCheckDecalAvailabilityCurDB.Italic);

    // No "powerlogic.ini" and a library list that cannot be read.
    QFile::remove(dir.filePath(QStringLiteral("pads/")) + PadsSession::IniFileName(PadsApp::Logic));
    pads.brokenLibraries = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic ini file?"));
}

TEST_F(DxCollectTest, YesToTheMapFileQuestionEnablesTheNextStepsEvenWithoutLogic)
{
    QDir().mkpath(MapFolder());
    // One of the three map files is enough to raise the question.
    test::WriteBytes(MapFolder() + kPtypeMapFileName, "passive*CAP0.1UF*CAP0_1UF*CAP*1\r\n");
    // Both buttons are switched off first, so finding them on afterwards shows that the step did
    // it.
    form->cmdOrgLibs.Enabled = false;
    form->cmdUpdateNow.Enabled = false;
    session.Quit(PadsApp::Logic);
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("map-tiedosto löytyy, käytetäänkö sitä (yes)?"));
    // Logic is looked for after the question, so the answer Yes has already enabled the buttons
    // when the step ends here.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic to run this function. Please launch and retry."));
    form->cmdCheckDecalAvailabilityCurDB_Click();
    EXPECT_EQ(boxes.Shown()[0].title, QString());
    EXPECT_TRUE(form->cmdOrgLibs.Enabled);
    EXPECT_TRUE(form->cmdUpdateNow.Enabled);
}

// Works on plain lists without database, form or session, so it stands outside the fixture.
TEST(DxDecalsInUse, EachCatalogDecalIsAddedOnceWithItsCatalogLibrary)
{
    DxCatalog catalog;
    // SO8 is entered under ic and again under other, so the look-up has to choose between two
    // libraries.
    catalog.Add(CatalogEntry{QStringLiteral("SO8"), QStringLiteral("ic"), QStringLiteral("Decals")});
    catalog.Add(CatalogEntry{QStringLiteral("R0603"), QStringLiteral("passive"), QStringLiteral("Decals")});
    catalog.Add(CatalogEntry{QStringLiteral("SO8"), QStringLiteral("other"), QStringLiteral("Decals")});
    catalog.Add(CatalogEntry{QStringLiteral("C0603"), QStringLiteral("passive"), QStringLiteral("Decals")});
    ASSERT_NE(catalog.Find(QStringLiteral("SO8")), nullptr);
    EXPECT_EQ(catalog.Find(QStringLiteral("SO8"))->LibName, QStringLiteral("ic")) << "the first entry of a name";
    EXPECT_EQ(catalog.Find(QStringLiteral("so8")), nullptr) << "names compare exactly";

    // C0603 is in use under the library held before the first call, while the catalog has it under
    // passive.
    QList<CatalogEntry> inUse{CatalogEntry{QStringLiteral("C0603"), QStringLiteral("held"), QStringLiteral("Decals")}};
    qint64 added = 0;
    // Traced from the left: R0603 is added from passive and SO8 from ic; the second R0603 is
    // already there, NONE is not in the catalog and C0603 was in use before. That makes 2.
    AddDecalNamesNN(QStringLiteral("R0603:SO8:R0603:NONE:C0603"), catalog, inUse, added);
    // The counter runs on over the calls. This one adds nothing, as SO8 is in use by now, and the
    // empty list after it names no decal, so the total stays at 2.
    AddDecalNamesNN(QStringLiteral("SO8"), catalog, inUse, added);
    AddDecalNamesNN(QString(), catalog, inUse, added);
    EXPECT_EQ(added, 2);
    ASSERT_EQ(inUse.size(), 3);
    // An entry already in use keeps its library; held is not replaced by the passive of the
    // catalog.
    EXPECT_EQ(inUse[0].LibName, QStringLiteral("held"));
    EXPECT_EQ(inUse[1].ItemName, QStringLiteral("R0603"));
    EXPECT_EQ(inUse[1].LibName, QStringLiteral("passive"));
    EXPECT_EQ(inUse[2].ItemName, QStringLiteral("SO8"));
    EXPECT_EQ(inUse[2].LibName, QStringLiteral("ic"));
}

} // namespace
} // namespace korvane
