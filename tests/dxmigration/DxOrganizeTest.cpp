// "Organize Logic libraries": the target libraries made in the subfolder and filled with the back
// end's part types under their new names, on the session and map files of a collect run; the
// stops before anything is copied, names that cannot be library names, and a working file that
// cannot be used.

#include "dxmigration/DxOrganize.h"
#include "dxmigration/DxLibraryCopy.h"

#include "DxFixture.h"

#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/frmDxSettings.h"
#include "pads/PadsLibraryText.h"
#include "support/Paths.h"
#include "support/RoundTripCount.h"
#include "database/SqlHelpers.h"
#include "dxmigration/DxNameFix.h"
#include "library/formats/PartTypeAsciiWriter.h"
#include "library/formats/PtypeExport.h"

#include <QSqlQuery>

#include <iostream>

// Runs the organize step on a small made-up database with two source libraries, passive and conn,
// and checks what ends up in the target libraries, the working files and the status line. Most
// tests queue the message boxes they expect, in the order the run raises them, then click the
// form's button and read the results back through Logic or from disk. The others call the
// collecting, importing and line helpers directly, to reach failures and return values the button
// hides. The fixture's migration state is shared by form and direct calls, so a change to it
// before a click steers that run.
QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

namespace korvane {
namespace {

// Adds to the base fixture three part types in two families, the library files they draw on, the
// name map files and a loaded form. Tests rely on these exact contents: passive holds the gates
// RES, CAP and OPAMP.1, conn holds HDR2 and a second RES, which is where "4 copied of 5 gates"
// comes from.
class DxOrganizeTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    // Captions of lblStatus in the order they were shown, with a repeat of the last one left out.
    // Progress texts are overwritten during a run, so this is the way to check one after the click
    // has returned.
    QStringList statuses;

    void SetUp() override
    {
        DxFixture::SetUp();
        // The 9 ends the library suffixes, which is why the tests look for files such as
        // Capacitors.pt9.
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartLogic();
        // Only conn comes with an .ln9 file, so the line items BORDER and NOTE have a single
        // source. NoLineItemsWritesNoLineFile depends on that.
        for (const char* file : {"passive.pt9", "conn.pt9", "passive.ld9", "passive.pd9", "conn.ld9", "conn.pd9", "conn.ln9"})
            test::WriteBytes(dir.filePath(QStringLiteral("libs/") + QString::fromLatin1(file)),
                             test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/libs/") + QString::fromLatin1(file))));
        // The rows map a logic family to its target library. CAP stands before RES, so RES is the
        // last family processed and the one left in the part type working file.
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
        AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
        const QString passive = QStringLiteral("passive");
        const QString conn = QStringLiteral("conn");
        // The names are chosen to need work: the dot in CAP0.1UF becomes an underscore,
        // R0805:R0603 lists two decals split by a colon, and the parentheses of SO8(W) become
        // underscores. The second gate line names the gate decal.
        Part(QStringLiteral("CAP0.1UF"), QStringLiteral("CAP"), passive, QStringLiteral("C0805"), {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
        Part(QStringLiteral("RES10K"), QStringLiteral("RES"), passive, QStringLiteral("R0805:R0603"), {"GATE 1 2 0", "RES", "1 0 U", "2 0 U"});
        // Its own library is conn, yet OPAMP.1 and SO8(W) are held by passive, so used decals have
        // to be looked for beyond the part type's own library.
        Part(QStringLiteral("RES2K"), QStringLiteral("RES"), conn, QStringLiteral("C0805:SO8(W)"), {"GATE 1 2 0", "OPAMP.1", "1 0 U", "2 0 U"});
        // The map files of a collect run.
        QDir().mkpath(MapFolder());
        for (const QString& file : {kGateMapFileName, kDecalMapFileName, kPtypeMapFileName})
            test::WriteBytes(MapFolder() + file, test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/collect/") + file)));
        // The form works on the fixture's own state object, so a test can set state.sPcbDecalLib
        // directly and the next click sees it.
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
        // Connected after Form_Load, so captions set while loading are not recorded. The signal
        // can fire without a new caption, hence the comparison with the last entry.
        QObject::connect(form, &frmDxSettings::changed, [this] {
            if (statuses.isEmpty() || statuses.last() != form->lblStatus.Caption)
                statuses << form->lblStatus.Caption;
        });
    }
    // Inserts a part type row and its gate lines. Gate lines hang on the row's id and not on its
    // name, so two part types of the same name can each have their own gates, as the DUP rows
    // need.
    void Part(const QString& name, const QString& family, const QString& library, const QString& decal,
              std::initializer_list<const char*> gates)
    {
        // The column name QX_LIBRARY NAME contains a space and must stay in double quotes in the
        // SQL.
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_DECAL, QX_ELECTFIELD, "
                            "QX_TimeStamp) VALUES (:n, :f, :l, :d, '0 1 0 0 0', '2024-03-01 10:00:00')"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":l"), library}, {QStringLiteral(":d"), decal}});
        // Reads back the id of the row just inserted as the highest one. This holds as long as ids
        // rise and nothing else inserts in between.
        const qint64 id = QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
        for (const char* l : gates)
            Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (:i, :l)"),
                 {{QStringLiteral(":i"), id}, {QStringLiteral(":l"), QString::fromLatin1(l)}});
    }
    // The subfolder for target libraries and working files. It ends in a slash, so file names are
    // appended to it directly.
    QString LibFolder() const { return ProjectFolder() + QStringLiteral("/DXlibs/"); }
    QStringList PartTypesOf(const QString& library) const { return ItemsOf(library, PadsLibraryItemKind::PartTypes); }
    // Asks the fixture's running Logic for the item names in a library, in the order Logic lists
    // them. The expectations compare whole lists, so a wrong order or an extra item fails as well
    // as a missing one.
    QStringList ItemsOf(const QString& library, PadsLibraryItemKind kind) const
    {
        QStringList names;
        const auto items = session.Logic()->Libraries()->Item(library)->GetLibraryItems(kind, QString());
        for (const auto& item : *items)
            names << item->Name();
        return names;
    }
};

TEST_F(DxOrganizeTest, AnItemWhoseNameDiffersOnlyInCaseIsDroppedAndReported)
{
    // The second library holds "res" and "c0805" beside the first library's "RES" and "C0805".
    const auto lower = [this](const char* file, const QByteArray& from, const QByteArray& to) {
        const QString path = dir.filePath(QStringLiteral("libs/") + QString::fromLatin1(file));
        test::WriteBytes(path, test::ReadBytes(path).replace(from, to));
    };
    lower("conn.ld9", "\nRES ", "\nres ");
    lower("conn.pd9", "\nC0805 ", "\nc0805 ");
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    // The first spelling stays, the later item is not written over it.
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::CaeDecals), (QStringList{"RES", "CAP", "OPAMP_1", "HDR2"}));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::PcbDecals),
              (QStringList{"R0805", "R0603", "C0805", "SO8_W_", "HDR2"}));
    // passive gives three gates and conn two. The lower case "res" counts as found but not as
    // copied, so it is 4 of 5.
    EXPECT_TRUE(statuses.contains(QStringLiteral("4 copied of 5 gates.\"")));
    // The report quotes the dropped item as its own library spells it, "res", not as the copy that
    // was kept.
    EXPECT_EQ(test::ReadBytes(LibFolder() + QStringLiteral("duplicateslogicdecal.txt")),
              QByteArray("Dropped Logic decals by function 'CollectAndCopyLogicDecalsViaAscii'\r\n"
                         "res, Library: conn by function 'CollectAndCopyLogicDecalsViaAscii'\r\n"));
    EXPECT_EQ(test::ReadBytes(LibFolder() + QStringLiteral("$$$duplicatespcbdecal.txt")),
              QByteArray(" Dropped PCB decals by function 'ExportAndAddToArrayAllPCBDecalsByLibrary'\r\nc0805\r\n"));
}

TEST_F(DxOrganizeTest, AFirstRunMakesTheLibrariesAndImportsThePartTypesUnderTheirNewNames)
{
    // Boxes are queued before the click because the run asks while cmdOrgLibs_Click is still
    // executing. RES and C0805 are in both source libraries, which is what brings up the
    // duplicates question.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    ASSERT_EQ(boxes.Shown().size(), 2u) << "no report question on a first run";
    for (const char* lib : {"Capacitors.pt9", "Resistors.pt9", "Decals.pt9"})
        EXPECT_TRUE(QFileInfo::exists(LibFolder() + QString::fromLatin1(lib))) << lib;
    EXPECT_TRUE(statuses.contains(QStringLiteral("Adding libraries Capacitors, Resistors, Decals")));
    // The decal library is listed with the targets and named again at the end, so "Decals" appears
    // twice.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Libraries Capacitors, Resistors, Decals and Decals added.")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("4 copied of 5 gates.\""))) << "with its stray double quote";
    EXPECT_TRUE(statuses.contains(QStringLiteral("Loading 2 PCB Decals from 'conn' to 'Decals'.")));
    EXPECT_EQ(PartTypesOf(QStringLiteral("Capacitors")), QStringList{QStringLiteral("CAP0_1UF")});
    EXPECT_EQ(PartTypesOf(QStringLiteral("Resistors")), (QStringList{QStringLiteral("RES10K"), QStringLiteral("RES2K")}));
    // The families share one working file, which is written anew for each. After the run it holds
    // only what RES, the last family, put there.
    EXPECT_EQ(test::ReadBytes(LibFolder() + QStringLiteral("$$$dxptype.p")),
              test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/organize/$$$dxptype.p"))))
        << "the last family's file";
    // Gates, PCB decals and line items in the decal library, each once, under their new names.
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::CaeDecals),
              (QStringList{"RES", "CAP", "OPAMP_1", "HDR2"}));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::PcbDecals),
              (QStringList{"R0805", "R0603", "C0805", "SO8_W_", "HDR2"}));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::Lines), (QStringList{"BORDER", "NOTE"}));
    for (const char* f : {"$$$dxgate.c", "$$$dx.d", "$$$dx.l"})
        EXPECT_EQ(test::ReadBytes(LibFolder() + QString::fromLatin1(f)),
                  test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/organize/") + QString::fromLatin1(f))))
            << f;
    EXPECT_EQ(test::ReadBytes(LibFolder() + QStringLiteral("duplicateslogicdecal.txt")),
              QByteArray("Dropped Logic decals by function 'CollectAndCopyLogicDecalsViaAscii'\r\n"
                         "RES, Library: conn by function 'CollectAndCopyLogicDecalsViaAscii'\r\n"));
    EXPECT_EQ(test::ReadBytes(LibFolder() + QStringLiteral("$$$duplicatespcbdecal.txt")),
              QByteArray(" Dropped PCB decals by function 'ExportAndAddToArrayAllPCBDecalsByLibrary'\r\nC0805\r\n"));
    // Distinct items are counted: six PCB decals are found, four in passive and two in conn, and
    // C0805 is dropped once, which leaves 5.
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("4 Gates, 5 Decals and 2 Lines collected."));
    // The button's italic caption marks a completed run. Tests of stopped runs check that it is
    // still false.
    EXPECT_TRUE(form->cmdOrgLibs.Italic);

    // A second run: every library exists, the report question; Cancel ends the run.
    statuses.clear();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Report (click 'Ok' to continue or 'Cancel' to interrupt.):\r\nCapacitors exists.\r\n"
                                                   "Resistors exists.\r\nDecals exists."));
    form->cmdOrgLibs_Click();
    // Cancel has to end the run before the part type step, whose closing caption would otherwise
    // be recorded.
    EXPECT_FALSE(statuses.contains(QStringLiteral("Parttypes collected.")));

    // OK imports again, replacing the same-named items.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report (click 'Ok' to continue or 'Cancel' to interrupt.):"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    // Importing a second time must leave each name once: the lists are the same as after the first
    // run and have not doubled.
    EXPECT_EQ(PartTypesOf(QStringLiteral("Resistors")), (QStringList{QStringLiteral("RES10K"), QStringLiteral("RES2K")}));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::CaeDecals), (QStringList{"RES", "CAP", "OPAMP_1", "HDR2"}));
}

TEST_F(DxOrganizeTest, ADecalLibraryNamedLikeATableIsOneLibrary)
{
    state.sPcbDecalLib = QStringLiteral("Resistors");
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    // The decal library equals a target already in the list, so it is not added to the list again.
    // Compare the first run's text, where Decals stood in the list as well as after the "and".
    EXPECT_TRUE(statuses.contains(QStringLiteral("Libraries Capacitors, Resistors and Resistors added.")));
    EXPECT_EQ(ItemsOf(QStringLiteral("Resistors"), PadsLibraryItemKind::PcbDecals), (QStringList{"R0805", "R0603", "C0805", "SO8_W_", "HDR2"}));
}

TEST_F(DxOrganizeTest, StopsWithoutLogicOrDecalLibraryName)
{
    // The name stays empty for the second click too. That click is expected to raise only the
    // Logic message, which shows that the check for a running Logic comes before the check of the
    // name.
    state.sPcbDecalLib.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Decal library name defined. Please type and retry."));
    form->cmdOrgLibs_Click();
    session.Quit(PadsApp::Logic);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic to run this function. Please launch and retry."));
    form->cmdOrgLibs_Click();
    EXPECT_FALSE(form->cmdOrgLibs.Italic);
}

TEST_F(DxOrganizeTest, PcbDecalLibrariesThatCannotBeOpenedAreListedAfterTheLoop)
{
    // A separate Logic double on the fixture's session file. What it creates and imports is
    // therefore visible to ItemsOf, which asks the fixture's own Logic.
    auto logic = std::make_shared<test::DoubleLogic>(session.SessionFile());
    logic->fading = QStringLiteral("passive");
    QDir().mkpath(LibFolder());
    ASSERT_TRUE(logic->CreateLibrary(LibFolder() + QStringLiteral("Decals"), false).ok);
    state.sPcbDecalLib = QStringLiteral("Decals");
    QList<LibFileRec> libraries;
    for (const char* name : {"passive", "conn"}) {
        LibFileRec rec;
        rec.LibName = QString::fromLatin1(name);
        libraries << rec;
    }
    // Calling the step directly skips the button's preparation, so the test itself has to make the
    // folder, the Decals library and the list of source libraries.
    DxCopyRun run{*logic, state, libraries, LibFolder(), {}, {}, {}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not access library 'passive'. Check if access allowed in Logic."));
    // An unreachable library is reported but does not fail the step. C0805 now comes from conn,
    // since the copy in passive could not be read first.
    ASSERT_TRUE(CollectAndCopyPCBDecals(run));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::PcbDecals), (QStringList{"C0805", "HDR2"}));
}

TEST_F(DxOrganizeTest, WithLegalizeOffThePartTypeNamesStay)
{
    // Legalizing covers the part type's own name only. Decal and gate names inside the part type
    // are still replaced, because they must match the renamed items in the decal library.
    form->chkLegalizePtypename_Click(false);
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("View report?"));
    // Answering Yes has the desktop open the report, so that request is expected as well.
    desktop.Expect(QStringLiteral("$$$report.txt"));
    form->cmdOrgLibs_Click();
    EXPECT_EQ(PartTypesOf(QStringLiteral("Capacitors")), QStringList{QStringLiteral("CAP0.1UF")});
    const QString file = QString::fromLatin1(test::ReadBytes(LibFolder() + QStringLiteral("$$$dxptype.p")));
    EXPECT_TRUE(file.contains(QStringLiteral("RES2K"))) << "RES is the last family";
    EXPECT_TRUE(file.contains(QStringLiteral("C0805:SO8_W_"))) << "decal names take their new names";
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nOPAMP_1\r\n"))) << "gate names take their new names";
    const QString report = QString::fromLatin1(test::ReadBytes(LibFolder() + QStringLiteral("$$$report.txt")));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Library items with replaced characters:\r\n\r\n")));
}

TEST_F(DxOrganizeTest, StopsBeforeAnythingIsCopied)
{
    // A target library that Logic lists from another folder.
    StartLogic({QStringLiteral("passive"), QStringLiteral("conn"), QStringLiteral("Capacitors")});
    test::WriteBytes(dir.filePath(QStringLiteral("libs/Capacitors.pt9")),
                     test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/libs/Capacitors.pt9"))));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report: \r\nLibrary 'Capacitors' found in path '"));
    form->cmdOrgLibs_Click();
    // The message contains a path from the test's own folder, so its start is matched by the
    // expectation above and its end here.
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("Should be in '") + LibFolder() + QStringLiteral("Capacitors'.\r\nPlease remove "
                                                                                                           "from Logic's library path "
                                                                                                           "and retry.")))
        << boxes.Last().text.toStdString();
    // The absence of the part type working file shows that the run stopped before it collected a
    // single family.
    EXPECT_FALSE(QFileInfo::exists(LibFolder() + QStringLiteral("$$$dxptype.p")));

    // A listed target library whose file is missing.
    QFile::remove(dir.filePath(QStringLiteral("libs/Capacitors.pt9")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning! Following library files were not found:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report:\r\nFollowing libraries exists in lib search path but the library files are "
                                               "missing:\r\nCapacitors\r\nPlease remove target libraries from Logic's search path and "
                                               "retry."));
    form->cmdOrgLibs_Click();

    // A table name that cannot be a file name: nothing is created.
    StartLogic();
    // The subfolder is removed first, so that the last check proves this run did not create it.
    QDir(LibFolder()).removeRecursively();
    // The value would lead out of the subfolder if used as a file name. The name has to be refused
    // before the folder or any library is made.
    Exec(QStringLiteral("UPDATE QX_Preferences SET Value = '../out' WHERE Setting = 'dxdb' AND SetV = 'RES'"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'../out' cannot be a library name"));
    form->cmdOrgLibs_Click();
    EXPECT_FALSE(QFileInfo::exists(LibFolder()));

    // An empty map.
    state.ResetNameMaps();
    QFile::remove(MapFolder() + kGateMapFileName);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No map files, please rerun 'Check decal availability...'"));
    form->cmdOrgLibs_Click();
}

TEST_F(DxOrganizeTest, AReservedTableNameIsWarnedAboutAndTheRunGoesOn)
{
    // CON is a device name reserved by Windows. Unlike a name with path characters, it only brings
    // a warning, and the library is still created under it.
    Exec(QStringLiteral("UPDATE QX_Preferences SET Value = 'CON' WHERE Setting = 'dxdb' AND SetV = 'CAP'"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Target table name 'CON' is illegal (reserved). Try another name and rerun."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    EXPECT_TRUE(QFileInfo::exists(LibFolder() + QStringLiteral("CON.pt9")));
}

TEST_F(DxOrganizeTest, AWorkingFileThatCannotBeUsedImportsNothing)
{
    QDir().mkpath(LibFolder() + QStringLiteral("$$$dxptype.p"));  // a folder where the file goes
    const QString failed = QStringLiteral("Failed to use file '") + LibFolder() + QStringLiteral("$$$dxptype.p'.");
    // The same text is expected twice, once for CAP and once for RES: a failed family does not
    // stop the next one. The question whether to continue comes once, after both.
    boxes.Expect(MsgAnswer::OK, failed);
    boxes.Expect(MsgAnswer::OK, failed);
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Errors in copying parttypes. Click 'Ok' to continue anyway or 'Cancel' to interrupt."));
    form->cmdOrgLibs_Click();
    // The target libraries exist by now, as they are made before the part types are collected.
    // They have to be empty, since nothing was written that could be imported.
    EXPECT_TRUE(PartTypesOf(QStringLiteral("Capacitors")).isEmpty());
    EXPECT_TRUE(PartTypesOf(QStringLiteral("Resistors")).isEmpty());
    EXPECT_FALSE(form->cmdOrgLibs.Italic);
}

TEST_F(DxOrganizeTest, AnImportIntoALibraryLogicCannotReachIsAskedAbout)
{
    // In a family record the second field is the target library and the third the logic family.
    // Nowhere is a library Logic does not have.
    QList<RenameRec> families{RenameRec{QString(), QStringLiteral("Nowhere"), QStringLiteral("CAP"), QString(), 0}};
    QStringList report;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No access to Logic library 'Nowhere'. Please check 'Allow access' in Logic's library "
                                               "manager and retry."));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to import parttype data 'CAP0.1UF' to Logic library. Cancel to interrrupt"));
    QDir().mkpath(LibFolder());
    // Two boxes come for the one family, first about access and then about the failed import.
    // Cancel on the second makes the call return false.
    EXPECT_FALSE(CollectAndCopyParttypes(*session.Logic(), families, state, LibFolder() + QStringLiteral("$$$dxptype.p"), report, true));
}

// The file of a family as the family's rows each read on their own write it: every record of the
// row's name in its library, in QX_ID order, nothing for a row without a library.
QByteArray FileOfRowsReadOneByOne(const QString& family, DxMigrationState state, const QString& path)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    QSqlQuery rows(adoConn());
    DbError err;
    EXPECT_TRUE(RunQuery(rows, QStringLiteral("SELECT QX_PTypeName, \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_LogicFamily = :f "
                                              "ORDER BY QX_ID"),
                         {{QStringLiteral(":f"), family}}, &err));
    // The rows are gathered before the loop that exports them, so this query has been read to its
    // end before the exports query the database themselves.
    QList<QPair<QString, QString>> ptypes;
    while (rows.next())
        ptypes << qMakePair(rows.value(0).toString(), rows.value(1).toString());
    QStringList report;
    for (const auto& [name, library] : ptypes) {
        int count = 0;
        // The lookup goes by library and name, not by id. A name held twice in a library therefore
        // returns both records for each of its rows.
        QList<PtypeItemRec> items = ExpLibraryFromQXToPtypeItems(library, nullptr, count, name);
        if (items.isEmpty())
            continue;
        CheckandfixNamesInPtypeItems(items, state, report, true);
        QStringList ascii;
        QString errorText;
        EXPECT_TRUE(PtypeItemsToAscii(items, true, ascii, errorText)) << errorText.toStdString();
        // Each export carries its own header and end line. They are dropped here, so the file has
        // one header at the top and one *END* at the bottom.
        AppendItemLines(lines, ascii);
    }
    lines << QStringLiteral("*END*");
    EXPECT_TRUE(WriteLinesUpToIndex(lines, path, lines.size() - 1));
    return test::ReadBytes(path);
}

TEST_F(DxOrganizeTest, AFamilysFileIsWhatItsRowsReadOneByOneGive)
{
    // Beside part types held once: a name held twice in a library (in two letter cases) and a row
    // without a library.
    Part(QStringLiteral("DUP"), QStringLiteral("MIX"), QStringLiteral("passive"), QStringLiteral("C0805"), {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
    Part(QStringLiteral("ONE"), QStringLiteral("MIX"), QStringLiteral("conn"), QStringLiteral("R0805"), {"GATE 1 2 0", "RES", "1 0 U", "2 0 U"});
    Part(QStringLiteral("dup"), QStringLiteral("MIX"), QStringLiteral("PASSIVE"), QStringLiteral("R0603"), {"GATE 1 2 0", "RES", "1 0 U", "2 0 U"});
    Part(QStringLiteral("NOLIB"), QStringLiteral("MIX"), QString(), QStringLiteral("C0805"), {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
    Part(QStringLiteral("TWO"), QStringLiteral("MIX"), QStringLiteral("passive"), QStringLiteral("C0805"), {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
    // Sets the library to NULL explicitly, so the test does not depend on how the empty argument
    // was stored by the insert.
    Exec(QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = NULL WHERE QX_PTypeName = 'NOLIB'"));
    QDir().mkpath(LibFolder());
    const QByteArray expected = FileOfRowsReadOneByOne(QStringLiteral("MIX"), state, LibFolder() + QStringLiteral("expected.p"));
    const QString text = QString::fromLatin1(expected);
    // Case is ignored in both name and library, so DUP in passive and dup in PASSIVE are the same
    // key. Two rows times two records make 4 entries. The check also makes sure the reference
    // really contains the awkward case.
    ASSERT_EQ(text.count(QStringLiteral("\r\nDUP ")) + text.count(QStringLiteral("\r\ndup ")), 4) << "each DUP row writes both";
    ASSERT_FALSE(text.contains(QStringLiteral("NOLIB")));

    QList<RenameRec> families{RenameRec{QString(), QStringLiteral("passive"), QStringLiteral("MIX"), QString(), 0}};
    QStringList report;
    const QString work = LibFolder() + QStringLiteral("$$$dxptype.p");
    ASSERT_TRUE(CollectAndCopyParttypes(*session.Logic(), families, state, work, report, true));
    EXPECT_EQ(test::ReadBytes(work), expected);
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

// Organize reads a family's part types a chunk at a time: on a server ten times the part types of
// a family make the same round trips.
TEST_F(DxOrganizeTest, TenTimesAFamilysPartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    // Each size gets a family of its own, GEN10 and GEN100, so the second measurement does not
    // read the rows of the first.
    const int sizes[2] = {10, 100};
    long long roundTrips[2] = {0, 0};
    QDir().mkpath(LibFolder());
    for (int s = 0; s < 2; ++s) {
        const QString family = QStringLiteral("GEN%1").arg(sizes[s]);
        for (int p = 0; p < sizes[s]; ++p)
            Part(family + QStringLiteral("_%1").arg(p), family, QStringLiteral("passive"), QStringLiteral("C0805"),
                 {"GATE 1 2 0", "CAP", "1 0 U", "2 0 U"});
        QList<RenameRec> families{RenameRec{QString(), QStringLiteral("passive"), family, QString(), 0}};
        QStringList report;
        const QString work = LibFolder() + QStringLiteral("$$$dxptype.p");
        bool copied = false;
        // Only the copying is measured. The inserts made by Part above grow with the number of
        // part types and would spoil the comparison.
        roundTrips[s] = test::RoundTripsOf([&] { copied = CollectAndCopyParttypes(*session.Logic(), families, state, work, report, true); });
        ASSERT_TRUE(copied);
        const QString text = QString::fromLatin1(test::ReadBytes(work));
        // One TIMESTAMP line per part type shows that the whole family was written. Without this,
        // equal round trips could also come from reading only part of the larger family.
        EXPECT_EQ(text.count(QStringLiteral("\r\nTIMESTAMP ")), sizes[s]);
        EXPECT_TRUE(text.contains(family + QStringLiteral("_%1 ").arg(sizes[s] - 1)));
    }
    std::cout << "[ round trips ] " << sizes[0] << " part types: " << roundTrips[0] << ", " << sizes[1]
              << " part types: " << roundTrips[1] << std::endl;
    // If the counter recorded nothing, 0 would equal 0 and the next check would pass without
    // proving anything.
    EXPECT_GT(roundTrips[0], 0);
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(DxOrganizeTest, AFailedExportSkipsItsLibraryAndNothingEarlierIsCopiedAgain)
{
    auto logic = std::make_shared<test::DoubleLogic>(session.SessionFile());
    // conn's exports fail: CAE decals (HDR2 first), PCB decals (C0805 first), line items (BORDER first).
    logic->failingExportOf = QStringList{QStringLiteral("HDR2"), QStringLiteral("C0805"), QStringLiteral("BORDER")};
    QDir().mkpath(LibFolder());
    ASSERT_TRUE(logic->CreateLibrary(LibFolder() + QStringLiteral("Decals"), false).ok);
    state.sPcbDecalLib = QStringLiteral("Decals");
    // The maps are read here because no button click loads them. Without them OPAMP.1 and SO8(W)
    // would not get the new names expected below.
    ASSERT_TRUE(ReadFourColAndIntegerFromfile(MapFolder() + kGateMapFileName, state.GateMap));
    ASSERT_TRUE(ReadFourColAndIntegerFromfile(MapFolder() + kDecalMapFileName, state.DecalMap));
    QList<LibFileRec> libraries;
    for (const char* name : {"passive", "conn"}) {
        LibFileRec rec;
        rec.LibName = QString::fromLatin1(name);
        libraries << rec;
    }
    DxCopyRun run{*logic, state, libraries, LibFolder(), {}, {}, {}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Collecting cae decals, could not access library 'conn'."));
    ASSERT_TRUE(CollectAndCopyLogicDecalsViaAscii(run));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to read..."));
    ASSERT_TRUE(CollectAndCopyPCBDecals(run));
    EXPECT_TRUE(run.reportFiles.isEmpty()) << "no duplicates: nothing of passive was read again";
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::CaeDecals), (QStringList{"RES", "CAP", "OPAMP_1"}));
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::PcbDecals), (QStringList{"R0805", "R0603", "C0805", "SO8_W_"}));
    // The counts cover passive alone, three gates and four PCB decals. Nothing is added for the
    // library whose export failed.
    EXPECT_EQ(state.CopyStats.GateCount, 3);
    EXPECT_EQ(state.CopyStats.DecalCount, 4);

    QStringList lines;
    qint64 items = 0;
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to load data from conn."));
    // Here the failed library brings a question, where the two steps before only reported it and
    // returned true.
    EXPECT_FALSE(CollectAndCopyLines(run, lines, items)) << "Cancel: no \"*END*\", nothing to import";
    EXPECT_FALSE(lines.contains(QStringLiteral("*END*")));
}

TEST_F(DxOrganizeTest, OnlyUsedDecalsCopiesWhatTheFamiliesUse)
{
    form->chkOnlyUsed_Click(true);
    // No duplicates question is expected. Each used name is copied once, although RES and C0805
    // lie in both libraries.
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::CaeDecals), (QStringList{"RES", "CAP", "OPAMP_1"}))
        << "HDR2 is used by no mapped family";
    EXPECT_EQ(ItemsOf(QStringLiteral("Decals"), PadsLibraryItemKind::PcbDecals), (QStringList{"R0805", "R0603", "C0805", "SO8_W_"}));
    EXPECT_EQ(state.CopyStats.DecalCount, 4);

    // A used gate whose export fails stands in the "Gates not found:" question.
    auto logic = std::make_shared<test::DoubleLogic>(session.SessionFile());
    logic->failingExportOf = QStringList{QStringLiteral("CAP")};
    QList<LibFileRec> libraries;
    LibFileRec rec;
    rec.LibName = QStringLiteral("passive");
    libraries << rec;
    DxCopyRun run{*logic, state, libraries, LibFolder(), {}, {}, {}};
    QList<RenameRec> families;
    // Reads the family map from the database as the button does, so the used gates come from the
    // same CAP and RES rows.
    ASSERT_TRUE(ReadLogicFamilyMap(families));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Gates not found:\nFailed to process 'CAP' in library 'passive 'Err when "
                                                   "collectusedgates'., \nClick Cancel to abort."));
    EXPECT_FALSE(CollectAndCopyLogicDecalsViaAscii(run, families, true));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing?"));
}

TEST_F(DxOrganizeTest, UsedGatesOfTwoFamiliesAreMergedEachOnce)
{
    QStringList names;
    // The list is added to, not replaced: RES gives RES and OPAMP.1, and the second call appends
    // CAP. The names are still the old ones, as OPAMP.1 shows, because renaming comes later.
    ASSERT_TRUE(CollectUsedGates(QStringLiteral("RES"), names));
    ASSERT_TRUE(CollectUsedGates(QStringLiteral("CAP"), names));
    EXPECT_EQ(names, (QStringList{"RES", "OPAMP.1", "CAP"}));
}

TEST_F(DxOrganizeTest, AddDecalToArrayRenamesThroughItsMap)
{
    ItemBlockRec block;
    block.Name = QStringLiteral("SO8(W)");
    block.Lines = QStringList{QStringLiteral("SO8(W)  I 0 0"), QStringLiteral("TIMESTAMP x")};
    state.DecalMap.Append(RenameRec{QStringLiteral("SO8(W)"), QStringLiteral("SO8_W_"), QStringLiteral("passive"), QString(), 1});
    QStringList out;
    ASSERT_TRUE(AddDecalToArray(block, out, state, QStringLiteral("pcbdecal")));
    // Only the name at the start of the header line is exchanged, and the rest keeps its spacing.
    // The empty line added at the end separates this block from the next.
    EXPECT_EQ(out, (QStringList{"SO8_W_  I 0 0", "TIMESTAMP x", ""}));
    out.clear();
    // The kind selects the map. "gatedecal" looks in the gate map, so the entry just added to the
    // decal map has no effect.
    ASSERT_TRUE(AddDecalToArray(block, out, state, QStringLiteral("gatedecal")));
    EXPECT_EQ(out.first(), QStringLiteral("SO8(W)  I 0 0")) << "a name the map lacks keeps its old name";
    out.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Unknown library type 'other'."));
    EXPECT_FALSE(AddDecalToArray(block, out, state, QStringLiteral("other")));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(DxOrganizeTest, AFailedImportAsksAndCancelEndsTheProgram)
{
    test::ExitRecorder exit;
    // The recorder stands in for the main window, so ending the program is counted and the test
    // process lives on. The previous window is put back at the end, since the recorder is a local
    // object.
    MainWindowApi* previous = SetMainWindow(&exit);
    const QString junk = ProjectFolder() + QStringLiteral("/junk.c");
    test::WriteBytes(junk, "not a library\r\n");
    const QString question = QStringLiteral("in function 'ImportLibToLogic', when importing data to library passive.\r\n Click 'Ok' to "
                                            "continue or 'Cancel' to End.");
    boxes.Expect(MsgAnswer::OK, question);
    EXPECT_FALSE(ImportLibToLogic(*session.Logic(), QStringLiteral("passive"), junk));
    EXPECT_EQ(exit.exits, 0);
    boxes.Expect(MsgAnswer::Cancel, question);
    // With the recorder in place the call returns even after Cancel, and it reports the failed
    // import as false in both cases.
    EXPECT_FALSE(ImportLibToLogic(*session.Logic(), QStringLiteral("passive"), junk));
    EXPECT_EQ(exit.exits, 1) << "Cancel ends the program through the main window";
    SetMainWindow(previous);
}

TEST_F(DxOrganizeTest, NoLineItemsWritesNoLineFile)
{
    // Removes the only source of line items. The run has to complete without writing a line file
    // or trying to import an empty one.
    QFile::remove(dir.filePath(QStringLiteral("libs/conn.ln9")));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Duplicates dropped. Show reportfiles?"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("View report?"));
    form->cmdOrgLibs_Click();
    EXPECT_FALSE(QFileInfo::exists(LibFolder() + QStringLiteral("$$$dx.l")));
    EXPECT_TRUE(form->lblStatus.Caption.endsWith(QStringLiteral(" Decals and 0 Lines collected.")))
        << form->lblStatus.Caption.toStdString();
}

// Needs neither database nor form, so it does without the fixture.
TEST(DxOrganizeLines, WriteLinesUpToIndexAndAppendItemLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.p"));
    // The index is that of the last line written, not a count: 0 writes just "A". A buffer can
    // thus be longer than the file made from it, as in the next case.
    ASSERT_TRUE(WriteLinesUpToIndex({QStringLiteral("A"), QStringLiteral("B")}, path, 0));
    EXPECT_EQ(test::ReadBytes(path), QByteArray("A\r\n"));
    ASSERT_TRUE(WriteLinesUpToIndex({QStringLiteral("H"), QStringLiteral("*END*"), QStringLiteral("left over")}, path, 1));
    EXPECT_EQ(test::ReadBytes(path), QByteArray("H\r\n*END*\r\n")) << "nothing after the *END* line";
    QStringList buffer{QStringLiteral("H")};
    // The first and last lines of an item export are dropped whatever the buffer already holds,
    // and an empty line is added after the rest.
    AppendItemLines(buffer, {QStringLiteral("*HEADER*"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("*END*")});
    EXPECT_EQ(buffer, (QStringList{QStringLiteral("H"), QStringLiteral("a"), QStringLiteral("b"), QString()}));
    // Slash direction, letter case and a "." step must not make two paths differ, or a library in
    // the right folder would be taken for one found elsewhere.
    EXPECT_EQ(NormalizedLibraryPath(QStringLiteral("C:\\Libs\\DXlibs\\.\\Decals")), NormalizedLibraryPath(QStringLiteral("c:/libs/dxlibs/decals")));
}

} // namespace
} // namespace korvane
